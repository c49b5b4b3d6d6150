/*
 * Adds to the base symbol table what compiling a POU needs: locals that hide symbols of the same
 * name, constants found by value, temporaries that are handed out and reused, and paths followed
 * through arrays, structures and block instances. OnAdd and OnRemove keep the side containers in
 * step with the table. A temporary in use carries USED_NOT; releasing it puts it on a list ordered
 * by number, from which the next request of the same type is served. Most side containers only
 * point at symbols of the table, but m_hidden owns what it holds until the hiding local goes.
 */
#include "toolchain/core/Gctr_SymbolTable.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Temp.h"
#include "toolchain/core/Tov_Messages.h"
#include "platform/text/Text.h"

#include <cctype>
#include <utility>

using namespace gclb;

// A hidden symbol has been taken out of its slot in the table, so m_hidden is its only owner and
// has to delete it.
cls_gctr0tsy::~cls_gctr0tsy() {
    for (auto& [name, symbol] : m_hidden) delete symbol;
}

// The maps and lists hold bare pointers, so they are emptied together with the symbols they point
// at. Clearing m_bLocalsCut makes the next cut of locals search the whole table again.
void cls_gctr0tsy::DeleteAll() {
    cls_gclb0tsy::DeleteAll();
    for (auto& [name, symbol] : m_hidden) delete symbol;
    m_hidden.clear();
    m_strings.clear();
    m_reals.clear();
    m_lreals.clear();
    m_released.clear();
    m_temps.clear();
    m_added.clear();
    m_bLocalsCut = false;
}

// STO_L, the cut of the locals after a POU, has a shortcut through m_added; other codes take the
// base search. Either way the released list is emptied, since it may point at symbols just
// deleted.
void cls_gctr0tsy::DeleteMatching(uint32_t code) {
    if (code != STO_L) {
        cls_gclb0tsy::DeleteMatching(code);
        m_released.clear();
        return;
    }
    // After a cut no symbol left in the table is one a cut deletes, but for
    // those put back from hiding, which are listed as added. Unless the
    // storage of a stored symbol changed since, or its name to or from a
    // temporary's, what this cut deletes was therefore added since the last
    // one.
    const uint64_t changes = cls_gclb0smb::HeldChanges();
    // The first cut after DeleteAll searches everything. A later one looks only through m_added,
    // provided the change counter still has the value noted at the previous cut. The value is
    // noted before deleting, so a change counted during the cut forces a full search next time.
    const bool onlyAdded = m_bLocalsCut && changes == m_ulCutChanges;
    m_bLocalsCut = true;
    m_ulCutChanges = changes;
    // Emptied first: a symbol put back from hiding by the cut is added anew.
    std::vector<std::pair<int32_t, cls_gclb0smb*>> added;
    added.swap(m_added);
    if (onlyAdded)
        DeleteMatchingAmong(added, code);
    else
        cls_gclb0tsy::DeleteMatching(code);
    // The list's room is kept for the next POU.
    added.clear();
    // Swapped back only when the cut put no hidden symbol back; otherwise the new entries in
    // m_added would be lost.
    if (m_added.empty()) m_added.swap(added);
    m_released.clear();
}

std::map<std::string, cls_gclb0smb*>* cls_gctr0tsy::ConstantMap(uint32_t type) {
    // The const overload makes the choice for both. Casting const away is sound here because this
    // overload runs on a table that is not const.
    return const_cast<std::map<std::string, cls_gclb0smb*>*>(std::as_const(*this).ConstantMap(type));
}

const std::map<std::string, cls_gclb0smb*>* cls_gctr0tsy::ConstantMap(uint32_t type) const {
    switch (type) {
    case T_REAL: return &m_reals;
    case T_LREAL: return &m_lreals;
    case T_STRING: return &m_strings;
    default: return nullptr;
    }
}

// Gives the symbol number or -1. REAL, LREAL and STRING constants are found by value, with the key
// made by the same function as in RegisterConstant; the two must stay alike or registered
// constants are no longer found. Constants of other types are found by their generated name.
int32_t cls_gctr0tsy::FindConstant(uint32_t type, const std::string& value) const {
    const cls_gclb0smb* found = nullptr;
    if (const auto* map = ConstantMap(type)) {
        auto it = map->find(GCLB_CanonicalRealText(type, value));
        if (it != map->end()) found = it->second;
    } else {
        found = m_names.Find(GCLB_ConstantName(type, value));
    }
    return found ? found->GetNumber() : -1;
}

