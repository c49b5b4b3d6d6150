// The relay of the generation-3 make tool's lines to the owner of the build:
// the tool's position notation becomes the error-list format, so that the
// workbench can show the source position.
#include <cstdlib>
#include "platform/paths/Paths.h"
#include <string_view>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"

namespace {

// The same number as kMakeToolModule, under which _RunVmo3Make reports an aborted run, so both
// kinds of line carry one module.
constexpr int32_t kToolModule = 18;
constexpr int32_t kRelaySummaryNumber = 2;
// POU languages whose error lines carry element positions.
constexpr int32_t kLanguageSfc = 1;
constexpr int32_t kLanguageFc = 7;

// An error line of the tool taken apart.
struct ToolErrorLine {
    // Stays empty for languages other than the two named above. For kLanguageFc it holds a number
    // as text.
    std::string elementName;
    std::string elementKind;
    int32_t first = 0;
    int32_t second = 0;
    std::string code;
    std::string message;
};

// A text shorter than the prefix compares unequal, because substr clamps the length instead of
// throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string Without(std::string text, std::string_view letters) {
    std::string out;
    for (char c : text) {
        if (letters.find(c) == std::string_view::npos) out += c;
    }
    return out;
}

// The number a text holds, written back ("%ld"); leading blanks are skipped.
std::string NumberText(const std::string& text) { return std::to_string(std::atol(text.c_str())); }

// Splits "code:element(first,second):message". With kLanguageFc, "Err E12:T5(3,7):bad" gives code
// "E12", kind "Test", name "5", first 3, second 7 and message "bad".
ToolErrorLine TakeApart(std::string line, int32_t language) {
    ToolErrorLine out;
    if (StartsWith(line, "Err ")) line.erase(0, 4);
    const size_t codeEnd = line.find(':');
    // With no colon at all, the whole line becomes the code and the rest is empty.
    out.code = line.substr(0, codeEnd);
    const std::string rest =
        codeEnd == std::string::npos ? std::string() : line.substr(codeEnd + 1);
    const size_t colon = rest.find(':');
    const size_t paren = rest.find('(');
    // A parenthesis after the first colon belongs to the message text and is not a position. When
    // there is no colon, npos is the largest value, so any parenthesis counts.
    if (paren != std::string::npos && paren < colon) {
        std::string element = rest.substr(0, paren);
        if (language == kLanguageFc) {
            // T is looked for before S, so an element holding both letters counts as a Test.
            if (element.find('T') != std::string::npos) {
                out.elementKind = "Test";
                element = Without(element, "T");
            } else if (element.find('S') != std::string::npos) {
                out.elementKind = "Action";
                element = Without(element, "S");
            }
            out.elementName = NumberText(element);
        } else if (language == kLanguageSfc) {
            out.elementName = Without(element, " G'");
        }
        const size_t close = rest.find(')', paren);
        const std::string positions = rest.substr(
            paren + 1, close == std::string::npos ? std::string::npos : close - paren - 1);
        if (const size_t comma = positions.find(','); comma != std::string::npos) {
            out.first = std::atoi(positions.c_str());
            out.second = std::atoi(positions.c_str() + comma + 1);
        } else {
            // A single number is the second position and first stays 0: "(7)" gives 0 and 7.
            out.second = std::atoi(positions.c_str());
        }
        if (close != std::string::npos) {
            const size_t next = rest.find(':', close);
            if (next != std::string::npos) out.message = rest.substr(next + 1);
        }
        return out;
    }
    const std::string part = rest.substr(0, colon);
    if (language == kLanguageFc) {
        out.message = rest;
        // "END" contains a D and would pass the letter test, so the block words are ruled out
        // first. "S12: text" gives first 12, while the message keeps the element in front.
        if (part.find("BEGIN") == std::string::npos && part.find("END") == std::string::npos &&
            part.find_first_of("STPJDC") != std::string::npos)
            out.first = std::atoi(Without(part, "STPJDC").c_str());
    } else if (language == kLanguageSfc) {
        out.elementName = Without(part, " G'");
        out.message = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    } else {
        out.message = rest;
    }
    return out;
}

}  // namespace

