#include "platform/document/selection/TextSelection.h"
#include "platform/stock/ReplaceTextCommands.h"
#include "tests/support/DocumentTest.h"
#include "tests/wholeness/FailingAllocation.h"

namespace {

/// A story of a million glyphs, which takes some 24 MB, and steps that each may take no more than one of them.
class LongStory : public DocumentTest
{
protected:
    LongStory()
    {
        std::string text;
        while (text.size() < 1'000'000)
            text += "A sentence of the story. ";
        frame->SetText(Story::GlyphString(text));
        spread->AddChildBack(NodeChildListType::Main, frame);
        original = frame->GetStory().GetAll().GetString();
    }

    Outcome Delete(std::size_t at) { return Execute<DeleteTextCommand>(SelectText(frame, {{at, at + 1}})); }

    Counted<FrameTextNode> frame = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
    std::string original;
};

TEST_F(LongStory, AnEditFarFromTheLastOneNeedsMemoryForTheEditAndNotForTheStory)
{
    auto const length = frame->GetStory().GetLength();
    {
        LargestAllocation const bound(1 << 20);
        for (auto const at : {std::size_t{0}, length - 2, length / 2, std::size_t{1}})
            ASSERT_EQ(Delete(at), Outcome::Stacked);
        for (int step = 0; step < 4; ++step)
            ASSERT_TRUE(Undo());
        ASSERT_TRUE(Redo());
        ASSERT_TRUE(Redo());
    }
    auto expected = original;
    expected.erase(0, 1);
    expected.erase(length - 2, 1);
    EXPECT_EQ(frame->GetStory().GetAll().GetString(), expected);
}

} // namespace
