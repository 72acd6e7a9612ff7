#pragma once

#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/history/DocumentCommand.h"
#include "platform/kernel/Properties.h"

/// The commands that another one owns and runs: in order, and in reverse for Undo.
template <class C = DocumentCommand>
class SubCommands
{
public:
    /// Ignores an empty handle.
    void Add(Kernel::Counted<C> command)
    {
        if (command)
            m_commands.push_back(std::move(command));
    }

    /// Prepares and does a command that was built while its owner runs, and keeps it.
    void Run(Kernel::Counted<C> command, DocumentCommand const& owner)
    {
        owner.RunSubCommand(*command);
        Add(std::move(command));
    }

    void Do() const { ForEach(&C::Do); }
    void Redo() const { ForEach(&C::Redo); }
    void Teardown() const { ForEach(&C::Teardown); }
    void Undo() const
    {
        std::for_each(m_commands.rbegin(), m_commands.rend(), [](auto const& command) { command->Undo(); });
    }

    void Notify(Kernel::NotificationList& notifications) const { ForEach(&C::Notify, notifications); }
    void SetPreview(bool preview) const { ForEach(&C::SetPreview, preview); }
    void PostLoad(Kernel::NonCounted<DocumentController> controller) const { ForEach(&C::PostLoad, controller); }
    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) const
    {
        ForEach(&C::PostDequeueWithMutableController, controller);
    }

    bool ValidateUntrusted() const
    {
        return std::ranges::all_of(m_commands, [](auto const& command) { return command->ValidateUntrusted(); });
    }

    /// The most levels that one of them is, counted up to `limit`.
    int CountLevels(int limit) const
    {
        int levels = 0;
        for (auto const& command : m_commands) {
            if ((levels = std::max(levels, command->CountCommandLevels(limit))) > limit)
                break;
        }
        return levels;
    }

    void GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const
    {
        for (auto const& command : m_commands) {
            if (auto const* const adding = CachedInterfaceCast<NewNodesCommandInterface>(command.Get()))
                adding->GetNewNodes(nodes);
        }
    }

    auto begin() const { return m_commands.begin(); }
    auto end() const { return m_commands.end(); }
    Kernel::Counted<C> const& operator[](std::size_t index) const { return m_commands[index]; }
    std::size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }
    void clear() { m_commands.clear(); }

    void Save(Kernel::OutSerialiser& out, Kernel::IDTag tag) const { SaveObjectArrayProperty(out, tag, m_commands); }

    /// Drops entries that are empty or of another class.
    bool Load(Kernel::InSerialiser const& in, Kernel::IDTag tag)
    {
        bool const present = LoadObjectArrayProperty(in, tag, m_commands);
        std::erase(m_commands, nullptr);
        return present;
    }

    /// For an owner that has at most one sub-command, and saves it as an object rather than as an array.
    void SaveSingle(Kernel::OutSerialiser& out, Kernel::IDTag tag) const
    {
        SaveObjectProperty(out, tag, empty() ? Kernel::Counted<C>() : m_commands.front());
    }

    void LoadSingle(Kernel::InSerialiser const& in, Kernel::IDTag tag)
    {
        if (Kernel::Counted<C> command; LoadObjectProperty(in, tag, command)) {
            clear();
            Add(std::move(command));
        }
    }

private:
    template <class Member, class... Arguments>
    void ForEach(Member member, Arguments&... arguments) const
    {
        for (auto const& command : m_commands)
            (command.Get()->*member)(arguments...);
    }

    std::vector<Kernel::Counted<C>> m_commands;
};
