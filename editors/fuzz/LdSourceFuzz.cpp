// Fuzz target of the LD program text: the input is read as the LD control
// loads a POU's source, and the program read is written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/Nak/Nak_CLDProg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CLDProg program;
    if (program.LoadSourceText(text)) {
        (void)program.GetSourceText();
        if (program.RungCount() > 0) (void)program.RungsText(0, program.RungCount() - 1);
    }
    return 0;
}
