// Fuzz target of the decoders of the workbench's debugging answers: the
// first byte chooses the answer kind, the rest is the answer, held in a
// buffer of its exact size so that a read past its end is caught. The
// breakpoint table takes the lists, steps and notices as a view would.
#include <cstdint>
#include <vector>

#include "editors/graphic/Vek_DebugBreakpoints.h"
#include "editors/graphic/Vek_DebugRecords.h"

namespace vek_answer_fuzz {

class NullLink : public Vek_IWorkbenchLink {
public:
    int32_t PutMessage(int32_t, const void*, int32_t) override { return 0; }
    int32_t GetMessage(void*, int32_t, int32_t*) override { return 0; }
};

}  // namespace vek_answer_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<uint8_t> answer(data + 1, data + size);
    const uint8_t* bytes = answer.empty() ? nullptr : answer.data();
    static vek_answer_fuzz::NullLink link;
    Vek_CBreakpointTable table(link);
    table.SetDocument({1, 2, 3, 1});
    switch (data[0] % 6) {
    case 0: table.LoadBreakpointList(bytes, answer.size()); break;
    case 1: table.ShowCurrentPosition(bytes, answer.size(), 10, [](int32_t line) { return line < 5; }); break;
    case 2: table.OnDebugState(bytes, answer.size()); break;
    case 3: (void)vek_debug::ParseResourceState(bytes, answer.size()); break;
    case 4: (void)vek_debug::ParseCallStack(bytes, answer.size()); break;
    default: (void)vek_debug::ParseBreakpointList(bytes, answer.size()); break;
    }
    return 0;
}
