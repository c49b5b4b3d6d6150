/*
 * Adds members to a function block's symbols, so that each new member is at once a field of the
 * block's structure type and a local of the block itself. One path takes the steps and transitions
 * of an SFC chart, either handed in or read from a library block's source; the other adds a single
 * instance member. New symbols go into the receiving table under a number that is free there.
 * Blocks and their types must already be in the tables, as a missing one makes the call give up
 * before it adds anything.
 */
#include "build/sfc/Gsfc_ChartMembers.h"

#include "build/core/Gclb_Symbol.h"
#include "build/core/Gclb_Table.h"
#include "build/core/Gclb_Types.h"
#include "build/frontend/DSI_PouReader.h"
#include "build/sfc/Dfc_Messages.h"
#include "platform/text/Text.h"
#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_Records.h"
#include "shared/compilestate/AutoInstancation.h"
#include "shared/protect/QzCCryptFile.h"

using namespace gclb;

namespace {

constexpr uint32_t kStepMember = 0x9A8220;
constexpr uint32_t kTransitionMember = 0x7B0220;
// Storage G, access F, data class PARAM.
constexpr uint32_t kAddedMember = 0x418100;

// The receiving table's next number; a number in use is passed over.
int32_t NextNumber(cls_gclb0tsy& table) {
    // With 7 as the next number and 7 and 8 in use, this gives 9 and leaves 10 as the next.
    int32_t n = table.GetNextNumber();
    while (table.GetAt(n)) ++n;
    table.SetNextNumber(n + 1);
    return n;
}

}  // namespace

// Steps come first, then transitions, each in chart order; elements of another kind are passed
// over. Returns 0 with nothing changed when the structure or the block is not found.
int32_t GSFC_DeclareChartMembers(const std::string& block, const GSFC_Chart& chart, cls_gclb0tsy& blocks,
                                 cls_gclb0tsy& receiving) {
    cls_gclb0smb* structure = receiving.FindByName(block);
    cls_gclb0smb* owner = blocks.FindByName(block);
    if (!structure || !owner) return 0;
    // Counting on from the present numbers appends the new members behind the existing fields and
    // locals.
    int32_t fields = structure->GetFieldCount();
    int32_t locals = owner->GetLocalCount();
    for (const int16_t kind : {int16_t{1}, int16_t{2}}) {
        cls_gclb0smb* type = receiving.FindByName(kind == 1 ? "_STEP_TYPE" : "_TRANSITION_TYPE");
        for (const GSFC_Element& e : chart) {
            if (e.kind != kind) continue;
            cls_gclb0smb* v = receiving.NewSymbol(OBJ_V);
            v->SetCode(kind == 1 ? kStepMember : kTransitionMember);
            v->put_text(block + "." + plat::text::ToUpperAscii(e.name));
            v->SetTypeSymbol(type);
            v->SetStoredTypeNumber(type ? type->GetNumber() : 0);
            v->SetNumber(NextNumber(receiving));
            receiving.Add(v);
            v->ComputeSize();
            // When no size comes out of ComputeSize, the size of the step or transition type is
            // taken.
            if (v->GetSize() == 0 && type) v->SetSize(type->GetSize());
            structure->AddField(fields++, v);
            owner->SetLocal(locals++, v);
            owner->SetLocalCount(locals);
        }
    }
    structure->SetFieldCount(fields);
    // The size is computed after the field count is set, so that it can take in the new fields.
    structure->ComputeSize();
    return 1;
}

