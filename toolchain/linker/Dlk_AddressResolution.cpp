// Address resolution of POU code: after the layout every reference record
// of the POUs' code, of their SFC link part and of the I/O data file takes
// the address of its variable or the number of its function or block type.
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_KeptObjects.h"
#include "toolchain/linker/Dlk_LinkData.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdint>

using namespace gclb;

namespace {

uint32_t AddressOf(const Dlk_CVariable* v) { return v ? v->m_ulAddress : 0; }

// From the end: a variable of that POU at once, else the global one nearest
// the start.
const Dlk_CVariable* FromEndWithGlobal(const Dlk_CNameIndex& index, const std::string& name,
                                       const std::string& pou) {
    const Dlk_CVariable* own = index.LastOfPou(name, pou);
    return own ? own : index.FirstGlobal(name);
}

// The 16-bit value of an offset record: a 2-byte record (the index of a
// memory copy in POU code) is read as a 16-bit item, a 4-byte one as a
// 32-bit item.
uint32_t OffsetOf(const dri_CItem& item) { return (item.GetShort() | item.GetLong()) & 0xFFFF; }

bool IsSystemWithAddress(const cls_gclb0smb& s) {
    return s.GetOriginField() == ORG_SYS && (s.GetExtra() != 0 || s.GetUserAddress() != 0);
}

}  // namespace

const Dlk_CNameIndex& Dlk_CLinkData::IndexOf(const Dlk_VariableList& list) const {
    if (!m_bResolving) return m_oneShotIndex.emplace(list);
    auto it = m_resolveIndexes.find(&list);
    if (it == m_resolveIndexes.end()) it = m_resolveIndexes.emplace(&list, Dlk_CNameIndex(list)).first;
    return it->second;
}

uint32_t Dlk_CLinkData::FindVarAddress(const cls_gclb0smb& symbol, const std::string& pou) const {
    const std::string& name = symbol.GetName();
    const int16_t code = TypeCode(symbol);
    uint32_t address = 0;
    if (IsSystemWithAddress(symbol)) address = AddressOf(IndexOf(m_systemVariables).First(name));
    if (!address && symbol.GetStorage() == STO_T) {
        const Dlk_CNameIndex& temporaries = IndexOf(TemporaryGroup(code));
        address = AddressOf(symbol.GetLocalMark() == 0 ? temporaries.First(name)
                                                       : temporaries.FirstOfPou(name, pou));
    }
    if (!address && symbol.GetObject() == OBJ_C) {
        const auto it = ConstantMap().find(name);
        if (it != ConstantMap().end()) address = AddressOf(IndexOf(it->second).FirstGlobalOrOfPou(name, pou));
    }
    if (!address && symbol.GetRetain()) address = AddressOf(FromEndWithGlobal(IndexOf(RetainGroup()), name, pou));
    if (!address && name.rfind("__MO_", 0) == 0) address = AddressOf(IndexOf(MoGroup(code)).LastOfPou(name, pou));
    if (address) return address;
    switch (code) {
    case DLK_TYPE_STEP:
    case DLK_TYPE_TRANS: return AddressOf(IndexOf(Group(code)).FirstOfPou(name, pou));
    case DLK_TYPE_TYPVA: return AddressOf(IndexOf(Group(code)).First(name));
    case DLK_TYPE_NIL: address = AddressOf(IndexOf(Group(code)).FirstGlobalOrOfPou(name, pou)); break;
    case DLK_TYPE_INSTANCE:
    case 0: break;
    default: address = AddressOf(FromEndWithGlobal(IndexOf(Group(code)), name, pou)); break;
    }
    if (!address) address = AddressOf(FromEndWithGlobal(IndexOf(IoGroup()), name, pou));
    return address;
}

int32_t Dlk_CLinkData::FindPouNumber(const std::string& name) const {
    const auto it = m_pouNumbers.find(plat::text::ToUpperAscii(name));
    return it == m_pouNumbers.end() ? 0 : it->second;
}

