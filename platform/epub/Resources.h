#pragma once

#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"

// What a document contributes to an e-book besides its text. Each is changed only before it is shared.

namespace EPub {

/// A style sheet with the name of the file that it came from.
struct CORVANE_API CSSFile : Kernel::Serialisable
{
    CORVANE_SERIALISABLE(CSSFile)

    explicit CSSFile(Kernel::String fileName = {}, Kernel::String rules = {})
        : name(std::move(fileName)), content(std::move(rules))
    {}

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

    Kernel::String name;
    Kernel::String content;
};

using CSSFiles = std::vector<Kernel::Counted<CSSFile const>>;

/// How a book can be read, in the vocabulary of schema.org.
struct CORVANE_API AccessibilityMetadata : Kernel::Serialisable
{
    CORVANE_SERIALISABLE(AccessibilityMetadata)

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

    Kernel::String summary;
    std::vector<Kernel::String> accessModes;
    std::vector<Kernel::String> features;
    std::vector<Kernel::String> hazards;
};

} // namespace EPub

/// The picture on a book's cover.
struct CORVANE_API EPubCoverInfo : Kernel::Serialisable
{
    CORVANE_SERIALISABLE(EPubCoverInfo)

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

    /// The content of a PNG, JPEG, GIF or SVG file.
    Kernel::Bytes image;
    /// For those who cannot see it.
    Kernel::String description;
};
