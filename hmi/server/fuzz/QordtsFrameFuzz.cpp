// Any bytes from a client: unescaped, checked and dispatched as frames.
// The input is also taken as one frame body, so the field reading of every
// command meets short and odd payloads without a valid checksum.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Frame.h"

namespace {

class NoWriter : public qordts::VariableWriter {
public:
    uint32_t Write(const qordts::ResourceKey&, const qordts::Descriptor&, const std::string& text) override {
        return text.empty() ? 1 : 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qordts::Passwords passwords;
    passwords.user = 0;
    passwords.admin = 0;
    NoWriter writer;
    qordts::Commands commands(passwords, writer);
    qordts::ClientSession session;
    std::vector<qordts::FrameWriter> replies;
    auto dispatch = [&](const uint8_t* body, size_t n) { commands.Dispatch(session, body, n, replies); };
    dispatch(data, size);
    qordts::FrameDecoder decoder;
    decoder.Feed(data, size, dispatch);
    for (const auto& reply : replies) (void)reply.Wire();
    return 0;
}
