#pragma once

#include "platform/document/SpreadNode.h"
#include "platform/document/selection/ProxyStateManager.h"
#include "platform/kernel/Prefetch.h"
#include "platform/kernel/Rollback.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class Visitor;

/// Recognises one kind of selected object for a command.
class CORVANE_API Translator
{
public:
    virtual ~Translator() = default;
    /// True when the object was handled, so that no later translator sees it.
    virtual bool TranslateNode(Kernel::NonCounted<Kernel::Countable> object, Visitor& visitor) = 0;
};

/// An ordered chain of translators.
class CORVANE_API Visitor
{
public:
    virtual ~Visitor() = default;

protected:
    bool Translate(Kernel::NonCounted<Kernel::Countable> object)
    {
        return std::ranges::any_of(m_translators, [&](auto const& t) { return t->TranslateNode(object, *this); });
    }

    std::vector<std::unique_ptr<Translator>> m_translators;
};

/// Hands each I to `T::Receive(I*)`.
template <class T, class I>
class TerminatingTranslatorT : public Translator
{
public:
    bool TranslateNode(Kernel::NonCounted<Kernel::Countable> object, Visitor& visitor) override
    {
        auto* const received = CachedInterfaceCast<I>(object);
        if (received)
            static_cast<T&>(visitor).Receive(received);
        return received;
    }
};

template <class T>
class CORVANE_API VisitorT : public Visitor
{
protected:
    /// Appends a translator for each class or interface, in order.
    template <class... I>
    void AddTranslators()
    {
        (m_translators.push_back(std::make_unique<TerminatingTranslatorT<T, I>>()), ...);
    }
};

/// Applies the command T to every object of its selection. Each phase visits the selection, Undo backwards, and T's
/// Receive acts on GetDirection.
template <class T>
class CORVANE_API SelectionCommand : public SelectionCommandProxyStateManager, public VisitorT<T>
{
public:
    void Do() override
    {
        SelectionCommandBase::Do();
        _Visit();
    }

    void Undo() override
    {
        SelectionCommandBase::Undo();
        _Visit();
    }

    void Redo() override
    {
        SelectionCommandBase::Redo();
        _Visit();
    }

    void Teardown() override
    {
        SelectionCommandBase::Teardown();
        _Visit();
    }

    virtual bool VisitInReverse() const { return false; }
    virtual bool DoInReverse() const { return VisitInReverse() != (GetDirection() == Direction::Undo); }

    /// The item being visited, or else the last one that was.
    Kernel::Counted<SelectionItem const> GetSelectionItem() const { return m_currentItem; }

protected:
    explicit SelectionCommand(Kernel::Counted<Selection const> selection = {})
        : SelectionCommandProxyStateManager(std::move(selection))
    {}

    virtual void _Visit()
    {
        bool const reverse = DoInReverse();
        auto const selection = GetSelection();
        if (!selection)
            return;
        // The selection holds each object through its item and changes no more: the notes of the object hold the
        // selection, which spares the object's count a second far read when the phase's notes are let go.
        Kernel::Rollback::KeptBy kept(selection.Get());
        auto const visit = [this, &kept](Kernel::Counted<SelectionItem const> const& item) {
            // A selected spread names where new content goes; the commands act on what lies on a spread.
            if (CachedInterfaceCast<SpreadNode const>(item->GetSelectable()))
                return;
            m_currentItem = item;
            Kernel::NonCounted<Kernel::Countable> const object = item->GetSelectable();
            kept.Keep(object);
            VisitObject(object);
        };
        if (reverse)
            VisitFetchingAhead(selection->rbegin(), selection->rend(), visit);
        else
            VisitFetchingAhead(selection->begin(), selection->end(), visit);
    }