void cls_gctr0tsy::RegisterConstant(cls_gclb0smb* constant) {
    const std::string* value = constant ? constant->get_valeur() : nullptr;
    // A null constant or one without a value is passed over, and so is one whose type has no map,
    // as FindConstant looks for those by name.
    if (!value) return;
    // The first constant of a value keeps its place.
    if (auto* map = ConstantMap(constant->GetType()))
        map->emplace(GCLB_CanonicalRealText(constant->GetType(), *value), constant);
}

void cls_gctr0tsy::OnAdd(cls_gclb0smb* symbol) {
    TrackTemp(symbol);
    m_added.emplace_back(symbol->GetNumber(), symbol);
    if (symbol->GetStorage() != STO_L) return;
    int32_t number = -1;
    cls_gclb0smb* shadowed = Find(symbol->GetName(), number, true);
    // A local hides the symbol that already has its name. Only one symbol is kept per name: when
    // one is hidden already, a further local of that name leaves it in place, so the symbol hidden
    // first is the one that comes back.
    if (!shadowed || shadowed == symbol || m_hidden.count(symbol->GetName())) return;
    m_hidden[symbol->GetName()] = shadowed;
    ClearSlots(shadowed);
}

void cls_gctr0tsy::OnRemove(cls_gclb0smb* symbol) {
    // When a local goes, the symbol it hid returns under its old number, so numbers noted
    // elsewhere still lead to it.
    if (symbol->GetStorage() == STO_L) {
        auto it = m_hidden.find(symbol->GetName());
        if (it != m_hidden.end()) {
            // Read before the erase, which makes the iterator invalid.
            cls_gclb0smb* back = it->second;
            m_hidden.erase(it);
            PutAt(back->GetNumber(), back);
            m_names.Set(back->GetName(), back);
            // ReleaseAllTemps drops the entry of a symbol it does not find in its slot, which is
            // the case while it is hidden. A returning temporary is therefore listed again.
            TrackTemp(back);
            m_added.emplace_back(back->GetNumber(), back);
        }
    }
    if (symbol->GetObject() != OBJ_C) return;
    auto* map = ConstantMap(symbol->GetType());
    const std::string* value = symbol->get_valeur();
    if (!map || !value) return;
    auto it = map->find(GCLB_CanonicalRealText(symbol->GetType(), *value));
    // A second constant of the same value was never entered in the map, so removing it must not
    // take out the entry of the first.
    if (it != map->end() && it->second == symbol) map->erase(it);
}

// ---------------------------------------------------------------- temporaries

int32_t cls_gctr0tsy::MakeTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol, int family) {
    // Returns the number of the new symbol, or -1 with symbol left null when there is no context,
    // no fresh name or no new symbol. A null type counts as type code 0.
    symbol = nullptr;
    cls_gclb0ctx* ctx = GetContext();
    if (!ctx) return -1;
    const uint32_t b = type ? type->GetType() : 0;
    const uint32_t storage = local ? STO_L : STO_T;
    std::string name;
    int32_t number = -1;
    // A type without temporaries gives the same name each time: no
    // temporary then, rather than a search without end.
    std::string previous;
    do {
        name = cls_gclb0tmp::NewName(*ctx, static_cast<cls_gclb0tmp::Family>(family), b);
        if (name == previous) return -1;
        previous = name;
    } while (Find(name, number, false));
    cls_gclb0smb* s = NewSymbol(kind);
    if (!s) return -1;
    // In the terms of the field constants, 0x3B8020 is OBJ_V, ACC_F, GEN_O, ATT_INTERN and
    // DC_DATA. The other kinds get 0x1A8000, which is ACC_R, GEN_O and ATT_INTERN with no data
    // class, and bring their own object kind.
    s->SetCode(kind == OBJ_V ? (b | storage | 0x3B8020) : (kind | b | storage | 0x1A8000));
    if (b == T_STRING) s->SetLength(m_lStringLength);
    s->put_text(name);
    // The count before the Add becomes the number. Name, code and number have to be set by then,
    // because OnAdd reads them to track temporaries and to find a hidden symbol.
    s->SetNumber(GetCount());
    s->SetTypeSymbol(type);
    s->ComputeSize();
    Add(s);
    symbol = s;
    return s->GetNumber();
}

