#pragma once
// Object files of Structured-C POUs (".rcc") and the files the C POU
// compiler reads back: the C lines of a code block and the local variables
// the C source generator declared.
//
// Takes: the compile context (its request names the output folder and the
// POU; its symbol table holds the POU's symbols, marked with the second
// used value by the C front end). Leaves: "<POU>.rcc" in the output folder,
// a tagged record file whose symbol part the C POU filter chose and whose
// code part is empty (the code of a C POU is its C source); the lines and
// names read; the local variable file deleted on request.
#include "toolchain/codegen/Gcsc_Line.h"
#include "toolchain/codegen/Gpc_SfcFbGen.h"

#include <list>
#include <string>
#include <vector>

// A code generator variant of a C POU: the generator's layout with the
// symbols a C POU's object file carries and no interface fetches.
template <class Generator>
class Scc_CObjectGen : public Generator {
public:
    explicit Scc_CObjectGen(cls_gclb0ctx& ctx);

    // Set for a POU with SFC: the object file then carries the SFC tables.
    bool m_bSfc = false;

    int32_t GenSym(GCOB_BlockList&) override {
        m_oFilterWriter.SetFile(this->GetContext().Out().GetFile());
        m_oFilterWriter.SetSymbTable(this->GetContext().GetSymbolTable());
        m_oFilterWriter.GenBinSymbTable(2);
        return m_bSfc ? 0 : 1;
    }
    int32_t CollectInterface(cls_gclb0smb*, std::vector<cls_gclb0smb*>&) override { return 0; }

    // Writes "<POU>.rcc" in the request's output folder: 0 on success, -1
    // when the file cannot be opened or written or the generation failed.
    int32_t WriteRcc(GCOB_BlockList* blocks, const std::string& pouName);

protected:
    bool HasWriteError() const override { return Generator::HasWriteError() || m_oFilterWriter.HasWriteError(); }

private:
    dri_CrwofPou m_oFilterWriter;
};

using Scc_CTicObjectGen = Scc_CObjectGen<gcob0gpc>;
using Scc_CSfcFbObjectGen = Scc_CObjectGen<GPC_CSfcFbGpc>;

// One line of the context's current input file per entry, line feed kept.
void Scc_ReadLines(cls_gclb0ctx& ctx, std::list<gcsc0scc_CLine>& lines);
// Appends the non-empty names of the local variable file not yet listed;
// false (traced) when the file cannot be opened.
bool Scc_ReadLocalVarFile(const cls_gclb0ctx& ctx, std::vector<std::string>& names);
// Deletes the local variable file when it exists.
void Scc_DeleteLocalVarFile(const cls_gclb0ctx& ctx);
