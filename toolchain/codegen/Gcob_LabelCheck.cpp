#include "toolchain/codegen/Gcob_LabelCheck.h"

#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/codegen/Gcob_ObjectGen.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"

void gcob0lab_CInfoLabel::SetInstruction(cls_gclb0cin* ci) {
    m_pCin = ci;
    if (ci) ci->_m_lOffset = 0;
}

void gcob0lab_CInfoLabel::PutOffset(int32_t value) {
    if (!m_pCin) return cls_gcob0obj::Trace("gcob0lab_CInfoLabel : PutOffset : cin is Null");
    m_pCin->_m_lOffset = value;
}

int32_t gcob0lab_CInfoLabel::GetOffset() const {
    if (!m_pCin) {
        cls_gcob0obj::Trace("gcob0lab_CInfoLabel::GetOffset : cin is Null");
        return 0;
    }
    return m_pCin->_m_lOffset;
}

void gcob0lab_CLabelCheck::AdvanceJumps(Infos& jumps, int32_t size, int32_t label) {
    for (auto& jump : jumps) {
        if (jump->IsClosed()) continue;
        if (jump->m_lLabel == label)
            jump->SetClosed(true);
        else
            jump->AddOffset(size);
    }
}

int32_t gcob0lab_CLabelCheck::AdvanceLabels(Infos& labels, int32_t size, int32_t label) {
    int32_t found = 0;
    for (auto& l : labels) {
        l->AddOffset(size);
        if (l->m_lLabel == label) found = l->GetOffset();
    }
    return found;
}

bool gcob0lab_CLabelCheck::IsLabelDefined(const Infos& labels, int32_t label) {
    for (const auto& l : labels)
        if (l->m_lLabel == label) return true;
    return false;
}

int32_t gcob0lab_CLabelCheck::FirstOpenJump(const Infos& jumps) {
    // A return stays open to the end of its section by design: the jumps
    // after it are still looked at, or a jump to a missing label behind a
    // return would leave with the distance to the section's end.
    for (const auto& j : jumps)
        if (!j->IsClosed() && j->m_lLabel != GCOB_RETURN_LABEL) return j->m_lLabel;
    return -1;
}

void gcob0lab_CLabelCheck::AddJump(Infos& labels, Infos& jumps, int32_t label, int32_t size, cls_gclb0cin* ci) {
    // Every open jump before this one jumps over it.
    AdvanceJumps(jumps, size, -1);
    const int32_t distance = AdvanceLabels(labels, size, label);
    auto jump = std::make_unique<gcob0lab_CInfoLabel>();
    jump->SetInstruction(ci);
    jump->m_lLabel = label;
    if (IsLabelDefined(labels, label)) {
        // Backward: from the start of the label to the end of the jump.
        jump->PutOffset(-distance);
        jump->SetClosed(true);
    }
    jumps.push_back(std::move(jump));
}

int32_t gcob0lab_CLabelCheck::CheckBlocks(GCOB_BlockList& blocks) {
    int32_t result = 0;
    for (DCP_CCodeBlock& block : blocks) {
        if (!block.m_pCode) continue;
        Infos labels, jumps;
        for (auto& ci : *block.m_pCode) {
            const int32_t size = ci->_m_lSizeObj;
            switch (ci->_m_ucCodeCi) {
            case CI_C1:
            case CI_C2: AddJump(labels, jumps, ci->_m_lArg2, size, ci.get()); break;
            case CI_I1: AddJump(labels, jumps, ci->_m_lArg1, size, ci.get()); break;
            case CI_I2: AddJump(labels, jumps, GCOB_RETURN_LABEL, size, ci.get()); break;
            case CI_L1: {
                const int32_t label = ci->_m_lArg1;
                AdvanceJumps(jumps, size, label);
                auto info = std::make_unique<gcob0lab_CInfoLabel>();
                info->SetInstruction(ci.get());
                info->m_lLabel = label;
                labels.push_back(std::move(info));
                AdvanceLabels(labels, size, label);
                break;
            }
            default:
                AdvanceJumps(jumps, size, -1);
                AdvanceLabels(labels, size, -1);
            }
        }
        const int32_t open = FirstOpenJump(jumps);
        if (open >= 0 && open < GCOB_RETURN_LABEL) {
            ReportMissing(open);
            ++m_lErrors;
            result = -1;
        }
    }
    return result;
}

void gcob0lab_CLabelCheck::ReportMissing(int32_t label) {
    cls_gclb0ctx& ctx = m_rGenerator.GetContext();
    const cls_gclb0tsy* labels = ctx.GetLabelTable();
    const cls_gclb0smb* symbol = labels ? labels->GetAt(label) : nullptr;
    gcob_msg::Post(ctx, gcob_msg::LABEL_MISSING, symbol ? symbol->GetName() : std::to_string(label));
}

int32_t ResolveJumps(GCOB_BlockList& blocks, cls_gcob0obj& generator) {
    gcob0lab_CLabelCheck check(generator);
    return check.CheckBlocks(blocks);
}
