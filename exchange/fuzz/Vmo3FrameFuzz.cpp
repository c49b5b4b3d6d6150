// Fuzz target of the generation-3 frame reader: the first byte chooses the
// medium and the size of the pieces the rest arrives in; a complete frame
// must lie within the frame room, and so must everything held.
#include <cstdint>
#include <cstdlib>

#include "exchange/Vmo3_Media.h"

// The frame reader runs without the driver: no mailbox array is installed,
// so the window medium's mailbox calls find none.
extern "C" void VMO3_tgxWndMsgMboxFree(uint32_t) {}
extern "C" int32_t VMO3_tgxWndMsgMboxPutMsg(uint32_t, const uint8_t*) { return -1; }
extern "C" int32_t VMO3_tgxWndMsgMboxTake(uint32_t, uint8_t*) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Vmo3Medium media[] = {Vmo3Medium::Serial, Vmo3Medium::Tcp, Vmo3Medium::Window};
    Vmo3_CFrameReader reader(media[data[0] % 3]);
    const size_t piece = (data[0] >> 2) + 1u;
    size_t at = 1;
    while (at < size) {
        const size_t length = size - at < piece ? size - at : piece;
        size_t used = 0;
        const auto state = reader.Take(data + at, length, used);
        if (used > length || reader.Held() > VMO3_FRAME_ROOM) std::abort();
        at += used;
        if (state == Vmo3_CFrameReader::State::Complete) {
            if (reader.FrameLength() > VMO3_FRAME_ROOM || reader.Frame()[4] > VMO3_MAX_PAYLOAD) std::abort();
            reader.Reset();
        } else if (state == Vmo3_CFrameReader::State::Damaged) {
            reader.Reset();
        } else if (used == 0) {
            break;
        }
    }
    return 0;
}
