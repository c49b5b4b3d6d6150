// The LD program: reading and writing its source text.
#include "controls/Nak/Nak_CLDProg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <span>
#include <tuple>

#include "shared/protect/QzCCryptFile.h"

namespace {

// ---------------------------------------------------------------- tokens

struct NakToken {
    enum class Kind { Word, Comment, Delimiter };
    Kind kind = Kind::Word;
    std::string text;  // a comment's text between its delimiters
};

bool NakIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool NakIsDelimiter(char c) {
    return c == ',' || c == ';' || c == '[' || c == ']' || c == '(' || c == ')' || c == '=';
}

// False on a comment without its closer.
bool NakTokenize(const std::string& text, std::vector<NakToken>& out) {
    // One pass from left to right. "XIC [1,0] (*a b*)" becomes the word XIC, the delimiters and
    // numbers of [1,0] one by one, and one comment "a b" with its blanks kept. Tokens found before
    // an unclosed comment stay in `out`, so callers must drop them on false.
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (NakIsBlank(c)) {
            ++i;
        } else if (c == '(' && i + 1 < n && text[i + 1] == '*') {
            // "(*" is tested before the plain delimiters because "(" alone also opens a block's
            // pin list. The search starts behind the star, so "(*)" does not close itself.
            // Comments do not nest: the first "*)" ends one.
            const size_t end = text.find("*)", i + 2);
            if (end == std::string::npos) return false;
            out.push_back({NakToken::Kind::Comment, text.substr(i + 2, end - i - 2)});
            i = end + 2;
        } else if (NakIsDelimiter(c)) {
            out.push_back({NakToken::Kind::Delimiter, std::string(1, c)});
            ++i;
        } else {
            size_t j = i;
            while (j < n && !NakIsBlank(text[j]) && !NakIsDelimiter(text[j]) &&
                   !(text[j] == '(' && j + 1 < n && text[j + 1] == '*'))
                ++j;
            out.push_back({NakToken::Kind::Word, text.substr(i, j - i)});
            i = j;
        }
    }
    return true;
}

