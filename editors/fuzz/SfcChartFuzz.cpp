// Fuzz target of the SFC chart's source text: the input is read as the
// editor opens a POU (or pastes a text), and what was read is written
// again as its save and copy write it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/model/Lyrsf_CCtx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Lyrsf_ICtxHost host;
    Lyrsf_CEltList elements;
    if (Lyrsf_CChartText::ReadString(text, elements, &host) == 1)
        (void)Lyrsf_CChartText::WriteString(elements, "P", 0);
    for (Lyrsf_CElt* e : elements) delete e;
    return 0;
}
