#include "toolchain/core/Gclb_Table.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Tov_Messages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_set>

using namespace gclb;

cls_gclb0tsy::cls_gclb0tsy(const TargetLayout* layout, cls_gclb0ctx* context)
    : m_pLayout(layout), m_pContext(context) {}

cls_gclb0tsy::~cls_gclb0tsy() { cls_gclb0tsy::DeleteAll(); }

cls_gclb0smb* cls_gclb0tsy::NewSymbol(uint32_t objectKind) {
    cls_gclb0smb* s = nullptr;
    switch (objectKind) {
    case OBJ_B:
    case OBJ_X: s = new cls_gclb0blk; break;
    case OBJ_V:
    case OBJ_P: s = new cls_gclb0vle; break;
    case OBJ_C: s = new cls_gclb0cte; break;
    case OBJ_A: s = new cls_gclb0tab; break;
    case OBJ_F: s = new cls_gclb0fnc; break;
    case OBJ_O: s = new cls_gclb0ins; break;
    case OBJ_S: s = new cls_gclb0str; break;
    case OBJ_I: s = new cls_gclb0kwd; break;
    default: return nullptr;
    }
    s->Attach(this, m_pLayout);
    return s;
}

void cls_gclb0tsy::Add(cls_gclb0smb* symbol) {
    if (!symbol || symbol->GetNumber() < 0) return;
    OnAdd(symbol);
    PutAt(symbol->GetNumber(), symbol);
    m_names.Set(symbol->GetName(), symbol);
}

// ------------------------------------------------------------ slot index

size_t Gclb_SlotIndex::First(int32_t n) const {
    // Fibonacci hashing: consecutive numbers spread over the places.
    return size_t((uint32_t(n) * 2654435769u) >> 7) & (m_places.size() - 1);
}

int64_t Gclb_SlotIndex::Find(int32_t n) const {
    if (m_places.empty() || n < 0) return -1;
    for (size_t i = First(n);; i = (i + 1) & (m_places.size() - 1)) {
        const Place& place = m_places[i];
        if (place.number == n) return int64_t(place.slot);
        if (place.number < 0) return -1;
    }
}

void Gclb_SlotIndex::Set(int32_t n, size_t slot) {
    if (n < 0) return;
    if ((m_count + 1) * 2 > m_places.size()) Grow(std::max<size_t>(16, m_places.size() * 2));
    for (size_t i = First(n);; i = (i + 1) & (m_places.size() - 1)) {
        Place& place = m_places[i];
        if (place.number == n) {
            place.slot = uint32_t(slot);
            return;
        }
        if (place.number < 0) {
            place = {n, uint32_t(slot)};
            ++m_count;
            return;
        }
    }
}

void Gclb_SlotIndex::Reserve(size_t count) {
    size_t places = m_places.empty() ? 16 : m_places.size();
    while (count * 2 > places) places *= 2;
    if (places > m_places.size()) Grow(places);
}

void Gclb_SlotIndex::Clear() {
    if (m_count == 0) return;
    std::fill(m_places.begin(), m_places.end(), Place{});
    m_count = 0;
}

void Gclb_SlotIndex::Grow(size_t places) {
    std::vector<Place> old(places);
    old.swap(m_places);
    m_count = 0;
    for (const Place& place : old)
        if (place.number >= 0) Set(place.number, place.slot);
}

// ------------------------------------------------------------ name index

int64_t Gclb_NameIndex::PlaceOf(const std::string& name, size_t hash) const {
    if (m_places.empty()) return -1;
    for (size_t i = First(hash);; i = (i + 1) & (m_places.size() - 1)) {
        const Place& place = m_places[i];
        if (!place.symbol) return -1;
        if (place.hash == hash && place.name == name) return int64_t(i);
    }
}

cls_gclb0smb* Gclb_NameIndex::Find(const std::string& name) const {
    const int64_t i = PlaceOf(name, std::hash<std::string>{}(name));
    return i < 0 ? nullptr : m_places[size_t(i)].symbol;
}

