#pragma once
// The POU compiler of Structured-C targets (cls_gctr0pouscc): the run of
// cls_gctr0pou with the context's structured-C flag set, so that the ST
// front end writes C lines instead of CI lines into the POU's ".ic". The
// lines of each code list are read back as text, and the POU's C file and
// its ".rcc" object file are written from them.
//
// Takes: what cls_gctr0pou takes; the driver sets the structured-C flag.
// Leaves, in the build folder: "<POU>.c" (toolchain/codegen/Scc_PouWriter.h),
// "<POU>.rcc" (toolchain/codegen/Scc_CObjectGen.h), no "_Scc_LocalVarFile.ic";
// when listings are wanted the decoded listing "<POU>.unc_rcc".
// A POU whose request grants no source access produces neither file and no
// error. Only ST text (FBD and LD through their ST translation) has a C
// form: IL sections and charts are refused with a message of module 9.
#include "toolchain/codegen/Gcsc_Line.h"
#include "toolchain/compiler/Gctr_PouCompiler.h"

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class cls_gctr0pouscc : public cls_gctr0pou {
public:
    using cls_gctr0pou::cls_gctr0pou;

protected:
    std::unique_ptr<GCOB_CiList> ReadBackInstructions(long position) override;
    int32_t OptimiseCodeLists(GCOB_BlockList&) override { return 0; }
    int32_t EmitCode(GCOB_BlockList& blocks, bool blockInstance) override;
    int32_t WriteListings() override;
    void MarkSymbols() override {}
    void OnCodeListAttached(DCP_CSfcObject& element, const std::string& qualifier) override;
    int32_t RunStCompile(const std::string& text) override;
    int32_t RunIlCompile(const std::string& text) override;

private:
    struct Code {
        std::list<gcsc0scc_CLine> lines;
        std::vector<std::string> locals;
    };
    // The C lines read back from the last section compiled.
    std::list<gcsc0scc_CLine> m_pending;
    // The C locals of the texts compiled since the last code list attached.
    std::vector<std::string> m_pendingLocals;
    std::map<std::pair<const DCP_CSfcObject*, std::string>, Code> m_codes;
};
