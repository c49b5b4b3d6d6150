#pragma once
// Numbers that POUs, function block types and C functions keep across
// builds: a running resource refers to them by number, and an on-line change
// can replace only code whose numbers stay. The previous numbers come from
// the "[POU]" section of the previous build's debug symbols.
//
// Takes: the previous symbols (or none, for a first build), names in the
// order the linker meets them. Leaves: four number tables (names by number,
// index 0 unused) and a flag telling that a name lost its previous number.
// Needs before: nothing.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolchain/linker/Drb_BuildSwitches.h"

class SYM_CSymbolFile;
class Dlk_CMessageOutput;
struct Dlk_KeptProgramDefinitions;

using Dlk_NumberTable = std::vector<std::string>;

// A number table with what finds its lowest free number at once: the
// numbers holding no name and the numbers of each name. A link numbers
// hundreds of POUs, and a program does not keep its previous number, so each
// would otherwise search the table from its start.
class Dlk_CNumberSlots {
public:
    const Dlk_NumberTable& Names() const { return m_names; }
    size_t Size() const { return m_names.size(); }
    // The name at `number` (the table holds it).
    const std::string& At(size_t number) const { return m_names[number]; }
    // The lowest number from 1 on that holds no name or holds `name`; 0
    // when there is none below the table's end.
    size_t FirstFreeOrOf(const std::string& name) const;
    // `name` at `number`, the table grown to hold it.
    int32_t Take(const std::string& name, int32_t number);
    void Clear();

private:
    void Index(size_t number, const std::string& name);
    void Unindex(size_t number, const std::string& name);

    Dlk_NumberTable m_names;                                      // index 0 unused
    std::set<size_t> m_free;                                      // from 1 on, holding no name
    std::unordered_map<std::string, std::set<size_t>> m_numbers;  // of each name held
};

// A program of the resource's program definition list.
struct Dlk_ProgramDefinition {
    int32_t compilerKind = 0;
    int32_t level = 0;
    std::string name;
};

class Dlk_CNumbering {
public:
    explicit Dlk_CNumbering(SYM_CSymbolFile* previous = nullptr) : m_pPrevious(previous) {}
    void SetPreviousSymbols(SYM_CSymbolFile* previous) { m_pPrevious = previous; }
    SYM_CSymbolFile* GetPreviousSymbols() const { return m_pPrevious; }
    // The previous symbols for the image's numbering: none when the link
    // is a full download.
    SYM_CSymbolFile* PreviousSymbols(bool fullDownload) const { return fullDownload ? nullptr : m_pPrevious; }

    // The number of `name` in `table`: its previous number when free, else
    // `forced` when given, else none with `noAutomatic`, else the lowest free
    // number or the first after the table's end. 0 for none.
    int32_t GetNumber(const std::string& name, Dlk_CNumberSlots& table, bool noAutomatic, int32_t forced);
    int32_t PouNumber(const std::string& name) { return GetNumber(name, m_pous, false, 0); }
    int32_t IecBlockNumber(const std::string& name, int32_t forced) {
        return GetNumber(name, m_iecBlocks, true, forced);
    }
    int32_t CBlockNumber(const std::string& name, int32_t forced) {
        return GetNumber(name, m_cBlocks, false, forced);
    }
    int32_t CFunctionNumber(const std::string& name, bool noAutomatic) {
        return GetNumber(name, m_cFunctions, noAutomatic, 0);
    }
    void ClearFunctionNumbers() { m_cFunctions.Clear(); }

    // Rewrites folder + "DefProg.cnf" with the programs in POU number order;
    // a file that cannot be written is one error and message 903 naming it.
    // With `kept` (what the links before wrote there, updated here), a file
    // that still holds the bytes the same entries were last written as is
    // left as it is.
    bool WriteProgramDefinitions(const std::string& folder, const std::vector<Dlk_ProgramDefinition>& programs,
                                 Dlk_CMessageOutput& output, Dlk_KeptProgramDefinitions* kept = nullptr);

    // Message 32 is remembered and shown only for an on-line change; any
    // other number is shown.
    void ReportNumbering(int32_t number, bool onLine, Dlk_CMessageOutput& output);

    bool HasConflict() const { return m_bConflict; }
    bool NumberTakenMet() const { return m_bNumberTakenMet; }
    const Dlk_NumberTable& Pous() const { return m_pous.Names(); }
    const Dlk_NumberTable& IecBlocks() const { return m_iecBlocks.Names(); }
    const Dlk_NumberTable& CBlocks() const { return m_cBlocks.Names(); }
    const Dlk_NumberTable& CFunctions() const { return m_cFunctions.Names(); }

private:
    SYM_CSymbolFile* m_pPrevious = nullptr;
    Dlk_CNumberSlots m_pous, m_iecBlocks, m_cBlocks, m_cFunctions;
    bool m_bConflict = false;
    bool m_bNumberTakenMet = false;
};

// The number of the resource's POU of that name (letter case ignored), -1
// when the resource has none.
int32_t Dlk_ResourcePouNumber(const std::vector<Drb_CResourcePou>& pous, const std::string& name);

// Result of Drb_NumberPous when a kept number was already taken.
inline constexpr int32_t DRB_NUMBER_TAKEN = 32;

// Numbers the POUs of the resource for the image's symbols files, one entry
// per POU in list order: a function or function block keeps its previous
// number when free, every other entry takes the highest free number (or the
// first after the table's end). 0, or DRB_NUMBER_TAKEN when a kept number
// was already given.
int32_t Drb_NumberPous(const std::vector<Drb_CResourcePou>& pous, SYM_CSymbolFile* previous,
                       std::vector<std::unique_ptr<Drb_CImagePou>>& entries);
