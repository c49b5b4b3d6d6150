// Link variables of a resource: the compiler's symbols of the global
// variable file, of each POU and of the I/O data file made into link
// variables, and the system variables at their fixed addresses.
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_BindingLetters.h"
#include "toolchain/linker/Dlk_LinkData.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <string_view>

using namespace gclb;

namespace {

struct ElementaryCode {
    uint32_t type;
    int16_t code;
};
constexpr ElementaryCode kElementary[] = {
    {T_BOOL, DLK_TYPE_BOOL},   {T_DINT, DLK_TYPE_DINT},   {T_REAL, DLK_TYPE_REAL},   {T_TIME, DLK_TYPE_TIME},
    {T_STRING, DLK_TYPE_STRING}, {T_SINT, DLK_TYPE_SINT}, {T_USINT, DLK_TYPE_USINT}, {T_INT, DLK_TYPE_INT},
    {T_UINT, DLK_TYPE_UINT},   {T_UDINT, DLK_TYPE_UDINT}, {T_LINT, DLK_TYPE_LINT},   {T_ULINT, DLK_TYPE_ULINT},
    {T_DATE, DLK_TYPE_DATE},   {T_LREAL, DLK_TYPE_LREAL},
};

// The elementary type fields are multiples of 0x400 below 0x5000: the link
// codes of kElementary by the field's multiple, 0 where none is listed.
constexpr uint32_t kElementaryStep = 0x400;
constexpr size_t kElementarySlots = 0x5000 / kElementaryStep;
constexpr std::array<int16_t, kElementarySlots> ElementaryBySlot() {
    std::array<int16_t, kElementarySlots> slots{};
    for (const ElementaryCode& e : kElementary) slots[e.type / kElementaryStep] = e.code;
    return slots;
}
constexpr std::array<int16_t, kElementarySlots> kElementaryBySlot = ElementaryBySlot();
static_assert(kElementaryBySlot[T_LREAL / kElementaryStep] == DLK_TYPE_LREAL &&
              kElementaryBySlot[T_BOOL / kElementaryStep] == DLK_TYPE_BOOL);

// The link code of an elementary type field; 0 for any other.
int16_t Elementary(uint32_t type) {
    if (type % kElementaryStep != 0 || type / kElementaryStep >= kElementarySlots) return 0;
    return kElementaryBySlot[type / kElementaryStep];
}

// The symbol carries an element type of its own: an array declared on the variable.
bool HasOwnElementType(const cls_gclb0smb& s) { return s.GetArrayTableRef() != -1; }

// The symbol's type symbol: its own, else the one of its stored number.
const cls_gclb0smb* TypeSymbolIn(const cls_gclb0tsy* types, const cls_gclb0smb& symbol) {
    if (symbol.GetTypeSymbol()) return symbol.GetTypeSymbol();
    return types ? types->GetAt(symbol.GetStoredTypeNumber()) : nullptr;
}

// The link type code of a symbol (0 for a type not recognised), and in
// `entered` the type symbol met on the way (none: null), which the type map
// takes.
int16_t LinkTypeCode(const cls_gclb0tsy* types, const cls_gclb0smb& symbol, const cls_gclb0smb*& entered) {
    entered = nullptr;
    if (HasOwnElementType(symbol)) return DLK_TYPE_ARRAY;
    if (symbol.GetObject() == OBJ_O) return DLK_TYPE_INSTANCE;
    if (const int16_t code = Elementary(symbol.GetType())) return code;
    const cls_gclb0smb* type = TypeSymbolIn(types, symbol);
    if (!type) return 0;
    entered = type;
    if (type->GetObject() != OBJ_A && type->GetObject() != OBJ_S)
        if (const int16_t code = Elementary(type->GetType())) return code;
    // Compared as views: a name of another length is told apart at once.
    const std::string_view name = type->GetName();
    if (name == std::string_view("__TYPVA")) return DLK_TYPE_TYPVA;
    if (name == std::string_view("NIL")) return DLK_TYPE_NIL;
    if (name == std::string_view("_STEP_TYPE")) return DLK_TYPE_STEP;
    if (name == std::string_view("_TRANSITION_TYPE")) return DLK_TYPE_TRANS;
    if (type->GetObject() == OBJ_S) return DLK_TYPE_STRUCTURE;
    if (type->GetObject() == OBJ_A) return DLK_TYPE_ARRAY;
    return 0;
}

bool IsVariableOrConstant(const cls_gclb0smb& s) { return s.GetObject() == OBJ_V || s.GetObject() == OBJ_C; }

std::string Key(const std::string& name, const std::string& owner) { return name + ":" + owner; }

// The key of the variable map as its name and owner, for a look-up.
Dlk_JoinedKey KeyParts(std::string_view name, std::string_view owner) { return {name, ':', owner}; }

// The link scope of a symbol's variable: by its storage, a temporary by
// whether it is marked as its POU's own.
int16_t ScopeOfStorage(const cls_gclb0smb& symbol) {
    switch (symbol.GetStorage()) {
    case STO_G: return DLK_SCOPE_GLOBAL;
    case STO_L: return DLK_SCOPE_LOCAL;
    case STO_T: return symbol.GetLocalMark() ? DLK_SCOPE_LOCAL : DLK_SCOPE_GLOBAL;
    default: return 0;
    }
}

}  // namespace

