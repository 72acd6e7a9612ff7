#pragma once

#include "platform/document/ImageNode.h"
#include "platform/raster/ICCManager.h"

/// The alternatives that one request to a generative model gave. Its bitmaps are never written, so copies share them.
class CORVANE_API GenerativeInterface : public virtual Kernel::Countable
{
public:
    using Bitmap = Kernel::Counted<Raster::DynamicBitmap const>;

    /// One image with the prompt that it was made from.
    class CORVANE_API Generation
    {
    public:
        Generation() = default;
        Generation(Kernel::String text, Bitmap image, Raster::ICCProfile profile)
            : m_text(std::move(text)), m_image(std::move(image)), m_profile(std::move(profile))
        {}

        Kernel::String const& GetText() const { return m_text; }
        Bitmap const& GetImage() const { return m_image; }
        Raster::ICCProfile const& GetProfile() const { return m_profile; }

        /// Afterwards the image is a bitmap of its own, also where nothing had to be converted.
        void ConvertFormatOrProfile(Raster::Format format, Raster::ICCManager::ICCProfileSet const& profiles);

        static Kernel::ClassUID GetClassUID() { return "@Gen"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);

    private:
        Kernel::String m_text;
        Bitmap m_image;
        Raster::ICCProfile m_profile;
    };

    virtual std::vector<Generation> const& GetGenerations() const = 0;
    virtual void SetGenerations(std::vector<Generation> generations) = 0;

    /// Which pixels came from the model; may be null.
    virtual Bitmap const& GetGenerationMask() const = 0;
    virtual void SetGenerationMask(Bitmap mask) = 0;
};

/// An image that shows the first of its generations.
class CORVANE_API GeneratedImageNode : public ImageNode, public GenerativeInterface
{
    CORVANE_SERIALISABLE(GeneratedImageNode)

    std::vector<Generation> const& GetGenerations() const override { return m_generations; }
    void SetGenerations(std::vector<Generation> generations) override;
    Bitmap const& GetGenerationMask() const override { return m_mask; }
    void SetGenerationMask(Bitmap mask) override { m_mask = std::move(mask); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override
    {
        return Kernel::MakeCounted<GeneratedImageNode>(*this);
    }

private:
    std::vector<Generation> m_generations;
    Bitmap m_mask;
};
