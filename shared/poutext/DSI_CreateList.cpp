// The semantic pass: the POU header, plain code and SFC bodies.
#include "shared/poutext/DSI_CreateList.h"

#include <algorithm>
#include <unordered_map>

#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"
#include "shared/poutext/DSI_TextHelpers.h"

using dsi_text::IsOneOf;
using dsi_text::ParseDecimal;

namespace {

// Accepts the end word of any element, so the body readers need not know whether they are in a
// step, an action or a transition.
bool IsSfcEnd(const std::string& text) {
    return IsOneOf(text, {"END_STEP", "END_ACTION", "END_TRANSITION"});
}

struct Word {
    const char* text;
    int16_t number;
};
// Also decides in IsCodeLanguage which blocks count as code, so a row added here changes how
// blocks of that word are stored, not just their number.
constexpr Word kLanguages[] = {{"ST", DSI_LANGUAGE_ST},   {"SFC", DSI_LANGUAGE_SFC},
                               {"IL", DSI_LANGUAGE_IL},   {"LD", DSI_LANGUAGE_LD},
                               {"RVL", DSI_LANGUAGE_RVL}, {"FBD", DSI_LANGUAGE_FBD},
                               {"FC", DSI_LANGUAGE_FC},   {"Boo", DSI_LANGUAGE_BOO}};
constexpr Word kPouKinds[] = {{"PROGRAM", DSI_POU_PROGRAM},
                              {"FUNCTION", DSI_POU_FUNCTION},
                              {"FUNCTION_BLOCK", DSI_POU_FUNCTION_BLOCK}};

template <size_t N>
int16_t Lookup(const Word (&words)[N], const std::string& text) {
    for (const Word& w : words) {
        if (text == w.text) return w.number;
    }
    // 0 stands for an unknown word; the callers pass it on without a report.
    return 0;
}

// A block of one of these words holds code; any other block holds a text.
// An SFC action drawn as a flow chart is code too ("FC" 6), so that the
// editors keep it.
bool IsCodeLanguage(const std::string& word) {
    // Compares the whole word, including parts that ReadInfoBlocks added after commas: "ST" is
    // code, but "ST,x" matches no row and its block is kept as a text.
    return std::any_of(std::begin(kLanguages), std::end(kLanguages),
                                       [&](const Word& w) { return word == w.text; });
}

}  // namespace

DSI_CCreateList::DSI_CCreateList() { PutName("DSI_CCreateList"); }

DSI_CCreateList::~DSI_CCreateList() = default;

int16_t DSI_CCreateList::LanguageNumber(const std::string& word) {
    return Lookup(kLanguages, word);
}

int16_t DSI_CCreateList::PouKind(const std::string& word) { return Lookup(kPouKinds, word); }

const DSI_CPouHeader* DSI_CCreateList::GetHeader() const {
    // Null until ReadPou has put the header in front; while an SFC body is being read the first
    // element is a step or a transition, and the cast gives null.
    return m_elements.empty() ? nullptr
                              : dynamic_cast<const DSI_CPouHeader*>(m_elements.front().get());
}

// ------------------------------------------------------------------ tokens and lines

bool DSI_CCreateList::AtEnd() const {
    // A missing token counts as the end too, so loops that test AtEnd stop in both cases.
    const QzPa0Tok_CToken* token = GetCurrentToken();
    return !token || token->IsEnd();
}

int32_t DSI_CCreateList::TokLine() const {
    const QzPa0Tok_CToken* token = GetCurrentToken();
    return token ? token->GetLine() : 0;
}

std::string DSI_CCreateList::SkipTokens(int32_t n) {
    // Counts the current token as the first one passed over: from a step name, 2 moves over the
    // name and the ":" behind it. The result is the text of the token it lands on.
    for (int32_t i = 0; i < n && GetCurrentToken(); ++i) GetTok();
    return GetTokText();
}

