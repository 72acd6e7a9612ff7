#pragma once

#include "platform/document/ExportTaggingInterface.h"
#include "platform/story/Story.h"

class TextNode;

/// A story and the frames that it runs through. The frames own the flow.
class CORVANE_API TextFlow : public Kernel::Serialisable,
                             public ExportTaggingInterface,
                             public Story::ObjectGlyphWatcher
{
    CORVANE_SERIALISABLE(TextFlow)

    explicit TextFlow(Kernel::Counted<Story::Story> story = Kernel::MakeCounted<Story::Story>());
    ~TextFlow() override;
    TextFlow(TextFlow const&) = delete;
    TextFlow& operator=(TextFlow const&) = delete;

    Story::Story& GetStory() const { return *m_story; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    void OnListingChange() override;
    /// Tells the frames, whose kind follows the story's.
    void OnObjectGlyphsChange() override;

private:
    friend class TextNode;

    Kernel::Counted<Story::Story> m_story;
    /// In order, including frames that only the history still holds. Each frame saves its own place.
    std::vector<TextNode*> m_frames;
};