int32_t Dlk_CLinkData::FindFunctionNumber(const cls_gclb0smb& symbol) const {
    const auto number = [&](const Dlk_FunctionMap& map) {
        const auto it = map.find(symbol.GetName());
        return it == map.end() ? 0 : it->second.m_lValue;
    };
    switch (symbol.GetOrigin()) {
    case ORG_C: return number(m_cFunctions);
    case ORG_STD: return number(m_stdFunctions);
    case ORG_LIB:
    case ORG_PRJ: return FindPouNumber(symbol.GetName());
    default: return 0;
    }
}

int32_t Dlk_CLinkData::FindBlockNumber(const cls_gclb0smb& symbol) const {
    const auto number = [&](const Dlk_BlockTypeMap& map) {
        const auto it = map.find(symbol.GetName());
        return it == map.end() ? 0 : it->second->m_lNumber;
    };
    switch (symbol.GetOrigin()) {
    case ORG_C: return number(m_iecTypes);
    case ORG_LIB:
    case ORG_PRJ: return FindPouNumber(symbol.GetName());
    case ORG_STD: return number(m_stdTypes);
    default: return 0;
    }
}

uint32_t Dlk_CLinkData::FindInstanceAddress(const cls_gclb0smb& symbol, const std::string& pou) const {
    const auto it = InstanceMap().find(symbol.GetName());
    if (it == InstanceMap().end()) return 0;
    // The instance of that POU, else the last global one.
    const Dlk_CNameIndex& index = IndexOf(it->second);
    const Dlk_CVariable* own = index.FirstOfPou(symbol.GetName(), pou);
    return AddressOf(own ? own : index.LastGlobal(symbol.GetName()));
}

void Dlk_CResolvedSymbols::Clear() {
    m_used = 0;
    if (++m_round != 0) return;
    // After 2^32 POUs the rounds start again from slots marked unused.
    for (Slot& slot : m_slots) slot.round = 0;
    m_round = 1;
}

Dlk_CResolvedSymbols::Slot& Dlk_CResolvedSymbols::Place(const cls_gclb0smb* symbol,
                                                                            bool& made) {
    const size_t mask = m_slots.size() - 1;
    const uint64_t hash = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(symbol)) * 0x9E3779B97F4A7C15ull;
    for (size_t k = static_cast<size_t>(hash >> 32) & mask;; k = (k + 1) & mask) {
        Slot& slot = m_slots[k];
        if (slot.round != m_round) {
            slot.symbol = symbol;
            slot.round = m_round;
            slot.value = Dlk_ResolvedSymbol{};
            ++m_used;
            made = true;
            return slot;
        }
        if (slot.symbol == symbol) {
            made = false;
            return slot;
        }
    }
}

void Dlk_CResolvedSymbols::Grow() {
    std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    const uint32_t round = m_round;
    m_used = 0;
    for (const Slot& slot : old) {
        if (slot.round != round) continue;
        bool made = false;
        Place(slot.symbol, made).value = slot.value;
    }
}

std::pair<Dlk_ResolvedSymbol*, bool> Dlk_CResolvedSymbols::Entry(const cls_gclb0smb* symbol) {
    if ((m_used + 1) * 2 > m_slots.size()) Grow();
    bool made = false;
    Slot& slot = Place(symbol, made);
    return {&slot.value, made};
}

int64_t Dlk_CLinkData::LookUpSymbol(const cls_gclb0smb& symbol, const std::string& pou) const {
    switch (symbol.GetObject()) {
    case OBJ_V:
    case OBJ_C: return FindVarAddress(symbol, pou);
    case OBJ_F: return FindFunctionNumber(symbol);
    case OBJ_B: return FindBlockNumber(symbol);
    case OBJ_O: return FindInstanceAddress(symbol, pou);
    default: return 0;
    }
}