void DSI_CCreateList::SkipToLine(int32_t line) {
    while (!AtEnd() && TokLine() < line) GetTok();
}

void DSI_CCreateList::SeekLine(int32_t n) {
    if (m_lNextLine == 0 || n + 1 < m_lNextLine) {
        m_pFile->Rewind();
        m_lNextLine = 1;
    }
    std::string skipped;
    while (m_lNextLine < n + 1 && ReadLine(skipped)) {
    }
}

bool DSI_CCreateList::ReadLine(std::string& line) {
    if (!m_pFile->ReadString(line)) return false;
    // Keeps the count in step with the file. Lines read past this method would make SeekLine stop
    // at the wrong place.
    ++m_lNextLine;
    return true;
}

// ------------------------------------------------------------------ the POU

void DSI_CCreateList::ReadPou(QzC_CCryptFile& file) {
    m_pFile = &file;
    // Makes the first SeekLine rewind, wherever the caller left the file. The pointer to the file
    // is held only during this call.
    m_lNextLine = 0;
    auto header = std::make_unique<DSI_CPouHeader>();
    header->PutKind(PouKind(GetTokText()));
    GetTok();
    header->PutName(GetTokText());
    GetTok();
    // The token after the POU name decides the form of the body: an SFC element, an "#info=" block
    // with a language word, or else plain ST.
    const std::string t = GetTokText();
    if (IsOneOf(t, {"STEP", "INITIAL_STEP", "TRANSITION", "ACTION"})) {
        header->PutLanguage(DSI_LANGUAGE_SFC);
        // Two passes: the first takes names, links and line spans from the tokens, the second
        // reads the spans' lines from the file. Steps may use actions that are declared after
        // them, so the second pass needs the whole chart.
        ReadSfc();
        ReadSfcCode();
    } else if (t != "#info=") {
        header->PutLanguage(DSI_LANGUAGE_ST);
        auto code = std::make_unique<DSI_CPouCode>();
        code->PutHeadingLines(1);
        ReadCode(*code);
        Append(std::move(code));
    } else {
        GetTok();
        header->PutLanguage(LanguageNumber(GetTokText()));
        if (header->GetLanguage() == DSI_LANGUAGE_FC) {
            ReadFc();
        } else {
            auto code = std::make_unique<DSI_CPouCode>();
            code->PutHeadingLines(2);
            ReadCode(*code);
            Append(std::move(code));
        }
    }
    // Inserted last but at the front, where GetHeader looks for it; the body readers have appended
    // their elements by now.
    m_elements.insert(m_elements.begin(), std::move(header));
    m_pFile = nullptr;
}

void DSI_CCreateList::ReadCode(DSI_CPouCode& code) {
    SeekLine(code.GetHeadingLines());
    std::string text;
    std::string line;
    while (ReadLine(line)) {
        // Trims both ends, so indentation is lost here, unlike in SFC code, where ReadSpanLines
        // trims only the right end. The end words are compared with the trimmed line and must
        // stand alone on it.
        line = plat::text::Trim(line, " \t\r");
        if (IsOneOf(line, {"END_PROGRAM", "END_FUNCTION", "END_FUNCTION_BLOCK"})) break;
        // A body opened by "#info=" ends with its "#end_info"; in a plain ST
        // body "#end_info" closes an embedded IL block and the code goes on.
        if (line == "#end_info" && code.GetHeadingLines() == 2) break;
        text += line + "\n";
    }
    code.PutText(text);
}

// ------------------------------------------------------------------ SFC

void DSI_CCreateList::ReadSfc() {
    while (!AtEnd()) {
        const std::string t = GetTokText();
        if (t == "INITIAL_STEP" || t == "STEP") {
            ReadStep();
        } else if (t == "TRANSITION") {
            ReadTransition();
        } else if (t == "ACTION") {
            ReadAction();
        }
        // The element readers stop on the END word, and this moves past it. Tokens that start no
        // element are skipped here one by one.
        GetTok();
    }
    // Has to wait for the whole chart, because a transition may name steps that come after it.
    LinkSteps();
}

