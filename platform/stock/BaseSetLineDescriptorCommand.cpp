/*
 * Changes lines by giving each object or text range an edited copy of its descriptor. Do first
 * gathers records of the old lines through ReceiveNode and ReceiveText, then ApplyToRecords makes
 * the change; Redo repeats only the second step, and Undo writes the recorded lines back. The edit
 * itself comes from the derived class through ApplyToDescriptor. Repaint areas and text changes
 * build up during these steps and are reported by Notify.
 */
#include "platform/stock/BaseSetLineDescriptorCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/GroupNode.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/kernel/Properties.h"

using Renderer::LineStyleDescriptor;

void LineCommandOptions::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Cont"_tag, contentType, ContentTypeEnumSerialiser);
    out.SaveType("UsTs"_tag, useTransforms);
    out.SaveType("CanM"_tag, canMerge);
    out.SaveType("DefM"_tag, static_cast<std::int32_t>(defaultsMode));
}

void LineCommandOptions::Load(Kernel::InSerialiser const& in)
{
    in.LoadEnum("Cont"_tag, contentType, ContentTypeEnumSerialiser);
    in.LoadType("UsTs"_tag, useTransforms);
    in.LoadType("CanM"_tag, canMerge);
    // The mode is stored as a 32-bit integer, and the current one is kept when the field cannot be
    // loaded.
    if (std::int32_t mode = 0; in.LoadType("DefM"_tag, mode))
        defaultsMode = static_cast<LineCommandDefaultsMode>(mode);
}

void BaseSetLineDescriptorCommand::Do()
{
    m_records.clear();
    m_textRecords.clear();
    // Gathering happens in here, so the records of an earlier run must be gone by now. The set of
    // met nodes matters only while gathering and is emptied straight after.
    SelectionCommand::Do();
    m_seen.clear();
    ApplyToRecords();
    // A preview must not touch the defaults, since Undo does not restore them. They belong to no
    // object, hence the scale of 1. Redo does not set them again.
    if (m_options.defaultsMode == LineCommandDefaultsMode::Update && !IsPreview()) {
        GetDocumentController()->UpdateDocumentDefaults([&](DocumentDefaults& defaults) {
            defaults.SetLineStyleDescriptor(GetEdited(defaults.GetLineStyleDescriptor(), 1));
        });
    }
}

void BaseSetLineDescriptorCommand::Undo()
{
    SetDirection(Direction::Undo);
    for (auto const& record : m_records)
        SetLine(*record.node, record.oldLine);
    m_textChanges.clear();
    for (auto const& record : m_textRecords)
        m_textChanges.Track(record.GetNode(), [&] { record.Restore(); });
}

void BaseSetLineDescriptorCommand::Redo()
{
    SetDirection(Direction::Redo);
    ApplyToRecords();
}

void BaseSetLineDescriptorCommand::ReceiveNode(Kernel::NonCounted<Node> node)
{
    if (GetDirection() != Direction::Do)
        return;
    auto* const text = CachedInterfaceCast<TextNode>(node);
    // Text is handled before the duplicate check below, because one text node may arrive several
    // times with different selected ranges. When only shapes are wanted, it is treated like any
    // other node.
    if (text && m_options.contentType != ContentType::Shape) {
        ReceiveText(*text);
        return;
    }
    if (!m_seen.insert(node).second)
        return;
    if (auto const* const line = CachedInterfaceCast<LineStyleInterface>(node)) {
        if (m_options.contentType != ContentType::Text)
            m_records.push_back({node, line->GetLineStyleDescriptor()});
    } else if (CachedInterfaceCast<LogicalNode>(node)) {
        // Children take the same path, so nested groups and text inside groups are covered.
        for (auto const& child : node->GetChildren())
            ReceiveNode(child);
    }
}