void Gclb_NameIndex::Set(const std::string& name, cls_gclb0smb* symbol) {
    ++m_changes;
    const size_t hash = std::hash<std::string>{}(name);
    if (const int64_t i = PlaceOf(name, hash); i >= 0) {
        // nullptr is no entry, as a look-up of it finds nothing either.
        if (symbol)
            m_places[size_t(i)].symbol = symbol;
        else
            EraseIf(name, m_places[size_t(i)].symbol);
        return;
    }
    if (!symbol) return;
    if ((m_count + 1) * 2 > m_places.size()) Grow(std::max<size_t>(16, m_places.size() * 2));
    size_t i = First(hash);
    while (m_places[i].symbol) i = (i + 1) & (m_places.size() - 1);
    m_places[i].hash = hash;
    m_places[i].symbol = symbol;
    m_places[i].name = name;
    ++m_count;
}

void Gclb_NameIndex::EraseIf(const std::string& name, const cls_gclb0smb* symbol) {
    int64_t found = PlaceOf(name, std::hash<std::string>{}(name));
    if (found < 0 || m_places[size_t(found)].symbol != symbol) return;
    ++m_changes;
    const size_t mask = m_places.size() - 1;
    size_t hole = size_t(found);
    // Each later place of the run moves into the hole unless its first
    // place lies cyclically after the hole (then it is found where it is).
    for (size_t i = (hole + 1) & mask; m_places[i].symbol; i = (i + 1) & mask) {
        const size_t home = First(m_places[i].hash);
        if (((i - home) & mask) < ((i - hole) & mask)) continue;
        m_places[hole] = std::move(m_places[i]);
        hole = i;
    }
    m_places[hole].symbol = nullptr;
    m_places[hole].name.clear();
    --m_count;
}

void Gclb_NameIndex::Clear() {
    ++m_changes;
    if (m_count == 0) return;
    for (Place& place : m_places) {
        place.symbol = nullptr;
        place.name.clear();
    }
    m_count = 0;
}

void Gclb_NameIndex::Grow(size_t places) {
    std::vector<Place> old(places);
    old.swap(m_places);
    for (Place& place : old) {
        if (!place.symbol) continue;
        size_t i = First(place.hash);
        while (m_places[i].symbol) i = (i + 1) & (m_places.size() - 1);
        m_places[i] = std::move(place);
    }
}

// ---------------------------------------------------------------- table

int64_t cls_gclb0tsy::SlotOf(int32_t n) const {
    if (m_bIndexed) return m_slots.Find(n);
    // The last run first: it holds the numbers added latest.
    size_t end = m_symbols.size();
    for (size_t r = m_runs.size(); r-- > 0;) {
        const NumberRun& run = m_runs[r];
        const int64_t offset = int64_t(n) - run.number;
        if (offset >= 0 && offset < int64_t(end - run.slot)) return int64_t(run.slot) + offset;
        end = run.slot;
    }
    return -1;
}

void cls_gclb0tsy::NoteSlot(int32_t n, size_t slot) const {
    if (m_bIndexed) {
        m_slots.Set(n, slot);
        return;
    }
    if (!m_runs.empty() &&
        int64_t(n) == int64_t(m_runs.back().number) + int64_t(slot - m_runs.back().slot))
        return;
    if (m_runs.size() < kMaxRuns) {
        m_runs.push_back({n, uint32_t(slot)});
        return;
    }
    // Too many runs: from now on the numbers are looked up.
    m_bIndexed = true;
    m_runs.clear();
    m_slots.Clear();
    m_slots.Reserve(slot + 1);
    for (size_t i = 0; i <= slot; ++i) m_slots.Set(m_numbers[i], i);
}

void cls_gclb0tsy::RenoteSlotsFrom(size_t first) const {
    if (m_bIndexed || first == 0) {
        // The index keeps no runs to start from: all anew, runs first.
        m_bIndexed = false;
        m_runs.clear();
        m_slots.Clear();
        first = 0;
    } else {
        while (!m_runs.empty() && m_runs.back().slot >= first) m_runs.pop_back();
    }
    for (size_t i = first; i < m_numbers.size(); ++i) NoteSlot(m_numbers[i], i);
}

