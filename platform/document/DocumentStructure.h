#pragma once

#include "platform/document/DocumentNode.h"
#include "platform/kernel/Archive.h"

#include <optional>
#include <string>

// What every document is, whatever made it: the reader refuses a stream that breaks it, and tests check it after every
// step. A document has at least one spread, and its children are spreads. The nodes form a tree: none is reached
// twice, and each child's parent, list and neighbours are those that reach it. A symbol stands outside the tree, and no
// node of it is in the tree or in another symbol. Transforms, boxes and stored outlines are finite.

/// How far a check goes. What the document keeps of its text and spreads for quicker answers is made fresh by the
/// reader, so an opened document is checked without it: its counts cost a pass over every glyph.
enum class StructureCheck
{
    Tree,
    /// Also the counts of marks and fields in stories and the landmarks that their flows allow, the artboard index,
    /// the holders of slice pages, which nodes are symbols, the keys and runs of keys of the article records and the
    /// blocks of the memory that stories keep their glyphs in, each against a fresh count, as tests and fuzzers check
    /// every state.
    EverythingKept,
};

/// Says what is wrong with the first fault found, or nothing when there is none.
CORVANE_API std::optional<std::string> FindStructuralFault(DocumentNode const& document,
                                                           StructureCheck check = StructureCheck::EverythingKept);

/// Throws Kernel::LoadException, naming the fault.
CORVANE_API void CheckDocumentStructure(DocumentNode const& document);

/// The same for the geometry of every node that a stream brings, also of those that only a history keeps.
CORVANE_API void CheckLoadedGeometry(Kernel::ObjectList const& objects);