    /// In a large document the selected nodes lie apart in memory, among those that are not selected, and each would
    /// wait for its own memory: the items a little ahead, and their objects, are asked for while one is visited. Of an
    /// object, the lines from its selectable part on, where a node keeps the interfaces that commands edit, and the
    /// line of its count, which lies apart at its end and which the visit's casts and holds all read. Finding the
    /// count reads the object's head, so it is asked for once the head has had time to arrive. Objects that lie one
    /// just after another, as nodes made in turn do, the processor fetches ahead by itself, and asking for them as well
    /// would only cost the walk.
    template <class Iterator, class Visit>
    static void VisitFetchingAhead(Iterator first, Iterator last, Visit const& visit)
    {
        if (LieInOrder(first, last)) {
            for (; first != last; ++first)
                visit(*first);
            return;
        }
        constexpr std::ptrdiff_t itemsAhead = 16;
        constexpr std::ptrdiff_t objectsAhead = 8;
        constexpr std::ptrdiff_t countsAhead = 4;
        auto const count = last - first;
        for (std::ptrdiff_t i = 0; i < count; ++i) {
            if (i + itemsAhead < count)
                Kernel::Prefetch(first[i + itemsAhead].Get());
            if (i + objectsAhead < count)
                Kernel::PrefetchAround(first[i + objectsAhead]->GetSelectable(), 0, 4);
            if (i + countsAhead < count)
                Kernel::Prefetch(static_cast<Kernel::Countable const*>(first[i + countsAhead]->GetSelectable()));
            visit(first[i]);
        }
    }

    /// Whether the objects of the first few items lie near one another, in either direction.
    template <class Iterator>
    static bool LieInOrder(Iterator first, Iterator last)
    {
        constexpr std::ptrdiff_t sampled = 8;
        constexpr std::intptr_t nearBytes = 2048;
        auto const count = std::min(last - first, sampled + 1);
        for (std::ptrdiff_t i = 1; i < count; ++i) {
            auto const gap = reinterpret_cast<std::intptr_t>(first[i]->GetSelectable()) -
                             reinterpret_cast<std::intptr_t>(first[i - 1]->GetSelectable());
            if (gap > nearBytes || gap < -nearBytes)
                return false;
        }
        return true;
    }

    /// Offers the object to the translators; false when none takes it. Receive may call this for a group's children.
    bool VisitObject(Kernel::NonCounted<Kernel::Countable> object)
    {
        PreVisitSubSelection(object);
        bool const handled = this->Translate(object);
        PostVisitSubSelection(object);
        return handled;
    }

    void PreVisitSubSelection(Kernel::NonCounted<Kernel::Countable> object)
    {
        if (NeedToManage(object))
            StoreInterfaces(object);
    }

    void PostVisitSubSelection(Kernel::NonCounted<Kernel::Countable> object)
    {
        if (NeedToManage(object))
            RestoreInterfaces(object);
    }

private:
    Kernel::Counted<SelectionItem const> m_currentItem;
};

/// A selection command for the objects that have the interface I.
template <class T, class I>
class CORVANE_API SelectionCommandWithSingleInterface : public SelectionCommand<T>
{
public:
    void Receive(Kernel::NonCounted<I> object) { ReceiveInterface(object); }

protected:
    explicit SelectionCommandWithSingleInterface(Kernel::Counted<Selection const> selection = {})
        : SelectionCommand<T>(std::move(selection))
    {
        this->template AddTranslators<I>();
    }

    virtual void ReceiveInterface(Kernel::NonCounted<I> object) = 0;
};

/// A selection command for nodes of any class.
template <class T>
class CORVANE_API SelectionCommandWithNodeInterfaces : public SelectionCommand<T>
{
public:
    void Receive(Kernel::NonCounted<Node> node) { ReceiveNode(node); }

protected:
    explicit SelectionCommandWithNodeInterfaces(Kernel::Counted<Selection const> selection = {})
        : SelectionCommand<T>(std::move(selection))
    {
        this->template AddTranslators<Node>();
    }

    virtual void ReceiveNode(Kernel::NonCounted<Node> node) = 0;
};