void BaseSetLineDescriptorCommand::ReceiveText(TextNode& text)
{
    // The item is another one when the text was reached through its group.
    auto const item = GetSelectionItem();
    // Selected ranges count only if the item is this very text. Text reached through a group is
    // taken as a whole.
    auto const* const ranges = item->GetSelectable() == &text ? GetTextSubSelection(*item) : nullptr;
    auto const& story = text.GetStory();
    // A whole story is recorded once even if several of its frames are selected. Partial ranges
    // skip this check.
    if (!ranges && !m_seen.insert(&story).second)
        return;
    TextLineRecord record(&text,
                          {story, ranges ? ranges->GetRanges() : std::vector{story.GetClientAll().GetIndices()}});
    if (!record.empty())
        m_textRecords.push_back(std::move(record));
}

void BaseSetLineDescriptorCommand::ApplyToRecords()
{
    // From the current line: after a merge, the commands before this one no longer leave the recorded one.
    for (auto const& record : m_records) {
        auto const line = CachedInterfaceCast<LineStyleInterface>(record.node)->GetLineStyleDescriptor();
        // On an object shown at twice its size the factor is 2. It is passed on whatever
        // useTransforms says, so the derived class has to decide whether to use it.
        double const scale = LineStyleDescriptor::GetScaleFactor(record.node->GetBaseToSpreadTransform());
        SetLine(*record.node, GetEdited(line, scale));
    }
    m_textChanges.clear();
    for (auto const& record : m_textRecords) {
        auto const& text = record.GetNode();
        // Text has a render scale of its own, which counts along with the node's transform.
        double const scale =
            LineStyleDescriptor::GetScaleFactor(text.GetBaseToSpreadTransform() * text.GetTextRenderScale());
        auto const edit = [&](Descriptor const& line) { return GetEdited(line, scale); };
        m_textChanges.Track(text, [&] { record.Apply(edit); });
    }
}

BaseSetLineDescriptorCommand::Descriptor BaseSetLineDescriptorCommand::GetEdited(Descriptor const& line, double scale)
{
    // The record of the old line shares the current descriptor, so editing that in place would
    // spoil Undo. An object without a descriptor starts from a default one.
    auto const copy =
        line ? Kernel::MakeCounted<LineStyleDescriptor>(*line) : Kernel::MakeCounted<LineStyleDescriptor>();
    ApplyToDescriptor(copy, scale);
    return copy;
}

void BaseSetLineDescriptorCommand::SetLine(Node& node, Descriptor line)
{
    // Measured before and after, because the line's weight affects the box: going from 10 to 2
    // must also repaint the strip that the thick line covered.
    m_dirty.AddVisibleBox(node);
    CachedInterfaceCast<LineStyleInterface>(&node)->SetLineStyleDescriptor(std::move(line));
    m_dirty.AddVisibleBox(node);
}

void BaseSetLineDescriptorCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<NodesAttributesChangedNotification>(notifications, GetSelection(), GetDocumentController(), IsPreview());
    // The exchange leaves m_dirty empty, so the next Undo or Redo reports only its own areas.
    Append<InvalidateDocumentNotification>(notifications, GetDocumentController(), std::exchange(m_dirty, {}),
                                           GetSelection(), IsPreview());
    if (!m_textRecords.empty())
        m_textChanges.Notify(*this, notifications);
}

void BaseSetLineDescriptorCommand::Save(Kernel::OutSerialiser& out) const
{
    m_options.Save(out);
    SaveClassArrayProperty(out, "OldS"_tag, m_records);
    SaveClassArrayProperty(out, "OldT"_tag, m_textRecords);
    SelectionCommand::Save(out);
}

bool BaseSetLineDescriptorCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                        unsigned short version)
{
    m_options.Load(in);
    LoadClassArrayProperty(in, "OldS"_tag, m_records);
    LoadClassArrayProperty(in, "OldT"_tag, m_textRecords);
    return SelectionCommand::Load(in, store, version);
}

void BaseSetLineDescriptorCommand::Record::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    SaveObjectProperty(out, "Line"_tag, oldLine);
}

bool BaseSetLineDescriptorCommand::Record::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Node"_tag, node, NodeKind::Content);
    LoadObjectProperty(in, "Line"_tag, oldLine);
    // SetLine and ApplyToRecords use this interface on each record's node, so a record whose node
    // lacks it reports failure.
    return CachedInterfaceCast<LineStyleInterface>(node);
}
