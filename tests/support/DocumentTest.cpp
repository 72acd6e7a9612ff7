/*
 * Supplies the fixture for tests on a document: it creates one, keeps the controller, document and
 * spread at hand, and records what the latest step announced. Short text forms of the tree, the
 * selection and the notifications let tests compare with plain strings. LoadWithFields builds
 * commands from hand-written fields, and ExpectNoEffect takes a command through doing, saving,
 * reopening, undoing and redoing.
 */
#include "tests/support/DocumentTest.h"

#include "platform/document/CorvaneController.h"

#include <cxxabi.h>

namespace {

/// Saves whatever it is told to under another class's identifier.
class Forgery : public Kernel::Serialisable
{
public:
    Forgery(Kernel::ClassProperties const* properties, Kernel::OutSerialiser::Body fields)
        : m_properties(properties), m_fields(std::move(fields))
    {}

    void Save(Kernel::OutSerialiser& out) const override { m_fields(out); }
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return false; }
    // The archive names the class that this returns, so the fields are read back by that class and
    // not by this one.
    Kernel::ClassProperties const* GetObjectClassProperties() const override { return m_properties; }

private:
    Kernel::ClassProperties const* m_properties;
    Kernel::OutSerialiser::Body m_fields;
};

} // namespace

DocumentTest::DocumentTest(Kernel::RectT<double> const& spreadBox)
{
    CorvaneController::GetInstance().SetDocumentDefaults({}); // what an earlier test set
    Use(DocumentController::Create(spreadBox));
}

void DocumentTest::Use(Counted<DocumentController> opened)
{
    // The argument is empty after this move, so the lines below go through the member.
    controller = std::move(opened);
    document = controller->GetDocument();
    spread = controller->GetCurrentSpread();
    // Each step replaces the list, so it holds the latest step's notifications alone. The listener
    // keeps a pointer to the fixture, which must therefore outlive it.
    controller->GetQueue().SetListener([this](Kernel::NotificationList const& step) { notifications = step; });
    // A clock that stands still, so that the time a test takes cannot influence the queue.
    controller->GetQueue().SetClock([] { return std::chrono::steady_clock::time_point(); });
}

Counted<DocumentCommand> DocumentTest::LoadWithFields(Kernel::ClassProperties const* commandClass,
                                                      Kernel::OutSerialiser::Body const& fields)
{
    // The document's objects are handed over as existing ones, so that the fields can refer to
    // them.
    auto const existing = Kernel::EnumerateObjects(*document);
    return LoadCommand(*controller, Kernel::SaveArchive(Forgery(commandClass, fields), {.existing = existing}));
}

Counted<ShapeNode> DocumentTest::AddRectangle(Node* parent, std::string const& name, Kernel::RectT<double> const& box)
{
    return Add(parent, MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, box), name);
}

Counted<GroupNode> DocumentTest::AddGroup(Node* parent, std::string const& name, Geometry::Transform const& transform)
{
    auto group = Add(parent, MakeCounted<GroupNode>(), name);
    group->SetTransform(transform);
    return group;
}

Counted<Selection const> DocumentTest::Select(std::vector<Counted<Node>> const& nodes)
{
    // What is returned below is the selection that the controller holds afterwards, not the one
    // passed in here.
    controller->SetSelection(Selection::CreateWithNodes(nodes));
    return controller->GetSelection();
}

// Null stands for the spread. A group G with the children A and B, followed by C, gives "G{A B}
// C": a space stands before each node that has a previous sibling, and nodes without children get
// no braces.
std::string DocumentTest::Tree(Node const* parent) const
{
    std::string text;
    for (auto const& node : (parent ? parent : spread.Get())->GetChildren()) {
        text += (node->GetPreviousSibling() ? " " : "") + node->GetDescription();
        if (node->HasChildren())
            text += "{" + Tree(node) + "}";
    }
    return text;
}

Strings DocumentTest::SelectedNames() const
{
    Strings names;
    for (auto const& node : controller->GetSelection()->GetNodes())
        names.push_back(node->GetDescription());
    return names;
}

Strings DocumentTest::NotificationNames() const
{
    return GetNames(notifications);
}

Strings GetNames(Kernel::NotificationList const& notifications)
{
    Strings names;
    for (Kernel::Notification const* notification : notifications) {
        // The demangled name is allocated with malloc, so it has to be released with free and not
        // with delete.
        std::unique_ptr<char, void (*)(void*)> const demangled(
            abi::__cxa_demangle(typeid(*notification).name(), nullptr, nullptr, nullptr), std::free);
        std::string name = demangled.get();
        // Without a colon rfind gives npos, and adding 1 wraps it to 0, so nothing is erased.
        // "A::MovedNotification" becomes "MovedNotification" here and "Moved" below, while a name
        // without that ending stays whole.
        name.erase(0, name.rfind(':') + 1);
        names.push_back(name.substr(0, name.rfind("Notification")));
    }
    return names;
}

void DocumentTest::ExpectNoEffect(Counted<DocumentCommand> const& command)
{
    SCOPED_TRACE(command->GetObjectClassProperties()->GetName());
    auto const before = Snapshot();
    // Leaves the command as the one step in the history, so the undo and redo below can concern
    // nothing else.
    controller->GetQueue().ClearHistory();
    // An assertion, because without a stacked step the checks below would have nothing to replay
    // or undo.
    ASSERT_EQ(Execute(command), Outcome::Stacked);
    EXPECT_TRUE(Snapshot() == before) << "after Do";
    EXPECT_EQ(ReplayLastStep(*OpenDocument(SaveDocumentAndHistory(*controller))), ReplayLastStep(*controller))
        << "what the reopened step announces";
    // Both entries are made before the loop begins, so the copy is saved before the live document
    // is undone. The same checks then show that the step survives saving with its undo intact.
    for (auto const& each : {OpenDocument(SaveDocumentAndHistory(*controller)), controller}) {
        each->GetQueue().Undo();
        EXPECT_TRUE(SaveDocument(*each) == before) << "after Undo";
        each->GetQueue().Redo();
        EXPECT_TRUE(SaveDocument(*each) == before) << "after Redo";
    }
}
