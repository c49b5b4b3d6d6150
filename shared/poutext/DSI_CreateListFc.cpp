// The semantic pass: objects and links of a flow chart.
//
// A flow chart is a program whose body is one info block "#info= FC" ...
// "#end_info" holding the chart's objects (each with an info block of
// graphic data "iNb=", "Name=", for steps and tests "Pos=x,y", and further
// data up to the block's "#end_info") and the links between them. Objects
// are kept in text order; links and connectors refer only to objects read
// before them. Info kinds are matched without regard to case: the chart
// editor writes them as "Orkfc_STEP", "Orkfc_LINK" and so on.
#include <algorithm>
#include <cstdio>

#include "platform/text/Text.h"
#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_TextHelpers.h"

using dsi_text::IsOneOf;
using dsi_text::ParseDecimal;
using dsi_text::StartsWith;
using plat::text::EqualsNoCase;

// How an object of each keyword is written.
struct DSI_CCreateList::FcForm {
    const char* keyword;
    char letter;           // first character of its label
    const char* kinds[2];  // info kinds allowed (null: none more)
    int16_t kind;
    bool code;  // has a code block
    const char* closing;
};

namespace {

// One row per object keyword.
const DSI_CCreateList::FcForm kFcForms[] = {
    {"STEP", 'S', {"ORKFC_STEP", "ORKFC_IO"}, DSI_FC_STEP, true, "END_STEP"},
    {"TEST", 'T', {"ORKFC_TEST", nullptr}, DSI_FC_TEST, true, "END_TEST"},
    {"SUBPROGRAM", 'U', {"ORKFC_SUBPROG", nullptr}, DSI_FC_SUBPROGRAM, false, "END_SUBPROGRAM"},
    {"CONNECTOR", 'J', {"ORKFC_CONNECTOR", nullptr}, DSI_FC_CONNECTOR, false, "END_CONNECTOR"},
    {"POINT", 'P', {"ORKFC_CONVPOINT", nullptr}, DSI_FC_POINT, false, "END_POINT"},
};

// The match is exact, unlike that of the info kinds, so "step" finds no row. A null result makes
// ReadFc go on to try links and info blocks.
const DSI_CCreateList::FcForm* FindForm(const std::string& keyword) {
    for (const auto& form : kFcForms) {
        if (keyword == form.keyword) return &form;
    }
    return nullptr;
}

// A row with a single kind leaves its second slot null; that slot matches nothing and must not
// reach the comparison.
bool IsInfoKind(const std::string& word, const char* kind) {
    return kind && EqualsNoCase(word, kind);
}

// A line of chart structure, which no code block may contain.
bool IsFcStructureLine(const std::string& line) {
    // The whole line has to equal one of these words, so a statement such as "STEP := 1;" stays
    // code while a lone "END_STEP" does not.
    const char* const kinds[] = {
        "ORKFC_BEGIN", "ORKFC_END",     "ORKFC_COMMENT",   "ORKFC_STEP",      "ORKFC_IO",
        "ORKFC_TEST",  "ORKFC_SUBPROG", "ORKFC_CONNECTOR", "ORKFC_CONVPOINT", "ORKFC_LINK"};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const char* kind) { return IsInfoKind(line, kind); }) ||
           IsOneOf(line, {"STEP", "TEST", "SUBPROGRAM", "CONNECTOR", "POINT", "LINK", "END_STEP",
                          "END_TEST", "END_SUBPROGRAM", "END_CONNECTOR", "END_POINT", "END_LINK"});
}

std::string Rest(const std::string& text, const char* prefix) {
    // The caller must have tested the prefix with StartsWith: it is cut off by length alone, and
    // substr throws when the text is shorter.
    return text.substr(std::char_traits<char>::length(prefix));
}

// The low 16 bits of an object number.
int32_t Low16(int32_t value) {
    // Going through the unsigned type gives negative numbers a defined result: 65537 becomes 1 and
    // -1 becomes 65535.
    return static_cast<int32_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}

bool StartsWithOneOf(const std::string& text, const char* letters) {
    return !text.empty() && std::string(letters).find(text[0]) != std::string::npos;
}

}  // namespace

