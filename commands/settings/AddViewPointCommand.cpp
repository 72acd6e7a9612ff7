/*
 * Appends a view point to the document and remembers its position, so that Undo can find that very
 * one among equals. Notify reads the direction last set to report an addition or a removal. A
 * preview can take over the view point of a later command of its kind.
 */
#include "commands/settings/AddViewPointCommand.h"

#include "commands/settings/SettingsNotifications.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

namespace Commands {

Kernel::Counted<DocumentCommand> AddViewPointCommand::Clone() const
{
    return Kernel::MakeCounted<AddViewPointCommand>(m_viewPoint);
}

void AddViewPointCommand::Add(Direction direction)
{
    SetDirection(direction);
    auto const document = GetDocumentController()->GetDocument();
    // The size before the insertion is the new view point's index: after three others it goes in
    // at 3. It is recorded only once the insertion has returned.
    auto const at = document->GetViewPoints().size();
    document->InsertViewPoint(at, m_viewPoint);
    m_addedAt = at;
}

void AddViewPointCommand::Undo()
{
    SetDirection(Direction::Undo);
    auto const document = GetDocumentController()->GetDocument();
    auto const& viewPoints = document->GetViewPoints();
    // A preview takes back its own, so that an equal one before it keeps its place.
    auto const added = std::exchange(m_addedAt, std::nullopt);
    // With equal view points at 0 and 2 and a recorded position of 2, this picks 2, where the
    // search alone would pick 0. The position counts only while it is in range and still holds an
    // equal view point.
    auto const found = added && *added < viewPoints.size() && viewPoints[*added] == m_viewPoint
                           ? viewPoints.begin() + static_cast<std::ptrdiff_t>(*added)
                           : std::ranges::find(viewPoints, m_viewPoint);
    // If no equal view point is left, nothing is removed.
    if (found != viewPoints.end())
        document->RemoveViewPoint(static_cast<std::size_t>(found - viewPoints.begin()));
}

void AddViewPointCommand::Notify(Kernel::NotificationList& notifications)
{
    using Kind = ViewPointChangedNotification::Kind;
    Append<ViewPointChangedNotification>(notifications, GetDocumentController(),
                                         GetDirection() == Direction::Undo ? Kind::Removed : Kind::Added, m_viewPoint);
}

bool AddViewPointCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const other = CachedInterfaceCast<AddViewPointCommand>(later);
    if (!IsPreview() || !other)
        return false;
    Kernel::Rollback::Assign(this, m_viewPoint, other->m_viewPoint);
    return true;
}

void AddViewPointCommand::Save(Kernel::OutSerialiser& out) const
{
    // The recorded position is not saved, so a command read back finds its view point by value
    // until it is run again.
    SaveClassProperty(out, "data"_tag, m_viewPoint);
    DocumentCommand::Save(out);
}

bool AddViewPointCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassProperty(in, "data"_tag, m_viewPoint);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
