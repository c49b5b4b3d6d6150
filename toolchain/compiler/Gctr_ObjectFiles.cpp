/*
 * Turns the code blocks of a compiled POU into one object file for each code kind of the target
 * other than C. The outer method opens the context's output file, lets the inner one choose and
 * set up a generator that writes into it, and closes it before the next kind is opened. Errors of
 * all three steps gather in m_lErrors.
 */
#include "toolchain/compiler/Gctr_ObjectFiles.h"

#include "toolchain/codegen/Gpc_SfcFbGen.h"
#include "toolchain/codegen/Gpc_StepPointGen.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include <memory>

namespace {

using ddi_target::SizeOr;

}  // namespace

int32_t cls_gctr0gen::GenerateObjectFiles(GCOB_BlockList& blocks, const DDI_CTargetEntry& target,
                                          bool sfcFunctionBlock) {
    const cls_gctr0cmd* request = m_rCtx.GetCompileRequest();
    if (!request) return m_lErrors;
    const int32_t addressMode = target.AddressMode();
    for (const DDI_CCodeKind& kind : target.m_codeKinds) {
        if (kind.m_sKind == DDI_CODE_C) continue;
        const std::string path = request->m_strOutputFolder + request->m_strPouName + kind.m_strObjectExtension;
        if (!m_rCtx.OpenOutput(path, "wb")) {
            // Reported with its path; no generator writes without a file.
            ++m_lErrors;
            return m_lErrors;
        }
        GenerateObjectFile(blocks, kind, target, addressMode, sfcFunctionBlock);
        if (!m_rCtx.CloseOutput()) ++m_lErrors;
        // The count is not reset between calls, so an object that already holds errors stops after
        // its first file.
        if (m_lErrors) return m_lErrors;
    }
    return m_lErrors;
}

int32_t cls_gctr0gen::GenerateObjectFile(GCOB_BlockList& blocks, const DDI_CCodeKind& kind,
                                         const DDI_CTargetEntry& target, int32_t addressMode, bool sfcFunctionBlock) {
    // Only TIC and simulator code are generated here; another kind leaves
    // its file empty.
    if (kind.m_sKind != DDI_CODE_TIC) return m_lErrors;
    const cls_gctr0cmd& request = *m_rCtx.GetCompileRequest();
    std::unique_ptr<gcob0gpc> generator;
    GPC_CStepPointGpc* stepping = nullptr;
    // The SFC generator goes before stepping: a POU that asks for both gets no step-point
    // generator, so stepping stays null and no step file is written.
    if (sfcFunctionBlock) {
        auto sfc = std::make_unique<GPC_CSfcFbGpc>(m_rCtx);
        sfc->m_lInstanceRefSize = SizeOr(target.m_lUint32Size, 4);
        generator = std::move(sfc);
    } else if (request.m_lDebugInfo) {
        auto steps = std::make_unique<GPC_CStepPointGpc>(m_rCtx);
        // The plain pointer is taken before the move and stays valid, since generator owns the
        // same object until the method returns.
        stepping = steps.get();
        generator = std::move(steps);
    } else {
        generator = std::make_unique<gcob0gpc>(m_rCtx);
    }
    generator->m_lOffsetSize = SizeOr(target.m_lUint16Size, 2);
    // The second argument is 4 for address mode 2 and 2 for the other modes.
    generator->m_lRefSize = SizeOr(target.m_lAddressSize, addressMode == 2 ? 4 : 2);
    generator->m_lCodeAlign = SizeOr(target.m_lAlignment, 1);
    generator->m_lTableAlign = DDM_CMemoryModel().GetAlignShort();
    generator->m_bCodeAlignForTables = target.m_lStrictAlignment != 0;
    generator->SetAddressMode(addressMode);

    generator->GenCiToObj(request.m_strPouName, &blocks);
    m_lErrors += generator->m_lErrors;
    m_lWarnings += generator->m_lWarnings;
    // The steps are known after GenCiToObj has run, so the step file comes last.
    if (stepping && request.m_lFirstTarget && !generator->m_lErrors) {
        const std::string path = request.m_strSourceFolder + request.m_strPouName;
        if (!stepping->WriteStepFile(path)) {
            m_rCtx.ReportError(tov_msg::MODULE_COMPILER, tov_msg::OUTPUT_FILE_OPEN, path + ".stp", TOV_NO_LINE);
            ++m_lErrors;
        }
    }
    return m_lErrors;
}
