#include "fuzz/StoredDocuments.h"
#include "platform/document/history/Storage.h"

#include <gtest/gtest.h>

namespace {

// A document of every kind of node but bitmaps, with a history of 82 commands from every family, two of them undone,
// as an earlier version saved it. The install test opens it in a program that calls only the platform.
TEST(EarlierSave, OpensUndoesRedoesAndSavesTheSameBytes)
{
    auto const saved = Kernel::File::ReadAll(EARLIER_SAVE);
    ASSERT_TRUE(saved);
    auto const opened = OpenDocument(*saved);
    EXPECT_EQ(opened->GetQueue().GetHistory().entries.size(), 82u);
    EXPECT_EQ(opened->GetQueue().GetRedoCount(), 2u);
    EXPECT_EQ(SaveDocumentAndHistory(*opened), *saved);
    EXPECT_TRUE(Fuzzing::RunStoredDocument(*saved));
}

} // namespace