std::string Dlk_IoKey(const std::string& name, const std::string& device) {
    const std::string upper = plat::text::ToUpperAscii(name);
    return device.empty() ? upper : upper + "@" + device;
}

const cls_gclb0smb* Dlk_CLinkData::TypeSymbolOf(const cls_gclb0smb& symbol) const {
    return TypeSymbolIn(m_pTypes, symbol);
}

void Dlk_CLinkData::EnterType(const cls_gclb0smb* type) const {
    // The same type as the last one entered is in the map already (most
    // references in a row are of one type).
    if (!type || type == m_pLastTypeEntered) return;
    // Each type's entry is found once; the entry a type found before is
    // taken again while it still bears the type's name.
    auto [slot, fresh] = m_typeEntries.try_emplace(type);
    if (fresh || slot->second->first != type->GetName())
        slot->second = m_typeMap.try_emplace(type->GetName()).first;
    slot->second->second = type;
    m_pLastTypeEntered = type;
}

void Dlk_CLinkData::EnterTypeAgain(Dlk_ResolvedSymbol& entry) const {
    const cls_gclb0smb* type = entry.type;
    if (!type || type == m_pLastTypeEntered) return;
    // The entry found before is the map's only one of that name while it
    // still bears the type's name; EnterType would set that one too.
    if (entry.typeEntry && entry.typeEntry->first == type->GetName()) {
        entry.typeEntry->second = type;
        m_pLastTypeEntered = type;
        return;
    }
    EnterType(type);
    entry.typeEntry = &*m_typeEntries.find(type)->second;
}

int16_t Dlk_CLinkData::TypeCode(const cls_gclb0smb& symbol) const {
    const cls_gclb0smb* entered = nullptr;
    const int16_t code = LinkTypeCode(m_pTypes, symbol, entered);
    EnterType(entered);
    return code;
}

int16_t Dlk_CLinkData::TypeCodeOf(const cls_gclb0smb& symbol, const cls_gclb0smb*& entered) const {
    return LinkTypeCode(m_pTypes, symbol, entered);
}

std::string Dlk_CLinkData::TypeNameOf(const cls_gclb0smb& symbol, int16_t code) const {
    const cls_gclb0smb* type = TypeSymbolOf(symbol);
    if (code >= DLK_TYPE_STEP && code <= DLK_TYPE_STRUCTURE && HasOwnElementType(symbol) && m_pTypes)
        type = m_pTypes->GetAt(symbol.GetArrayTableRef());
    if (!type) return {};
    if (code == DLK_TYPE_INSTANCE) {
        const cls_gclb0smb* block = m_pFbTypes ? m_pFbTypes->FindByName(type->GetName()) : nullptr;
        return block ? block->GetName() : std::string();
    }
    return type->GetName();
}

