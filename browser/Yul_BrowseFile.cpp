/*
 * Builds the searched names of a resource with their references, writes them as a sectioned text
 * file and reads that file back into the same kind of objects. On the way out, FindReferences
 * fills an entry, AddEntry files it by kind and name, and Write sends the lines that WriteLines
 * yields to disk. On the way in, Read cuts the text into lines and moves one shared cursor through
 * them, handing each entry to ReadEntry. Both directions depend on the same line layout per kind,
 * so WriteLines, ReadEntry, FixedLines and PropertyLines must change together.
 */
#include "browser/Yul_BrowseFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

constexpr const char* kSections[5] = {"[Variable]", "[Program]", "[Function]", "[Function block]", "[Word]"};

// Gives 1 to 5 for a section header, matched as a whole line with its case, and 0 for anything
// else. Read uses the 0 to tell the lines of an entry from the start of the next section.
int SectionOf(const std::string& line) {
    for (int i = 0; i < 5; ++i)
        if (line == kSections[i]) return i + 1;
    return 0;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Minimum header lines of a kind, and how many are fixed before the comment.
int MinimumLines(int32_t kind) {
    switch (kind) {
    case DBP_ENTRY_WORD: return 3;
    case DBP_ENTRY_VARIABLE: return 6;
    default: return 4;
    }
}

int FixedLines(int32_t kind) { return MinimumLines(kind) - 1; }

// Recovers the name an entry is filed under from its display text: a variable "A B C" gives "A B",
// a program "MAIN(X)" gives "MAIN". A word is kept whole, and so is a text without the separator.
std::string NameFromDisplay(int32_t kind, const std::string& display) {
    size_t cut = std::string::npos;
    if (kind == DBP_ENTRY_VARIABLE) cut = display.rfind(' ');
    else if (kind != DBP_ENTRY_WORD) cut = display.rfind('(');
    return cut == std::string::npos ? display : display.substr(0, cut);
}

}  // namespace

const char* DBP_SectionHeader(int32_t kind) { return kind >= 1 && kind <= 5 ? kSections[kind - 1] : ""; }

DBP_CResultEntry::DBP_CResultEntry(int32_t kind) : m_lKind(kind) {
    // Kinds 10 to 14 start with images 0 to 4; other kinds keep the default 6 until UpdateImage
    // runs.
    if (kind >= 10 && kind <= 14) m_lImage = kind - 10;
}

bool DBP_CResultEntry::BeginsWith(const std::string& text) const {
    return Upper(m_strName).rfind(Upper(text), 0) == 0;
}

void DBP_CResultEntry::PutHeader(std::string name, std::vector<std::string> lines) {
    m_strName = std::move(name);
    m_headerLines = std::move(lines);
    m_strDisplay = m_headerLines.empty() ? std::string() : m_headerLines.front();
}

void DBP_CResultEntry::PutOwner(std::string configuration, std::string resource) {
    m_strConfiguration = std::move(configuration);
    m_strResource = std::move(resource);
}

DBP_CPouIndex::DBP_CPouIndex(const std::vector<DBP_PouScope>& pous) {
    m_pous.reserve(pous.size());
    // emplace keeps the first of two POUs with the same name. The index still counts the skipped
    // one, so the places stay those of the list.
    for (size_t i = 0; i < pous.size(); ++i) m_pous.emplace(pous[i].name, std::make_pair(i, pous[i]));
}

const DBP_PouScope* DBP_CPouIndex::Find(const std::string& name, size_t& place) const {
    auto found = m_pous.find(name);
    if (found == m_pous.end()) return nullptr;
    place = found->second.first;
    return &found->second.second;
}