void DSI_CCreateList::ReadStep() {
    // The record takes the keyword itself, which is what tells an initial step from an ordinary
    // one.
    auto step = std::make_unique<DSI_CStepRecord>(GetTokText());
    GetTok();
    step->PutName(GetTokText());
    SkipTokens(2);  // over ":"
    // Reads associations of the form name ( qualifier ) ;. For "A1 ( N ) ;" the first skip goes
    // from A1 to N, the inner loop stops at ")" and the last skip lands on the next name, "#info="
    // or END_STEP. Qualifier tokens are joined without blanks, so D , T1 becomes "D,T1".
    while (!AtEnd() && GetTokText() != "#info=" && GetTokText() != "END_STEP") {
        const std::string action = GetTokText();
        SkipTokens(2);  // over "("
        std::string qualifier;
        while (!AtEnd() && GetTokText() != ")") {
            qualifier += GetTokText();
            GetTok();
        }
        step->AddAssociation(action, qualifier);
        SkipTokens(2);  // over ")" and ";"
    }
    if (!AtEnd() && GetTokText() != "END_STEP") ReadBody(*step);
    Append(std::move(step));
}

void DSI_CCreateList::ReadTransition() {
    auto transition = std::make_unique<DSI_CTransRecord>();
    GetTok();
    transition->PutName(GetTokText());
    GetTok();
    ReadFromTo(*transition);
    if (!AtEnd() && GetTokText() != "END_TRANSITION") ReadBody(*transition);
    Append(std::move(transition));
}

void DSI_CCreateList::ReadAction() {
    auto action = std::make_unique<DSI_CActionRecord>();
    GetTok();
    action->PutName(GetTokText());
    SkipTokens(2);  // over ":"
    if (!AtEnd() && GetTokText() != "END_ACTION") ReadBody(*action);
    // Actions stay out of m_elements; their code reaches the list only as copies in the steps that
    // use them.
    m_actions.push_back(std::move(action));
}

void DSI_CCreateList::ReadFromTo(DSI_CTransRecord& transition) {
    // Enters on the word before the first names and leaves behind the ":". For "FROM S1 TO S2 :"
    // the three moves pass FROM, TO and ":", and ReadNames stops on the last two itself.
    GetTok();
    ReadNames(transition, &DSI_CTransRecord::AddFrom, "TO");
    GetTok();
    ReadNames(transition, &DSI_CTransRecord::AddTo, ":");
    GetTok();
}

void DSI_CCreateList::ReadNames(DSI_CTransRecord& transition,
                                void (DSI_CTransRecord::*add)(const std::string&),
                                const char* end) {
    // A list such as ( S1 , S2 ) TO: each skip passes a name and the "," or ")" behind it, so the
    // loop ends on the end word. A side without a name is stored as an empty name, which LinkSteps
    // matches to no step.
    if (GetTokText() == "(") {
        GetTok();
        while (!AtEnd() && GetTokText() != end) {
            (transition.*add)(GetTokText());
            SkipTokens(2);  // over the separator that follows
        }
    } else if (GetTokText() == end) {
        (transition.*add)("");
    } else {
        (transition.*add)(GetTokText());
        GetTok();
    }
}

void DSI_CCreateList::ReadBody(DSI_CSfcRecord& element) {
    if (GetTokText() == "#info=") {
        ReadInfoBlocks(element);
    } else {
        ReadPlainBody(element);
    }
}

void DSI_CCreateList::ReadPlainBody(DSI_CSfcRecord& element) {
    DSI_CCodeSpan span;
    span.PutLanguageWord("ST");
    span.PutFirstLine(TokLine() - 1);
    while (!AtEnd() && !IsSfcEnd(GetTokText())) GetTok();
    span.PutLastLine(TokLine());
    element.GetSpans().push_back(span);
}