// Each reader starts on the first token of its object and, when it succeeds, stops on the last
// one, so the GetTok at the end of the loop reaches the next object. A refused object leaves the
// current token where its reader gave up, and the loop goes on from there.
void DSI_CCreateList::ReadFc() {
    GetTok();
    for (;;) {
        const std::string t = GetTokText();
        if (t == "#end_info") break;
        // Errors found deep inside an object are reported at this token, not at the one reached by
        // then.
        m_pObjectStart = GetCurrentToken();
        const FcForm* form = FindForm(t);
        if (form && form->kind == DSI_FC_CONNECTOR) {
            ReadFcConnector(*form);
        } else if (form) {
            ReadFcObject(*form);
        } else if (t == "LINK") {
            ReadLink();
        } else if (t == "#info=") {
            ReadFcInfoObject();
        } else {
            // This exit also ends the loop when the text runs out before the chart's "#end_info".
            Report(dsi_msg::FC_KEYWORD_UNKNOWN, {t}, t);
            break;
        }
        GetTok();
    }
    if (!AtEnd()) GetTok();
    // This check also runs after an unknown keyword has ended the loop, so that case can count two
    // errors.
    if (GetTokText() != "END_PROGRAM") Report(dsi_msg::FC_END_PROGRAM_EXPECTED, {}, GetTokText());
}

// ReadFcInfo and ReadFcCode report their own errors and return no result, so an object with bad
// data is still appended when its closing word is found, and later links to it can be resolved.
void DSI_CCreateList::ReadFcObject(const FcForm& form) {
    const std::string label = SkipTokens(1);
    auto refuse = [&] {
        Report(dsi_msg::FC_OBJECT_ERROR, {form.keyword, label}, label, m_pObjectStart);
    };
    if (label.empty() || label[0] != form.letter) return refuse();
    if (SkipTokens(1) != "#info=") return refuse();
    const std::string kind = SkipTokens(1);
    if (!std::any_of(std::begin(form.kinds), std::end(form.kinds),
                     [&](const char* k) { return IsInfoKind(kind, k); }))
        return refuse();

    auto object = std::make_unique<DSI_CFcObject>();
    // The label goes in first because ReadFcInfo and ReadFcCode name the object by it in their
    // errors.
    object->PutLabel(label);
    ReadFcInfo(*object, form.kind);
    if (form.code) ReadFcCode(*object);
    std::string t = SkipTokens(1);
    if (t == form.closing) return AppendFc(std::move(object));
    // Steps and tests may end with an "ID_MAX" block before their closing.
    if (form.code && t == "#info=") {
        if (SkipTokens(1) == "ID_MAX") {
            do {
                GetTok();
            } while (!AtEnd() && GetTokText() != "#end_info" && GetTokText() != "\xff");
        }
        // After an "ID_MAX" block the current token is its "#end_info". For a block of another
        // kind it is still the kind word, so the object is refused.
        if (GetTokText() == "#end_info" && SkipTokens(1) == form.closing)
            return AppendFc(std::move(object));
    }
    refuse();
}

void DSI_CCreateList::ReadFcConnector(const FcForm& form) {
    const std::string label = SkipTokens(1);
    auto refuse = [&] {
        Report(dsi_msg::FC_OBJECT_ERROR, {form.keyword, label}, label, m_pObjectStart);
    };
    if (label.empty() || label[0] != form.letter) return refuse();
    if (SkipTokens(1) != "TO") return refuse();
    const std::string targetLabel = SkipTokens(1);
    // A connector may lead to a step, test, subprogram or end object; begin objects, points and
    // other connectors are turned down even if they exist.
    const bool possible = StartsWithOneOf(targetLabel, "STU") || StartsWith(targetLabel, "END");
    DSI_CFcObject* target = possible ? FindFcObject(targetLabel) : nullptr;
    if (!target) return refuse();
    if (SkipTokens(1) != "#info=") return refuse();
    if (!IsInfoKind(SkipTokens(1), form.kinds[0])) return refuse();

    auto connector = std::make_unique<DSI_CFcObject>();
    connector->PutLabel(label);
    DSI_CLinkPoint out;
    out.PutObject(target);
    connector->GetOutLinks().push_back(out);
    DSI_CLinkPoint in;
    in.PutObject(connector.get());
    // The target gets its link before the closing word is checked, so the link points at a
    // connector that may still be refused.
    target->GetInLinks().push_back(in);
    ReadFcInfo(*connector, form.kind);
    if (SkipTokens(1) == form.closing) return AppendFc(std::move(connector));
    refuse();
    auto& ins = target->GetInLinks();
    // A refused connector is destroyed on return, so the target must not keep a pointer to it.
    // Comparing pointers leaves the target's other links alone.
    ins.erase(
        std::remove_if(ins.begin(), ins.end(),
                       [&](const DSI_CLinkPoint& p) { return p.GetObject() == connector.get(); }),
        ins.end());
}

