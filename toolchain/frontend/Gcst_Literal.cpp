// Conversion of ST literal words into constants of the current symbol table.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Operand.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/frontend/Gcst_Lexer.h"
#include "toolchain/frontend/Gcst_LexerState.h"
#include "toolchain/frontend/Gcst_Messages.h"
#include "toolchain/frontend/Iec_Literals.h"
#include "shared/checks/LIT_Literals.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

using namespace gclb;

namespace {

constexpr uint64_t kDintMax = 2147483647u;
constexpr uint64_t kLintMax = UINT64_C(9223372036854775807);

// The work state of one conversion.
struct Conversion {
    const std::string& word;
    size_t pos = 0;
    std::string buffer;
    bool wide = false;       // beyond DINT: typed LINT
    bool longReal = false;   // beyond REAL: typed LREAL
    bool refusedReal = false;
    bool failed = false;     // a message was reported: no further attempt

    explicit Conversion(const std::string& w) : word(w) {}
    bool AtEnd() const { return pos >= word.size(); }
};

void ReportLiteral(int32_t number, const std::string& text) {
    const GCST_LexerState& st = gcst0lex_State();
    if (st.ctx) cls_gclb0sym(st.ctx).Err(0, number, 0, &text);
}

// A negative literal assigned directly: ":=" then "-" before the word.
bool IsNegatedAssignment() {
    const GCST_LexerState& st = gcst0lex_State();
    return st.prevText == ":=" && st.beforeText == "-";
}

// The elementary type of the assignment target, 0 without one.
uint32_t TargetType() {
    const GCST_LexerState& st = gcst0lex_State();
    const cls_gclb0smb* target = st.ctx ? st.ctx->GetCurrentVar() : nullptr;
    if (!target) return 0;
    if (target->GetType()) return target->GetType();
    return target->GetTypeSymbol() ? target->GetTypeSymbol()->GetType() : 0;
}

int DigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

bool ScanDigits(Conversion& cv, int base) {
    if (base != 10) {
        const std::string prefix = std::to_string(base) + "#";
        if (cv.word.compare(cv.pos, prefix.size(), prefix) != 0) return false;
        cv.pos += prefix.size();
    }
    auto isDigit = [&](size_t p) { return p < cv.word.size() && DigitValue(cv.word[p]) < base; };
    if (!isDigit(cv.pos)) return false;
    while (cv.pos < cv.word.size()) {
        if (isDigit(cv.pos)) {
            cv.buffer.push_back(cv.word[cv.pos++]);
        } else if (cv.word[cv.pos] == '_') {
            if (!isDigit(cv.pos + 1)) return false;
            ++cv.pos;
        } else {
            break;
        }
    }
    return true;
}

// The digits of the buffer in a base, to a decimal text.
bool ConvertDigits(Conversion& cv, int base) {
    uint64_t value = 0;
    double approx = 0.0;
    for (char c : cv.buffer) {
        const uint64_t next = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(DigitValue(c));
        const double nextApprox = approx * base + DigitValue(c);
        if ((next - DigitValue(c)) / static_cast<uint64_t>(base) != value || nextApprox < approx) {
            ReportLiteral(gcst_msg::OUT_OF_RANGE, cv.word);
            cv.failed = true;
            return false;
        }
        value = next;
        approx = nextApprox;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    cv.buffer = text;
    // DINT holds -2^31 to 2^31 - 1, so a literal above 2^31 - 1 is typed
    // LINT; the DINT constant of its value is still declared, which a
    // negated -2^31 assigned to a DINT takes.
    cv.wide = value > kDintMax;

    const bool negated = IsNegatedAssignment();
    // A decimal word beyond LINT assigned to a LINT is no literal: the word
    // stays unknown, and the lexer says so.
    if (!negated && base == 10 && value > kLintMax && TargetType() == T_LINT) return false;
    if (negated) {
        struct Limit {
            uint32_t type;
            uint64_t magnitude;  // largest accepted; 0 with a message number below: always refused
            int32_t message;
        };
        static const Limit kLimits[] = {
            {T_DINT, UINT64_C(2147483648), gcst_msg::OUT_OF_RANGE},
            {T_SINT, 128, gcst_msg::OUT_OF_RANGE},
            {T_INT, 32768, gcst_msg::OUT_OF_RANGE},
            {T_LINT, UINT64_C(9223372036854775808), gcst_msg::OUT_OF_RANGE},
            {T_USINT, 0, gcst_msg::NEGATIVE_USINT},
            {T_UINT, 0, gcst_msg::NEGATIVE_UINT},
            {T_UDINT, 0, gcst_msg::NEGATIVE_UDINT},
            {T_ULINT, 0, gcst_msg::NEGATIVE_ULINT},
        };
        const uint32_t target = TargetType();
        for (const Limit& l : kLimits) {
            if (l.type != target) continue;
            if (l.magnitude == 0 || value > l.magnitude) {
                ReportLiteral(l.message, l.message == gcst_msg::OUT_OF_RANGE ? cv.word : std::string("-"));
                cv.failed = true;
                return false;
            }
        }
    }
    return true;
}

bool TryInteger(Conversion& cv) {
    for (int base : {10, 2, 8, 16}) {
        cv.pos = 0;
        cv.buffer.clear();
        if (ScanDigits(cv, base) && cv.AtEnd()) return ConvertDigits(cv, base);
    }
    return false;
}

bool ScanExponent(Conversion& cv) {
    if (cv.AtEnd()) return true;
    const char e = cv.word[cv.pos];
    if (e != 'E' && e != 'F') return true;
    ++cv.pos;
    cv.buffer.push_back('E');
    if (!cv.AtEnd() && (cv.word[cv.pos] == '+' || cv.word[cv.pos] == '-')) cv.buffer.push_back(cv.word[cv.pos++]);
    return ScanDigits(cv, 10);
}

bool TryReal(Conversion& cv) {
    cv.pos = 0;
    cv.buffer.clear();
    const bool digitsFirst = ScanDigits(cv, 10);
    if (digitsFirst && !cv.AtEnd() && cv.word[cv.pos] == '.') {
        cv.buffer.push_back(cv.word[cv.pos++]);
        if (ScanDigits(cv, 10) && ScanExponent(cv) && cv.AtEnd()) {
            cv.longReal = !LIT_IsReal(cv.buffer);
            return true;
        }
        return false;
    }
    // An integer assigned negated to a real target: the literal must be
    // written as a real.
    const uint32_t target = TargetType();
    if (digitsFirst && IsNegatedAssignment() && (target == T_REAL || target == T_LREAL)) {
        ReportLiteral(gcst_msg::OUT_OF_RANGE, cv.word);
        cv.refusedReal = true;
        cv.failed = true;
    }
    return false;
}

// Type of a number: REAL, DINT, or 0 for none.
uint32_t TryNumber(Conversion& cv) {
    if (TryReal(cv)) return T_REAL;
    if (cv.refusedReal) return 0;
    if (TryInteger(cv)) return T_DINT;
    return 0;
}

bool TryString(const std::string& word, std::string& value) {
    if (word.size() < 2 || word[0] != '\'') return false;
    for (size_t i = 1; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '\'') {
            if (i != word.size() - 1) return false;
            value = word.substr(1, word.size() - 2);
            return true;
        }
        if (c == '$') {
            if (i + 1 >= word.size()) return false;
            const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(word[i + 1])));
            if (std::string("$'LNPRT").find(e) != std::string::npos) {
                ++i;
            } else if (i + 2 < word.size() && std::isxdigit(static_cast<unsigned char>(word[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(word[i + 2]))) {
                i += 2;
            } else {
                return false;
            }
        }
    }
    return false;
}

// T#, TIME# or a bare duration with a unit: hours, minutes, seconds and
// milliseconds in this order, each optional; with a prefix also days and a
// fraction of the last unit, as the standard writes them (T#1D_2H,
// T#1.5S), read as IL reads them. Returns 1 for a duration, 0 for none, -1
// for one whose value is beyond 32 bits.
int TryDuration(const std::string& word, std::string& value) {
    std::string rest;
    const bool prefixed = gcst0lex_StartsWith("TIME#", word) || gcst0lex_StartsWith("T#", word);
    if (prefixed && word.find_first_of("D.", word.find('#')) != std::string::npos) {
        uint32_t milliseconds = 0;
        const uint16_t status = IEC_ReadTimeLiteral(word, milliseconds);
        if (status == IEC_TIME_OVERFLOW) return -1;
        if (status != IEC_TIME_OK) return 0;
        value = std::to_string(milliseconds);
        return 1;
    }
    if (gcst0lex_StartsWith("TIME#", word))
        rest = word.substr(5);
    else if (gcst0lex_StartsWith("T#", word))
        rest = word.substr(2);
    else if (word.find_first_of("HMS") != std::string::npos && !word.empty() && std::isdigit(static_cast<unsigned char>(word[0])))
        rest = word;
    else
        return 0;
    for (char& c : rest)
        if (c == '@') c = '?';
    if (const size_t ms = rest.find("MS"); ms != std::string::npos) rest.replace(ms, 2, "@@");
    uint64_t total = 0;
    const std::pair<const char*, uint64_t> units[] = {{"H", 3600000}, {"M", 60000}, {"S", 1000}, {"@@", 1}};
    size_t pos = 0;
    for (const auto& [unit, factor] : units) {
        const size_t at = rest.find(unit, pos);
        if (at == std::string::npos) continue;
        const std::string digits = rest.substr(pos, at - pos);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10)
            return 0;
        total += std::stoull(digits) * factor;
        pos = at + std::char_traits<char>::length(unit);
        if (pos < rest.size() && rest[pos] == '_') ++pos;
    }
    if (pos != rest.size()) return 0;
    // TIME holds unsigned 32-bit milliseconds.
    if (total > UINT32_MAX) return -1;
    value = std::to_string(total);
    return 1;
}