void DBP_CResultEntry::FindReferences(const std::string& key, const DBP_COccurrenceMap& occurrences,
                                      const DBP_CPouIndex& pous,
                                      const std::function<bool(const DBP_PouScope& pou)>& inScope,
                                      const std::string& folder, int32_t showDirection) {
    // The key is looked up as given, so the caller passes it in upper case. New references are
    // appended to those already there, and the image is left to UpdateImage.
    auto found = occurrences.find(key);
    if (found == occurrences.end()) return;
    struct Hit {
        size_t place;
        const DBP_PouScope* pou;
        const DBM_COccurrence* occurrence;
    };
    std::vector<Hit> hits;
    for (const DBM_COccurrence* o : found->second) {
        size_t place = 0;
        const DBP_PouScope* pou = pous.Find(o->m_strOwner, place);
        if (pou && (!inScope || inScope(*pou))) hits.push_back({place, pou, o});
    }
    // POU list order; within a POU the order the readers found them in.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.place < b.place; });
    for (const Hit& hit : hits) {
        auto ref = std::make_unique<CRefInPouPosition>();
        // The reference points at the occurrence without owning it, so the occurrence list must
        // live as long as the entry.
        ref->m_pOccurrence = hit.occurrence;
        ref->m_strConfiguration = m_strConfiguration;
        ref->m_strResource = m_strResource;
        ref->m_strPou = hit.pou->name;
        ref->m_strLanguage = hit.pou->language;
        ref->m_strSource = folder + "\\" + hit.pou->name + ".stf";
        ref->m_lEntryKind = m_lKind;
        ref->BuildText(showDirection);
        m_references.push_back(std::move(ref));
    }
}

void DBP_CResultEntry::UpdateImage() {
    if (m_lKind == DBP_ENTRY_WORD || (m_lKind == DBP_ENTRY_PROGRAM && m_strProgramSecondNumber == "0"))
        m_lImage = 5;
    else
        m_lImage = HasReferences() ? 5 : 6;
}

void DBP_CResultEntry::WriteLines(std::vector<std::string>& out) const {
    out.insert(out.end(), m_headerLines.begin(), m_headerLines.end());
    out.push_back(";" + (m_comment.empty() ? std::string() : m_comment.front()));
    out.push_back(">>REFERENCES");
    for (const auto& ref : m_references) out.push_back(ref->GetLine());
    out.push_back(">>END");
}

int DBP_CResultEntry::ReadEntry(const std::vector<std::string>& lines, size_t& cursor) {
    m_headerLines.clear();
    m_comment.clear();
    m_references.clear();
    // Both markers are looked up before the cursor moves, so an entry cut off at the end of the
    // file returns -2 with the cursor where it was.
    size_t refs = cursor;
    while (refs < lines.size() && lines[refs] != ">>REFERENCES") ++refs;
    size_t end = refs;
    while (end < lines.size() && lines[end] != ">>END") ++end;
    if (refs >= lines.size() || end >= lines.size()) return -2;
    std::vector<std::string> header(lines.begin() + static_cast<long>(cursor), lines.begin() + static_cast<long>(refs));
    if (header.size() < static_cast<size_t>(MinimumLines(m_lKind))) return -2;
    std::vector<std::string> refLines(lines.begin() + static_cast<long>(refs) + 1,
                                      lines.begin() + static_cast<long>(end));
    cursor = end + 1;
    ParseReferenceLines(refLines, m_references);
    const size_t fixed = static_cast<size_t>(FixedLines(m_lKind));
    if (header[fixed].find(';') == std::string::npos) return -2;
    for (size_t i = fixed; i < header.size() && !header[i].empty() && header[i][0] == ';'; ++i)
        m_comment.push_back(header[i].substr(1));
    header.resize(fixed);
    std::string name = NameFromDisplay(m_lKind, header.front());
    if (m_lKind == DBP_ENTRY_PROGRAM) {
        const std::string& numbers = header[1];
        // For "3(0)(-1)" the first pair gives the second number "0" and the last pair the third
        // number "-1". With a single pair, open equals lastOpen and the third number stays empty.
        size_t open = numbers.find('('), close = numbers.find(')');
        if (open != std::string::npos && close != std::string::npos && close > open)
            m_strProgramSecondNumber = numbers.substr(open + 1, close - open - 1);
        // A second pair of parentheses holds the group; -1: no father.
        const size_t lastOpen = numbers.rfind('('), lastClose = numbers.rfind(')');
        m_strProgramThirdNumber.clear();
        if (open != std::string::npos && lastOpen != std::string::npos && lastClose != std::string::npos &&
            open < lastOpen && lastOpen < lastClose)
            m_strProgramThirdNumber = numbers.substr(lastOpen + 1, lastClose - lastOpen - 1);
        m_bProgramNoFather = m_strProgramThirdNumber == "-1";
    }
    PutHeader(std::move(name), std::move(header));
    // Comes last because the image depends on the references and on the program's second number,
    // both read above.
    UpdateImage();
    return 0;
}

