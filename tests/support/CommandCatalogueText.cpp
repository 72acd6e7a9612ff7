/*
 * Gives the entries for the commands on captions, custom fields, cross-references, anchors and
 * linked text. Makers select text or text frames where the command needs them, with the command's
 * own test as a condition where it has one, and draw names for the rest. Anchors are collected by
 * walking through the stories of the document's text nodes.
 */
#include "commands/text/AddCaptionCommand.h"
#include "commands/text/AddCustomFieldCommand.h"
#include "commands/text/CaptionCounterTypeCommand.h"
#include "commands/text/ChangeCrossReferenceCommand.h"
#include "commands/text/ConvertToArtTextCommand.h"
#include "commands/text/CreateCustomFieldFromTextCommand.h"
#include "commands/text/DeleteCustomFieldCommand.h"
#include "commands/text/EmbedLinkedTextCommand.h"
#include "commands/text/LocateTextResourceCommand.h"
#include "commands/text/RenameCustomFieldCommand.h"
#include "commands/text/SetAnchorDataGUIDCommand.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {
namespace {

using namespace Commands;

Counted<Story::AnchorData> ChooseAnchor(Chooser& c)
{
    // This anchor belongs to no story, so the list is never empty and commands also meet an anchor
    // from outside the document.
    std::vector<Counted<Story::AnchorData>> anchors{MakeCounted<Story::AnchorData>("Elsewhere", c.Name())};
    for (auto const& node : c.FindNodes<TextNode>()) {
        auto const& story = CachedInterfaceCast<TextNode>(node)->GetStory();
        // Anchors are glyphs within the text, so the whole story is searched. The cast gives null
        // for glyphs of other kinds.
        for (std::size_t index = 0; index < story.GetLength(); ++index) {
            if (auto const* const glyph = CachedInterfaceCast<Story::AnchorGlyph>(&story.GetGlyph(index)))
                anchors.push_back(glyph->GetAnchorData());
        }
    }
    return c.OneOf(anchors);
}

} // namespace

// The legacy entry is written out by hand, since Maker needs the class itself. Its function holds
// a copy of the class pointer and creates the object without arguments, so nothing about it is
// drawn.
Makers TextMakers()
{
    // Only streams make this one, so the library does not export it.
    auto const* const legacy = Kernel::ClassProperties::Find("SCFL"_tag);
    return {
        Maker<AddCaptionCommand>([](Chooser& c) {
            Story::GlyphString const text(c.Name());
            auto const info = MakeCounted<CaptionInfo>(text, "Legend", c.UpTo(CaptionInfo::Side::Above));
            return std::tuple{info, c.Select(), c.Flag()};
        }),
        Maker<AddCustomFieldCommand>([](Chooser& c) {
            return std::tuple{c.Name(), c.Name(), c.Name()};
        }),
        Maker<CaptionCounterTypeCommand>([](Chooser& c) {
            return std::tuple{c.Name(), c.Flag()};
        }),
        Maker<ChangeCrossReferenceCommand>([](Chooser& c) {
            // The reference and the anchor are left out independently, so both can be null in one
            // command. The text is selected last, after the anchor has been looked up.
            return std::tuple{c.UpTo(Story::CrossReferenceTargetType::Paragraph),
                              c.Flag() ? MakeCounted<Story::CrossReferenceAtt>(c.Name(), "see ") : nullptr,
                              c.Flag() ? ChooseAnchor(c) : nullptr, c.Flag(), c.SelectText()};
        }),
        Maker<ConvertToArtTextCommand>([](Chooser& c) {
            c.Select<FrameTextNode>(ConvertToArtTextCommand::CanApplyTo);
            return std::tuple{};
        }),
        Maker<CreateCustomFieldFromTextCommand>([](Chooser& c) {
            // The condition keeps to text that the command can turn into a field.
            c.SelectText(CreateCustomFieldFromTextCommand::CanCreateCustomFieldFromSelection);
            return std::tuple{c.Name(), c.Name(), c.Name()};
        }),
        Maker<DeleteCustomFieldCommand>([](Chooser& c) { return std::tuple{c.Name()}; }),
        Maker<EmbedLinkedTextCommand>([](Chooser& c) { return std::tuple{c.SelectText()}; }),
        {legacy, [=](Chooser&) { return CachedInterfaceCast<DocumentCommand>(legacy->CreateObject()); }},
        Maker<LocateTextResourceCommand>([](Chooser& c) {
            // The text is kept before the next line selects something else, so the command gets a
            // place that differs from the current selection.
            auto const place = c.SelectText();
            c.Select();
            return std::tuple{place};
        }),
        Maker<RenameCustomFieldCommand>([](Chooser& c) {
            return std::tuple{c.Name(), c.Name()};
        }),
        Maker<SetAnchorDataGUIDCommand>([](Chooser& c) {
            return std::tuple{ChooseAnchor(c), c.Name()};
        }),
    };
}

} // namespace Testing