// A text of blanks only gives an empty string, because the second loop stops at b.
std::string NakTrim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && NakIsBlank(text[b])) ++b;
    while (e > b && NakIsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// The only test that makes a word an io element. The match is exact and case-sensitive, and a
// keyword missing from this list ends in "unknown element".
bool NakIsIoKeyword(const std::string& word) {
    static const char* const kWords[] = {"XIC", "XIO", "XIP", "XIF", "XIL", "OTE",
                                         "OTO", "OTP", "OTF", "OTS", "OTR"};
    for (const char* k : kWords)
        if (word == k) return true;
    return false;
}

// ---------------------------------------------------------------- parser

class NakRungParser {
public:
    // Keeps a reference to the token vector, so the vector must outlive the parser and stay
    // unchanged while it runs.
    explicit NakRungParser(const std::vector<NakToken>& tokens) : t_(tokens) {}

    bool Program(std::vector<std::string>* pragmas, std::vector<NakRung>& rungs) {
        while (!AtWord("BOF")) {
            // Needed inside the loop because AtWord is also false at the end of the tokens;
            // without it the next line would index past them.
            if (at_ >= t_.size()) return Fail("BOF expected");
            const std::string name = t_[at_].text;
            ++at_;
            if (!Delim("=")) return Fail("= expected after " + name);
            std::string value;
            if (!Comment(value)) return Fail("value of " + name + " expected");
            if (pragmas) pragmas->push_back(name + " = (*" + value + "*)");
        }
        ++at_;
        while (!AtWord("EOF")) {
            if (at_ >= t_.size()) return Fail("EOF expected");
            NakRung rung;
            if (!Rung(rung)) return false;
            rungs.push_back(std::move(rung));
        }
        ++at_;
        // Tokens behind EOF are refused here, which is why ParseRungs cuts the empty-rung lines
        // off before it tokenizes.
        if (at_ != t_.size()) return Fail("text after EOF");
        return true;
    }

    const std::string& Error() const { return error_; }

private:
    // Only the first reason is kept. The innermost rule fails first, so its precise message
    // survives when the rules that called it fail in turn. It returns false so that callers can
    // write `return Fail(...)` or `rule || Fail(...)`.
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    bool AtWord(const char* word) const {
        return at_ < t_.size() && t_[at_].kind == NakToken::Kind::Word && t_[at_].text == word;
    }
    // Word, Delim, Comment and Number move on only when the token matches. A false from them
    // leaves the position alone, so a caller can try another form.
    bool Word(const char* word) {
        if (!AtWord(word)) return false;
        ++at_;
        return true;
    }
    bool Delim(const char* d) {
        if (at_ >= t_.size() || t_[at_].kind != NakToken::Kind::Delimiter || t_[at_].text != d) return false;
        ++at_;
        return true;
    }
    bool Comment(std::string& text) {
        if (at_ >= t_.size() || t_[at_].kind != NakToken::Kind::Comment) return false;
        text = t_[at_++].text;
        return true;
    }
    bool Number(int32_t& value) {
        if (at_ >= t_.size() || t_[at_].kind != NakToken::Kind::Word) return false;
        const std::string& s = t_[at_].text;
        // At most five digits, so atoi yields at most 99999 and cannot overflow before the bound
        // below is tested. A sign is no digit, so negative numbers are refused.
        if (s.empty() || s.size() > 5) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        value = std::atoi(s.c_str());
        // Cells beyond this bound would overflow the pixel coordinates.
        if (value > kMaxCoordinate) return false;
        ++at_;
        return true;
    }
    bool Coords(int32_t& x, int32_t& y) {
        // The tokens are consumed one by one through the short circuit. A failure in the middle
        // does not step back, which is fine because each caller then gives up the whole parse.
        return (Delim("[") && Number(x) && Delim(",") && Number(y) && Delim("]")) || Fail("coordinates expected");
    }

    bool Rung(NakRung& rung) {
        if (!Comment(rung.comment)) return Fail("rung comment expected");
        // The limit counts bytes, not characters, and applies to the comment untrimmed. Label and
        // alias are trimmed below, the comment is kept as written.
        if (rung.comment.size() > 255) return Fail("rung comment too long");
        if (!Word("SOR")) return Fail("SOR expected");
        if (!Coords(rung.x, rung.y)) return false;
        std::string label, alias;
        if (!Comment(label) || !Comment(alias)) return Fail("rung label and alias expected");
        rung.label = NakTrim(label);
        rung.alias = NakTrim(alias);
        // List refuses an empty list, so a rung without elements cannot be read in this form. For
        // that reason the writers leave such rungs out and note them in separate lines.
        if (!List(rung.elements, false)) return false;
        if (!Word("EOR")) return Fail("EOR expected");
        return Coords(rung.endX, rung.endY);
    }

    // One or more elements, up to EOR (top) or NXB / BND (in a branch).
    bool List(std::vector<NakElement>& list, bool inBranch) {
        // Stops in front of the closing word and leaves it for the caller to check. Outside a
        // branch NXB and BND are no end: they reach Element and fail there as unknown elements.
        while (at_ < t_.size() && !AtWord("EOR") && !(inBranch && (AtWord("NXB") || AtWord("BND")))) {
            NakElement e;
            if (!Element(e)) return false;
            list.push_back(std::move(e));
        }
        // Guarantees that each list read has at least one element; the branch code in Element
        // relies on that when it takes the first one.
        return !list.empty() || Fail("element expected");
    }

    bool Pin(NakPin& pin) {
        std::string a, b, c;
        if (!Comment(a) || !Comment(b) || !Comment(c)) return Fail("block parameter expected");
        pin = {NakTrim(a), NakTrim(b), NakTrim(c)};
        return true;
    }
    bool Pins(std::vector<NakPin>& pins, const char* end) {
        // Each side of a block needs at least one pin of three comments: name, variable, alias.
        // The comma separates pins and `end` closes the side: ";" after the inputs, ")" after the
        // outputs.
        do {
            NakPin pin;
            if (!Pin(pin)) return false;
            pins.push_back(std::move(pin));
        } while (Delim(","));
        return Delim(end) || Fail(std::string(end) + " expected in a block");
    }

    bool Element(NakElement& e) {
        if (at_ >= t_.size() || t_[at_].kind != NakToken::Kind::Word) return Fail("element expected");
        // The word is consumed before it is known to be valid. It is copied so that the later
        // messages can name it.
        const std::string word = t_[at_++].text;
        if (NakIsIoKeyword(word)) {
            e.type = NakElement::Type::Io;
            e.keyword = word;
            std::string name, alias;
            if (!Coords(e.x, e.y)) return false;
            if (!Comment(name) || !Comment(alias)) return Fail("variable expected after " + word);
            e.name = NakTrim(name);
            e.alias = NakTrim(alias);
            return true;
        }
        if (word == "FB") {
            e.type = NakElement::Type::Block;
            std::string cls, inst;
            if (!Coords(e.x, e.y)) return false;
            if (!Comment(cls) || !Comment(inst)) return Fail("block name expected");
            e.name = NakTrim(cls);
            e.instance = NakTrim(inst);
            if (!Delim("(")) return Fail("( expected in a block");
            return Pins(e.inputs, ";") && Pins(e.outputs, ")");
        }
        if (word == "JMP") {
            e.type = NakElement::Type::Jump;
            std::string alias;
            if (!Coords(e.x, e.y)) return false;
            // The label is taken as written.
            if (!Comment(e.name) || !Comment(alias)) return Fail("jump label expected");
            e.alias = NakTrim(alias);
            return true;
        }
        if (word == "RET") {
            e.type = NakElement::Type::Return;
            return Coords(e.x, e.y);
        }
        if (word == "BST") {
            e.type = NakElement::Type::Branch;
            // Branches nest by recursion: a text nested without end must not
            // exhaust the stack.
            if (++depth_ > kMaxDepth) return Fail("branches nested too deep");
            // Each turn reads one parallel list, and NXB asks for another. "BST a NXB b BND" gives
            // two lists.
            do {
                std::vector<NakElement> list;
                if (!List(list, true)) return false;
                e.branches.push_back(std::move(list));
            } while (Word("NXB"));
            // A branch needs two lists, and List lets none be empty, so front().front() below is
            // valid. If the first element is itself a branch, its position was already set by the
            // recursion.
            if (e.branches.size() < 2) return Fail("NXB expected");
            // A branch stands where its first element does.
            e.x = e.branches.front().front().x;
            e.y = e.branches.front().front().y;
            --depth_;
            return Word("BND") || Fail("BND expected");
        }
        return Fail("unknown element " + word);
    }

    static constexpr int32_t kMaxCoordinate = 65535;
    static constexpr int kMaxDepth = 64;
    const std::vector<NakToken>& t_;
    size_t at_ = 0;
    // Number of BST words open at this moment. It goes down again after a branch's lists, so
    // branches side by side do not add up: 64 levels pass, the 65th is refused. After a failure it
    // is not restored, so a parser serves one parse.
    int depth_ = 0;
    std::string error_;
};

// ---------------------------------------------------------------- writer

void NakAppendCoords(std::string& out, int32_t x, int32_t y) {
    // The longest result, two times -2147483648 with brackets and comma, takes 25 characters and
    // the terminator, so it fits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "[%d,%d]", x, y);
    out += buffer;
}

std::string NakComment(const std::string& text) { return "(*" + text + "*)"; }

// Declared ahead because lists and elements write each other: an element that is a branch writes
// its lists through this function.
void NakAppendList(std::string& out, const std::vector<NakElement>& list);

// Writes the form that NakRungParser::Element reads. Keywords, delimiters and the order of the
// comments must change in both places together.
void NakAppendElement(std::string& out, const NakElement& e) {
    switch (e.type) {
    case NakElement::Type::Io:
        out += e.keyword + " ";
        NakAppendCoords(out, e.x, e.y);
        out += " " + NakComment(e.name) + " " + NakComment(e.alias);
        break;
    case NakElement::Type::Block: {
        out += "FB ";
        NakAppendCoords(out, e.x, e.y);
        out += " " + NakComment(e.name) + " " + NakComment(e.instance) + " (";
        // The comma goes before each pin but the first, so two pins give " (*A*) (*x*) (**) ,
        // (*B*) (*y*) (**)". Empty texts are still written as (**), because the parser counts
        // three comments for a pin.
        const auto pins = [&](const std::vector<NakPin>& list) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (i) out += " ,";
                out += " " + NakComment(list[i].name) + " " + NakComment(list[i].variable) + " " +
                       NakComment(list[i].alias);
            }
        };
        pins(e.inputs);
        out += " ;";
        pins(e.outputs);
        out += " )";
        break;
    }
    case NakElement::Type::Jump:
        out += "JMP ";
        NakAppendCoords(out, e.x, e.y);
        out += " " + NakComment(e.name) + " " + NakComment(e.alias);
        break;
    case NakElement::Type::Return:
        out += "RET ";
        NakAppendCoords(out, e.x, e.y);
        break;
    case NakElement::Type::Branch:
        // A branch has no coordinates in the text; the reader takes them from its first element.
        out += "BST ";
        for (size_t i = 0; i < e.branches.size(); ++i) {
            if (i) out += " NXB ";
            NakAppendList(out, e.branches[i]);
        }
        out += " BND";
        break;
    }
}