int32_t cls_gctr0tsy::NewEdtTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol) {
    // These temporaries are always made new and never taken from the released list. The release
    // sweeps leave them out too, as IsTempVariable rejects their names.
    const int32_t n = MakeTemp(type, kind, local, symbol, cls_gclb0tmp::EDT);
    if (symbol) symbol->SetUsed(USED_NOT);
    return n;
}

int32_t cls_gctr0tsy::NewTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol, bool loop) {
    symbol = nullptr;
    const uint32_t b = type ? type->GetType() : 0;
    // Only variables that are not local are reused. The list is in number order, so the match with
    // the lowest number is taken, which keeps the choice repeatable.
    if (kind == OBJ_V && !local) {
        for (auto it = m_released.begin(); it != m_released.end(); ++it) {
            cls_gclb0smb* c = *it;
            if (c->GetType() != b) continue;
            // A released pointer temporary that points at a symbol of another type is left for
            // NewPointedTemp, which matches on the symbol pointed at.
            if (b == T_TYPVA && c->GetPointed() && c->GetPointed()->GetType() != b) continue;
            symbol = c;
            m_released.erase(it);
            break;
        }
    }
    if (!symbol && MakeTemp(type, kind, local, symbol, loop ? cls_gclb0tmp::LOOP : cls_gclb0tmp::TMP) < 0)
        return -1;
    // A temporary that came back through ReturnTemp keeps its USED_OPT_MARK when it is handed out
    // again.
    if (symbol->GetUsed() != USED_OPT_MARK) symbol->SetUsed(USED_NOT);
    // Reuse compares type codes only, so a reused temporary may still carry another type symbol of
    // the same code.
    symbol->SetTypeSymbol(type);
    return symbol->GetNumber();
}

int32_t cls_gctr0tsy::NewPointedTemp(cls_gclb0smb* type, uint32_t kind, bool local, cls_gclb0smb*& symbol,
                                     cls_gclb0smb* related) {
    symbol = nullptr;
    const uint32_t b = type ? type->GetType() : 0;
    const int32_t relatedNumber = related ? related->GetNumber() : -1;
    if (kind == OBJ_V && !local) {
        for (auto it = m_released.begin(); it != m_released.end(); ++it) {
            cls_gclb0smb* c = *it;
            // The pointed-at symbol is compared by number. A released temporary that points at
            // nothing is never taken, even when related is null.
            if (c->GetType() == b && c->GetPointed() && c->GetPointed()->GetNumber() == relatedNumber) {
                symbol = c;
                m_released.erase(it);
                break;
            }
        }
    }
    if (!symbol) {
        if (MakeTemp(type, kind, local, symbol, cls_gclb0tmp::TMP) < 0) return -1;
        // Needed for a new temporary only: a reused one was chosen because it points at a symbol
        // of this number.
        symbol->SetPointed(related);
    }
    // Unlike NewTemp, this replaces USED_OPT_MARK as well.
    symbol->SetUsed(USED_NOT);
    symbol->SetTypeSymbol(type);
    return symbol->GetNumber();
}

void cls_gctr0tsy::InsertReleased(cls_gclb0smb* symbol) {
    // Keeps the list ascending and free of duplicates: with 4 and 9 in it, 7 goes before 9, and a
    // second 4 stops at the first entry. The number of a symbol must not change while it is
    // listed, or the duplicate may be missed.
    for (auto it = m_released.begin(); it != m_released.end(); ++it) {
        if (*it == symbol) return;
        if ((*it)->GetNumber() > symbol->GetNumber()) {
            m_released.insert(it, symbol);
            return;
        }
    }
    m_released.push_back(symbol);
}

void cls_gctr0tsy::ReleaseTemp(cls_gclb0smb* symbol) {
    if (!symbol) return;
    // Only USED_NOT is cleared; another state, such as USED_OPT_MARK, stays on the symbol.
    if (symbol->GetUsed() == USED_NOT) symbol->SetUsed(0);
    InsertReleased(symbol);
}

void cls_gctr0tsy::ReturnTemp(cls_gclb0smb* symbol) {
    // The used state is left alone, which is the difference from ReleaseTemp: a marked temporary
    // becomes available with its mark.
    if (symbol) InsertReleased(symbol);
}

