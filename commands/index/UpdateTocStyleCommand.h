#pragma once

#include "commands/index/TocStyleCommand.h"

namespace Commands {

/// Gives a TOC style new settings and applies them to its tables of contents, the one with the selection last.
class CORVANE_API UpdateTocStyleCommand : public TocStyleCommand
{
    CORVANE_SERIALISABLE(UpdateTocStyleCommand)

    UpdateTocStyleCommand(Kernel::String name, Kernel::Counted<Story::TocStyleDelta const> delta)
        : m_name(std::move(name)), m_delta(std::move(delta))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Update TOC style"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<UpdateTocStyleCommand>(m_name, m_delta);
    }

    void Do() override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    UpdateTocStyleCommand() = default;

    void PrepareTocCommand(AlterTocCommand& command, bool isLast) const override;

    Kernel::String m_name;
    Kernel::Counted<Story::TocStyleDelta const> m_delta;
};

} // namespace Commands
