#pragma once
// Symbol tables: cls_gclb0tsy, the factory and container of compiler symbols,
// and the tables of ST keywords, IL operators and separators, CI operators
// and labels.
//
// Takes: the build's target layout and compile context (for constants and
// error reports). Leaves: symbols by number and by name; the keyword tables
// filled from their lists (Gclb_Keywords.cpp); label numbers.
// Needs before: nothing; the compile driver fills and registers the keyword
// tables once per build.
#include <algorithm>
#include <array>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolchain/core/Gclb_Symbols.h"

class cls_gclb0ctx;

// Symbol numbers to slots, without a heap block per entry: open addressing
// over a power-of-two array of places, probed in turn. Emptied with its
// places kept, so that a table refilled after each POU allocates nothing.
class Gclb_SlotIndex {
public:
    // The slot of number `n` (not negative), or -1.
    int64_t Find(int32_t n) const;
    // Sets the slot of `n`, adding it when absent.
    void Set(int32_t n, size_t slot);
    void Reserve(size_t count);
    void Clear();
    size_t Size() const { return m_count; }
    // Counts the changes of what the names find: a look-up remembered at
    // one count holds while the count stays.
    uint64_t Changes() const { return m_changes; }

private:
    struct Place {
        int32_t number = -1;  // -1: free
        uint32_t slot = 0;
    };
    size_t First(int32_t n) const;
    void Grow(size_t places);

    std::vector<Place> m_places;
    size_t m_count = 0;
    uint64_t m_changes = 0;
};

// Names to symbols in one flat array of places (open addressing, probed in
// turn), each place holding its name's hash, the name and the symbol, so that
// a look-up reads one place instead of a chain of heap nodes and a table
// refilled after each POU allocates nothing for its names. A name removed
// moves the places after it back, so a search ends at the first free place.
class Gclb_NameIndex {
public:
    // The symbol stored under `name`, or nullptr.
    cls_gclb0smb* Find(const std::string& name) const;
    // Stores `symbol` under `name`, in place of the symbol there before.
    void Set(const std::string& name, cls_gclb0smb* symbol);
    // Removes `name` when it names `symbol`; another symbol of the name stays.
    void EraseIf(const std::string& name, const cls_gclb0smb* symbol);
    void Clear();
    size_t Size() const { return m_count; }
    // Counts the changes of what the names find: a look-up remembered at
    // one count holds while the count stays.
    uint64_t Changes() const { return m_changes; }

private:
    struct Place {
        size_t hash = 0;
        cls_gclb0smb* symbol = nullptr;  // nullptr: free
        std::string name;
    };
    size_t First(size_t hash) const { return hash & (m_places.size() - 1); }
    // The place of `name`, or -1.
    int64_t PlaceOf(const std::string& name, size_t hash) const;
    void Grow(size_t places);

    std::vector<Place> m_places;
    size_t m_count = 0;
    uint64_t m_changes = 0;
};

class cls_gclb0tsy {
public:
    explicit cls_gclb0tsy(const gclb::TargetLayout* layout = nullptr, cls_gclb0ctx* context = nullptr);
    // Deletes the symbols still held: a table owns what it stores.
    virtual ~cls_gclb0tsy();
    cls_gclb0tsy(const cls_gclb0tsy&) = delete;
    cls_gclb0tsy& operator=(const cls_gclb0tsy&) = delete;

    void SetContext(cls_gclb0ctx* context) { m_pContext = context; }
    cls_gclb0ctx* GetContext() const { return m_pContext; }
    void SetLayout(const gclb::TargetLayout* layout) { m_pLayout = layout; }
    const gclb::TargetLayout* GetLayout() const { return m_pLayout; }

