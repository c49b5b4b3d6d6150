#include "toolchain/sfc/Gsfc_ChartMembers.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/frontend/DSI_PouReader.h"
#include "toolchain/sfc/Dfc_Messages.h"
#include "platform/text/Text.h"
#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_Records.h"
#include "shared/protect/QzCCryptFile.h"

using namespace gclb;

namespace {

constexpr uint32_t kStepMember = 0x9A8220;
constexpr uint32_t kTransitionMember = 0x7B0220;

}  // namespace

int32_t GSFC_DeclareChartMembers(const std::string& block, const GSFC_Chart& chart, cls_gclb0tsy& blocks,
                                 cls_gclb0tsy& receiving) {
    cls_gclb0smb* structure = receiving.FindByName(block);
    cls_gclb0smb* owner = blocks.FindByName(block);
    if (!structure || !owner) return 0;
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
            v->SetNumber(DDI_CDbInterface::TakeNextNumber(receiving));
            receiving.Add(v);
            v->ComputeSize();
            if (v->GetSize() == 0 && type) v->SetSize(type->GetSize());
            structure->AddField(fields++, v);
            owner->SetLocal(locals++, v);
            owner->SetLocalCount(locals);
        }
    }
    structure->SetFieldCount(fields);
    structure->ComputeSize();
    return 1;
}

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
