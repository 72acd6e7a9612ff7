/*
 * Saves six nodes of different kinds in one archive and reads them back through
 * LoadNodeArrayProperty and LoadNodeProperty, asking for one kind at a time. A node that does not
 * fit must come back null without moving the others. The loaders need an open InSerialiser, so the
 * checks run inside NodeProbe::Load, through a callback that the test sets before it calls
 * LoadArchive.
 */
#include "platform/document/NodeProperties.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"

#include <gtest/gtest.h>

using namespace Kernel;

namespace {

/// Holds one node of each kind and reads them back through the kind-checked loaders.
struct NodeProbe : Serialisable
{
    CORVANE_SERIALISABLE(NodeProbe)

    void Save(OutSerialiser& out) const override
    {
        SaveObjectArrayProperty(out, "Nods"_tag, nodes);
        // The spread once more, as a single property; at(1) relies on the order in which the test
        // fills the array.
        SaveObjectProperty(out, "Sprd"_tag, nodes.at(1));
    }

    bool Load(InSerialiser const& in, FileStore&, unsigned short) override
    {
        // Without a callback the load fails; with one, the checks run and their outcome does not
        // change the result.
        return LoadObjectArrayProperty(in, "Nods"_tag, nodes) && load && (load(in), true);
    }

    std::vector<Counted<Node>> nodes;
    // Static, since LoadArchive makes its own probe, which the test cannot reach beforehand.
    static inline std::function<void(InSerialiser const&)> load;
};

CORVANE_REGISTER(NodeProbe, "NPrb"_tag);

TEST(NodeProperties, ANodeOfAnotherKindLoadsEmptyAndKeepsItsPlaceInTheArray)
{
    NodeProbe probe;
    probe.nodes = {MakeCounted<DocumentNode>(),  MakeCounted<SpreadNode>(), MakeCounted<GroupNode>(),
                   MakeCounted<FrameTextNode>(), MakeCounted<RasterNode>(), MakeCounted<ShapeNode>()};
    // Document, spread, group, text, raster, shape.
    struct Case
    {
        NodeKind kind;
        std::vector<bool> fits;
    };
    std::vector<Case> const cases{
        {NodeKind::Any, {true, true, true, true, true, true}},
        {NodeKind::Content, {false, false, true, true, true, true}},
        {NodeKind::Holder, {false, true, true, true, true, true}},
        {NodeKind::Spread, {false, true, false, false, false, false}},
        {NodeKind::Group, {false, false, true, false, false, false}},
    };
    struct Reset
    {
        // The callback refers to locals of the test and must not outlive them, even when an ASSERT
        // returns early.
        ~Reset() { NodeProbe::load = nullptr; }
    } const reset;
    // An ASSERT in the callback leaves only the callback, so the count shows whether all cases
    // were reached.
    int checked = 0;
    NodeProbe::load = [&](InSerialiser const& in) {
        for (auto const& [kind, fits] : cases) {
            std::vector<Counted<Node>> nodes;
            ASSERT_TRUE(LoadNodeArrayProperty(in, "Nods"_tag, nodes, kind));
            ASSERT_EQ(nodes.size(), fits.size());
            for (std::size_t i = 0; i < fits.size(); ++i)
                EXPECT_EQ(static_cast<bool>(nodes[i]), fits[i]) << static_cast<int>(kind) << " " << i;
            ++checked;
        }
        // Through an interface, the object must have it as well as be of the kind.
        std::vector<Counted<ConstCurvesInterface>> curves;
        ASSERT_TRUE(LoadNodeArrayProperty(in, "Nods"_tag, curves, NodeKind::Content));
        // Just the text frame at 3 and the shape at 5 remain of six.
        EXPECT_EQ(std::ranges::count(curves, nullptr), 4);
        EXPECT_TRUE(curves[3] && curves[5]);

        // Starts out filled, to show that a node of the wrong kind empties the pointer.
        Counted<Node> spread = MakeCounted<GroupNode>();
        EXPECT_TRUE(LoadNodeProperty(in, "Sprd"_tag, spread, NodeKind::Content));
        EXPECT_FALSE(spread);
        EXPECT_TRUE(LoadNodeProperty(in, "Sprd"_tag, spread, NodeKind::Spread));
        EXPECT_TRUE(spread);
        // A property that was not saved returns false and leaves the pointer as it was.
        EXPECT_FALSE(LoadNodeProperty(in, "Absn"_tag, spread, NodeKind::Any));
        EXPECT_TRUE(spread);
    };
    LoadArchive(SaveArchive(probe));
    EXPECT_EQ(checked, static_cast<int>(cases.size()));
}

} // namespace