void cls_gclb0tsy::PutAt(int32_t n, cls_gclb0smb* symbol) {
    if (n < 0) return;
    if (symbol) symbol->MarkHeld();
    if (const int64_t slot = SlotOf(n); slot >= 0) {
        m_symbols[size_t(slot)] = symbol;
        if (!symbol) NoteHole(size_t(slot));
        return;
    }
    if (!m_numbers.empty() && n < m_numbers.back()) m_bOrdered = false;
    if (!symbol) NoteHole(m_symbols.size());
    m_symbols.push_back(symbol);
    m_numbers.push_back(n);
    NoteSlot(n, m_symbols.size() - 1);
    if (n >= m_lCount) m_lCount = n + 1;
}

void cls_gclb0tsy::Order() const {
    if (m_bOrdered) return;
    std::vector<size_t> order(m_symbols.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_numbers[a] < m_numbers[b]; });
    std::vector<cls_gclb0smb*> symbols(order.size());
    std::vector<int32_t> numbers(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        symbols[i] = m_symbols[order[i]];
        numbers[i] = m_numbers[order[i]];
    }
    m_symbols.swap(symbols);
    m_numbers.swap(numbers);
    m_bOrdered = true;
    // The emptied slots moved with their numbers.
    if (m_firstHole != std::string::npos) m_firstHole = 0;
    RenoteSlotsFrom(0);
}

cls_gclb0smb* cls_gclb0tsy::GetAt(int32_t n) const {
    const int64_t slot = SlotOf(n);
    return slot < 0 ? nullptr : m_symbols[size_t(slot)];
}

cls_gclb0smb* cls_gclb0tsy::Find(const std::string& name, int32_t& number, bool check) const {
    number = -1;
    if (name.empty()) return nullptr;
    cls_gclb0smb* found = m_names.Find(name);
    if (!found) return nullptr;
    cls_gclb0smb* s = check ? RegisterCheck(found) : found;
    if (s) number = s->GetNumber();
    return s;
}

cls_gclb0smb* cls_gclb0tsy::FindByName(const std::string& name) const {
    cls_gclb0smb* found = m_names.Find(name);
    return found ? RegisterCheck(found) : nullptr;
}

cls_gclb0smb* cls_gclb0tsy::FindTypeOfCode(uint32_t type) const {
    if ((type & ~MASK_TYPE) != 0) return FindByName(cls_gclb0smb::TypeName(type));
    FoundType& found = m_typesByCode[(type & MASK_TYPE) >> 10];
    if (!found.held || found.changes != m_names.Changes() || found.restricted != m_bRestricted) {
        found.symbol = FindByName(cls_gclb0smb::TypeName(type));
        found.changes = m_names.Changes();
        found.restricted = m_bRestricted;
        found.held = true;
    }
    return found.symbol;
}

cls_gclb0smb* cls_gclb0tsy::FindByDescriptor(uint32_t word) const {
    Order();
    for (cls_gclb0smb* s : m_symbols)
        if (s && s->GetCode() == word) return s;
    return nullptr;
}

cls_gclb0smb* cls_gclb0tsy::FindVariable(const std::string& name) const {
    if (name.empty()) return nullptr;
    // The symbol the name map holds when it is a variable (a resource holds
    // one variable of a name); a name the map gives to another kind of
    // symbol, or to none, is looked for among the variables in number order.
    if (cls_gclb0smb* named = m_names.Find(name); named && named->GetObject() == OBJ_V) return named;
    Order();
    for (cls_gclb0smb* s : m_symbols)
        if (s && s->GetObject() == OBJ_V && s->GetName() == name) return s;
    return nullptr;
}

cls_gclb0smb* cls_gclb0tsy::RegisterCheck(cls_gclb0smb* symbol) const {
    if (!m_bRestricted || !symbol) return symbol;
    const uint32_t kind = symbol->GetObject();
    if (kind == OBJ_B || kind == OBJ_O || kind == OBJ_X) return nullptr;
    if (kind == OBJ_V && symbol->GetStorage() == STO_G && symbol->GetDataClass() != DC_PARAM) {
        static const char* const kRegisters[] = {"_REG_BOOL", "_REG_DINT",   "_REG_SINT",
                                                 "_REG_STRING", "_REG_TIME", "_REG_REAL"};
        for (const char* r : kRegisters)
            if (symbol->GetName() == r) return symbol;
        return nullptr;
    }
    return symbol;
}

