#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "platform/kernel/Archive.h"

#include <cctype>

/// All that Undo must bring back, in a form that can be compared across saving and loading.
struct DocumentState
{
    explicit DocumentState(DocumentController const& controller)
        : spread(GetPath(*controller.GetCurrentSpread())),
          fault(FindStructuralFault(*controller.GetDocument()).value_or(""))
    {
        ContentStream stream(content);
        Kernel::SaveArchive(*controller.GetDocument(), stream);
        for (auto const& source : controller.GetDocument()->GetDataMergeSettings()) {
            for (auto const& name : source->GetRecords().GetValues("name"))
                records += name + ' ';
            records += ';';
        }
        for (auto const& item : *controller.GetSelection()) {
            auto const* const node = CachedInterfaceCast<Node>(item->GetSelectable());
            selection += ' ' + (node ? GetPath(*node) : "other");
            for (auto const& part : item->GetSubSelections())
                selection += GetDigest(Kernel::SaveArchive(*part));
        }
    }

    /// Empty when the content and the records are the same, and the document is sound: its registry of nodes, which
    /// is not saved, is what a walk of its tree finds.
    std::string FindDifference(DocumentState const& expected) const
    {
        if (!fault.empty())
            return fault;
        if (content != expected.content) {
            std::size_t const place = std::ranges::mismatch(content, expected.content).in1 - content.begin();
            return "the document differs at byte " + std::to_string(place) + ":\n  is       " + Excerpt(place) +
                   "\n  expected " + expected.Excerpt(place);
        }
        return records == expected.records ? "" : "the records are " + records + " not " + expected.records;
    }

    std::string content;
    std::string records; ///< What the data merge sources output, which is cached and not saved.
    std::string spread;
    std::string selection;
    std::string fault;

private:
    static constexpr char const* Removed = "removed";

    /// Keeps only a digest of each tile, since copying them would take most of the test's time.
    class ContentStream : public Kernel::OutStream
    {
    public:
        explicit ContentStream(std::string& content) : m_content(content) {}

        std::size_t Write(Kernel::ByteSpan bytes) override
        {
            m_content += bytes.size() < Raster::TileBytes ? std::string(AsText(bytes)) : GetDigest(bytes);
            return bytes.size();
        }

    private:
        std::string& m_content;
    };

    static std::string_view AsText(Kernel::ByteSpan bytes)
    {
        return {reinterpret_cast<char const*>(bytes.data()), bytes.size()};
    }

    static std::string GetDigest(Kernel::ByteSpan bytes)
    {
        return '#' + std::to_string(std::hash<std::string_view>()(AsText(bytes)));
    }

    /// The child list and the index at each level.
    static std::string GetPath(Node const& node)
    {
        if (!node.GetParent())
            return CachedInterfaceCast<DocumentNode>(&node) ? "" : Removed;
        auto const above = GetPath(*node.GetParent());
        if (above == Removed)
            return above;
        return above + '/' + std::to_string(static_cast<int>(node.GetChildListType())) + ':' +
               std::to_string(node.GetIndexInList());
    }

    /// Tags show backwards in it.
    std::string Excerpt(std::size_t place) const
    {
        constexpr std::size_t reach = 50;
        auto text = content.substr(place - std::min(place, reach), 2 * reach);
        std::ranges::replace_if(
            text, [](unsigned char c) { return !std::isprint(c); }, '.');
        return text;
    }
};
