#pragma once
// The code generator of function blocks whose body is an SFC
// (GPC_CSfcFbGpc): the chart lives in the block's instances.
//
// Takes: what gcob0gpc takes, with the POU symbol a function block whose
// type (the type table's structure of the block's name) holds a field per
// step and transition, and the size of one item of the SFC lists of such
// blocks (m_lInstanceRefSize, set by the POU compiler). Leaves: SFC tables of
// field offsets instead of symbol references, the instance pointer as the
// only interface fetch, step activity and step time read through the
// instance, and the instance forms of the SFC operators on children.
#include "toolchain/codegen/Gcob_TicGen.h"

class GPC_CSfcFbGpc : public gcob0gpc {
public:
    using gcob0gpc::gcob0gpc;

    int32_t m_lInstanceRefSize = 4;

    int32_t GenStpActivity(cls_gclb0cin& ci, uint8_t stepType, int mode) override;
    int32_t GenInsSfcOperator(cls_gclb0cin& ci, int mode) override;
    int32_t GenInterface(const std::vector<cls_gclb0smb*>& list, int mode, const GCOB_CiList& code) override;
    void EmitInterface(const std::vector<cls_gclb0smb*>& list, const GCOB_CiList& code) override;
    int32_t GetSfcHeaderSize(int32_t& itemSize) override;
    void OnIndexedAccess(cls_gclb0cin& ci) override;
    int32_t GenSfcFirst(const std::string& firstTransition, const std::string& firstStep) override;
    int32_t GenSfcLinkList(const std::vector<std::string>& names) override;
    void AdjustIndex(cls_gclb0cin& ci, int32_t& index) override;
    uint16_t GetTicCode(cls_gclb0cin& ci) override;

    // The DINT constant of the offset of the "T" field of the step that a
    // constant index c reads in the block's type, when x is a TIME; found
    // and offset tell whether such a step exists and the offset, also when
    // its constant is not declared yet (nullptr then).
    cls_gclb0smb* FindStepTimeField(int32_t c, int32_t x, bool& found, int32_t& offset) const;

private:
    // The structure type of the POU's block, nullptr when the POU is not a
    // block with its POU reference set.
    cls_gclb0smb* OwnType() const;
    // The field of the block's type at a constant's offset; with
    // intoChildren, inside an SFC child's type for an offset within it.
    cls_gclb0smb* FieldAtConstant(int32_t constant, int32_t& value, bool intoChildren) const;
    // The offset of the block's field of an element (-1 when it has none).
    int32_t ElementFieldOffset(const std::string& element) const;
};