void DSI_CCreateList::ReadFcInfoObject() {
    const std::string word = SkipTokens(1);
    const bool begin = IsInfoKind(word, "ORKFC_BEGIN");
    if (begin || IsInfoKind(word, "ORKFC_END")) {
        auto object = std::make_unique<DSI_CFcObject>();
        // The object has no label yet, so an error in its data is reported under the number text
        // instead.
        ReadFcInfo(*object, begin ? DSI_FC_BEGIN : DSI_FC_END);
        // Begin and end objects carry no label in the text. It is made from the number with at
        // least two digits, and links must spell it the same way: 5 gives "BEGIN05", 123 gives
        // "BEGIN123".
        char number[16];
        std::snprintf(number, sizeof number, "%02d", static_cast<int>(object->GetNumber()));
        object->PutLabel(std::string(begin ? "BEGIN" : "END") + number);
        AppendFc(std::move(object));
    } else if (IsInfoKind(word, "ORKFC_COMMENT")) {
        SkipFcComment();
    } else {
        Report(dsi_msg::FC_KEYWORD_UNKNOWN, {word}, word);
    }
}

// Starts on the info kind and ends on "#end_info" when the block is complete. Number and name must
// come first and in this order; if either key is missing, reading stops at that token and the
// object keeps what it was given so far.
void DSI_CCreateList::ReadFcInfo(DSI_CFcObject& object, int16_t kind) {
    object.PutKind(kind);
    std::string numberText;
    auto refuse = [&] {
        Report(dsi_msg::FC_DATA_ERROR, {numberText},
               object.GetLabel().empty() ? numberText : object.GetLabel(), m_pObjectStart);
    };
    std::string t = SkipTokens(1);
    if (!StartsWith(t, "iNb=")) return refuse();
    numberText = Rest(t, "iNb=");
    object.PutNumber(Low16(ParseDecimal(numberText)));
    t = SkipTokens(1);
    if (!StartsWith(t, "Name=")) return refuse();
    // A name is the rest of its line and may hold blanks, which split it
    // into several tokens: it is taken from the line's text, and the data
    // goes on at the next line.
    const int32_t nameLine = TokLine();
    std::string line;
    SeekLine(nameLine - 1);  // the next line read is the name's
    // For "Name=Fill tank" the token alone would give "Fill". It serves as the fallback when the
    // line cannot be read or lacks the key.
    const size_t at = ReadLine(line) ? line.find("Name=") : std::string::npos;
    object.PutName(at == std::string::npos ? Rest(t, "Name=")
                                           : plat::text::TrimRight(std::string_view(line).substr(at + 5)));
    SkipToLine(nameLine + 1);
    if (kind == DSI_FC_STEP || kind == DSI_FC_TEST) {
        t = GetTokText();
        // The comma is a token of its own, so in "Pos=40,120" the y value 120 stands two tokens
        // after "Pos=40". A missing position is no error and leaves both coordinates as they were.
        if (StartsWith(t, "Pos=")) {
            object.PutX(ParseDecimal(Rest(t, "Pos=")));
            object.PutY(ParseDecimal(SkipTokens(2)));
        }
    }
    // The rest of the graphic data (the item's size, a test's exit side,
    // any key of a later editor) is not needed to compile the chart.
    while (!AtEnd() && GetTokText() != "#end_info" && GetTokText() != "#info=") GetTok();
    if (GetTokText() != "#end_info") refuse();
}

// Starts on the last token of the graphic data. For a closed block it finishes on the code's
// "#end_info", because ReadFcObject takes the token after that as the closing word.
void DSI_CCreateList::ReadFcCode(DSI_CFcObject& object) {
    bool bad = true;
    if (SkipTokens(1) == "#info=") {
        const std::string word = SkipTokens(1);
        if (IsOneOf(word, {"ST", "IL", "RVL"})) {
            object.PutLanguage(LanguageNumber(word));
            bad = false;
        }
    }
    if (!bad) {
        const int32_t languageLine = TokLine();
        SeekLine(languageLine);
        std::string code;
        std::string line;
        int32_t read = 0;
        bool closed = false;
        while (ReadLine(line)) {
            line = plat::text::Trim(line);
            if (line == "#end_info") {
                closed = true;
                break;
            }
            // The end line has left the loop before this count, but a structure line is counted
            // although it is not stored.
            ++read;
            if (IsFcStructureLine(line)) break;
            code += line + "\n";
        }
        // The code of an unclosed block is kept up to the line that stopped the reading.
        object.PutCode(code);
        bad = !closed;
        if (read > 0) {
            SkipToLine(languageLine + read + 1);
        } else {
            GetTok();
        }
    }
    if (bad) Report(dsi_msg::FC_CODE_ERROR, {object.GetLabel()}, object.GetLabel(), m_pObjectStart);
}

