#pragma once
// The step-point generator GPC_CStepPointGpc: the TIC generator of a POU
// compiled for source stepping.
//
// Takes: what gcob0gpc takes, with CI code that carries "_STEP" marks (CI
// code 30, written before statements by the stepping writers of the ST and
// IL compilers). Leaves: the object code of gcob0gpc, then, before the end of
// the file, the step-point table: a header, the end-sequence entry, one
// entry per step point (its code offset, the length and TIC code of the
// instruction that stands there) and the closing entry at the end of the
// code. WriteStepFile writes the step points as the text file ".stp".
// Step points are taken in the write pass only, so each is recorded once.
#include "toolchain/codegen/Gcob_TicGen.h"
#include "toolchain/config/DDM_MemoryModel.h"

#include <memory>
#include <string>
#include <vector>

// One step point: the two values of its mark, its code offset, and (in the
// mark's operator and size) the TIC code and length of its instruction.
struct GPC_CStepPoint : GCOB_StepMark {
    int32_t m_lMarker1 = 0;
    int32_t m_lMarker2 = 0;
    int32_t m_lCodeOffset = 0;
};

class GPC_CStepPointGpc : public gcob0gpc {
public:
    using gcob0gpc::gcob0gpc;
    ~GPC_CStepPointGpc() override;

    // Records the step point of a mark; `next` is the place in `code` of the
    // instruction after the mark, `offset` the code offset reached there.
    GPC_CStepPoint* AddStepPoint(int32_t marker1, int32_t marker2, const GCOB_CiList& code, size_t next,
                                 int32_t offset);
    void SetBaseOffset(int32_t offset) { m_lBaseOffset = offset; }
    void SetEndOffset(int32_t offset) { m_lEndOffset = offset; }
    // Writes "<path>.stp"; false when it cannot be written.
    bool WriteStepFile(const std::string& pathWithoutExtension) const;
    void WriteStepTable();

    // The short form of a long jump whose displacement fits 16 bits, and the
    // long form matching the sign of one that does not.
    static uint16_t AdjustJumpCode(uint16_t code, const cls_gclb0cin& ci);
    // TIC_RBIT_ or TIC_WBIT_ of an integer type; 0 for another type.
    static uint16_t BitAccessCode(uint32_t type, bool read);

    const std::vector<std::unique_ptr<GPC_CStepPoint>>& StepPoints() const { return m_entries; }
    int32_t GetBaseOffset() const { return m_lBaseOffset; }
    int32_t GetEndOffset() const { return m_lEndOffset; }

    // Layout of the table: with the alignment option the entries and the
    // header align to the alignment value, else to the target's address and
    // short alignments; header value B counts its padding this many times.
    int32_t m_lHeaderMultiplier = 1;

    // Hooks of the object code generator.
    GCOB_StepMark* OnCode30(int32_t arg1, int32_t arg2, GCOB_CiList& code, size_t next, int32_t size) override;
    void OnInterfaceSize(int32_t size) override { SetBaseOffset(size); }
    void OnCodeSize(int32_t size) override { SetEndOffset(size); }
    void OnEndOfFile() override { WriteStepTable(); }

private:
    // The TIC code and length of the instruction at `it` (0 and 0 for none).
    void ChooseCode(GPC_CStepPoint& entry, GCOB_CiList::const_iterator it, GCOB_CiList::const_iterator end) const;
    bool ChooseBitAccess(GPC_CStepPoint& entry, GCOB_CiList::const_iterator it,
                         GCOB_CiList::const_iterator end) const;
    uint16_t CodeWithoutTable(const cls_gclb0cin& ci) const;

    std::vector<std::unique_ptr<GPC_CStepPoint>> m_entries;
    int32_t m_lBaseOffset = 0;
    int32_t m_lEndOffset = 0;
    DDM_CMemoryModel m_oModel;
};