void cls_gclb0tsy::Unlink(cls_gclb0smb* symbol) {
    m_names.EraseIf(symbol->GetName(), symbol);
    ClearSlots(symbol);
}

void cls_gclb0tsy::ClearSlots(const cls_gclb0smb* symbol) {
    // A symbol stands only in the slot of its number, unless it was
    // renumbered after a table stored it.
    if (!symbol->RenumberedWhileHeld()) {
        const int64_t slot = SlotOf(symbol->GetNumber());
        if (slot >= 0 && m_symbols[size_t(slot)] == symbol) {
            m_symbols[size_t(slot)] = nullptr;
            NoteHole(size_t(slot));
        }
        return;
    }
    for (size_t i = 0; i < m_symbols.size(); ++i)
        if (m_symbols[i] == symbol) {
            m_symbols[i] = nullptr;
            NoteHole(i);
        }
}

void cls_gclb0tsy::Remove(cls_gclb0smb* symbol) {
    if (symbol) Unlink(symbol);
}

void cls_gclb0tsy::RemoveAll() {
    m_symbols.clear();
    m_numbers.clear();
    m_runs.clear();
    m_slots.Clear();
    m_bIndexed = false;
    m_firstHole = std::string::npos;
    m_lCount = 0;
    m_bOrdered = true;
    m_names.Clear();
    m_typeRanges = {};
}

void cls_gclb0tsy::DeleteAll() {
    std::unordered_set<cls_gclb0smb*> deleted;
    for (cls_gclb0smb* s : m_symbols)
        if (s && deleted.insert(s).second) delete s;
    RemoveAll();
}

template <class F>
void cls_gclb0tsy::DeleteIf(F&& match, bool callOnRemove) {
    // A symbol matches in every slot that holds it: its slots are emptied
    // in the same walk.
    std::vector<cls_gclb0smb*> doomed;
    for (size_t i = 0; i < m_symbols.size(); ++i) {
        cls_gclb0smb*& slot = m_symbols[i];
        if (!slot || !match(slot)) continue;
        doomed.push_back(slot);
        slot = nullptr;
        NoteHole(i);
    }
    DeleteDoomed(doomed, callOnRemove);
}

void cls_gclb0tsy::DeleteDoomed(std::vector<cls_gclb0smb*>& doomed, bool callOnRemove) {
    // Each doomed symbol once, however many slots held it. Rarely in two
    // slots: the later ones go, in slot order, without a set of every
    // doomed symbol when there is none.
    std::vector<cls_gclb0smb*> sorted(doomed);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        std::unordered_set<cls_gclb0smb*> seen;
        doomed.erase(std::remove_if(doomed.begin(), doomed.end(),
                                    [&](cls_gclb0smb* s) { return !seen.insert(s).second; }),
                     doomed.end());
    }
    for (cls_gclb0smb* s : doomed) {
        m_names.EraseIf(s->GetName(), s);
        if (callOnRemove) OnRemove(s);
        delete s;
    }
    if (!doomed.empty()) DropEmptySlots();
}

