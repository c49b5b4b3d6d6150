#include "toolchain/linker/Dlk_Records.h"

void Dlk_CIoChange::ListTitle(int32_t bit, std::string& title) {
    static const struct {
        int32_t bit;
        const char* title;
    } kTitles[] = {
        {WIRED, "  * Wired I/O variables"},
        {CHANNEL_STATIC, "  * Static parameters of channel"},
        {CHANNEL_OEM, "  * OEM parameters of channel"},
        {SIMPLE_DEVICE_OEM, "  * OEM parameters of simple device"},
        {COMPLEX_DEVICE_OEM, "  * OEM parameters of complex device"},
    };
    for (const auto& t : kTitles)
        if (t.bit == bit) title = t.title;
}