namespace {
bool IsTempVariable(const cls_gclb0smb* s) {
    return s->GetStorage() == STO_T && s->GetObject() == OBJ_V && !cls_gclb0tmp::IsEdtName(s->GetName());
}
}  // namespace

void cls_gctr0tsy::TrackTemp(cls_gclb0smb* symbol) {
    // The number is stored beside the pointer so that ReleaseAllTemps can check the slot without
    // touching a symbol that may be deleted by then. A negative number names no slot and is not
    // listed.
    if (symbol->GetNumber() >= 0 && IsTempVariable(symbol)) m_temps.emplace_back(symbol->GetNumber(), symbol);
}

void cls_gctr0tsy::ReleaseAllTemps() {
    // The released list is kept in number order whatever order they come in.
    size_t kept = 0;
    // Compacts the list while walking it. The write position never passes the read position, so no
    // unread entry is overwritten: of five entries with two stale, three are moved to the front
    // and the resize drops the rest.
    for (const auto& [number, symbol] : m_temps) {
        if (GetAt(number) != symbol) continue;  // removed (or hidden) since
        m_temps[kept++] = {number, symbol};
        // Tested again because the storage may have changed since the symbol was listed, as
        // SetTmpStorageGlobal does. Such an entry stays listed but is not released.
        if (IsTempVariable(symbol) && symbol->GetUsed() == USED_NOT) ReleaseTemp(symbol);
    }
    m_temps.resize(kept);
}

void cls_gctr0tsy::RecycleTemps() {
    // Walks the whole table instead of m_temps, and also brings back the temporaries with
    // USED_OPT_MARK, which ReleaseAllTemps leaves out.
    ForEach([this](cls_gclb0smb* s) {
        if (!IsTempVariable(s)) return;
        if (s->GetUsed() == USED_NOT)
            ReleaseTemp(s);
        else if (s->GetUsed() == USED_OPT_MARK)
            ReturnTemp(s);
    });
}

void cls_gctr0tsy::TakeTemp(cls_gclb0smb* symbol) {
    // Off the released list, the temporary can no longer be handed out by NewTemp or
    // NewPointedTemp.
    m_released.remove(symbol);
    if (symbol && symbol->GetUsed() == USED_NOT) symbol->SetUsed(0);
}

void cls_gctr0tsy::MarkAllUsed() {
    ForEach([](cls_gclb0smb* s) {
        // Block instances keep their USED_NOT state; other symbols lose it.
        if (s->GetObject() != OBJ_O && s->GetUsed() == USED_NOT) s->SetUsed(0);
    });
}

void cls_gctr0tsy::TraceReleasedTemps() const {
    Trace(" ///// DisplayAllTmp ///// ");
    Trace(" ///// DisplayAllTmp -> LstNotUsedVt  ///// ");
    for (cls_gclb0smb* s : m_released) s->list_info(1);
}

void cls_gctr0tsy::TraceTemps() const {
    ForEach([](cls_gclb0smb* s) {
        if (s->GetStorage() != STO_T || s->GetObject() != OBJ_V) return;
        s->list_info(1);
        // A temporary carries 0x8000000 from the moment it is handed out.
        Trace(s->GetUsed() == USED_NOT ? " USED " : " NOT USED ");
    });
}

// ---------------------------------------------------------------- collections

int cls_gctr0tsy::CollectUnusedInputs(std::list<cls_gclb0smb*>& list) const {
    int any = 0;
    ForEach([&](cls_gclb0smb* s) {
        // Matches are appended to whatever the list already holds, and the result is 1 only if
        // this call added something.
        if (s->GetInputParamOrder() != 0 && s->GetUsed() == USED_NOT) {
            list.push_back(s);
            any = 1;
        }
    });
    return any;
}

void cls_gctr0tsy::WriteIncludeLines(std::FILE* file) const {
    if (!file) return;
    ForEach([&](cls_gclb0smb* s) {
        const uint32_t origin = s->GetOriginField();
        // A bit test, not a comparison of the whole field: a used state with both bits set passes
        // here, while the equality tests elsewhere would reject it. Project symbols get their line
        // whatever the state, and ORG_SYS and ORG_STD symbols get none.
        const bool used = (s->GetUsed() & USED_NOT) != 0;
        if (origin == ORG_PRJ || ((origin == ORG_C || origin == ORG_LIB) && used))
            std::fprintf(file, "#include <%s.h>\n", s->GetName().c_str());
    });
}

