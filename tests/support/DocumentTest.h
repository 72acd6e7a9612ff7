#pragma once

#include "platform/document/CurvesNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"
#include "tests/support/LifeCycle.h"

#include <gmock/gmock.h>

using Kernel::Counted;
using Kernel::MakeCounted;
using Outcome = CommandQueue::Outcome;
using Strings = std::vector<std::string>;

/// A test on a document of one spread, whose commands go through the real queue. Time stands still, so commands that
/// can merge always do.
class DocumentTest : public testing::Test
{
protected:
    explicit DocumentTest(Kernel::RectT<double> const& spreadBox = {0, 0, 1000, 800});

    template <class C, class... Arguments>
    Outcome Execute(Arguments&&... arguments)
    {
        return Execute(MakeCounted<C>(std::forward<Arguments>(arguments)...));
    }
    Outcome Execute(Counted<DocumentCommand> const& command) { return controller->GetQueue().Execute(command); }
    bool Undo() { return controller->GetQueue().Undo(); }
    bool Redo() { return controller->GetQueue().Redo(); }

    void CheckLifeCycle(Counted<DocumentCommand> const& command, LifeCycleOptions const& options = {})
    {
        ::CheckLifeCycle(*controller, command, options);
    }
    /// Runs a command of a family that takes a step also when it finds nothing to change: it must be stacked and
    /// change nothing in any phase, also after being saved with the history.
    void ExpectNoEffect(Counted<DocumentCommand> const& command);
    Kernel::Bytes Snapshot() const { return SaveDocument(*controller); }
    /// Carries on with a saved and reloaded copy of document and history. Handles taken before are stale.
    void Reload() { Use(OpenDocument(SaveDocumentAndHistory(*controller))); }
    /// Carries on with the document, which the test holds from then on.
    void Use(Counted<DocumentController> opened);
    /// Loads a command of the given class from hand-written fields, as a damaged or older stream would hold them.
    Counted<DocumentCommand> LoadWithFields(Kernel::ClassProperties const* commandClass,
                                            Kernel::OutSerialiser::Body const& fields);

    /// Adds a named node at the end of the parent's main list.
    template <class N>
    Counted<N> Add(Node* parent, Counted<N> node, std::string const& name = {})
    {
        node->SetUserDescription(name);
        EXPECT_TRUE(parent->AddChildBack(NodeChildListType::Main, node));
        return node;
    }
    Counted<ShapeNode> AddRectangle(Node* parent, std::string const& name,
                                    Kernel::RectT<double> const& box = {0, 0, 10, 10});
    Counted<GroupNode> AddGroup(Node* parent, std::string const& name, Geometry::Transform const& transform = {});
    Counted<Selection const> Select(std::vector<Counted<Node>> const& nodes);

    /// The names below a node, the spread by default, as in "G{a b} c".
    std::string Tree(Node const* parent = nullptr) const;
    Strings SelectedNames() const;
    /// The classes of the last step's notifications, without "Notification".
    Strings NotificationNames() const;

    template <class N>
    Counted<N> FindNotification() const
    {
        for (auto const& notification : notifications) {
            if (auto found = CachedInterfaceCast<N>(notification))
                return found;
        }
        return nullptr;
    }

    Counted<DocumentController> controller;
    Counted<DocumentNode> document;
    Counted<SpreadNode> spread;
    Kernel::NotificationList notifications; ///< Of the last step.
};

/// The classes of the notifications, without "Notification".
Strings GetNames(Kernel::NotificationList const& notifications);