void DSI_CCreateList::ReadInfoBlocks(DSI_CSfcRecord& element) {
    // depth: 0 outside a block, 1 inside a recorded block, more inside blocks
    // nested in it (which are content of the outer block).
    int32_t depth = 0;
    DSI_CCodeSpan span;
    while (!AtEnd() && !IsSfcEnd(GetTokText())) {
        // The depth is raised for every "#info=", but only the outermost one opens a span. Nested
        // blocks just need counting, so that their "#end_info" does not close the outer block.
        if (GetTokText() == "#info=" && ++depth == 1) {
            GetTok();
            std::string word = GetTokText();
            if (word == "COORD") {
                ReadCoord(element);
                // ReadCoord stops behind the second number with the block's "#end_info" still
                // ahead. With depth 0 that word is passed over and records no span.
                depth = 0;
            } else {
                GetTok();
                // Adds further parts to the language word: the tokens ST , a , b give "ST,a,b".
                while (!AtEnd() && GetTokText() == ",") {
                    GetTok();
                    word += "," + GetTokText();
                    GetTok();
                }
                span = DSI_CCodeSpan();
                span.PutLanguageWord(word);
                // The current token is the first one of the content, so the span starts on the
                // line before it; blank lines between the "#info=" line and that token are left
                // out.
                span.PutFirstLine(TokLine() - 1);
            }
        }
        // Tested in the same round that opened the block, because in an empty block the current
        // token is already its "#end_info".
        if (GetTokText() == "#end_info" && depth > 0) {
            if (depth == 1) {
                span.PutLastLine(TokLine());
                element.GetSpans().push_back(span);
            }
            --depth;
        }
        GetTok();
    }
}

void DSI_CCreateList::ReadCoord(DSI_CSfcRecord& element) {
    // Enters on COORD. Each skip passes one token and the separator behind it, landing first on
    // the x value and then on the y value.
    element.PutX(ParseDecimal(SkipTokens(2)));
    element.PutY(ParseDecimal(SkipTokens(2)));
    GetTok();
}

void DSI_CCreateList::LinkSteps() {
    // The steps by name (the first of a name wins), so that linking a chart
    // stays linear in its size.
    std::unordered_map<std::string, DSI_CStepRecord*> steps;
    for (const auto& record : m_elements) {
        auto* step = dynamic_cast<DSI_CStepRecord*>(record.get());
        // emplace keeps the first entry of a name. Steps without a name stay out, otherwise the
        // empty name of a transition's missing side would link to them.
        if (step && !step->GetName().empty()) steps.emplace(step->GetName(), step);
    }
    const auto find = [&](const std::string& name) -> DSI_CStepRecord* {
        const auto it = steps.find(name);
        return it == steps.end() ? nullptr : it->second;
    };
    for (const auto& record : m_elements) {
        const auto* transition = dynamic_cast<const DSI_CTransRecord*>(record.get());
        if (!transition) continue;
        // The links are names, not pointers: a transition is added as next to the steps it leaves
        // and as previous to the steps it enters. For T1 from S1 to S2, S1 gets T1 as next and S2
        // gets T1 as previous. Names without a step are passed over without a report.
        for (const DSI_CNameItem& from : *transition->GetPrevious()) {
            if (DSI_CStepRecord* step = find(from.GetName()))
                step->AddNext(transition->GetName());
        }
        for (const DSI_CNameItem& to : *transition->GetNext()) {
            if (DSI_CStepRecord* step = find(to.GetName()))
                step->AddPrevious(transition->GetName());
        }
    }
}

