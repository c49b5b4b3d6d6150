/*
 * Reads the exchange text of a resource and stores what it describes through a
 * Jal_CImportDatabase. Jal_ScanExchangeText cuts the text into tokens with their line numbers, and
 * Reader walks them once, front to back, with a method per section or line that checks the syntax,
 * resolves type names and stores the element as soon as its line is complete. Later elements can
 * therefore refer to earlier ones. Jal_CImportContext is shared by the whole reading: it remembers
 * the user's answers and lets one error message through, so failures can pass up through several
 * methods without being told twice.
 */
#include "importexport/import/Jal_CTextImport.h"

#include "importexport/import/Jal_CImportDatabase.h"
#include "importexport/text/Jal_CTextEscape.h"
#include "importexport/text/Jal_Texts.h"
#include "platform/codepage/CodePage.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/checks/LIT_Literals.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

namespace um = plat::usermsg;

// Keywords of the lexicon that end in a delimiter: a word followed by that
// delimiter is one token.
const std::set<std::string>& DelimitedKeywords() {
    // The scanner looks up a word together with the delimiter after it. "NAME:" is found here and
    // stays one token, while "1:10" gives the three tokens "1", ":" and "10", because "1:" is not
    // in the set.
    static const std::set<std::string> words = {
        "NAME:", "DESCRIPTION:", "SINGLETEXTLINE:", "NUM:", "TARGET:", "VAR:", "CST:", "@P=", "@C=", "@N=",
        "ORDER:", "FATHER:", "FFB_PARAM:", "HELP:", "DEV:", "IO:", "OEMPARA:", "PROP:", "PROPTGT:", "ARRAY:",
        "STRUCTURE:", "FIELD:", "PASS:"};
    return words;
}

// Texts that are never names.
const std::set<std::string>& ExchangeKeywords() {
    // IsIdt refuses these words, so a missing name is noticed instead of the next keyword being
    // taken for it. "FROM" and "TO" need this most, since they are spelled like ordinary names. A
    // keyword added to the grammar belongs here, and in the set above as well when it ends in a
    // delimiter.
    static const std::set<std::string> words = {
        "[PROJECT]", "[END_PROJECT]", "NAME:", "DESCRIPTION:", "SINGLETEXTLINE:", "NUM:", "[CONF]", "[END_CONF]",
        "TARGET:", "[RES]", "[END_RES]", "[POU]", "[END_POU]", "[FCT_PARAM]", "[END_FCT_PARAM]", "[FB_PARAM]",
        "[END_FB_PARAM]", "FFB_PARAM:", "[DATA]", "[END_DATA]", "VAR:", "CST:", "[DEVICE_USED]",
        "[END_DEVICE_USED]", "[BINDING]", "[END_BINDING]", "FROM", "TO", "ORDER:", "FATHER:", "[PRG_ORDER]",
        "[END_PRG_ORDER]", "[FFB_PARAM_LIST]", "[END_FFB_PARAM_LIST]", "HELP:", "[GROUP]", "[END_GROUP]", "DEV:",
        "IO:", "OEMPARA:", "[PROPERTIES]", "[END_PROPERTIES]", "PROP:", "PROPTGT:", "[CODE]", "[END_CODE]",
        "[DEFINE]", "[END_DEFINE]", "[TYPE]", "[END_TYPE]", "ARRAY:", "STRUCTURE:", "[FIELDS]", "[END_FIELDS]",
        "FIELD:"};
    return words;
}

bool IsDelimiter(char c) { return c == '=' || c == ';' || c == ',' || c == ':'; }

}  // namespace

// Cuts the text in one pass, choosing the kind of token by its first character. Blanks and CR LF
// pairs are dropped; the tokens themselves are never empty, which is why the reader can use an
// empty token as its sign for the end. When lines is given it receives one number per token, at
// the same index.
std::vector<std::string> Jal_ScanExchangeText(const std::string& s, std::vector<int32_t>* lines) {
    std::vector<std::string> tokens;
    const size_t n = s.size();
    size_t i = 0;
    // The line of each token's first character, counted as the tokens come.
    size_t counted = 0;
    int32_t line = 1;
    const auto add = [&](size_t from, std::string token) {
        if (lines) {
            for (; counted < from; ++counted)
                if (s[counted] == '\n') ++line;
            lines->push_back(line);
        }
        tokens.push_back(std::move(token));
    };
    const auto startsWith = [&](size_t at, const char* text) { return s.compare(at, std::strlen(text), text) == 0; };
    const auto isSeparatorAt = [&](size_t at) {
        // A carriage return separates only as part of a CR LF pair. A lone line feed is not a
        // separator, so it becomes part of the word around it.
        const char c = s[at];
        return c == ' ' || c == '\t' || (c == '\r' && at + 1 < n && s[at + 1] == '\n') || IsDelimiter(c) ||
               c == '"' || c == '\'' || startsWith(at, "(*") || startsWith(at, "*)");
    };
    while (i < n) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '\r' && i + 1 < n && s[i + 1] == '\n') {
            i += 2;
        } else if (startsWith(i, "(*") || c == '"') {
            // A comment or a double-quoted text runs to the next closer of
            // either kind.
            const size_t from = i + (c == '"' ? 1 : 2);
            // The search starts behind the opener, so the opening quote is not taken for the
            // closing one. A quote inside a comment ends the token too: (*a"b*) gives (*a" first
            // and goes on scanning at b.
            const size_t star = s.find("*)", from), quote = s.find('"', from);
            size_t end = std::min(star, quote);
            // Without a closer the token takes the rest of the text. Otherwise the closer is
            // included, two characters for "*)" and one for the quote.
            end = end == std::string::npos ? n : end + (end == star ? 2 : 1);
            add(i, s.substr(i, end - i));
            i = end;
        } else if (c == '\'') {
            // A STRING literal is one token whatever it holds; "$'" does not end it.
            size_t j = i + 1;
            while (j < n && s[j] != '\'') j += s[j] == '$' && j + 1 < n ? 2 : 1;
            // The loop skips the character after a "$". In 'a$'b' it goes from the dollar sign
            // straight to b and stops at the last quote, which gives one token of six characters.
            // An unclosed literal runs to the end of the text.
            const size_t end = j < n ? j + 1 : n;
            add(i, s.substr(i, end - i));
            i = end;
        } else if (IsDelimiter(c) || startsWith(i, "*)")) {
            // A "*)" met here has no opener before it. It becomes a token of its own, so the scan
            // moves on and the reader meets it where it expects something else.
            const size_t length = IsDelimiter(c) ? 1 : 2;
            add(i, s.substr(i, length));
            i += length;
        } else {
            // The branches above have taken every separator, so the character at i belongs to the
            // word and j moves on by at least one. Without that the outer loop would not end.
            size_t j = i;
            while (j < n && !isSeparatorAt(j)) ++j;
            std::string word = s.substr(i, j - i);
            // The delimiter joins the word only when the pair is a known keyword; otherwise it
            // stays and becomes the next token.
            if (j < n && IsDelimiter(s[j]) && DelimitedKeywords().count(word + s[j])) {
                word += s[j];
                ++j;
            }
            add(i, std::move(word));
            i = j;
        }
    }
    return tokens;
}

// ---- questions ----

Jal_IImportQuestions::Overwrite Jal_CMessageBoxQuestions::ConfirmOverwrite(const std::string& question) {
    // A message box has three buttons, so the answers that cover several elements cannot come from
    // here. Anything other than Yes or No counts as Cancel.
    switch (um::MessageBox(question, "Velmora", um::MB_YESNOCANCEL | um::MB_ICONQUESTION)) {
    case um::IDYES: return kYes;
    case um::IDNO: return kNo;
    default: return kCancel;
    }
}

bool Jal_CMessageBoxQuestions::AskOkCancel(const std::string& question) {
    return um::MessageBox(question, "Velmora", um::MB_OKCANCEL | um::MB_ICONQUESTION) == um::IDOK;
}

Jal_IImportQuestions::Library Jal_CMessageBoxQuestions::ChooseLibrary(const std::string& question,
                                                                     const std::vector<std::string>& /*libraries*/,
                                                                     std::string& chosen) {
    // The box cannot show the list of libraries, so OK means ignore and a replacement is never
    // chosen this way.
    chosen.clear();
    return AskOkCancel(question) ? kIgnore : kLibraryCancel;
}

void Jal_CMessageBoxQuestions::ShowError(const std::string& text) { Jal_ShowError(text); }

// The first message wins. Methods further up the call chain report their own, more general failure
// afterwards, and this check silences them. After a cancel nothing is shown, because the user
// already knows why the import stops.
void Jal_CImportContext::ShowErrorOnce(const std::string& text) {
    if (m_bErrorShown || m_bCancelled) return;
    m_bErrorShown = true;
    m_Questions.ShowError(text);
}

void Jal_CImportContext::ShowSyntaxError(const std::string& message, const std::string& rule,
                                         const std::string& token) {
    // An empty message marks a failure that is left to the caller to tell. Returning before
    // ShowErrorOnce keeps the single message free for the caller's text.
    if (message.empty()) return;
    // The token is the exchange text's, 8-bit text; the message is ours.
    ShowErrorOnce("Rule: '" + rule + "'\n Token: '" + plat::codepage::ToUtf8(token) + "'\n " + message);
}

