#pragma once

#include "platform/document/Node.h"
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Cast.h"

class DOMVisitor;

/// Recognises one kind of node for a DOMVisitor.
class CORVANE_API DOMTranslator
{
public:
    virtual ~DOMTranslator() = default;
    /// True when the node was handled, so that no later translator sees it.
    virtual bool TranslateNode(Kernel::NonCounted<Node> node, DOMVisitor& visitor) = 0;
};

/// Walks a subtree depth first, each node before its descendants, through all child lists.
class CORVANE_API DOMVisitor : public Kernel::Abortable
{
public:
    void Visit(Kernel::NonCounted<Node> node);
    void Stop() { m_stopped = true; }

protected:
    std::vector<std::unique_ptr<DOMTranslator>> m_translators;

private:
    bool m_stopped = false;
};

/// Hands each N to `bool V::Receive(N*)`, which returns true to stop the walk.
template <class V, class N>
class DOMTerminatingTranslatorT : public DOMTranslator
{
public:
    bool TranslateNode(Kernel::NonCounted<Node> node, DOMVisitor& visitor) override
    {
        auto* const received = CachedInterfaceCast<N>(node);
        if (received && static_cast<V&>(visitor).Receive(received))
            visitor.Stop();
        return received;
    }
};

template <class V>
class DOMVisitorT : public DOMVisitor
{
protected:
    template <class N>
    void AddTranslator()
    {
        m_translators.push_back(std::make_unique<DOMTerminatingTranslatorT<V, N>>());
    }
};
