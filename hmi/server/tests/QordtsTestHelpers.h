#pragma once
// Helpers of the HMI data server's tests: hexadecimal frames.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Commands.h"

namespace qordts_test {

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (d < 0) continue;
        value = value * 16 + unsigned(d);
        if (++digits == 2) {
            bytes.push_back(static_cast<uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return bytes;
}

inline std::string HexOf(const std::vector<uint8_t>& bytes) {
    std::string text;
    char cell[4];
    for (uint8_t b : bytes) {
        std::snprintf(cell, sizeof cell, text.empty() ? "%02X" : " %02X", b);
        text += cell;
    }
    return text;
}

// Runs one request; the replies.
inline std::vector<qordts::FrameWriter> RunCommand(qordts::Commands& commands, qordts::ClientSession& session,
                                                   qordts::FrameWriter request) {
    std::vector<qordts::FrameWriter> replies;
    commands.Dispatch(session, request.Body().data(), request.Size(), replies);
    return replies;
}

// The status of the first reply; 0xDEADBEEF when there is none.
inline uint32_t FirstStatus(const std::vector<qordts::FrameWriter>& replies) {
    if (replies.empty()) return 0xDEADBEEF;
    qordts::FrameReader in(replies[0].Body().data() + 1, replies[0].Size() - 1);
    return in.U32();
}

}  // namespace qordts_test
