#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/interfaces/StyleInterfaces.h"
#include "platform/document/notifications/SpreadRects.h"
#include "platform/document/text/StoryChangeReport.h"
#include "platform/stock/TextLineRecord.h"

#include <set>

/// Whether a line command also changes the line that new objects get. Undo leaves the defaults alone.
enum class LineCommandDefaultsMode
{
    Keep = 0,
    Update = 1,
};

/// What every line command is told besides its new value.
struct CORVANE_API LineCommandOptions
{
    /// Only lines of this type are changed.
    ContentType contentType = ContentType::Any;
    /// A new weight is the one to be seen on the spread, even where the line scales with its object.
    bool useTransforms = false;
    /// The command may absorb its successor, as while a slider is dragged.
    bool canMerge = false;
    LineCommandDefaultsMode defaultsMode = LineCommandDefaultsMode::Keep;

    /// As fields of the owner.
    void Save(Kernel::OutSerialiser& out) const;
    void Load(Kernel::InSerialiser const& in);
};

/// Replaces the line descriptor of each selected object or glyph, or of those in a selected group, by an edited copy.
class CORVANE_API BaseSetLineDescriptorCommand : public SelectionCommandWithNodeInterfaces<BaseSetLineDescriptorCommand>
{
public:
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;
    bool ShouldStackForUndo() const override { return !m_records.empty() || !m_textRecords.empty(); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    explicit BaseSetLineDescriptorCommand(LineCommandOptions const& options = {},
                                          Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithNodeInterfaces(std::move(selection)), m_options(options)
    {}

    /// Edits a private copy. The scale is the factor by which the object thickens a line that scales with it.
    virtual void ApplyToDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor> descriptor, double scale) = 0;

    LineCommandOptions m_options;

private:
    using Descriptor = TextLineRecord::Line;

    /// One object's line before the command.
    struct Record
    {
        Kernel::Counted<Node> node; ///< Has a LineStyleInterface.
        Descriptor oldLine;

        static Kernel::ClassUID GetClassUID() { return "LnRc"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void ReceiveNode(Kernel::NonCounted<Node> node) override;
    void ReceiveText(TextNode& text);
    void ApplyToRecords();
    Descriptor GetEdited(Descriptor const& line, double scale);
    void SetLine(Node& node, Descriptor line);

    std::vector<Record> m_records;
    std::vector<TextLineRecord> m_textRecords;
    /// The nodes and whole stories that Do has met: an object may be selected with its group, a story in each frame.
    std::set<void const*> m_seen;
    SpreadRects m_dirty;
    StoryChangeReport m_textChanges;
};
