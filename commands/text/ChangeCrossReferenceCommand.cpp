/*
 * Changes the attributes, the target or both of the cross-reference glyphs in the selected text,
 * then runs a sub-command that updates the references. Do first records the old state of each
 * glyph in parallel lists, one entry per glyph in the order of the visit. No positions are kept:
 * Undo meets the glyphs in the same order and counts them to find their entries. The update runs
 * last going forward and is undone first.
 */
#include "commands/text/ChangeCrossReferenceCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/kernel/Properties.h"
#include "platform/stock/UpdateCrossReferencesCommand.h"

namespace Commands {
namespace {

constexpr auto TargetTypes = Story::CrossReferenceTargetTypeEnumSerialiser::GetInstance();
constexpr unsigned short VersionWithoutFields = 1;

/// Tells which frame of a flow shows a glyph. It composes the story at most once.
class FrameFinder
{
public:
    explicit FrameFinder(TextNode const& node) : m_frames(node.GetFlowFrames()) {}

    // Picks the last frame that starts at or before the index. With starts at 0, 50 and 120, index
    // 60 finds 120 as the first later start, at position 2, which gives frame 1. Index 50 gives
    // frame 1 too.
    TextNode const& GetFrameAt(std::size_t index)
    {
        auto const& first = *m_frames.front();
        if (m_frames.size() == 1)
            return first;
        if (m_starts.empty())
            m_starts = first.GetFrameStarts(*first.MakeComposedStory());
        // The first start is left out of the search, so an index before the second start gives
        // frame 0 and the subtraction below cannot go under zero.
        auto const next =
            std::ranges::upper_bound(m_starts.begin() + 1, m_starts.end(), index, {}, &Story::StoryPos::GetIndex);
        return *m_frames[static_cast<std::size_t>(next - m_starts.begin()) - 1];
    }

private:
    std::vector<TextNode*> m_frames;
    std::vector<Story::StoryPos> m_starts;
};

} // namespace

ChangeCrossReferenceCommand::ChangeCrossReferenceCommand(Story::CrossReferenceTargetType targetType,
                                                         Kernel::Counted<Story::CrossReferenceAtt const> att,
                                                         Kernel::Counted<Story::AnchorData> anchor,
                                                         bool isAnchorDetached,
                                                         Kernel::Counted<Selection const> selection)
    : SelectionCommandWithSingleInterface(std::move(selection)), m_newTargetType(targetType), m_newAtt(std::move(att)),
      m_newAnchor(std::move(anchor)), m_newAnchorDetached(isAnchorDetached)
{}

Kernel::Counted<DocumentCommand> ChangeCrossReferenceCommand::Clone() const
{
    return Kernel::MakeCounted<ChangeCrossReferenceCommand>(m_newTargetType, m_newAtt, m_newAnchor, m_newAnchorDetached,
                                                            GetWorkingSelection());
}

void ChangeCrossReferenceCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    SelectionCommandBase::PostLoad(controller);
    m_update.PostLoad(controller);
}

// Has to run before each phase. With three glyphs, an Undo leaves the counter at 3; without the
// reset the next Undo would ask for entries 3 to 5, past the end of the lists, and restore
// nothing.
void ChangeCrossReferenceCommand::BeginPhase()
{
    m_glyphCounter = 0;
    m_report.clear();
    m_visited.clear();
}

void ChangeCrossReferenceCommand::Do()
{
    BeginPhase();
    m_oldTargetTypes.clear();
    m_oldAnchors.clear();
    m_oldAtts.clear();
    m_oldAnchorsDetached.clear();
    m_oldUiScales.clear();
    SelectionCommand::Do();
    // Takes what the visit gathered and leaves an empty selection for the next Do.
    auto const changedText = std::exchange(m_changedText, {}).CloneImmutable();
    m_update.clear();
    m_update.Run(Kernel::MakeCounted<UpdateCrossReferencesCommand>(changedText), *this);
}

void ChangeCrossReferenceCommand::Undo()
{
    BeginPhase();
    // The update ran on the changed glyphs, so it is undone before they get their old state back.
    m_update.Undo();
    SelectionCommand::Undo();
}

void ChangeCrossReferenceCommand::Redo()
{
    BeginPhase();
    SelectionCommand::Redo();
    m_update.Redo();
}

void ChangeCrossReferenceCommand::ReceiveInterface(Kernel::NonCounted<StoryInterface> text)
{
    // A story that flows through several frames can be received more than once. A second visit in
    // Do would record the new state as if it were the old one.
    if (GetDirection() == Direction::Teardown || m_visited.HasVisitedStory(*text))
        return;
    auto& node = *CachedInterfaceCast<TextNode>(text);
    FrameFinder frames(node);
    std::vector<Story::SelectionRange> changed;
    m_report.Track(node, [&] {
        for (auto const& position : MakeStorySelection(*GetSelectionItem()).CollectIf(Story::IsCrossReferenceGlyph)) {
            auto const index = position.GetIndex();
            auto& glyph = static_cast<Story::CrossReferenceGlyph&>(node.GetMutableStory().GetMutableGlyph(index));
            if (GetDirection() == Direction::Do) {
                // Only Do gathers ranges, since Redo runs the sub-command that Do made. The glyph
                // at 7 gives {7, 8}.
                changed.push_back({index, index + 1});
                Record(glyph);
            }
            // The counter runs on from story to story: if the first holds two references, the
            // first one in the next story reads entry 2.
            if (GetDirection() == Direction::Undo)
                Restore(glyph, m_glyphCounter++);
            else
                Apply(glyph, frames.GetFrameAt(index));
        }
    });
    if (!changed.empty())
        SetTextSubSelection(m_changedText.AddSelectable(&node), Kernel::MakeCounted<TextSelection>(std::move(changed)));
}