// 1 a date, 0 none, -1 a bad date (reported).
int TryDate(const std::string& word, std::string& value) {
    std::string rest;
    if (gcst0lex_StartsWith("DATE#", word))
        rest = word.substr(5);
    else if (gcst0lex_StartsWith("D#", word))
        rest = word.substr(2);
    else
        return 0;
    int64_t seconds = -1;
    const int32_t status = IecDateLiteral().ParseDate(rest, seconds);
    static const int32_t kMessages[] = {0, gcst_msg::OUT_OF_RANGE, gcst_msg::BAD_DAY, gcst_msg::BAD_MONTH,
                                        gcst_msg::BAD_YEAR, gcst_msg::BAD_DATE};
    if (status != IecDateLiteral::OK) {
        ReportLiteral(status >= 1 && status <= 5 ? kMessages[status] : gcst_msg::OUT_OF_RANGE, word);
        return -1;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, static_cast<uint64_t>(seconds));
    value = text;
    return 1;
}

int32_t NumberOf(const cls_gclb0smb* s) { return s ? s->GetNumber() : -1; }

}  // namespace

int32_t gcst0lex_DeclareConstant(const std::string& typeName, const std::string& value) {
    const GCST_LexerState& st = gcst0lex_State();
    if (!st.ctx || !st.ctx->GetSymbolTable()) return -1;
    for (const ElementaryType& t : ElementaryTypes())
        if (typeName == t.name) return NumberOf(st.ctx->GetSymbolTable()->DeclareConstant(t.code, value));
    return -1;
}