    // A new empty symbol of the class of an object kind; nullptr for other kinds.
    cls_gclb0smb* NewSymbol(uint32_t objectKind);
    void Add(cls_gclb0smb* symbol);
    cls_gclb0smb* GetAt(int32_t n) const;
    // One more than the highest number stored since the table was emptied:
    // the next free number of a table numbered in steps of one.
    int32_t GetCount() const { return m_lCount; }
    cls_gclb0smb* Find(const std::string& name, int32_t& number, bool check) const;
    cls_gclb0smb* FindByName(const std::string& name) const;
    // The symbol FindByName(cls_gclb0smb::TypeName(type)) gives, remembered
    // per type code until the names of the table change.
    cls_gclb0smb* FindTypeOfCode(uint32_t type) const;
    cls_gclb0smb* FindByDescriptor(uint32_t word) const;
    // The first variable (kind V), in number order, of exactly that name.
    cls_gclb0smb* FindVariable(const std::string& name) const;
    cls_gclb0smb* RegisterCheck(cls_gclb0smb* symbol) const;
    void SetRestricted(bool flag) { m_bRestricted = flag; }
    void Remove(cls_gclb0smb* symbol);
    void RemoveAll();
    void DeleteLibraryBlocks();
    void CollectLibraryBlocks(std::list<cls_gclb0smb*>& list) const;
    void CollectCBlocks(std::list<cls_gclb0smb*>& list) const;
    void ClearOptimizerMarks();
    // The constant of an integer literal in every integer type it fits, and
    // TIME constants; returns the constant of the requested type or nullptr.
    cls_gclb0smb* DeclareIntegerConstant(uint32_t type, const std::string& value);
    cls_gclb0smb* DeclareConstant(uint32_t type, const std::string& value);

    // The first free number of a numbering that starts after this table's
    // database entries (the type table numbers its built-in types from it).
    int32_t GetNextNumber() const { return m_lNextNumber; }
    void SetNextNumber(int32_t n) { m_lNextNumber = n; }

    // Two ranges of positions of a type table, noted while a resource's
    // blocks and the project's blocks are declared in it: the symbols
    // files list their types beside those of the variables.
    struct TypeRange {
        int32_t start = 0, end = 0;
    };
    enum : size_t { RESOURCE_BLOCK_TYPES, PROJECT_BLOCK_TYPES, kTypeRanges };
    void SetTypeRange(size_t which, TypeRange range) { m_typeRanges.at(which) = range; }
    TypeRange GetTypeRange(size_t which) const { return m_typeRanges.at(which); }

    // Calls `visit` for every symbol, in number order, skipping empty slots.
    template <class F>
    void ForEach(F&& visit) const {
        Order();
        for (size_t i = 0; i < m_symbols.size(); ++i)
            if (m_symbols[i]) visit(m_symbols[i]);
    }

    // ---- operations the derived tables define
    virtual void FillTable1() {}
    virtual void FillTable2() {}
    virtual void FillTable3() {}
    virtual void DeleteAll();
    virtual void DeleteMatching(uint32_t code);
    virtual int32_t FindConstant(uint32_t type, const std::string& value) const { return -1; }
    virtual int32_t AddLabel(const std::string* name) { return -1; }
    virtual bool IsGlobalLabelName(const std::string&) const { return false; }
    virtual bool IsValidLabelNumber(int32_t) const { return false; }
    virtual int32_t MarkerNumber(const std::string&) const { return -1; }
    virtual int32_t OperatorNumber(const std::string&) const { return -1; }
    virtual int32_t NewPointedTemp(cls_gclb0smb*, uint32_t, bool, cls_gclb0smb*&, cls_gclb0smb*) { return -1; }
    virtual int32_t NewTemp(cls_gclb0smb*, uint32_t, bool, cls_gclb0smb*&, bool) { return -1; }
    virtual int32_t NewEdtTemp(cls_gclb0smb*, uint32_t, bool, cls_gclb0smb*&) { return -1; }
    virtual void ReleaseTemp(cls_gclb0smb*) {}
    virtual void RegisterConstant(cls_gclb0smb*) {}
    virtual void OnAdd(cls_gclb0smb*) {}
    virtual void OnRemove(cls_gclb0smb*) {}
    virtual cls_gclb0smb* GetTypeAt(int32_t n, int& structured) const {
        structured = 0;
        return GetAt(n);
    }

