#pragma once

#include "platform/kernel/Affine.h"
#include "platform/raster/KernelLanguage.h"

#include <vector>

namespace Raster {

/// A kernel's way from a position in the destination to one in the source: stages that are applied one after another,
/// each a Transform text with the numbers that it reads.
class CORVANE_API ChainedTransform
{
public:
    /// One stage. The text must be static.
    ChainedTransform(char const* text, std::initializer_list<double> parameters);

    static ChainedTransform Identity();
    static ChainedTransform Translate(Kernel::PointT<double> offset);
    static ChainedTransform Scale(double factor);
    static ChainedTransform Affine(AffineTransform::Params const& matrix);

    /// The chain with this as its left part and the next as its right.
    ChainedTransform Then(ChainedTransform const& next) const;

    /// Composed once for each language. Null for a language that has no way to chain.
    char const* GetHardwareFragment(HardwareKernelLanguage language) const;
    /// For a chain: the number of floats of the left part, those floats, and then the right part's.
    std::vector<float> const& GetHardwareParams() const { return m_parameters; }

private:
    /// A tree in prefix order: a null stands for a chain, and is followed by its left and its right part.
    std::vector<char const*> m_texts;
    std::vector<float> m_parameters;
};

} // namespace Raster