int cls_gctr0tsy::CollectInstances(std::list<cls_gclb0smb*>& list, const std::string& blockName) const {
    // With a block name, only the local instances of that block are collected, and an unknown
    // block gives 0 with the list unchanged. With an empty name the whole table is searched.
    if (!blockName.empty()) {
        const cls_gclb0smb* block = FindByName(blockName);
        int found = 0;
        if (block) block->CollectLocalInstances(list, found);
        return found;
    }
    int any = 0;
    ForEach([&](cls_gclb0smb* s) {
        if (s->IsInstanceLike() || s->IsSelfVar()) {
            list.push_back(s);
            any = 1;
        }
    });
    return any;
}

int cls_gctr0tsy::CollectChartLinkVariables(std::list<cls_gclb0smb*>& list) const {
    int any = 0;
    ForEach([&](cls_gclb0smb* s) {
        if (s->IsChartLinkVar()) {
            list.push_back(s);
            any = 1;
        }
    });
    return any;
}

cls_gclb0smb* cls_gctr0tsy::FindOutputParameter() const {
    cls_gclb0smb* found = nullptr;
    ForEach([&](cls_gclb0smb* s) {
        // The walk goes on after a match, so the test on found is what keeps the first one.
        if (!found && s->IsOutputParam()) found = s;
    });
    return found;
}

void cls_gctr0tsy::CollectPointerVariables(std::list<cls_gclb0smb*>& list) const {
    ForEach([&](cls_gclb0smb* s) {
        if (s->GetTypeSymbol() && s->GetTypeSymbol()->GetType() == T_TYPVA) list.push_back(s);
    });
}

void cls_gctr0tsy::CollectStdAndCSymbols(std::list<cls_gclb0smb*>& list) const {
    ForEach([&](cls_gclb0smb* s) {
        if (s->GetOriginField() == ORG_STD || s->GetOriginField() == ORG_C) list.push_back(s);
    });
}

// Returns 0 when found and 1 otherwise. For an instance T1 of block TON, the parameter T1.Q is
// looked for as TON.Q. The instance number is written before the block is examined, so it may be
// set even when the result is 1.
int cls_gctr0tsy::FindInstanceParameter(const cls_gclb0smb* symbol, int32_t& index, int32_t& instance) const {
    if (!symbol || symbol->GetObject() != OBJ_P) return 1;
    const std::string& name = symbol->GetName();
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return 1;
    int32_t number = -1;
    const cls_gclb0smb* inst = Find(name.substr(0, dot), number, true);
    if (!inst || number < 0 || inst->GetObject() != OBJ_O) return 1;
    instance = number;
    const cls_gclb0smb* block = inst->GetBlockType();
    if (!block) return 1;
    const std::string wanted = block->GetName() + "." + name.substr(dot + 1);
    // Inputs and outputs are counted separately, so index 0 can mean the first of either; inputs
    // are tried first.
    for (int32_t i = 0; i < block->GetInputCount(); ++i)
        if (block->GetInput(i) && block->GetInput(i)->GetName() == wanted) return index = i, 0;
    for (int32_t i = 0; i < block->GetOutputCount(); ++i)
        if (block->GetOutput(i) && block->GetOutput(i)->GetName() == wanted) return index = i, 0;
    return 1;
}

void cls_gctr0tsy::SetTmpStorageGlobal() {
    ForEach([](cls_gclb0smb* s) {
        // With global storage these variables no longer pass IsTempVariable, so the release sweeps
        // skip them until SetTmpStorageTemporary switches them back.
        if (s->GetObject() == OBJ_V && cls_gclb0tmp::IsTmpName(s->GetName())) s->SetStorage(STO_G);
    });
}

void cls_gctr0tsy::SetTmpStorageTemporary() {
    ForEach([this](cls_gclb0smb* s) {
        if (s->GetObject() != OBJ_V || !cls_gclb0tmp::IsTmpName(s->GetName()) || s->GetStorage() == STO_T) return;
        s->SetStorage(STO_T);
        // Has to follow the storage change, which TrackTemp tests. A symbol that ends up listed
        // twice does no harm: its first visit clears USED_NOT, so the second does not release it
        // again.
        TrackTemp(s);
    });
}

// ---------------------------------------------------------------- status variables

