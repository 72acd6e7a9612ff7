/*
 * Switches, for each selected object that has the fill in question, whether that fill scales with
 * its object. One template holds the whole behaviour, and the two classes at the end only choose
 * the interface and its getter and setter. Do and Redo push each object's previous flag onto a
 * list, and Undo pops them off again, so the list is empty before a Redo fills it anew. The flags
 * are saved with the command, which lets a loaded one be undone.
 */
#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/document/interfaces/StyleInterfaces.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

namespace Commands {

/// Says whether one fill of each selected I scales with its object. T is the concrete command.
template <class T, class I, auto GetFill, auto SetFill>
class CORVANE_API SetFillScaleWithObjectCommand : public SelectionCommandWithSingleInterface<T, I>
{
    using Base = SelectionCommandWithSingleInterface<T, I>;

public:
    explicit SetFillScaleWithObjectCommand(bool scaleWithObject = false,
                                           Kernel::Counted<Selection const> selection = {})
        : Base(std::move(selection)), m_scaleWithObject(scaleWithObject)
    {}

    static bool CanApplyTo(Kernel::Counted<Selection const> const& selection)
    {
        return selection && selection->GetFirstOfType<I>();
    }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set scale with object"); }

    Kernel::Counted<DocumentCommand> Clone() const override
    {
        // The old flags are not handed on: the clone has done nothing yet and so has nothing to
        // take back.
        return Kernel::MakeCounted<T>(m_scaleWithObject, this->GetWorkingSelection());
    }

    void Notify(Kernel::NotificationList& notifications) override
    {
        Append<NodesAttributesChangedNotification>(notifications, this->GetSelection(), this->GetDocumentController(),
                                                   this->IsPreview());
    }

    void Save(Kernel::OutSerialiser& out) const override
    {
        out.SaveType("Scal"_tag, m_scaleWithObject);
        out.SaveTypes("OlSc"_tag, m_oldFlags);
        Base::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        in.LoadType("Scal"_tag, m_scaleWithObject);
        in.LoadTypes("OlSc"_tag, m_oldFlags);
        return Base::Load(in, store, version);
    }

private:
    void ReceiveInterface(Kernel::NonCounted<I> object) override
    {
        auto const fill = (object->*GetFill)();
        auto const direction = this->GetDirection();
        // An object without a fill leaves no flag behind, and Undo skips it in the same way, so
        // the remaining flags still match their objects.
        if (!fill || direction == DomainCommand::Direction::Teardown)
            return;
        // The flags are the step's record: a step that fails part-way must find them as they were.
        Kernel::Rollback::Keep(this, m_oldFlags);
        // Flags are taken from the end, so Undo has to visit the objects in the opposite order to
        // Do. If A had true and B false, the list is true, false: B gets false back first, then A
        // true.
        if (direction != DomainCommand::Direction::Undo) {
            m_oldFlags.push_back(fill->GetScaleWithObject());
            (object->*SetFill)(fill->CloneWithNewScaleWithObject(m_scaleWithObject));
        } else if (!m_oldFlags.empty()) {
            (object->*SetFill)(fill->CloneWithNewScaleWithObject(m_oldFlags.back()));
            m_oldFlags.pop_back();
        }
    }

    // One value for all objects, whereas the previous values may differ from object to object and
    // need a list.
    bool m_scaleWithObject;
    std::vector<bool> m_oldFlags; ///< In visiting order.
};

/// For the fills of shapes.
class CORVANE_API SetBrushFillScaleWithObjectCommand
    : public SetFillScaleWithObjectCommand<SetBrushFillScaleWithObjectCommand, BrushFillInterface,
                                           &BrushFillInterface::GetBrushFillDescriptor,
                                           &BrushFillInterface::SetBrushFillDescriptor>
{
    CORVANE_SERIALISABLE(SetBrushFillScaleWithObjectCommand)

    using SetFillScaleWithObjectCommand::SetFillScaleWithObjectCommand;
};

/// For the fills of lines.
class CORVANE_API SetPenFillScaleWithObjectCommand
    : public SetFillScaleWithObjectCommand<SetPenFillScaleWithObjectCommand, LineStyleInterface,
                                           &LineStyleInterface::GetPenFillDescriptor,
                                           &LineStyleInterface::SetPenFillDescriptor>
{
    CORVANE_SERIALISABLE(SetPenFillScaleWithObjectCommand)

    using SetFillScaleWithObjectCommand::SetFillScaleWithObjectCommand;
};

} // namespace Commands
