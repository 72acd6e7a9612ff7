/*
 * Recomputes the text of each selected cross-reference and swaps in a changed copy of the glyph
 * where the text differs. EditStory looks up the anchors on its first call and shares them through
 * m_anchors with the calls that follow, while Do bounds the life of that list to one run.
 */
#include "platform/stock/UpdateCrossReferencesCommand.h"

#include "platform/document/DocumentController.h"

CORVANE_REGISTER(UpdateCrossReferencesCommand, "@UXR"_tag);

namespace {

/// Leaves cross-references out: one that quoted itself would grow with every update.
Kernel::String QuoteParagraph(Story::StoryPos const& anchor, Story::FieldDataSource const& fields)
{
    auto const& story = anchor.GetStory();
    auto const range = story.GetParagraph(anchor.GetIndex()).range;
    Kernel::String text;
    // Stops one short of the end, leaving out the paragraph's last glyph: a range from 10 to 15
    // quotes 10 to 13.
    for (auto index = range.begin; index + 1 < range.end; ++index) {
        if (!IsCrossReferenceGlyph(story.GetGlyph(index)))
            text += Story::StoryRange(story, {index, index + 1}).GetString(Story::IoFormat::SingleLine, &fields);
    }
    return text;
}

Kernel::String Quote(Story::CrossReferenceGlyph const& reference, std::vector<AnchorInstance> const& anchors,
                     Story::FieldDataSource const& fields)
{
    auto const found = std::ranges::find_if(
        anchors, [&](AnchorInstance const& instance) { return reference.RefersTo(*instance.anchor); });
    // When no anchor matches, the name kept in the reference is used, or empty text if it carries
    // no anchor data.
    if (found == anchors.end())
        return reference.GetAnchorData() ? reference.GetAnchorData()->GetName() : "";
    return reference.GetTargetType() == Story::CrossReferenceTargetType::Paragraph
               ? QuoteParagraph(found->position, fields)
               : found->anchor->GetName();
}

} // namespace

void UpdateCrossReferencesCommand::Do()
{
    // Anchors found in an earlier run may no longer match the document.
    m_anchors.reset();
    StoryEditCommand::Do();
    m_anchors.reset();
}

void UpdateCrossReferencesCommand::EditStory(TextNode& node, Story::Selection const& selected)
{
    auto const document = GetDocumentController()->GetDocument();
    if (!m_anchors)
        m_anchors = AnchorVisitor::FindAnchors(*document);
    auto const& anchors = *m_anchors;
    auto& story = node.GetMutableStory();
    for (auto const& position : selected.CollectIf(Story::IsCrossReferenceGlyph)) {
        // The text is set on a clone, so the story's glyph stays as it was until ReplaceText
        // exchanges it.
        auto const updated = CachedInterfaceCast<Story::CrossReferenceGlyph>(position.GetGlyph().Clone());
        auto text = updated->GetAtt()->Format(Quote(*updated, anchors, document->GetCustomFieldSource()));
        if (text == updated->Expand(nullptr))
            continue;
        updated->SetDisplayedText(std::move(text));
        // One glyph replaces one glyph, so the positions collected before the loop remain right.
        story.ReplaceText({story, {position.GetIndex(), position.GetIndex() + 1}}, Story::GlyphString(updated));
    }
}
