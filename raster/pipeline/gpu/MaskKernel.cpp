/*
 * Builds the ReadMask functions of a kernel and the floats that the bitmap version reads. That
 * version is the product of two masks, the bitmap's and the constant 1, composed with structs or
 * with macros to keep the functions of the parts apart. Text and floats are made by different
 * calls and meet only in the kernel, so BitmapMaskBody, ProductBody and GetBitmapMaskParams must
 * agree on one layout, in which each block follows its length.
 */
#include "raster/pipeline/gpu/MaskKernel.h"

#include "platform/raster/KernelFragments.h"
#include "raster/pipeline/gpu/ChainedTransform.h"
#include "raster/pipeline/gpu/Composition.h"
#include "raster/pipeline/gpu/KernelText.h"

namespace Raster {
namespace {

constexpr std::string_view ReadMaskHeader =
    "inline float ReadMask(int2 location, uint2 mask_bounds, constant_address_space mask_type* mask_pixels, uint2 "
    "secondary_mask_bounds, constant_address_space mask_type* secondary_mask_pixels, params_address_space float* "
    "mask_params)";

constexpr KernelText IdentityMaskText{ReadMaskHeader, {"return 1.0;"}};

// Takes the one mask pixel under the centre of the destination pixel, without blending neighbours.
// With a scale of 0.5, location 3 gives 3.5 * 0.5 = 1.75, and the floor is 1. The position isn't
// clamped here: Extend gets it together with the bounds.
constexpr KernelText SampleText{
    "inline mask_type Sample(int2 location, uint2 mask_bounds, constant_address_space mask_type* mask_pixels, "
    "params_address_space float* mask_params, params_address_space float* transform_params, params_address_space "
    "float* sampler_params, uint2 sampler_bounds, constant_address_space void* sampler_pixels)",
    {
        "int2 ilocation = TransformPixelCenterToInt(location,transform_params);",
        "mask_accumulator_type result = accumulator_from_mask(Extend(ilocation,mask_bounds,mask_pixels,mask_params));",
        "",
        "return mask_from_accumulator(result);",
    },
    KernelText::SamplerIndent};

// The mask's read, Transform, Extend and Sample, each behind the storage class %5.
constexpr char BitmapMaskFunctions[] = R"(%5%1

%5%2

%5inline float2 TransformPixelCenterToFloat(int2 location, params_address_space float* transform_params)
{
return Transform(convert_float2(location)+0.5f, transform_params);
}

%5inline int2 TransformPixelCenterToInt(int2 location, params_address_space float* transform_params)
{
return convert_int2(floor(Transform(convert_float2(location)+0.5f, transform_params)));
}

%5%3

%5%4)";

// Three blocks of parameters, each behind its length. %1 is their address space; %2 and %3 begin and end the call.
constexpr char BitmapMaskBody[] = R"(int iPos=0;
%1 float* source_params = mask_params+iPos+1;
iPos+=mask_params[iPos]+1;
%1 float* transform_params = mask_params+iPos+1;
iPos+=mask_params[iPos]+1;
%1 float* sampler_params = mask_params+iPos+1;
mask_accumulator_type mask%2(location,
mask_bounds,
mask_pixels,
source_params,
transform_params,
sampler_params,
%3;
return normalise_mask(mask);)";

// %1 and %2 are what the left and the right mask are called.
constexpr char ProductBody[] =
    "return %1(location, mask_bounds, mask_pixels, secondary_mask_bounds, secondary_mask_pixels, mask_params+1) *\n"
    "%2(location, mask_bounds, mask_pixels, secondary_mask_bounds, secondary_mask_pixels, "
    "mask_params+(int)mask_params[0]+1);";

std::string GetBitmapMaskFunctions(HardwareKernelLanguage language, char const* storageClass)
{
    // The order follows %1 to %5. Only the text of the affine stage is used, so the matrix given
    // here has no effect; the real numbers come from GetBitmapMaskParams.
    return FormatKernelFragment(BitmapMaskFunctions,
                                {GetMaskHardwareFragment(language),
                                 ChainedTransform::Affine({}).GetHardwareFragment(language),
                                 GetMaskEdgeFragment(language), std::string(SampleText), storageClass});
}

/// The product of the bitmap's mask and the identity mask, as is the next.
std::string ComposeWithStructs()
{
    constexpr char header[] =
        "inline float ReadMask(int2 location, uint2 mask_bounds, constant mask_type* mask_pixels, "
        "uint2 secondary_mask_bounds, constant mask_type* secondary_mask_pixels, constant float* "
        "mask_params)";
    // The bitmap's helpers sit in a struct inside the function, since a function body can't define
    // other functions directly. The last two texts complete the call, here to
    // mask(Mask::Sample(...)) and in the macro version to mask = Sample(...).
    auto const bitmapMask = DefineFunction(
        header, "struct Mask\n{\n" + GetBitmapMaskFunctions(HardwareKernelLanguage::Structs, "static ") + "\n};\n" +
                    FormatKernelFragment(BitmapMaskBody, {"constant", "(Mask::Sample", "uint2(0),\nmask_pixels))"}));
    return NestInStructs(ReadMaskHeader, bitmapMask, std::string(IdentityMaskText),
                         FormatKernelFragment(ProductBody, {"Left::ReadMask", "Right::ReadMask"}));
}

std::string WrapMaskFragmentWithMacros(std::string const& text, std::string const& node)
{
    // A name that the text doesn't contain has no effect, so the identity mask, which defines only
    // ReadMask, goes through the same list.
    return Rename(text, {{"ReadMask", "ReadMask" + node},
                         {"Sample", "SampleMask" + node},
                         {"Transform", "TransformMask" + node},
                         {"TransformPixelCenterToFloat", "TransformPixelCenterToFloatMask" + node},
                         {"TransformPixelCenterToInt", "TransformPixelCenterToIntMask" + node},
                         {"Extend", "ExtendMask" + node}});
}

std::string ComposeWithMacros()
{
    std::string const left = "2";
    std::string const right = "3";
    // The bitmap's own ReadMask is renamed first, because the function defined right after it
    // takes that name too. Once wrapped, that second function is compiled as ReadMask2, and the
    // plain name is left for the product.
    auto const bitmapMask =
        Rename(GetBitmapMaskFunctions(HardwareKernelLanguage::Macros, ""), {{"ReadMask", "MaskReadMask" + left}}) +
        DefineFunction(ReadMaskHeader, FormatKernelFragment(BitmapMaskBody, {"params_address_space", " = Sample",
                                                                             "uint2_literal(0),\nmask_pixels)"}));
    return "\n// Left" + WrapMaskFragmentWithMacros(bitmapMask, left) + "\n// Right" +
           WrapMaskFragmentWithMacros(std::string(IdentityMaskText), right) + "\n// Chained" +
           DefineFunction(ReadMaskHeader, FormatKernelFragment(ProductBody, {"ReadMask" + left, "ReadMask" + right}));
}

} // namespace

