#pragma once

#include "platform/document/notifications/Notifications.h"
#include "platform/learning/RemoteInference.h"

#include <optional>

/// Where the user started a command that calls the inference service.
enum class ZarvoAICommandSource
{
    Unknown = 0,
    Menu = 1,
    Toolbar = 2,
    Panel = 3,
};

/// A request to the inference service has ended, well or badly. What does not apply to it is absent.
class CORVANE_API AIOperationCompletedNotification : public Kernel::Notification
{
public:
    using Service = Learning::RemoteInference;

    enum class Kind
    {
        Generation = 0,
        RemoveBackground = 2,
    };

    Kind kind = Kind::Generation;
    Service::Result result;
    std::int64_t elapsedMilliseconds = 0;

    std::optional<Service::TextToImageModel> model;
    std::optional<Service::GenerationStyle> style;
    std::optional<Service::TextToImageAspect> aspect;
    std::optional<Service::TextToImageGuidanceMode> guidanceMode;
    std::optional<Kernel::String> prompt;
    std::optional<Kernel::String> secondaryText;
    std::optional<bool> enhancePrompt;
    std::optional<Kernel::String> rewrittenPrompt;
    std::optional<int> requestedImageCount;
    std::optional<int> returnedImageCount;
};

/// Asks the application to tell the user that a request has failed.
class CORVANE_API AIOperationFailedNotification : public DocumentNotification
{
public:
    AIOperationFailedNotification(Controller controller, Learning::RemoteInference::Result result,
                                  Kernel::LocalisedString message, ZarvoAICommandSource source)
        : DocumentNotification(std::move(controller)), m_result(std::move(result)), m_message(std::move(message)),
          m_source(source)
    {}

    Learning::RemoteInference::Result const& GetResult() const { return m_result; }
    Kernel::LocalisedString const& GetMessage() const { return m_message; }
    ZarvoAICommandSource GetSource() const { return m_source; }

private:
    Learning::RemoteInference::Result m_result;
    Kernel::LocalisedString m_message;
    ZarvoAICommandSource m_source;
};

/// The service has rewritten a prompt.
class CORVANE_API PromptEnhancedNotification : public DocumentNotification
{
public:
    PromptEnhancedNotification(Kernel::String initial, Kernel::String enhanced, Controller controller)
        : DocumentNotification(std::move(controller)), m_initial(std::move(initial)), m_enhanced(std::move(enhanced))
    {}

    Kernel::String const& GetInitialPrompt() const { return m_initial; }
    Kernel::String const& GetEnhancedPrompt() const { return m_enhanced; }

private:
    Kernel::String m_initial;
    Kernel::String m_enhanced;
};

/// The application's collection of generations has a new entry.
class CORVANE_API GenerationsChangedNotification : public Kernel::Notification
{};

/// Asks the application to bring a panel to the front.
class CORVANE_API ShowPanelNotification : public DocumentNotification
{
public:
    enum class Panel
    {
        Generations = 10,
    };

    ShowPanelNotification(Controller controller, Panel panel)
        : DocumentNotification(std::move(controller)), m_panel(panel)
    {}

    Panel GetPanel() const { return m_panel; }

private:
    Panel m_panel;
};