// A refusal here cancels the whole import, not just the element in question, and silences later
// errors.
bool Jal_CImportContext::AskOkCancel(const std::string& text) {
    if (m_Questions.AskOkCancel(text)) return true;
    m_bCancelled = true;
    return false;
}

// "Yes to all" covers one kind of element, "update all" covers every kind. After yes to all for
// types (kind 2), the question for an existing resource (kind 3) is still asked. Both No and
// Cancel return false, but only Cancel marks the import as cancelled.
bool Jal_CImportContext::ConfirmOverwrite(const std::string& text, int kind) {
    if (m_bUpdateAll || m_YesToAll.count(kind)) return true;
    switch (m_Questions.ConfirmOverwrite(text)) {
    case Jal_IImportQuestions::kYes: return true;
    case Jal_IImportQuestions::kYesToAll: m_YesToAll.insert(kind); return true;
    case Jal_IImportQuestions::kUpdateAll: m_bUpdateAll = true; return true;
    case Jal_IImportQuestions::kCancel: m_bCancelled = true; return false;
    default: return false;
    }
}

// Agreement is remembered, so this can be called for each device line and asks the user once. A
// refusal cancels the import through AskOkCancel.
bool Jal_CImportContext::ConfirmSkipDevices() {
    if (m_bDevicesSkipped) return true;
    m_bDevicesSkipped = AskOkCancel(
        "The device instances cannot be imported because no target defined, or not the same target in the "
        "configuration!\n Do you want to cancel the device instances importation and continue?");
    return m_bDevicesSkipped;
}

// There is one flag for the whole import, whatever the text: after one OK a call with a different
// question returns true without asking. A second kind of question would need a flag of its own.
bool Jal_CImportContext::ConfirmOnce(const std::string& text) {
    if (m_bConfirmed) return true;
    m_bConfirmed = AskOkCancel(text);
    return m_bConfirmed;
}

// Returns 1 to ignore the element, 2 to use the library put into replacement, and 0 when the
// import is cancelled. Answers for the missing library are kept by its name, so many elements from
// the same library need one question.
int Jal_CImportContext::ResolveMissingLibrary(const std::string& message, const std::string& library,
                                              const std::vector<std::string>& candidates, std::string& replacement,
                                              bool askAgain) {
    replacement.clear();
    if (m_IgnoredLibraries.count(library)) return 1;
    const auto stored = m_Replacements.find(library);
    // The stored choice is used without asking, unless the caller comes back because that choice
    // did not hold the type.
    if (!askAgain && stored != m_Replacements.end()) {
        replacement = stored->second;
        return 2;
    }
    std::vector<std::string> choices;
    // The missing library itself and the choice that has just failed are not offered again. With
    // A, B and C attached and A chosen without success, the next question offers B and C.
    for (const auto& c : candidates)
        if (c != library && (stored == m_Replacements.end() || c != stored->second)) choices.push_back(c);
    std::string chosen;
    switch (m_Questions.ChooseLibrary(message, choices, chosen)) {
    // A plain ignore is not remembered, so the next element that needs this library asks again;
    // the case below remembers it.
    case Jal_IImportQuestions::kIgnore: return 1;
    case Jal_IImportQuestions::kIgnoreAll: m_IgnoredLibraries.insert(library); return 1;
    case Jal_IImportQuestions::kReplace:
        m_Replacements[library] = chosen;
        replacement = chosen;
        return 2;
    default: m_bCancelled = true; return 0;
    }
}

// ---- the reader ----

