// The case texts of the semantics road read into declarations and bodies,
// and the values read back compared with the expected IEC text.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "toolchain/road/tests/SemanticsRoad.h"

namespace semantics {

namespace text_reader {

// The cast to unsigned char keeps std::toupper defined for negative char values. One byte becomes
// one byte, so a position in the result is the same position in the text; the cursor relies on
// that.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A cursor over the case text: words, numbers and punctuation, with
// blanks and (* comments *) skipped.
class Cursor {
public:
    // Only a reference to the text is kept, so the string must outlive the cursor. ReadCaseText
    // meets this by reading from its own parameter.
    explicit Cursor(const std::string& text) : m_text(text) {}

    // Blanks and comments may alternate, so the loop goes on until neither follows. Afterwards the
    // position is at most the length of the text, which compare and substr need to work at its end
    // without throwing.
    void SkipBlanks() {
        for (;;) {
            while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
                ++m_at;
            if (m_text.compare(m_at, 2, "(*") != 0) return;
            const size_t end = m_text.find("*)", m_at + 2);
            if (end == std::string::npos) Fail("a comment is not closed");
            m_at = end + 2;
        }
    }
    bool AtEnd() {
        SkipBlanks();
        return m_at >= m_text.size();
    }
    // The next word (letters, digits, '_') without taking it; empty when
    // none starts here.
    std::string PeekWord() {
        SkipBlanks();
        size_t end = m_at;
        while (end < m_text.size() && IsWordChar(m_text[end])) ++end;
        return Upper(m_text.substr(m_at, end - m_at));
    }
    std::string Word() {
        const std::string word = PeekWord();
        if (word.empty()) Fail("a name is missing");
        m_at += word.size();
        return word;
    }
    // A name as written (the case of its letters kept).
    std::string Name() {
        const std::string word = PeekWord();
        if (word.empty()) Fail("a name is missing");
        std::string name = m_text.substr(m_at, word.size());
        m_at += word.size();
        return name;
    }
    void Expect(const std::string& word) {
        if (Word() != word) Fail("'" + word + "' is missing");
    }
    // Matches the characters as they stand, with no word boundary and no change of case. On a
    // mismatch only blanks and comments are consumed, so a caller can go on to try another symbol.
    bool Take(const std::string& symbol) {
        SkipBlanks();
        if (m_text.compare(m_at, symbol.size(), symbol) != 0) return false;
        m_at += symbol.size();
        return true;
    }
    void Need(const std::string& symbol) {
        if (!Take(symbol)) Fail("'" + symbol + "' is missing");
    }
    int Integer() {
        SkipBlanks();
        int value = 0;
        const char* begin = m_text.data() + m_at;
        // from_chars stops at the first character that is no digit, so "1..10" gives 1 and leaves
        // ".." for the next Need. A minus sign is accepted, a plus sign is not, and a number too
        // large for int ends in the same failure as a missing one.
        const auto [end, error] = std::from_chars(begin, m_text.data() + m_text.size(), value);
        if (error != std::errc()) Fail("a number is missing");
        m_at += static_cast<size_t>(end - begin);
        return value;
    }
    // The text up to the next ';' outside quotes, trimmed.
    std::string UpToSemicolon() {
        SkipBlanks();
        const size_t begin = m_at;
        char quote = 0;
        // A ';' inside quotes belongs to the value: 'a;b' is read whole. Only the kind of quote
        // that opened a literal closes it. The ending ';' itself stays for the caller to take.
        while (m_at < m_text.size() && (quote || m_text[m_at] != ';')) {
            if (quote && m_text[m_at] == quote)
                quote = 0;
            else if (!quote && (m_text[m_at] == '\'' || m_text[m_at] == '"'))
                quote = m_text[m_at];
            ++m_at;
        }
        std::string value = m_text.substr(begin, m_at - begin);
        while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
            value.pop_back();
        return value;
    }
    // The raw text from here to the word `end` (taken too).
    std::string RawUpTo(const std::string& end) {
        // `end` must be upper case, as the search runs on an upper-cased copy; the result is cut
        // from the text with its own case. Nothing is skipped from the cursor on, so comments
        // inside the raw text are kept.
        size_t from = m_at;
        for (;;) {
            const size_t found = Upper(m_text).find(end, from);
            if (found == std::string::npos) Fail("'" + end + "' is missing");
            // A hit counts only as a whole word. END_FUNCTION is found inside END_FUNCTION_BLOCK
            // too, but the '_' behind it rejects that hit, and the search goes on one character
            // further.
            const bool before = found == 0 || !IsWordChar(m_text[found - 1]);
            const bool after =
                found + end.size() >= m_text.size() || !IsWordChar(m_text[found + end.size()]);
            if (before && after) {
                std::string raw = m_text.substr(m_at, found - m_at);
                m_at = found + end.size();
                return raw;
            }
            from = found + 1;
        }
    }
    [[noreturn]] void Fail(const std::string& what) const {
        const size_t line =
            static_cast<size_t>(std::count(
                m_text.begin(), m_text.begin() + static_cast<long>(std::min(m_at, m_text.size())),
                '\n')) +
            1;
        throw std::runtime_error("case text, line " + std::to_string(line) + ": " + what);
    }

private:
    const std::string& m_text;
    size_t m_at = 0;
};

// <type>: a name, STRING(<n>), or ARRAY[<bounds>] OF <name>.
void ReadType(Cursor& in, std::string& type, int& stringSize, std::vector<Dimension>& dimensions) {
    // Dimensions are appended, not replaced, so `dimensions` has to come in empty; both callers
    // pass it from a fresh object. "ARRAY[1..3, 0..7] OF INT" gives {1, 3} and {0, 7} and the type
    // INT.
    if (in.PeekWord() == "ARRAY") {
        in.Word();
        in.Need("[");
        do {
            Dimension d;
            d.low = in.Integer();
            in.Need("..");
            d.high = in.Integer();
            dimensions.push_back(d);
        } while (in.Take(","));
        in.Need("]");
        in.Expect("OF");
    }
    type = in.Word();
    if (type == "STRING" && in.Take("(")) {
        stringSize = in.Integer();
        in.Need(")");
    }
}

// Lines "<name> {, <name>} : <type> [:= <value>];" up to END_VAR or END_STRUCT.
void ReadDeclarations(Cursor& in, const std::string& end, Declaration::Section section,
                      std::vector<Declaration>& out) {
    // The end word is only peeked at until the loop is over. At the end of the text PeekWord gives
    // an empty word, so AtEnd has to be asked, or the failure would blame a missing name instead
    // of the missing end word.
    while (in.PeekWord() != end) {
        if (in.AtEnd()) in.Fail("'" + end + "' is missing");
        std::vector<std::string> names{in.Name()};
        while (in.Take(",")) names.push_back(in.Name());
        in.Need(":");
        Declaration d;
        d.section = section;
        ReadType(in, d.type, d.stringSize, d.dimensions);
        if (in.Take(":=")) d.initialValue = in.UpToSemicolon();
        in.Need(";");
        // One line with several names makes one declaration for each, all with the same type,
        // bounds and value: "a, b : INT := 3;" gives a and then b, both with the value 3.
        for (const std::string& name : names) {
            d.name = name;
            out.push_back(d);
        }
    }
    in.Word();
}

// The language a body's "#info=" block names (ST without one).
int LanguageOfBody(const std::string& body) {
    struct Tag {
        const char* text;
        int language;
    };
    static constexpr Tag kTags[] = {{"#info= IL", 3},
                                    {"#info= RVL", 4},
                                    {"#info= FBD", 5},
                                    {"#info= SFC", 1},
                                    {"#info= FC", 7}};
    // An SFC body holds its steps, its actions and conditions in blocks of
    // their own languages.
    if (body.find("#info= FC") == std::string::npos && body.find("INITIAL_STEP") != std::string::npos)
        return 1;
    // The table's order decides, not the place in the body: with both an IL and an FBD block the
    // answer is 3, since the IL tag is tried first.
    for (const Tag& tag : kTags)
        if (body.find(tag.text) != std::string::npos) return tag.language;
    return 2;
}

void ReadPou(Cursor& in, PouText::Kind kind, const std::string& end, CaseText& out) {
    PouText pou;
    pou.kind = kind;
    pou.name = in.Name();
    if (kind == PouText::Kind::Function) {
        in.Need(":");
        pou.result = in.Word();
    }
    struct SectionWord {
        const char* word;
        Declaration::Section section;
    };
    static constexpr SectionWord kSections[] = {{"VAR", Declaration::Section::Local},
                                                {"VAR_INPUT", Declaration::Section::Input},
                                                {"VAR_OUTPUT", Declaration::Section::Output},
                                                {"VAR_GLOBAL", Declaration::Section::Global}};
    // One round reads at most one section, because `word` is not peeked again until the next
    // round. Sections may therefore come in any order and more than once, and the first word that
    // opens none of them ends the header.
    for (bool more = true; more;) {
        more = false;
        const std::string word = in.PeekWord();
        for (const SectionWord& s : kSections)
            if (word == s.word) {
                in.Word();
                ReadDeclarations(in, "END_VAR", s.section, pou.variables);
                more = true;
            }
    }
    // Comments between the last section and the first statement are skipped with the blanks and do
    // not become part of the body.
    in.SkipBlanks();
    pou.body = in.RawUpTo(end);
    while (!pou.body.empty() && std::isspace(static_cast<unsigned char>(pou.body.front())))
        pou.body.erase(0, 1);
    while (!pou.body.empty() && std::isspace(static_cast<unsigned char>(pou.body.back())))
        pou.body.pop_back();
    pou.body += "\n";
    pou.language = LanguageOfBody(pou.body);
    out.pous.push_back(std::move(pou));
}

void ReadTypeText(Cursor& in, CaseText& out) {
    TypeText type;
    type.name = in.Word();
    in.Need(":");
    if (in.PeekWord() == "STRUCT") {
        in.Word();
        type.structure = true;
        ReadDeclarations(in, "END_STRUCT", Declaration::Section::Local, type.fields);
    } else {
        ReadType(in, type.element, type.stringSize, type.dimensions);
        // A plain alias such as "T : INT;" leaves the dimensions empty and is refused, so a type
        // stored without `structure` has at least one dimension.
        if (type.dimensions.empty())
            in.Fail("type " + type.name + " is neither a structure nor an array");
    }
    in.Take(";");
    in.Expect("END_TYPE");
    out.types.push_back(std::move(type));
}

}  // namespace text_reader

CaseText ReadCaseText(const std::string& text) {
    using namespace text_reader;
    Cursor in(text);
    CaseText out;
    // Each turn takes the opening keyword, and the reader it picks takes everything through the
    // matching end word, so the next turn starts at the following declaration. Types and POUs may
    // be mixed; each kind keeps the order of the text.
    while (!in.AtEnd()) {
        const std::string word = in.Word();
        if (word == "TYPE")
            ReadTypeText(in, out);
        else if (word == "PROGRAM")
            ReadPou(in, PouText::Kind::Program, "END_PROGRAM", out);
        else if (word == "FUNCTION")
            ReadPou(in, PouText::Kind::Function, "END_FUNCTION", out);
        else if (word == "FUNCTION_BLOCK")
            ReadPou(in, PouText::Kind::Block, "END_FUNCTION_BLOCK", out);
        else
            in.Fail("'" + word + "' does not start a type or a POU");
    }
    return out;
}

// ---------------------------------------------------------------------------
// Values

namespace value_match {

using text_reader::Upper;

std::string Hex(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
        text += ' ';
    }
    return text;
}

// The value of `bytes` as an unsigned number of their width (host order).
uint64_t Raw(const std::vector<unsigned char>& bytes) {
    uint64_t v = 0;
    std::memcpy(&v, bytes.data(), std::min<size_t>(bytes.size(), 8));
    return v;
}

// An integer literal: optional sign, optional 2#/8#/16# base, '_' between
// digits.
bool ReadInteger(std::string text, __int128& value) {
    for (size_t at; (at = text.find('_')) != std::string::npos;) text.erase(at, 1);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    int base = 10;
    if (const size_t hash = text.find('#'); hash != std::string::npos) {
        // The part before '#' is the base: "16#FF" gives base 16 and the digits "FF". A prefix
        // that is no number makes atoi return 0, which the check below refuses.
        base = std::atoi(text.substr(0, hash).c_str());
        text.erase(0, hash + 1);
    }
    if (text.empty() || (base != 2 && base != 8 && base != 10 && base != 16)) return false;
    unsigned __int128 v = 0;
    for (char c : text) {
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : std::isxdigit(static_cast<unsigned char>(c))
                              ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                              : 99;
        if (digit >= base) return false;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // The bound keeps the next multiplication, by at most 16, far inside 128 bits. It still
        // lets values wider than 64 bits through, so that SameInteger can report that they do not
        // fit.
        if (v > (static_cast<unsigned __int128>(1) << 70)) return false;
    }
    value = negative ? -static_cast<__int128>(v) : static_cast<__int128>(v);
    return true;
}

// A TIME literal in milliseconds: T# or TIME#, an optional sign, then
// whole numbers with the units d, h, m, s, ms.
bool ReadTime(const std::string& text, __int128& ms) {
    const std::string upper = Upper(text);
    size_t at = upper.rfind("T#", 0) == 0      ? 2
                : upper.rfind("TIME#", 0) == 0 ? 5
                                               : std::string::npos;
    if (at == std::string::npos) return false;
    bool negative = false;
    if (at < upper.size() && upper[at] == '-') {
        negative = true;
        ++at;
    }
    __int128 total = 0;
    bool any = false;
    while (at < upper.size()) {
        if (upper[at] == '_') {
            ++at;
            continue;
        }
        __int128 n = 0;
        size_t digits = 0;
        while (at < upper.size() && std::isdigit(static_cast<unsigned char>(upper[at]))) {
            n = n * 10 + (upper[at++] - '0');
            ++digits;
        }
        if (!digits) return false;
        __int128 unit = 0;
        // "MS" has to be tried before 'M', or "5ms" would be taken as 5 minutes and then fail at
        // the S. At the end of the text upper[at] is the terminating null, so a number without a
        // unit is refused.
        if (upper.compare(at, 2, "MS") == 0)
            unit = 1, at += 2;
        else if (upper[at] == 'D')
            unit = 86400000, ++at;
        else if (upper[at] == 'H')
            unit = 3600000, ++at;
        else if (upper[at] == 'M')
            unit = 60000, ++at;
        else if (upper[at] == 'S')
            unit = 1000, ++at;
        else
            return false;
        total += n * unit;
        any = true;
    }
    ms = negative ? -total : total;
    return any;
}

// Whether the bytes hold `value` in their width (the value must fit the
// width as a signed or an unsigned number).
bool SameInteger(const std::vector<unsigned char>& bytes, __int128 value, std::string& why) {
    const int bits = static_cast<int>(bytes.size()) * 8;
    if (bits == 0 || bits > 64) {
        why = "a value of " + std::to_string(bytes.size()) + " bytes is not an integer";
        return false;
    }
    // The range joins both readings of the width: for 8 bits it is -128 to 255. The limit of 64
    // bits above keeps these shifts inside __int128.
    const __int128 low = -(static_cast<__int128>(1) << (bits - 1));
    const __int128 high = (static_cast<__int128>(1) << bits) - 1;
    if (value < low || value > high) {
        why = "the expected value does not fit " + std::to_string(bits) + " bits";
        return false;
    }
    const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t raw = Raw(bytes) & mask;
    // Comparing the masked bits lets either spelling match: the byte FF equals an expected -1 as
    // well as 255.
    if (raw == (static_cast<uint64_t>(value) & mask)) return true;
    // Moves the sign bit up to bit 63 and shifts back, which fills with the sign: the byte FE is
    // shown as -2 beside its unsigned 254.
    const int64_t asSigned = bits == 64 ? static_cast<int64_t>(raw)
                                        : static_cast<int64_t>(raw << (64 - bits)) >> (64 - bits);
    why = "read " + std::to_string(asSigned) + " (unsigned " + std::to_string(raw) + ")";
    return false;
}

// Without '~' the match is bit for bit, so 0.0 and -0.0 differ; with '~' the precision of the
// written text sets how far the value may be off.
bool SameReal(const std::vector<unsigned char>& bytes, std::string text, std::string& why) {
    bool near = false;
    if (!text.empty() && text[0] == '~') {
        near = true;
        text.erase(0, 1);
    }
    for (size_t at; (at = text.find('_')) != std::string::npos;) text.erase(at, 1);
    char* end = nullptr;
    double read = 0;
    bool same = false;
    if (bytes.size() == 4) {
        // The text is converted straight to the width of the value. Going through double first
        // could round twice and differ in the last bit.
        float f = 0, expected = std::strtof(text.c_str(), &end);
        std::memcpy(&f, bytes.data(), 4);
        read = f;
        same = std::memcmp(&f, &expected, 4) == 0;
    } else if (bytes.size() == 8) {
        double d = 0, expected = std::strtod(text.c_str(), &end);
        std::memcpy(&d, bytes.data(), 8);
        read = d;
        same = std::memcmp(&d, &expected, 8) == 0;
    } else {
        why = "a value of " + std::to_string(bytes.size()) + " bytes is not a real";
        return false;
    }
    if (!end || *end) {
        why = "'" + text + "' is not a real number";
        return false;
    }
    if (near) {
        // Half a unit of the last digit written.
        const size_t exponent = text.find_first_of("eE");
        const std::string mantissa = text.substr(0, exponent);
        const size_t point = mantissa.find('.');
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
        const int power =
            exponent == std::string::npos ? 0 : std::atoi(text.c_str() + exponent + 1);
        // "3.14" has two decimals and allows 0.005; "1.5e3" has one decimal and power 3, so it
        // allows 0.5 * 10^2 = 50.
        const double tolerance = 0.5 * std::pow(10.0, power - decimals);
        same = std::fabs(read - std::strtod(text.c_str(), nullptr)) <= tolerance;
    }
    if (!same) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "read %.17g", read);
        why = shown;
    }
    return same;
}

