// Address resolution of POU code: after the layout every reference record
// of the POUs' code, of their SFC link part and of the I/O data file takes
// the address of its variable or the number of its function or block type.
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_LinkData.h"
#include "platform/text/Text.h"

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

int32_t Dlk_CLinkData::ResolveRecord(dri_CItem& item, int32_t offset, const std::string& pou,
                                     ResolvedSymbols& resolved) {
    const cls_gclb0smb* s = item.GetSymbol();
    int64_t value = 0;
    if (s) {
        const bool variable = s->GetObject() == OBJ_V || s->GetObject() == OBJ_C;
        const auto [it, first] = resolved.try_emplace(s);
        if (first) {
            switch (s->GetObject()) {
            case OBJ_V:
            case OBJ_C: it->second.value = FindVarAddress(*s, pou); break;
            case OBJ_F: it->second.value = FindFunctionNumber(*s); break;
            case OBJ_B: it->second.value = FindBlockNumber(*s); break;
            case OBJ_O: it->second.value = FindInstanceAddress(*s, pou); break;
            default: break;
            }
            if (variable) it->second.type = TypeEnteredBy(*s);
        } else if (variable) {
            EnterType(it->second.type);  // as the look-up's TypeCode does
        }
        value = it->second.value;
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
        resolved.clear();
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
