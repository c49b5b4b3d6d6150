// The chart converter of a generation-3 build: the SFC source of a POU
// becomes a grid of symbols (one line per element, by row and column) and
// the list of its steps and transitions with their code and successors.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "toolchain/gen3/Vmo3GenCPouConv.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace {

enum : int32_t {
    // Only reported; a refused step name also makes ConvertSfc return 0.
    kMsgActionLanguage = 26,
    kMsgStepName = 28,
};

// Kinds of chart elements.
enum : int32_t {
    kInitialStep = 1,
    kStep = 2,
    kTransition = 3,
    // Each right end must directly follow its left end, since ConvertSfc forms the right kind as
    // left + 1.
    kOrDivLeft = 4,
    kOrDivRight = 5,
    kOrConvLeft = 6,
    kOrConvRight = 7,
    kAndDivLeft = 8,
    kAndDivRight = 9,
    kAndConvLeft = 10,
    kAndConvRight = 11,
    kJump = 12,
};

// Grid cells in the editor's units.
constexpr int32_t kCellWidth = 16;
// Positions are divided by the cell size and rounded down: x 40 and y 30 give column 40 / 16 = 2
// and row 30 / 12 = 2.
constexpr int32_t kCellHeight = 12;
constexpr size_t kSkippedLines = 3;

}  // namespace

// One element of the chart.
struct Vmo3GenCSfcElement {
    int32_t kind = 0;
    int32_t column = 0;
    int32_t row = 0;
    // Empty for divergences and convergences, "J" plus a number for jumps.
    std::string name;
    std::string next;     // names joined by ", "
    std::string comment;
    std::string code;
};

// A reference of a step to one of its actions.
struct Vmo3GenCSfcAction {
    // For the source line "N (Act1);" the qualifier is "N" and the name "Act1".
    std::string qualifier;
    std::string name;
};

namespace {

// Matches anywhere in the text, so "STEP " is also found in "INITIAL_STEP "; tests for the longer
// word must come first where the difference matters.
bool Holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string Without(std::string_view text, std::string_view letters) {
    std::string out;
    for (char c : text)
        if (letters.find(c) == std::string_view::npos) out += c;
    return out;
}

// Removes blanks only; tabs and line ends stay. A text of blanks becomes empty.
std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Empty when the keyword is missing, the same as when nothing follows it.
std::string After(const std::string& line, std::string_view keyword) {
    const size_t at = line.find(keyword);
    return at == std::string::npos ? std::string() : line.substr(at + keyword.size());
}

// Gives the name in the form under which the first pass stored it: "TRANSITION T5" becomes "GT5".
// The two agree only when nothing but blanks follows the name on the line.
std::string TransitionName(const std::string& line) {
    std::string name = Without(After(line, "TRANSITION "), " \r\n");
    if (!Vmo3_StartsWith(name, "G")) name.insert(0, "G");
    return name;
}

// The number of an element's graphic line: the text after the first "T",
// after the first "S" when there is one, after the first "J" when there is
// one; "0" for a name without any of them.
std::string ElementNumber(const std::string& name) {
    // A later letter of the loop overrides an earlier one. "GT12" gives "12" and "GS3" gives "3",
    // while "G7" holds none of the letters and stays "0".
    std::string number = "0";
    for (char letter : {'T', 'S', 'J'}) {
        const size_t at = name.find(letter);
        if (at != std::string::npos) number = name.substr(at + 1);
    }
    return number;
}

// The two numbers of a position line: after its first blank, x, a blank, y.
void ReadPosition(const std::string& line, long& x, long& y) {
    // A line without a blank, or without readable numbers after it, leaves the zeros in place.
    x = y = 0;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) return;
    std::sscanf(line.c_str() + blank + 1, "%ld %ld", &x, &y);
}

// Both left ends of a branch type share one tag, for divergence and convergence alike; the right
// ends tell them apart.
const char* Tag(int32_t kind) {
    switch (kind) {
        case kInitialStep: return "@I:";
        case kStep: return "@S:";
        case kTransition: return "@T:";
        case kOrDivLeft:
        case kOrConvLeft: return "@O:";
        case kOrDivRight: return "@d:";
        case kOrConvRight: return "@c:";
        case kAndDivLeft:
        case kAndConvLeft: return "@A:";
        case kAndDivRight: return "@D:";
        case kAndConvRight: return "@C:";
        default: return "@J:";
    }
}