namespace {

// The text must open with a string literal that decodes to exactly this value; there is no
// comparison by range.
constexpr const char* kVersion = "4.50.01";
constexpr int kKindDefine = 1, kKindType = 2, kKindResource = 3;

// The values of a PROPTGT: line carry no names and are matched to these by position, so the order
// here is part of the file format.
const char* const kCompilerParameters[] = {
    "CompilerNbPass",   "CompilerConstant",   "CompilerLabel",   "CompilerCopy", "CompilerExpression",
    "CompilerDeadCode", "CompilerArithmetic", "CompilerBoolean", "CompilerBDD",  "CompilerNoSFC",
};

// Empty text passes, as there is no character to object to. Callers that need at least one digit
// test for empty text as well.
bool AllDigits(const std::string& t) {
    for (const char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// A bound of a dimension: a signed decimal integer.
bool IsBound(const std::string& t) {
    // The sign is stepped over before the digits are checked, and the length test refuses a sign
    // that stands alone. "-5" and "10" pass, "-" and "" do not.
    const size_t from = !t.empty() && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    return t.size() > from && AllDigits(t.substr(from));
}

// A message of ours (UTF-8) naming what the exchange text names: the values
// are 8-bit text and go in as UTF-8.
std::string Format(const std::string& format, std::initializer_list<std::string> values) {
    std::string text = format;
    size_t at = 0;
    for (const auto& v : values) {
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        const std::string shown = plat::codepage::ToUtf8(v);
        text.replace(at, 2, shown);
        // The search goes on behind the inserted value, so a name that itself contains "%s" is
        // shown as it is and does not swallow the next value.
        at += shown.size();
    }
    return text;
}

// While one element is stored, the data server's messages are held back: a
// refusal is told once, in the import's own message with the server's
// reason; a store that succeeds shows them as they came. Questions go
// through at once.
class HeldServerMessages : public um::IUserMessages {
public:
    // The sink in force is taken first and kept as the outer one; only then does this object put
    // itself in its place. The other way round it would forward messages to itself.
    HeldServerMessages() : m_Outer(um::Sink()) { m_Scope.emplace(this); }
    ~HeldServerMessages() override {
        // The outer sink has to be back in force before the held messages are passed on to it.
        m_Scope.reset();
        if (m_bShow)
            for (const auto& m : m_Held) m_Outer.Show(m.text, m.caption, m.flags);
    }
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override {
        // A question needs its answer now, because the store is waiting for it. Plain messages can
        // wait and are answered with OK.
        if ((flags & um::MB_TYPEMASK) != um::MB_OK) return m_Outer.Show(text, caption, flags);
        m_Held.push_back({text, caption, flags});
        return um::IDOK;
    }
    // The first message held, without the name of the server's function
    // that gives it ("Ruk_CDataServer::DsAddSymbols: the name ..."); "" when
    // there is none or it is only that name. The messages are then dropped.
    std::string TakeReason() {
        // From here on the destructor shows nothing: the reason goes into the import's own
        // message.
        m_bShow = false;
        if (m_Held.empty()) return {};
        std::string text = m_Held.front().text;
        static const std::string server = "Ruk_CDataServer::";
        if (text.compare(0, server.size(), server) == 0) {
            // For "Ruk_CDataServer::DsAddSymbols: the name ..." the search starts behind the
            // prefix and finds the colon after DsAddSymbols. What is left, without leading blanks,
            // is "the name ...".
            const size_t colon = text.find(':', server.size());
            text = colon == std::string::npos ? std::string() : text.substr(colon + 1);
        }
        const size_t from = text.find_first_not_of(" \t\r\n");
        return from == std::string::npos ? std::string() : text.substr(from);
    }

private:
    um::IUserMessages& m_Outer;
    std::vector<um::CollectingMessages::Entry> m_Held;
    std::optional<um::ScopedThreadSink> m_Scope;
    bool m_bShow = true;
};

// A recursive descent reader over the token list, good for one text. Methods return true to go on
// and false to end the import, and leave m_Pos behind what they accepted or on the token that was
// refused. A method may return false without a message, in which case a caller tells the failure
// with the keyword it was waiting for. Elements are written while reading, so a failure leaves
// earlier ones in the database; Jal_CResourceImport::Run rolls them back.
class Reader {
public:
    Reader(std::vector<std::string> tokens, std::vector<int32_t> lines, Jal_CImportContext& context,
           Jal_CImportDatabase& db)
        : m_Tokens(std::move(tokens)), m_Lines(std::move(lines)), m_Ctx(context), m_Db(db) {}

    bool File() {
        if (!Version()) return false;
        // The type section may be missing, the two after it may not. Types come first because
        // later elements look them up by name in the database.
        if (Is("[TYPE]") && !Type()) return Fail("Jal_CType", "Error in Type importation!");
        if (!Define()) return Fail("Jal_CRes", "Error in resource importation!");
        if (!Res()) return Fail("Jal_CRes", "Error in resource importation!");
        return true;
    }

private:
    // ---- tokens ----
    const std::string& Tok() const {
        static const std::string end;
        // Past the last token an empty text is returned, so the methods can test and compare
        // without checking for the end themselves.
        return m_Pos < m_Tokens.size() ? m_Tokens[m_Pos] : end;
    }
    void Next() {
        if (m_Pos < m_Tokens.size()) ++m_Pos;
    }
    bool Is(const char* text) const { return Tok() == text; }
    bool Take(const char* text) {
        if (!Is(text)) return false;
        Next();
        return true;
    }
    bool Fail(const std::string& rule, const std::string& message) {
        // The token shown is the one at the current position, so a caller should report before it
        // moves on.
        m_Ctx.ShowSyntaxError(message, rule, Tok());
        return false;
    }
    bool Expect(const char* text, const char* rule, const std::string& message) {
        return Take(text) || Fail(rule, message);
    }
    bool Comma(const char* rule, const std::string& message) { return Expect(",", rule, message); }

    // The initial value of an element read from the token `at` on in the
    // dictionary's form (the IEC 61131-3 forms of arrays and structures
    // converted); when it cannot be, the import fails naming the element,
    // its line and the accepted form.
    bool DictionaryForm(size_t at, const std::string& element, int32_t type, int32_t library,
                        std::string& value) {
        std::string reason;
        // An empty value needs no conversion. The text is replaced in place, so the caller stores
        // the converted form.
        if (value.empty() || m_Db.InitialValueInDictionaryForm(value, type, library, value, reason))
            return true;
        const int32_t line = at < m_Lines.size() ? m_Lines[at]
                             : m_Lines.empty()   ? 1
                                                 : m_Lines.back();
        m_Ctx.ShowErrorOnce("Line " + std::to_string(line) + ": " + element +
                            " could not be stored in the project: " + reason);
        return false;
    }

    // Stores one element read from the token `at` on: when the project
    // refuses it, the import fails naming the element, its line and why.
    template <class Store>
    bool Stored(size_t at, const std::string& element, Store&& store) {
        std::string reason;
        {
            // The holder lives in this inner block so that the former sink is back before the
            // import shows its own message; otherwise that message would be held and dropped too.
            // On success the holder's destructor passes the server's messages on.
            HeldServerMessages held;
            if (store()) return true;
            reason = held.TakeReason();
        }
        const int32_t line = at < m_Lines.size() ? m_Lines[at] : m_Lines.empty() ? 1 : m_Lines.back();
        m_Ctx.ShowErrorOnce("Line " + std::to_string(line) + ": " + element + " could not be stored in the project" +
                            (reason.empty() ? std::string(".") : ": " + reason));
        return false;
    }

    static bool IsIdt(const std::string& t) {
        return !ExchangeKeywords().count(t) && LIT_CIdentifier(255).Check(t) == 0;
    }
    static bool IsBool(const std::string& t) { return t == "1" || t == "0" || t == "TRUE" || t == "FALSE"; }
    static bool IsInteger(const std::string& t) { return !t.empty() && LIT_CIntegerLiteral().Parse(t) == 1; }
    static bool IsComment(const std::string& t) {
        // The length test keeps the two marks from sharing the star: "(*)" starts and ends
        // correctly but has three characters and is refused.
        return t.size() >= 4 && t.compare(0, 2, "(*") == 0 && t.compare(t.size() - 2, 2, "*)") == 0;
    }
    // A text that began with a quote but was closed by "*)" fails here, as does an unclosed one.
    // The optional readers then leave the token in place, and the caller's test for the next comma
    // fails on it.
    static bool IsQuoted(const std::string& t) { return t.size() >= 2 && t.front() == '"' && t.back() == '"'; }
    static bool DecodeString(const std::string& t, std::string& out) {
        return LIT_CStringLiteral().Decode(t, out) == 17;
    }

    // Optional tokens: the value, or "" when the token is not of the kind.
    std::string OptionalQuoted() {
        // A missing value and an empty pair of quotes both give "", but only the latter moves on.
        // Callers treat the two alike and let the next delimiter decide whether the line is
        // correct.
        if (!IsQuoted(Tok())) return {};
        std::string v = Jal_CTextEscape::Restore(Tok().substr(1, Tok().size() - 2));
        Next();
        return v;
    }
    std::string OptionalComment() {
        if (!IsComment(Tok())) return {};
        std::string v = Jal_CTextEscape::Restore(Tok().substr(2, Tok().size() - 4));
        Next();
        return v;
    }
    std::string OptionalInteger() {
        if (!IsInteger(Tok())) return {};
        std::string v = Tok();
        Next();
        return v;
    }
    std::string OptionalIdt() {
        if (!IsIdt(Tok())) return {};
        std::string v = Tok();
        Next();
        return v;
    }
    bool OptionalString(std::string& out) {
        // The output is cleared first, so a missing literal does not leave an old value behind.
        // Callers for which the literal is optional ignore the result.
        out.clear();
        if (!DecodeString(Tok(), out)) return false;
        Next();
        return true;
    }
    // "KEYWORD" [comment].
    bool CommentLine(const char* keyword, std::string& out, const char* rule, const std::string& message) {
        // The keyword is required and its comment is not. Passing an empty message leaves the
        // report to the caller.
        if (!Take(keyword)) return Fail(rule, message);
        out = OptionalComment();
        return true;
    }
    // An optional "SINGLETEXTLINE:" [comment]; "" when absent.
    std::string OptionalSingleTextLine() {
        std::string v;
        if (Take("SINGLETEXTLINE:")) v = OptionalComment();
        return v;
    }
    bool Digits(std::string& out, const char* rule, const std::string& message) {
        // The empty token at the end of the text passes as well and gives "". Callers either test
        // the result for that or fail on the delimiter they expect next.
        if (!AllDigits(Tok())) return Fail(rule, message);
        out = Tok();
        Next();
        return true;
    }
    bool Order(std::string& out) {
        return Expect("ORDER:", "Jal_CTerminal", "Keyword 'ORDER:' missing") &&
               Digits(out, "Jal_CDigits", "the order number is not an integer!");
    }
    // {lower ":" upper ":" order ","}; false when a dimension breaks off.
    bool Dimensions(Jal_CDimensionList& out) {
        out.clear();
        // Each dimension ends with its own comma, so callers expect no further one after the list.
        // "1:10:1,-5:5:2," gives the two entries 1, 10, 1 and -5, 5, 2, and the first token that
        // is not a bound ends the list. No dimensions at all is valid and means a plain element.
        while (IsBound(Tok())) {
            const std::string start = Tok();
            Next();
            if (!Take(":") || !IsBound(Tok())) return false;
            const std::string end = Tok();
            Next();
            if (!Take(":") || !AllDigits(Tok()) || Tok().empty()) return false;
            const std::string order = Tok();
            Next();
            if (!Take(",")) return false;
            out.emplace_back(start, end, order);
        }
        return true;
    }
    std::string TypeWord() {
        static const char* const words[] = {"BOOL", "SINT", "DINT", "REAL", "TIME", "STRING"};
        for (const char* w : words)
            if (Is(w)) {
                Next();
                return w;
            }
        // Any other identifier is taken as the name of a user type or function block. Whether it
        // exists is checked later by the resolve methods, once the library at the end of the line
        // is known. An empty result means there was no type.
        return OptionalIdt();
    }

    // ---- type resolution with a library ----
    // Kinds of element for the questions.
    enum Element { kParameter, kFunction, kArray, kField, kSymbol };

    // A type from a library that is not attached: the user ignores the
    // element or names an attached library to take it from, asked again while
    // the chosen library does not have it. False when the import is cancelled.
    bool FromOtherLibrary(Element element, const std::string& name, const std::string& type,
                          const std::string& library, bool block, int32_t& reference, int32_t& libraryRef,
                          bool& ignored) {
        // Both tables are indexed by Element, so their entries must follow the order of that
        // enumeration. The first takes the element's name, the type and the missing library; the
        // second takes the type, the library tried last and the missing one.
        static const char* const first[] = {
            "The parameter '%s' needs the type or function block  '%s' from the non attached library '%s'! \n Do you "
            "want ignore the parameter or to use one of the following attached libraries?",
            "The function '%s' needs the type '%s' from the non attached library '%s'! \n Do you want ignore the "
            "function or to use one of the following attached libraries?",
            "The type '%s' needs the type '%s' from the non attached library '%s'! \n Do you want ignore the type or "
            "to use one of the following attached libraries?",
            "The structure field '%s' needs the type '%s' from the non attached library '%s'! \n Do you want ignore "
            "the structure field or to use one of the following attached libraries?",
            "The symbol '%s' needs the type or function block  '%s' from the non attached library '%s'! \n Do you "
            "want ignore the symbol or to use one of the following attached libraries?"};
        static const char* const again[] = {
            "The type or function block  '%s' is not in the attached library '%s'! \n Do you want ignore the "
            "parameter or to use another attached library instead of '%s'?",
            "The type '%s' is not in the attached library '%s'! \n Do you want ignore the function or to use another "
            "attached library instead of '%s'?",
            "The type  '%s' is not in the attached library '%s'! \n Do you want ignore the type or to use another "
            "attached library instead of '%s'?",
            "The type '%s' is not in the attached library '%s'! \n Do you want ignore the structure field or to use "
            "another attached library instead of '%s'?",
            "The type or function block  '%s' is not in the attached library '%s'! \n Do you want ignore the symbol "
            "or to use another attached library instead of '%s'?"};
        std::vector<std::string> libraries;
        m_Db.GetLibraries(libraries);
        std::string chosen;
        // A replacement chosen for an earlier element comes back from this first call without a
        // question.
        int answer = m_Ctx.ResolveMissingLibrary(Format(first[element], {name, type, library}), library, libraries,
                                                 chosen, false);
        while (answer == 2) {
            // An answer of 2 names a library but does not prove that it has the type. The loop
            // goes on asking until a positive reference is found or the user ignores the element
            // or cancels.
            libraryRef = m_Db.FindLibrary(chosen);
            reference = libraryRef <= 0 ? 0
                        : block        ? m_Db.FindFunctionBlockInLibrary(type, libraryRef)
                                       : m_Db.FindTypeInLibrary(type, libraryRef);
            if (reference > 0) return true;
            answer = m_Ctx.ResolveMissingLibrary(Format(again[element], {type, chosen, library}), library, libraries,
                                                 chosen, true);
        }
        // An ignored element returns true with both references 0, so callers must look at ignored
        // before they use them. A cancel returns false.
        reference = libraryRef = 0;
        ignored = answer == 1;
        return ignored;
    }

    // Looks a type up where the line says it comes from: the project when no library is named,
    // otherwise that library. With block set the name is searched among function blocks instead of
    // types. An attached library without the name is an error at once, whereas a library that is
    // not attached leads to the user's choice.
    bool Resolve(Element element, const std::string& name, const std::string& type, const std::string& library,
                 bool block, int32_t& reference, int32_t& libraryRef, bool& ignored, const char* rule) {
        const std::string missing = "The Type Name doesn't exist yet or syntax name is not correct!";
        ignored = false;
        reference = 0;
        libraryRef = 0;
        if (library.empty()) {
            reference = block ? m_Db.FindPou(type) : m_Db.TypeFromName(type);
            return reference > 0 || Fail(rule, missing);
        }
        libraryRef = m_Db.FindLibrary(library);
        if (libraryRef > 0) {
            reference = block ? m_Db.FindFunctionBlockInLibrary(type, libraryRef)
                              : m_Db.FindTypeInLibrary(type, libraryRef);
            if (reference > 0) return true;
            m_Ctx.ShowErrorOnce("The Type Name doesn't exist in library or syntax name is not correct!");
            return false;
        }
        // After a cancel the context suppresses the message of this Fail, so one expression serves
        // both outcomes.
        return FromOtherLibrary(element, name, type, library, block, reference, libraryRef, ignored) ||
               Fail(rule, missing);
    }

    // ---- sections ----
    bool Version() {
        std::string version;
        if (DecodeString(Tok(), version) && version == kVersion) {
            Next();
            return true;
        }
        return Fail("Jal_CVersion", "Bad version of the import texte file!");
    }

    bool Type() {
        Next();  // [TYPE]
        for (;;) {
            // Arrays and structures may alternate freely. Each is stored before the next is read,
            // so a type can use one defined above it.
            if (Is("ARRAY:")) {
                if (!ArrayDesc()) return false;
            } else if (Is("STRUCTURE:")) {
                if (!StructureDesc()) return false;
            } else {
                break;
            }
        }
        return Expect("[END_TYPE]", "Jal_CTerminal", "Keyword '[END_TYPE]' missing");
    }

    bool TypeName(std::string& name, int32_t& existing) {
        existing = 0;
        name = Tok();
        if (!IsIdt(name)) return false;
        // A type of that name is updated under its existing reference, which is handed out for the
        // store call; 0 means a new type. If the user answers No, false is returned with the
        // position still on the name, and the caller ends the import.
        if (const int32_t found = m_Db.FindType(name)) {
            if (!m_Ctx.ConfirmOverwrite(
                    Format("Type name '%s' exists in project! \n Do you want to update it?", {name}), kKindType))
                return false;
            existing = found;
        }
        Next();
        return true;
    }

    bool ArrayDesc() {
        const char* rule = "Jal_CArrayDesc";
        const std::string message = "Error in array description";
        // The start of the line is remembered because the store comes after the whole line was
        // read, when the current position is already behind it.
        const size_t at = m_Pos;
        Next();  // ARRAY:
        std::string name, element, size, order;
        int32_t existing = 0;
        Jal_CDimensionList dims;
        if (!TypeName(name, existing) || !Comma(rule, message)) return Fail(rule, message);
        element = TypeWord();
        if (element.empty()) return Fail("Jal_COriginTypeName", "Unknown type");
        if (!Comma(rule, message)) return false;
        size = OptionalInteger();
        if (!Comma(rule, message) || !Dimensions(dims)) return Fail(rule, message);
        const std::string text = OptionalSingleTextLine();
        if (!Comma(rule, message) || !Digits(order, rule, message) || !Comma(rule, message)) return false;
        const std::string library = OptionalQuoted();
        if (!Expect(";", rule, message)) return false;
        int32_t type = 0, libraryRef = 0;
        bool ignored = false;
        if (!Resolve(kArray, name, element, library, false, type, libraryRef, ignored, rule)) return false;
        // An ignored array counts as read: nothing is stored and the section goes on with the next
        // line.
        return ignored || Stored(at, "the array type '" + name + "'", [&] {
                   return m_Db.AddArrayType(name, type, order, text, size, libraryRef, dims, existing);
               });
    }

    bool StructureDesc() {
        const char* rule = "Jal_CStructureDesc";
        const std::string message = "Error in structure description";
        const size_t at = m_Pos;
        Next();  // STRUCTURE:
        std::string name;
        int32_t existing = 0;
        if (!TypeName(name, existing) || !Comma(rule, message)) return Fail(rule, message);
        const std::string text = OptionalSingleTextLine();
        if (!Comma(rule, message)) return false;
        const std::string display = OptionalInteger();
        // This number is required, although it is read with the method for optional integers.
        if (display.empty()) return Fail(rule, message);
        if (!Comma(rule, message) || !Expect("[FIELDS]", rule, message)) return false;
        std::vector<Jal_CStructField> fields;
        // The fields are collected and stored together with their structure, so a broken field
        // line leaves no partial structure in the database.
        while (Is("FIELD:"))
            if (!FieldDesc(fields)) return false;
        if (!Expect("[END_FIELDS]", "Jal_CTerminal", "Keyword '[END_FIELDS]' missing")) return false;
        if (!Expect(";", rule, message)) return false;
        return Stored(at, "the structure type '" + name + "'",
                      [&] { return m_Db.AddStructureType(name, text, fields, existing, display); });
    }

    bool FieldDesc(std::vector<Jal_CStructField>& fields) {
        const char* rule = "Jal_CFieldDesc";
        const std::string message = "Error in field description";
        Next();  // FIELD:
        const std::string name = OptionalIdt();
        if (name.empty() || !Comma(rule, message)) return Fail(rule, message);
        const std::string type = TypeWord();
        if (type.empty()) return Fail("Jal_COriginTypeName", "Unknown type");
        if (!Comma(rule, message)) return false;
        const std::string size = OptionalInteger();
        if (!Comma(rule, message)) return false;
        const std::string text = OptionalSingleTextLine();
        std::string order;
        if (!Comma(rule, message) || !Digits(order, rule, message) || !Comma(rule, message)) return false;
        const std::string library = OptionalQuoted();
        if (!Expect(";", rule, message)) return false;
        Jal_CStructField field;
        bool ignored = false;
        // The references are written straight into the field, which is dropped again when the user
        // ignores it. The structure is then stored without that field.
        if (!Resolve(kField, name, type, library, false, field.m_lRefDefType, field.m_lRefLibrary, ignored, rule))
            return false;
        if (ignored) return true;
        field.m_strName = name;
        // An absent size is "", for which atoi gives 0.
        field.m_nStringSize = std::atoi(size.c_str());
        field.m_strSingleTextLine = text;
        field.m_nOrder = std::atoi(order.c_str());
        fields.push_back(field);
        return true;
    }

    bool Define() {
        if (!Take("[DEFINE]")) return Fail("Jal_CTerminal", "Keyword '[DEFINE]' missing");
        // The closing keyword is not an identifier and ends the loop. A line that breaks off
        // leaves the loop as well, and the test for "[END_DEFINE]" then reports the token where it
        // stopped.
        while (IsIdt(Tok())) {
            const size_t at = m_Pos;
            const std::string name = Tok();
            // An existing word is removed and added anew rather than updated. It has to go before
            // the new one is stored under the same name.
            if (const int32_t existing = m_Db.FindDefinedWord(name)) {
                if (!m_Ctx.ConfirmOverwrite(
                        Format("Define name '%s' exists in project! \n Do you want to update it?", {name}),
                        kKindDefine) ||
                    !m_Db.DeleteDefinedWord(existing))
                    break;
            }
            Next();
            if (!Take(",") || !IsQuoted(Tok())) break;
            const std::string replacement = OptionalQuoted();
            if (!Take(",")) break;
            const std::string text = OptionalSingleTextLine();
            if (!Take(";")) break;
            if (!Stored(at, "the defined word '" + name + "'",
                        [&] { return m_Db.AddDefinedWord(name, replacement, text); }))
                return false;
        }
        return Expect("[END_DEFINE]", "Jal_CTerminal", "Keyword '[END_DEFINE]' missing");
    }

    bool Target() {
        Next();  // TARGET:
        std::string name;
        if (!DecodeString(Tok(), name)) return false;  // the optional line is left out
        Next();
        // SIMULATOR does not name a target of its own: the one of the configuration is used. A
        // name the configuration does not know is no error here; it is noted and later changes the
        // message for a variable's unknown type.
        if (name == "SIMULATOR") {
            m_Db.SetTargetFromConfiguration();
        } else if (m_Db.IsConfigurationTarget(name)) {
            m_Db.SetTarget(name);
        } else {
            m_bTargetMatches = false;
        }
        return true;
    }

    bool ResDesc() {
        if (!Expect("NAME:", "Jal_CTerminal", "Keyword 'NAME:' missing")) return false;
        // A name given by the caller replaces the one in the text, but the text must still hold a
        // valid name at this place, as the line is checked and stepped over either way.
        std::string name = m_Db.HasImportedResourceName() ? m_Db.ImportedResourceName() : Tok();
        const std::string refused = "The resource name already exists or syntax name is not correct!";
        if (!IsIdt(Tok()) || !IsIdt(name)) return Fail("Jal_CResIdt", refused);
        // A resource of that name is replaced when the user agrees: its
        // bindings are kept aside, then it goes.
        if (const int32_t existing = m_Db.FindResource(name)) {
            // The bindings must be saved before the delete, since Res restores them from there
            // once the new symbols exist. Refusing the update ends the import.
            if (!m_Ctx.ConfirmOverwrite(
                    Format("Resource name '%s' exists in the configuration! \n Do you want to update it?", {name}),
                    kKindResource) ||
                !m_Db.SaveBindings(existing) || !m_Db.DeleteResource(existing))
                return Fail("Jal_CResIdt", refused);
        }
        Next();
        if (!Expect("NUM:", "Jal_CTerminal", "Keyword 'NUM:' missing")) return false;
        if (!AllDigits(Tok()) || Tok().empty())
            return Fail("Jal_CResNb", "The resource number already exists or is not an integer!");
        std::string number = m_Db.HasImportedResourceName() ? std::to_string(m_Db.ImportedResourceNumber()) : Tok();
        Next();
        int32_t highest = 0;
        // A number already in use is not refused but replaced by the next one after the highest.
        // With 3 wanted but taken and 7 the highest, the resource gets 8.
        if (!m_Db.IsResourceNumberFree(std::atoi(number.c_str()), highest)) number = std::to_string(highest + 1);
        std::string description, password, text;
        if (!CommentLine("DESCRIPTION:", description, "Jal_CTerminal", "Keyword 'DESCRIPTION:' missing")) return false;
        // The empty message makes a missing PASS: line be told by Res, as a missing "[END_RES]" at
        // this token.
        if (!CommentLine("PASS:", password, "Jal_CResPassword", "")) return false;
        if (!CommentLine("SINGLETEXTLINE:", text, "Jal_CTerminal", "Keyword 'SINGLETEXTLINE:' missing")) return false;
        if (!IsBool(Tok())) return Fail("Jal_CResDesc", "Error in resource importation!");
        const int32_t readOnly = Jal_CImportDatabase::BoolFromWord(Tok());
        Next();
        if (!m_Db.AddResource(name, number, text, description, password, readOnly))
            return Fail("Jal_CResDesc", "Error in resource importation!");
        return true;
    }

    // What stands between "[RES]" and "[END_RES]", that keyword included.
    bool ResBody() {
        // The result is not used: a TARGET: keyword without a value is accepted, and ResDesc goes
        // on with NAME: in either case.
        if (Is("TARGET:")) Target();
        if (!ResDesc()) return false;
        // The sections are optional but come in this order. One that is out of place is not looked
        // for again and makes the test for "[END_RES]" fail. The order also serves the lookups:
        // variables name POUs, and the code list names code that must exist.
        if (Is("[POU]") && !Pou()) return false;
        if (Is("[GROUP]") && !Group()) return false;
        if (Is("[DATA]") && !Data()) return false;
        if (Is("[DEVICE_USED]") && !Device()) return false;
        if (Is("[PROPERTIES]") && !Properties()) return false;
        if (Is("[CODE]") && !Code()) return false;
        return Take("[END_RES]");
    }

    bool Res() {
        if (!Take("[RES]")) return Fail("Jal_CRes", "Error in resource importation!");
        // A failure of the section that said nothing is told at the place of
        // the closing keyword.
        if (!ResBody()) return Fail("Jal_CTerminal", "Keyword '[END_RES]' missing");
        // The bindings of a replaced resource go to the new one.
        int32_t lost = 0;
        // This has to wait until the body is stored, because the bindings are matched to the new
        // resource's symbols.
        if (!m_Db.RestoreBindings(lost)) return Fail("Jal_CRes", "Error when restoring the bindings!");
        // Lost bindings are no failure by themselves. Declining the question cancels the import,
        // so the result is false without an error message.
        return lost <= 0 ||
               m_Ctx.AskOkCancel("Some binding information have not been restored because some symbols have not "
                                 "been found. Do you want to accept the resource importation anyway?");
    }

    bool PrgOrder(std::string& order, std::string& father) {
        if (!Expect("[PRG_ORDER]", "Jal_CTerminal", "Keyword '[PRG_ORDER]' missing") || !Order(order)) return false;
        if (!Expect("FATHER:", "Jal_CTerminal", "Keyword 'FATHER:' missing")) return false;
        father.clear();
        // The father may be left out. When it is given it must already be stored, so a parent has
        // to stand before its children in the text.
        if (IsIdt(Tok()) && Tok() != "[END_PRG_ORDER]") {
            if (!m_Db.PouExists(Tok()))
                return Fail("Jal_CPouName", "The POU Name doesn't exist yet or syntax name is not correct!");
            father = Tok();
            Next();
        }
        return Expect("[END_PRG_ORDER]", "Jal_CTerminal", "Keyword '[END_PRG_ORDER]' missing");
    }

    bool Pou() {
        Next();  // [POU]
        // A POU line that broke off without a message of its own is told at
        // the place of the section's closing keyword.
        const std::string missing = "Keyword '[END_POU]' missing";
        // Testing for the empty token ends the loop when the text stops inside the section; the
        // missing keyword is then reported.
        while (!Is("[END_POU]") && !Tok().empty())
            if (!PouDesc()) return Fail("Jal_CTerminal", missing);
        return Expect("[END_POU]", "Jal_CTerminal", missing);
    }

    bool PouDesc() {
        const char* rule = "Jal_CPouDesc";
        // Reads one line for any of the three kinds of POU: a part that depends on P, F or FB,
        // then a tail common to all, then the store. The empty messages passed in most places
        // leave the report to Pou. Nothing is written before the closing semicolon has been read.
        const size_t at = m_Pos;
        const std::string name = Tok();
        if (!IsIdt(name) || !m_Db.IsPouNameFree(name))
            return Fail("Jal_CPouName", "The POU name exists already or syntax name is not correct!");
        Next();
        if (!Comma(rule, "")) return false;
        // The letter is copied, as it is needed again after the line to choose the store call.
        const std::string kind = Tok();
        std::string programOrder, father, returnType, returnLibrary, identifier, help, keyword, conversion, init,
            sfc;
        std::vector<Jal_CFbParameter> parameters;
        if (Take("P")) {
            if (!PrgOrder(programOrder, father)) return false;
        } else if (Take("F")) {
            returnType = TypeWord();
            if (returnType.empty()) return Fail("Jal_CVarType", "Unknown type");
            if (!Comma(rule, "")) return false;
            returnLibrary = OptionalQuoted();
            if (!Comma(rule, "") || !ParamList(parameters) || !Comma(rule, "")) return false;
            // The identifier may be left out. When digits stand here they are kept and stepped
            // over, otherwise the following comma must come at once.
            identifier = AllDigits(Tok()) ? Tok() : std::string();
            if (!identifier.empty()) Next();
            if (!Comma(rule, "") || !Help(help) || !Comma(rule, "")) return false;
            keyword = OptionalIdt();
            if (!Comma(rule, "") || !Digits(conversion, "Jal_CDigits", "")) return false;
        } else if (Take("FB")) {
            if (!ParamList(parameters) || !Comma(rule, "")) return false;
            identifier = AllDigits(Tok()) ? Tok() : std::string();
            if (!identifier.empty()) Next();
            if (!Comma(rule, "") || !Help(help) || !Comma(rule, "")) return false;
            keyword = OptionalIdt();
            if (!Comma(rule, "")) return false;
            if (!Is("0") && !Is("1")) return Fail("Jal_CBit", "");
            init = Tok();
            Next();
            if (!Comma(rule, "") || !PrgOrder(programOrder, father) || !Comma(rule, "") ||
                !Digits(sfc, "Jal_CDigits", ""))
                return false;
        } else {
            return Fail(rule, "");
        }
        if (!Comma(rule, "")) return false;
        static const char* const languages[] = {"ST", "LD", "IL", "FBD", "SFC", "FC"};
        std::string language;
        for (const char* l : languages)
            if (Is(l)) language = l;
        // None of the listed words matched. A new language has to be added to the list above
        // before its POUs can be read.
        if (language.empty()) return Fail("Jal_CPouLng", "Unknown language");
        Next();
        std::string order, description, text;
        if (!Comma(rule, "") || !Order(order) || !Comma(rule, "")) return false;
        if (!CommentLine("DESCRIPTION:", description, "Jal_CTerminal", "Keyword 'DESCRIPTION:' missing")) return false;
        if (!Comma(rule, "")) return false;
        const std::string password = OptionalQuoted();
        if (!Comma(rule, "")) return false;
        if (!IsBool(Tok())) return Fail(rule, "");
        const int32_t encrypted = Jal_CImportDatabase::BoolFromWord(Tok());
        Next();
        if (!Comma(rule, "") ||
            !CommentLine("SINGLETEXTLINE:", text, "Jal_CSingleTextLine", "Keyword 'SINGLETEXTLINE:' missing") ||
            !Expect(";", rule, ""))
            return false;

        if (kind == "P")
            return Stored(at, "the program '" + name + "'", [&] {
                return m_Db.AddProgram(name, language, description, text, order, father, programOrder, password,
                                       encrypted);
            });
        if (kind == "F") {
            int32_t type = 0, library = 0;
            bool ignored = false;
            // The return type is resolved only now, because its library stood in the middle of the
            // line and a question to the user makes sense only once the line is known to be
            // complete.
            if (!Resolve(kFunction, name, returnType, returnLibrary, false, type, library, ignored, rule)) return false;
            return ignored || Stored(at, "the function '" + name + "'", [&] {
                       return m_Db.AddFunction(name, language, description, text, order, type, library, parameters,
                                               identifier, help, keyword, conversion, password, encrypted);
                   });
        }
        return Stored(at, "the function block '" + name + "'", [&] {
            return m_Db.AddFunctionBlock(name, language, description, text, order, parameters, identifier, help,
                                         keyword, init, father, programOrder, sfc, password, encrypted);
        });
    }

    bool Help(std::string& out) {
        out.clear();
        if (!Take("HELP:")) return true;  // optional
        out = OptionalQuoted();
        return true;
    }

    bool ParamList(std::vector<Jal_CFbParameter>& parameters) {
        if (!Expect("[FFB_PARAM_LIST]", "Jal_CTerminal", "Keyword '[FFB_PARAM_LIST]' missing")) return false;
        // The list may be empty. The order of the parameters in the vector is that of the text;
        // their own order number is carried in each entry.
        while (Is("FFB_PARAM:"))
            if (!Param(parameters)) return false;
        return Expect("[END_FFB_PARAM_LIST]", "Jal_CTerminal", "Keyword '[END_FFB_PARAM_LIST]' missing");
    }

    bool Param(std::vector<Jal_CFbParameter>& parameters) {
        const char* rule = "Jal_CFFBParam";
        const std::string message = "Error in declaration of function or function block parameter";
        const size_t at = m_Pos;
        Next();  // FFB_PARAM:
        Jal_CFbParameter p;
        p.m_strName = OptionalIdt();
        if (p.m_strName.empty() || !Comma(rule, message)) return Fail(rule, message);
        const std::string type = TypeWord();
        if (type.empty()) return Fail("Jal_CVarType", "Unknown type");
        // The list ends with the comma of its last dimension, so ORDER: follows without a test for
        // another one.
        if (!Comma(rule, message) || !Dimensions(p.m_Dimensions)) return Fail(rule, message);
        std::string order;
        if (!Order(order) || !Comma(rule, message)) return false;
        static const char* const directions[] = {"INPUT", "HIDDEN", "OUTPUT", "LOCAL"};
        for (const char* d : directions)
            if (Is(d)) p.m_strDirection = d;
        if (p.m_strDirection.empty()) return Fail("Jal_CParamDirection", "Variable direction unknown");
        Next();
        if (!Comma(rule, message)) return false;
        p.m_strShortName = OptionalQuoted();
        if (!Comma(rule, message)) return false;
        p.m_strSingleTextLine = OptionalSingleTextLine();
        if (!Comma(rule, message)) return false;
        const std::string size = OptionalInteger();
        if (!Comma(rule, message)) return false;
        const std::string kind = OptionalInteger();
        if (kind.empty() || !Comma(rule, message)) return Fail(rule, message);
        // The literal may be missing. If something else stands here it is left in place and the
        // comma test refuses it.
        OptionalString(p.m_strInitValue);
        if (!Comma(rule, message)) return false;
        const std::string extend = OptionalInteger();
        if (!Comma(rule, message)) return false;
        const std::string maxExtend = OptionalInteger();
        if (!Comma(rule, message)) return false;
        const std::string library = OptionalQuoted();
        if (!Expect(";", rule, message)) return false;
        p.m_nOrder = std::atoi(order.c_str());
        p.m_nStringSize = std::atoi(size.c_str());
        p.m_nInstanceKind = std::atoi(kind.c_str());
        p.m_nExtend = std::atoi(extend.c_str());
        p.m_nNbMaxExtend = std::atoi(maxExtend.c_str());
        bool ignored = false;
        // Instance kind 1 is looked up among the types, any other kind among the function blocks.
        // ResolveVariableType draws the same line for variables.
        if (!Resolve(kParameter, p.m_strName, type, library, p.m_nInstanceKind != 1, p.m_lRefDefType, p.m_lRefLibrary, ignored,
                     rule))
            return false;
        // The initial value is converted here because that needs the resolved type, which an
        // ignored parameter does not have.
        if (!ignored && p.m_nInstanceKind == 1 &&
            !DictionaryForm(at, "the parameter '" + p.m_strName + "'", p.m_lRefDefType,
                            p.m_lRefLibrary, p.m_strInitValue))
            return false;
        // An ignored parameter is left out and the function is still stored, without it.
        if (!ignored) parameters.push_back(std::move(p));
        return true;
    }

    bool Group() {
        Next();  // [GROUP]
        while (IsIdt(Tok())) {
            const size_t at = m_Pos;
            const std::string name = Tok();
            Next();
            std::string text;
            // A break leads to the test for the closing keyword, which reports the token that did
            // not fit.
            if (!Take(",")) break;
            if (!CommentLine("SINGLETEXTLINE:", text, "Jal_CSingleTextLine", "Keyword 'SINGLETEXTLINE:' missing"))
                return false;
            if (!Take(";")) break;
            if (!Stored(at, "the group '" + name + "'", [&] { return m_Db.AddGroup(name, text); })) return false;
        }
        return Expect("[END_GROUP]", "Jal_CTerminal", "Keyword '[END_GROUP]' missing");
    }

    bool Data() {
        Next();  // [DATA]
        while (Is("VAR:"))
            if (!VarDesc()) return false;
        return Expect("[END_DATA]", "Jal_CTerminal", "Keyword '[END_DATA]' missing");
    }

    bool VarDesc() {
        const char* rule = "Jal_CVarDesc";
        const std::string message = "Syntax error in variable description";
        // Reads the whole line first and leaves type lookup, conversion and store to the end.
        // Optional fields give "" when absent, but their commas must be there, since a field is
        // known by its position alone. The sections for POUs and groups come earlier in the text.
        const size_t at = m_Pos;
        Next();  // VAR:
        const std::string name = OptionalIdt();
        if (name.empty() || !Comma(rule, message)) return Fail(rule, message);
        const std::string type = TypeWord();
        if (type.empty()) return Fail("Jal_CVarType", "Unknown type");
        Jal_CDimensionList dims;
        if (!Comma(rule, message) || !Dimensions(dims)) return Fail(rule, message);
        std::string initial = OptionalQuoted();
        if (!Comma(rule, message)) return false;
        std::string attribute, direction;
        for (const char* a : {"FREE", "WRITE", "READ"})
            if (Is(a)) attribute = a;
        if (attribute.empty()) return Fail("Jal_CVarAttribut", "Variable attribut unknown");
        Next();
        if (!Comma(rule, message)) return false;
        for (const char* d : {"INPUT", "OUTPUT", "INTERNAL"})
            if (Is(d)) direction = d;
        if (direction.empty()) return Fail("Jal_CVarDirection", "Variable direction unknown");
        Next();
        if (!Comma(rule, message)) return false;
        std::string pou;
        // The POU is taken only when it exists. An unknown name stays as the current token and
        // fails at the comma, with the message for a bad variable line.
        if (IsIdt(Tok()) && m_Db.PouExists(Tok())) {
            pou = Tok();
            Next();
        }
        if (!Comma(rule, message)) return false;
        const std::string alias = OptionalQuoted();
        if (!Comma(rule, message)) return false;
        const std::string size = OptionalInteger();
        if (!Comma(rule, message)) return false;
        const std::string group = OptionalIdt();
        if (!Comma(rule, message)) return false;
        std::string userAddress, wiring;
        OptionalString(userAddress);
        if (!Comma(rule, message)) return false;
        OptionalString(wiring);
        if (!Comma(rule, message)) return false;
        const std::string kind = OptionalInteger();
        if (kind.empty() || !Comma(rule, message)) return Fail(rule, message);
        const std::string text = OptionalSingleTextLine();
        if (!Comma(rule, message)) return false;
        if (!IsBool(Tok())) return Fail(rule, message);
        const std::string retain = Tok();
        Next();
        std::string order;
        if (!Comma(rule, message) || !Digits(order, rule, message) || !Comma(rule, message)) return false;
        const std::string library = OptionalQuoted();
        if (!Comma(rule, message)) return false;
        const std::string hook = OptionalInteger();
        if (!Comma(rule, message)) return false;
        std::string dimensionCrc = OptionalInteger();
        if (!Comma(rule, message)) return false;
        std::string typeCrc = OptionalInteger();
        if (!Expect(";", rule, message)) return false;

        const int32_t instance = std::atoi(kind.c_str());
        int32_t typeRef = 0, libraryRef = 0;
        bool ignored = false;
        if (!ResolveVariableType(name, type, library, instance, typeRef, libraryRef, ignored)) return false;
        // The variable is skipped, and reading goes on with the next line.
        if (ignored) return true;
        if ((instance == 1 || instance == 4) &&
            !DictionaryForm(at, "the variable '" + name + "'", typeRef, libraryRef, initial))
            return false;
        // A text may leave both check values out. They are filled in for a variable that has an
        // initial value and a type of the project with a reference up to 18; if either value was
        // given, both stay as read.
        if (!initial.empty() && typeRef <= 18 && libraryRef == 0 && dimensionCrc.empty() && typeCrc.empty()) {
            int64_t count = 1;
            // Despite its name, the dimension value is the number of elements. Bounds 1 to 10 and
            // -5 to 5 give 10 times 11, so "110", and a variable without dimensions gives "1". The
            // product is formed in 64 bits.
            for (const auto& d : dims) count *= static_cast<int64_t>(d.End()) - d.Start() + 1;
            dimensionCrc = std::to_string(count);
            // The value goes through int32_t first, so the text is a signed decimal.
            typeCrc = std::to_string(static_cast<int32_t>(Jal_CImportDatabase::TypeNameCrc(typeRef)));
        }
        // Wiring makes no sense without a current target, so the text for it is dropped while the
        // variable itself is kept.
        if (m_Db.GetTargetRef() <= 0) wiring.clear();
        return Stored(at, "the variable '" + name + "'", [&] {
            return m_Db.AddVariable(name, typeRef, initial, attribute, direction, pou, alias, size, group,
                                    userAddress, wiring, instance, text, retain, order, libraryRef, hook,
                                    dimensionCrc, typeCrc, dims);
        });
    }

    bool FindInProject(const std::string& type, int32_t instance, int32_t& reference) {
        // Instance kind 1 names a type; for the others the name is that of a POU.
        reference = instance == 1 ? m_Db.TypeFromName(type) : m_Db.FindPou(type);
        return reference > 0;
    }
    bool FindInLibrary(const std::string& type, int32_t instance, int32_t library, int32_t& reference) {
        reference = instance == 1 ? m_Db.FindTypeInLibrary(type, library)
                                  : m_Db.FindFunctionBlockInLibrary(type, library);
        return reference > 0;
    }

    bool ResolveVariableType(const std::string& name, const std::string& type, std::string library,
                             int32_t instance, int32_t& reference, int32_t& libraryRef, bool& ignored) {
        const char* rule = "Jal_CVarDesc";
        const std::string missing = "The Type Name doesn't exist yet or syntax name is not correct!";
        ignored = false;
        reference = libraryRef = 0;
        // For such a target the library named in the line does not steer the search: the project
        // comes first, then the attached libraries in the order they are listed, and the first
        // match wins. Otherwise the line decides, and a name without a library is looked for in
        // the project alone.
        if (m_Db.IsGeneration3Target()) {
            if (FindInProject(type, instance, reference)) return true;
            std::vector<std::string> libraries;
            m_Db.GetLibraries(libraries);
            for (const auto& text : libraries) {
                if (text.empty()) continue;
                libraryRef = m_Db.FindLibrary(text);
                if (libraryRef > 0 && FindInLibrary(type, instance, libraryRef, reference)) return true;
            }
            // The name is replaced for the tests below, which tell a library that was searched in
            // vain from one that is not attached.
            if (!libraries.empty()) library = libraries.back();
        } else if (!library.empty()) {
            libraryRef = m_Db.FindLibrary(library);
            if (libraryRef > 0 && FindInLibrary(type, instance, libraryRef, reference)) return true;
        } else if (FindInProject(type, instance, reference)) {
            return true;
        }
        // A positive reference means the library is attached but does not have the type, so asking
        // for a replacement is left out.
        if (!library.empty() && libraryRef > 0) {
            m_Ctx.ShowErrorOnce("The Type Name doesn't exist in library or syntax name is not correct!");
            return false;
        }
        // The library is not attached, so the user may ignore the symbol or name another one, as
        // for the other elements.
        if (!library.empty())
            return FromOtherLibrary(kSymbol, name, type, library, instance != 1, reference, libraryRef, ignored) ||
                   Fail(rule, missing);
        // With a matching target the general message is enough. If TARGET: named one the
        // configuration does not know, the message below points to that as the likely cause.
        if (m_bTargetMatches) return Fail(rule, missing);
        m_Ctx.ShowErrorOnce(std::string(rule) + Format(": The Type name %s doesn't exist yet in the current target. "
                                                       "Check that type is not defined only for target defined in file "
                                                       "to import.",
                                                       {type}));
        return false;
    }

    // ---- devices ----
    bool HasTarget() const { return m_Db.GetTargetRef() > 0; }
    // Devices are stored only with a current target; without one the user
    // is asked once whether to go on without them.
    bool TargetOrSkip() { return HasTarget() || m_Ctx.ConfirmSkipDevices(); }
    // Without storing, the device lines are still read and checked for syntax, so the reader ends
    // up at the right place behind the section.
    bool StoreDevices() const { return HasTarget() && !m_Ctx.AreDevicesSkipped(); }

    bool Device() {
        Next();  // [DEVICE_USED]
        while (Is("DEV:")) {
            if (!DeviceDesc()) return false;
            // The IO: and OEMPARA: lines belong to the device above them, and parameters come
            // after the symbols. An IO: line after a parameter is not accepted until the next DEV:
            // line.
            while (Is("IO:"))
                if (!IOSymbolDesc()) return false;
            while (Is("OEMPARA:"))
                if (!OemParamDesc()) return false;
        }
        return Expect("[END_DEVICE_USED]", "Jal_CTerminal", "Keyword '[END_DEVICE_USED]' missing");
    }

    // A package or driver name: an identifier once one trailing "_" is
    // dropped, compared with the target's devices as it stands.
    bool DeviceFileName(std::string& out, const char* rule, bool (Jal_CImportDatabase::*known)(const std::string&)) {
        static const std::string message = "Error in device description or device doesn't exist for the target!";
        out = Tok();
        std::string bare = out;
        // The identifier check is made on the shortened name, the lookup on the full one: "DRV_"
        // is checked as "DRV" but searched as "DRV_".
        if (!bare.empty() && bare.back() == '_') bare.pop_back();
        if (ExchangeKeywords().count(out) || !IsIdt(bare)) return Fail(rule, message);
        // With a target the name must be known to it. Without one nothing can be compared, so the
        // user's agreement to skip the devices takes the place of the check.
        if (HasTarget() ? !(m_Db.*known)(out) : !m_Ctx.ConfirmSkipDevices()) return Fail(rule, message);
        Next();
        return true;
    }

    bool DeviceDesc() {
        const char* rule = "Jal_CDeviceDesc";
        const std::string message = "Error in device description or device doesn't exist for the target!";
        const size_t at = m_Pos;
        Next();  // DEV:
        std::string package, driver, name, index, channels;
        if (!DeviceFileName(package, "Jal_CDevPackName", &Jal_CImportDatabase::IsDevicePackageKnown) ||
            !Comma(rule, message) ||
            !DeviceFileName(driver, "Jal_CDevDrvName", &Jal_CImportDatabase::IsDeviceDriverKnown) ||
            !Comma(rule, message))
            return false;
        name = Tok();
        if (ExchangeKeywords().count(name) || name.empty() ||
            (HasTarget() ? !m_Db.IsDeviceNameKnown(name) : !m_Ctx.ConfirmSkipDevices()))
            return Fail("Jal_CDevName", message);
        Next();
        if (!Comma(rule, message)) return false;
        // An index already used by a device is refused, not renumbered as a resource number is.
        if (Tok().empty() || !AllDigits(Tok()) || m_Db.IsDeviceIndexUsed(Tok())) return Fail(rule, message);
        index = Tok();
        Next();
        if (!Comma(rule, message) || !Digits(channels, rule, message) || channels.empty() || !Comma(rule, message))
            return false;
        if (!IsBool(Tok())) return Fail(rule, message);
        const int32_t isVirtual = Jal_CImportDatabase::BoolFromWord(Tok());
        Next();
        if (!Expect(";", rule, message)) return false;
        // The names were checked one by one above; this confirms that package, driver and device
        // exist together. It is possible only with a target.
        if (HasTarget()) {
            bool simple = true;
            if (m_Db.FindDevice(package, driver, name, simple) <= 0) return Fail(rule, message);
        } else if (!m_Ctx.ConfirmSkipDevices()) {
            return false;
        }
        return !StoreDevices() || Stored(at, "the device '" + name + "'", [&] {
                   return m_Db.AddDeviceInstance(package, driver, name, std::atoi(index.c_str()),
                                                 std::atoi(channels.c_str()), isVirtual);
               });
    }

    bool Integer(std::string& out) {
        // Turns the optional integer into a required one: an empty result means there was none,
        // and the position has not moved.
        out = OptionalInteger();
        return !out.empty();
    }
    bool Real(float& out) {
        if (!LIT_ParseReal(Tok(), out)) return false;
        Next();
        return true;
    }

    bool IOSymbolDesc() {
        const char* rule = "Jal_CIOSymbolDesc";
        const std::string message = "Error in IO Symbol description";
        const size_t at = m_Pos;
        Next();  // IO:
        const std::string variable = OptionalIdt();
        if (variable.empty() || !Comma(rule, message)) return Fail(rule, message);
        const std::string pou = OptionalIdt();
        std::string gaina, gainb, offset, order, part;
        if (!Comma(rule, message) || !Integer(gaina) || !Comma(rule, message) || !Integer(gainb) ||
            !Comma(rule, message) || !Integer(offset) || !Comma(rule, message))
            return Fail(rule, message);
        std::string conversion = OptionalIdt();
        // A conversion function the target does not have can be dropped after one question for the
        // whole import. The wiring is then stored without a conversion, while declining cancels.
        // The test is left out when devices are not stored, as the name then goes nowhere.
        if (!conversion.empty() && StoreDevices() && m_Db.IsNameFreeOfTargetFunctions(conversion)) {
            if (!m_Ctx.ConfirmOnce(Format("The conversion function '%s' is missing!\n Do you want to import the IO "
                                          "symbols with no conversion fuction when the specified one is missing and "
                                          "continue?",
                                          {conversion})))
                return Fail("Jal_CConversionFunctName", "The conversion function doesn't exist!");
            conversion.clear();
        }
        float gainaf = 0, gainbf = 0, offsetf = 0;
        // The gains and the offset come twice in the line, as integers further up and as reals
        // here, and both sets are handed to the store call.
        if (!Comma(rule, message) || !Digits(order, rule, message) || order.empty() || !Comma(rule, message) ||
            !Real(gainaf) || !Comma(rule, message) || !Real(gainbf) || !Comma(rule, message) || !Real(offsetf) ||
            !Comma(rule, message) || !Integer(part) || !Take(";"))
            return Fail(rule, message);
        return !StoreDevices() || Stored(at, "the wiring of the variable '" + variable + "'", [&] {
                   return m_Db.AddWiring(variable, pou, std::atoi(gaina.c_str()), std::atoi(gainb.c_str()),
                                         std::atoi(offset.c_str()), conversion, std::atoi(order.c_str()), gainaf,
                                         gainbf, offsetf, std::atoi(part.c_str()));
               });
    }

    bool OemParamDesc() {
        const char* rule = "Jal_COEMParamDesc";
        const std::string message = "Error in OEM Parameter description";
        const size_t at = m_Pos;
        Next();  // OEMPARA:
        const std::string name = OptionalIdt();
        if (name.empty() || !TargetOrSkip() || !Comma(rule, message)) return Fail(rule, message);
        // An empty value may come as '' or, from older files, as nothing.
        std::string value, part;
        // Nothing between the commas leaves the value empty. Anything else must be a string
        // literal, unlike the optional texts elsewhere.
        if (!Is(",") && !OptionalString(value)) return Fail(rule, message);
        if (!Comma(rule, message) || !Integer(part) || !Take(";")) return Fail(rule, message);
        const int32_t subIndex = std::atoi(part.c_str());
        // TargetOrSkip was passed above, so without a target the user has already agreed and this
        // returns true. The checks below need a target to compare with.
        if (!HasTarget()) return m_Ctx.ConfirmSkipDevices();
        bool exists = false, fits = false;
        if (!m_Db.IsSubIndexAddressed(subIndex)) return Fail(rule, message);
        // The two results are kept apart so that an unknown name and a value of the wrong format
        // get different messages.
        m_Db.CheckOemParameter(name, value, subIndex, exists, fits);
        if (!exists) return Fail(rule, "The OEM Parameter name doesn't exist or syntax name is not correct!");
        if (!fits) return Fail(rule, "The OEM Parameter value doesn't fit to the OEM Parameter format!");
        return !StoreDevices() || Stored(at, "the OEM parameter '" + name + "'",
                                         [&] { return m_Db.AddOemParameter(name, value, subIndex); });
    }

    bool Properties() {
        Next();  // [PROPERTIES]
        const char* rule = "Jal_CPropertiesDesc";
        const std::string message = "Error in resource properties description";
        const size_t at = m_Pos;
        if (!Take("PROP:")) return Fail("Jal_CTerminal", "Keyword '[END_PROPERTIES]' missing");
        // Kinds of the 35 elements: b boolean, n number, s optional string, i optional identifier.
        static const char kKinds[] = "bbnbnbsbnbbnn" "bbbbbbbbbbbbbbbbb" "ibbnn";
        // The 35 letters and the terminating zero make 36. This keeps the table in step with the
        // loop bound below when an element is added.
        static_assert(sizeof kKinds == 36);
        std::vector<std::string> values;
        for (size_t i = 0; i < 35; ++i) {
            if (i > 0 && !Comma(rule, message)) return false;
            std::string v;
            switch (kKinds[i]) {
            case 'b':
                if (!IsBool(Tok())) return Fail(rule, message);
                v = Tok();
                Next();
                break;
            case 'n':
                v = OptionalInteger();
                if (v.empty()) return Fail(rule, message);
                break;
            // An optional element that is absent still adds "" to the list, so the values keep
            // their positions for PutResourceProperties.
            case 's': OptionalString(v); break;
            default: v = OptionalIdt(); break;
            }
            values.push_back(v);
        }
        if (!Expect(";", rule, message)) return false;
        if (!Stored(at, "the properties of the resource '" + m_Db.GetResourceName() + "'",
                    [&] { return m_Db.PutResourceProperties(values); }))
            return false;
        // The target compiler parameters; a text written without them is read too.
        const size_t parametersAt = m_Pos;
        if (Take("PROPTGT:")) {
            std::vector<std::string> parameters;
            for (size_t i = 0; i < std::size(kCompilerParameters); ++i) {
                if (i > 0 && !Comma("Jal_CResParamDesc", message)) return false;
                std::string v;
                // Unlike the properties above, each parameter must be present as a literal, even
                // if it is an empty one.
                if (!OptionalString(v)) return Fail("Jal_CResParamDesc", message);
                parameters.push_back(v);
            }
            if (!Expect(";", "Jal_CResParamDesc", message)) return false;
            // A parameter the resource's target does not define has no value to keep
            // (the export writes it empty); every other one must be stored.
            for (size_t i = 0; i < parameters.size(); ++i) {
                const std::string name = kCompilerParameters[i];
                if (m_Db.FindResourceParameter(name) == 0) continue;
                if (!Stored(parametersAt,
                            "the compiler parameter '" + name + "' of the resource '" +
                                m_Db.GetResourceName() + "'",
                            [&] { return m_Db.SetResourceParameter(parameters[i], name); }))
                    return false;
            }
        }
        return Expect("[END_PROPERTIES]", "Jal_CTerminal", "Keyword '[END_PROPERTIES]' missing");
    }

    bool Code() {
        const size_t at = m_Pos;
        Next();  // [CODE]
        std::vector<std::string> names;
        while (IsQuoted(Tok())) {
            const std::string name = Jal_CTextEscape::Restore(Tok().substr(1, Tok().size() - 2));
            // The names are checked against code that is already there, so a list naming anything
            // else stops the import before it is stored.
            if (!m_Db.CodeExists(name))
                return Fail("Jal_CCodeName", "The code name doesn't exist or syntax name is not correct!");
            names.push_back(name);
            Next();
        }
        if (!Expect("[END_CODE]", "Jal_CTerminal", "Keyword '[END_CODE]' missing")) return false;
        // The list is stored as a whole in the order read. An empty section stores an empty list.
        return Stored(at, "the code list of the resource '" + m_Db.GetResourceName() + "'",
                      [&] { return m_Db.SetResourceCode(names); });
    }

    std::vector<std::string> m_Tokens;
    // Runs parallel to m_Tokens; an element remembers its token index and finds its line here when
    // it has to be reported.
    std::vector<int32_t> m_Lines;
    // Index of the current token. It only grows and stops at the size of m_Tokens, so nothing that
    // was read is looked at again.
    size_t m_Pos = 0;
    Jal_CImportContext& m_Ctx;
    Jal_CImportDatabase& m_Db;
    // Stays true when the text names no target. It is used for the wording of an error and does
    // not stop the reading.
    bool m_bTargetMatches = true;
};

}  // namespace

// Without an asker from the caller, the message boxes held by this object are used. The context is
// created once and keeps its answers and its error and cancel marks for as long as the object
// lives, so a second text read with it starts from that state.
Jal_CTextImport::Jal_CTextImport(Jal_IImportQuestions* questions)
    : m_Questions(questions ? *questions : m_DefaultQuestions),
      m_pContext(std::make_unique<Jal_CImportContext>(m_Questions)) {}

Jal_CTextImport::~Jal_CTextImport() = default;

int32_t Jal_CTextImport::ReadText(const std::string& text) {
    // A database must have been set before reading. Without one the result is 0 and no message is
    // shown.
    if (!m_pDatabase) return 0;
    std::vector<int32_t> lines;
    std::vector<std::string> tokens = Jal_ScanExchangeText(text, &lines);
    Reader reader(std::move(tokens), std::move(lines), *m_pContext, *m_pDatabase);
    return reader.File() ? 1 : 0;
}

int32_t Jal_CTextImport::ReadFile(const std::string& path, const std::string& /*workingFolder*/,
                                  std::string& resourceName, std::string& replacedConfiguration, int32_t& resource,
                                  int32_t& replaced, int32_t& cancelled) {
    std::ifstream in(path, std::ios::binary);
    int32_t result = 0;
    if (!in) {
        // A temporary context is used, so this message appears even if the object's own one has
        // already shown its error.
        Jal_CImportContext(m_Questions).ShowErrorOnce("Can't open file " + path);
    } else {
        std::stringstream text;
        text << in.rdbuf();
        result = ReadText(text.str());
        // The names and references are filled in only after a complete reading; otherwise the
        // caller's values stay as they were. The result 1 also proves that a database is set, as
        // ReadText returns 0 without one.
        if (result == 1) {
            resourceName = m_pDatabase->GetResourceName();
            resource = m_pDatabase->GetResourceRef();
            replacedConfiguration = m_pDatabase->GetDeletedResourceConfiguration();
            replaced = m_pDatabase->WasResourceDeleted() ? 1 : 0;
        }
    }
    // This is set on failure too, and lets the caller tell a cancel from an error: both come with
    // result 0.
    cancelled = m_pContext->IsCancelled() ? 1 : 0;
    return result;
}
