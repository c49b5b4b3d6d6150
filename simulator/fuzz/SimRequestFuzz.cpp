// Feeds the request decoder whatever comes: byte 0 chooses a request, a read
// or a write body, byte 1 the size of the client's messages, the rest is the
// body. The kernel answers every request with full outputs whose sizes come
// from the arguments it was given, so the encoders' bounds are driven too.
#include <cstddef>
#include <cstdint>
#include <span>

#include "simulator/fuzz/SimFullKernel.h"
#include "simulator/server/Sim_Request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static sim_fuzz::FullKernel kernel;
    Sim_RequestContext context;
    context.target = 1;
    context.sendSize = 16u + data[1] * 160u;
    const std::span<const uint8_t> body(data + 2, size - 2);
    std::vector<uint8_t> out;
    switch (data[0] % 3) {
        case 0:
            out = Sim_AnswerRequest(kernel, context, body);
            break;
        case 1:
            out = Sim_AnswerRead(kernel, context, body);
            break;
        default:
            out = Sim_AnswerWrite(kernel, context, body);
            break;
    }
    // Whatever is answered holds in the client's message.
    if (!out.empty() && out.size() + 3 >= context.sendSize && out.size() > 64) __builtin_trap();
    return 0;
}