std::vector<std::string> DBP_CResultEntry::PropertyLines() const {
    // The header line each property shows, by kind.
    struct Property {
        const char* label;
        size_t line;
    };
    static const std::vector<Property> word{{"Word", 0}, {"Equivalent", 1}};
    static const std::vector<Property> block{{"Name", 0}, {"Language", 1}, {"From library", 2}};
    static const std::vector<Property> program{{"Name", 0}, {"Language", 2}};
    static const std::vector<Property> variable{{"Name", 0}, {"Alias", 2}, {"Type", 1}, {"Group", 3}, {"Initial value", 4}};
    const std::vector<Property>* properties = nullptr;
    switch (m_lKind) {
    case DBP_ENTRY_WORD: properties = &word; break;
    case DBP_ENTRY_FB:
    case DBP_ENTRY_FUNCTION: properties = &block; break;
    case DBP_ENTRY_PROGRAM: properties = &program; break;
    case DBP_ENTRY_VARIABLE: properties = &variable; break;
    default: return {};
    }
    std::vector<std::string> lines;
    for (const Property& p : *properties)
        lines.push_back(std::string(p.label) + ":\t" + (p.line < m_headerLines.size() ? m_headerLines[p.line] : ""));
    // Runs at least once, so an entry without a comment still gets its "Comment:" row.
    for (size_t i = 0; i < std::max<size_t>(m_comment.size(), 1); ++i)
        lines.push_back((i == 0 ? "Comment:\t" : "\t") + (i < m_comment.size() ? m_comment[i] : std::string()));
    return lines;
}

// Programs pass before the flags are looked at; with both flags off they are all that remains.
bool DBP_BrowseFlags::Keeps(const DBP_CResultEntry& entry) const {
    if (entry.GetKind() == DBP_ENTRY_PROGRAM) return true;
    if (used && unused) return true;
    if (used) return entry.HasReferences();
    if (unused) return !entry.HasReferences();
    return false;
}

void DBP_CBrowseFile::AddEntry(std::unique_ptr<DBP_CResultEntry> entry) {
    const int32_t kind = entry->GetKind();
    // An entry of another kind is dropped without a message, and destroyed, since the call took
    // ownership.
    if (kind < 1 || kind > 5) return;
    std::string key = entry->GetName();
    m_entries[kind - 1][key] = std::move(entry);
}

const std::map<std::string, std::unique_ptr<DBP_CResultEntry>>& DBP_CBrowseFile::Entries(int32_t kind) const {
    return m_entries[kind - 1];
}

std::vector<std::string> DBP_CBrowseFile::Lines() const {
    std::vector<std::string> lines;
    for (int32_t kind = 1; kind <= 5; ++kind) {
        // Written even for an empty section; Read accepts a header that is followed directly by
        // the next one.
        lines.emplace_back(kSections[kind - 1]);
        for (const auto& [name, entry] : m_entries[kind - 1]) entry->WriteLines(lines);
    }
    return lines;
}

int DBP_CBrowseFile::Write() const {
    std::ofstream out(m_strPath, std::ios::binary | std::ios::trunc);
    if (!out) return -1;
    for (const std::string& line : Lines()) out << line << "\r\n";
    // Flushed before the test, so that a failure which shows only when the buffer reaches the disk
    // still gives -1.
    out.flush();
    return out ? 0 : -1;
}

int DBP_CBrowseFile::Read() {
    std::ifstream in(m_strPath, std::ios::binary);
    if (!in) return -1;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    size_t cursor = 0;
    while (cursor < lines.size()) {
        const int kind = SectionOf(lines[cursor]);
        // Only the first line can fail here: later rounds start where the inner loop met a header.
        // An empty file gives 0 and no entries.
        if (kind == 0) return -2;
        ++cursor;
        while (cursor < lines.size() && SectionOf(lines[cursor]) == 0) {
            auto entry = std::make_unique<DBP_CResultEntry>(kind);
            if (int result = entry->ReadEntry(lines, cursor); result != 0) return result;
            AddEntry(std::move(entry));
        }
    }
    return 0;
}
