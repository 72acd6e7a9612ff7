/*
 * Alters saved documents, histories and commands, and checks that loading refuses them or that
 * undoing and redoing leaves the structure and the named nodes as they were. Most tests run a
 * command, save with SaveDocumentAndHistory, change one field through ForgeNode, ForgeNaN or
 * Poison, and pass the bytes to CheckForged. Those helpers find records by class, tag and node
 * name, so every node to be forged or followed needs a name that is unique in its document. Other
 * tests run commands with extreme numbers directly, and the last one forges the object fields of
 * each class in the command catalogue.
 */
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "commands/shapes/DeleteSymbolCommand.h"
#include "commands/shapes/DivideShapesCommand.h"
#include "commands/shapes/FillHolesCommand.h"
#include "commands/shapes/UngroupAllNodesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "fuzz/EditableStream.h"
#include "fuzz/StoredCommands.h"
#include "fuzz/StoredDocuments.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/history/DocumentCommand.h"
#include "platform/document/history/Storage.h"
#include "platform/document/selection/Selection.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/DetachSymbolCommand.h"
#include "platform/stock/TransformCommand.h"
#include "raster/effects/flipcanvas/FlipCanvasCommand.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/DocumentTest.h"
#include "tests/support/Outlines.h"

#include <cmath>