std::unique_ptr<Dlk_CVariable> Dlk_CLinkData::_CreateVar(const cls_gclb0smb& symbol, bool constant, bool io) {
    std::unique_ptr<Dlk_CVariable> v = io ? std::make_unique<Dlk_CIoVariable>() : std::make_unique<Dlk_CVariable>();
    const int16_t code = TypeCode(symbol);
    // An array declared on the variable has its own array type, unless the
    // variable holds the array's address (an array input of a function).
    const cls_gclb0smb* type = TypeSymbolOf(symbol);
    const bool byAddress = type && type->GetName() == "__TYPVA";
    if (HasOwnElementType(symbol) && m_pTypes && !byAddress)
        if (const cls_gclb0smb* own = m_pTypes->GetAt(symbol.GetArrayTableRef())) type = own;
    v->m_lConstant = constant ? 1 : 0;
    v->m_lRetain = symbol.GetRetain() ? 1 : 0;
    v->m_lTemporary = symbol.GetStorage() == STO_T ? 1 : 0;
    v->m_strName = symbol.GetName();
    v->m_strAlias = symbol.GetSecondName();
    v->m_lMemoryOutput = symbol.GetName().rfind("__MO_", 0) == 0 ? 1 : 0;
    v->m_sScope = ScopeOfStorage(symbol);
    v->m_lSymbolNumber = symbol.GetNumber();
    v->m_sTypeCode = code;
    v->m_lTypeNumber = type ? type->GetNumber() : symbol.GetStoredTypeNumber();
    v->m_lArrayOfInstances = code == DLK_TYPE_ARRAY && HasOwnElementType(symbol) ? 1 : 0;
    v->m_strTypeName = TypeNameOf(symbol, code);
    v->m_lUserAddress = symbol.GetUserAddress();
    v->m_pTypeSymbol = type;
    const uint32_t attribute = symbol.GetAttribute();
    v->m_sDirection = attribute == ATT_INPUT ? DLK_DIR_INPUT : attribute == ATT_OUTPUT ? DLK_DIR_OUTPUT : DLK_DIR_INTERNAL;
    v->m_lParameter = symbol.GetDataClass() == DC_PARAM ? 1 : 0;
    const uint32_t access = symbol.GetPrimitive();
    v->m_lAccess = access == ACC_F ? 1 : access == ACC_R ? 2 : 3;
    // A STRING takes its maximum length and the characters ahead of its text.
    const int32_t size = code == DLK_TYPE_INSTANCE && type ? type->GetSize()
                         : code == DLK_TYPE_STRING     ? symbol.GetStringStorage()
                                                       : symbol.GetSize();
    v->m_ulSize = static_cast<uint32_t>(size < 0 ? 0 : size);
    if (const std::string* value = symbol.get_valeur()) {
        v->m_strValue = *value;
        v->m_lHasInitialValue = 1;
    }
    if (code == DLK_TYPE_INSTANCE) {
        const cls_gclb0smb* block = m_pBlocks && type ? m_pBlocks->FindByName(type->GetName()) : nullptr;
        v->m_lBlockNumberSet = 1;
        v->m_lBlockNumber = block && block->HasIndex() ? 1 : 0;
    }
    return v;
}

Dlk_CVariable* Dlk_CLinkData::Keep(std::unique_ptr<Dlk_CVariable> v) {
    m_owned.push_back(std::move(v));
    return m_owned.back().get();
}

bool Dlk_CLinkData::Enter(Dlk_CVariable* v) {
    const auto [it, added] = m_variableMap.emplace(Key(v->m_strName, v->m_strOwner), v);
    if (!added) {
        it->second->m_strAlias = v->m_strAlias;
        return false;
    }
    TestVar(v);
    return true;
}

Dlk_CVariable* Dlk_CLinkData::FindVariable(const std::string& name, const std::string& owner) const {
    const auto it = m_variableMap.find(KeyParts(name, owner));
    return it == m_variableMap.end() ? nullptr : it->second;
}

void Dlk_CLinkData::ReadBindingLetters(const std::string& folder, const std::string& extension) {
    Dlk_ReadBindingLetters(folder, extension, [this](const std::string& key) {
        const auto it = m_variableMap.find(key);
        return it == m_variableMap.end() ? nullptr : it->second;
    });
}

Dlk_CVariable* Dlk_CLinkData::FindIoVariable(const std::string& key) const {
    const auto it = m_ioVariableMap.find(key);
    return it == m_ioVariableMap.end() ? nullptr : it->second;
}

void Dlk_CLinkData::MakeSystemVariable(const cls_gclb0smb& symbol) {
    std::unique_ptr<Dlk_CVariable> v = _CreateVar(symbol, symbol.GetObject() == OBJ_C, false);
    v->m_ulAddress = static_cast<uint32_t>(symbol.GetUserAddress());
    m_pendingSystem.insert(m_pendingSystem.begin(), Keep(std::move(v)));
}

void Dlk_CLinkData::PlaceSystemVariables() {
    Dlk_VariableList pending = m_pendingSystem;
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Dlk_CVariable* a, const Dlk_CVariable* b) { return a->m_ulAddress > b->m_ulAddress; });
    for (Dlk_CVariable* v : pending) {
        m_main.insert(m_main.begin(), v);
        m_systemVariables.insert(m_systemVariables.begin(), v);
    }
    m_pendingSystem.clear();
}

