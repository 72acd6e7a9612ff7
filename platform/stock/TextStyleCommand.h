#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/story/Style.h"

/// Deletes, replaces or renames one style of the text style sheet.
class CORVANE_API TextStyleCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(TextStyleCommand)

    explicit TextStyleCommand(Kernel::String name = {}, Kernel::Counted<Story::Style const> style = {})
        : m_name(std::move(name)), m_style(std::move(style))
    {}

    static Kernel::Counted<TextStyleCommand> MakeDeleteStyle(Kernel::String name);
    /// The style takes the place of the named one, and of any that has its own name.
    static Kernel::Counted<TextStyleCommand> MakeSetStyle(Kernel::String name,
                                                          Kernel::Counted<Story::Style const> style);

    Kernel::LocalisedString GetDescription() const override;

    void Do() override { Apply(Direction::Do); }
    void Undo() override;
    void Redo() override { Apply(Direction::Redo); }
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void Apply(Direction direction);

    Kernel::String m_name;
    Kernel::Counted<Story::Style const> m_style; ///< Empty to delete.
    std::vector<Kernel::Counted<Story::Style const>> m_displaced;
};