int32_t gcst0lex_MakeLiteral(const std::string& word) {
    const GCST_LexerState& st = gcst0lex_State();
    cls_gclb0ctx* ctx = st.ctx;
    cls_gclb0tsy* table = ctx ? ctx->GetSymbolTable() : nullptr;
    if (!table || word.empty()) return -2;

    Conversion cv(word);
    if (const uint32_t type = TryNumber(cv)) {
        if (type == T_DINT) {
            const uint32_t lookup = cv.wide ? T_LINT : T_DINT;
            const int32_t found = table->FindConstant(lookup, cv.buffer);
            if (found >= 0) return found;
            // Every integer type the value fits gets its constant.
            return NumberOf(table->DeclareIntegerConstant(lookup, cv.buffer));
        }
        // A real literal is LREAL where its value needs it or where it is
        // assigned to an LREAL: an expression of literals is then computed
        // in the target's precision.
        const uint32_t lookup = cv.longReal || TargetType() == T_LREAL ? T_LREAL : T_REAL;
        cls_gclb0smb* real = cls_gclb0tmp::ConstantOfType(*ctx, T_REAL, true, cv.buffer);
        cls_gclb0smb* lreal = cls_gclb0tmp::ConstantOfType(*ctx, T_LREAL, true, cv.buffer);
        return NumberOf(lookup == T_LREAL ? lreal : real);
    }
    if (cv.failed) return GCST_LITERAL_REPORTED;

    std::string value;
    if (TryString(word, value)) {
        const int32_t found = table->FindConstant(T_STRING, value);
        if (found >= 0) return found;
        cls_gclb0smb* s = cls_gclb0tmp::ConstantOfType(*ctx, T_STRING, true, value);
        if (s) s->SetLength(static_cast<int32_t>(value.size()));
        return NumberOf(s);
    }
    switch (TryDuration(word, value)) {
    case 1: {
        const int32_t found = table->FindConstant(T_TIME, value);
        return found >= 0 ? found : gcst0lex_DeclareConstant("TIME", value);
    }
    case -1: return -1;
    default: break;
    }
    switch (TryDate(word, value)) {
    case 1: {
        const int32_t found = table->FindConstant(T_DATE, value);
        return found >= 0 ? found : gcst0lex_DeclareConstant("DATE", value);
    }
    case -1: return GCST_LITERAL_REPORTED;
    default: break;
    }
    return -2;
}