namespace {
constexpr uint32_t kStatusWord = ATT_INTERN | GEN_O | STO_G | ACC_F | DC_DATA;
}

void cls_gctr0tsy::DeclarePouStatus(int32_t count, cls_gclb0tsy& typeTable) {
    // The array type is completed and added before the variables, because declaring __POUSTATUS
    // copies its number, type code and size.
    cls_gclb0smb* array = typeTable.NewSymbol(OBJ_A);
    array->SetCode(OBJ_A | kStatusWord | T_DINT);
    array->put_text("__POUSTATUSTYPE");
    array->SetCount(1);
    array->SetLowBound(0, 0);
    array->SetHighBound(0, count);
    array->SetTypeSymbol(typeTable.FindByName("DINT"));
    array->ComputeSize();
    array->SetNumber(typeTable.GetCount());
    typeTable.Add(array);

    auto declare = [&](const char* name, cls_gclb0smb* type) {
        cls_gclb0smb* v = NewSymbol(OBJ_V);
        // A type that is not found still yields a variable, with type code, type number and size
        // 0.
        v->SetCode(OBJ_V | kStatusWord | ORG_SYS | (type ? type->GetType() : 0));
        v->put_text(name);
        v->SetStoredTypeNumber(type ? type->GetNumber() : 0);
        v->SetTypeSymbol(type);
        v->SetSize(type ? type->GetSize() : 0);
        v->SetNumber(GetCount());
        Add(v);
    };
    declare("__POUSTATUS", array);
    declare("__STEPPINGINFO", typeTable.FindByName("__STEPPINGINFOTYPE"));
}

void cls_gctr0tsy::DeclareFakeCBlockInstances(cls_gclb0tsy& typeTable, const cls_gclb0tsy& blockTable) {
    std::list<cls_gclb0smb*> blocks;
    blockTable.CollectCBlocks(blocks);
    for (const cls_gclb0smb* block : blocks) {
        if (block->GetObject() != OBJ_B) continue;
        int32_t number = -1;
        cls_gclb0smb* type = typeTable.Find(block->GetName(), number, false);
        if (!type) continue;  // every block type is declared first
        // The block type becomes its own type symbol. IsElementaryElement allows for a symbol that
        // is its own type.
        type->SetTypeSymbol(type);
        cls_gclb0smb* inst = NewSymbol(OBJ_O);
        inst->SetCode(OBJ_O | kStatusWord | ORG_SYS | type->GetType());
        inst->put_text("__FAKECFB_" + block->GetName());
        inst->SetStoredTypeNumber(number);
        inst->SetTypeSymbol(type);
        inst->SetBlockType(type);
        inst->SetSize(type->GetSize());
        inst->SetNumber(GetCount());
        Add(inst);
    }
}

// ---------------------------------------------------------------- paths

namespace {

using plat::text::Trim;

size_t NextSeparator(const std::string& text) { return text.find_first_of(".["); }

int IsElementaryElement(const cls_gclb0smb* e) {
    // Gives 1 for an element that is neither an array nor typed by an array or structure, and 0
    // for null.
    if (!e || e->GetObject() == OBJ_A) return 0;
    const cls_gclb0smb* t = e->GetTypeSymbol();
    return t && t != e && (t->GetObject() == OBJ_A || t->GetObject() == OBJ_S) ? 0 : 1;
}

bool AllDigits(const std::string& text) {
    // The cast is required: isdigit is undefined for negative values, which a plain char can hold.
    // Empty text counts as all digits.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The "]" that closes an opening bracket; npos when none does.
size_t ClosingBracket(const std::string& text) {
    // Depth starts at 1 because the opening bracket is already consumed. For the text A[1],2] the
    // inner pair raises and lowers the depth, and the result is position 6, not 3.
    int depth = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') ++depth;
        if (text[i] == ']' && --depth == 0) return i;
    }
    return std::string::npos;
}

}  // namespace