// Returns null, with no symbol made, when the owner or its type is not found. The map may be null.
cls_gclb0smb* GSFC_CreateInstanceMember(uint32_t kind, const std::string& owner, const std::string& member,
                                        cls_gclb0smb* memberType, uint32_t bits, cls_gclb0tsy& receiving,
                                        cls_gclb0tsy& owners, INC_AutoInstancation* map) {
    // An array of strings is not a string itself, so it gets length 0 and not 255.
    const bool text = memberType && memberType->GetObject() != OBJ_A && memberType->GetType() == T_STRING;
    const std::string upper = plat::text::ToUpperAscii(owner);
    cls_gclb0smb* o = owners.FindByName(upper);
    if (!o) return nullptr;
    const int32_t inputs = o->GetInputCount(), outputs = o->GetOutputCount(), locals = o->GetLocalCount();
    cls_gclb0smb* structure = o->GetTypeSymbol();
    if (!structure) return nullptr;
    cls_gclb0smb* m = receiving.NewSymbol(kind);
    m->SetCode(kind | bits | kAddedMember);
    m->put_text(upper + "." + member);
    m->SetTypeSymbol(memberType);
    m->SetStoredTypeNumber(memberType ? memberType->GetNumber() : 0);
    m->SetLength(text ? 255 : 0);
    // The owner takes over the A and B marks of a block it contains, so they pass upwards through
    // nested blocks. The stored type number stays that of memberType even when the type symbol is
    // replaced by the linked one.
    if (kind == OBJ_O && memberType) {
        if (memberType->GetOriginField() == ORG_C || memberType->GetValueA() != 0) o->SetValueA(1);
        if (memberType->HasIndex() || memberType->GetValueB() != 0) o->SetValueB(1);
        if (cls_gclb0smb* linked = memberType->GetTypeSymbol()) m->SetTypeSymbol(linked);
    }
    m->ComputeSize();
    // Fields are taken to lie as inputs, outputs, locals. With 2 inputs, 1 output and 3 locals the
    // new member is field 6 and local 3, and the counts become 7 and 4.
    const int32_t field = inputs + outputs + locals;
    structure->AddField(field, m);
    structure->SetFieldCount(field + 1);
    o->SetLocal(locals, m);
    o->SetLocalCount(locals + 1);
    m->SetNumber(NextNumber(receiving));
    receiving.Add(m);
    if (map && memberType && (kind == OBJ_O || kind == OBJ_V))
        map->AddItem(kind == OBJ_O ? "FB" : "VAR", memberType->GetName(), member);
    return m;
}

// Returns 1 on success; on 0, why holds the message number for GSFC_ReportUndeclaredBlock.
int32_t GSFC_DeclareLibrarySfcBlock(const std::string& path, const std::string& block, cls_gclb0tsy& blocks,
                                    cls_gclb0tsy& receiving, int32_t& why) {
    why = 0;
    QzC_CCryptFile stream;
    DSI_CPouReader reader;
    if (reader.ReadFile(stream, path) != 0) {
        why = gsfc_msg::BLOCK_SOURCE_UNREADABLE;
        return 0;
    }
    const DSI_CPouHeader* header = reader.GetPass().GetHeader();
    if (!header || header->GetLanguage() != DSI_LANGUAGE_SFC || header->GetKind() != DSI_POU_FUNCTION_BLOCK) {
        why = gsfc_msg::BLOCK_NOT_SFC;
        return 0;
    }
    GSFC_Chart chart = GSFC_ReadChart(reader.GetPass());
    // Child names get their prefix before the check and the declaration, so both work with the
    // final names.
    GSFC_PrefixChildNames(chart);
    if (!GSFC_Passes(GSFC_CheckChart(chart))) {
        why = gsfc_msg::BLOCK_CHART_FAULTY;
        return 0;
    }
    if (!GSFC_DeclareChartMembers(block, chart, blocks, receiving)) {
        why = gsfc_msg::BLOCK_TYPE_MISSING;
        return 0;
    }
    return 1;
}

void GSFC_ReportUndeclaredBlock(Tov_IOutputSink* sink, ERR_CError* errors, const std::string& pou,
                                const std::string& block, const std::string& path, int32_t why) {
    GSFC_PostMessage(sink, errors, 9, why, {pou, pou, 0, 0, "", block, path});
}