namespace {

using Fuzzing::Field;
using Fuzzing::Record;
using Fuzzing::Records;
using Kernel::Bytes;
using Kernel::PropType;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Clears the Array bit, so that a list and a single value of one type are handled alike.
PropType GetElement(PropType type)
{
    return static_cast<PropType>(static_cast<int>(type) & ~static_cast<int>(PropType::Array));
}

/// The field of the first record of the class, nested or not, that has the tag.
std::pair<Record*, Field*> FindField(Records& records, Kernel::ClassProperties const* type, Kernel::IDTag tag)
{
    for (auto& record : records) {
        // The class has to match exactly, and the first record of it wins, so a history with two
        // commands of one class has only the earlier record forged.
        if (record.existing || record.type != type->GetClassUID())
            continue;
        for (auto* const fields : Fuzzing::FindFieldLists(record.fields)) {
            for (auto& field : *fields) {
                // The pointers lead into records, so they hold only as long as no record or field
                // is added or removed there.
                if (field.tag == tag)
                    return {&record, &field};
            }
        }
    }
    // Throws instead of returning null, so that a tag that is no longer written fails the test
    // instead of leaving nothing forged.
    throw std::logic_error("The stream has no field " + Kernel::ToString(tag));
}

/// The position of the node with that description.
std::uint32_t FindNamed(Records const& records, std::string const& name)
{
    for (std::uint32_t position = 0; position < records.size(); ++position) {
        for (auto const& field : records[position].fields) {
            // Compares the raw bytes of the name, and only in the record's own fields, not in
            // nested classes. The first record with the name wins.
            if (field.tag == "@Dsc"_tag && Bytes(name.begin(), name.end()) == field.content)
                return position;
        }
    }
    throw std::logic_error("The stream has no node " + name);
}

/// The first element of a node field names another node instead.
Bytes ForgeNode(Bytes const& saved, Kernel::ClassProperties const* type, Kernel::IDTag tag, std::string const& name)
{
    auto records = Fuzzing::ParseStream(saved);
    auto const impostor = FindNamed(records, name);
    auto [record, field] = FindField(records, type, tag);
    // A reference is the stream position plus one, so the node at position 4 is written as 5. An
    // owned object is instead its place in the record's own list, also counted from one, and the
    // impostor has to be added to that list first.
    std::uint32_t value = impostor + 1;
    if (GetElement(field->type) == PropType::Object) {
        record->owned.push_back(impostor);
        value = static_cast<std::uint32_t>(record->owned.size());
    }
    // Growing to four bytes lets an empty field take a name too. In a longer list the other
    // elements stay as they were, so its length still agrees with the lists beside it.
    field->content.resize(std::max(field->content.size(), sizeof value));
    std::memcpy(field->content.data(), &value, sizeof value);
    return Fuzzing::JoinStream(records);
}

/// Every number of a field, and of the classes nested in it, is NaN or another value.
void Poison(Field& field, double const value = NaN)
{
    // Points, rectangles and transforms are handled as plain runs of doubles, so one loop serves
    // all four types. Fields of other types are left alone.
    if (auto const element = GetElement(field.type); element == PropType::Double || element == PropType::Point ||
                                                     element == PropType::Rect || element == PropType::Affine) {
        // Steps eight bytes at a time and stops before a remainder shorter than a double, so
        // nothing is written past the end; an empty field is left empty.
        for (std::size_t offset = 0; offset + sizeof NaN <= field.content.size(); offset += sizeof NaN)
            std::memcpy(field.content.data() + offset, &value, sizeof value);
    }
    // A nested field holds a list of classes, each with fields of its own, so the walk goes down
    // to any depth with the same value.
    for (auto& fields : field.nested) {
        for (auto& nested : fields)
            Poison(nested, value);
    }
}

Bytes ForgeNaN(Bytes const& saved, Kernel::ClassProperties const* type, Kernel::IDTag tag, double const value = NaN)
{
    auto records = Fuzzing::ParseStream(saved);
    // Only the one field found is changed. Despite the name, the value may be finite, as in the
    // test that passes 1e308.
    Poison(*FindField(records, type, tag).second, value);
    return Fuzzing::JoinStream(records);
}

Node* FindNode(Node& root, std::string const& name)
{
    // Searches depth first and tests a node before its children. Symbols are not children of the
    // document, so they are not found from there, and callers look for them separately.
    if (root.GetDescription() == name)
        return &root;
    for (auto const list : AllChildLists) {
        for (auto const& child : root.GetChildren(list)) {
            if (auto* const found = FindNode(*child, name))
                return found;
        }
    }
    return nullptr;
}

/// Where a named node stands, as the name of its parent, or "symbol" or "gone".
std::string GetPlace(DocumentNode& document, std::string const& name)
{
    // The tree is searched before the symbols. The document itself gives "root", and a node inside
    // a symbol gives "symbol" as the symbol does.
    if (auto const* const node = FindNode(document, name))
        return node->GetParent() ? node->GetParent()->GetDescription() : "root";
    for (auto const& symbol : document.GetSymbols()) {
        if (FindNode(*symbol, name))
            return "symbol";
    }
    // Not a failure in itself: a node that only the history holds is "gone" before and after, and
    // the two answers still agree.
    return "gone";
}

/// A document whose nodes all have names, so that a forged stream can name them.
class HostileHistory : public DocumentTest
{
protected:
    // Builds two spreads under the document, G with g in the first and "elsewhere" in the second,
    // and a symbol that is listed by the document but stands in no child list. These give
    // impostors of the wrong kind, on the wrong spread and outside the tree.
    HostileHistory()
    {
        document->SetUserDescription("document");
        spread->SetUserDescription("spread");
        other->SetUserDescription("other");
        document->AddChildBack(NodeChildListType::Main, other);
        AddRectangle(AddGroup(spread, "G"), "g");
        AddRectangle(other, "elsewhere");
        symbol->SetUserDescription("symbol");
        document->EditSymbols().push_back(symbol);
    }

    /// Reopens, undoes everything and redoes everything: the structure holds, and the named nodes stay where they
    /// stood when the document was opened.
    void CheckForged(Bytes const& forged, std::vector<std::string> const& names)
    {
        // A refusal is not accepted here: the LoadException would leave this function and fail the
        // test. A caller whose stream may be refused has to try opening it first.
        auto const opened = OpenDocument(forged);
        // The places are taken before the first Undo, as they are what the full round has to come
        // back to.
        std::vector<std::string> places;
        for (auto const& name : names)
            places.push_back(GetPlace(*opened->GetDocument(), name));
        // The structure is checked after each step, not just at the end, since a later step could
        // hide the damage of an earlier one. A failed ASSERT leaves only this function; the
        // calling test goes on with its next case.
        while (opened->GetQueue().Undo())
            ASSERT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt);
        while (opened->GetQueue().Redo())
            ASSERT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt);
        // The histories passed in were saved with their last command done, so redoing everything
        // leads back to the state that was opened.
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(GetPlace(*opened->GetDocument(), names[i]), places[i]) << names[i];
        // Runs the same bytes once more through the fuzzer's own entry, which has to accept them
        // as well.
        EXPECT_NO_THROW(EXPECT_TRUE(Fuzzing::RunStoredDocument(forged)));
    }

    // Initialised before the constructor's body runs, although declared below it, so the body can
    // already add it to the document.
    Counted<SpreadNode> other = MakeCounted<SpreadNode>(Kernel::RectT<double>{0, 0, 500, 500});
    Counted<GroupNode> symbol = MakeCounted<GroupNode>();
};

