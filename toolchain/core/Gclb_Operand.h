#pragma once
// Operand records of expressions (cls_gclb0sym), type matching of two
// operands, and the numbered compiler errors.
//
// Takes: the compile context (tables, CI writer, error service and sink).
// Leaves: operands that agree in type (a literal re-declared in the other
// type, or a conversion call into a temporary written as CI lines), and
// error lines posted with the source position. Needs before: the POU symbol
// table and the type table registered in the context.
#include <cstdint>
#include <string>

class cls_gclb0ctx;
class cls_gclb0smb;

class cls_gclb0sym {
public:
    explicit cls_gclb0sym(cls_gclb0ctx* ctx = nullptr) : m_pCtx(ctx) {}
    virtual ~cls_gclb0sym() = default;

    int32_t m_lValues[4] = {};
    cls_gclb0smb* m_pSymbol = nullptr;
    cls_gclb0smb* m_pSecond = nullptr;
    cls_gclb0smb* m_pType = nullptr;
    // 1 a literal, another non-zero value an expression or variable, 0 unset.
    int32_t m_lKind = 0;

    void InfoCopy(const cls_gclb0sym* other);

    // Look-ups through the context.
    cls_gclb0smb* FindSymbol(const std::string& name) const;
    cls_gclb0smb* FindType(const std::string& name) const;
    cls_gclb0smb* GetLabel(int32_t n) const;

    cls_gclb0smb* NewTmpVar(uint32_t type, bool local, bool loop) const;
    cls_gclb0smb* NewPointedTmp(uint32_t type, bool local, cls_gclb0smb* related) const;
    // The literal's constant in every integer type it fits, the requested
    // type's constant last; nullptr when it does not fit the requested type.
    cls_gclb0smb* PutIntCstAllTypes(uint32_t type, bool local, const std::string& value) const;

    // Records that the POU uses `text` (of kind `name`) in its compile state.
    int RecordDependency(const std::string& name, const std::string& text) const;

    int MatchOperandTypes(cls_gclb0sym* first, cls_gclb0sym* second, bool report, int& changed) const;
    int ConvertOperand(uint32_t target, cls_gclb0sym* operand, bool report, int& changed) const;
    static int ConversionKind(uint32_t target, uint32_t source);
    static bool IsNotWriteAccess(uint32_t value) { return value != 0x10000; }
    static bool IsSameTypeAs(const cls_gclb0smb* symbol, const cls_gclb0smb* other);

    // Numbered errors of module 0; every form returns 0.
    int Err(int32_t line, int32_t number, int32_t reference, const std::string* text) const;
    int ERROR_TypeOfExpFollowing(int32_t reference, int32_t line, uint32_t type, const std::string* text) const {
        return TypeError(true, reference, line, type, text);
    }
    int ERROR_TypeOfExpExpected(int32_t reference, int32_t line, uint32_t type, const std::string* text) const {
        return TypeError(false, reference, line, type, text);
    }
    int Err67(int32_t reference, int32_t line, const std::string* text) const { return Err(line, 67, reference, text); }
    int Err70(int32_t reference, int32_t line, const std::string* text) const { return Err(line, 70, reference, text); }
    int Err74(int32_t reference, int32_t line, const std::string* text) const { return Err(line, 74, reference, text); }

    static void Trace(const std::string& text);

private:
    int TypeError(bool following, int32_t reference, int32_t line, uint32_t type, const std::string* text) const;
    int RedeclareConstant(uint32_t target, cls_gclb0sym* operand, bool report) const;
    int ConversionCall(uint32_t target, cls_gclb0sym* operand, int& changed) const;

    cls_gclb0ctx* m_pCtx;
};
