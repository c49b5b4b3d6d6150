#pragma once
// The build's type table and block table (cls_gctr0typ) and the types the
// compiler core declares itself.
//
// Takes: the table's next number (after the database types), the fallback
// pointer and NIL sizes of the target. Leaves: "NIL" and "_SFC_TOKEN_INFO"
// (DeclareSfcTokenInfo, right after the database types) and "__TYPVA", the
// chart link types, "_STEP_TYPE", "_TRANSITION_TYPE" and
// "__STEPPINGINFOTYPE" (FillTable1, after the blocks), numbered from the
// next number on. Needs before: the elementary types BOOL, SINT, DINT, TIME.
#include "toolchain/core/Gclb_Table.h"

class cls_gctr0typ : public cls_gclb0tsy {
public:
    using cls_gclb0tsy::cls_gclb0tsy;

    void SetFallbackSizes(int32_t pointerSize, int32_t nilSize) {
        m_lFallbackPointer = pointerSize;
        m_lFallbackNil = nilSize;
    }
    int32_t m_lValues[4] = {};

    void FillTable1() override;
    void DeclareSfcTokenInfo();
    cls_gclb0smb* DeclareSimpleType(uint32_t code, const std::string& name, int32_t number);
    bool DeclareField(uint32_t code, const std::string& fullName, int32_t number, uint32_t access,
                      cls_gclb0smb* typeSymbol, cls_gclb0smb* structure, int32_t index, int32_t fallbackSize);
    cls_gclb0smb* GetTypeAt(int32_t n, int& structured) const override;

    // How a built-in structure field is typed.
    enum class FieldKind { Elementary, Pointer, Nil };
    struct FieldSpec {
        const char* suffix;
        FieldKind kind;
        uint32_t type;  // elementary fields only
        uint32_t access;
    };
    // Declares a structure and its fields numbered from `number`; returns the
    // next free number.
    int32_t DeclareStructure(const std::string& name, uint32_t access, const std::vector<FieldSpec>& fields,
                             int32_t number);

private:
    int32_t m_lFallbackPointer = 0;
    int32_t m_lFallbackNil = 0;
};
