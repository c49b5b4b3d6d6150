// Feeds the pipe protocol's decoders whatever comes: byte 0 chooses the
// server's side (requests, read one after another until the stream gives
// out, as a dispatcher would) or the client's (events, acknowledged into a
// sink); the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dataserver/pipe/Qip_PipeProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    QipBufferStream in(bytes);
    if (data[0] & 1) {
        QipBufferStream acks;
        QipEvent event;
        while (QipReadEvent(in, acks, &event) == 0) {
        }
        return 0;
    }
    QipRequest request;
    for (;;) {
        const int32_t result = QipReadRequest(in, &request);
        if (result != 0 && result != QIP_ERR_NOT_FOUND) break;
        // What was read is written back the same way (unknown codes aside).
        QipBufferStream out;
        if (result == 0 && QipWriteRequest(out, request) != 0) __builtin_trap();
    }
    return 0;
}