TEST_F(HostileHistory, ForgedNodeFieldsChangeNothing)
{
    // The two shapes overlap between 10 and 20 in both directions, which gives the division pieces
    // to make.
    auto const a = AddRectangle(spread, "a", {0, 0, 20, 20});
    auto const b = AddRectangle(spread, "b", {10, 10, 30, 30});
    auto const group = AddGroup(spread, "H");
    AddRectangle(group, "h");
    Select({a, b});
    ASSERT_EQ(Execute<Commands::DivideShapesCommand>(false), Outcome::Stacked);
    auto const divided = SaveDocumentAndHistory(*controller);
    // Puts a and b back, so that the ungroup below starts from the same tree. The bytes in divided
    // keep the history as it was.
    Undo();
    Select({group});
    ASSERT_EQ(Execute<Commands::UngroupNodesCommand>(), Outcome::Stacked);
    auto const ungrouped = SaveDocumentAndHistory(*controller);

    struct Case
    {
        // A reference to one of the two streams above, which have to outlive the list of cases.
        Bytes const& saved;
        Kernel::ClassProperties const* type;
        Kernel::IDTag tag;
        std::string impostor;
    };
    auto const* const divide = Commands::DivideShapesCommand::GetTypeClassProperties();
    auto const* const ungroup = Commands::UngroupNodesCommand::GetTypeClassProperties();
    // The impostors are an ancestor, a node elsewhere in the tree, a node that the command did
    // handle but in another role, and a symbol. Undo and Redo must not move any of them.
    std::vector<Case> const cases{
        {divided, divide, "OldN"_tag, "G"},           {divided, divide, "OldN"_tag, "spread"},
        {divided, divide, "NewN"_tag, "spread"},      {divided, divide, "NewN"_tag, "a"},
        {divided, divide, "OldN"_tag, "symbol"},      {ungrouped, ungroup, "Node"_tag, "other"},
        {ungrouped, ungroup, "Node"_tag, "G"},        {ungrouped, ungroup, "Grou"_tag, "spread"},
        {ungrouped, ungroup, "Pare"_tag, "document"},
    };
    for (auto const& [saved, type, tag, impostor] : cases) {
        SCOPED_TRACE(Kernel::ToString(tag) + " as " + impostor);
        // The impostor is followed too, as it is the node that a believed forgery would move.
        // Naming a node twice does no harm.
        CheckForged(ForgeNode(saved, type, tag, impostor), {"spread", "other", "G", "g", "elsewhere", impostor});
    }

    // A list emptied that others run in parallel with: the history is refused whole, or changes nothing.
    for (auto const tag : {"OldP"_tag, "NewL"_tag}) {
        SCOPED_TRACE(Kernel::ToString(tag) + " emptied");
        auto records = Fuzzing::ParseStream(divided);
        // Only this list loses its elements, so its length no longer agrees with those of the
        // others.
        FindField(records, divide, tag).second->content.clear();
        auto const forged = Fuzzing::JoinStream(records);
        // Either answer is fine here, as long as it is given without an exception.
        EXPECT_NO_THROW(Fuzzing::RunStoredDocument(forged));
        // OpenDocument is tried first because CheckForged takes a refusal as a failure. Only
        // LoadException counts as a refusal; anything else fails the test.
        try {
            OpenDocument(forged);
        } catch (Kernel::LoadException const&) {
            continue;
        }
        CheckForged(forged, {"spread", "a", "b", "H", "h"});
    }
}