int32_t Dlk_CLinkData::ResolveRecord(dri_CItem& item, int32_t offset, const std::string& pou,
                                     ResolvedSymbols& resolved, Dlk_ResolvePlan* plan, uint32_t index) {
    const cls_gclb0smb* s = item.GetSymbol();
    int64_t value = 0;
    if (s) {
        const bool variable = s->GetObject() == OBJ_V || s->GetObject() == OBJ_C;
        const auto [entry, first] = resolved.Entry(s);
        if (first) {
            entry->value = LookUpSymbol(*s, pou);
            if (variable) TypeCodeOf(*s, entry->type);
            if (plan) {
                entry->slot = plan->slots++;
                m_planTypes.push_back(entry->type);
            }
        } else if (variable && !plan) {
            EnterTypeAgain(*entry);  // as the look-up's TypeCode does
        }
        value = entry->value;
        if (plan) m_planReferences.push_back({index, entry->slot, offset});
    } else if (plan) {
        plan->listSize = 0;  // a reference without a symbol has no slot: no plan
    }
    const int64_t sum = offset + value;
    item.SetValue(static_cast<uint32_t>(sum));
    if (sum != 0) return 0;
    _Trace((s ? s->GetName() : std::string()) + " not found in list ");
    m_strUnresolved = (s ? s->GetName() : std::string("?")) + " in " + pou;
    return 1;
}

void Dlk_CLinkData::OrderSlotsByLastReference(Dlk_ResolvePlan& plan) {
    // From the last reference back: each slot is met last there first.
    m_planMet.assign(plan.slots, 0);
    plan.byLastReference.resize(plan.slots);
    size_t placed = plan.slots;
    for (auto it = m_planReferences.rbegin(); it != m_planReferences.rend() && placed; ++it) {
        if (m_planMet[it->slot]) continue;
        m_planMet[it->slot] = 1;
        plan.byLastReference[--placed] = it->slot;
    }
}

int32_t Dlk_CLinkData::ResolveCodeList(dri_CPouFile& file, const std::string& pou, ResolvedSymbols& resolved) {
    resolved.Clear();
    dri_CItemList& list = file.GetObjectList();
    // A kept file is resolved the same way in the next link while it stays
    // kept: how is noted once, with the file.
    std::unique_ptr<Dlk_ResolvePlan> plan;
    if (file.IsKept()) {
        m_resolvePlans.erase(&file);
        plan = std::make_unique<Dlk_ResolvePlan>();
        plan->listSize = list.size();
        m_planReferences.clear();
        m_planTypes.clear();
    }
    int32_t result = 0;
    int32_t offset = 0;
    // The list does not change while it is resolved.
    const auto begin = list.begin(), end = list.end();
    for (auto it = begin; it != end && result == 0; ++it) {
        dri_CItem& item = **it;
        switch (item.GetTag()) {
        case DRI_TAG_VA_OFFSET: offset = static_cast<int32_t>(OffsetOf(item)); break;
        case DRI_TAG_SYS:
        case DRI_TAG_SYMBOL_REF:
        case DRI_TAG_SYMBOL_REF + 1:
        case DRI_TAG_SYMBOL_REF + 2:
            result = ResolveRecord(item, offset, pou, resolved, plan.get(), static_cast<uint32_t>(it - begin));
            offset = 0;
            break;
        default: break;
        }
    }
    if (!plan) return result;
    // While a plan is made, a variable's type is entered at its symbol's
    // first reference only; each is entered again now, in the order the
    // references last met them, which leaves the type map as entering it at
    // every reference does (also up to a reference not resolved).
    OrderSlotsByLastReference(*plan);
    for (const uint32_t k : plan->byLastReference) EnterType(m_planTypes[k]);
    if (result != 0 || plan->listSize != list.size() || plan->slots > Dlk_ResolvePlan::kMaxSlots) return result;
    plan->references.resize(m_planReferences.size());
    for (size_t k = 0; k < m_planReferences.size(); ++k) {
        const PlannedReference& made = m_planReferences[k];
        plan->references[k] = {made.index, static_cast<uint16_t>(made.slot), static_cast<uint16_t>(made.offset)};
    }
    m_resolvePlans[&file] = std::move(plan);
    return result;
}

