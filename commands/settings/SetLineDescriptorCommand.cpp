/*
 * Applies the parts of a line descriptor that a mask selects, by running one sub-command for each
 * part or group of parts. Init builds the sub-commands once the command is dequeued, unless it
 * already has some, for instance from Load. Do runs all of them, while Undo and Redo use only
 * those that GetUndoable picks. Two commands merge only if all their sub-commands can.
 */
#include "commands/settings/SetLineDescriptorCommand.h"

#include "commands/settings/SetScaleLineStyleCommand.h"
#include "platform/kernel/Rollback.h"
#include "platform/stock/LineCommands.h"

namespace Commands {
namespace {

using namespace Renderer::LineProperty;
using SubCommand = Kernel::Counted<DocumentCommand>;

/// What a sub-command is built from.
struct Request
{
    // Held by reference, so a Request must not outlive the command whose members it points to.
    // Init keeps it as a local.
    Renderer::LineStyleDescriptor const& line;
    LineCommandOptions const& options;
    Kernel::Counted<Selection const> selection;

    // Each sub-command's constructor must take its own values first, then the options and the
    // selection.
    template <class C, class... Values>
    SubCommand Make(Values const&... values) const
    {
        return Kernel::MakeCounted<C>(values..., options, selection);
    }

    // Without an arrow head there is no scale to read, and the result is null.
    SubCommand MakeHeadScale(LineEnd end, Renderer::LineStyleArrowHead const* head) const
    {
        return head ? Make<SetStrokeArrowHeadScaleCommand>(end, head->GetScaleX()) : nullptr;
    }
};

/// One bit of the mask.
struct Property
{
    // Compared with the whole mask for the description, but tested as a part of it when
    // sub-commands are built.
    int bit;
    char const* description;
    /// Null for the properties of the pen, which share one sub-command.
    SubCommand (*make)(Request const&) = nullptr;
};

constexpr char const* ArrowHeads = "Set line arrow head properties";

// clang-format off
constexpr Property Properties[] = {
    {Type, "Set line type"},
    {Weight, "Set line weight"},
    {Brush, "Set line brush"},
    {Cap, "Set line cap style"},
    {Join, "Set line join style"},
    {MitreLimit, "Set line mitre limit"},
    {DashPattern, "Set line dash pattern"},
    {DashPhase, "Set line dash phase"},
    {AlternateWeight, "Set line weight"},
    {Alignment, "Set line alignment",
     [](Request const& r) { return r.Make<SetLineAlignmentCommand>(r.line.GetAlignment()); }},
    {DrawBehindFill, "Set line draw order",
     [](Request const& r) { return r.Make<SetDrawLineBehindFillCommand>(r.line.GetDrawBehindFill()); }},
    {ScaleWithObject, "Set line scale with object",
     [](Request const& r) { return r.Make<SetScaleLineStyleCommand>(r.line.GetScaleWithObject()); }},
    {FrontArrowHead, ArrowHeads,
     [](Request const& r) { return r.Make<SetStrokeArrowHeadsCommand>(LineEnd::Front, r.line.GetFrontArrowHead()); }},
    {BackArrowHead, ArrowHeads,
     [](Request const& r) { return r.Make<SetStrokeArrowHeadsCommand>(LineEnd::Back, r.line.GetBackArrowHead()); }},
    {ArrowHeadAlignment, ArrowHeads,
     [](Request const& r) { return r.Make<SetStrokeArrowHeadAlignmentCommand>(r.line.GetArrowHeadsWithinLine()); }},
    {FrontArrowHeadScale, ArrowHeads,
     [](Request const& r) { return r.MakeHeadScale(LineEnd::Front, r.line.GetFrontArrowHead()); }},
    {BackArrowHeadScale, ArrowHeads,
     [](Request const& r) { return r.MakeHeadScale(LineEnd::Back, r.line.GetBackArrowHead()); }},
    {Pressure, "Set line pressure profile",
     [](Request const& r) { return r.Make<SetLineStylePressureCommand>(r.line.GetPressureProfile()); }},
};
// clang-format on

} // namespace

Kernel::LocalisedString SetLineDescriptorCommand::GetDescription() const
{
    // Looks for a property equal to the entire mask. Weight alone gives "Set line weight"; Weight
    // together with Cap matches no entry and gives the general text.
    auto const property = std::ranges::find(Properties, m_mask, &Property::bit);
    return CommandDescription(property != std::end(Properties) ? property->description : "Set linestyle");
}

Kernel::Counted<DocumentCommand> SetLineDescriptorCommand::Clone() const
{
    // The sub-commands are left out; the clone builds its own when it is dequeued.
    return Kernel::MakeCounted<SetLineDescriptorCommand>(m_descriptor, m_mask, m_options);
}

bool SetLineDescriptorCommand::CanOnlyOperateOnCurrentSpread() const
{
    // One restricted sub-command restricts the whole. Before Init has run there are none, and the
    // answer is false.
    return std::ranges::any_of(m_commands,
                               [](auto const& command) { return command->CanOnlyOperateOnCurrentSpread(); });
}

bool SetLineDescriptorCommand::ValidateUntrusted()
{
    // The sub-commands are checked only if the base accepts, and their failure is reported as
    // NotApplicable.
    return SelectionCommand::ValidateUntrusted() && (m_commands.ValidateUntrusted() || Refuse(Refusal::NotApplicable));
}

void SetLineDescriptorCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    SelectionCommand::PostDequeueWithMutableController(controller);
    // Has to come before the call below, so that newly built sub-commands are dequeued too. The
    // test for emptiness keeps existing ones from being added a second time.
    if (m_descriptor && m_commands.empty())
        Init();
    m_commands.PostDequeueWithMutableController(controller);
}

void SetLineDescriptorCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    SelectionCommand::PostLoad(controller);
    m_commands.PostLoad(controller);
}

// Needs a descriptor, which the caller has checked for.
void SetLineDescriptorCommand::Init()
{
    Request const request{*m_descriptor, m_options, GetSelection()};
    // The pen properties have no make function in the table. This one command covers them and gets
    // the mask to tell which are meant.
    if (Includes(m_mask, Style))
        m_commands.Add(request.Make<SetLineStyleCommand>(m_descriptor->GetLineStyle(), m_mask));
    // Sub-commands are added, and later run, in table order, so an arrow head is set before its
    // scale.
    for (auto const& property : Properties) {
        if (property.make && Includes(m_mask, property.bit))
            m_commands.Add(property.make(request));
    }
}

void SetLineDescriptorCommand::Do()
{
    // Set first, since Notify chooses by direction which sub-commands report.
    SetDirection(Direction::Do);
    m_commands.SetPreview(IsPreview());
    for (auto const& command : m_commands)
        RunSubCommand(*command);
}

void SetLineDescriptorCommand::Undo()
{
    SetDirection(Direction::Undo);
    GetUndoable().Undo();
}

void SetLineDescriptorCommand::Redo()
{
    SetDirection(Direction::Redo);
    GetUndoable().Redo();
}

// After Do all sub-commands have run and report; after Undo or Redo only those that took part.
void SetLineDescriptorCommand::Notify(Kernel::NotificationList& notifications)
{
    (GetDirection() == Direction::Do ? m_commands : GetUndoable()).Notify(notifications);
}

SubCommands<> SetLineDescriptorCommand::GetUndoable() const
{
    SubCommands<> undoable;
    for (auto const& command : m_commands) {
        // In a preview every sub-command counts, even one that would not be stacked for undo.
        if (IsPreview() || command->ShouldStackForUndo())
            undoable.Add(command);
    }
    return undoable;
}

// Checks every pair before merging the first, so a refusal leaves this command unchanged. The
// comparison also fails for different numbers of sub-commands, which keeps the shared index below
// within both lists.
bool SetLineDescriptorCommand::Merge(Kernel::Counted<Command const> later)
{
    // The scale command never merges, so Redo would replay this command's flag rather than the later one's.
    auto const canMerge = [](SubCommand const& own, SubCommand const& next) {
        return !CachedInterfaceCast<SetScaleLineStyleCommand>(own) && own->CanMerge(next);
    };
    auto const other = CachedInterfaceCast<SetLineDescriptorCommand>(later);
    if (!other || !IsSelectionEqualTo(other->GetWorkingSelection()) || other->m_mask != m_mask ||
        !std::ranges::equal(m_commands, other->m_commands, canMerge))
        return false;

    for (std::size_t i = 0; i < m_commands.size(); ++i)
        m_commands[i]->Merge(other->m_commands[i]);
    // The descriptor and options must follow the merged sub-commands, because Clone and Save use
    // them.
    Kernel::Rollback::Assign(this, m_descriptor, other->m_descriptor);
    Kernel::Rollback::Assign(this, m_options, other->m_options);
    return true;
}

void SetLineDescriptorCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Line"_tag, m_descriptor);
    out.SaveType("Mask"_tag, m_mask);
    m_options.Save(out);
    m_commands.Save(out, "Comm"_tag);
    SelectionCommand::Save(out);
}

bool SetLineDescriptorCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "Line"_tag, m_descriptor);
    in.LoadType("Mask"_tag, m_mask);
    m_options.Load(in);
    // Restored sub-commands make the list non-empty, so dequeuing does not build them again from
    // the descriptor.
    m_commands.Load(in, "Comm"_tag);
    return SelectionCommand::Load(in, store, version);
}

} // namespace Commands
