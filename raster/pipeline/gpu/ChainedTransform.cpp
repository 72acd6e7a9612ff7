/*
 * Builds a coordinate transform for a kernel out of fixed stage texts and their numbers. The texts
 * hold no matrix or offset: each stage reads its numbers from transform_params, so chains of the
 * same stages share one composed text. Then joins two chains into a tree, and GetHardwareFragment
 * walks that tree to nest or rename functions that are all called Transform. Texts and parameters
 * must keep the same order, as the composed kernel finds the right part's numbers by the length of
 * the left's.
 */
#include "raster/pipeline/gpu/ChainedTransform.h"

#include "raster/pipeline/gpu/Composition.h"
#include "raster/pipeline/gpu/KernelText.h"

namespace Raster {
namespace {

constexpr KernelText IdentityText{TransformHeader, {"return convert_float2(location);"}};

constexpr KernelText TranslateText{
    TransformHeader, {"return float2_literal(location.x+transform_params[0],location.y+transform_params[1]);"}};

constexpr KernelText ScaleText{
    TransformHeader, {"return float2_literal(location.x*transform_params[0],location.y*transform_params[1]);"}};

constexpr KernelText AffineText{
    TransformHeader,
    {
        "float x = (float)location.x;",
        "float y = (float)location.y;",
        "",
        "float x1 = x * transform_params[0] + y * transform_params[1] + transform_params[2];",
        "float y1 = x * transform_params[3] + y * transform_params[4] + transform_params[5];",
        "",
        "return float2_literal(x1,y1);",
    }};

// %1 and %2 are what the left and the right part are called.
constexpr char ChainedBody[] =
    "return %2(%1(location,transform_params+1),transform_params+(int)transform_params[0]+1);";

std::string ChainWithStructs(std::string const& left, std::string const& right)
{
    return NestInStructs(TransformHeader, left, right,
                         FormatKernelFragment(ChainedBody, {"Left::Transform", "Right::Transform"}));
}

std::string ChainTransformFragmentsWithMacros(std::string const& left, std::string const& right, int node)
{
    auto const nameOf = [](int part) {
        return "Transform_" + std::to_string(static_cast<int>(HardwareKernelLanguage::Macros)) + "_" +
               std::to_string(part);
    };
    // The root is node 1, so its parts get names ending in _2 and _3, and the parts of node 2 get
    // _4 and _5.
    auto const leftName = nameOf(2 * node);
    auto const rightName = nameOf(2 * node + 1);
    return "\n// Left side" + Rename(left, {{"Transform", leftName}}) + "\n// Right side" +
           Rename(right, {{"Transform", rightName}}) + "\n// Chained" +
           DefineFunction(TransformHeader, FormatKernelFragment(ChainedBody, {leftName, rightName}));
}

/// Composes the part that starts at `next`, and moves past it. The parts of node n are the nodes 2n and 2n + 1, which
/// keeps their names apart.
std::string Compose(std::vector<char const*>::const_iterator& next, int node, HardwareKernelLanguage language)
{
    if (char const* const stage = *next++)
        return stage;
    // The left part has to be composed first, as it moves `next` to where the right one starts. As
    // arguments of one call the two could run in either order.
    auto const left = Compose(next, 2 * node, language);
    auto const right = Compose(next, 2 * node + 1, language);
    return language == HardwareKernelLanguage::Structs ? ChainWithStructs(left, right)
                                                       : ChainTransformFragmentsWithMacros(left, right, node);
}

} // namespace

ChainedTransform::ChainedTransform(char const* text, std::initializer_list<double> parameters)
    : m_texts{text}, m_parameters(parameters.begin(), parameters.end())
{}

ChainedTransform ChainedTransform::Identity()
{
    return {IdentityText, {}};
}

ChainedTransform ChainedTransform::Translate(Kernel::PointT<double> offset)
{
    return {TranslateText, {offset.x, offset.y}};
}

ChainedTransform ChainedTransform::Scale(double factor)
{
    return {ScaleText, {factor, factor}};
}

ChainedTransform ChainedTransform::Affine(AffineTransform::Params const& matrix)
{
    // Row by row, in the order in which AffineText reads the indexes 0 to 5.
    return {AffineText, {matrix.xx, matrix.xy, matrix.tx, matrix.yx, matrix.yy, matrix.ty}};
}

ChainedTransform ChainedTransform::Then(ChainedTransform const& next) const
{
    ChainedTransform chain(nullptr, {static_cast<double>(m_parameters.size())});
    // Scale(2).Then(Translate({3, 4})) gives the parameters {2, 2, 2, 3, 4}: the length of the
    // left part, its two factors, and the offset from index 2 + 1 = 3 on. The position (5, 6)
    // becomes (10, 12) and then (13, 16).
    for (ChainedTransform const* const part : {this, &next}) {
        chain.m_texts.insert(chain.m_texts.end(), part->m_texts.begin(), part->m_texts.end());
        chain.m_parameters.insert(chain.m_parameters.end(), part->m_parameters.begin(), part->m_parameters.end());
    }
    return chain;
}

char const* ChainedTransform::GetHardwareFragment(HardwareKernelLanguage language) const
{
    if (m_texts.size() == 1)
        return m_texts.front();
    if (!HasKernelTexts(language))
        return nullptr;
    // The key holds the addresses of the texts and not their characters, which is why a stage's
    // text must be static.
    static KernelTextCache<std::pair<HardwareKernelLanguage, std::vector<char const*>>> cache;
    return cache.Get({language, m_texts}, [&] {
        auto next = m_texts.begin();
        return Compose(next, 1, language);
    });
}

} // namespace Raster
