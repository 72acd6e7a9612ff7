/*
 * Changes the margins, margin fill, drawing scale or size of the selected artboards. The setters
 * store new values and raise a bit in m_changes for each group, and only flagged groups are
 * applied or undone. ReceiveInterface handles one artboard at a time, keeping its old properties
 * in m_records before it writes the new ones. The size is no part of those properties: it works
 * through the commands and transforms in each record, which Undo runs before the base class's step
 * and Redo after it.
 */
#include "commands/settings/SetArtboardPropertiesCommand.h"

#include "commands/settings/SettingsNotifications.h"

namespace Commands {

void SetArtboardPropertiesCommand::SetUseMargins(bool use)
{
    m_newProperties->SetUseMargins(use);
    m_changes |= UseMargins;
}

void SetArtboardPropertiesCommand::SetMarginFill(Kernel::Counted<Renderer::FillDescriptor const> fill)
{
    m_newProperties->SetMarginFill(std::move(fill));
    m_changes |= MarginFill;
}

void SetArtboardPropertiesCommand::SetMargins(Kernel::EdgeOffsetsT<double> const& margins)
{
    m_newProperties->SetMargins(margins);
    // The use flag travels with the values: ApplyProperties also copies whatever flag
    // m_newProperties holds.
    m_changes |= MarginValues | UseMargins;
}

void SetArtboardPropertiesCommand::SetDrawingScale(bool use, Kernel::Counted<DrawingScale const> scale)
{
    m_newProperties->SetUseDrawingScale(use);
    m_newProperties->SetDrawingScale(std::move(scale));
    // One bit covers both the scale and its use flag, so they are applied and undone as a pair.
    m_changes |= Scale;
}

void SetArtboardPropertiesCommand::SetDimensions(Kernel::SizeT<double> size)
{
    m_newSize = size;
    m_changes |= Size;
}

void SetArtboardPropertiesCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    for (auto const& [artboard, record] : m_records)
        record.commands.PostLoad(controller);
    SelectionCommand::PostLoad(controller);
}

bool SetArtboardPropertiesCommand::ValidateUntrusted()
{
    if (!SelectionCommandWithSingleInterface::ValidateUntrusted())
        return false;
    if (!Changes(Size))
        return true;
    // A single artboard whose geometry would not stay finite refuses the whole command; nodes that
    // are no artboards are passed over.
    for (auto const& node : GetSelection()->GetNodes()) {
        if (CachedInterfaceCast<ArtboardInterface>(node) && HasLengths(*node) && !StaysFinite(*node))
            return Refuse(Refusal::NotApplicable);
    }
    return true;
}

void SetArtboardPropertiesCommand::Do()
{
    // Both are emptied together, so that a repeated Do records the old properties afresh instead
    // of keeping those of the last run.
    m_records.clear();
    m_recordAt.clear();
    SelectionCommand::Do();
    if (Changes(Size))
        PrepareTransforms();
}

void SetArtboardPropertiesCommand::Undo()
{
    // Set here because the transforms below run before the base class's Undo and get the same
    // arguments as in Redo.
    SetDirection(Direction::Undo);
    if (Changes(Size)) {
        for (auto const& [artboard, record] : m_records) {
            // Within a record the steps reverse those of Redo: guides, objects, then the commands
            // that Redo ran first.
            TransformGuides(*artboard, record);
            TransformObjects(artboard->GetNode(), record);
            record.commands.Undo();
        }
    }
    SelectionCommand::Undo();
}

void SetArtboardPropertiesCommand::Redo()
{
    SelectionCommand::Redo();
    if (Changes(Size)) {
        for (auto const& [artboard, record] : m_records) {
            record.commands.Redo();
            TransformObjects(artboard->GetNode(), record);
            TransformGuides(*artboard, record);
        }
    }
}

SetArtboardPropertiesCommand::UndoData& SetArtboardPropertiesCommand::GetRecord(ArtboardInterface& artboard)
{
    // Records are only ever added here, or replaced all at once, which empties the look-up.
    if (m_recordAt.size() != m_records.size()) {
        m_recordAt.clear();
        for (std::size_t at = 0; at < m_records.size(); ++at)
            m_recordAt.try_emplace(m_records[at].first.Get(), at);
    }
    // With three loaded records and an empty look-up, 0 differs from 3, so the loop above maps
    // them to 0, 1 and 2. A new artboard then gets 3, the place where emplace_back puts its
    // record. If two records name the same artboard, the first is used.
    auto const [found, added] = m_recordAt.try_emplace(&artboard, m_records.size());
    if (added)
        m_records.emplace_back(&artboard, UndoData());
    return m_records[found->second].second;
}