TEST_F(HostileHistory, ASymbolOrATreeNodeDoesNotBecomeTheOther)
{
    // The deleted symbol is now kept by the history alone, and its field is the one to be forged.
    ASSERT_EQ(Execute<Commands::DeleteSymbolCommand>(symbol), Outcome::Stacked);
    auto const saved = SaveDocumentAndHistory(*controller);
    auto const* const type = Commands::DeleteSymbolCommand::GetTypeClassProperties();
    // A believed forgery would have Undo list a node as a symbol while it still stands in the
    // tree.
    for (std::string const impostor : {"G", "g", "spread"}) {
        SCOPED_TRACE(impostor);
        CheckForged(ForgeNode(saved, type, "SymN"_tag, impostor), {"spread", "G", "g"});
    }
}

TEST_F(HostileHistory, AddedNodesNamingASpreadUnderTheDocumentChangeNothing)
{
    auto const add = MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{}, Select({FindNode(*spread, "G")}));
    add->AddNode(MakeCounted<ShapeNode>());
    ASSERT_EQ(Execute(add), Outcome::Stacked);
    auto const saved = SaveDocumentAndHistory(*controller);
    auto const* const type = AddChildNodesCommand::GetTypeClassProperties();
    // Both fields are forged, so that they agree with each other: "other" really is a child of the
    // document. A check of parent against child alone would therefore pass, yet Undo must not take
    // away a spread that the command never added.
    auto const forged = ForgeNode(ForgeNode(saved, type, "@Nds"_tag, "other"), type, "@Par"_tag, "document");
    CheckForged(forged, {"spread", "other", "G"});
}

TEST_F(HostileHistory, ASpreadBeyondThePixelLimitIsRefusedInADocumentAndInACommand)
{
    // Flattening draws a spread into one bitmap, so a spread's box holds the pixel limit wherever it comes from.
    auto const enlarge = [](Bytes const& saved) {
        auto records = Fuzzing::ParseStream(saved);
        // The box of the first spread in the stream is replaced. The content is resized first, so
        // the four doubles fit whatever was stored.
        auto& content = FindField(records, SpreadNode::GetTypeClassProperties(), "Box "_tag).second->content;
        double const box[]{0, 0, 60000, 60000};
        content.resize(sizeof box);
        std::memcpy(content.data(), box, sizeof box);
        return Fuzzing::JoinStream(records);
    };
    // Gives the text of the refusal, so that the document and the command can be held to the same
    // words, and "none" when the load goes through.
    auto const refusal = [](auto const& load) {
        try {
            load();
        } catch (Kernel::LoadException const& refused) {
            return std::string(refused.what());
        }
        return std::string("none");
    };
    // 60000 x 60000 is 3600000000, which a signed 32-bit number cannot hold, so the exact text
    // also shows that the product did not wrap.
    constexpr char const* expected =
        "A spread of 60000 x 60000 = 3600000000 pixels, more than the limit of 134217728 (MaxImagePixels)";

    auto const document = enlarge(SaveDocument(*controller));
    EXPECT_EQ(refusal([&] { OpenDocument(document); }), expected);

    auto const add = MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{}, nullptr);
    // The spread is small when the command is made and saved; only its stored form is enlarged, so
    // the refusal comes from loading.
    add->AddNode(MakeCounted<SpreadNode>(Kernel::RectT<double>{0, 0, 10, 10}));
    auto const command = enlarge(SaveCommand(*controller, *add));
    EXPECT_EQ(refusal([&] { LoadCommand(*controller, command); }), expected);

    // 16385 x 8192 is 134225920 pixels, one column of 8192 too many. The next line's 16384 x 8192
    // is 134217728, exactly the limit, which is still accepted.
    EXPECT_THROW(spread->SetPages({0, 0, 16385, 8192}, 1), Kernel::Exception);
    EXPECT_NO_THROW(spread->SetPages({0, 0, 16384, 8192}, 1));
}