// Runs under the relay lock that MakeLineReader takes for each line.
void Tov_CBuild::_RelayVmo3Line(int32_t kind, const std::string& line) {
    ++m_nRelayedLines;
    // The line is already counted but not posted. An end line dropped here leaves m_bVmo3NotEnded
    // set, so _RunVmo3Make returns 0.
    if (Tov_GetShared(TOV_STOP_REQUESTED) || !m_pError) return;
    if (m_bLibReport) {
        _PostLine(kind, kToolModule, 0, line);
        return;
    }
    m_pError->kind = kind;
    std::string out;
    switch (kind) {
        case TOV_KIND_VMO3_END:
            // _RunVmo3Make sets this flag before it starts the tool and takes a flag still set
            // afterwards as an aborted run.
            m_bVmo3NotEnded = 0;
            m_pError->WriteMessage(out, 0, kToolModule, std::string(), line);
            break;
        case TOV_KIND_MESSAGE:
            if (StartsWith(line, "@") && !StartsWith(line, "@LIBF") && !StartsWith(line, "@LIBB")) {
                // The tool starts on a POU: its lines name that POU's source.
                const std::string name = line.substr(1);
                if (!m_pCurrentPou || m_pCurrentPou->m_strName != name) {
                    // Reset before the search, so that an unknown name leaves no POU and later
                    // error lines are not read in the previous POU's language.
                    m_pCurrentPou = nullptr;
                    if (m_pPouList) {
                        for (const auto& entry : *m_pPouList) {
                            if (entry->m_strName == name) {
                                // Only borrowed from the list, so the entry must stay alive while
                                // the pointer is set.
                                m_pCurrentPou = entry.get();
                                break;
                            }
                        }
                    }
                }
                if (m_pCurrentPou)
                    m_pError->sourceName =
                        plat::paths::ToNative(m_pCurrentPou->GetFolder() + m_pCurrentPou->m_strName + ".stf");
            }
            m_pError->WriteMessageOpt(out, 0, kToolModule, std::string(), line, 0);
            break;
        case TOV_KIND_SUMMARY:
            m_pError->WriteMessage(out, kRelaySummaryNumber, kToolModule, std::string(), line);
            // Cleared after the summary is written. Error lines that follow are passed on whole
            // until another "@" line finds a POU.
            m_pError->sourceName.clear();
            m_pCurrentPou = nullptr;
            break;
        case TOV_KIND_VMO3_ERROR:
            // The language of the current POU decides how the position is read; without a POU the
            // line goes out as it came.
            if (m_pCurrentPou) {
                const ToolErrorLine parts = TakeApart(line, m_pCurrentPou->GetLanguage());
                m_pError->WriteTextAt(out, parts.elementName, 0, 0, parts.elementKind, parts.first,
                                      parts.second, parts.code, parts.message);
                break;
            }
            m_pError->WriteMessage(out, 0, kToolModule, std::string(), line);
            break;
        default:
            m_pError->WriteMessage(out, 0, kToolModule, std::string(), line);
            break;
    }
    _PostLine(kind, kToolModule, 0, out);
}

// Takes off one line ending, so "abc\r\n" with length 5 is relayed as "abc". The result is 1 even
// when nothing is relayed.
int32_t Tov_CBuild::_TraceVelmora3Line(const Tov_Vmo3Line& line) {
    if (!line.text || line.length <= 0) return 1;
    std::string text(line.text, static_cast<size_t>(line.length));
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    else if (!text.empty() && text.back() == '\n')
        text.pop_back();
    // A line that held only its line ending is neither counted nor posted.
    if (!text.empty()) _RelayVmo3Line(line.kind, text);
    return 1;
}