char const* GetIdentityMaskFragment()
{
    return IdentityMaskText;
}

char const* GetBitmapMaskFragment(HardwareKernelLanguage language)
{
    if (!HasKernelTexts(language))
        return nullptr;
    static KernelTextCache<HardwareKernelLanguage> cache;
    // The language alone is the key, because the matrix isn't part of the text.
    return cache.Get(language, language == HardwareKernelLanguage::Structs ? ComposeWithStructs : ComposeWithMacros);
}

std::vector<float> GetBitmapMaskParams(AffineTransform::Params const& transform)
{
    // The result is {9, 0, 6, xx, xy, tx, yx, yy, ty, 0}. The left mask starts after the 9.
    // Counted from there, its empty first block is at 0, the matrix has its length at 1, and the
    // last block is at 1 + 6 + 1 = 8. The right mask would start at 9 + 1 = 10, which is the end
    // of the list.
    std::vector<float> parameters;
    auto const addBlock = [&](std::vector<float> const& block) {
        parameters.push_back(static_cast<float>(block.size()));
        parameters.insert(parameters.end(), block.begin(), block.end());
    };
    addBlock({}); // The bitmap's: its bounds say all.
    addBlock(ChainedTransform::Affine(transform).GetHardwareParams());
    addBlock({}); // The sampler's.
    // The three are the product's left part. Its right part reads nothing.
    parameters.insert(parameters.begin(), static_cast<float>(parameters.size()));
    return parameters;
}

} // namespace Raster