void NakAppendList(std::string& out, const std::vector<NakElement>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += " ";
        NakAppendElement(out, list[i]);
    }
}

void NakAppendRung(std::string& out, const NakRung& rung) {
    out += NakComment(rung.comment) + " SOR ";
    NakAppendCoords(out, rung.x, rung.y);
    out += " " + NakComment(rung.label) + " " + NakComment(rung.alias) + " ";
    NakAppendList(out, rung.elements);
    out += " EOR ";
    NakAppendCoords(out, rung.endX, rung.endY);
    // Each rung ends its line, so the EOF that follows stands on a line of its own, as ParseRungs
    // needs to find it.
    out += "\n";
}

std::vector<std::string> NakSplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    // A line end at the very end of the text adds no empty line: "a\r\nb\n" gives "a" and "b",
    // while "a\n\n" gives "a" and "".
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

bool NakStartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// An empty rung has no form in the LD language: the ID block keeps its
// place and its texts, one line each (names hold no line breaks).
constexpr const char* kNakEmptyRung = "EmptyRung=";
// The "=" belongs to each prefix and keeps them apart: "EmptyRungComment=" does not start with
// "EmptyRung=", so the order of the tests does not matter.
constexpr const char* kNakEmptyComment = "EmptyRungComment=";
constexpr const char* kNakEmptyLabel = "EmptyRungLabel=";
constexpr const char* kNakEmptyAlias = "EmptyRungAlias=";

