#pragma once

#include "platform/kernel/InSerialiser.h"
#include "platform/kernel/OutSerialiser.h"

namespace Raster {

/// What the numbers of RGB pixels mean. It is a value, saved with SaveClassProperty; the default is sRGB.
class CORVANE_API ICCProfile
{
public:
    ICCProfile() = default;
    /// The content of a profile file. It is not examined until it is used.
    explicit ICCProfile(std::vector<std::uint8_t> data) : m_data(std::move(data)) {}

    /// Empty for sRGB, which is built in.
    std::vector<std::uint8_t> const& GetData() const { return m_data; }

    bool operator==(ICCProfile const&) const = default;

    static Kernel::ClassUID GetClassUID() { return "@ICC"_tag; }
    void Save(Kernel::OutSerialiser& out) const { out.SaveTypes("Data"_tag, m_data); }
    bool Load(Kernel::InSerialiser const& in) { return in.LoadTypes("Data"_tag, m_data); }

private:
    std::vector<std::uint8_t> m_data;
};

} // namespace Raster
