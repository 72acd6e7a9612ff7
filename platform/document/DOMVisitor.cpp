/*
 * Offers a node to the translators until one handles it, then visits its children list by list
 * until stopped or aborted.
 */
#include "platform/document/DOMVisitor.h"

void DOMVisitor::Visit(Kernel::NonCounted<Node> node)
{
    if (!node || IsAborted())
        return;
    for (auto const& translator : m_translators) {
        if (translator->TranslateNode(node, *this))
            break;
    }
    for (auto const list : AllChildLists) {
        for (Node* child = node->GetFirstChild(list); child && !m_stopped && !IsAborted();
             child = child->GetNextSibling())
            Visit(child);
    }
}
