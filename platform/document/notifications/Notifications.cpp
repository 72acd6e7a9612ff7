/*
 * Lets a queued notification absorb a later one. Merge returns the object that stands for both,
 * which may be either of the two, or null if they cannot be combined, so a caller has to go on
 * with the returned object.
 */
#include "platform/document/notifications/Notifications.h"

#include "platform/document/DocumentController.h"

bool DocumentNotification::IsActiveDocumentController() const
{
    // A notification without a controller counts as not active.
    return m_controller && m_controller->IsActive();
}

Kernel::Counted<Kernel::Notification> DocumentNotification::Merge(Kernel::Counted<Kernel::Notification> later)
{
    auto const* const other = CachedInterfaceCast<DocumentNotification>(later.Get());
    // The classes must match exactly: a derived notification is not absorbed by one of its base
    // class, as what it adds would be lost.
    return other && typeid(*other) == typeid(*this) && other->m_controller == m_controller ? this : nullptr;
}

Kernel::Counted<Kernel::Notification> InvalidateDocumentNotification::Merge(Kernel::Counted<Kernel::Notification> later)
{
    auto const other = CachedInterfaceCast<InvalidateDocumentNotification>(later);
    if (!other || other->GetDocumentController() != GetDocumentController())
        return nullptr;
    // No list of areas can stand for everything.
    if (CachedInterfaceCast<InvalidateDocumentAllNotification>(later) &&
        !CachedInterfaceCast<InvalidateDocumentAllNotification>(this))
        return later->Merge(this);
    // Reached also when both cover the whole document, since the roles are swapped only if the
    // later one alone does. That keeps the two from calling each other without end.
    m_rects.Append(other->m_rects);
    return this;
}

Kernel::Counted<Kernel::Notification>
InvalidateDocumentAllNotification::Merge(Kernel::Counted<Kernel::Notification> later)
{
    auto merged = InvalidateDocumentNotification::Merge(later);
    // The base version combines the areas but leaves the preview flag alone, so it is carried over
    // here.
    if (merged && CachedInterfaceCast<DocumentNotification>(later)->IsPreview())
        MarkAsPreview();
    return merged;
}

Kernel::Counted<Kernel::Notification> NewSelectionNotification::Merge(Kernel::Counted<Kernel::Notification> later)
{
    auto const other = CachedInterfaceCast<NewSelectionNotification>(later);
    if (!other)
        return nullptr;
    m_current = other->m_current;
    return DocumentNotification::Merge(later);
}