// All five lists grow together, even if only the attributes or only the target will change, so
// that one index fits them all.
void ChangeCrossReferenceCommand::Record(Story::CrossReferenceGlyph const& glyph)
{
    m_oldAtts.push_back(glyph.GetAtt());
    m_oldUiScales.push_back(glyph.GetUiScale());
    m_oldTargetTypes.push_back(glyph.GetTargetType());
    m_oldAnchors.push_back(glyph.GetAnchorData());
    m_oldAnchorsDetached.push_back(glyph.IsAnchorDetached());
}

void ChangeCrossReferenceCommand::Apply(Story::CrossReferenceGlyph& glyph, TextNode const& frame) const
{
    if (m_newAtt) {
        // The styles have to be compared before SetAtt replaces the old attributes. The glyph
        // takes the UI scale of the frame that shows it only if the style differs.
        if (!glyph.GetAtt()->IsSameStyle(*m_newAtt))
            glyph.SetUiScale(frame.GetTextUiScale());
        glyph.SetAtt(m_newAtt);
    }
    if (m_newAnchor) {
        glyph.SetTargetType(m_newTargetType);
        glyph.SetAnchorData(m_newAnchor, m_newAnchorDetached);
    }
}

// Attributes and target are checked separately. If both were changed and three glyphs have only
// two stored UI scales, the third keeps its new attributes but still gets its old target back.
void ChangeCrossReferenceCommand::Restore(Story::CrossReferenceGlyph& glyph, std::size_t index) const
{
    // Each list is stored on its own, so any may be short.
    if (m_newAtt && index < std::min(m_oldAtts.size(), m_oldUiScales.size()) && m_oldAtts[index]) {
        glyph.SetAtt(m_oldAtts[index]);
        glyph.SetUiScale(m_oldUiScales[index]);
    }
    if (m_newAnchor && index < std::min({m_oldTargetTypes.size(), m_oldAnchors.size(), m_oldAnchorsDetached.size()})) {
        glyph.SetTargetType(m_oldTargetTypes[index]);
        glyph.SetAnchorData(m_oldAnchors[index], m_oldAnchorsDetached[index]);
    }
}

void ChangeCrossReferenceCommand::Notify(Kernel::NotificationList& notifications)
{
    m_report.Notify(*this, notifications);
    m_update.Notify(notifications);
}

void ChangeCrossReferenceCommand::Save(Kernel::OutSerialiser& out) const
{
    SelectionCommand::Save(out);
    out.SaveEnum("NTrg"_tag, m_newTargetType, TargetTypes);
    out.SaveEnums("OTrg"_tag, m_oldTargetTypes, TargetTypes);
    SaveObjectProperty(out, "Att_"_tag, m_newAtt);
    SaveObjectArrayProperty(out, "OAtt"_tag, m_oldAtts);
    out.SaveTypes("OUiS"_tag, m_oldUiScales);
    SaveObjectProperty(out, "NAnc"_tag, m_newAnchor);
    SaveObjectArrayProperty(out, "OAnc"_tag, m_oldAnchors);
    // Stored histories spell these two with different case.
    out.SaveType("NDCh"_tag, m_newAnchorDetached);
    out.SaveTypes("ODch"_tag, m_oldAnchorsDetached);
    m_update.SaveSingle(out, "UCmd"_tag);
}

bool ChangeCrossReferenceCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    if (!SelectionCommand::Load(in, store, version))
        return false;
    // The new attributes and the new anchor then stay empty, so Apply and Restore change nothing.
    if (version == VersionWithoutFields)
        return true;
    in.LoadEnum("NTrg"_tag, m_newTargetType, TargetTypes);
    in.LoadEnums("OTrg"_tag, m_oldTargetTypes, TargetTypes);
    LoadObjectProperty(in, "Att_"_tag, m_newAtt);
    LoadObjectArrayProperty(in, "OAtt"_tag, m_oldAtts);
    in.LoadTypes("OUiS"_tag, m_oldUiScales);
    LoadObjectProperty(in, "NAnc"_tag, m_newAnchor);
    LoadObjectArrayProperty(in, "OAnc"_tag, m_oldAnchors);
    in.LoadType("NDCh"_tag, m_newAnchorDetached);
    in.LoadTypes("ODch"_tag, m_oldAnchorsDetached);
    m_update.LoadSingle(in, "UCmd"_tag);
    return true;
}

} // namespace Commands