constexpr const char* kNakCommentMode = "CommentMode=";

// The io elements of a list and its branches, in text order.
template <class List, class F>
void NakEachIo(List& list, F&& visit) {
    // The list type is a template parameter so that the same walk serves the writer with const
    // elements and the loader, which changes them.
    for (auto& e : list) {
        if (e.type == NakElement::Type::Branch)
            for (auto& child : e.branches) NakEachIo(child, visit);
        else if (e.type == NakElement::Type::Io)
            visit(e);
    }
}

// "CommentMode=rung,x,y,S" for each contact or coil whose comment does not
// follow the settings.
void NakAppendCommentModes(std::string& out, const std::vector<NakRung>& rungs) {
    // The rung number starts at 1 and counts the empty rungs too. The loader must therefore put
    // the empty rungs back before it looks a number up.
    for (size_t i = 0; i < rungs.size(); ++i)
        NakEachIo(rungs[i].elements, [&](const NakElement& e) {
            if (!e.commentMode.empty())
                out += kNakCommentMode + std::to_string(i + 1) + "," + std::to_string(e.x) + "," +
                       std::to_string(e.y) + "," + e.commentMode + "\n";
        });
}

struct NakCommentModeAt {
    long rung = 0, x = 0, y = 0;
    std::string mode;
};

