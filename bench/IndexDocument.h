#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/TextNode.h"
#include "platform/story/Index.h"

#include <cstdio>

namespace Bench {

/// Names that sort as they count.
inline Kernel::String TopicName(std::int64_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Topic %07lld", static_cast<long long>(number));
    return name;
}

/// An index of that many topics at the top, each but the last referring the reader to the next when `linked`, and a
/// short story in a frame, in which marks go.
struct LinkedIndex
{
    Kernel::Counted<DocumentController> controller = DocumentController::Create({0, 0, 1000, 1000});
    std::vector<Kernel::Counted<Story::IndexTopic const>> topics;
    Kernel::Counted<FrameTextNode> frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});

    LinkedIndex(std::int64_t count, bool linked)
    {
        auto& index = controller->GetDocument()->GetIndex();
        for (std::int64_t number = 0; number < count; ++number) {
            topics.push_back(Kernel::MakeCounted<Story::IndexTopic>(TopicName(number)));
            index.AddTopic(topics.back());
        }
        for (std::size_t each = 0; linked && each + 1 < topics.size(); ++each)
            index.AddRelatedTo(topics[each], topics[each + 1]);
        frame->SetText(Story::GlyphString("A few words of a story that holds the marks.\n"));
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    }

    Kernel::Counted<Story::IndexTopic const> const& Middle() const { return topics[topics.size() / 2]; }
    Kernel::Counted<Story::IndexTopic const> const& AfterMiddle() const { return topics[topics.size() / 2 + 1]; }
};

} // namespace Bench