// The elements by row, then column; elements of one cell keep the order in
// which they were found.
class ElementList {
public:
    Vmo3GenCSfcElement& Insert(Vmo3GenCSfcElement element) {
        // Row comes first in the key, which makes a walk over the map go line by line through the
        // chart. The key is built before the element is moved away.
        const auto key = std::make_pair(element.row, element.column);
        return m_elements.emplace(key, std::move(element))->second;
    }
    // Indexes the names (first element of each name in list order).
    void IndexNames() {
        // The index holds only the elements present at this call, so it must run after the steps
        // and transitions are inserted and before any link or code is added. emplace keeps an
        // existing entry, so the first of two equal names wins.
        m_byName.clear();
        for (auto& [cell, element] : m_elements) m_byName.emplace(element.name, &element);
    }
    Vmo3GenCSfcElement* FindName(const std::string& name) {
        const auto it = m_byName.find(name);
        return it == m_byName.end() ? nullptr : it->second;
    }
    // Takes the column first, although the key holds the row first.
    const Vmo3GenCSfcElement* FindCell(int32_t column, int32_t row) const {
        const auto it = m_elements.find(std::make_pair(row, column));
        return it == m_elements.end() ? nullptr : &it->second;
    }
    // Adds a successor only when both ends are known names, so a "_next" line never points to an
    // undeclared element.
    void AddNext(const std::string& owner, const std::string& name) {
        if (name == ":") return;
        Vmo3GenCSfcElement* element = FindName(owner);
        if (!element || !FindName(name)) return;
        if (!element->next.empty()) element->next += ", ";
        element->next += name;
    }
    void AddCode(const std::string& owner, const std::string& text) {
        // A lone blank or line end is dropped, so that it does not count as code.
        if (text == " " || text == "\n") return;
        if (Vmo3GenCSfcElement* element = FindName(owner)) element->code += text;
    }
    void AddComment(const std::string& owner, const std::string& text) {
        if (Vmo3GenCSfcElement* element = FindName(owner)) element->comment += text;
    }
    const std::multimap<std::pair<int32_t, int32_t>, Vmo3GenCSfcElement>& Elements() const {
        return m_elements;
    }

private:
    std::multimap<std::pair<int32_t, int32_t>, Vmo3GenCSfcElement> m_elements;
    // Points into m_elements. The pointers stay valid because a multimap does not move its nodes
    // on insertion and nothing is erased.
    std::unordered_map<std::string, Vmo3GenCSfcElement*> m_byName;
};