bool NakReadCommentMode(const std::string& line, NakCommentModeAt& at) {
    // One letter and its terminator; the %1[SH] below reads no more than that. All four fields
    // must convert, otherwise the line is refused.
    char mode[2] = {};
    if (std::sscanf(line.c_str() + std::strlen(kNakCommentMode), "%ld,%ld,%ld,%1[SH]", &at.rung, &at.x, &at.y, mode) != 4)
        return false;
    at.mode = mode;
    return true;
}

void NakApplyCommentModes(std::vector<NakRung>& rungs, const std::vector<NakCommentModeAt>& modes) {
    if (modes.empty()) return;
    std::map<std::tuple<long, long, long>, std::string> at;
    // Two lines for the same cell do not clash: the later one wins. An entry whose cell holds no
    // io element has no effect.
    for (const NakCommentModeAt& m : modes) at[{m.rung, m.x, m.y}] = m.mode;
    for (size_t i = 0; i < rungs.size(); ++i)
        NakEachIo(rungs[i].elements, [&](NakElement& e) {
            const auto found = at.find({static_cast<long>(i + 1), e.x, e.y});
            if (found != at.end()) e.commentMode = found->second;
        });
}

void NakAppendEmptyRungs(std::string& out, std::span<const NakRung> rungs) {
    for (size_t i = 0; i < rungs.size(); ++i) {
        const NakRung& rung = rungs[i];
        if (!rung.elements.empty()) continue;
        // The place counts from 1 within the given span. If rungs 4 to 6 are copied and rung 5 is
        // empty, the clipboard says EmptyRung=2, the place inside the copied piece.
        out += kNakEmptyRung + std::to_string(i + 1) + "\n";
        if (!rung.comment.empty()) out += kNakEmptyComment + rung.comment + "\n";
        if (!rung.label.empty()) out += kNakEmptyLabel + rung.label + "\n";
        if (!rung.alias.empty()) out += kNakEmptyAlias + rung.alias + "\n";
    }
}

// An "EmptyRung..." line of the ID block or the clipboard into `empty`;
// false when it is none.
bool NakReadEmptyRungLine(const std::string& line, std::vector<std::pair<size_t, NakRung>>& empty) {
    if (NakStartsWith(line, kNakEmptyRung)) {
        // Text that is no number gives 0, and so does a negative place. NakWithEmptyRungs then
        // puts the rung behind those placed so far.
        const long place = std::strtol(line.c_str() + std::strlen(kNakEmptyRung), nullptr, 10);
        NakRung rung;
        CLDProg::LayoutRung(rung);
        empty.emplace_back(place > 0 ? static_cast<size_t>(place) : 0, std::move(rung));
        return true;
    }
    // The comment, label and alias lines belong to the last EmptyRung line before them; without
    // one there is nothing to fill and the line is not accepted.
    if (empty.empty()) return false;
    NakRung& rung = empty.back().second;
    for (auto [prefix, text] : {std::pair{kNakEmptyComment, &rung.comment}, std::pair{kNakEmptyLabel, &rung.label},
                                std::pair{kNakEmptyAlias, &rung.alias}})
        if (NakStartsWith(line, prefix)) {
            *text = line.substr(std::strlen(prefix));
            return true;
        }
    return false;
}

// The written rungs with the empty ones back at their places (a place past
// the end, or not after the one before, goes behind the rungs read so far).
std::vector<NakRung> NakWithEmptyRungs(std::vector<NakRung> written, std::vector<std::pair<size_t, NakRung>> empty) {
    if (empty.empty()) return written;
    std::vector<NakRung> rungs;
    rungs.reserve(written.size() + empty.size());
    // Index of the next written rung to place. With A, B, C written and an empty rung at 2, A goes
    // first (0 + 1 < 2), then the empty rung (1 + 1 is not below 2), then B and C. `empty` is
    // taken in its own order and not sorted.
    size_t next = 0;
    for (auto& [place, rung] : empty) {
        while (next < written.size() && rungs.size() + 1 < place) rungs.push_back(std::move(written[next++]));
        rungs.push_back(std::move(rung));
    }
    while (next < written.size()) rungs.push_back(std::move(written[next++]));
    return rungs;
}

}  // namespace

// ---------------------------------------------------------------- CLDProg