int32_t cls_gctr0tsy::ResolvePath(const std::string& path, const std::string& blockName, int32_t& typeNumber,
                                  cls_gclb0smb*& symbol, int& elementary) const {
    // Returns 0 or a message number; the output arguments may be partly written when a message
    // comes back. A last part made of digits is split off as a bit number: A.B[2].3 is resolved as
    // A.B[2] and then checked for bit 3.
    std::string p = Trim(path);
    // Direct addresses are kept out of the bit split, which would otherwise cut the last part off
    // an address such as %IX1.2.
    const bool direct = !p.empty() && p[0] == '%';
    std::string bitText;
    bool bitAccess = false;
    if (!direct && p.find('.') != std::string::npos) {
        const size_t dot = p.rfind('.');
        if (AllDigits(p.substr(dot + 1))) {
            bitText = p.substr(dot + 1);
            p = p.substr(0, dot);
            bitAccess = true;
        }
    }
    if (direct) {
        cls_gclb0smb* v = FindVariable(p);
        if (!v) return tov_msg::UNKNOWN_NAME;
        symbol = v;
        typeNumber = v->GetTypeNumber();
        elementary = 1;
        return 0;
    }
    const cls_gclb0smb* block = blockName.empty() ? nullptr : FindByName(blockName);
    auto parameter = [&](const std::string& name) { return block ? block->FindParameter(name, GCLB_QUALIFIED) : nullptr; };

    const cls_gclb0smb* element = nullptr;
    if (NextSeparator(p) == std::string::npos) {
        int32_t number = -1;
        cls_gclb0smb* s = Find(p, number, true);
        // A bare block name is no operand, so a parameter of that name in the given block is tried
        // instead.
        if (!s || s->GetObject() == OBJ_B) s = parameter(p);
        if (!s) return tov_msg::UNKNOWN_NAME;
        symbol = s;
        typeNumber = s->GetTypeNumber();
        elementary = IsElementaryElement(s);
        element = s;
    } else {
        std::string rest = p;
        bool first = true;
        bool followInstance = false;
        elementary = 1;
        while (!rest.empty()) {
            const size_t sep = NextSeparator(rest);
            const std::string head = Trim(rest.substr(0, sep));
            const char separator = sep == std::string::npos ? '\0' : rest[sep];
            const std::string tail = sep == std::string::npos ? std::string() : Trim(rest.substr(sep + 1));
            if (first) {
                first = false;
                int32_t number = -1;
                cls_gclb0smb* s = Find(head, number, true);
                if (s) {
                    symbol = s;
                    const uint32_t kind = s->GetObject();
                    // The walk goes on from the type of a variable. An instance stays itself,
                    // since its members are found through its block type.
                    element = kind == OBJ_V || kind == OBJ_B ? s->GetTypeSymbol() : s;
                    followInstance = kind == OBJ_O;
                } else if (cls_gclb0smb* par = parameter(head)) {
                    symbol = par;
                    element = par->GetObject() == OBJ_V ? par->GetTypeSymbol() : par;
                } else {
                    return tov_msg::UNKNOWN_NAME;
                }
            }
            if (separator == '\0') break;
            std::string next;
            if (separator == '[') {
                if (tail.find(']') == std::string::npos) return tov_msg::INDEX_NOT_CLOSED;
                const size_t close = ClosingBracket(tail);
                if (close == std::string::npos) return tov_msg::INDEX_NOT_CLOSED;
                // A field or parameter is not the array itself; its type symbol is.
                if (element && element->GetObject() != OBJ_A && element->GetTypeSymbol())
                    element = element->GetTypeSymbol();
                if (!element || !element->GetTypeSymbol()) return tov_msg::UNKNOWN_NAME;
                const std::string indices = tail.substr(0, close);
                int32_t count = 1;
                // One more than the commas: 1,2,3 gives 3, which must equal the number of
                // dimensions.
                for (char c : indices) count += c == ',' ? 1 : 0;
                if (count != element->GetCount()) return tov_msg::INDEX_COUNT;
                typeNumber = element->GetTypeNumber();
                const std::string after = Trim(tail.substr(close + 1));
                element = element->GetTypeSymbol();
                // The rest of the path gets the type name in front only to fill the place of the
                // head, which is looked up in the first round alone. With elements of type REC,
                // TAB[1].X goes on as REC.X.
                if (!after.empty()) next = element->GetName() + after;
            } else {
                const size_t msep = NextSeparator(tail);
                const std::string member = Trim(tail.substr(0, msep));
                const std::string after = msep == std::string::npos ? std::string() : tail.substr(msep);
                if (!element) return tov_msg::MEMBER_UNKNOWN;
                if (element->GetObject() != OBJ_O) {
                    int32_t offset = 0;
                    cls_gclb0smb* field = element->FindField(member, offset);
                    if (!field) return tov_msg::MEMBER_UNKNOWN;
                    typeNumber = field->GetTypeNumber();
                    if (after.empty()) {
                        element = field;
                    } else {
                        element = field->GetTypeSymbol();
                        if (!element) return tov_msg::MEMBER_UNKNOWN;
                        next = element->GetName() + after;
                    }
                } else {
                    const cls_gclb0smb* fb = element->GetBlockType();
                    cls_gclb0smb* par = fb ? fb->FindParameter(member, GCLB_QUALIFIED) : nullptr;
                    if (!par) return tov_msg::MEMBER_UNKNOWN;
                    typeNumber = par->GetTypeNumber();
                    element = par;
                    // When the path starts at an instance, the caller gets the parameter as the
                    // symbol; otherwise symbol stays the variable or parameter the path began
                    // with.
                    if (followInstance) symbol = par;
                    // Starts with its separator, so the next head is empty, which does no harm
                    // after the first round: FB1.OUT[2] goes on as [2].
                    next = after;
                }
            }
            elementary = IsElementaryElement(element);
            rest = next;
        }
    }
    if (bitAccess && element) {
        // The type number of the bit replaces that of the element, and the element itself judges
        // whether the bit number is valid.
        typeNumber = 1;
        return element->CheckBitNumber(bitText);
    }
    return 0;
}

