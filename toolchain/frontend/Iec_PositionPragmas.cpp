/*
 * Keeps the line, source and block of the context in step with markers in generated text. The text
 * is only read here, so the scanner still has to pass over the marker itself, and anything else at
 * that position changes nothing.
 */
#include "toolchain/frontend/Iec_PositionPragmas.h"

#include "toolchain/core/Gclb_Context.h"

#include <cctype>
#include <cstdint>

namespace {

constexpr char kLinePragma[] = "(*#line=";
constexpr char kBlockPragma[] = "(*#block=";

// A prefix cut off by the end of the text does not match.
bool StartsAt(const std::string& text, size_t pos, const char* prefix) {
    return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

void Iec_FollowPositionPragma(cls_gclb0ctx& ctx, const std::string& text, size_t pos) {
    if (pos >= text.size() || text[pos] != '(') return;
    if (StartsAt(text, pos, kLinePragma)) {
        // The newline that ends the pragma's line brings the line to N.
        size_t p = pos + std::char_traits<char>::length(kLinePragma);
        int64_t n = 0;
        while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
            n = n * 10 + (text[p++] - '0');
            // A line number past the counter's range is no position: the
            // pragma is ignored.
            if (n > INT32_MAX) return;
        }
        // One less, because the newline still to come adds one: N = 10 sets 9.
        ctx.SetLine(static_cast<int32_t>(n) - 1);
    } else if (StartsAt(text, pos, kBlockPragma)) {
        const size_t start = pos + std::char_traits<char>::length(kBlockPragma);
        const size_t close = text.find("*)", start);
        const std::string fields = text.substr(start, close == std::string::npos ? std::string::npos : close - start);
        const size_t first = fields.find(',');
        const size_t second = first == std::string::npos ? first : fields.find(',', first + 1);
        // Two commas are needed: "x,Main,B1" gives source Main and block B1, while fewer leave
        // both names as they are.
        if (second == std::string::npos) return;
        ctx.SetSourceName(fields.substr(first + 1, second - first - 1));
        ctx.SetBlockName(fields.substr(second + 1));
    }
}
