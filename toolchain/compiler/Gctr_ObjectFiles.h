#pragma once
// The object-file generation cls_gctr0gen: after a POU was compiled into CI
// code lists, one object file per object code kind of the target entry.
//
// Takes: the compile context (compile request, POU symbol, tables), the code
// blocks of the POU and the target entry (sizes, alignments, address mode,
// code kinds with their object extensions). Leaves: "<build folder><POU>
// <extension>" for every code kind other than structured C (written by the
// structured-C compile), made by the TIC generator, the SFC function-block
// generator or, for a POU compiled for source stepping, the step-point
// generator; with stepping, the step file "<source folder><POU>.stp" for the
// first target entry of the request only. An object file that cannot be
// opened or written is a counted error and ends the generation.
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/core/Gclb_Instruction.h"

#include <cstdint>
#include <string>

class cls_gclb0ctx;
class DDI_CTargetEntry;
struct DDI_CCodeKind;

class cls_gctr0gen {
public:
    explicit cls_gctr0gen(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}
    virtual ~cls_gctr0gen() = default;

    // The error count; the warning count is kept beside it.
    int32_t GenerateObjectFiles(GCOB_BlockList& blocks, const DDI_CTargetEntry& target, bool sfcFunctionBlock);

    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;

private:
    // One object file into the context's current output file.
    int32_t GenerateObjectFile(GCOB_BlockList& blocks, const DDI_CCodeKind& kind, const DDI_CTargetEntry& target,
                               int32_t addressMode, bool sfcFunctionBlock);

    cls_gclb0ctx& m_rCtx;
};
