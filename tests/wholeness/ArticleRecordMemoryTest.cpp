#include "platform/document/DocumentController.h"
#include "platform/document/DocumentStructure.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

// The document keeps the keys of its article records, and their runs, beside the records. A setter called outside any
// step, which no rollback takes back, must leave them in step with the records whichever allocation fails.

namespace {

using Kernel::Counted;
using Kernel::MakeCounted;

TEST(ArticleRecordMemory, ASetterThatRunsOutOfMemoryOutsideAStepLeavesTheKeptKeysTrue)
{
    struct Case
    {
        char const* name;
        int key;
        bool removes;
    };
    // Records under 0, 1, 3 and 4: 2 joins two runs, 5 extends one, 8 starts one, 3 is replaced or splits its run.
    for (auto const& [name, key, removes] :
         {Case{"joining two runs", 2, false}, Case{"extending a run", 5, false}, Case{"a run of its own", 8, false},
          Case{"a replaced record", 3, false}, Case{"a removed record", 3, true}}) {
        SCOPED_TRACE(name);
        for (long k = 1;; ++k) {
            auto const controller = DocumentController::Create({0, 0, 100, 100});
            auto const document = controller->GetDocument();
            for (int const number : {0, 1, 3, 4})
                document->SetArticle(number, MakeCounted<ExportArticle>());
            auto const before = document->GetArticles();
            auto const record = removes ? nullptr : MakeCounted<ExportArticle>();
            bool failed = false;
            {
                FailingAllocation const failing(k);
                try {
                    document->SetArticle(key, record);
                } catch (std::bad_alloc const&) {
                }
                failed = failing.HasFailed();
            }
            EXPECT_EQ(FindStructuralFault(*document), std::nullopt) << "allocation " << k << " failing";
            if (failed) {
                EXPECT_EQ(document->GetArticles(), before) << "allocation " << k << " failing";
                continue;
            }
            EXPECT_EQ(document->GetArticle(key), record);
            break;
        }
    }
}

} // namespace
