// Function block and function data of a resource: the block types and
// functions its POUs use, with their numbers, every instance of each block
// type, and the C and SFC block instances nested in IEC block instances.
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/linker/Dlk_LinkData.h"
#include "platform/text/Text.h"

#include <list>
#include <unordered_map>

using namespace gclb;

namespace {

// Nested instance records deeper than this are not followed (a block that
// holds itself would never end).
constexpr int kMaxNesting = 32;

bool ContainsCOrSfc(const cls_gclb0smb& block) { return block.GetValueA() != 0 || block.GetValueB() != 0; }
bool IsSfcBlock(const cls_gclb0smb& block) { return block.HasIndex(); }
bool IsIecOrigin(uint32_t origin) { return origin == ORG_LIB || origin == ORG_PRJ; }

// The instance carries its own data (the reader marks the instances that
// stand for no data as not used).
bool HasCData(const cls_gclb0smb& instance) { return instance.GetUsed() != USED_NOT; }

// The text after the last dot, so "A.B.C" gives "C"; a name without a dot comes back whole.
std::string LastNamePart(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::unique_ptr<Dlk_CInstance> NewInstance(const std::string& name, const std::string& pou) {
    auto instance = std::make_unique<Dlk_CInstance>();
    instance->m_strName = name;
    instance->SetOwnerText(pou);
    return instance;
}

void SetSfcProperties(Dlk_CBlockType& record, const cls_gclb0smb& block, int32_t sfcNumber) {
    record.m_lSecondNumber = sfcNumber;
    record.m_lThird = block.GetIndex();
    record.m_lSecondFlag = 1;
    record.m_lFurther1 = block.GetValueG();
}

}  // namespace

bool Dlk_CLinkData::IsConversionFunction(const std::string& name) const {
    for (const std::string& c : m_conversionFunctions)
        if (plat::text::EqualsNoCase(c, name)) return true;
    return false;
}

// Finds or makes the record of a type name. Number and kind count only when the record is made; a
// later call with other values leaves them as they are, though the caller's number look-up has run
// by then all the same. The record lives on the heap, so the returned reference stays good while
// the map grows.
Dlk_CBlockType& Dlk_CLinkData::TypeRecord(Dlk_BlockTypeMap& map, const std::string& name, int32_t number,
                                          int16_t kind) {
    std::unique_ptr<Dlk_CBlockType>& record = map[name];
    if (!record) {
        record = std::make_unique<Dlk_CBlockType>();
        record->m_lNumber = number;
        record->m_sKind = kind;
        record->m_strName = name;
    }
    return *record;
}

// Number of a POU by its name without regard to case, or -1 when there is no POU list or no such
// name. The upper-case index is built on the first call that needs it, and of two POUs with the
// same name the first keeps its number.
int32_t Dlk_CLinkData::SfcNumber(const std::string& block) const {
    if (!m_pPous) return -1;
    if (m_pouNumbersByName.empty())
        for (const Drb_CResourcePou& p : *m_pPous)
            m_pouNumbersByName.try_emplace(plat::text::ToUpperAscii(p.m_strName), p.m_lNumber);
    const auto found = m_pouNumbersByName.find(plat::text::ToUpperAscii(block));
    return found == m_pouNumbersByName.end() ? -1 : found->second;
}

// Walks the locals of a block and records the C and SFC instances in it. An IEC block that merely
// contains such instances gets no record of its own: the walk goes into it with a longer path and
// a larger offset. `enclosing` stays the outermost instance throughout, so nested records of every
// depth become its direct children.
void Dlk_CLinkData::RecordNested(const cls_gclb0smb& block, Dlk_CInstance& enclosing, const std::string& path,
                                 int32_t offset, const std::string& pou, int depth) {
    if (depth > kMaxNesting || !m_pTypes) return;
    const auto* layout = dynamic_cast<const cls_gclb0str*>(m_pTypes->FindByName(block.GetName()));
    const int32_t fieldsBefore = block.GetInputCount() + block.GetOutputCount();
    // The first local of an SFC block is passed over, but it still counts in the field number,
    // because `i` is not shifted.
    for (int32_t i = IsSfcBlock(block) ? 1 : 0; i < block.GetLocalCount(); ++i) {
        const cls_gclb0smb* local = block.GetLocal(i);
        const cls_gclb0smb* type = local ? local->GetBlockType() : nullptr;
        if (!type) continue;
        const bool cType = type->GetOrigin() == ORG_C, sfcType = IsSfcBlock(*type);
        if (!cType && !sfcType && !ContainsCOrSfc(*type)) continue;
        // Layout fields are numbered from 1 with inputs and outputs ahead of the locals: with 2
        // inputs and 1 output, local 0 is field 4. Without a layout, or with a negative offset,
        // the member is placed at the start of its block.
        const int32_t fieldOffset = layout ? layout->GetFieldOffset(i + fieldsBefore + 1) : -1;
        const int32_t at = offset + (fieldOffset < 0 ? 0 : fieldOffset);
        const std::string member = LastNamePart(local->GetName());
        if (ContainsCOrSfc(*type) && !cType && !sfcType) {
            const cls_gclb0smb* inner = m_pBlocks ? m_pBlocks->FindByName(type->GetName()) : nullptr;
            // Offsets add up on the way down: a block at field offset 20 with a C instance at 8
            // inside it gives that instance the relative offset 28.
            if (inner) RecordNested(*inner, enclosing, path + "." + member, at, pou, depth + 1);
            continue;
        }
        // From here the type is a C or an SFC block. A local with a dotted name is put under the
        // full path, one without a dot directly under the outermost instance; at depth 0 both are
        // the same name.
        const std::string base = local->GetName().find('.') != std::string::npos ? path : enclosing.m_strName;
        auto nested = NewInstance(base + "." + member, pou);
        nested->m_lRelative = at;
        Dlk_CBlockType& record =
            cType ? TypeRecord(m_iecTypes, type->GetName(), m_numbering.CBlockNumber(type->GetName(), 0),
                               type->GetValueF())
                  : TypeRecord(m_iecTypes, type->GetName(),
                               m_numbering.IecBlockNumber(type->GetName(), SfcNumber(type->GetName())),
                               type->GetValueF());
        if (sfcType) {
            record.m_lFlag = 1;
            SetSfcProperties(record, *type, SfcNumber(type->GetName()));
        }
        // The type record keeps a twin that takes the nested record's address.
        auto twin = NewInstance(nested->m_strName, pou);
        twin->m_lRelative = at;
        // The bare pointers are noted before the two moves below empty the unique_ptrs. The moves
        // hand over ownership without moving the objects, so the pair stays valid as long as both
        // records are kept.
        m_nestedTwins.emplace_back(nested.get(), twin.get());
        record.m_instances.push_back(std::move(twin));
        enclosing.m_children.push_back(std::move(nested));
    }
}

// Takes either an instance or a block symbol: a block symbol makes at most the type record, an
// instance also adds itself to it. Returns 1 for an instance whose block is not in the block table
// or has the number -2, and 0 otherwise, also when nothing had to be recorded.
int32_t Dlk_CLinkData::_CreateFBData(const cls_gclb0smb& symbol, const std::string& pou) {
    const bool instance = symbol.GetObject() == OBJ_O;
    const cls_gclb0smb* block = &symbol;
    if (instance) {
        const cls_gclb0smb* type = TypeSymbolOf(symbol);
        block = type && m_pBlocks ? m_pBlocks->FindByName(type->GetName()) : nullptr;
        if (!block) return 1;
    } else if (const cls_gclb0smb* declared = m_pBlocks ? m_pBlocks->FindByName(symbol.GetName()) : nullptr) {
        // A POU's own copy of a block symbol does not carry the block's
        // numbers: the block table's declaration does.
        block = declared;
    }
    const std::string& name = block->GetName();
    const int32_t number = block->GetValueC();
    const int16_t kind = block->GetValueF();
    if (instance && number == -2) return 1;
    const uint32_t origin = block->GetOrigin();
    if (origin == ORG_STD) {
        Dlk_CBlockType& record = TypeRecord(m_stdTypes, name, number, kind);
        if (instance) record.m_instances.push_back(NewInstance(symbol.GetName(), pou));
        return 0;
    }
    if (origin == ORG_C) {
        // Tested before TypeRecord, so that an instance without data does not leave a type record
        // behind.
        if (instance && !HasCData(symbol)) return 0;
        Dlk_CBlockType& record = TypeRecord(m_iecTypes, name, m_numbering.CBlockNumber(name, 0), kind);
        if (instance) record.m_instances.push_back(NewInstance(symbol.GetName(), pou));
        return 0;
    }
    if (!IsIecOrigin(origin)) return 0;
    const bool sfc = IsSfcBlock(*block);
    const int32_t sfcNumber = sfc ? SfcNumber(name) : -1;
    // An IEC instance without data of its own is still needed when its block is an SFC block or
    // holds C or SFC blocks, since those nested instances are recorded through it.
    if (instance && !sfc && !ContainsCOrSfc(*block) && !HasCData(symbol)) return 0;
    // Has to be asked before TypeRecord, which inserts the name. A record already made by
    // RecordNested for an SFC type has had its flag and SFC values set there.
    const bool isNew = m_iecTypes.find(name) == m_iecTypes.end();
    Dlk_CBlockType& record =
        TypeRecord(m_iecTypes, name, m_numbering.IecBlockNumber(name, sfc ? sfcNumber : 0), kind);
    if (isNew) {
        record.m_lFlag = 1;
        if (sfc) SetSfcProperties(record, *block, sfcNumber);
    }
    if (!instance) return 0;
    record.m_instances.push_back(NewInstance(symbol.GetName(), pou));
    // The instance itself is passed, not its place in the list: the nested walk may add twins to
    // this same type and make the list grow.
    if (sfc || ContainsCOrSfc(*block))
        RecordNested(*block, *record.m_instances.back(), symbol.GetName(), 0, pou, 0);
    return 0;
}

// True when the function has a record, old or new. A number of 0 means that none was given; then
// nothing is stored, so a later call can try again.
bool Dlk_CLinkData::MakeCFunctionRecord(const cls_gclb0smb& function, bool noAutomatic) {
    if (m_cFunctions.count(function.GetName())) return true;
    const int32_t number = m_numbering.CFunctionNumber(function.GetName(), noAutomatic);
    if (number == 0) return false;
    m_cFunctions[function.GetName()].m_lValue = number;
    return true;
}

// Standard functions keep the number of the first symbol seen under a name; symbols of other
// origins than standard and C leave no record.
int32_t Dlk_CLinkData::_CreateFunctionData(const cls_gclb0smb& symbol) {
    const uint32_t origin = symbol.GetOrigin();
    if (origin == ORG_STD) {
        m_stdFunctions.try_emplace(symbol.GetName(), Dlk_CFunctionEntry{symbol.GetNum()});
    } else if (origin == ORG_C) {
        MakeCFunctionRecord(symbol, false);
    }
    return 0;
}

// First of two passes over the C functions. Those that get no number with `noAutomatic` set are
// queued for _CompleteAllCFUList, except conversion functions, which are left out. The queue holds
// bare pointers, so the symbols have to live until that second pass.
int32_t Dlk_CLinkData::_CreateAllCFUList() {
    if (!m_pBlocks) return 0;
    std::list<cls_gclb0smb*> cSymbols;
    m_pBlocks->CollectCBlocks(cSymbols);
    for (const cls_gclb0smb* s : cSymbols) {
        if (s->GetObject() != OBJ_F) continue;
        if (MakeCFunctionRecord(*s, true) || IsConversionFunction(s->GetName())) continue;
        m_pendingCFunctions.push_back(s);
    }
    return 0;
}

int32_t Dlk_CLinkData::_CompleteAllCFUList() {
    // A function that _CreateFunctionData has recorded in the meantime keeps its number, as
    // MakeCFunctionRecord returns early for it.
    for (const cls_gclb0smb* s : m_pendingCFunctions) MakeCFunctionRecord(*s, false);
    m_pendingCFunctions.clear();
    return 0;
}

// Carries the linked addresses over to the instance records, so it has to run after the records
// were made and the variables placed. A type name found among the IEC types is not looked for
// among the standard ones.
void Dlk_CLinkData::SetInstanceAddresses(const Dlk_VariableList& addedMain) {
    // The first instance record of each name and POU of a type, looked up
    // instead of walking the type's records for each of its instances.
    std::unordered_map<const Dlk_CBlockType*, std::unordered_map<std::string, Dlk_CInstance*>> firsts;
    const auto firstRecord = [&](const Dlk_CBlockType& type, const Dlk_CVariable& v) -> Dlk_CInstance* {
        auto [slot, fresh] = firsts.try_emplace(&type);
        // The index of a type is built once, on its first variable. That holds because the loop
        // below adds records to m_addedStdTypes only, never to the types indexed here. The zero
        // character keeps name and POU apart: "AB" with "C" and "A" with "BC" give different keys.
        if (fresh)
            for (const auto& instance : type.m_instances)
                slot->second.try_emplace(instance->m_strName + '\0' + instance->m_strOwner, instance.get());
        const auto found = slot->second.find(v.m_strName + '\0' + v.m_strOwner);
        return found == slot->second.end() ? nullptr : found->second;
    };
    for (Dlk_CVariable* v : InstanceGroup()) {
        const auto iec = m_iecTypes.find(v->m_strTypeName);
        if (iec != m_iecTypes.end()) {
            if (Dlk_CInstance* instance = firstRecord(*iec->second, *v))
                instance->SetOffset(static_cast<int32_t>(v->m_ulAddress));
            continue;
        }
        const auto standard = m_stdTypes.find(v->m_strTypeName);
        if (standard == m_stdTypes.end()) continue;
        // By its POU too, as for the other block types: two POUs may name
        // their instances alike, and by the name alone the second's address
        // would overwrite the first one's record and leave its own at 0.
        if (Dlk_CInstance* instance = firstRecord(*standard->second, *v))
            instance->SetOffset(static_cast<int32_t>(v->m_ulAddress));
        // Standard instances from the first added variable's address on are recorded a second time
        // as added: with that address at 400, an instance at 396 is passed over and one at 404 is
        // taken.
        if (addedMain.empty() || v->m_ulAddress < addedMain.front()->m_ulAddress) continue;
        const cls_gclb0smb* type = m_pFbTypes ? m_pFbTypes->FindByName(v->m_strTypeName) : nullptr;
        Dlk_CBlockType& added = TypeRecord(m_addedStdTypes, v->m_strTypeName, type ? type->GetValueC() : 0,
                                           type ? type->GetValueF() : 0);
        auto record = NewInstance(v->m_strName, "");
        record->SetOffset(static_cast<int32_t>(v->m_ulAddress));
        added.m_instances.push_back(std::move(record));
    }
    // Done after the loop, since a copy taken earlier would miss offsets that are set during it.
    for (const auto& [nested, twin] : m_nestedTwins) twin->m_lOffset = nested->m_lOffset;
}