int32_t Dlk_CLinkData::_CreateLocalVarList(const cls_gclb0tsy& table, const std::string& pou) {
    int32_t result = 0;
    // Whether doubles are traced: asked at the first, unless the pass over
    // every POU asked once for all of them.
    int tracing = m_iTracingDoubles;
    table.ForEach([&](cls_gclb0smb* s) {
        const uint32_t storage = s->GetStorage(), object = s->GetObject();
        const bool stored = storage == STO_L || storage == STO_T || object == OBJ_C;
        const bool callable = object == OBJ_F || object == OBJ_B || object == OBJ_O;
        if (!stored && !callable) return;
        if (IsVariableOrConstant(*s) && s->GetOriginField() == ORG_SYS && s->GetUserAddress() != 0) {
            MakeSystemVariable(*s);
            return;
        }
        if (IsVariableOrConstant(*s) || object == OBJ_O) {
            // Locals, and temporaries marked as the POU's own, belong to the POU.
            const bool own = ScopeOfStorage(*s) == DLK_SCOPE_LOCAL;
            const auto known = m_variableMap.find(KeyParts(s->GetName(), own ? std::string_view(pou) : ""));
            if (known != m_variableMap.end()) {
                // Met before (most often a constant or a shared temporary of
                // another POU): the variable there takes the alias, as Enter
                // hands it on, and the type is entered as making the
                // variable again would.
                TypeCode(*s);
                known->second->m_strAlias = s->GetSecondName();
                if (object != OBJ_C && s->GetDataClass() != DC_PARAM &&
                    (tracing < 0 ? (tracing = Tracing()) : tracing))
                    _Trace("_CreateLocalVarList: variable en double: " + s->GetName() + " " + pou);
            } else {
                std::unique_ptr<Dlk_CVariable> made = _CreateVar(*s, object == OBJ_C, false);
                if (own) made->m_strOwner = pou;
                if (!Enter(Keep(std::move(made)))) m_owned.pop_back();
            }
        }
        if (object == OBJ_O || object == OBJ_B) {
            if (const int32_t failed = _CreateFBData(*s, pou)) {
                _Trace(s->GetName() + " : Create FB data failed");
                m_output.CountError();
                m_output._Message(dlk_msg::FB_DATA_NOT_CREATED);
                result = failed;
            }
        } else if (object == OBJ_F) {
            if (const int32_t failed = _CreateFunctionData(*s)) {
                _Trace(s->GetName() + " : Create function data failed");
                m_output.CountError();
                m_output._Message(dlk_msg::FUNCTION_DATA_NOT_CREATED);
                result = failed;
            }
        }
    });
    return result;
}

int32_t Dlk_CLinkData::_ExtractPouData() {
    int32_t result = 0;
    // Asked once here: asking reads the environment, and most tables hold a double.
    m_iTracingDoubles = Tracing() ? 1 : 0;
    for (size_t k = 0; k < m_pouFiles.size(); ++k) {
        dri_CPouFile& file = *m_pouFiles[k];
        const int32_t failed = file.GetTable() ? _CreateLocalVarList(*file.GetTable(), file.GetName()) : 1;
        if (failed) _Trace("error to extract data from pou number : " + std::to_string(k + 1));
        result += failed;
    }
    m_iTracingDoubles = -1;
    return result;
}

int32_t Dlk_CLinkData::_CreateGlobalVar(const cls_gclb0tsy& table) {
    int32_t result = 0;
    table.ForEach([&](cls_gclb0smb* s) {
        const uint32_t object = s->GetObject();
        if (s->GetOriginField() == ORG_SYS && IsVariableOrConstant(*s)) {
            if (s->GetUserAddress() != 0) {
                MakeSystemVariable(*s);
                return;
            }
            Dlk_CVariable* v = Keep(_CreateVar(*s, false, false));
            if (m_variableMap.emplace(Key(v->m_strName, ""), v).second) {
                v->m_lTarget = 1;
                m_systemWithoutAddress.push_back(v);
                TestVar(v);
            } else {
                m_owned.pop_back();
            }
            return;
        }
        if (!IsVariableOrConstant(*s) && object != OBJ_O && object != OBJ_B) return;
        if (object != OBJ_B) {
            std::unique_ptr<Dlk_CVariable> made = _CreateVar(*s, false, false);
            if (object == OBJ_C) made->m_lHasInitialValue = 0;
            Dlk_CVariable* v = Keep(std::move(made));
            if (!Enter(v)) {
                if (object != OBJ_C && !v->m_lParameter)
                    _Trace("_CreateGlobalVar: variable en double: " + v->m_strName);
                m_owned.pop_back();
                return;
            }
        }
        if (object == OBJ_O) {
            if (const int32_t failed = _CreateFBData(*s, "")) {
                _Trace(s->GetName() + " : Create FB data failed");
                m_output.CountError();
                m_output._Message(dlk_msg::FB_DATA_NOT_CREATED);
                result = failed;
            }
        }
    });
    return result;
}