void cls_gclb0tsy::DeleteMatchingAmong(const std::vector<std::pair<int32_t, cls_gclb0smb*>>& candidates,
                                       uint32_t code) {
    // The slots the whole walk would empty, in the walk's order.
    std::vector<size_t> slots;
    for (const auto& [number, symbol] : candidates) {
        const int64_t slot = SlotOf(number);
        if (slot >= 0 && m_symbols[size_t(slot)] == symbol && MatchesCut(symbol, code)) slots.push_back(size_t(slot));
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    std::vector<cls_gclb0smb*> doomed;
    doomed.reserve(slots.size());
    for (size_t slot : slots) {
        doomed.push_back(m_symbols[slot]);
        m_symbols[slot] = nullptr;
        NoteHole(slot);
    }
    DeleteDoomed(doomed, true);
}

void cls_gclb0tsy::DropEmptySlots() {
    Order();
    // The slots before the first one emptied stay where they are.
    const size_t first = std::min(m_firstHole, m_symbols.size());
    m_firstHole = std::string::npos;
    size_t kept = first;
    for (size_t i = first; i < m_symbols.size(); ++i) {
        if (!m_symbols[i]) continue;
        m_symbols[kept] = m_symbols[i];
        m_numbers[kept] = m_numbers[i];
        ++kept;
    }
    if (kept == m_symbols.size()) return;
    m_symbols.resize(kept);
    m_numbers.resize(kept);
    RenoteSlotsFrom(first);
}

bool cls_gclb0tsy::MatchesCut(const cls_gclb0smb* s, uint32_t code) {
    return s->Compare(code) == 0 || s->GetStorage() == STO_T || cls_gclb0tmp::IsTmpName(s->GetName());
}

void cls_gclb0tsy::DeleteMatching(uint32_t code) {
    DeleteIf([code](const cls_gclb0smb* s) { return MatchesCut(s, code); }, true);
}

void cls_gclb0tsy::DeleteLibraryBlocks() {
    DeleteIf([](cls_gclb0smb* s) { return s->GetOriginField() == ORG_LIB || s->GetOriginField() == ORG_PRJ; },
             false);
}

void cls_gclb0tsy::CollectLibraryBlocks(std::list<cls_gclb0smb*>& list) const {
    ForEach([&](cls_gclb0smb* s) {
        if (s->GetOriginField() == ORG_LIB || s->GetOriginField() == ORG_PRJ) list.push_back(s);
    });
}

void cls_gclb0tsy::CollectCBlocks(std::list<cls_gclb0smb*>& list) const {
    ForEach([&](cls_gclb0smb* s) {
        if (s->GetOriginField() == ORG_C) list.push_back(s);
    });
}

void cls_gclb0tsy::ClearOptimizerMarks() {
    ForEach([](cls_gclb0smb* s) {
        if (s->GetUsed() == USED_OPT_MARK) s->SetUsed(0);
    });
}

cls_gclb0smb* cls_gclb0tsy::DeclareIntegerConstant(uint32_t type, const std::string& value) {
    if (type == T_TIME) return DeclareConstant(T_TIME, value);
    if (!IsIntegerTypeCode(type)) return nullptr;
    // A literal is declared in every integer type it fits, so that operands
    // of any integer type find it; the requested type's constant is the result.
    static const uint32_t kOrder[] = {T_SINT, T_USINT, T_INT, T_UINT, T_DINT, T_UDINT, T_LINT, T_ULINT};
    // Its value is read once for all of them; a text no constant holds, or
    // no integer, goes the general way, which refuses it.
    uint64_t bits = 0;
    int negative = 0;
    const bool read = value.size() <= GCLB_MAX_STRING && ReadIntegerText(value, bits, negative);
    cls_gclb0smb* requested = nullptr;
    for (uint32_t t : kOrder) {
        cls_gclb0smb* c = read ? _DeclareIntegerOfType(t, value, bits, negative) : DeclareConstant(t, value);
        if (t == type) requested = c;
    }
    return requested;
}

cls_gclb0tsy* cls_gclb0tsy::_ConstantTable() {
    return m_pContext && m_pContext->GetSymbolTable() ? m_pContext->GetSymbolTable() : this;
}

std::unique_ptr<cls_gclb0smb> cls_gclb0tsy::_NewConstant(cls_gclb0tsy* current, uint32_t type,
                                                         const std::string& value) {
    std::unique_ptr<cls_gclb0smb> c(current->NewSymbol(OBJ_C));
    c->SetCode(type | 0x1A8330);
    c->SetUsed(USED_NOT);
    c->put_valeur(value);
    return c;
}

cls_gclb0smb* cls_gclb0tsy::_AddConstant(cls_gclb0tsy* current, std::unique_ptr<cls_gclb0smb> c,
                                         const std::string& name, uint32_t type) const {
    cls_gclb0tsy* types = m_pContext ? m_pContext->GetTypeTable() : nullptr;
    c->put_text(name);
    c->SetNumber(current->GetCount());
    if (types) c->SetTypeSymbol(types->FindTypeOfCode(type));
    c->ComputeSize();
    cls_gclb0smb* result = c.release();
    current->Add(result);
    return result;
}

// DeclareConstant of an integer type for a value read before: the range and
// the name are known before a symbol is made.
cls_gclb0smb* cls_gclb0tsy::_DeclareIntegerOfType(uint32_t type, const std::string& value, uint64_t bits,
                                                  int negative) {
    if (!IntegerFitsType(type, bits, negative)) return nullptr;
    cls_gclb0tsy* current = _ConstantTable();
    const std::string name = GCLB_IntegerConstantName(type, bits);
    if (!name.empty()) {
        int32_t number = -1;
        if (cls_gclb0smb* existing = current->Find(name, number, false); existing && existing->GetType() == type)
            return existing;
    }
    return _AddConstant(current, _NewConstant(current, type, value), name, type);
}

cls_gclb0smb* cls_gclb0tsy::DeclareConstant(uint32_t type, const std::string& value) {
    cls_gclb0tsy* current = _ConstantTable();
    std::unique_ptr<cls_gclb0smb> c = _NewConstant(current, type, value);
    if (IsIntegerTypeCode(type) && !c->FitsType(type)) return nullptr;
    const std::string name = c->GetConstantName();
    if (!name.empty()) {
        // One constant per name: a repeated literal is the constant already there.
        int32_t number = -1;
        if (cls_gclb0smb* existing = current->Find(name, number, false); existing && existing->GetType() == type)
            return existing;
    }
    return _AddConstant(current, std::move(c), name, type);
}

// ---------------------------------------------------------------- keywords

namespace {
void FillKeywords(cls_gclb0tsy& table, const std::vector<GCLB_KeywordEntry>& list) {
    int32_t position = 0;
    for (const GCLB_KeywordEntry& e : list) {
        cls_gclb0smb* s = table.NewSymbol(OBJ_I);
        s->SetCode(e.Word());
        s->put_text(e.name);
        s->SetNumber(position++);
        table.Add(s);
    }
}
}  // namespace

void GCLB_CKeywordTable::FillFromList() { FillKeywords(*this, m_list); }

void cls_gclb0ilo::Fill(const std::vector<GCLB_KeywordEntry>& list) { FillKeywords(*this, list); }

int32_t cls_gclb0cio::OperatorNumber(const std::string& name) const {
    const cls_gclb0smb* s = FindByName(name);
    if (!s || (s->GetCode() & MASK_OPCLASS) == 0) return -1;
    return s->GetNumber();
}

// ---------------------------------------------------------------- labels

std::string cls_gclb0lab::LabelName(int32_t n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "__LAB%lx", static_cast<unsigned long>(static_cast<uint32_t>(n)));
    return buffer;
}