bool SameString(const std::vector<unsigned char>& bytes, const std::string& text,
                std::string& why) {
    // The exchange layer's string: maximum length, current length,
    // characters, terminator.
    const std::string expected = text.substr(1, text.size() - 2);
    // Both length bytes must be there and the current length must fit behind them: {80, 3, 'a',
    // 'b', 'c', 0} passes, as 3 + 2 is not above 6. The maximum length and the terminator are not
    // compared.
    if (bytes.size() < 2 || bytes[1] + 2u > bytes.size()) {
        why = "not a string: " + Hex(bytes);
        return false;
    }
    const std::string read(reinterpret_cast<const char*>(bytes.data()) + 2, bytes[1]);
    if (read == expected) return true;
    why = "read '" + read + "'";
    return false;
}

bool IsRealType(const std::string& type) { return type == "REAL" || type == "LREAL"; }

}  // namespace value_match

bool MatchesValue(const std::vector<unsigned char>& read, const std::string& type,
                  const std::string& expected, std::string& why) {
    using namespace value_match;
    const std::string upper = Upper(expected);
    if (expected.size() >= 2 && expected.front() == '\'' && expected.back() == '\'')
        return SameString(read, expected, why);
    // Has to come before the test for real text, since TRUE and FALSE both contain an 'E'.
    if (upper == "TRUE" || upper == "FALSE") {
        if (read.size() == 1 && read[0] == (upper == "TRUE" ? 1 : 0)) return true;
        why = "read " + Hex(read);
        return false;
    }
    __int128 value = 0;
    if (ReadTime(expected, value)) return SameInteger(read, value, why);
    // The '#' excludes based integers, whose hex digits may include an 'E', as in 16#1E. A value
    // of a real type is compared as a real even when its expected text is just "5".
    const bool realText = expected.find_first_of(".eE~") != std::string::npos &&
                          expected.find('#') == std::string::npos;
    if (IsRealType(type) || realText) return SameReal(read, expected, why);
    if (ReadInteger(expected, value)) return SameInteger(read, value, why);
    why = "the expected text '" + expected + "' cannot be read";
    return false;
}

}  // namespace semantics
