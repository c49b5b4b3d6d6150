#pragma once
// Jump displacements: between the size pass and the emit pass of a code
// generator, every jump of a code section gets the distance in bytes to its
// label from the instruction sizes of the size pass.
//
// Takes: the code blocks with every instruction's m_lSizeObj set, the
// context's label table (for the name of a missing label). Leaves: the
// m_lOffset of every jump (CI codes 7, 8, 9; a return counts as a jump to a
// label that never comes), message 92 for the first jump of a section whose
// label is not in that section (the returns, open by design, are passed over).
#include "toolchain/codegen/Dcp_SfcObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class cls_gcob0obj;

// The label a return jumps to: never defined, never reported.
inline constexpr int32_t GCOB_RETURN_LABEL = 999999;

// One jump or one label definition of a section; its offset is that of its
// instruction.
class gcob0lab_CInfoLabel {
public:
    void SetInstruction(cls_gclb0cin* ci);
    void PutOffset(int32_t value);
    int32_t GetOffset() const;
    void AddOffset(int32_t value) { PutOffset(value + GetOffset()); }
    void SetClosed(bool closed) { m_bClosed = closed; }
    bool IsClosed() const { return m_bClosed; }

    int32_t m_lLabel = 0;

private:
    cls_gclb0cin* m_pCin = nullptr;
    bool m_bClosed = false;
};

class gcob0lab_CLabelCheck {
public:
    using Infos = std::vector<std::unique_ptr<gcob0lab_CInfoLabel>>;

    explicit gcob0lab_CLabelCheck(cls_gcob0obj& generator) : m_rGenerator(generator) {}
    // -1 when a missing label was reported, else 0.
    int32_t CheckBlocks(GCOB_BlockList& blocks);

    static void AdvanceJumps(Infos& jumps, int32_t size, int32_t label);
    static int32_t AdvanceLabels(Infos& labels, int32_t size, int32_t label);
    static bool IsLabelDefined(const Infos& labels, int32_t label);
    // The label of the first open jump that is no return, or -1.
    static int32_t FirstOpenJump(const Infos& jumps);
    static void AddJump(Infos& labels, Infos& jumps, int32_t label, int32_t size, cls_gclb0cin* ci);

    int32_t m_lErrors = 0;

private:
    void ReportMissing(int32_t label);

    cls_gcob0obj& m_rGenerator;
};

// The generator's control-flow pass: a negative value when a label is missing.
int32_t ResolveJumps(GCOB_BlockList& blocks, cls_gcob0obj& generator);
