#pragma once
// The kinds of compiler symbols: variables and parameters (cls_gclb0vle),
// constants (cls_gclb0cte), structure types (cls_gclb0str), arrays
// (cls_gclb0tab), blocks (cls_gclb0blk), instances (cls_gclb0ins), functions
// (cls_gclb0fnc) and keywords, operators and labels (cls_gclb0kwd).
//
// Takes: symbols made by a table's factory. Leaves: each kind's data, its
// type relations and its target memory layout (structures packed or aligned
// by the layout's packing switch).
#include "toolchain/core/Gclb_Symbol.h"

#include <map>
#include <optional>
#include <vector>

// Variables and parameters (kinds V and P).
class cls_gclb0vle : public cls_gclb0smb {
public:
    void list_info(int mode) override;
    uint8_t IsCompatible(const cls_gclb0smb* other, int mode) const override;
    int IsSameType(const cls_gclb0smb* other) const override;
    bool IsEquivalent(const cls_gclb0smb* other) const override;
    void ComputeSize() override;
    void ComputeAlignment() override;
    void SetAddress(int32_t v) override { m_lAddress = v; }
    void SetAddressHex(const std::string& text) override;
    int32_t GetAddress() const override { return m_lAddress; }
    void SetNote(const std::string& text) override { m_strNote = text; }
    std::string GetNote() const override { return m_strNote; }
    void SetExtra(int32_t v) override { m_lExtra = v; }
    int32_t GetExtra() const override { return m_lExtra; }
    void SetOrder(int32_t n) override { m_lOrder = n; }
    int32_t GetOrder() const override { return m_lOrder; }
    void SetLength(int32_t n) override { m_lLength = n; }
    int32_t GetLength() const override { return m_lLength; }
    int32_t GetStringStorage() const override { return StringStorageOf(GetSize()); }
    bool put_valeur(const std::string& text) override;
    const std::string* get_valeur() const override { return m_value ? &*m_value : nullptr; }

private:
    // Shared walk of IsCompatible (strict = false) and IsSameType (strict = true).
    int Relation(const cls_gclb0smb* other, int mode, bool strict) const;

    int32_t m_lLength = 1;
    int32_t m_lOrder = 0;
    std::optional<std::string> m_value;
    int32_t m_lAddress = 0;
    std::string m_strNote;
    int32_t m_lExtra = 0;
};

// Constants (kind C).
class cls_gclb0cte : public cls_gclb0smb {
public:
    void list_info(int mode) override;
    uint8_t IsCompatible(const cls_gclb0smb* other, int mode) const override;
    int IsSameType(const cls_gclb0smb* other) const override;
    void ComputeSize() override;
    void ComputeAlignment() override;
    void SetLength(int32_t n) override { m_lLength = n; }
    int32_t GetLength() const override { return m_lLength; }
    int32_t GetStringStorage() const override { return StringStorageOf(GetSize()); }
    std::string GetConstantName() const override;
    std::string GetPrintText() const override;
    bool put_valeur(const std::string& text) override;
    const std::string* get_valeur() const override { return m_value ? &*m_value : nullptr; }

private:
    std::optional<std::string> m_value;
    int32_t m_lLength = 1;
};

// The generated name of a constant of a type and value text ("__CDINT" and
// eight hexadecimal digits, "__DINT_NULL" for zero); empty for types without
// generated names.
std::string GCLB_ConstantName(uint32_t type, const std::string& valueText);
// The same for an integer value as gclb::ReadIntegerText gives it.
std::string GCLB_IntegerConstantName(uint32_t type, uint64_t bits);

// REAL and LREAL constant texts. A value is written in one canonical form,
// the shortest decimal text that reads back to the same value, with a
// decimal point and an "E" exponent where one is needed ("1.0", "0.1",
// "1.5E-7"); constants are looked up by that form of their value text.
std::string GCLB_RealText(float value);
std::string GCLB_LRealText(double value);
// The value of a REAL or LREAL literal text, correctly rounded; false when
// the text is none.
bool GCLB_ParseRealText(const std::string& text, float& value);
bool GCLB_ParseLRealText(const std::string& text, double& value);
// The canonical form of a REAL or LREAL value text; other texts unchanged.
std::string GCLB_CanonicalRealText(uint32_t type, const std::string& text);

