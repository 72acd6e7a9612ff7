#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"

/// Guides or margins need redrawing.
class CORVANE_API GuidesChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;

    int GetDedupeId() const override { return DedupeId::GuidesChanged; }
    bool RequiredForPreviewing() const override { return true; }
};

/// Measurements are to be shown in another unit or scale.
class CORVANE_API DocumentUnitChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// A colour of the user interface has changed.
class CORVANE_API UIColoursChangedNotification : public Kernel::Notification
{};

/// A view point was added or removed.
class CORVANE_API ViewPointChangedNotification : public DocumentNotification
{
public:
    enum class Kind
    {
        Added = 0,
        Removed = 1,
    };

    static constexpr int NoIndex = -1;

    ViewPointChangedNotification(Controller controller, Kind kind, ViewPointData viewPoint)
        : DocumentNotification(std::move(controller)), m_kind(kind), m_viewPoint(std::move(viewPoint))
    {}

    /// A view point that is added or removed is named by its value: these two are for edits of one in place.
    int GetIndex() const { return m_index; }
    Kernel::String const& GetText() const { return m_text; }

    Kind GetKind() const { return m_kind; }
    ViewPointData const& GetViewPoint() const { return m_viewPoint; }

private:
    int m_index = NoIndex;
    Kind m_kind;
    ViewPointData m_viewPoint;
    Kernel::String m_text;
};

/// Page reflow was switched on or off.
class CORVANE_API ReflowPagesSettingChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// The scale override's flags or its switch have changed.
class CORVANE_API ScaleOverrideSettingsChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};