    static void Trace(const std::string& text) { cls_gclb0smb::Trace(text); }

protected:
    // Empties the slot and the name entry of a symbol that is about to go.
    void Unlink(cls_gclb0smb* symbol);
    // Empties every slot that holds `symbol` (its name entry stays).
    void ClearSlots(const cls_gclb0smb* symbol);
    // Stores `symbol` in the slot of number `n` (no name entry, no OnAdd).
    void PutAt(int32_t n, cls_gclb0smb* symbol);
    // Deletes every symbol for which `match` holds, calling OnRemove first.
    template <class F>
    void DeleteIf(F&& match, bool callOnRemove);
    // Whether DeleteMatching(code) deletes `s`.
    static bool MatchesCut(const cls_gclb0smb* s, uint32_t code);
    // DeleteMatching(code) when every symbol it would delete is among
    // `candidates` (number and symbol as they were stored): the same slots
    // emptied in the same order, without walking the whole table.
    void DeleteMatchingAmong(const std::vector<std::pair<int32_t, cls_gclb0smb*>>& candidates, uint32_t code);

    Gclb_NameIndex m_names;

private:
    // The slot of number `n`, or -1.
    int64_t SlotOf(int32_t n) const;
    // Notes that the last slot, `slot`, holds number `n`: it continues the
    // last run or opens one; beyond kMaxRuns runs the numbers are indexed.
    void NoteSlot(int32_t n, size_t slot) const;
    // Notes the numbers of the slots from `first` on anew, those before
    // staying as they were noted.
    void RenoteSlotsFrom(size_t first) const;
    // Notes that slot `slot` was emptied.
    void NoteHole(size_t slot) { m_firstHole = std::min(m_firstHole, slot); }
    // Puts the slots back in number order after a number came out of order.
    void Order() const;
    // Gives up the slots emptied by deletions (their numbers stay used).
    void DropEmptySlots();
    // Deletes the symbols taken out of their slots (each once, in order),
    // calling OnRemove first when asked.
    void DeleteDoomed(std::vector<cls_gclb0smb*>& doomed, bool callOnRemove);

    // The symbols by slot, with the number of each slot beside it; a slot
    // emptied by a removal keeps its number until the next deletion pass.
    // The slots are in number order except after an out-of-order Add, until
    // Order runs. The slots fall into runs of consecutive numbers: while
    // there are at most kMaxRuns of them, a number is found from its run
    // (the resource's symbols one run, the locals of the POU being compiled
    // another, after the numbers the earlier POUs' locals used); otherwise
    // m_slots maps numbers to slots. A table of symbols numbered across a
    // whole resource thus holds only its own, and the POU pass's table only
    // the symbols still alive, without indexing them all again for each POU.
    struct NumberRun {
        int32_t number;  // the number of the run's first slot
        uint32_t slot;   // the run's first slot; it ends where the next begins
    };
    static constexpr size_t kMaxRuns = 8;
    mutable std::vector<cls_gclb0smb*> m_symbols;
    mutable std::vector<int32_t> m_numbers;
    mutable std::vector<NumberRun> m_runs;
    mutable Gclb_SlotIndex m_slots;
    mutable bool m_bIndexed = false;
    int32_t m_lCount = 0;
    mutable bool m_bOrdered = true;
    // The first slot that may have been emptied since the last deletion
    // pass (npos: none), where that pass starts closing the gaps.
    mutable size_t m_firstHole = std::string::npos;

