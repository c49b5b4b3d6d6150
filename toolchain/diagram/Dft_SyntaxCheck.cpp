/*
 * Checks the names of a parsed diagram's elements and types the literals among them, changing the
 * elements in place. Check runs CheckName on each element; names that read as literals, and those
 * of parameter elements, go on to CheckLiteral, and numbers without a point from there to
 * CheckInteger. Faults go out through Report, which searches the element list that Check stored,
 * so the helpers rely on being reached through Check. Literals that pass are added to m_constants,
 * which the check doesn't empty between runs.
 */
#include "toolchain/diagram/Dft_SyntaxCheck.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "toolchain/diagram/Dft_Network.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/checks/LIT_Literals.h"

namespace {

using plat::text::ToUpperAscii;

constexpr std::array<const char*, 22> kKeywords = {
    "RETURN", "IF", "THEN", "ELSIF", "ELSE", "END_IF", "FOR", "DO", "END_FOR", "TO", "BY",
    "WHILE", "END_WHILE", "REPEAT", "UNTIL", "END_REPEAT", "EXIT", "CASE", "OF", "END_CASE", "QZ_GOTO", "QZ_LABEL"};

using dft_text::StartsWith;

// Expects upper-case text and looks only at how it begins, leaving validity to CheckLiteral.
// Letters other than T, D and F begin ordinary names, as do "%" and "_"; digits, signs, quotes and
// other characters count as the start of a literal.
bool IsLiteralText(const std::string& u) {
    if (u.empty()) return false;
    const char c = u[0];
    if (c == 'T') return StartsWith(u, "T#") || StartsWith(u, "TIME#") || StartsWith(u, "TRUE");
    if (c == 'D') return StartsWith(u, "D#") || StartsWith(u, "DATE#");
    if (c == 'F') return StartsWith(u, "FALSE");
    return !std::isalpha(static_cast<unsigned char>(c)) && c != '%' && c != '_';
}

using namespace dft_msg;

}  // namespace

// A parameter's fault is reported at its block (the element numbered by the
// parameter's first connection value) under the parameter's own number.
void Dft_CSyntaxCheck::Report(int32_t number, const Dft_CElement& e, bool unreadable) const {
    if (e.kind != DFT_PAR) {
        m_reporter.Report(number, e.name, e.x, e.y);
        return;
    }
    int32_t parameterNumber = PAR_NOT_A_NUMBER;
    // Shifts a literal's message into the parameter range by a fixed offset, so both ranges of
    // numbers must keep the same order and spacing. The tests below override the default for
    // single messages.
    if (number >= BAD_STRING && number <= BAD_DECIMAL) parameterNumber = number + (PAR_BAD_STRING - BAD_STRING);
    if (number == BAD_DATE) parameterNumber = PAR_BAD_DATE;
    if (number == NO_NAME) parameterNumber = PAR_NO_NAME;
    if (number == BAD_NUMBER && unreadable) parameterNumber = PAR_UNREADABLE;
    const Dft_CElement* block = nullptr;
    for (const Dft_CElement* b : *m_elements)
        if (b->kind == DFT_BOX && b->number == e.inputCount) block = b;
    // Without a matching block the fault is placed at the parameter element itself, so it is still
    // reported.
    if (block == nullptr) block = &e;
    m_reporter.Report(parameterNumber, block->name, block->x, block->y);
}

void Dft_CSyntaxCheck::Record(Dft_CElement& e, const std::string& upper, const std::string& type) {
    m_constants.push_back(Dft_CConstant{upper, type});
    e.typeName = type;
}

int Dft_CSyntaxCheck::Check(const std::vector<Dft_CElement*>& elements) {
    m_elements = &elements;
    int faults = 0;
    for (Dft_CElement* e : elements) {
        const int found = CheckName(*e);
        // Each fault also leaves a trace line with the element's kind code and name.
        for (int i = 0; i < found; ++i)
            plat::trace::Trace("Dft_CSyntaxCheck : " + std::to_string(e->kind) + " " + e->name);
        faults += found;
    }
    return faults;
}

int Dft_CSyntaxCheck::CheckName(Dft_CElement& e) {
    // The replacement comes before the other tests, so the defined word's text is what gets
    // checked: a variable whose word stands for "10" ends up as a constant. Contacts and coils
    // keep their names.
    if (e.kind == DFT_VAR && m_words != nullptr) {
        auto word = m_words->find(ToUpperAscii(e.name));
        if (word != m_words->end()) e.name = word->second.m_strText;
    }
    const std::string upper = ToUpperAscii(e.name);
    const bool named = e.kind == DFT_CST || e.kind == DFT_VAR || Dft_IsLadder(e.kind);
    if (std::find(kKeywords.begin(), kKeywords.end(), upper) != kKeywords.end()) {
        Report(KEYWORD_NAME, e);
        return 1;
    }
    if (named && upper.empty()) {
        Report(NO_NAME, e);
        return 1;
    }
    if (named && IsLiteralText(upper)) {
        if (Dft_IsCoil(e.kind)) {
            Report(COIL_LITERAL, e);
            return 1;
        }
        const int found = CheckLiteral(e);
        // The element becomes a constant even when its literal is faulty. A contact keeps its
        // kind, as it is still part of the ladder.
        if (!Dft_IsContact(e.kind)) e.kind = DFT_CST;
        return found;
    }
    if (e.kind != DFT_PAR) return 0;
    if (!upper.empty()) return CheckLiteral(e);
    Report(NO_NAME, e);
    return 1;
}

