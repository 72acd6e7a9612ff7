#pragma once

#include "commands/datamerge/DataMergeCommand.h"
#include "commands/datamerge/ListEntry.h"
#include "framework/TookEffect.h"

namespace Commands {

/// The base of the commands that add or delete a filter, a rule or a clause. Every step edits the lists, runs the
/// filters again and makes a new preview sub-command.
class CORVANE_API DataMergeListCommand : public DataMergeUpdatingCommand<DocumentCommand>
{
public:
    Kernel::LocalisedString GetDescription() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    enum class Kind
    {
        Add,
        Delete,
    };

    DataMergeListCommand(Kind kind, Kernel::Counted<DataMergeSource> source)
        : DataMergeUpdatingCommand(std::move(source)), m_kind(kind)
    {}

    /// False when a stored command lacks one of the objects to edit; it then changes nothing.
    virtual bool HasTargets() const = 0;
    /// The filter, rule or clause whose list the step edits, or the filter that it adds to the source's or takes out.
    virtual Kernel::Serialisable const* GetEditedPart() const = 0;
    /// False when there was nothing to add or delete.
    virtual bool DoEdit() = 0;
    virtual void UndoEdit() = 0;
    virtual void RedoEdit() = 0;

    virtual void SaveFields(Kernel::OutSerialiser& out) const = 0;
    virtual void LoadFields(Kernel::InSerialiser const& in) = 0;

private:
    void Replay(Direction direction, void (DataMergeListCommand::*edit)());

    Kind m_kind;
    TookEffect m_tookEffect;
};

/// A list command that edits one entry of one list.
template <class Element>
class CORVANE_API DataMergeEntryCommand : public DataMergeListCommand
{
protected:
    DataMergeEntryCommand(Kind kind, Kernel::Counted<DataMergeSource> source, ListEntry<Element> entry)
        : DataMergeListCommand(kind, std::move(source)), m_entry(std::move(entry))
    {}

    bool HasTargets() const override { return m_entry.element; }
    Kernel::Serialisable const* GetEditedPart() const override { return m_entry.element; }

    void SaveFields(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "nwft"_tag, m_entry.element);
        SaveObjectProperty(out, "inft"_tag, m_entry.follower);
    }

    void LoadFields(Kernel::InSerialiser const& in) override
    {
        LoadObjectProperty(in, "nwft"_tag, m_entry.element);
        LoadObjectProperty(in, "inft"_tag, m_entry.follower);
    }

    ListEntry<Element> m_entry;
};

/// Adds an element to a list that one of the source's filters or rules holds.
template <class Parent, class Element, class List, List& (Parent::*GetList)()>
class CORVANE_API AddDataMergeChildCommand : public DataMergeEntryCommand<Element>
{
    using Base = DataMergeEntryCommand<Element>;

public:
    /// The element goes in front of the position, or at the end when the list lacks that.
    AddDataMergeChildCommand(Kernel::Counted<DataMergeSource> source, Kernel::Counted<Parent> parent,
                             Kernel::Counted<Element> element, Kernel::Counted<Element const> position)
        : Base(Base::Kind::Add, std::move(source), {std::move(element), std::move(position)}),
          m_parent(std::move(parent))
    {}

protected:
    AddDataMergeChildCommand() : Base(Base::Kind::Add, {}, {}) {}

private:
    /// A stored command may name a parent of another source, whose records this one's update would leave behind.
    bool HasTargets() const override { return m_parent && Base::HasTargets() && this->m_source->Holds(m_parent.Get()); }
    Kernel::Serialisable const* GetEditedPart() const override { return m_parent; }
    bool DoEdit() override { return this->m_entry.InsertInto((*m_parent.*GetList)()); }
    void UndoEdit() override { this->m_entry.EraseFrom((*m_parent.*GetList)()); }
    void RedoEdit() override { DoEdit(); }

    void SaveFields(Kernel::OutSerialiser& out) const override
    {
        SaveObjectProperty(out, "tagf"_tag, m_parent);
        Base::SaveFields(out);
    }

    void LoadFields(Kernel::InSerialiser const& in) override
    {
        LoadObjectProperty(in, "tagf"_tag, m_parent);
        Base::LoadFields(in);
    }

    Kernel::Counted<Parent> m_parent;
};

} // namespace Commands
