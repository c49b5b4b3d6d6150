#include "toolchain/compiler/Gctr_PouCompilerScc.h"

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/Scc_CObjectGen.h"
#include "toolchain/codegen/Scc_PouWriter.h"
#include "toolchain/codegen/Scc_SourceGenerator.h"
#include "toolchain/compiler/Gctr_Listing.h"
#include "toolchain/compiler/Gctr_Messages.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"
#include "platform/paths/Paths.h"

#include <cstdio>
#include <memory>
#include <unordered_set>

using namespace gclb;

namespace {

using ddi_target::SizeOr;

std::string CodeListOf(const std::string& qualifier) {
    if (qualifier.empty() || qualifier == "P1" || qualifier == "S") return "P1";
    if (qualifier == "P0" || qualifier == "R") return "P0";
    return "N";
}

}  // namespace

int32_t cls_gctr0pouscc::RunStCompile(const std::string& text) {
    // The generator's modes belong to the POU; every section's lines start
    // inside the body of its C function.
    const cls_gclb0smb* pou = Context().GetPou();
    int32_t result = 0;
    {
        gcsc0scc_CScc generator(Context());
        generator.SetFunction(IsKind(pou, OBJ_F) ? 1 : 0);
        generator.SetFunctionBlock(IsKind(pou, OBJ_B) ? 1 : 0);
        generator.SetBlockName(pou ? pou->GetName() : Request().m_strPouName);
        generator.StartFunctionResult();
        generator.ClearExpressions();
        gcsc0scc_State().indent = 1;
        result = cls_gctr0pou::RunStCompile(text);
    }
    // Each generator starts the local variable file anew: the locals of this
    // text are taken now, to join those of the other texts of its code list.
    if (std::FILE* locals = gcsc0scc_State().localVarFile) std::fflush(locals);
    Scc_ReadLocalVarFile(Context(), m_pendingLocals);
    return result;
}

int32_t cls_gctr0pouscc::RunIlCompile(const std::string&) {
    ReportMessage(gctr_msg::NOT_IN_STRUCTURED_C, "IL");
    CountError();
    return GetErrorCount();
}

std::unique_ptr<GCOB_CiList> cls_gctr0pouscc::ReadBackInstructions(long position) {
    std::FILE* file = Context().Out().GetFile();
    std::fflush(file);
    std::fseek(file, position, SEEK_SET);
    m_pending.clear();
    Scc_ReadLines(Context(), m_pending);
    std::fseek(file, 0, SEEK_END);
    // The code of a C POU is its C text: the element gets an empty list.
    return std::make_unique<GCOB_CiList>();
}

void cls_gctr0pouscc::OnCodeListAttached(DCP_CSfcObject& element, const std::string& qualifier) {
    // The lines join the list the step's instructions go to: a set action's
    // (a child's start) the P1 list, a reset action's the P0 list, the
    // boolean pass's the N list; code without a qualifier is the first list.
    Code& code = m_codes[{&element, CodeListOf(qualifier)}];
    code.lines.splice(code.lines.end(), m_pending);
    std::unordered_set<std::string> held(code.locals.begin(), code.locals.end());
    for (std::string& name : m_pendingLocals)
        if (held.insert(name).second) code.locals.push_back(std::move(name));
    m_pendingLocals.clear();
}

int32_t cls_gctr0pouscc::EmitCode(GCOB_BlockList& blocks, bool blockInstance) {
    if (!Request().m_lSourceAccess) return 0;
    const int32_t before = GetErrorCount();
    // An SFC POU's steps and transitions become functions of their own
    // behind the POU's dispatcher.
    const bool sfc = !blocks.empty() && blocks.front().IsSfc();
    const std::string pouName = Request().m_strPouName;
    // One C element per element, its codes by qualifier.
    std::vector<Scc_CElement> elements;
    for (const DCP_CCodeBlock& block : blocks) {
        if (elements.empty() || elements.back().element != block.m_pElement) {
            elements.emplace_back();
            elements.back().element = block.m_pElement;
        }
        auto found = m_codes.find({block.m_pElement, block.m_strQualifier});
        if (found == m_codes.end()) continue;
        Scc_CElement& element = elements.back();
        Scc_CCode& code = block.m_strQualifier == "N" ? element.n : block.m_strQualifier == "P0" ? element.p0 : element.p1;
        code = Scc_CCode{&found->second.lines, found->second.locals};
    }
    {
        Scc_CSourceGenerator source(Context(), pouName);
        if (!Scc_CPouWriter(Context(), source).WritePou(elements, sfc && blockInstance))
            CountError();
    }
    Scc_DeleteLocalVarFile(Context());
    if (GetErrorCount() != before) return GetErrorCount() - before;
    // The code of a chart's steps and transitions is their C functions; in
    // the ".rcc" each list that has C code holds one label in its place, so
    // that the element's descriptor gives it code to run.
    if (sfc) {
        for (DCP_CCodeBlock& block : blocks) {
            const auto found = m_codes.find({block.m_pElement, block.m_strQualifier});
            if (!block.m_pCode || found == m_codes.end() || found->second.lines.empty()) continue;
            auto label = std::make_unique<cls_gclb0cin>(&Context());
            label->_m_ucCodeCi = CI_L1;
            label->_m_lArg2 = 0;
            block.m_pCode->clear();
            block.m_pCode->push_back(std::move(label));
        }
    }

    const DDI_CTargetEntry& target = Target();
    const int32_t addressMode = target.AddressMode();
    auto layout = [&](gcob0gpc& generator) {
        generator.m_lOffsetSize = SizeOr(target.m_lUint16Size, 2);
        generator.m_lRefSize = SizeOr(target.m_lAddressSize, addressMode == 2 ? 4 : 2);
        generator.m_lCodeAlign = SizeOr(target.m_lAlignment, 1);
        generator.m_lTableAlign = DDM_CMemoryModel().GetAlignShort();
        generator.m_bCodeAlignForTables = target.m_lStrictAlignment != 0;
        generator.SetAddressMode(addressMode);
    };
    int32_t result = 0;
    if (blockInstance) {
        Scc_CSfcFbObjectGen generator(Context());
        layout(generator);
        generator.m_lInstanceRefSize = SizeOr(target.m_lUint32Size, 4);
        result = generator.WriteRcc(&blocks, pouName);
        AddCounts(generator.m_lErrors, generator.m_lWarnings);
    } else {
        Scc_CTicObjectGen generator(Context());
        layout(generator);
        result = generator.WriteRcc(&blocks, pouName);
        AddCounts(generator.m_lErrors, generator.m_lWarnings);
    }
    if (result != 0 && GetErrorCount() == before) CountError();
    if (cls_gclb0tsy* table = Context().GetSymbolTable()) table->ClearOptimizerMarks();
    return GetErrorCount() - before;
}

int32_t cls_gctr0pouscc::WriteListings() {
    // The object file lies where the generator wrote it.
    GCTR_ListStructuredCObjectFile(Context(), plat::paths::Join(Request().m_strOutputFolder, Request().m_strPouName));
    return 0;
}
