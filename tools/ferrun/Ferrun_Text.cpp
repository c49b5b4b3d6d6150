/*
 * Turns numbers, times and the command line from text into values and values back into text, with
 * no state kept between calls. A message goes from its number through Str and FormatString, and
 * Quoted puts cell texts through Shown so that they enter it as UTF-8. Number reading rests on one
 * scanner, NumberLength, which measures the part that counts as a number before Read converts it;
 * time fields and the third command-line field take the same route. SpreadsheetEnabled stands
 * apart and asks the registry.
 */
#include "tools/ferrun/Ferrun_Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage/CodePage.h"
#include "platform/registry/Registry.h"

namespace ferrun {

// Each value fills the next "%s" after the one before it and is placed as
// it stands: a "%s" inside a value (a file name, a cell's text) is not
// filled by a later value, so the message shows the value unchanged.
std::string FormatString(std::string_view text, const std::vector<std::string>& values) {
    std::string out(text);
    size_t from = 0;
    for (const std::string& value : values) {
        size_t at = out.find("%s", from);
        if (at == std::string::npos) break;
        out.replace(at, 2, value);
        from = at + value.size();
    }
    return out;
}

std::string Msg(int id, const std::vector<std::string>& values) { return FormatString(Str(id), values); }

std::string Shown(std::string_view codePageText) { return plat::codepage::ToUtf8(codePageText); }

size_t Characters(std::string_view utf8) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the two bytes C3 A9
    // add 1.
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string Quoted(std::string_view text, size_t most) {
    if (text.size() <= most) return Shown(text);
    // The cut comes before the conversion to UTF-8, so `most` counts code page bytes. With the
    // default of 128, a text of 200 bytes is quoted by its first 64 and the number 200.
    return Msg(282, {Shown(text.substr(0, most / 2)), std::to_string(text.size())});
}

std::string Upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values other than EOF, and a char above 127 may be
    // negative; hence the unsigned step.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    return std::string(text.substr(b, e - b));
}

namespace {

// Length of the leading decimal number of `text` from `at` (sign, digits,
// point, fraction); 0 when there is none.
size_t NumberLength(std::string_view text, size_t at) {
    size_t i = at;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        size_t j = i + 1, fraction = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++fraction;
        // The point belongs to the number when a digit stands on either side of it: "5." and ".5"
        // have length 2, "." has 0. No exponent is taken, so "1e5" ends after the 1.
        if (digits + fraction > 0) i = j;
        digits += fraction;
    }
    return digits ? i - at : 0;
}

double Read(std::string_view text) {
    // strtod needs a terminating zero, which a view does not promise. Both callers pass just what
    // NumberLength measured, so strtod's hexadecimal, exponent and "inf" forms do not arise.
    std::string s(text);
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

double LeadingNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    size_t n = NumberLength(text, at);
    return n ? Read(text.substr(at, n)) : 0.0;
}

std::optional<double> WholeNumber(std::string_view text) {
    std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    size_t n = NumberLength(t, 0);
    // Anything left after the number refuses the text: "12 mm" measures 2 of 5 characters and
    // gives none.
    if (n != t.size()) return std::nullopt;
    return Read(t);
}

std::string NumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    char buf[64];
    // Digits are added until the text reads back equal: 0.1 stops at the first try, and 17 digits
    // are enough for any finite double.
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (std::strtod(buf, nullptr) == value) break;
    }
    return buf;
}

std::string MsToTimeText(int64_t ms) {
    if (ms < 0) ms = 0;
    // 3723004 ms splits into 1 h, 2 min, 3 s and 4 ms, written "01:02:03:004".
    int64_t mmm = ms % 1000, seconds = (ms / 1000) % 60, minutes = (ms / 60000) % 60, hours = ms / 3600000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld:%03lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds),
                  static_cast<long long>(mmm));
    return buf;
}

int64_t TimeTextToMs(std::string_view text) {
    auto field = [&](size_t from, size_t length) {
        // substr throws when it starts beyond the end, so a field the text does not reach counts
        // as 0: "01:02" is 3720000 ms.
        if (from >= text.size()) return 0.0;
        return LeadingNumber(text.substr(from, length));
    };
    double total = field(0, 2) * 3600000.0 + field(3, 2) * 60000.0 + field(6, 2) * 1000.0 +
                   field(9, std::string_view::npos);
    return static_cast<int64_t>(std::llround(total));
}

StartOptions ParseCommandLine(std::string_view argument) {
    StartOptions options;
    if (argument.empty()) return options;
    std::vector<std::string> fields;
    size_t from = 0;
    while (true) {
        size_t at = argument.find(',', from);
        // Empty fields are kept so that later ones hold their places: "a.db,,0" gives three. At
        // least one field results, so fields[0] below exists.
        fields.emplace_back(argument.substr(from, at == std::string_view::npos ? at : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    options.databasePath = fields[0];
    if (fields.size() > 1) options.mode = fields[1];
    if (fields.size() > 2) {
        std::string third = Trim(fields[2]);
        // A third field that is empty or no number leaves `advanced` true.
        if (WholeNumber(third)) options.advanced = *WholeNumber(third) != 0;
    }
    return options;
}

bool SpreadsheetEnabled() {
    std::optional<uint32_t> on = plat::registry::ReadDword(
        plat::registry::Hive::LocalMachine, "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.1", "FerrunExcelEnable");
    return !on || *on != 0;
}

}  // namespace ferrun
