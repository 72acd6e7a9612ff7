#pragma once

#include "platform/document/notifications/SpreadRects.h"
#include "platform/document/selection/Selection.h"
#include "platform/kernel/Notification.h"

// The notifications that several families of commands send.

class DocumentController;

/// Constructs a notification at the end of the list.
template <class N, class... Arguments>
void Append(Kernel::NotificationList& notifications, Arguments&&... arguments)
{
    notifications.push_back(Kernel::MakeCounted<N>(std::forward<Arguments>(arguments)...));
}

/// Values of GetDedupeId.
namespace DedupeId {
inline constexpr int NewSelection = 1;
inline constexpr int GuidesChanged = 6;
inline constexpr int DataMergeOptionsChanged = 8;
inline constexpr int AvailableFieldsChanged = 10;
} // namespace DedupeId

/// A change in one document.
class CORVANE_API DocumentNotification : public Kernel::Notification
{
public:
    using Controller = Kernel::Counted<DocumentController const>;

    explicit DocumentNotification(Controller controller, bool preview = false)
        : m_controller(std::move(controller)), m_preview(preview)
    {}

    Controller const& GetDocumentController() const { return m_controller; }
    bool IsPreview() const { return m_preview; }
    bool IsActiveDocumentController() const;

    /// Stands for a later notification of the same class and document.
    Kernel::Counted<Kernel::Notification> Merge(Kernel::Counted<Kernel::Notification> later) override;

    // Hints for the front end.
    virtual bool RequiredForPreviewing() const { return false; }
    virtual bool MustProcessWithoutDocumentLock() const { return false; }

protected:
    void MarkAsPreview() { m_preview = true; }

private:
    Controller m_controller;
    bool m_preview;
};

/// Nodes were added, removed or moved.
class CORVANE_API DocumentStructureChangedNotification : public DocumentNotification
{
public:
    using DocumentNotification::DocumentNotification;
};

/// Names the nodes whose child lists a StructureCommandHelper has edited.
class CORVANE_API ChildrenChangedNotification : public Kernel::Notification
{
public:
    explicit ChildrenChangedNotification(std::vector<Kernel::Counted<Node>> parents) : m_parents(std::move(parents)) {}

    std::vector<Kernel::Counted<Node>> const& GetParents() const { return m_parents; }

private:
    std::vector<Kernel::Counted<Node>> m_parents;
};

/// Areas need redrawing.
class CORVANE_API InvalidateDocumentNotification : public DocumentNotification
{
public:
    InvalidateDocumentNotification(Controller controller, SpreadRects rects, Kernel::Counted<Selection const> selection,
                                   bool preview)
        : DocumentNotification(std::move(controller), preview), m_rects(std::move(rects)),
          m_selection(std::move(selection))
    {}

    SpreadRects const& GetRects() const { return m_rects; }
    Kernel::Counted<Selection const> const& GetSelection() const { return m_selection; }

    Kernel::Counted<Kernel::Notification> Merge(Kernel::Counted<Kernel::Notification> later) override;
    bool RequiredForPreviewing() const override { return true; }

private:
    SpreadRects m_rects;
    Kernel::Counted<Selection const> m_selection;
};

/// The whole document needs redrawing.
class CORVANE_API InvalidateDocumentAllNotification : public InvalidateDocumentNotification
{
public:
    InvalidateDocumentAllNotification(Controller controller, bool preview)
        : InvalidateDocumentNotification(std::move(controller), {}, nullptr, preview)
    {}

    /// Stands for any later invalidation of the document, and is a preview if either is.
    Kernel::Counted<Kernel::Notification> Merge(Kernel::Counted<Kernel::Notification> later) override;
};

/// Something about these nodes has changed.
class CORVANE_API NodesChangedNotification : public DocumentNotification
{
public:
    NodesChangedNotification(Kernel::Counted<Selection const> nodes, Controller controller, bool preview)
        : DocumentNotification(std::move(controller), preview), m_nodes(std::move(nodes))
    {}

    Kernel::Counted<Selection const> const& GetNodes() const { return m_nodes; }

private:
    Kernel::Counted<Selection const> m_nodes;
};

/// The geometry or pixels of these nodes have changed.
class CORVANE_API NodesDataChangedNotification : public NodesChangedNotification
{
public:
    using NodesChangedNotification::NodesChangedNotification;

    bool RequiredForPreviewing() const override { return true; }
};

/// The fills or lines of these nodes have changed.
class CORVANE_API NodesAttributesChangedNotification : public NodesChangedNotification
{
public:
    using NodesChangedNotification::NodesChangedNotification;

    bool RequiredForPreviewing() const override { return true; }
};

/// The selection has changed.
class CORVANE_API NewSelectionNotification : public DocumentNotification
{
public:
    NewSelectionNotification(Kernel::Counted<Selection const> current, Kernel::Counted<Selection const> previous,
                             Controller controller, bool preview)
        : DocumentNotification(std::move(controller), preview), m_current(std::move(current)),
          m_previous(std::move(previous))
    {}

    Kernel::Counted<Selection const> const& GetCurrent() const { return m_current; }
    Kernel::Counted<Selection const> const& GetPrevious() const { return m_previous; }

    int GetDedupeId() const override { return DedupeId::NewSelection; }
    /// Takes the later one's current selection and keeps its own previous one.
    Kernel::Counted<Kernel::Notification> Merge(Kernel::Counted<Kernel::Notification> later) override;
    bool RequiredForPreviewing() const override { return true; }

private:
    Kernel::Counted<Selection const> m_current;
    Kernel::Counted<Selection const> m_previous;
};

/// What the active tool draws over the document needs redrawing.
class CORVANE_API InvalidateToolNotification : public DocumentNotification
{
public:
    explicit InvalidateToolNotification(Controller controller) : DocumentNotification(std::move(controller)) {}
};

class CORVANE_API InvalidateToolAllNotification : public InvalidateToolNotification
{
public:
    using InvalidateToolNotification::InvalidateToolNotification;

    bool ShouldForwardToFrontEnd() const override { return IsActiveDocumentController(); }
    bool MustProcessWithoutDocumentLock() const override { return true; }
};

/// The fields that text can show have changed.
class CORVANE_API AvailableFieldsChangedNotification : public DocumentNotification
{
public:
    AvailableFieldsChangedNotification(Controller controller, bool fieldAdded)
        : DocumentNotification(std::move(controller)), m_fieldAdded(fieldAdded)
    {}

    bool IsFieldAdded() const { return m_fieldAdded; }
    int GetDedupeId() const override { return DedupeId::AvailableFieldsChanged; }

private:
    bool m_fieldAdded;
};

class CORVANE_API IndexTopicsChangedNotification : public DocumentNotification
{
public:
    explicit IndexTopicsChangedNotification(Controller controller) : DocumentNotification(std::move(controller)) {}
};

/// Asks the application to switch to a tool that suits the selection.
class CORVANE_API RecommendToolNotification : public DocumentNotification
{
public:
    explicit RecommendToolNotification(Controller controller) : DocumentNotification(std::move(controller)) {}
};

enum class ToolId
{
    Move = 1,
    Node = 3,
};

class CORVANE_API RecommendSpecificToolNotification : public RecommendToolNotification
{
public:
    RecommendSpecificToolNotification(ToolId tool, Controller controller)
        : RecommendToolNotification(std::move(controller)), m_tool(tool)
    {}

    ToolId GetTool() const { return m_tool; }

private:
    ToolId m_tool;
};