void DSI_CCreateList::ReadSfcCode() {
    // The actions by name (the first of a name wins), so that resolving the
    // associations of a chart stays linear in its size.
    ActionIndex actions;
    // The actions come first because ResolveAssociations copies their finished records; a step
    // handled earlier would get nothing from them. Each action's lines are read once, however many
    // steps use it.
    for (auto& action : m_actions) {
        ReadSpans(*action);
        actions.emplace(action->GetName(), action.get());
    }
    for (auto& record : m_elements) {
        auto* element = dynamic_cast<DSI_CSfcRecord*>(record.get());
        if (!element) continue;
        ReadSpans(*element);
        // Runs after the step's own spans are read, so its own records stand before those taken
        // from actions.
        if (auto* step = dynamic_cast<DSI_CStepRecord*>(element)) ResolveAssociations(*step, actions);
    }
}

void DSI_CCreateList::ReadSpans(DSI_CSfcRecord& element) {
    for (const DSI_CCodeSpan& span : element.GetSpans()) {
        const std::string& word = span.GetLanguageWord();
        if (IsCodeLanguage(word)) {
            DSI_CSfcCode code;
            code.PutLanguage(LanguageNumber(word));
            // Code loses the blanks at its line ends; the text records below keep their lines as
            // they were read.
            code.PutCode(ReadSpanLines(span, true));
            element.GetCodeRecords().push_back(code);
        } else {
            DSI_CCodeRef text;
            text.PutLanguageWord(word);
            text.PutText(ReadSpanLines(span, false));
            text.PutOwnerName(element.GetName());
            text.PutOwnerKind(element.GetKind());
            element.GetTextRecords().push_back(text);
        }
    }
}

std::string DSI_CCreateList::ReadSpanLines(const DSI_CCodeSpan& span, bool trim) {
    SeekLine(span.GetFirstLine());
    std::string text;
    std::string line;
    for (int32_t i = span.GetFirstLine() + 1; i < span.GetLastLine() && ReadLine(line); ++i) {
        text += (trim ? plat::text::TrimRight(line, plat::text::kWhiteSpace) : line) + "\n";
    }
    return text;
}

void DSI_CCreateList::ResolveAssociations(DSI_CStepRecord& step, const ActionIndex& actions) {
    for (const DSI_CActionAssoc& association : *step.GetAssociations()) {
        const auto it = actions.find(association.GetActionName());
        const DSI_CActionRecord* found = it == actions.end() ? nullptr : it->second;
        // An association without a matching action still leaves a record, with its name and
        // qualifier but no code, under the language number of "Boo". In IEC 61131-3 such a name
        // may be a Boolean variable.
        if (!found) {
            DSI_CSfcCode code;
            code.PutLanguage(DSI_LANGUAGE_BOO);
            code.PutQualifier(association.GetQualifier());
            code.PutActionName(association.GetActionName());
            step.GetCodeRecords().push_back(code);
            continue;
        }
        // Copies each record on purpose: two steps may use one action with different qualifiers,
        // and writing into the action's own record would carry one step's qualifier over to the
        // next.
        for (DSI_CSfcCode code : found->GetCodeRecords()) {
            code.PutQualifier(association.GetQualifier());
            code.PutActionName(association.GetActionName());
            step.GetCodeRecords().push_back(code);
        }
        // These copies keep the action as their owner, so a text in a step's list can still be
        // traced to the action it came from.
        for (const DSI_CCodeRef& text : found->GetTextRecords())
            step.GetTextRecords().push_back(text);
    }
}

// ------------------------------------------------------------------ reports

void DSI_CCreateList::Report(int32_t number, std::vector<std::string> args, const std::string& item,
                             const QzPa0Tok_CToken* at) {
    // Counts before the sink is looked at, so the number of errors is right even when no sink is
    // set and the message goes only to the trace.
    ++m_lErrorCount;
    const DSI_CMessage message = MakeMessage(at, number, std::move(args), item);
    QzCTrace_CTrace().Trace("DSI_CCreateList: " + message.text);
    if (GetSink()) GetSink()->Post(message);
}
