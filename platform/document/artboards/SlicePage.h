#pragma once

#include "platform/document/selection/Selectable.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/String.h"

class DocumentController;
class SpreadNode;

/// Something that can be exported to a file of its own.
class CORVANE_API ExportableInterface : public virtual Kernel::Countable
{
public:
    Kernel::String const& GetExportFilename() const { return m_filename; }
    void SetExportFilename(Kernel::String filename) { Kernel::Rollback::Assign(this, m_filename, std::move(filename)); }
    bool IsIncludedInExport() const { return m_included; }
    void SetIncludedInExport(bool included) { Kernel::Rollback::Assign(this, m_included, included); }

protected:
    Kernel::String m_filename;
    bool m_included = false;
};

/// The export of a whole spread. One spread at most holds it.
class CORVANE_API SlicePage : public Kernel::Serialisable, public Selectable, public ExportableInterface
{
    CORVANE_SERIALISABLE(SlicePage)

    /// Whether it has been given its first export settings.
    bool IsExportSetUp() const { return m_setUp; }
    /// The spread that holds the page learns of it, since its document lists the spreads whose page is not set up.
    void SetExportSetUp(bool setUp);
    /// Null while no spread holds it; a copy starts without one.
    SpreadNode* GetHolder() const { return m_holder.spread; }

    /// The document's name, numbered by the place of the spread that holds the page when there are several spreads;
    /// empty for a document without a name.
    Kernel::String GenerateDefaultFilename(DocumentController const& controller) const;
    /// The same for the page of that spread, at a cost that does not grow with the spreads once they are numbered.
    Kernel::String GenerateDefaultFilename(DocumentController const& controller, SpreadNode const& spread) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    /// The document's name with the number, where it needs one.
    static Kernel::String MakeFilename(DocumentController const& controller, std::size_t number);

    friend class SpreadNode;
    struct Holder
    {
        SpreadNode* spread = nullptr;

        Holder() = default;
        Holder(Holder const& /*other*/) {}
        Holder& operator=(Holder const&) = delete;
    };

    bool m_setUp = false;
    Holder m_holder;
};