cls_gclb0smb* cls_gctr0tsy::FindPathSymbol(const std::string& path, const std::string& blockName) const {
    // A looser walk than ResolvePath: it gives a symbol or null instead of messages, splits off no
    // bit number and does not compare the number of indices.
    const std::string p = plat::text::ToUpperAscii(path);
    if (p.find('%') != std::string::npos) return FindVariable(p);
    const cls_gclb0smb* block = blockName.empty() ? nullptr : FindByName(blockName);
    if (NextSeparator(p) == std::string::npos) {
        // For a single name the block's parameter comes before the table, the reverse of the order
        // used for the head of a longer path below.
        if (block)
            if (cls_gclb0smb* par = block->FindParameter(p, GCLB_QUALIFIED)) return par;
        return FindByName(p);
    }
    cls_gclb0smb* current = nullptr;
    std::string rest = p;
    bool first = true;
    while (!rest.empty()) {
        const size_t sep = NextSeparator(rest);
        const std::string head = Trim(rest.substr(0, sep));
        if (first) {
            first = false;
            if (cls_gclb0smb* s = FindByName(head)) {
                current = s->GetObject() == OBJ_V || s->GetObject() == OBJ_B ? s->GetTypeSymbol() : s;
            } else if (cls_gclb0smb* par = block ? block->FindParameter(head, GCLB_QUALIFIED) : nullptr) {
                current = par->GetObject() == OBJ_V ? par->GetTypeSymbol() : par;
            } else {
                return nullptr;
            }
        }
        // What comes back is where the walk stands, not the variable it started from: TAB[1] gives
        // the type symbol of the elements.
        if (sep == std::string::npos || !current) return current;
        const std::string tail = rest.substr(sep + 1);
        std::string next;
        if (rest[sep] == '[') {
            const size_t close = tail.find(']');
            if (close == std::string::npos) return current;
            if (current->GetObject() != OBJ_A) current = current->GetTypeSymbol();
            if (!current || !current->GetTypeSymbol()) return current;
            current = current->GetTypeSymbol();
            const std::string after = Trim(tail.substr(close + 1));
            if (!after.empty()) next = current->GetName() + after;
        } else {
            const size_t msep = NextSeparator(tail);
            const std::string member = Trim(tail.substr(0, msep));
            const std::string after = msep == std::string::npos ? std::string() : tail.substr(msep);
            if (current->GetObject() == OBJ_O) {
                const cls_gclb0smb* fb = current->GetBlockType();
                // A member of an instance ends the walk, so whatever follows it in the path has no
                // effect on the result.
                return fb ? fb->FindParameter(member, GCLB_QUALIFIED) : nullptr;
            }
            int32_t offset = 0;
            cls_gclb0smb* field = current->FindField(member, offset);
            // The last member gives the field itself; with more path to come, the walk continues
            // from the type of the field.
            if (!field || after.empty()) return field;
            current = field->GetTypeSymbol();
            if (!current) return nullptr;
            next = current->GetName() + after;
        }
        rest = next;
    }
    return current;
}