// Structure types (kind S).
class cls_gclb0str : public cls_gclb0smb {
public:
    void list_info(int mode) override;
    uint8_t IsCompatible(const cls_gclb0smb* other, int mode) const override;
    int IsSameType(const cls_gclb0smb* other) const override;
    bool IsEquivalent(const cls_gclb0smb* other) const override;
    void ComputeSize() override;
    void ComputeLayout() override;
    void ComputeAlignment() override;
    bool put_valeur(const std::string& text) override;
    const std::string* get_valeur() const override { return m_value ? &*m_value : nullptr; }
    int32_t GetFieldOffsetByName(const std::string& name) const override;
    cls_gclb0smb* GetField(int32_t i) const override;
    void SetFieldCount(int32_t n) override { m_lFieldCount = n; }
    int32_t GetFieldCount() const override { return m_lFieldCount; }
    bool AddField(int32_t i, cls_gclb0smb* field) override;
    cls_gclb0smb* FindField(const std::string& name, int32_t& offset) const override;
    cls_gclb0smb* FindFieldAtOffset(int32_t offset) const override;
    int32_t GetNestingDepth() const override;
    void CopyInto(cls_gclb0smb* target, cls_gclb0tsy& table) const override;
    // Offset of field n counted from 1; -1 before a layout was computed.
    int32_t GetFieldOffset(int32_t n) const;
    // The bytes field n counted from 1 takes in the layout, before the next
    // field's alignment; -1 for no such field.
    int32_t GetFieldSize(int32_t n) const;

private:
    int32_t FieldSize(const cls_gclb0smb* field) const;
    int32_t LastFieldSize(const cls_gclb0smb* field) const;
    void CalculateOffsets();
    int32_t CalculateFieldsAlign();

    std::optional<std::string> m_value;
    std::vector<cls_gclb0smb*> m_fields;
    std::map<std::string, int32_t> m_fieldIndex;  // name to index + 1
    std::vector<int32_t> m_offsets;
    int32_t m_lFieldCount = 0;
};

// Arrays (kind A): up to ten dimensions; the element type is the type symbol.
class cls_gclb0tab : public cls_gclb0smb {
public:
    void list_info(int mode) override;
    uint8_t IsCompatible(const cls_gclb0smb* other, int mode) const override;
    int IsSameType(const cls_gclb0smb* other) const override;
    bool IsEquivalent(const cls_gclb0smb* other) const override;
    void ComputeSize() override;
    void ComputeAlignment() override { SetAlignment(AlignmentOrOwn()); }
    void SetAddress(int32_t v) override { m_lAddress = v; }
    void SetAddressHex(const std::string& text) override;
    int32_t GetAddress() const override { return m_lAddress; }
    void SetOrder(int32_t n) override { m_lOrder = n; }
    int32_t GetOrder() const override { return m_lOrder; }
    // Stores n + 3: a string element's length and its three header units.
    void SetLength(int32_t n) override { m_lLength = n + 3; }
    int32_t GetLength() const override { return m_lLength; }
    bool put_valeur(const std::string& text) override {
        m_value = text;
        return true;
    }
    const std::string* get_valeur() const override { return m_value ? &*m_value : nullptr; }
    int32_t GetLowBound(int i) const override;
    int32_t GetHighBound(int i) const override;
    // False (and nothing stored) for a dimension outside 0..9.
    bool SetLowBound(int i, int32_t v) override;
    bool SetHighBound(int i, int32_t v) override;
    int32_t GetCount() const override { return m_ucCount; }
    // False (and the count kept) for more than ten dimensions.
    bool SetCount(int32_t n) override;
    int32_t GetElementCount() const override;
    void CopyInto(cls_gclb0smb* target, cls_gclb0tsy& table) const override;

private:
    int32_t AlignmentOrOwn() const;
    uint8_t Relation(const cls_gclb0smb* other, int mode, bool strict) const;

    int32_t m_lLength = 1;
    std::optional<std::string> m_value;
    int32_t m_lOrder = 0;
    int32_t m_bounds[GCLB_MAX_DIMENSIONS][2] = {};
    uint8_t m_ucCount = 0;
    int32_t m_lAddress = 0;
};

