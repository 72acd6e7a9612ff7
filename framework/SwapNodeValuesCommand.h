#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/NodeProperties.h"
#include "platform/kernel/Rollback.h"

#include <unordered_map>
#include <vector>

/// A selection command that sets one value on each selected node: Do notes each node's old value, Undo puts it back and
/// Redo sets the new value again. T is the concrete command; it says where the value lives. Value is a plain value that
/// the serialiser saves in lists, or a vector of them; the new value may be of another type when T says what it sets.
template <class T, class Value, class NewValue = Value>
class CORVANE_API SwapNodeValuesCommand : public SelectionCommandWithNodeInterfaces<T>
{
    using Base = SelectionCommandWithNodeInterfaces<T>;

public:
    /// Only a later T on an equal selection that CanMergeWith accepts; this command then sets its new value. The old
    /// values stay this command's, so that Undo goes back to before the first of the run.
    bool Merge(Kernel::Counted<Command const> later) override
    {
        auto const other = CachedInterfaceCast<T>(later);
        if (!other || !other->IsSelectionEqualTo(this->GetWorkingSelection()) || !CanMergeWith(*other))
            return false;
        // Noted, as the records below are, since a turn that fails after the merge leaves this command in the history.
        Kernel::Rollback::Assign(this, m_newValue, other->m_newValue);
        return true;
    }

    /// The old values, the new one under "NewV", T's settings, then the selection base's fields.
    void Save(Kernel::OutSerialiser& out) const override
    {
        SaveOldValues(out);
        SaveProperty(out, "NewV"_tag, m_newValue);
        SaveSettings(out);
        Base::Save(out);
    }

    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override
    {
        LoadProperty(in, "NewV"_tag, m_newValue);
        LoadSettings(in);
        return LoadOldValues(in) && Base::Load(in, store, version);
    }

protected:
    explicit SwapNodeValuesCommand(NewValue newValue = {}, Kernel::Counted<Selection const> selection = {})
        : Base(std::move(selection)), m_newValue(std::move(newValue))
    {}

    virtual Value GetValue(Node const& node) const = 0;
    virtual void SetValue(Node& node, Value const& value) = 0;

    /// What Do and Redo set on every node: the new value. A T whose new value is of another type says what it sets.
    virtual Value GetValueToSet() const
    {
        if constexpr (std::is_convertible_v<NewValue const&, Value>)
            return m_newValue;
        else
            return {};
    }

    /// Whether this command may stand for a later one, which has an equal selection. None may by default.
    virtual bool CanMergeWith(T const& /*later*/) const { return false; }

    /// What T saves besides the values, under its own tags. A tag that is absent leaves the field as the default
    /// constructor made it.
    virtual void SaveSettings(Kernel::OutSerialiser& /*out*/) const {}
    virtual void LoadSettings(Kernel::InSerialiser const& /*in*/) {}

    /// Undo of a node that has no old value, as a stored command may hold: it stays as it is unless T knows better.
    virtual void RestoreUnrecorded(Node& /*node*/) {}

    NewValue m_newValue;

    /// T may call this first and then do more with the node, in every direction.
    void ReceiveNode(Kernel::NonCounted<Node> node) override
    {
        switch (this->GetDirection()) {
        case DomainCommand::Direction::Do:
            // A node that is selected twice already has the new value the second time.
            if (!m_index.contains(node))
                Record(node, GetValue(*node));
            SetValue(*node, GetValueToSet());
            break;
        case DomainCommand::Direction::Redo:
            SetValue(*node, GetValueToSet());
            break;
        case DomainCommand::Direction::Undo:
            if (auto const* const old = FindOldValue(*node))
                SetValue(*node, *old);
            else
                RestoreUnrecorded(*node);
            break;
        case DomainCommand::Direction::Teardown:
            break;
        }
    }

private:
    /// As the parallel lists "OldN" and "OldC". A node whose value is a vector has one pair for each element, and none
    /// for an empty vector.
    void SaveOldValues(Kernel::OutSerialiser& out) const
    {
        std::vector<Kernel::Counted<Node>> nodes;
        std::vector<Element> values;
        for (auto const& [node, value] : m_oldValues) {
            if constexpr (IsList) {
                nodes.insert(nodes.end(), value.size(), node);
                values.insert(values.end(), value.begin(), value.end());
            } else {
                nodes.push_back(node);
                values.push_back(value);
            }
        }
        SaveObjectArrayProperty(out, "OldN"_tag, nodes);
        out.SaveTypes("OldC"_tag, values);
    }

    /// False when the lists differ in length. A node that is not content is skipped; of two pairs for one node the
    /// later counts, or for a vector both do.
    bool LoadOldValues(Kernel::InSerialiser const& in)
    {
        std::vector<Kernel::Counted<Node>> nodes;
        std::vector<Element> values;
        LoadNodeArrayProperty(in, "OldN"_tag, nodes, NodeKind::Content);
        in.LoadTypes("OldC"_tag, values);
        if (nodes.size() != values.size())
            return false;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i])
                continue;
            auto const found = m_index.find(nodes[i].Get());
            auto& value = found == m_index.end() ? Record(nodes[i], {}) : m_oldValues[found->second].second;
            if constexpr (IsList)
                value.push_back(std::move(values[i]));
            else
                value = std::move(values[i]);
        }
        return true;
    }

    template <class V>
    struct ElementOf
    {
        using Type = V;
    };
    template <class E>
    struct ElementOf<std::vector<E>>
    {
        using Type = E;
    };
    using Element = typename ElementOf<Value>::Type;
    static constexpr bool IsList = !std::is_same_v<Element, Value>;

    void PrepareUndo() override
    {
        // A preview runs Do again after a merge; if that turn fails, it must still undo to the document before it.
        Kernel::Rollback::Assign(this, m_oldValues, decltype(m_oldValues)());
        Kernel::Rollback::Assign(this, m_index, decltype(m_index)());
        // Room for a record of each selected node at once, rather than the index rebuilt as it grows.
        if (auto const selection = this->GetSelection()) {
            m_oldValues.reserve(selection->size());
            m_index.reserve(selection->size());
        }
    }

    /// Undo meets the nodes in the reverse order of Do, so the record before the last one found is tried first: a
    /// look-up in the index would miss the cache for each node of a large selection. The index answers the rest.
    Value const* FindOldValue(Node const& node)
    {
        auto place = m_nextUndone;
        if (place >= m_oldValues.size() || m_oldValues[place].first.Get() != &node) {
            auto const found = m_index.find(&node);
            if (found == m_index.end())
                return nullptr;
            place = found->second;
        }
        m_nextUndone = place - 1; // past the first, wrapping, is out of range and asks the index
        return &m_oldValues[place].second;
    }

    Value& Record(Kernel::Counted<Node> const& node, Value value)
    {
        m_index.emplace(node.Get(), m_oldValues.size());
        return m_oldValues.emplace_back(node, std::move(value)).second;
    }

    /// In the order of Do, since a save must not depend on addresses.
    std::vector<std::pair<Kernel::Counted<Node>, Value>> m_oldValues;
    std::unordered_map<Node const*, std::size_t> m_index;
    /// Only a guess, checked against the node before it is used, so nothing needs to keep it in step.
    std::size_t m_nextUndone = 0;
};
