/*
 * Pipes each kernel text that a command hands over into a clang syntax check, and runs the command
 * on one layer for each of ten pixel formats to bring such texts about, with the checker's build
 * count as the link between the two.
 */
#include "tests/support/KernelSyntax.h"

#include "platform/document/RasterNode.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Testing {

std::unique_ptr<Raster::HardwareProgram> SyntaxChecker::Build(std::string const& text)
{
    ++builds;
    std::FILE* const compiler = popen("clang -x clcpp -cl-std=clc++ -target spir64 -fsyntax-only -w -", "w");
    std::fputs(text.c_str(), compiler);
    // pclose waits for the compiler to end and gives its exit status. EXPECT lets the run go on,
    // so one bad text does not hide the next.
    EXPECT_EQ(pclose(compiler), 0) << "kernel " << builds;
    return nullptr;
}

int CheckKernelTextsInEveryFormat(DocumentController& controller, Kernel::ClassProperties const& type,
                                  std::shared_ptr<SyntaxChecker> const& checker)
{
    using Raster::Format;
    // Builds made before this call stay in the count, hence the difference.
    int const before = checker->builds;
    for (Format const format : {Format::RGBA8, Format::RGBA16, Format::RGBAUF, Format::IA8, Format::IA16,
                                Format::CMYKA8, Format::LAB16, Format::A8, Format::A16, Format::AF}) {
        SCOPED_TRACE(std::string(type.GetName()) + " on " + std::string(Raster::GetFormatInfo(format).name));
        auto const layer = Kernel::MakeCounted<RasterNode>(MakePattern(format, 40, 20));
        controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, layer);
        controller.SetSelection(Selection::CreateWithNodes({layer}));
        Kernel::Counted<DocumentCommand> const command(CachedInterfaceCast<DocumentCommand>(type.CreateObject()));
        BuildKernels(checker, [&] { controller.GetQueue().Execute(command); });
    }
    return checker->builds - before;
}

} // namespace Testing
