#pragma once

#include "platform/document/interfaces/ExportTaggingInterface.h"
#include "platform/story/Outline.h"

#include <optional>
#include <string>
#include <unordered_map>

class TextNode;

/// A story and the frames that it runs through. The frames own the flow.
class CORVANE_API TextFlow : public Kernel::Serialisable, public ExportTaggingInterface, public Story::StoryWatcher
{
    CORVANE_SERIALISABLE(TextFlow)

    explicit TextFlow(Kernel::Counted<Story::Story> story);
    ~TextFlow() override;
    TextFlow(TextFlow const&) = delete;
    TextFlow& operator=(TextFlow const&) = delete;

    Story::Story& GetStory() const { return *m_story; }

    /// Whether the story holds the landmark. Its outline is read only while an edit since the last answer may have
    /// brought one, so a story that holds none costs next to nothing to ask.
    bool Holds(Story::Landmark landmark);
    /// At least whether it holds it, without a look at the story.
    bool MayHold(Story::Landmark landmark) const { return Story::Holds(m_mayHold, landmark); }

    /// What the landmarks of each story already checked are, for a check of many flows.
    using CheckedStories = std::unordered_map<Story::Story const*, Story::Landmarks>;
    /// What the flow and its story keep that a fresh count finds otherwise, for a check of a document: empty when
    /// both are sound. A pass over the glyphs, and over the story's watchers, for a story not yet among those
    /// checked, which it then joins: a story that many flows show is walked once.
    std::optional<std::string> FindKeptFault(CheckedStories& checked) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    void OnListingChange() override;
    /// Tells the frames, whose kind follows the story's.
    void OnObjectGlyphsChange() override;
    void OnStoryEdit(Story::Passage const& inserted) override;

private:
    friend class TextNode;

    /// Those that the story holds, from a pass over its glyphs.
    Story::Landmarks FindLandmarks() const;

    /// For a stream, whose Load gives it its story.
    TextFlow() = default;

    /// As a change that a step takes back, with the frames' places among those that may hold each.
    void SetMayHold(Story::Landmarks landmarks);

    Kernel::Counted<Story::Story> m_story;
    /// What the story may hold: at least what it holds. An edit adds what it puts in; an answer takes off what the
    /// outline lacks.
    Story::Landmarks m_mayHold = Story::AllLandmarks;
    /// In order, including frames that only the history still holds. Each frame saves its own place.
    std::vector<TextNode*> m_frames;
};
