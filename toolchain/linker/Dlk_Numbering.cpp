#include "toolchain/linker/Dlk_Numbering.h"

#include <algorithm>

#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/DDC_Hierarchy.h"
#include "toolchain/linker/Dlk_KeptObjects.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolFile.h"

namespace {

// The previous number of a name (0 for none) and its kind letter. The number
// is the last field of the POU's symbols line; the one after "P" only ranks
// the POUs by name.
int32_t PreviousNumber(SYM_CSymbolFile* previous, const std::string& name, char& kind) {
    kind = '\0';
    if (!previous) return 0;
    const SYM_SPouEntry* entry = previous->FindPouByName(name);
    if (!entry || entry->c <= 0) return 0;
    kind = entry->kind;
    return entry->c;
}

}  // namespace

void Dlk_CNumberSlots::Index(size_t number, const std::string& name) {
    if (number == 0) return;  // never searched
    if (name.empty())
        m_free.insert(number);
    else
        m_numbers[name].insert(number);
}

void Dlk_CNumberSlots::Unindex(size_t number, const std::string& name) {
    if (number == 0) return;
    if (name.empty()) {
        m_free.erase(number);
        return;
    }
    const auto it = m_numbers.find(name);
    if (it == m_numbers.end()) return;
    it->second.erase(number);
    if (it->second.empty()) m_numbers.erase(it);
}

size_t Dlk_CNumberSlots::FirstFreeOrOf(const std::string& name) const {
    size_t first = m_free.empty() ? 0 : *m_free.begin();
    if (name.empty()) return first;
    const auto it = m_numbers.find(name);
    if (it != m_numbers.end() && (first == 0 || *it->second.begin() < first)) first = *it->second.begin();
    return first;
}

int32_t Dlk_CNumberSlots::Take(const std::string& name, int32_t number) {
    const auto at = static_cast<size_t>(number);
    // A number taken again by the name it holds changes nothing (a link
    // asks the number of each program twice).
    if (at < m_names.size() && m_names[at] == name) return number;
    if (m_names.size() <= at) {
        for (size_t k = m_names.size(); k <= at; ++k) Index(k, std::string());
        m_names.resize(at + 1);
    }
    Unindex(at, m_names[at]);
    m_names[at] = name;
    Index(at, name);
    return number;
}

void Dlk_CNumberSlots::Clear() {
    m_names.clear();
    m_free.clear();
    m_numbers.clear();
}

int32_t Dlk_CNumbering::GetNumber(const std::string& name, Dlk_CNumberSlots& table, bool noAutomatic,
                                  int32_t forced) {
    char kind = '\0';
    const int32_t previous = PreviousNumber(m_pPrevious, name, kind);
    const bool wasProgram = previous > 0 && (kind == 'P' || kind == 'p');
    if (previous > 0 && !wasProgram) {
        const size_t p = static_cast<size_t>(previous);
        if (p >= table.Size() || table.At(p).empty() || table.At(p) == name) return table.Take(name, previous);
        m_bConflict = true;
    }
    if (forced != 0) return table.Take(name, forced);
    if (noAutomatic) return 0;
    if (const size_t x = table.FirstFreeOrOf(name); x != 0) return table.Take(name, static_cast<int32_t>(x));
    if (!wasProgram) m_bConflict = true;
    return table.Take(name, table.Size() == 0 ? 1 : static_cast<int32_t>(table.Size()));
}

void Dlk_CNumbering::ReportNumbering(int32_t number, bool onLine, Dlk_CMessageOutput& output) {
    if (number == dlk_msg::NUMBER_TAKEN) {
        m_bNumberTakenMet = true;
        if (!onLine) return;
    }
    output.CountError();
    output._Message(number);
}

namespace {

// Everything of the program definition entries the file is written from, as one text.
std::string ProgramEntriesText(const std::vector<DprCPrg>& entries) {
    std::string text;
    for (const DprCPrg& e : entries) {
        for (const int64_t field : {int64_t{e.m_lTargetKind}, int64_t{e.m_lLevel}, int64_t{e.m_lIndex},
                                    static_cast<int64_t>(e.m_strName.size())})
            text.append(reinterpret_cast<const char*>(&field), sizeof field);
        text.append(e.m_strName);
    }
    return text;
}

}  // namespace

