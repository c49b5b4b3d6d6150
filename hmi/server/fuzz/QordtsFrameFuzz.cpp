// Any bytes from a client: unescaped, checked and dispatched as frames.
// The input is also taken as one frame body, so the field reading of every
// command meets short and odd payloads without a valid checksum. Without a
// data folder no list, recorder or scratch file is touched.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Frame.h"
#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Slots.h"
#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/fuzz/QordtsFuzzReader.h"

namespace {

// No connection keys: every default connection is the "HSD" one.
uint16_t NoSettings(uint32_t, const char*, const char*, void* out, uint32_t size, uint32_t, uint32_t) {
    if (out && size) static_cast<char*>(out)[0] = 0;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qordts::Passwords passwords;
    passwords.user = 0;
    passwords.admin = 0;
    qordts_fuzz::EchoReader reader;
    qordts::Subscriptions subs(reader);
    qordts::Recorders recorders(subs, "");
    qordts::Commands commands(passwords, subs, "");
    commands.UseRecorders(recorders);
    zgxPool pool{};
    zgxPoolSetup(&pool);
    qordts::ResourceSlots slots(pool, NoSettings);
    commands.UseSlots(slots);
    qordts::ClientSession session;
    std::vector<qordts::FrameWriter> replies;
    auto dispatch = [&](const uint8_t* body, size_t n) {
        commands.Dispatch(session, body, n, replies);
        subs.Dispatch();
        recorders.SampleAll(0);
    };
    dispatch(data, size);
    qordts::FrameDecoder decoder;
    decoder.Feed(data, size, dispatch);
    for (const auto& reply : replies) (void)reply.Wire();
    for (const auto& notice : session.notices) (void)notice.Wire();
    commands.Release(session);
    slots.FreeAll();
    zgxPoolRelease(&pool);
    return 0;
}