int32_t cls_gclb0lab::AddLabel(const std::string* name) {
    int32_t number = -1;
    if (name && !name->empty() && Find(*name, number, false)) return number;
    const int32_t next = GetCount();
    if (!IsValidLabelNumber(next)) {
        // No label number is left: the code cannot carry this label.
        if (GetContext()) GetContext()->ReportError(tov_msg::MODULE_COMPILER, tov_msg::LABEL_LIMIT, name ? *name : "");
        Trace("Error : 250 : label number (" + std::to_string(next) + ") exceeced limit; MIN=(0), MAX=(" +
              std::to_string(MAX_LABEL) + ")");
        return -1;
    }
    std::string labelName;
    if (name && !name->empty()) {
        labelName = *name;
    } else {
        for (int32_t n = next + 1;; ++n) {
            labelName = LabelName(n);
            if (!Find(labelName, number, false)) break;
        }
    }
    cls_gclb0smb* s = NewSymbol(OBJ_I);
    s->SetCode(LABEL_WORD);
    s->put_text(labelName);
    s->SetNumber(next);
    s->SetMark(0);
    Add(s);
    return next;
}

bool cls_gclb0lab::IsGlobalLabelName(const std::string& name) const {
    if (name.rfind("__LG", 0) != 0) return false;
    for (size_t i = 4; i < name.size() && name[i] != '_'; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int32_t cls_gclb0lab::MarkerNumber(const std::string& name) const {
    if (name.size() < 6 || name.size() > 10 || name.rfind("_MRK_", 0) != 0) return -1;
    for (size_t i = 5; i < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return -1;
    return std::atoi(name.c_str() + 5);
}