bool Dlk_CNumbering::WriteProgramDefinitions(const std::string& folder,
                                             const std::vector<Dlk_ProgramDefinition>& programs,
                                             Dlk_CMessageOutput& output, Dlk_KeptProgramDefinitions* kept) {
    std::vector<DprCPrg> entries;
    for (const Dlk_ProgramDefinition& p : programs)
        entries.emplace_back(p.compilerKind, p.level, p.name, PouNumber(p.name));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DprCPrg& a, const DprCPrg& b) { return a.GetIndex() < b.GetIndex(); });
    const std::string path = plat::paths::Join(folder, "DefProg.cnf");
    std::string text;
    bool repeated = false;
    if (kept) {
        // The writer puts nothing into the file but the entries: the same
        // entries give the same bytes.
        text = ProgramEntriesText(entries);
        repeated = kept->entries == text;
        if (repeated && kept->hasBytes && dlk_kept::Reread(path, kept->file) == dlk_kept::ReadResult::kSame)
            return true;
        kept->hasBytes = false;
        kept->entries.clear();
    }
    if (DprCDefProg().GenerateDefProgFile(path, entries) == DDC_WRITTEN) {
        if (kept) {
            kept->entries = std::move(text);
            // The bytes are read back only when the entries came again: a
            // single build pays no read for what only a later one gains.
            kept->hasBytes = repeated && dlk_kept::Reread(path, kept->file) != dlk_kept::ReadResult::kUnreadable;
            if (!kept->hasBytes) kept->file = Dlk_KeptBytes{};
        }
        return true;
    }
    output.CountError();
    output._MessageFormat(dlk_msg::PROGRAM_DEFINITIONS_WRITE, path);
    return false;
}

int32_t Dlk_ResourcePouNumber(const std::vector<Drb_CResourcePou>& pous, const std::string& name) {
    for (const Drb_CResourcePou& pou : pous)
        if (plat::text::EqualsNoCase(pou.m_strName, name)) return pou.m_lNumber;
    return -1;
}

int32_t Drb_NumberPous(const std::vector<Drb_CResourcePou>& pous, SYM_CSymbolFile* previous,
                       std::vector<std::unique_ptr<Drb_CImagePou>>& entries) {
    std::vector<bool> marks;  // index 0 never used
    // Every free number below the table's end, in rising order, and some
    // taken since: a gap is left only when a number past the end is taken,
    // so gaps arrive above all those before them. Finding the highest free
    // number is then no walk down the table for each POU.
    std::vector<size_t> gaps;
    auto mark = [&](size_t n) {
        if (marks.size() <= n) {
            for (size_t gap = std::max<size_t>(marks.size(), 1); gap < n; ++gap) gaps.push_back(gap);
            marks.resize(n + 1, false);
        }
        marks[n] = true;
        return static_cast<int32_t>(n);
    };
    // The highest free number, else the first after the table's end.
    auto fresh = [&]() {
        while (!gaps.empty() && marks[gaps.back()]) gaps.pop_back();
        if (!gaps.empty()) {
            const size_t n = gaps.back();
            gaps.pop_back();
            return mark(n);
        }
        return mark(marks.empty() ? 1 : marks.size());
    };
    int32_t result = 0;
    for (const Drb_CResourcePou& pou : pous) {
        auto entry = std::make_unique<Drb_CImagePou>();
        entry->m_strName = pou.m_strName;
        if (pou.m_ucKind == DRB_POU_FUNCTION || pou.m_ucKind == DRB_POU_FUNCTION_BLOCK) {
            char kind = '\0';
            const int32_t p = PreviousNumber(previous, pou.m_strName, kind);
            entry->m_ucKind = pou.m_ucKind;
            const size_t kept = static_cast<size_t>(p);
            if (p != 0 && (kept >= marks.size() || !marks[kept])) {
                entry->m_lNumber = mark(kept);
            } else {
                if (p != 0) result = DRB_NUMBER_TAKEN;
                entry->m_lNumber = fresh();
            }
        } else {
            entry->m_ucKind = DRB_POU_PROGRAM;
            entry->m_lNumber = fresh();
        }
        if (pou.m_ucLanguage <= 5) entry->m_ucLanguage = pou.m_ucLanguage;
        if (pou.m_ucFurther == 3 || pou.m_ucFurther == 4) entry->m_ucFurther = pou.m_ucFurther;
        entries.push_back(std::move(entry));
    }
    return result;
}