TEST_F(HostileHistory, NumbersThatAreNotFiniteChangeNothing)
{
    auto const shape =
        Add(spread.Get(), MakeCounted<PolyCurveNode>(Testing::MakeRectangles({{0, 0, 10, 10}, {7, 3, 3, 7}})), "frame");
    shape->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor const>(Renderer::Colour{1, 0, 0}));
    Select({shape});
    // Each ASSERT that the command was stacked is also a condition for the forgery: without a kept
    // command, the stream would have no such field.
    ASSERT_EQ(Execute<Commands::FillHolesCommand>(false), Outcome::Stacked);
    auto const filled = SaveDocumentAndHistory(*controller);
    Undo();
    auto const group = AddGroup(spread, "K", Geometry::Transform::Translation(5, 5));
    AddRectangle(group, "k");
    Select({group});
    ASSERT_EQ(Execute<Commands::UngroupNodesCommand>(), Outcome::Stacked);
    auto const ungrouped = SaveDocumentAndHistory(*controller);
    // Flipping runs on top of the ungroup, so this stream holds both commands. FindField tells
    // them apart by class.
    ASSERT_EQ(Execute<Commands::FlipCanvasCommand>(true), Outcome::Stacked);
    auto const flipped = SaveDocumentAndHistory(*controller);

    struct Case
    {
        Bytes const& saved;
        Kernel::ClassProperties const* type;
        Kernel::IDTag tag;
    };
    // The old and the new values are forged one at a time, as Undo reads one and Redo the other.
    std::vector<Case> const cases{
        {filled, Commands::FillHolesCommand::GetTypeClassProperties(), "POld"_tag},
        {filled, Commands::FillHolesCommand::GetTypeClassProperties(), "PNew"_tag},
        {ungrouped, Commands::UngroupNodesCommand::GetTypeClassProperties(), "Xfrm"_tag},
        {flipped, Commands::FlipCanvasCommand::GetTypeClassProperties(), "OldT"_tag},
        {flipped, Commands::FlipCanvasCommand::GetTypeClassProperties(), "NewT"_tag},
    };
    for (auto const& [saved, type, tag] : cases) {
        SCOPED_TRACE(Kernel::ToString(tag));
        // NaN makes each ordered comparison false, so a range check of the form "value > limit"
        // lets it through. What counts here is that no named node has moved after the full round.
        CheckForged(ForgeNaN(saved, type, tag), {"spread", "frame", "K", "k"});
    }
    // Finite, but huge enough that the group's box would overflow.
    CheckForged(ForgeNaN(ungrouped, Commands::UngroupNodesCommand::GetTypeClassProperties(), "Xfrm"_tag, 1e308),
                {"spread", "K", "k"});
}

// A file may link a node to any other: to what holds it, to itself, to a spread or the document. An edit inside it
// detaches it, as does detaching it from its symbol, and Undo must link it again as it was, also after the history was
// saved and reopened.
TEST_F(HostileHistory, UndoRelinksWhateverTheLinkWas)
{
    // The nodes are nested as spread, O, I, H, h. Each node linked below is thus an ancestor of H,
    // and ungrouping H is an edit inside it.
    auto const outer = AddGroup(spread, "O");
    auto const instance = AddGroup(outer, "I");
    auto const inner = AddGroup(instance, "H");
    AddRectangle(inner, "h");
    struct Case
    {
        char const* linked;
        char const* master;
    };
    // The list covers a link to the parent, to itself, to the spread, to the document, to a symbol
    // and to a leaf in another group. The first four are circular in the tree, so code that
    // follows a link down through children could come back to where it began.
    for (auto const [linked, master] : std::initializer_list<Case>{
             {"I", "O"}, {"I", "I"}, {"I", "spread"}, {"I", "document"}, {"spread", "symbol"}, {"O", "g"}}) {
        auto* const node = FindNode(*document, linked);
        // The symbol stands outside the tree, where FindNode would not reach it.
        Node* const masterNode = std::string_view(master) == "symbol" ? symbol.Get() : FindNode(*document, master);
        std::vector<std::pair<Counted<Node>, Counted<DocumentCommand>>> edits{
            {inner, MakeCounted<Commands::UngroupNodesCommand>()}};
        // The spread is tested only by the edit inside it, not by a command that detaches it
        // directly.
        if (node != spread)
            edits.emplace_back(node, MakeCounted<DetachSymbolCommand>());
        for (auto const& [selected, command] : edits) {
            SCOPED_TRACE(std::string(linked) + " linked to " + master + ", " + command->GetDescription().ToString());
            // The link is set directly and not by a command, so Undo cannot take it away; the end
            // of the loop has to.
            node->SetLinkMaster(masterNode);
            // Both commands are made without a selection, so the nodes to work on have to be
            // selected before Execute.
            Select({selected});
            ASSERT_EQ(Execute(command), Outcome::Stacked);
            EXPECT_FALSE(node->IsLinked());
            // Saved while the link is broken, so the old link master has to come back from the
            // history alone.
            auto const saved = SaveDocumentAndHistory(*controller);
            EXPECT_NO_THROW(EXPECT_TRUE(Fuzzing::RunStoredDocument(saved)));

            auto const opened = OpenDocument(saved);
            ASSERT_TRUE(opened->GetQueue().Undo());
            // The reopened document has objects of its own, so the master is compared by name
            // there. In the first document, below, it must be the very same node.
            auto* const reopenedNode = FindNode(*opened->GetDocument(), linked);
            ASSERT_TRUE(reopenedNode && reopenedNode->GetLinkMaster());
            EXPECT_EQ(reopenedNode->GetLinkMaster()->GetDescription(), master);

            ASSERT_TRUE(Undo());
            EXPECT_EQ(node->GetLinkMaster(), masterNode);
            // Unlinking and clearing the history gives the next edit the same tree and an empty
            // queue.
            node->SetLinkMaster(nullptr);
            controller->GetQueue().ClearHistory();
        }
    }
}

