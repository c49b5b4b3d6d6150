// Feeds the TCP/IP frame decoder whatever comes, as a stream of frames on
// one connection: byte 0 chooses whether a dialog is open at the start,
// the rest is cut into frames as their headers say (a bad header ends the
// stream, as it ends the connection). Every answer must be a whole frame
// the driver takes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "simulator/fuzz/SimFullKernel.h"
#include "simulator/server/Sim_EtcpFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static sim_fuzz::FullKernel kernel;
    Sim_EtcpContext context;
    context.serves = [](uint16_t target) { return target % 2 == 1; };
    Sim_EtcpSession session;
    if (data[0] & 1) session = {true, 1, 7};
    std::span<const uint8_t> stream(data + 1, size - 1);
    while (stream.size() >= SIM_ETCP_HEADER) {
        Sim_EtcpHeader h;
        if (Sim_EtcpReadHeader(stream, SIM_ETCP_MAX_FRAME, &h) != Sim_EtcpHeaderCheck::Ok) break;
        if (h.length > stream.size()) break;
        const Sim_EtcpAnswer answer = Sim_EtcpAnswerFrame(kernel, context, session, stream.first(h.length));
        if (!answer.frame.empty()) {
            Sim_EtcpHeader reply;
            if (Sim_EtcpReadHeader(answer.frame, SIM_ETCP_MAX_FRAME, &reply) != Sim_EtcpHeaderCheck::Ok ||
                reply.length != answer.frame.size() || answer.frame.back() != SIM_ETCP_MARK || reply.id != h.id ||
                (reply.kind & 0x3F) != (h.kind & 0x3F))
                __builtin_trap();
        }
        if (answer.close) break;
        stream = stream.subspan(h.length);
    }
    return 0;
}