// The names of a "from" or "to" text: one name, or the names between "("
// and ")" separated by ",".
std::vector<std::string> LinkNames(const std::string& text) {
    // "(GS1,GS2)" gives GS1 and GS2, and "GS3" gives itself. Blanks must already be removed, since
    // the pieces are not trimmed. Without a ")" the list runs to the end of the text.
    const size_t open = text.find('(');
    if (open == std::string::npos) return {text};
    const size_t close = text.find(')', open);
    const std::string inside =
        text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    std::vector<std::string> names;
    size_t from = 0;
    for (;;) {
        const size_t comma = inside.find(',', from);
        names.push_back(inside.substr(from, comma == std::string::npos ? std::string::npos
                                                                       : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return names;
}

// The texts between "(*" and "*)" of a comment line.
std::string CommentText(const std::string& line) {
    std::string out;
    // The mapping is used only to visit the comments: each text is collected and handed back
    // unchanged, and the mapped line is ignored.
    Vmo3_MapComments(line, [&out](const std::string& text) {
        out += text;
        return text;
    });
    return out;
}

}  // namespace

// Goes over the source several times, as links, code and jumps refer to elements that may stand
// further down. Inner loops advance the same line index as the outer one, so each block is
// consumed once per pass. The chart text is appended to out and is written in full even when a
// step name was refused.
int32_t Vmo3GenCPouConv::ConvertSfc(const std::vector<std::string>& source, std::string& out) {
    int32_t result = 1;
    const std::string& end = m_strEndKeyword;
    const size_t count = source.size();
    ElementList list;

    // 1. Elements with their cells.
    for (size_t i = kSkippedLines; i < count; ++i) {
        const std::string& line = source[i];
        if (Vmo3_StartsWith(line, end)) break;
        Vmo3GenCSfcElement element;
        std::string keyword, closing;
        // Tested before "STEP ", which this keyword contains.
        if (Holds(line, "INITIAL_STEP ")) {
            element.kind = kInitialStep;
            keyword = "INITIAL_STEP ";
            closing = "END_STEP";
        } else if (Holds(line, "STEP ")) {
            element.kind = kStep;
            keyword = "STEP ";
            closing = "END_STEP";
        } else if (Holds(line, "TRANSITION ")) {
            element.kind = kTransition;
            keyword = "TRANSITION ";
            closing = "END_TRANSITION";
        } else {
            continue;
        }
        const std::string rest = After(line, keyword);
        // The name ends at the first blank; without one it takes the rest of the line.
        element.name = rest.substr(0, rest.find(' '));
        if (element.kind == kTransition) {
            // Transitions get a missing "G" added, but steps must already start with "GS". A
            // refused step is reported as name@POU and still enters the grid.
            if (!Vmo3_StartsWith(element.name, "G")) element.name.insert(0, "G");
        } else if (!Vmo3_StartsWith(element.name, "GS")) {
            _ReportError(kMsgStepName, element.name + "@" + m_strPouName);
            result = 0;
        }
        // Looks for the position inside this element only. An element without a "#info= COOR"
        // block stays in cell 0,0.
        while (++i < count && !Vmo3_StartsWith(source[i], closing)) {
            if (!Holds(source[i], "#info= COOR")) continue;
            if (++i >= count) break;
            const std::string& position = source[i];
            long x = 0, y = 0;
            // The line after the marker holds "[x,y]": "[40,30]" gives column 2 and row 2. atol
            // stops at the comma, and a missing bracket or comma leaves that value 0.
            const size_t open = position.find('[');
            const size_t comma = position.find(',', open == std::string::npos ? 0 : open);
            if (open != std::string::npos) x = std::atol(position.c_str() + open + 1);
            if (comma != std::string::npos) y = std::atol(position.c_str() + comma + 1);
            element.column = static_cast<int32_t>(x / kCellWidth);
            element.row = static_cast<int32_t>(y / kCellHeight);
            break;
        }
        list.Insert(std::move(element));
    }
    // The passes for links and code find elements by name, so the index has to be ready here.
    // Branches and jumps are inserted later and are never found by name.
    list.IndexNames();

    // 2. Links of the transitions.
    for (size_t i = kSkippedLines; i < count; ++i) {
        if (Vmo3_StartsWith(source[i], end)) break;
        if (!Holds(source[i], "TRANSITION ")) continue;
        const std::string transition = TransitionName(source[i]);
        while (++i < count && !Vmo3_StartsWith(source[i], "#end_info")) {
            if (!Holds(source[i], "FROM ")) continue;
            // Blanks and colons are removed, so "(GS1, GS2) :" becomes "(GS1,GS2)". The "TO" text
            // is expected on the very next line.
            const std::string from = Without(After(source[i], "FROM "), " :\r\n");
            const std::string to =
                i + 1 < count ? Without(After(source[i + 1], "TO "), " :\r\n") : std::string();
            ++i;
            // For transition GT5 from "(GS1,GS2)" to "GS3", GS1 and GS2 each get the successor
            // GT5, and GT5 gets GS3.
            for (const std::string& step : LinkNames(from)) list.AddNext(step, transition);
            for (const std::string& step : LinkNames(to)) list.AddNext(transition, step);
            break;
        }
    }

    // 3. Actions, comments and conditions.
    for (size_t i = kSkippedLines; i < count; ++i) {
        const std::string& line = source[i];
        if (Vmo3_StartsWith(line, end)) break;
        // Catches initial steps too. "END_STEP" does not match, as no blank follows the word.
        if (Holds(line, "STEP ")) {
            const std::string step = Without(After(line, "STEP "), " :\r\n");
            if (++i >= count) break;
            std::vector<Vmo3GenCSfcAction> actions;
            // An empty line right after the step line means that the step has no actions.
            if (!source[i].empty()) {
                // Collects the action references up to the first "#info" line. Lines without a
                // pair of parentheses are skipped.
                for (; i < count && !Holds(source[i], "#info"); ++i) {
                    const size_t open = source[i].find('(');
                    const size_t close =
                        open == std::string::npos ? open : source[i].find(')', open);
                    if (close == std::string::npos) continue;
                    actions.push_back({Trim(std::string_view(source[i]).substr(0, open)),
                                       Trim(std::string_view(source[i]).substr(open + 1, close - open - 1))});
                }
            }
            // The search for each body goes on from where the previous one ended, so the bodies
            // must stand in the order of the references.
            for (const Vmo3GenCSfcAction& action : actions) {
                const std::string header = "ACTION " + action.name;
                const std::string reference = action.qualifier + " (" + action.name + ");\n";
                bool found = false;
                while (++i < count) {
                    const std::string& search = source[i];
                    if (Vmo3_StartsWith(search, "TRANSITION ") || Vmo3_StartsWith(search, "INITIAL_STEP ") ||
                        Vmo3_StartsWith(search, "STEP ") || Vmo3_StartsWith(search, end)) {
                        // The next element begins before a body was found, so the step keeps just
                        // the reference, such as "N (Act1);".
                        list.AddCode(step, reference);
                        // Without this step back, the outer loop would miss the element that
                        // starts on this line, and the next action would search past it.
                        --i;  // this line is read again
                        break;
                    }
                    if (Holds(search, header)) {
                        found = true;
                        break;
                    }
                }
                if (!found) continue;
                while (++i < count && !Vmo3_StartsWith(source[i], "END_ACTION")) {
                    const std::string& body = source[i];
                    if (Holds(body, "#info= COMMENT")) {
                        while (++i < count && !Vmo3_StartsWith(source[i], "#end_info"))
                            list.AddComment(step, CommentText(source[i]));
                    } else if (Holds(body, "#info= ST") || Holds(body, "#info= RVL")) {
                        const bool ladder = Holds(body, "#info= RVL");
                        // An ST body "x := 1;" of Act1 becomes the lines "ACTION (Act1) :", "x :=
                        // 1;" and "END_ACTION;". A ladder body is also put between "#info=LDEDIT"
                        // and "#endinfo".
                        std::string code = "ACTION (" + action.name + ") :\n";
                        if (ladder) code += "#info=LDEDIT\n";
                        while (++i < count && !Vmo3_StartsWith(source[i], "#end_info"))
                            code += source[i] + "\n";
                        if (ladder) code += "#endinfo\n";
                        code += "END_ACTION;\n";
                        list.AddCode(step, code);
                    } else if (Holds(body, "#info= Boo") || Holds(body, "#info= SFC")) {
                        // These two kinds of action bring no text of their own into the step, only
                        // the reference.
                        list.AddCode(step, reference);
                    } else if (Holds(body, "#info= ")) {
                        // Has to be the last test, because "#info= " is part of every marker
                        // above. The message does not change the result, and the step gets no code
                        // from this block.
                        _ReportError(kMsgActionLanguage, m_strPouName);
                    }
                }
            }
        } else if (Holds(line, "TRANSITION ")) {
            const std::string transition = TransitionName(line);
            while (++i < count && !Vmo3_StartsWith(source[i], "END_TRANSITION")) {
                const std::string& body = source[i];
                if (Holds(body, "#info= COMMENT")) {
                    while (++i < count && !Vmo3_StartsWith(source[i], "#end_info"))
                        list.AddComment(transition, CommentText(source[i]));
                } else if (Holds(body, "#info= ST") || Holds(body, "#info= RVL")) {
                    const bool ladder = Holds(body, "#info= RVL");
                    // A condition is copied without an ACTION frame; only ladder code gets its
                    // markers.
                    std::string code = ladder ? "#info=LDEDIT\n" : "";
                    while (++i < count && !Vmo3_StartsWith(source[i], "#end_info"))
                        code += source[i] + "\n";
                    if (ladder) code += "#endinfo\n";
                    list.AddCode(transition, code);
                }
            }
        }
    }

    // 4. Divergences and convergences; 5. jumps.
    std::string jumpTarget;
    // Runs after the steps and transitions are placed, because a jump finds its target by the cell
    // it points to.
    for (size_t i = 0; i < count; ++i) {
        const std::string& line = source[i];
        if (Vmo3_StartsWith(line, end)) break;
        int32_t left = 0;
        // "ORCONVCONNECT" begins with "ORCONV" and has to be ruled out, or it would be drawn as a
        // convergence of its own.
        if (Holds(line, "#info= ORDIV")) left = kOrDivLeft;
        else if (Holds(line, "#info= ORCONV") && !Holds(line, "#info= ORCONVCONNECT")) left = kOrConvLeft;
        else if (Holds(line, "#info= ANDDIV")) left = kAndDivLeft;
        else if (Holds(line, "#info= ANDCON")) left = kAndConvLeft;
        const bool jump = !left && Holds(line, "#info= JUMP");
        if (!left && !jump) continue;
        // Three position lines must follow the marker; a block cut short by the end of the source
        // ends the pass.
        if (i + 3 >= count) break;
        long minX = 0, maxX = 0, sumX = 0, sumY = 0;
        for (int k = 1; k <= 3; ++k) {
            long x = 0, y = 0;
            ReadPosition(source[i + k], x, y);
            // The first point replaces the starting zeros; otherwise the minimum could not rise
            // above 0.
            minX = k == 1 ? x : std::min(minX, x);
            maxX = k == 1 ? x : std::max(maxX, x);
            sumX += x;
            sumY += y;
        }
        i += 3;
        // The row comes from the mean height of the three points: 24, 24 and 27 give 75 / 3 = 25,
        // and 25 / 12 = 2.
        const int32_t row = static_cast<int32_t>(sumY / 3 / kCellHeight);
        if (left) {
            // A branch becomes two elements in one row, at its outermost points: x values 16, 48
            // and 80 give columns 1 and 5. Without names, both are drawn with number 0.
            Vmo3GenCSfcElement a, b;
            a.kind = left;
            a.column = static_cast<int32_t>(minX / kCellWidth);
            b.kind = left + 1;
            b.column = static_cast<int32_t>(maxX / kCellWidth);
            a.row = b.row = row;
            list.Insert(std::move(a));
            list.Insert(std::move(b));
            continue;
        }
        long targetX = 0, targetY = 0;
        // The fourth line of a jump holds the position of its target.
        if (i + 1 < count) ReadPosition(source[++i], targetX, targetY);
        // Steps over the source line of the jump, which is not used.
        if (i + 1 < count && Holds(source[i + 1], "FROM= ")) ++i;
        const Vmo3GenCSfcElement* target = list.FindCell(static_cast<int32_t>(targetX / kCellWidth),
                                                         static_cast<int32_t>(targetY / kCellHeight));
        if (target) jumpTarget = target->name;
        Vmo3GenCSfcElement element;
        element.kind = kJump;
        // The jump stands at the mean of its three points: 32, 40 and 48 give 40, which is column
        // 2.
        element.column = static_cast<int32_t>(sumX / 3 / kCellWidth);
        element.row = row;
        // The jump keeps the whole number of its target step (J12 for GS12).
        element.name = "J" + (jumpTarget.empty() ? std::string() : ElementNumber(jumpTarget));
        list.Insert(std::move(element));
    }

    // 6. The graphic block, then the declarations.
    out += "#info=VIRNOB5T\n";
    for (const auto& [cell, e] : list.Elements()) {
        // Row before column here: step GS3 in row 2, column 1 becomes "@S:2,1=3;" followed by its
        // comment.
        out += std::string(Tag(e.kind)) + std::to_string(e.row) + "," + std::to_string(e.column) +
               "=" + ElementNumber(e.name) + ";" + e.comment + "\n";
    }
    out += "#endinfo\n";
    // Only steps and transitions are declared; branches and jumps appear in the graphic block
    // alone.
    for (const auto& [cell, e] : list.Elements()) {
        if (e.kind == kInitialStep) out += "_step _init ";
        else if (e.kind == kStep) out += "_step ";
        else if (e.kind == kTransition) out += "_trans ";
        else continue;
        out += e.name + ";\n";
        // Code of a single character is treated as none, and the "#sfc" block is left out.
        if (e.code.size() > 1) {
            // Column before row, the reverse of the graphic lines: the same step GS3 gives
            // "#sfc=GS3(1,2)".
            out += "#sfc=" + e.name + "(" + std::to_string(e.column) + "," + std::to_string(e.row) +
                   ")\n" + e.code + "#sfc=end\n";
        }
        // Several successors share one line, as in "_next GT5, GT6;". An element without
        // successors gets no such line.
        if (!e.next.empty()) out += "_next " + e.next + ";\n";
        out += "\n";
    }
    return result;
}
