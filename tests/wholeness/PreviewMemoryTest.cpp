#include "commands/shapes/SetMetadataTagCommand.h"
#include "tests/support/DocumentTest.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

namespace {

using Commands::SetMetadataTagCommand;

/// A preview that the next preview merges into or replaces, in a turn that runs out of memory part-way: the earlier
/// preview's own records must come back with the document, so that it still undoes to the document before it.
class PreviewMemory : public DocumentTest
{
protected:
    void SetUp() override
    {
        for (auto const* name : {"a", "b"}) {
            auto const node = AddRectangle(spread, name);
            node->AddMetadataValueForKey("k", "before");
            nodes.push_back(node);
        }
        Select(nodes);
    }

    static Counted<DocumentCommand> Preview(Kernel::String key, Kernel::String value)
    {
        auto command = MakeCounted<SetMetadataTagCommand>(std::move(key), std::move(value));
        command->SetPreview(true);
        return command;
    }

    std::string Values(Kernel::String const& key) const
    {
        std::string values;
        for (auto const& node : nodes) {
            for (auto const& value : node->GetMetadataValuesForKey(key))
                values += (values.empty() ? "" : " ") + value;
        }
        return values;
    }

    std::vector<Counted<Node>> nodes;
};

TEST_F(PreviewMemory, AnEarlierPreviewStillUndoesToTheDocumentBeforeIt)
{
    struct Case
    {
        char const* name;
        Kernel::String key; ///< Of the later preview: the same key merges, another replaces.
    };
    auto const original = Snapshot();
    for (auto const& [name, key] : {Case{"merged", "k"}, Case{"replaced", "other"}}) {
        SCOPED_TRACE(name);
        long failures = 0;
        for (long k = 1;; ++k) {
            ASSERT_EQ(Execute(Preview("k", "first")), Outcome::Previewed);
            auto const previewed = Snapshot();
            bool failed = false;
            bool threw = false;
            {
                FailingAllocation const failing(k);
                try {
                    Execute(Preview(key, "second"));
                } catch (std::bad_alloc const&) {
                    threw = true;
                }
                failed = failing.HasFailed();
            }
            if (!failed) {
                controller->GetQueue().CancelPreview();
                EXPECT_EQ(Snapshot(), original);
                break;
            }
            ++failures;
            // A failure in the teardown of the replaced preview leaves the turn standing.
            if (threw) {
                EXPECT_EQ(Snapshot(), previewed) << "allocation " << k << " failing";
            }
            controller->GetQueue().CancelPreview();
            EXPECT_EQ(Snapshot(), original) << "allocation " << k << " failing";

            // The next preview and the step that commits it work as before.
            ASSERT_EQ(Execute(Preview("k", "third")), Outcome::Previewed);
            EXPECT_EQ(Values("k"), "third third");
            ASSERT_EQ(Execute<SetMetadataTagCommand>("k", "third"), Outcome::Stacked);
            EXPECT_TRUE(Undo());
            EXPECT_EQ(Snapshot(), original) << "allocation " << k << " failing";
        }
        EXPECT_GT(failures, 0);
    }
    EXPECT_EQ(Values("k"), "before before");
}

} // namespace