    // What FindTypeOfCode found, by type code: at which count of the names'
    // changes and whether the table was restricted then.
    struct FoundType {
        uint64_t changes = 0;
        bool held = false, restricted = false;
        cls_gclb0smb* symbol = nullptr;
    };
    mutable std::array<FoundType, 32> m_typesByCode{};
    // The steps of DeclareConstant: the new constant of a type and value in
    // the table `current`, and the checked constant named and added there.
    cls_gclb0smb* _DeclareIntegerOfType(uint32_t type, const std::string& value, uint64_t bits, int negative);
    static std::unique_ptr<cls_gclb0smb> _NewConstant(cls_gclb0tsy* current, uint32_t type, const std::string& value);
    cls_gclb0smb* _AddConstant(cls_gclb0tsy* current, std::unique_ptr<cls_gclb0smb> constant, const std::string& name,
                               uint32_t type) const;
    cls_gclb0tsy* _ConstantTable();

    const gclb::TargetLayout* m_pLayout;
    cls_gclb0ctx* m_pContext;
    bool m_bRestricted = false;
    int32_t m_lNextNumber = 0;
    std::array<TypeRange, kTypeRanges> m_typeRanges{};
};

// One entry of a keyword, operator or separator list.
struct GCLB_KeywordEntry {
    const char* name;
    uint32_t code;
    uint32_t operatorClass;
    // The whole descriptor word of the keyword symbol.
    uint32_t Word() const { return gclb::OBJ_I | (code << 16) | operatorClass; }
};

// The keyword lists, each written once.
const std::vector<GCLB_KeywordEntry>& GCLB_StKeywords();
const std::vector<GCLB_KeywordEntry>& GCLB_IlOperators();
const std::vector<GCLB_KeywordEntry>& GCLB_IlSeparators();
const std::vector<GCLB_KeywordEntry>& GCLB_CiOperators();

// A table filled from one keyword list.
class GCLB_CKeywordTable : public cls_gclb0tsy {
public:
    explicit GCLB_CKeywordTable(const std::vector<GCLB_KeywordEntry>& list) : m_list(list) {}

protected:
    void FillFromList();

private:
    const std::vector<GCLB_KeywordEntry>& m_list;
};

// ST keywords: filled by the second fill hook.
class cls_gclb0stk : public GCLB_CKeywordTable {
public:
    cls_gclb0stk() : GCLB_CKeywordTable(GCLB_StKeywords()) {}
    void FillTable2() override { FillFromList(); }
};

// IL operators (second fill hook) and IL separators (third fill hook); the
// compile driver makes one object for each list.
class cls_gclb0ilo : public cls_gclb0tsy {
public:
    void FillTable2() override { Fill(GCLB_IlOperators()); }
    void FillTable3() override { Fill(GCLB_IlSeparators()); }

private:
    void Fill(const std::vector<GCLB_KeywordEntry>& list);
};

// CI operators: first fill hook; operator numbers by name.
class cls_gclb0cio : public GCLB_CKeywordTable {
public:
    cls_gclb0cio() : GCLB_CKeywordTable(GCLB_CiOperators()) {}
    void FillTable1() override { FillFromList(); }
    int32_t OperatorNumber(const std::string& name) const override;
};

// Labels.
class cls_gclb0lab : public cls_gclb0tsy {
public:
    using cls_gclb0tsy::cls_gclb0tsy;
    static constexpr uint32_t LABEL_WORD = 0x1A86A0;
    // Highest label number a code can carry (0xFFFF is no label).
    static constexpr int32_t MAX_LABEL = 0xFFFE;

    // The number of a label of that name, a new label otherwise (generated
    // name without a name); -1 with a compile error when no number is left.
    int32_t AddLabel(const std::string* name) override;
    bool IsGlobalLabelName(const std::string& name) const override;
    bool IsValidLabelNumber(int32_t n) const override { return n >= 0 && n <= MAX_LABEL; }
    int32_t MarkerNumber(const std::string& name) const override;
    static std::string LabelName(int32_t n);
};