bool CLDProg::ParseRungs(const std::string& text, std::vector<NakRung>& rungs, std::string& error) {
    // The lines after the EOF line place the empty rungs (names hold no
    // line breaks, so that line is the text's end).
    std::string program = text;
    std::vector<std::pair<size_t, NakRung>> empty;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // Trimmed, so "EOF\r" is found too. Without such a line the whole text goes to the parser,
        // which then judges EOF itself.
        if (NakTrim(text.substr(at, end - at)) == "EOF") {
            program = text.substr(0, end);
            // When EOF is the last line without a line end, end + 1 lies past the text and substr
            // would throw; the min turns that into an empty rest.
            for (const std::string& line : NakSplitLines(text.substr(std::min(end + 1, text.size()))))
                if (!NakReadEmptyRungLine(line, empty) && !NakTrim(line).empty()) {
                    error = "text after EOF";
                    return false;
                }
            break;
        }
        at = end + 1;
    }
    std::vector<NakToken> tokens;
    if (!NakTokenize(program, tokens)) {
        error = "comment without its end";
        return false;
    }
    NakRungParser parser(tokens);
    std::vector<NakRung> read;
    if (!parser.Program(nullptr, read)) {
        error = parser.Error();
        return false;
    }
    // `rungs` is assigned only here, so a failed parse leaves the caller's rungs as they were.
    rungs = NakWithEmptyRungs(std::move(read), std::move(empty));
    return true;
}

std::string CLDProg::RungsText(int32_t first, int32_t last) const {
    std::string out = "BOF\n";
    first = std::max(first, 0);
    last = std::min(last, RungCount() - 1);
    for (int32_t i = first; i <= last; ++i)
        if (!m_rungs[static_cast<size_t>(i)].elements.empty()) NakAppendRung(out, m_rungs[static_cast<size_t>(i)]);
    out += "EOF\n";
    // A range that is empty after clamping gives just BOF and EOF. Without this test last - first
    // + 1 could be negative and turn into a huge count for subspan.
    if (first <= last)
        NakAppendEmptyRungs(out, std::span<const NakRung>(m_rungs).subspan(static_cast<size_t>(first),
                                                                            static_cast<size_t>(last - first + 1)));
    return out;
}

std::string CLDProg::GetSourceText() const {
    std::string out;
    for (const std::string& line : m_header) out += line + "\n";
    // The block is written as RVL even when the program was loaded from an empty "#info= LD"
    // block.
    out += "#info= RVL\n";
    for (const std::string& line : m_pragmas) out += line + "\n";
    out += "BOF\n";
    // An empty rung has nothing the language can say; it is not written.
    for (const NakRung& rung : m_rungs)
        if (!rung.elements.empty()) NakAppendRung(out, rung);
    out += "EOF\n#end_info\n#info= ID_MAX\nNextId=" + std::to_string(m_nNextId) + "\n";
    NakAppendEmptyRungs(out, m_rungs);
    NakAppendCommentModes(out, m_rungs);
    out += "#end_info\n";
    for (const std::string& line : m_footer) out += line + "\n";
    return out;
}