// Function block types and SFC blocks (kinds B and X).
class cls_gclb0blk : public cls_gclb0smb {
public:
    void list_info(int mode) override;
    int32_t GetInputCount() const override { return m_lInputCount; }
    int32_t GetOutputCount() const override { return m_lOutputCount; }
    int32_t GetLocalCount() const override { return m_lLocalCount; }
    cls_gclb0smb* GetInput(int32_t i) const override { return At(m_inputs, i); }
    cls_gclb0smb* GetOutput(int32_t i) const override { return At(m_outputs, i); }
    cls_gclb0smb* GetLocal(int32_t i) const override { return At(m_locals, i); }
    void SetInputCount(int32_t n) override { m_lInputCount = n; }
    void SetOutputCount(int32_t n) override { m_lOutputCount = n; }
    void SetLocalCount(int32_t n) override { m_lLocalCount = n; }
    void SetInput(int32_t i, cls_gclb0smb* s) override { Put(m_inputs, i, s); }
    void SetOutput(int32_t i, cls_gclb0smb* s) override { Put(m_outputs, i, s); }
    void SetLocal(int32_t i, cls_gclb0smb* s) override { Put(m_locals, i, s); }
    void SetValueA(int32_t v) override { m_lValueA = v; }
    int32_t GetValueA() const override { return m_lValueA; }
    bool HasIndex() const override { return m_lIndex != -1; }
    void Mark() override { m_lMark = 1; }
    bool IsMarked() const override { return m_lMark != 0; }
    int32_t GetIndex() const override { return m_lIndex; }
    void SetIndex(int32_t v) override { m_lIndex = v; }
    void SetValueB(int32_t v) override { m_lValueB = v; }
    int32_t GetValueB() const override { return m_lValueB; }
    cls_gclb0smb* FindLocal(const std::string& name) const override;
    cls_gclb0smb* FindLocalByNumber(int32_t n) const override;
    int32_t CollectLocalInstances(std::list<cls_gclb0smb*>& list, int& found) const override;
    cls_gclb0smb* FindParameter(const std::string& name, int qualify) const override;
    int32_t GetValueC() const override { return m_lValueC; }
    void SetValueC(int32_t v) override { m_lValueC = v; }
    void AddDescriptorBits(uint32_t bits) override { SetCode(GetCode() | bits); }
    uint32_t GetOrigin() const override { return GetOriginField(); }
    void SetValueD(int32_t v) override { m_lValueD = v; }
    int32_t GetValueD() const override { return m_lValueD; }
    void SetValueE(int32_t v) override { m_lValueE = v; }
    int32_t GetValueE() const override { return m_lValueE; }
    void SetValueF(int16_t v) override { m_sValueF = v; }
    int16_t GetValueF() const override { return m_sValueF; }
    void SetValueG(int32_t v) override { m_lValueG = v; }
    int32_t GetValueG() const override { return m_lValueG; }

protected:
    static cls_gclb0smb* At(const std::vector<cls_gclb0smb*>& v, int32_t i);
    static void Put(std::vector<cls_gclb0smb*>& v, int32_t i, cls_gclb0smb* s);
    // First symbol of the lists, in order, whose name equals `name`.
    static cls_gclb0smb* FindIn(std::initializer_list<const std::vector<cls_gclb0smb*>*> lists,
                                const std::string& name);
    std::string QualifiedName(const std::string& name, int qualify) const;

private:
    std::vector<cls_gclb0smb*> m_inputs, m_outputs, m_locals;
    int32_t m_lInputCount = 0, m_lOutputCount = 0, m_lLocalCount = 0;
    int32_t m_lValueE = 0, m_lValueD = 0, m_lValueC = -1;
    int16_t m_sValueF = 0;
    int32_t m_lValueA = 0, m_lValueB = 0, m_lIndex = -1, m_lMark = 0, m_lValueG = 0;
};

// Function block instances (kind O).
class cls_gclb0ins : public cls_gclb0blk {
public:
    void list_info(int mode) override;
    void SetBlockType(cls_gclb0smb* s) override { m_pBlockType = s; }
    cls_gclb0smb* GetBlockType() const override { return m_pBlockType; }
    bool put_valeur(const std::string& text) override {
        m_value = text;
        return true;
    }
    const std::string* get_valeur() const override { return m_value ? &*m_value : nullptr; }
    void SetAddress(int32_t v) override { m_lAddress = v; }
    void SetAddressHex(const std::string& text) override;
    int32_t GetAddress() const override { return m_lAddress; }

private:
    cls_gclb0smb* m_pBlockType = nullptr;
    std::optional<std::string> m_value;
    int32_t m_lAddress = 0;
};

// Functions (kind F): one parameter list, seen by callers as inputs.
class cls_gclb0fnc : public cls_gclb0smb {
public:
    void list_info(int mode) override;
    int32_t GetCount() const override { return m_ucCount; }
    bool SetCount(int32_t n) override {
        m_ucCount = static_cast<uint8_t>(n);
        return true;
    }
    cls_gclb0smb* get_par(int32_t i) const override;
    void SetPar(int32_t i, cls_gclb0smb* s) override;
    int32_t GetInputCount() const override { return m_ucCount; }
    cls_gclb0smb* GetInput(int32_t i) const override { return get_par(i); }
    cls_gclb0smb* FindParameter(const std::string& name, int qualify) const override;
    int32_t GetValueC() const override { return m_sValueC; }
    void SetValueC(int32_t v) override { m_sValueC = static_cast<int16_t>(v); }
    void AddDescriptorBits(uint32_t bits) override { SetCode(GetCode() | bits); }
    uint32_t GetOrigin() const override { return GetOriginField(); }
    void SetValueD(int32_t v) override { m_lValueD = v; }
    int32_t GetValueD() const override { return m_lValueD; }
    void SetValueE(int32_t v) override { m_lValueE = v; }
    int32_t GetValueE() const override { return m_lValueE; }

private:
    std::vector<cls_gclb0smb*> m_params;
    uint8_t m_ucCount = 0;
    int16_t m_sValueC = -1;
    int32_t m_lValueE = 0, m_lValueD = 0;
};

// Keywords, operators, separators and labels (kind I).
class cls_gclb0kwd : public cls_gclb0smb {
public:
    int32_t GetMark() const override { return m_lMark; }
    void SetMark(int32_t n) override { m_lMark = n; }

private:
    int32_t m_lMark = -1;
};
