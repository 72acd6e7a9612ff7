#pragma once

#include "platform/document/Node.h"
#include "platform/kernel/PropertyCollection.h"
#include "platform/raster/ICCManager.h"

/// A generated node, kept for use in any document, with the format and profiles that its pixels are in.
class CORVANE_API GenerationsProperty : public Kernel::Property
{
public:
    GenerationsProperty(Kernel::Counted<Node const> node, Raster::Format format,
                        Raster::ICCManager::ICCProfileSet profiles)
        : m_node(std::move(node)), m_format(format), m_profiles(std::move(profiles))
    {}

    Kernel::Counted<Node const> const& GetNode() const { return m_node; }
    Raster::Format GetFormat() const { return m_format; }
    Raster::ICCManager::ICCProfileSet const& GetProfiles() const { return m_profiles; }

private:
    Kernel::Counted<Node const> m_node;
    Raster::Format m_format;
    Raster::ICCManager::ICCProfileSet m_profiles;
};

/// The collections that all documents share. They last until the host clears them.
namespace CommonPropertyCollections {

/// Holds a GenerationsProperty for everything that has been generated.
inline constexpr Kernel::IDTag tagCollectionGenerationsUID = "Gens"_tag;

/// Null when there is no such collection. Waits for any other session on it to end.
CORVANE_API std::unique_ptr<Kernel::MutablePropertyCollectionSession> MakeMutableSession(Kernel::IDTag collection);

} // namespace CommonPropertyCollections
