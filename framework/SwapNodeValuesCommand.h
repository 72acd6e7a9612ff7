#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/NodeProperties.h"

#include <unordered_map>
#include <vector>

/// A selection command that sets one value on each selected node: Do notes each node's old value, Undo puts it back and
/// Redo sets the new value again. T is the concrete command; it says where the value lives and what the new one is.
/// Value is a plain value that the serialiser saves in lists, or a vector of them.
template <class T, class Value>
class CORVANE_API SwapNodeValuesCommand : public SelectionCommandWithNodeInterfaces<T>
{
    using Base = SelectionCommandWithNodeInterfaces<T>;

public:
    /// Only a later T on an equal selection, and only when T's MergeValue takes its value over. The old values stay
    /// this command's, so that Undo goes back to before the first of the run.
    bool Merge(Kernel::Counted<Command const> later) override
    {
        auto const other = CachedInterfaceCast<T>(later);
        return other && other->IsSelectionEqualTo(this->GetWorkingSelection()) && MergeValue(*other);
    }

protected:
    using Base::Base;

    virtual Value GetValue(Node const& node) const = 0;
    virtual void SetValue(Node& node, Value const& value) = 0;
    /// What Do and Redo set on every node.
    virtual Value GetNewValue() const = 0;

    /// Takes over the value of a later command of the same class, when it can stand for both. None can by default.
    virtual bool MergeValue(T const& /*later*/) { return false; }
    /// Undo of a node that has no old value, as a stored command may hold: it stays as it is unless T knows better.
    virtual void RestoreUnrecorded(Node& /*node*/) {}

    /// T may call this first and then do more with the node, in every direction.
    void ReceiveNode(Kernel::NonCounted<Node> node) override
    {
        switch (this->GetDirection()) {
        case DomainCommand::Direction::Do:
            // A node that is selected twice already has the new value the second time.
            if (!m_index.contains(node))
                Record(node, GetValue(*node));
            SetValue(*node, GetNewValue());
            break;
        case DomainCommand::Direction::Redo:
            SetValue(*node, GetNewValue());
            break;
        case DomainCommand::Direction::Undo:
            if (auto const found = m_index.find(node); found != m_index.end())
                SetValue(*node, m_oldValues[found->second].second);
            else
                RestoreUnrecorded(*node);
            break;
        case DomainCommand::Direction::Teardown:
            break;
        }
    }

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

private:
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
        m_oldValues.clear();
        m_index.clear();
    }

    Value& Record(Kernel::Counted<Node> const& node, Value value)
    {
        m_index.emplace(node.Get(), m_oldValues.size());
        return m_oldValues.emplace_back(node, std::move(value)).second;
    }

    /// In the order of Do, since a save must not depend on addresses.
    std::vector<std::pair<Kernel::Counted<Node>, Value>> m_oldValues;
    std::unordered_map<Node const*, std::size_t> m_index;
};