TEST_F(HostileHistory, ANodeThatOnlyTheHistoryKeepsIsCheckedAsTheTreeIs)
{
    // The translation gives the group a transform in the stream, which the forgery below needs.
    auto const group = AddGroup(spread, "K", Geometry::Transform::Translation(5, 5));
    AddRectangle(group, "k");
    Select({group});
    ASSERT_EQ(Execute<Commands::UngroupAllNodesCommand>(), Outcome::Stacked);
    auto records = Fuzzing::ParseStream(SaveDocumentAndHistory(*controller));
    // After the ungroup, K is no longer in the tree, but the history needs it for Undo, so its
    // record is still saved.
    auto& fields = records[FindNamed(records, "K")].fields;
    Poison(*std::ranges::find(fields, "@Xfm"_tag, &Field::tag));
    auto const forged = Fuzzing::JoinStream(records);
    // Undo would bring the group back into the tree.
    EXPECT_THROW(OpenDocument(forged), Kernel::LoadException);
    // The fuzzer's entry reports a refusal as false, where OpenDocument throws.
    EXPECT_FALSE(Fuzzing::RunStoredDocument(forged));
}

TEST_F(HostileHistory, AHugeTransformKeepsARemovedNodeOutOfItsGroup)
{
    auto const group = AddGroup(spread, "K");
    auto const a = AddRectangle(group, "a", {0, 0, 20, 20});
    auto const b = AddRectangle(group, "b", {10, 10, 30, 30});
    a->SetTransform(Geometry::Transform::Translation(1, 1)); // so that the stream holds one
    Select({a, b});
    // The division replaces a and b, so a's record is kept for Undo alone.
    ASSERT_EQ(Execute<Commands::DivideShapesCommand>(false), Outcome::Stacked);
    auto records = Fuzzing::ParseStream(SaveDocumentAndHistory(*controller));
    // Finite, and its own box too, so the reader takes it; but Undo would put it back where the group's box overflows.
    auto& fields = records[FindNamed(records, "a")].fields;
    auto const transform = std::ranges::find(fields, "@Xfm"_tag, &Field::tag);
    // Without this check a missing transform would lead to writing through the end iterator.
    ASSERT_NE(transform, fields.end());
    // 1e308 is finite, as the largest double is about 1.8e308, but the sum of two such numbers is
    // already infinite.
    Poison(*transform, 1e308);
    CheckForged(Fuzzing::JoinStream(records), {"spread", "K", "b"});
}