bool Dlk_CLinkData::ResolveByPlan(dri_CPouFile& file, const Dlk_ResolvePlan& plan, const std::string& pou,
                                  Dlk_PouLookUps* kept) {
    dri_CItemList& list = file.GetObjectList();
    if (list.size() != plan.listSize) return false;
    m_planSlots.assign(plan.slots, PlanSlot{});
    if (kept) kept->Resize(plan.slots);
    // Each symbol is looked up at its first reference, as the walk of the
    // list does; every reference of a slot must still name its symbol.
    for (const Dlk_ResolvePlan::Reference& reference : plan.references) {
        dri_CItem& item = *list[reference.index];
        const cls_gclb0smb* s = item.GetSymbol();
        PlanSlot& slot = m_planSlots[reference.slot];
        if (!slot.looked) {
            if (!s) return false;
            slot.symbol = s;
            slot.looked = true;
            slot.variable = s->GetObject() == OBJ_V || s->GetObject() == OBJ_C;
            const cls_gclb0smb* entered = nullptr;
            const int16_t code = slot.variable ? TypeCodeOf(*s, entered) : 0;
            if (kept && kept->Matches(reference.slot, *s, code, slot.value)) {
                // The look-up of a variable enters its type (TypeCode).
                if (slot.variable) EnterType(entered);
            } else {
                slot.value = LookUpSymbol(*s, pou);
                if (kept) kept->Take(reference.slot, *s, code, slot.value);
            }
            if (slot.variable) slot.type = entered;
        } else if (s != slot.symbol) {
            return false;
        }
        const int64_t sum = reference.offset + slot.value;
        if (sum == 0) return false;
        item.SetValue(static_cast<uint32_t>(sum));
    }
    // Each reference of a variable enters its type again. The map keeps the
    // type entered last under each name: entering each slot's type in the
    // order of the slots' last references leaves the map as that does.
    for (const uint32_t k : plan.byLastReference)
        if (m_planSlots[k].variable) EnterType(m_planSlots[k].type);
    return true;
}

