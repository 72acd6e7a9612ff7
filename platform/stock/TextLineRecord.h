#pragma once

#include "platform/document/TextNode.h"

/// The lines that some glyphs of a story had before a command edited them.
class CORVANE_API TextLineRecord
{
public:
    /// May be null.
    using Line = Kernel::Counted<Renderer::LineStyleDescriptor const>;
    using Edit = std::function<Line(Line const&)>;

    TextLineRecord() = default;
    TextLineRecord(Kernel::Counted<TextNode> node, Story::Selection const& selected);

    TextNode const& GetNode() const { return *m_node; }
    bool empty() const { return m_runs.empty(); }

    /// Gives each of the glyphs what the edit makes of the line that it has now.
    void Apply(Edit const& edit) const;
    void Restore() const;

    static Kernel::ClassUID GetClassUID() { return "TxLn"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    struct Run
    {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        Line oldLine;

        static Kernel::ClassUID GetClassUID() { return "LRun"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void ApplyToRun(Run const& run, Edit const& edit) const;

    Kernel::Counted<TextNode> m_node;
    std::vector<Run> m_runs;
};
