#pragma once

#include "platform/document/DocumentController.h"

#include <optional>

/// Keeps a document open, and commands away from it, while it is being read.
class DocumentControllerSession
{
public:
    explicit DocumentControllerSession(Kernel::Counted<DocumentController> controller)
        : m_controller(std::move(controller))
    {
        if (m_controller)
            m_lock.emplace(*m_controller);
    }

    /// Null when the document has been closed.
    DocumentController const* GetDocumentController() const { return m_controller; }

private:
    Kernel::Counted<DocumentController> m_controller;
    std::optional<DomainWriterSession> m_lock;
};

/// One of the application's editing tools, at work on a document that it does not own.
class CORVANE_API Tool : public virtual Kernel::Countable
{
public:
    explicit Tool(Kernel::Counted<DocumentController> const& controller) : m_controller(controller) {}

    DocumentControllerSession GetSafeDocumentController() const
    {
        return DocumentControllerSession(m_controller.Lock());
    }

private:
    Kernel::Weak<DocumentController> m_controller;
};