TEST_F(HostileHistory, ATransformWhoseProductOverflowsIsRefusedAndChangesNothing)
{
    // Each number is finite, as a stored command's are; their products are not.
    constexpr double huge = std::numeric_limits<double>::max();
    // A child scaled by 1e10 inside this group would have a scale of 1e310, beyond the largest
    // double.
    auto const scaled = AddGroup(spread, "S", Geometry::Transform::Scale(1e300, 1e300));
    auto const a = AddRectangle(scaled, "a");
    auto const b = AddRectangle(spread, "b");
    auto const nested = AddGroup(spread, "N", Geometry::Transform::Scale(1e300, 1e300));
    // Ungrouping N would give n the product of both scales, 1e600, so n has to stay in its group.
    AddRectangle(nested, "n")->SetTransform(Geometry::Transform::Scale(1e300, 1e300));
    auto const transform = [&](Geometry::Transform const& matrix, Counted<Node> const& node) {
        // The command brings its own selection, so the Select in the loop below matters only to
        // the two ungroup commands.
        auto command = MakeCounted<TransformCommand>(matrix, Selection::CreateWithSingleObject(node));
        command->SetIsFrameTextScale(true);
        return command;
    };
    struct Case
    {
        char const* name;
        Counted<DocumentCommand> command;
        bool refused; ///< A transform is refused whole; an ungroup leaves such children where they are.
    };
    std::vector<Case> const cases{
        {"a transform", transform({huge, 0, 0, 0, huge, 0}, b), true},
        {"a box in the parent's space", transform(Geometry::Transform::Scale(1e10, 1e10), a), true},
        {"children that would leave their group", MakeCounted<Commands::UngroupNodesCommand>(), false},
        {"nested children", MakeCounted<Commands::UngroupAllNodesCommand>(), false},
    };
    auto const before = Snapshot();
    for (auto const& [name, command, refused] : cases) {
        SCOPED_TRACE(name);
        Select({nested});
        // Equality with the flag checks both directions: the transforms must be refused, and the
        // ungroups must not be.
        EXPECT_EQ(Execute(command) == Outcome::Refused, refused);
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
        // The same tree is expected for each case, also where the command is accepted, since n
        // cannot leave N.
        EXPECT_EQ(Tree(), "G{g} S{a} b N{n}");
        EXPECT_NO_THROW(OpenDocument(SaveDocumentAndHistory(*controller)));
        // A refused command leaves nothing to undo, while an accepted ungroup does even if no
        // child moved. Undoing it also clears the way for the next case.
        EXPECT_EQ(Undo(), !refused);
    }
    // Drops the selection that the loop made before the state is compared with the one from before
    // it.
    Select({});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(HostileHistory, AHugeArtboardSizeIsRefusedAndChangesNothing)
{
    auto const artboard = Add(spread.Get(), MakeCounted<ArtboardNode>(Kernel::RectT<double>{100, 100, 200, 200}), "A");
    AddRectangle(artboard, "child", {110, 110, 120, 120});
    Select({artboard});
    auto const resize = [] {
        auto command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
        // Finite, though close to the largest double, so a test for infinity or NaN alone does not
        // stop it.
        command->SetDimensions({1.7e308, 1.7e308});
        return command;
    };
    auto const before = Snapshot();
    // Saving and loading must go through without an exception here; it is Execute that refuses the
    // command.
    EXPECT_EQ(Execute(LoadCommand(*controller, SaveCommand(*controller, *resize()))), Outcome::Refused);
    // The same command without the trip through a stream. Its outcome is not looked at, only that
    // the structure holds and the box keeps its size.
    Execute(resize());
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    EXPECT_EQ(artboard->GetBaseBox(), (Kernel::RectT<double>{100, 100, 200, 200}));
}

#ifdef __SANITIZE_ADDRESS__
// Only every 23rd forgery is run. As the count is not reset between classes, a class with fewer
// than 23 forgeries can still be sampled.
constexpr std::size_t ForgeryInterval = 23; // each run is many times as slow
#else
constexpr std::size_t ForgeryInterval = 1;
#endif

/// The objects that a forged field names instead: one of each kind that a command is likely not to expect.
std::vector<std::uint32_t> FindImpostors(Records const& records)
{
    std::vector<Kernel::ClassUID> const kinds{
        SpreadNode::GetTypeClassProperties()->GetClassUID(), DocumentNode::GetTypeClassProperties()->GetClassUID(),
        GroupNode::GetTypeClassProperties()->GetClassUID(), FrameTextNode::GetTypeClassProperties()->GetClassUID(),
        RasterNode::GetTypeClassProperties()->GetClassUID()};
    std::vector<std::uint32_t> impostors;
    for (auto const kind : kinds) {
        // Compares the exact class and takes its first record. With none of the kinds in the
        // stream, the list is empty and the class adds no forgeries.
        if (auto const found = std::ranges::find(records, kind, &Record::type); found != records.end())
            impostors.push_back(static_cast<std::uint32_t>(found - records.begin()));
    }
    return impostors;
}

/// Commands and what they keep their selections in.
bool IsForged(Kernel::ClassUID type)
{
    auto const* const properties = Kernel::ClassProperties::Find(type);
    auto const object = properties ? properties->CreateObject() : nullptr;
    // Selections count because a command's nodes are named there as well as in its own fields.
    return CachedInterfaceCast<DocumentCommand>(object) || CachedInterfaceCast<Selection>(object);
}

/// Every object field of every command in the stream, in every nested class, each named by a visitor.
void ForEachObjectField(Records& records, std::function<void(Record&, Field&)> const& visit)
{
    for (auto& record : records) {
        if (record.existing || !IsForged(record.type))
            continue;
        for (auto* const fields : Fuzzing::FindFieldLists(record.fields)) {
            for (auto& field : *fields) {
                auto const element =
                    static_cast<PropType>(static_cast<int>(field.type) & ~static_cast<int>(PropType::Array));
                // The visitor overwrites four bytes at the end of the content, so anything
                // shorter, such as an empty list, must not reach it.
                if ((element == PropType::Object || element == PropType::Reference) && field.content.size() >= 4)
                    visit(record, field);
            }
        }
    }
}

/// The saved document after one command of the class, with the history that holds it.
Bytes SaveAfter(Testing::CommandMaker const& maker, Testing::Random& random)
{
    // Each class starts from a newly opened document, so the history saved has no command of
    // another class on top.
    auto const controller = Fuzzing::OpenMixedDocument();
    auto const command = maker.Make(*controller, random);
    if (!command || controller->GetQueue().Execute(command) != CommandQueue::Outcome::Stacked)
        return {};
    return SaveDocumentAndHistory(*controller);
}

TEST(HostileDocuments, ForgedObjectFieldsOfEveryClassLeaveTheStructureWhole)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::CatalogueBackendSession const backend;
    Testing::Random random;
    std::size_t forgeries = 0;
    std::size_t opened = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        auto const saved = SaveAfter(maker, random);
        if (saved.empty())
            continue;
        auto const original = Fuzzing::ParseStream(saved);
        auto const impostors = FindImpostors(original);
        std::size_t fieldCount = 0;
        // Walked only to learn how many fields there are; the same walk over a copy then meets
        // them in the same order, which lets an index stand for a field.
        Records counting = original;
        ForEachObjectField(counting, [&](Record&, Field&) { ++fieldCount; });
        for (std::size_t index = 0; index < fieldCount; ++index) {
            for (auto const impostor : impostors) {
                if (++forgeries % ForgeryInterval != 0)
                    continue;
                // Starts again from the unaltered records, or forgeries would pile up in one
                // stream.
                Records records = original;
                std::size_t visited = 0;
                ForEachObjectField(records, [&](Record& record, Field& field) {
                    if (visited++ != index)
                        return;
                    std::uint32_t value = impostor + 1;
                    if (GetElement(field.type) == PropType::Object) {
                        // The impostor is appended, so the slots that the record's other fields
                        // name stay valid. With three owned objects before, the new one is slot 4.
                        record.owned.push_back(impostor);
                        value = static_cast<std::uint32_t>(record.owned.size());
                    }
                    // Here the last element of a list is replaced, while ForgeNode replaces the
                    // first.
                    std::memcpy(field.content.data() + field.content.size() - sizeof value, &value, sizeof value);
                });
                try {
                    // Adds one for a stream that opened and nothing for one that was refused, so a
                    // refusal is no failure by itself.
                    opened += Fuzzing::RunStoredDocument(Fuzzing::JoinStream(records));
                } catch (std::exception const& failure) {
                    // The class, field index and record are enough to find the forgery again, and
                    // the loop goes on to the next one.
                    ADD_FAILURE() << maker.type->GetName() << ", object field " << index << " forged as record "
                                  << impostor << ": " << failure.what();
                }
            }
        }
    }
    // With an interval of 1, 400 forgeries are 400 runs, of which at least 201 must open.
    EXPECT_GT(opened, forgeries / ForgeryInterval / 2) << "forgeries that are refused whole test nothing";
}

} // namespace