void Dlk_CLinkData::CloseIoBlock(int32_t counter, int32_t members, int16_t elementCode) {
    Dlk_CIoBlock block;
    block.m_lBlockNumber = counter;
    block.m_lMembers = members;
    block.m_sElementTypeCode = elementCode;
    m_groupList.push_back(block);
}

Dlk_CVariable* Dlk_CLinkData::_CreateIOVar(const cls_gclb0smb* symbol, int32_t group, const std::string& device) {
    if (!symbol) return nullptr;
    std::unique_ptr<Dlk_CVariable> v = _CreateVar(*symbol, false, true);
    if (v->m_sTypeCode == DLK_TYPE_ARRAY) {
        const cls_gclb0smb* type = v->m_pTypeSymbol;
        if (type) {
            const cls_gclb0smb* element = type->GetTypeSymbol();
            int16_t code = Elementary(type->GetType());
            if (!code && element) code = Elementary(element->GetType());
            v->m_sElementTypeCode = code;
            if (code == DLK_TYPE_STRING) {
                v->m_ulElementSize = static_cast<uint32_t>(type->GetLength());
                m_ulStringElementSize = v->m_ulElementSize;
                m_lStringsToCome =
                    v->m_ulElementSize ? static_cast<int32_t>(v->m_ulSize / v->m_ulElementSize) - 1 : 0;
            } else {
                v->m_ulElementSize = element ? static_cast<uint32_t>(element->GetSize()) : v->m_ulSize;
            }
        } else {
            v->m_sElementTypeCode = DLK_TYPE_ARRAY;
            v->m_ulElementSize = v->m_ulSize;
        }
    } else {
        v->m_sElementTypeCode = v->m_sTypeCode;
        if (v->m_sTypeCode == DLK_TYPE_STRING && m_lStringsToCome > 0) {
            v->m_ulElementSize = m_ulStringElementSize;
            --m_lStringsToCome;
        } else {
            v->m_ulElementSize = v->m_ulSize;
        }
    }
    v->m_lGroupNumber = group;
    if (v->m_sScope == DLK_SCOPE_LOCAL) v->m_strOwner = device;
    Dlk_CVariable* kept = Keep(std::move(v));
    m_variableMap.emplace(Key(kept->m_strName, kept->m_sScope == DLK_SCOPE_LOCAL ? device : ""), kept);
    TestVar(kept);
    return kept;
}

int32_t Dlk_CLinkData::_CreateIOVars(dri_CObjectFileWithManyTAndL& file) {
    int32_t errors = 0, counter = 0, members = 0;
    int16_t lastCode = 0;
    const dri_CItemList& items = *file.GetLinkList();
    for (size_t k = 0; k < items.size();) {
        const dri_CItem& item = *items[k];
        if (item.GetTag() == DRI_TAG_CONST16) {
            if (counter > 0) CloseIoBlock(counter, members, lastCode);
            members = 0;
            ++counter;
            ++k;
            continue;
        }
        std::string device;
        if (item.GetTag() == DRI_TAG_TABLE_INDEX) {
            file.GetSymbTableAt(item.GetShort(), device);
            ++k;
        }
        if (k >= items.size()) break;
        Dlk_CVariable* v = _CreateIOVar(items[k]->GetSymbol(), counter, device);
        ++k;
        if (!v) {
            ++errors;
        } else {
            for (int n = 0; n < 3 && k < items.size(); ++n, ++k) v->SetIoValue(n, static_cast<int32_t>(items[k]->GetLong()));
            if (k < items.size()) v->SetIoValue(3, items[k++]->GetByte() ? 1 : 0);
            m_ioVariableMap[Dlk_IoKey(v->m_strName, device)] = v;
            ++members;
            lastCode = v->m_sElementTypeCode;
        }
    }
    if (counter > 0) CloseIoBlock(counter, members, lastCode);
    return errors;
}