void SetArtboardPropertiesCommand::ReceiveInterface(Kernel::NonCounted<ArtboardInterface> artboard)
{
    if (!artboard->IsArtboardEnabled() || GetDirection() == Direction::Teardown)
        return;
    auto& properties = artboard->GetArtboardProperties();
    auto& record = GetRecord(*artboard);
    // Cloned before the new values are written, and once per Do: an artboard received twice would
    // otherwise have its new values saved as the old ones.
    if (GetDirection() == Direction::Do && !record.oldProperties)
        record.oldProperties = properties.Clone();
    // A record without old properties passes null on Undo, and ApplyProperties then leaves the
    // artboard as it is.
    ApplyProperties(GetDirection() == Direction::Undo ? record.oldProperties.Get() : m_newProperties.Get(), properties);
}

void SetArtboardPropertiesCommand::ApplyProperties(ArtboardProperties const* source, ArtboardProperties& target) const
{
    if (!source)
        return;
    if (Changes(UseMargins))
        target.SetUseMargins(source->GetUseMargins());
    if (Changes(MarginValues))
        target.SetMargins(source->GetMargins());
    if (Changes(MarginFill))
        target.SetMarginFill(source->GetMarginFill());
    if (Changes(Scale)) {
        target.SetDrawingScale(source->GetDrawingScale());
        target.SetUseDrawingScale(source->GetUseDrawingScale());
    }
}

void SetArtboardPropertiesCommand::Notify(Kernel::NotificationList& notifications)
{
    if (GetDirection() != Direction::Teardown) {
        if (Changes(UseMargins | MarginValues | MarginFill | Size))
            Append<GuidesChangedNotification>(notifications, GetDocumentController(), IsPreview());
        if (Changes(Scale))
            Append<DocumentUnitChangedNotification>(notifications, GetDocumentController());
    }
    // Every direction: each transform says itself what it has to announce.
    for (auto const& [artboard, record] : m_records)
        record.commands.Notify(notifications);
}

void SetArtboardPropertiesCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("chgs"_tag, m_changes);
    SaveMapProperty(out, "olpt"_tag, m_records);
    SaveObjectProperty(out, "nwpt"_tag, m_newProperties);
    // Stored as a point, width in x and height in y: 800 by 600 becomes (800, 600), and Load turns
    // it back.
    out.SaveType("nwsz"_tag, Kernel::PointT<double>{m_newSize.width, m_newSize.height});
    out.SaveEnum("anct"_tag, m_anchor, SpatialAnchorEnumSerialiser);
    SelectionCommand::Save(out);
}

bool SetArtboardPropertiesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                        unsigned short version)
{
    in.LoadType("chgs"_tag, m_changes);
    LoadMapProperty(in, "olpt"_tag, m_records);
    // GetRecord notices a stale look-up only by its size. If two records were replaced by two
    // others, the counts would match and the old indices would be used, so it must be emptied
    // here.
    m_recordAt.clear();
    LoadObjectProperty(in, "nwpt"_tag, m_newProperties);
    if (Kernel::PointT<double> size; in.LoadType("nwsz"_tag, size))
        m_newSize = {size.x, size.y};
    in.LoadEnum("anct"_tag, m_anchor, SpatialAnchorEnumSerialiser);
    return SelectionCommand::Load(in, store, version);
}

void SetArtboardPropertiesCommand::UndoData::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "prop"_tag, oldProperties);
    commands.Save(out, "cmds"_tag);
    out.SaveType("chtr"_tag, contentTransform);
    out.SaveType("gdtr"_tag, guideOffset);
    out.SaveType("gdsc"_tag, guideScale);
}

bool SetArtboardPropertiesCommand::UndoData::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "prop"_tag, oldProperties);
    commands.Load(in, "cmds"_tag);
    in.LoadType("chtr"_tag, contentTransform);
    in.LoadType("gdtr"_tag, guideOffset);
    in.LoadType("gdsc"_tag, guideScale);
    // Geometry that is not finite would spread to every child; without it the record moves nothing.
    if (!Kernel::IsFinite(contentTransform))
        contentTransform = {};
    if (!Kernel::IsFinite(guideOffset) || !Kernel::IsFinite(guideScale))
        guideOffset = guideScale = {};
    // Geometry that was reset does not fail the load: the record keeps its old properties and
    // commands.
    return true;
}

} // namespace Commands
