#pragma once

#include "platform/document/DocumentController.h"
#include "tests/support/Device.h"

/// Checking the kernel texts of the language that no driver here runs.
namespace Testing {

/// A device of the language of structures, whose builds only have a compiler check the text and give no program, so
/// that the work is done on the CPU.
class SyntaxChecker : public TestDevice
{
public:
    SyntaxChecker() { language = Raster::HardwareKernelLanguage::Structs; }

    std::unique_ptr<Raster::HardwareProgram> Build(std::string const& text) override;
};

/// Runs a command of the class, made as a host makes it, without settings, on a layer of each pixel format added to
/// the current spread, while the checker checks the texts that it hands over. Returns how many it handed over.
int CheckKernelTextsInEveryFormat(DocumentController& controller, Kernel::ClassProperties const& type,
                                  std::shared_ptr<SyntaxChecker> const& checker);

} // namespace Testing
