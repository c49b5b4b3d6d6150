/*
 * Swaps characters that would disturb the exchange text for markers and back, driven by one table
 * used in both directions.
 */
#include "importexport/text/Jal_CTextEscape.h"

namespace {

struct Marker {
    const char* sequence;
    const char* marker;
};
// No marker contains one of the sequences, so a later pass leaves earlier markers alone. The order
// decides overlaps: "(*)" becomes "$Qz01$)".
constexpr Marker kMarkers[] = {
    {"(*", "$Qz01$"}, {"*)", "$Qz02$"}, {"'", "$Qz03$"}, {"\"", "$Qz04$"}, {":", "$Qz05$"},
};

// The search goes on behind each hit in the source text, so inserted text is not searched again.
// An empty from would never advance and loop forever.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace

std::string Jal_CTextEscape::Escape(const std::string& text) {
    std::string out = text;
    for (const auto& m : kMarkers) out = ReplaceAll(std::move(out), m.sequence, m.marker);
    return out;
}

std::string Jal_CTextEscape::Restore(const std::string& text) {
    std::string out = text;
    for (const auto& m : kMarkers) out = ReplaceAll(std::move(out), m.marker, m.sequence);
    return out;
}
