#pragma once

#include "platform/document/DocumentController.h"
#include "platform/kernel/Archive.h"

// Documents, histories and single commands as bytes. Every reader throws Kernel::LoadException for a stream that it
// cannot take, and never touches an open document.

/// The document with its current spread and selection. Equal documents give equal bytes.
CORVANE_API Kernel::Bytes SaveDocument(DocumentController const& controller);

/// Also the commands to undo and redo, in one object table with the document, so that loaded commands still find their
/// nodes. A preview is taken back first.
CORVANE_API Kernel::Bytes SaveDocumentAndHistory(DocumentController& controller);

/// Reads what either of the above wrote.
CORVANE_API Kernel::Counted<DocumentController> OpenDocument(Kernel::Bytes bytes);

/// One command. It names the document's objects by position, so it fits a document in the same state.
CORVANE_API Kernel::Bytes SaveCommand(DocumentController const& controller, DocumentCommand const& command,
                                      Kernel::SaveMode mode = Kernel::SaveMode::Full);

/// The command is marked as untrusted, so the queue validates it before it runs.
CORVANE_API Kernel::Counted<DocumentCommand> LoadCommand(DocumentController& controller, Kernel::Bytes bytes);
