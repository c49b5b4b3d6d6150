// Address resolution of POU code: after the layout every reference record
// of the POUs' code, of their SFC link part and of the I/O data file takes
// the address of its variable or the number of its function or block type.
#include "toolchain/core/Gclb_Table.h"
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

int32_t Dlk_CLinkData::ResolveRecord(dri_CItem& item, int32_t offset, const std::string& pou,
                                     ResolvedSymbols& resolved) {
    const cls_gclb0smb* s = item.GetSymbol();
    int64_t value = 0;
    if (s) {
        const bool variable = s->GetObject() == OBJ_V || s->GetObject() == OBJ_C;
        const auto [entry, first] = resolved.Entry(s);
        if (first) {
            switch (s->GetObject()) {
            case OBJ_V:
            case OBJ_C: entry->value = FindVarAddress(*s, pou); break;
            case OBJ_F: entry->value = FindFunctionNumber(*s); break;
            case OBJ_B: entry->value = FindBlockNumber(*s); break;
            case OBJ_O: entry->value = FindInstanceAddress(*s, pou); break;
            default: break;
            }
            if (variable) entry->type = TypeEnteredBy(*s);
        } else if (variable) {
            EnterTypeAgain(*entry);  // as the look-up's TypeCode does
        }
        value = entry->value;
    }
    const int64_t sum = offset + value;
    item.SetValue(static_cast<uint32_t>(sum));
    if (sum != 0) return 0;
    _Trace((s ? s->GetName() : std::string()) + " not found in list ");
    m_strUnresolved = (s ? s->GetName() : std::string("?")) + " in " + pou;
    return 1;
}

int32_t Dlk_CLinkData::_ResolvePouReferences() {
    // The lists searched stay as they are until the end: each is indexed
    // once, on its first look-up.
    m_bResolving = true;
    m_resolveIndexes.clear();
    struct EndResolving {
        const Dlk_CLinkData& link;
        ~EndResolving() {
            link.m_bResolving = false;
            link.m_resolveIndexes.clear();
        }
    } end{*this};
    ResolvedSymbols resolved;
    for (const auto& file : m_pouFiles) {
        const std::string pou = file->GetName();
        resolved.Clear();
        int32_t offset = 0;
        for (auto& item : file->GetObjectList()) {
            switch (item->GetTag()) {
            case DRI_TAG_VA_OFFSET: offset = static_cast<int32_t>(item->GetLong() & 0xFFFF); break;
            case DRI_TAG_SYS:
            case DRI_TAG_SYMBOL_REF:
            case DRI_TAG_SYMBOL_REF + 1:
            case DRI_TAG_SYMBOL_REF + 2:
                if (ResolveRecord(*item, offset, pou, resolved)) return 1;
                offset = 0;
                break;
            default: break;
            }
        }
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