// Splits the source into header, LD block, optional ID_MAX block and footer. All of it is read
// into locals first and the members are set only once nothing can fail any more, so header and
// footer never mix with those of another source.
bool CLDProg::LoadSourceText(const std::string& text) {
    const std::vector<std::string> lines = NakSplitLines(text);
    std::vector<std::string> header, footer, pragmas;
    std::vector<NakRung> rungs;
    std::vector<std::pair<size_t, NakRung>> empty;
    std::vector<NakCommentModeAt> modes;
    int32_t nextId = 1;
    size_t i = 0;
    while (i < lines.size() && !NakStartsWith(lines[i], "#info= RVL") && !NakStartsWith(lines[i], "#info= LD"))
        header.push_back(lines[i++]);
    const auto fail = [&](const std::string& why) {
        m_strError = why;
        m_bLoadFailed = true;
        ReplaceRangeRaw(0, RungCount(), {});
        m_undo.clear();
        m_redo.clear();
        return false;
    };
    if (i == lines.size()) return fail("no LD block in the source");
    const bool graphic = NakStartsWith(lines[i], "#info= LD");
    std::string body;
    ++i;
    while (i < lines.size() && !NakStartsWith(NakTrim(lines[i]), "#end_info")) body += lines[i++] + "\n";
    if (i == lines.size()) return fail("LD block without its end");
    ++i;
    if (graphic) {
        // The empty block of a new LD POU.
        if (!NakTrim(body).empty()) return fail("the LD block holds no text of this editor");
    } else {
        // The body is tokenized as a whole and not line by line, so a rung may spread over several
        // lines.
        std::vector<NakToken> tokens;
        if (!NakTokenize(body, tokens)) return fail("comment without its end");
        NakRungParser parser(tokens);
        if (!parser.Program(&pragmas, rungs)) return fail(parser.Error());
    }
    // Blank lines before an ID_MAX block are skipped with it. When no such block follows, `i` has
    // not moved and they stay in the footer.
    size_t afterId = i;
    while (afterId < lines.size() && NakTrim(lines[afterId]).empty()) ++afterId;
    if (afterId < lines.size() && NakStartsWith(lines[afterId], "#info= ID_MAX")) {
        size_t j = afterId + 1;
        for (; j < lines.size() && !NakStartsWith(NakTrim(lines[j]), "#end_info"); ++j) {
            const std::string& line = lines[j];
            NakCommentModeAt mode;
            if (NakStartsWith(line, "NextId=")) {
                // 7 is the length of "NextId=". A missing number, zero or a negative one becomes
                // 1.
                nextId = std::max(1, std::atoi(line.c_str() + 7));
            } else if (NakStartsWith(line, kNakCommentMode)) {
                if (NakReadCommentMode(line, mode)) modes.push_back(std::move(mode));
            } else {
                // The result is ignored, so a line of unknown form in this block is passed over,
                // whereas ParseRungs refuses it.
                NakReadEmptyRungLine(line, empty);
            }
        }
        // Goes on behind "#end_info"; if the block is never closed it reaches to the end of the
        // text and the footer is empty.
        i = j < lines.size() ? j + 1 : j;
    }
    for (; i < lines.size(); ++i) footer.push_back(lines[i]);
    m_header = std::move(header);
    m_footer = std::move(footer);
    m_pragmas = std::move(pragmas);
    m_nNextId = nextId;
    std::vector<NakRung> all = NakWithEmptyRungs(std::move(rungs), std::move(empty));
    // Must follow the merge above, because the mode lines number the rungs with the empty ones
    // counted in.
    NakApplyCommentModes(all, modes);
    ReplaceRangeRaw(0, RungCount(), std::move(all));
    // The recorded steps hold rung indexes of the program just replaced, so they could not be
    // applied to the new one.
    m_undo.clear();
    m_redo.clear();
    m_bLoadFailed = false;
    m_strError.clear();
    return true;
}

bool CLDProg::Load(const std::string& path, const char* password) {
    QzC_CCryptFile file;
    // An empty password counts as none, here and in Generate, so that a file written without a key
    // is also opened without one.
    const char* key = password && *password ? password : nullptr;
    if (!file.Open(path, qzc::CFile::modeRead, nullptr, key)) {
        m_strError = "cannot open " + path;
        m_bLoadFailed = true;
        ReplaceRangeRaw(0, RungCount(), {});
        return false;
    }
    std::string text, line;
    while (file.ReadString(line)) text += line + "\n";
    file.Close();
    return LoadSourceText(text);
}

bool CLDProg::Generate(const std::string& path, const char* password, int32_t /*flag*/) {
    // After a failed load the rungs are empty, and writing them would replace the unread source
    // with an empty program. A later successful LoadSourceText lifts the block.
    if (m_bLoadFailed) {
        m_strError = "the program was not read; its source is not written over";
        return false;
    }
    std::optional<std::string> key;
    if (password && *password) key = std::string(password);
    // The result is the reason for a failure, and an empty one means the file was written.
    const std::string why = QzC_WriteFileReplacing(path, GetSourceText(), key);
    if (!why.empty()) {
        m_strError = why;
        return false;
    }
    m_strError.clear();
    return true;
}
