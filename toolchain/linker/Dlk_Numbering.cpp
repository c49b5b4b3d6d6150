#include "toolchain/linker/Dlk_Numbering.h"

#include <algorithm>

#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/DDC_Hierarchy.h"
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

int32_t Take(Dlk_NumberTable& table, const std::string& name, int32_t number) {
    if (table.size() <= static_cast<size_t>(number)) table.resize(static_cast<size_t>(number) + 1);
    table[static_cast<size_t>(number)] = name;
    return number;
}

}  // namespace

int32_t Dlk_CNumbering::GetNumber(const std::string& name, Dlk_NumberTable& table, bool noAutomatic,
                                  int32_t forced) {
    char kind = '\0';
    const int32_t previous = PreviousNumber(m_pPrevious, name, kind);
    const bool wasProgram = previous > 0 && (kind == 'P' || kind == 'p');
    if (previous > 0 && !wasProgram) {
        const size_t p = static_cast<size_t>(previous);
        if (p >= table.size() || table[p].empty() || table[p] == name) return Take(table, name, previous);
        m_bConflict = true;
    }
    if (forced != 0) return Take(table, name, forced);
    if (noAutomatic) return 0;
    for (size_t x = 1; x < table.size(); ++x)
        if (table[x].empty() || table[x] == name) return Take(table, name, static_cast<int32_t>(x));
    if (!wasProgram) m_bConflict = true;
    return Take(table, name, table.empty() ? 1 : static_cast<int32_t>(table.size()));
}

void Dlk_CNumbering::ReportNumbering(int32_t number, bool onLine, Dlk_CMessageOutput& output) {
    if (number == dlk_msg::NUMBER_TAKEN) {
        m_bNumberTakenMet = true;
        if (!onLine) return;
    }
    output.CountError();
    output._Message(number);
}

bool Dlk_CNumbering::WriteProgramDefinitions(const std::string& folder,
                                             const std::vector<Dlk_ProgramDefinition>& programs,
                                             Dlk_CMessageOutput& output) {
    std::vector<DprCPrg> entries;
    for (const Dlk_ProgramDefinition& p : programs)
        entries.emplace_back(p.compilerKind, p.level, p.name, PouNumber(p.name));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DprCPrg& a, const DprCPrg& b) { return a.GetIndex() < b.GetIndex(); });
    const std::string path = plat::paths::Join(folder, "DefProg.cnf");
    if (DprCDefProg().GenerateDefProgFile(path, entries) == DDC_WRITTEN) return true;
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
    auto mark = [&](size_t n) {
        if (marks.size() <= n) marks.resize(n + 1, false);
        marks[n] = true;
        return static_cast<int32_t>(n);
    };
    // The highest free number, else the first after the table's end.
    auto fresh = [&]() {
        for (size_t n = marks.size(); n-- > 1;)
            if (!marks[n]) return mark(n);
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
