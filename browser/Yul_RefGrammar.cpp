/*
 * Turns the text lines of a reference list into reference objects by walking the tokens of each
 * line once, left to right. A shared lexicon splits a line at blanks and punctuation, a Cursor
 * steps over the tokens, and one of two line readers builds the object or returns null when the
 * line does not fit. ParseReferenceLines picks the reader by the first token and stops at the
 * first line that gives no object. Where two forms begin alike, the readers save the cursor, try
 * the longer form and go back if it fails.
 */
#include "browser/Yul_RefGrammar.h"

#include <cstdlib>

#include "browser/Yul_TextReaders.h"

namespace {

// Built on the first call and shared by all later ones, so the lexicon is set up once and not for
// each line.
const DBP_Lexicon& RefLexicon() {
    static const DBP_Lexicon lexicon = [] {
        DBP_Lexicon l;
        l.blanks = {" ", "\t", "\r\n", "\n", "\r"};
        l.delimiters = {"<", ">", ",", "(", ")", ":", ";"};
        l.Index();
        return l;
    }();
    return lexicon;
}

bool IsDelimiter(std::string_view text) {
    for (const std::string& d : RefLexicon().delimiters)
        if (text == d) return true;
    return false;
}

// Text that does not start with a number gives 0 and not an error, so an empty rung becomes rung
// 0.
int32_t ToLong(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// A cursor over the tokens of one line; no rule moves it back except by
// restarting from a saved position.
class Cursor {
public:
    // Keeps a reference to the token vector, which must therefore outlive the cursor.
    explicit Cursor(const std::vector<DBP_Token>& tokens) : m_tokens(tokens) {}
    bool AtEnd() const { return m_at >= m_tokens.size(); }
    bool Keyword(std::string_view text) {
        if (AtEnd() || m_tokens[m_at].text != text) return false;
        ++m_at;
        return true;
    }
    bool Word(std::string& out) {
        // Refusing punctuation makes a missing name fail: in "(,RES" the word after "(" is not
        // taken to be ",".
        if (AtEnd() || IsDelimiter(m_tokens[m_at].text)) return false;
        out = std::string(m_tokens[m_at++].text);
        return true;
    }
    // Reads "(a,b)". On failure the outputs are untouched, but the cursor may have moved past the
    // tokens that matched, so a caller that tries another form must restore it.
    bool Pair(int32_t& a, int32_t& b) {
        std::string x, y;
        if (!(Keyword("(") && Word(x) && Keyword(",") && Word(y) && Keyword(")"))) return false;
        a = ToLong(x);
        b = ToLong(y);
        return true;
    }
    size_t Save() const { return m_at; }
    void Restore(size_t at) { m_at = at; }

private:
    const std::vector<DBP_Token>& m_tokens;
    size_t m_at = 0;
};

// The code position of an FC or SFC reference: an LD cell with its rung, or
// a text line. `rung` is empty for a cell written without one.
struct CodePos {
    bool text = false;
    int32_t line = 0;
    int32_t column = 0, row = 0;
    std::string rung;
};

bool ReadCodePos(Cursor& c, CodePos& out) {
    const size_t at = c.Save();
    if (c.Keyword(":") && c.Pair(out.column, out.row)) return true;
    c.Restore(at);
    if (c.Word(out.rung) && c.Keyword(":") && c.Pair(out.column, out.row)) return true;
    c.Restore(at);
    out.rung.clear();
    std::string line;
    if (c.Keyword("(") && c.Word(line) && c.Keyword(")")) {
        out.text = true;
        out.line = ToLong(line);
        return true;
    }
    return false;
}

void PutCode(DBM_CChartOccurrence& o, const CodePos& code) {
    if (code.text) {
        o.m_lLine = code.line;
        return;
    }
    // A line of -1 marks a cell position. It is also what a chart reference without any code
    // position gets, with rung, column and row 0.
    o.m_lLine = -1;
    o.m_lLdRung = ToLong(code.rung);
    o.m_lLdColumn = code.column;
    o.m_lLdRow = code.row;
}

// For example "<SFC>,(CONF,RES,POU1):S1:2:(3,4):7:(5,6),READING x" gives element S1, action 2,
// position 3 and 4, then rung 7, column 5, row 6 and the read direction.
std::unique_ptr<CRefInPouPosition> ReadPositionLine(Cursor& c) {
    auto ref = std::make_unique<CRefInPouPosition>();
    if (!c.Keyword("<") || !c.Word(ref->m_strLanguage) || !c.Keyword(">") || !c.Keyword(",")) return nullptr;
    const std::string& lang = ref->m_strLanguage;
    if (lang != "SFC" && lang != "FC" && lang != "FBD" && lang != "LD" && lang != "ST" && lang != "IL")
        return nullptr;
    if (!(c.Keyword("(") && c.Word(ref->m_strConfiguration) && c.Keyword(",") && c.Word(ref->m_strResource) &&
          c.Keyword(",") && c.Word(ref->m_strPou) && c.Keyword(")") && c.Keyword(":")))
        return nullptr;
    std::unique_ptr<DBM_COccurrence> occurrence;
    std::string word;
    // The shape after the colon decides the kind of occurrence: "(12)" is a text line and ":(3,4)"
    // a diagram position, whatever the language word says. Only the third shape, which starts with
    // a word, looks at the language.
    if (c.Keyword("(")) {
        if (!c.Word(word) || !c.Keyword(")")) return nullptr;
        occurrence = std::make_unique<DBM_CTextOccurrence>(std::string(), ToLong(word));
    } else if (c.Keyword(":")) {
        auto fbd = std::make_unique<DBM_CFbdOccurrence>(std::string());
        if (!c.Pair(fbd->m_lColumn, fbd->m_lFirst)) return nullptr;
        occurrence = std::move(fbd);
    } else {
        if (!c.Word(word) || !c.Keyword(":")) return nullptr;
        int32_t f1 = 0, f2 = 0;
        std::string action;
        CodePos code;
        bool withAction = false;
        const size_t at = c.Save();
        // The form with an action is tried first and needs a code position after its pair:
        // "S1:2:(3,4):(12)". In "S1:(3,4)" the token after the colon is "(", so no action word is
        // found and the short form is read from the saved place.
        if (c.Word(action) && c.Keyword(":") && c.Pair(f1, f2) && c.Keyword(":") && ReadCodePos(c, code)) {
            withAction = true;
        } else {
            c.Restore(at);
            action.clear();
            if (!c.Pair(f1, f2)) return nullptr;
            const size_t afterPair = c.Save();
            // The code position is optional here. Going back to just after the pair leaves a stray
            // ":" unread, so "S1:(3,4):" fails the end check below instead of passing.
            if (!(c.Keyword(":") && ReadCodePos(c, code))) c.Restore(afterPair);
        }
        if (lang == "LD") {
            auto ld = std::make_unique<DBM_CLdOccurrence>(std::string());
            ld->m_lColumn = f1;
            ld->m_lFirst = f2;
            ld->m_lRung = ToLong(word);
            ref->m_strRungText = word;
            occurrence = std::move(ld);
        } else if (lang == "FC" || lang == "SFC") {
            std::unique_ptr<DBM_CChartOccurrence> chart;
            if (lang == "FC") {
                chart = std::make_unique<DBM_CFcOccurrence>(std::string());
            } else {
                auto sfc = std::make_unique<DBM_CSfcOccurrence>(std::string());
                sfc->m_strAction = action;
                // The kind follows from the shape of the line alone: 1 when an action was read, 2
                // when not.
                sfc->m_sElementKind = withAction ? 1 : 2;
                chart = std::move(sfc);
            }
            chart->m_lPosition1 = f1;
            chart->m_lFirst = f2;
            chart->m_strElement = word;
            PutCode(*chart, code);
            if (!code.text) ref->m_strRungText = code.rung;
            if (withAction) {
                ref->m_strNameWithAction = word;
                ref->m_strActionNumber = action;
            } else {
                ref->m_strNameWithoutAction = word;
            }
            occurrence = std::move(chart);
        } else {
            return nullptr;
        }
    }
    // The direction words; a "," without them leaves the direction unset.
    const size_t at = c.Save();
    // Two words must follow the comma for a direction, and only the first is compared: READING
    // gives read, any other word gives write. A line that ends before the second word is still
    // accepted, without a direction.
    std::string first, second;
    if (c.Keyword(",")) {
        if (c.Word(first) && c.Word(second))
            occurrence->m_sDirection = first == "READING" ? DBM_DIR_READ : DBM_DIR_WRITE;
        else if (!c.AtEnd())
            c.Restore(at);
    }
    // Chart occurrences hold the direction a second time, so it is copied once the direction words
    // have been read.
    if (auto* chart = dynamic_cast<DBM_CChartOccurrence*>(occurrence.get()))
        chart->m_sOwnDirection = occurrence->m_sDirection;
    if (!c.AtEnd()) return nullptr;
    occurrence->m_strOwner = ref->m_strPou;
    // The plain pointer has to be taken before the move, which leaves the local pointer null. It
    // does not own the occurrence; m_owned does.
    ref->m_pOccurrence = occurrence.get();
    ref->m_owned = std::move(occurrence);
    return ref;
}

// "(CONF,RES):3(DEV)5" gives first number 3, device DEV and second number 5. With a tail, as in
// "(CONF,RES):3(DEV)5(SUB)7", DEV and 5 become the complex device and second index, while SUB and
// 7 take the device and second number.
std::unique_ptr<CRefInPouNumbered> ReadWiringLine(Cursor& c) {
    std::string conf, res, first, device, second;
    if (!(c.Keyword("(") && c.Word(conf) && c.Keyword(",") && c.Word(res) && c.Keyword(")") && c.Keyword(":") &&
          c.Word(first) && c.Keyword("(") && c.Word(device) && c.Keyword(")") && c.Word(second)))
        return nullptr;
    std::unique_ptr<CRefInPouNumbered> ref;
    std::string tailDevice, tailNumber;
    if (c.Keyword("(") && c.Word(tailDevice) && c.Keyword(")") && c.Word(tailNumber)) {
        auto complex = std::make_unique<CRefInPouNumberedComplex>();
        complex->m_strComplexDevice = device;
        complex->m_strSecondIndex = second;
        complex->m_strDevice = tailDevice;
        complex->m_strSecondNumber = tailNumber;
        ref = std::move(complex);
    } else {
        ref = std::make_unique<CRefInPouNumbered>();
        ref->m_strDevice = device;
        ref->m_strSecondNumber = second;
    }
    if (!c.AtEnd()) return nullptr;
    ref->m_strFirstNumber = first;
    ref->m_strConfiguration = conf;
    ref->m_strResource = res;
    return ref;
}

}  // namespace

// Appends to `out` without clearing it. The result is true even when a line stops the reading, and
// the references read before that line stay in the list.
bool ParseReferenceLines(const std::vector<std::string>& lines, DBM_CRefList& out) {
    bool wiringRead = false;
    for (const std::string& line : lines) {
        const std::vector<DBP_Token> tokens = DBP_Tokenize(line, RefLexicon());
        Cursor c(tokens);
        std::unique_ptr<DBM_CRefInPou> ref;
        if (!wiringRead) {
            if (!tokens.empty() && tokens[0].text == "<") {
                ref = ReadPositionLine(c);
            } else {
                ref = ReadWiringLine(c);
                // At most one wiring line is read, and it ends the list: on the next line no
                // reader runs, `ref` stays null and the loop breaks. An empty line also comes
                // here, fails and ends the reading.
                wiringRead = true;
            }
        }
        if (!ref) break;
        ref->PutLine(line);
        out.push_back(std::move(ref));
    }
    return true;
}