void DSI_CCreateList::SkipFcComment() {
    const int32_t commentLine = TokLine();
    SeekLine(commentLine);
    std::string line;
    int32_t read = 0;
    while (ReadLine(line)) {
        ++read;
        if (plat::text::Trim(line) == "#end_info") break;
    }
    SkipToLine(commentLine + read);
}

// Neither object is touched until END_LINK has been seen, so a refused link leaves nothing to
// undo.
void DSI_CCreateList::ReadLink() {
    auto refuse = [&] { Report(dsi_msg::FC_LINK_ERROR, {}, "LINK", m_pObjectStart); };
    int32_t testResult = 0;
    DSI_CFcObject* source = SkipTokens(1) == "FROM" ? ReadLinkSource(testResult) : nullptr;
    if (!source) return refuse();
    DSI_CFcObject* target = SkipTokens(1) == "TO" ? ReadLinkTarget() : nullptr;
    if (!target) return refuse();
    int16_t parameter = 0;
    int16_t direction = 0;
    // A faulty info block is reported but does not stop the reading: if END_LINK comes next, the
    // link is still made with the values read up to then, and 0 for the others.
    if (!ReadLinkInfo(parameter, direction)) refuse();
    if (SkipTokens(1) != "END_LINK") return refuse();

    DSI_CLinkPoint out;
    out.PutObject(target);
    out.PutLinkParameter(parameter);
    out.PutLinkDirection(direction);
    out.PutTestResult(testResult);
    source->GetOutLinks().push_back(out);
    // The test result is stored on the source's side alone; the target's entry carries just the
    // parameter and the direction.
    DSI_CLinkPoint in;
    in.PutObject(source);
    in.PutLinkParameter(parameter);
    in.PutLinkDirection(direction);
    target->GetInLinks().push_back(in);
}

DSI_CFcObject* DSI_CCreateList::ReadLinkSource(int32_t& testResult) {
    testResult = 0;
    const std::string s = SkipTokens(1);
    // Connectors are not accepted as sources, since ReadFcConnector has already entered their way
    // out.
    const bool possible = (s.size() > 4 && StartsWith(s, "BEGIN")) || StartsWithOneOf(s, "STUP");
    DSI_CFcObject* source = possible ? FindFcObject(s) : nullptr;
    if (source && source->GetKind() == DSI_FC_TEST) {
        // The branch stands two tokens after the label. YES gives 1 and NO leaves 0; another word
        // is reported and also leaves 0, without dropping the link.
        const std::string branch = SkipTokens(2);
        if (branch == "YES") {
            testResult = 1;
        } else if (branch != "NO") {
            Report(dsi_msg::FC_NO_TEST_RESULT, {s}, s, m_pObjectStart);
        }
    }
    return source;
}

DSI_CFcObject* DSI_CCreateList::ReadLinkTarget() {
    const std::string d = SkipTokens(1);
    // An end label needs at least five characters, as in "END01". Unlike a source, a target may be
    // a connector.
    const bool possible = (d.size() > 4 && StartsWith(d, "END")) || StartsWithOneOf(d, "STUPJ");
    return possible ? FindFcObject(d) : nullptr;
}

bool DSI_CCreateList::ReadLinkInfo(int16_t& parameter, int16_t& direction) {
    if (SkipTokens(1) != "#info=" || !IsInfoKind(SkipTokens(1), "ORKFC_LINK")) return false;
    std::string t = SkipTokens(1);
    if (!StartsWith(t, "ParLnk=")) return false;
    parameter = static_cast<int16_t>(ParseDecimal(Rest(t, "ParLnk=")));
    t = SkipTokens(1);
    if (!StartsWith(t, "LnkDir=")) return false;
    direction = static_cast<int16_t>(ParseDecimal(Rest(t, "LnkDir=")));
    // The second call runs only when the first token was something else, so one extra token is
    // accepted before the end.
    return SkipTokens(1) == "#end_info" || SkipTokens(1) == "#end_info";
}

void DSI_CCreateList::AppendFc(std::unique_ptr<DSI_CFcObject> object) {
    // Label and pointer have to be taken before the move below empties `object`. The pointer stays
    // valid as the list grows, because the list holds the object through a unique_ptr.
    m_fcLabels.emplace(object->GetLabel(), object.get());
    m_elements.push_back(std::move(object));
}

// Null is also the answer for an object further on in the text, since labels are entered as
// objects are completed.
DSI_CFcObject* DSI_CCreateList::FindFcObject(const std::string& label) const {
    const auto it = m_fcLabels.find(label);
    return it == m_fcLabels.end() ? nullptr : it->second;
}