namespace {

void AppendLookUpNumber(std::string& out, int64_t number) {
    out.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void AppendLookUpText(std::string& out, const std::string& text) {
    AppendLookUpNumber(out, static_cast<int64_t>(text.size()));
    out.append(text);
}

}  // namespace

std::string Dlk_CLinkData::LookUpInputs() const {
    std::string out;
    const auto list = [&out](char kind, int16_t code, const std::string& name, const Dlk_VariableList& variables) {
        out.push_back(kind);
        AppendLookUpNumber(out, code);
        AppendLookUpText(out, name);
        AppendLookUpNumber(out, static_cast<int64_t>(variables.size()));
        for (const Dlk_CVariable* v : variables) {
            AppendLookUpText(out, v->m_strName);
            AppendLookUpText(out, v->m_strOwner);
            AppendLookUpNumber(out, v->m_sScope);
            AppendLookUpNumber(out, v->m_ulAddress);
        }
    };
    VisitLists(list);
    static const std::string kNoName;
    list('S', 0, kNoName, m_systemVariables);
    for (const auto* functions : {&m_cFunctions, &m_stdFunctions}) {
        out.push_back('F');
        AppendLookUpNumber(out, static_cast<int64_t>(functions->size()));
        for (const auto& [name, entry] : *functions) {
            AppendLookUpText(out, name);
            AppendLookUpNumber(out, entry.m_lValue);
        }
    }
    for (const auto* blocks : {&m_iecTypes, &m_stdTypes}) {
        out.push_back('B');
        AppendLookUpNumber(out, static_cast<int64_t>(blocks->size()));
        for (const auto& [name, type] : *blocks) {
            AppendLookUpText(out, name);
            AppendLookUpNumber(out, type ? type->m_lNumber : -1);
        }
    }
    out.push_back('P');
    AppendLookUpNumber(out, static_cast<int64_t>(m_pouRecords.size()));
    for (const Dlk_CPouNumber& record : m_pouRecords) {
        AppendLookUpText(out, record.m_strName);
        AppendLookUpNumber(out, record.m_lNumber);
    }
    return out;
}

void Dlk_CLinkData::TakeLookUps() {
    m_lookUps.reset();
    if (m_keptKey.empty()) return;
    m_lookUps = dlk_lookups::Take(m_keptKey);
    if (!m_lookUps) m_lookUps = std::make_unique<Dlk_CKeptLookUps>();
    std::string inputs = LookUpInputs();
    if (m_lookUps->inputs != inputs) {
        m_lookUps->pous.clear();
        m_lookUps->inputs = std::move(inputs);
    }
    ++m_lookUps->round;
}

Dlk_PouLookUps* Dlk_CLinkData::LookUpsOf(const std::string& pou) {
    if (!m_lookUps) return nullptr;
    Dlk_PouLookUps& kept = m_lookUps->pous[pou];
    kept.round = m_lookUps->round;
    return &kept;
}

int32_t Dlk_CLinkData::_ResolvePouReferences() {
    // The lists searched stay as they are until the end: each is indexed
    // once, on its first look-up.
    m_bResolving = true;
    m_resolveIndexes.clear();
    m_lookUps.reset();
    bool lookUpsTaken = false;
    struct EndResolving {
        Dlk_CLinkData& link;
        ~EndResolving() {
            link.m_bResolving = false;
            link.m_resolveIndexes.clear();
            if (!link.m_lookUps) return;
            // The files this link did not resolve leave.
            std::erase_if(link.m_lookUps->pous,
                          [round = link.m_lookUps->round](const auto& entry) { return entry.second.round != round; });
            dlk_lookups::Give(link.m_keptKey, std::move(link.m_lookUps));
        }
    } end{*this};
    ResolvedSymbols resolved;
    m_plannedPous = 0;
    for (const auto& file : m_pouFiles) {
        const std::string pou = file->GetName();
        const auto plan = m_resolvePlans.find(file.get());
        // The look-ups kept are taken once a file is resolved through its
        // plan (the files read anew keep none).
        if (plan != m_resolvePlans.end() && !lookUpsTaken) {
            TakeLookUps();
            lookUpsTaken = true;
        }
        const bool planned = plan != m_resolvePlans.end() &&
                             ResolveByPlan(*file, *plan->second, pou, file->IsKept() ? LookUpsOf(pou) : nullptr);
        if (planned) ++m_plannedPous;
        if (!planned && ResolveCodeList(*file, pou, resolved)) return 1;
        for (auto& item : *file->GetLinkList()) {
            if (item->GetTag() != DRI_TAG_SYMBOL_REF || !item->GetSymbol()) continue;
            const std::string& name = item->GetSymbol()->GetName();
            const Dlk_CVariable* v = IndexOf(Group(DLK_TYPE_STEP)).FirstOfPou(name, pou);
            if (!v) v = IndexOf(Group(DLK_TYPE_TRANS)).FirstOfPou(name, pou);
            item->SetValue(AddressOf(v));
        }
    }
    return 0;
}

int32_t Dlk_CLinkData::_ResolveIOReferences() {
    int32_t failures = 0;
    // The references of the link part and those of the tables (the channel
    // and device entries the image generator writes into "__DEFIO").
    auto resolve = [&](dri_CObjectFileWithManyTAndL& file, dri_CItemList& items) {
        std::string device;
        for (auto& item : items) {
            if (item->GetTag() == DRI_TAG_TABLE_INDEX) {
                file.GetSymbTableAt(item->GetShort(), device);
                continue;
            }
            if (item->GetTag() != DRI_TAG_SYMBOL_REF) continue;
            const cls_gclb0smb* s = item->GetSymbol();
            const Dlk_CVariable* v = s ? FindIoVariable(Dlk_IoKey(s->GetName(), device)) : nullptr;
            device.clear();
            if (!v || v->m_ulAddress == 0) {
                ++failures;
                continue;
            }
            item->SetValue(v->m_ulAddress);
        }
    };
    for (const auto& file : m_ioFiles) {
        resolve(*file, *file->GetLinkList());
        resolve(*file, file->GetObjectList());
    }
    return failures;
}