// Needs a name that isn't empty, since the first character picks the rule; CheckName sees to that.
int Dft_CSyntaxCheck::CheckLiteral(Dft_CElement& e) {
    const std::string u = ToUpperAscii(e.name);
    if (u == "TRUE" || u == "FALSE") {
        Record(e, u, "BOOLEAN");
        return 0;
    }
    const char c = u[0];
    auto fault = [&](int32_t number) {
        Report(number, e);
        return 1;
    };
    if (c == '\'') {
        const std::string inner = u.size() > 1 ? u.substr(1, u.size() - 2) : std::string();
        bool valid = u.size() == 1 || u.back() == '\'';
        // A quote inside the string must have "$" before it: 'it$'s' passes, 'it's' is a fault.
        for (size_t i = 0; valid && i < inner.size(); ++i)
            if (inner[i] == '\'' && (i == 0 || inner[i - 1] != '$')) valid = false;
        if (!valid) return fault(BAD_STRING);
        Record(e, u, "STRING");
        return 0;
    }
    // Dates and times are checked by the build's shared literal rules, the
    // ones the rest of the build reads them by (days, fractions and "_"
    // between the units of a time too). A name without its prefix is one
    // fault with one message, the block's number for a parameter.
    if (c == 'D') {
        if (!LIT_IsDate(e.name)) return fault(BAD_DATE);
        Record(e, u, "DATE");
        return 0;
    }
    if (c == 'T') {
        if (!LIT_IsTime(e.name)) return fault(BAD_TIME);
        Record(e, u, "TIME");
        return 0;
    }
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-') return fault(BAD_NUMBER);
    // Only a point makes a number real: "1E5" goes to the integer check, where "E" counts as a
    // wrong character. REAL is tried before LREAL, so the smaller type wins.
    if (u.find('.', 1) != std::string::npos) {
        if (LIT_IsReal(u)) Record(e, u, "REAL");
        else if (LIT_IsLReal(u)) Record(e, u, "LREAL");
        else {
            // Two messages, but counted as one fault.
            Report(BAD_REAL, e);
            Report(BAD_NUMBER, e);
            return 1;
        }
        return 0;
    }
    return CheckInteger(e, u);
}

int Dft_CSyntaxCheck::CheckInteger(Dft_CElement& e, const std::string& u) {
    // "_" between digits is taken in every base, as IEC literals allow it;
    // the value is read by the shared integer reader.
    const struct {
        const char* prefix;
        const char* digits;
        int32_t message;
    } bases[] = {{"16#", "0123456789ABCDEF_", BAD_HEX}, {"8#", "01234567_", BAD_OCTAL}, {"2#", "01_", BAD_BINARY}};
    int bad = 0;
    int32_t message = BAD_DECIMAL;
    bool based = false;
    // The first character is already known to be a digit or a sign, so a decimal is tested from
    // its second one on. A base prefix must open the text: in "-16#FF" the "#" and both "F" count
    // as wrong decimal digits.
    std::string digits = u.substr(1);
    for (const auto& b : bases) {
        if (StartsWith(u, b.prefix)) {
            based = true;
            message = b.message;
            digits = u.substr(std::string(b.prefix).size());
            for (char d : digits) bad += std::string(b.digits).find(d) == std::string::npos ? 1 : 0;
        }
    }
    if (!based)
        for (char d : digits) bad += std::isdigit(static_cast<unsigned char>(d)) || d == '_' ? 0 : 1;
    if (bad > 0) Report(message, e);
    LIT_CIntegerLiteral literal;
    uint64_t value = 0;
    int negative = 0;
    if (bad > 0 || !literal.ParseValue(u, &value, &negative)) {
        Report(BAD_NUMBER, e, true);
        if (bad > 0) Report(BAD_NUMBER, e);
        return bad;
    }
    const auto v = static_cast<int64_t>(value);
    std::string type;
    // Takes the first type that fits, signed before unsigned at each width: 100 gives SINT, 200
    // USINT, 300 INT, 40000 UINT, 3000000000 UDINT and 5000000000 LINT. A based literal is a bit
    // pattern and takes the signed type of its width, so the unsigned branches are left to
    // decimals.
    if (!negative && (value >> 63) != 0) type = based ? "LINT" : "ULINT";
    else if ((v >= -128 && v <= 127) || (based && literal.FitsByte())) type = "SINT";
    else if (v >= 0 && v <= 255) type = "USINT";
    else if ((v >= -32768 && v <= 32767) || (based && literal.FitsWord())) type = "INT";
    else if (v >= 0 && v <= 65535) type = "UINT";
    else if ((v >= INT32_MIN && v <= INT32_MAX) || (based && literal.FitsDWord())) type = "DINT";
    else type = (value >> 32) != 0 ? "LINT" : "UDINT";
    // Not done through Record, which would put the exact type in typeName; that field must read
    // "ANA" here.
    m_constants.push_back(Dft_CConstant{u, type});
    e.literalType = type;
    e.typeName = "ANA";
    return 0;
}
