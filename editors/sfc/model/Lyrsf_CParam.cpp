/*
 * Holds the code blocks of a transition or step as a sparse grid of cells keyed by row and column.
 * Each block takes two rows, an odd header row with language, name and perhaps qualifier, and the
 * row below with the code in column 1. AddBlock fills such a pair, while inserting, removing and
 * swapping rebuild the map with shifted row numbers, so the block count and the rows must always
 * change together. Lyrsf_CParamStep adds the qualifier cell and its own language lists.
 */
#include "editors/sfc/model/Lyrsf_CParam.h"

#include <cctype>
#include <cstdlib>

namespace {

// One combo entry per line: the value, a tab, then the bitmap to show.
const char kTransitionLanguages[] = "ST\t#BMP(\"STBMP\")\nLD\t#BMP(\"LDBMP\")\n";
const char kProgramStepLanguages[] =
    "ST\t#BMP(\"STBMP\")\nIL\t#BMP(\"ILBMP\")\nLD\t#BMP(\"LDBMP\")\nBoo\t#BMP(\"BOOBMP\")\n"
    "SFC Child\t#BMP(\"SFCBMP\")\n";
const char kBlockStepLanguages[] =
    "ST\t#BMP(\"STBMP\")\nLD\t#BMP(\"LDBMP\")\nBoo\t#BMP(\"BOOBMP\")\nSFC Child\t#BMP(\"SFCBMP\")\n";

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here; substr with npos as its start would throw.
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

Lyrsf_CParam::Lyrsf_CParam() : m_strLanguageChoices(kTransitionLanguages) {}

// The plain grid has no qualifier to store; Lyrsf_CParamStep supplies a version that fills the
// cell.
void Lyrsf_CParam::SetQualifierCell(const std::string&, int32_t) {}

std::string Lyrsf_CParam::LanguageName(int32_t language) {
    switch (language) {
    case 0: return "ST";
    case 1: return "SFC Child";
    case 2: return "IL";
    // Two codes share the name LD, so the name alone cannot give the code back.
    // AddBlockByLanguageCode stores the code for that reason.
    case 3:
    case 4: return "LD";
    case 5: return "FBD";
    case 6: return "FC";
    case 7: return "Boo";
    default: return "";
    }
}

void Lyrsf_CParam::AddBlock(const std::string& name, const std::string& language,
                            const std::string& code, const std::string& qualifier,
                            int32_t headerRow) {
    // A headerRow of 0 means append: with two blocks the new header goes to row 5 and its code to
    // row 6.
    const int32_t row = headerRow != 0 ? headerRow : 2 * m_nBlocks + 1;
    SetQualifierCell(qualifier, row);

    Cell& lang = CellAt(row, GetLanguageColumn());
    lang.control = CELL_COMBO;
    lang.choices = m_strLanguageChoices;
    lang.enabled = true;
    lang.value = language;
    // Blocks drawn in FBD or FC are kept as they were read; the level-2
    // grids cannot edit them.
    const bool foreign = IsForeignLanguage(language);
    lang.readOnly = foreign;

    // A made-up name of an unnamed block keeps only its comment.
    std::string shown = name;
    if (!shown.empty() && shown[0] == '_') {
        const auto open = shown.find("(*");
        // The search for the closing mark starts behind the opening one, so "(*)" is not taken for
        // a complete comment. "_A1 (* start *)" is shown as "(* start *)", and a name without a
        // complete comment is shown empty.
        const auto close = open == std::string::npos ? open : shown.find("*)", open + 2);
        shown = close == std::string::npos ? "" : Trim(shown.substr(open, close + 2 - open));
    }
    Cell& nameCell = CellAt(row, GetNameColumn());
    nameCell.control = CELL_EDIT;
    nameCell.enabled = true;
    nameCell.value = shown;
    nameCell.readOnly = foreign;

    Cell& codeCell = CellAt(row + 1, 1);
    codeCell.control = language == "LD" ? CELL_LD : CELL_CODE;
    // Boo code is locked while its language and name stay editable; a foreign block is locked in
    // all three cells.
    codeCell.readOnly = language == "Boo" || foreign;
    codeCell.value = code;
    // Counts up for an explicit headerRow too, so the caller must have cleared that pair of rows
    // first, as InsertBlock does.
    ++m_nBlocks;
}

void Lyrsf_CParam::InsertBlock(const std::string& name, const std::string& language, const std::string& code,
                               const std::string& qualifier, int32_t headerRow) {
    // A row outside the present blocks, 0 included, turns the insertion into an append.
    if (headerRow < 1 || headerRow > 2 * m_nBlocks) {
        AddBlock(name, language, code, qualifier);
        return;
    }
    // Map keys cannot be changed in place, so the cells move into a new map. Inserting at row 3
    // shifts rows 3 and 4 to 5 and 6, and AddBlock then fills the gap. headerRow has to be odd, or
    // a header would be split from its code.
    std::map<std::pair<int32_t, int32_t>, Cell> moved;
    for (auto& [at, cell] : m_cells)
        moved.emplace(std::pair<int32_t, int32_t>(at.first >= headerRow ? at.first + 2 : at.first, at.second),
                      std::move(cell));
    m_cells = std::move(moved);
    AddBlock(name, language, code, qualifier, headerRow);
}

void Lyrsf_CParam::RemoveBlock(int32_t headerRow) {
    if (headerRow < 1 || headerRow > 2 * m_nBlocks) return;
    std::map<std::pair<int32_t, int32_t>, Cell> kept;
    for (auto& [at, cell] : m_cells) {
        // Drops both rows of the block; what lies below moves up by 2, which keeps headers on odd
        // rows.
        if (at.first == headerRow || at.first == headerRow + 1) continue;
        kept.emplace(std::pair<int32_t, int32_t>(at.first > headerRow ? at.first - 2 : at.first, at.second),
                     std::move(cell));
    }
    m_cells = std::move(kept);
    DecrementBlockCount();
}

void Lyrsf_CParam::SwapWithNextBlock(int32_t headerRow) {
    // The last block has no successor: with two blocks, row 1 passes and row 3 gives 5 > 4 and
    // returns.
    if (headerRow < 1 || headerRow + 2 > 2 * m_nBlocks) return;
    std::map<std::pair<int32_t, int32_t>, Cell> moved;
    for (auto& [at, cell] : m_cells) {
        int32_t row = at.first;
        if (row == headerRow || row == headerRow + 1) row += 2;
        else if (row == headerRow + 2 || row == headerRow + 3) row -= 2;
        moved.emplace(std::pair<int32_t, int32_t>(row, at.second), std::move(cell));
    }
    m_cells = std::move(moved);
}

void Lyrsf_CParam::AddBlockByLanguageCode(const std::string& name, int32_t language,
                                          const std::string& code, const std::string& qualifier,
                                          int32_t headerRow) {
    // Worked out before AddBlock, which raises the block count and would make the same formula
    // point to the next free row.
    const int32_t row = headerRow != 0 ? headerRow : 2 * m_nBlocks + 1;
    AddBlock(name, LanguageName(language), code, qualifier, headerRow);
    CellAt(row, GetLanguageColumn()).languageKind = language;
}

int32_t Lyrsf_CParam::GetLanguageKind(int32_t headerRow) const {
    const Cell* cell = GetCell(headerRow, GetLanguageColumn());
    if (!cell) return -1;
    // The stored code counts only while its name still matches the cell, so a code left over from
    // before a language change is ignored.
    if (cell->languageKind >= 0 && LanguageName(cell->languageKind) == cell->value) return cell->languageKind;
    // The loop below would settle for the lower of the two LD codes, so LD without a valid stored
    // code is decided here. Unknown or empty names end in -1.
    if (cell->value == "LD") return LANGUAGE_KIND_RUNGS;
    for (int32_t kind = 0; kind <= 7; ++kind)
        if (LanguageName(kind) == cell->value) return kind;
    return -1;
}

bool Lyrsf_CParam::IsReadDiagram(int32_t headerRow) const {
    // rfind with position 0 looks at the very start only, so this is true for a diagram whose code
    // does not open with the marker.
    return GetLanguageKind(headerRow) == LANGUAGE_KIND_DIAGRAM && GetCode(headerRow).rfind("#info=", 0) != 0;
}

std::string Lyrsf_CParam::GetLanguageWord(int32_t headerRow) const {
    const std::string language = GetLanguage(headerRow);
    return language == "SFC Child" ? "SFC" : language.empty() ? "ST" : language;
}

bool Lyrsf_CParam::IsForeignLanguage(const std::string& language) {
    // An empty language is not foreign, so such a block stays editable, and GetLanguageWord
    // reports it as ST.
    return !language.empty() && language != "ST" && language != "IL" && language != "LD" && language != "Boo" &&
           language != "SFC Child";
}

std::string Lyrsf_CParam::GetKeptText(int32_t headerRow) const {
    const Cell* cell = GetCell(headerRow, GetLanguageColumn());
    if (!cell) return "";
    // The diagram ids are valid only while the block is still the diagram as read; the kept blocks
    // are returned in either case.
    return (IsReadDiagram(headerRow) ? cell->diagramIds : std::string()) + cell->keptBlocks;
}

void Lyrsf_CParam::AddBlockLike(const Lyrsf_CParam& from, int32_t row, const std::string& name,
                                const std::string& code, const std::string& qualifier) {
    const int32_t kind = from.GetLanguageKind(row);
    // Taken before the block is added, since the count changes with it.
    const int32_t at = 2 * m_nBlocks + 1;
    if (kind >= 0) AddBlockByLanguageCode(name, kind, code, qualifier);
    else AddBlock(name, from.GetLanguage(row), code, qualifier);
    // AddBlock knows nothing of these two texts, so they are carried over separately. Each grid is
    // asked for its own language column, as the layouts may differ.
    if (const Cell* cell = from.GetCell(row, from.GetLanguageColumn())) {
        Cell& language = CellAt(at, GetLanguageColumn());
        language.diagramIds = cell->diagramIds;
        language.keptBlocks = cell->keptBlocks;
    }
}

const Lyrsf_CParam::Cell* Lyrsf_CParam::GetCell(int32_t row, int32_t column) const {
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? nullptr : &it->second;
}

std::string Lyrsf_CParam::Value(int32_t row, int32_t column) const {
    // A column of 0 or less means the grid lacks that field, and it reads as empty, like a missing
    // cell.
    const Cell* cell = column > 0 ? GetCell(row, column) : nullptr;
    return cell ? cell->value : std::string();
}

std::string Lyrsf_CParam::GetLanguage(int32_t row) const { return Value(row, GetLanguageColumn()); }
std::string Lyrsf_CParam::GetQualifier(int32_t row) const { return Value(row, GetQualifierColumn()); }
std::string Lyrsf_CParam::GetBlockName(int32_t row) const { return Value(row, GetNameColumn()); }
std::string Lyrsf_CParam::GetCode(int32_t row) const { return Value(row + 1, 1); }

void Lyrsf_CParam::SetBlockName(const std::string& name, int32_t row) {
    CellAt(row, GetNameColumn()).value = name;
}
void Lyrsf_CParam::SetCode(const std::string& code, int32_t row) { CellAt(row + 1, 1).value = code; }

int32_t Lyrsf_CParam::GetRowCount() const {
    // The map is ordered by row first, so its last key holds the highest row in use.
    return m_cells.empty() ? 0 : m_cells.rbegin()->first.first;
}

// oldNumbers[i] is the former number of the step that is now i + 1. With {3, 5}, code opening with
// "S5.X" becomes "S2.X", while numbers not in the list stay. Only the even rows are visited, as
// these hold the code.
void Lyrsf_CParam::RenumberStepReferences(const int32_t* oldNumbers, int32_t count) {
    const int32_t rows = GetRowCount();
    for (int32_t row = 2; row <= rows; row += 2) {
        const auto it = m_cells.find({row, 1});
        if (it == m_cells.end() || it->second.value.empty()) continue;
        std::string& text = it->second.value;
        // A reference is recognised where it opens the code.
        if (text.size() < 4 || (text[0] != 'S' && text[0] != 's')) continue;
        size_t end = 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // Needs at least one digit, then a dot with a character after it; the size test comes
        // first so that text[end] is not read past the text.
        if (end == 1 || end + 1 >= text.size() || text[end] != '.') continue;
        const char suffix = text[end + 1];
        if (suffix != 'X' && suffix != 'T' && suffix != 'x' && suffix != 't') continue;
        // The reference must end at a blank or at the end of the text, so "S1.Xa" is left alone.
        if (end + 2 < text.size() && std::string(" \t\r\n").find(text[end + 2]) == std::string::npos)
            continue;
        const int32_t number = std::atoi(text.substr(1, end - 1).c_str());
        // Stops at the first match from the back, so a repeated old number takes its highest
        // position and a number just written is not replaced again.
        for (int32_t i = count - 1; i >= 0; --i) {
            if (oldNumbers[i] == number) {
                text.replace(1, end - 1, std::to_string(i + 1));
                break;
            }
        }
    }
}

Lyrsf_CParamStep::Lyrsf_CParamStep(int32_t functionBlock) {
    // Replaces the transition list set by the base constructor. AddBlock copies the list into each
    // cell, so it has to be in place before blocks are added. The function block list leaves out
    // IL.
    m_strLanguageChoices = functionBlock ? kBlockStepLanguages : kProgramStepLanguages;
}

std::string Lyrsf_CParamStep::QualifierChoices() {
    static const struct {
        const char* value;
        const char* text;
        const char* bitmap;
    } kQualifiers[] = {{"N", "Non Stored Action", "NONESTOREBMP"},
                       {"S", "Set Action", "SETBMP"},
                       {"R", "Reset Action", "RESETBMP"},
                       {"P1", "'Pulse on activation' Action", "P1BMP"},
                       {"P0", "'Pulse on deactivation' Action", "P0BMP"}};
    std::string choices;
    for (const auto& q : kQualifiers)
        choices += std::string(q.value) + "\t" + q.text + "\t#BMP(\"" + q.bitmap + "\")\n";
    return choices;
}

void Lyrsf_CParamStep::SetQualifierCell(const std::string& qualifier, int32_t row) {
    Cell& cell = CellAt(row, GetQualifierColumn());
    cell.control = CELL_COMBO;
    cell.choices = QualifierChoices();
    cell.hint = "Action Qualifier";
    cell.enabled = true;
    // The qualifier is stored as given and is not checked against the choices.
    cell.value = qualifier;
}
