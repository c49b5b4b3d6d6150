#pragma once
// Compiler symbols: the base class cls_gclb0smb.
//
// Takes: a name and a descriptor word (Gclb_Types.h), the target layout of
// the table that made it. Leaves: a symbol that tests its fields, sizes its
// type and checks literal values against its type. Symbols are made only by
// a symbol table's factory (cls_gclb0tsy::NewSymbol), which hands them the
// layout and itself; a table deletes the symbols it made.
#include "toolchain/core/Gclb_Types.h"

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

class cls_gclb0tsy;

// Longest name or value text a symbol stores.
inline constexpr size_t GCLB_MAX_STRING = 257;
// Length of a STRING declared without one (temporaries, array elements).
inline constexpr int32_t GCLB_DEFAULT_STRING_LENGTH = 255;
// FindParameter: look the block's name, a point and the name up.
inline constexpr int GCLB_QUALIFIED = 1;
// Number of array dimensions a symbol can hold.
inline constexpr int GCLB_MAX_DIMENSIONS = 10;

class cls_gclb0smb {
public:
    cls_gclb0smb() = default;
    virtual ~cls_gclb0smb() = default;
    cls_gclb0smb(const cls_gclb0smb&) = delete;
    cls_gclb0smb& operator=(const cls_gclb0smb&) = delete;

    // Set once a table has stored the symbol: from then on a change of its
    // storage, or of its name to or from a temporary's, is counted
    // (HeldChanges), so that a table can tell that none of its symbols
    // changed in a way that decides a cut.
    void MarkHeld() { m_bHeld = true; }
    // How many times such a change befell a stored symbol, in every table
    // of the process.
    static uint64_t HeldChanges();

    // Owner and layout, set by the factory.
    void Attach(cls_gclb0tsy* table, const gclb::TargetLayout* layout);
    cls_gclb0tsy* GetOwnerTable() const { return m_pTable; }
    const gclb::TargetLayout& Layout() const;

    // Name. Texts above 257 characters are refused (trace) and the name kept.
    bool put_text(const std::string& text);
    const std::string& GetName() const { return m_strName; }
    void Init(uint32_t object, uint32_t attribute, uint32_t genre, uint32_t type, const std::string& name,
              uint32_t storage, uint32_t access, uint32_t dataClass);
    void SetSecondName(const std::string& name) { m_strSecondName = name; }
    const std::string& GetSecondName() const { return m_strSecondName; }
    std::string GetAliasOrName() const { return m_strSecondName.empty() ? m_strName : m_strSecondName; }
    // A standard function's parameter or result of a generic type: the
    // generic type's name ("ANY_NUM" ...); empty for any other symbol.
    void SetGenericType(const std::string& name) { m_strGenericType = name; }
    const std::string& GetGenericType() const { return m_strGenericType; }
    // A function parameter that may be repeated (IN2, IN3 ...): how many
    // inputs of its kind a call may give, itself included; 0 otherwise.
    void SetRepeatLimit(int32_t n) { m_lRepeatLimit = n; }
    int32_t GetRepeatLimit() const { return m_lRepeatLimit; }

    // Descriptor fields: getters give the masked word; setters replace one field.
    uint32_t GetCode() const { return m_ulCode; }
    void SetCode(uint32_t code) { StoreCode(code); }
    uint32_t GetObject() const { return m_ulCode & gclb::MASK_OBJECT; }
    uint32_t GetStorage() const { return m_ulCode & gclb::MASK_STORAGE; }
    uint32_t GetType() const { return m_ulCode & gclb::MASK_TYPE; }
    uint32_t GetPrimitive() const { return m_ulCode & gclb::MASK_ACCESS; }
    uint32_t GetGenre() const { return m_ulCode & gclb::MASK_GENRE; }
    uint32_t GetAttribute() const { return m_ulCode & gclb::MASK_ATTRIBUTE; }
    uint32_t GetDataClass() const { return m_ulCode & gclb::MASK_DATACLASS; }
    uint32_t GetUsed() const { return m_ulCode & gclb::MASK_USED; }
    uint32_t GetRetain() const { return m_ulCode & gclb::MASK_RETAIN; }
    uint32_t GetOriginField() const { return m_ulCode & gclb::MASK_ORIGIN; }
    void SetObject(uint32_t v) { SetField(gclb::MASK_OBJECT, v); }
    void SetStorage(uint32_t v) { SetField(gclb::MASK_STORAGE, v); }
    void SetType(uint32_t v) { SetField(gclb::MASK_TYPE, v); }
    void SetPrimitive(uint32_t v) { SetField(gclb::MASK_ACCESS, v); }
    void SetAttribute(uint32_t v) { SetField(gclb::MASK_ATTRIBUTE, v); }
    void SetUsed(uint32_t v) { SetField(gclb::MASK_USED, v); }
    void SetRetain(uint32_t v) { SetField(gclb::MASK_RETAIN, v); }

    // Plain fields.
    int32_t GetNumber() const { return m_lNumber; }
    void SetNumber(int32_t n) {
        if (m_bHeld && n != m_lNumber) m_bRenumberedHeld = true;
        m_lNumber = n;
    }
    // Whether the number changed after a table stored the symbol: it may then
    // stand in a table's slots of both numbers.
    bool RenumberedWhileHeld() const { return m_bRenumberedHeld; }
    std::FILE* GetListingFile() const { return m_pListing; }
    void SetListingFile(std::FILE* f) { m_pListing = f; }
    int32_t GetStoredTypeNumber() const { return m_lTypeNumber; }
    void SetStoredTypeNumber(int32_t n) { m_lTypeNumber = n; }
    int32_t GetAuxNumber() const { return m_lAux; }
    void SetAuxNumber(int32_t n) { m_lAux = n; }
    int32_t GetSize() const { return m_lSize; }
    void SetSize(int32_t n) { m_lSize = n; }
    cls_gclb0smb* GetPointed() const { return m_pPointed; }
    void SetPointed(cls_gclb0smb* s) { m_pPointed = s; }
    cls_gclb0smb* GetTypeSymbol() const { return m_pType; }
    void SetTypeSymbol(cls_gclb0smb* s) { m_pType = s; }
    int32_t GetGenValue1() const { return m_lGen1; }
    void SetGenValue1(int32_t v) { m_lGen1 = v; }
    int32_t GetGenValue2() const { return m_lGen2; }
    void SetGenValue2(int32_t v) { m_lGen2 = v; }
    int32_t GetAlignment() const { return m_lAlign; }
    void SetAlignment(int32_t v) { m_lAlign = v; }
    // The number of the type symbol (0 without one).
    int32_t GetTypeNumber() const { return m_pType ? m_pType->GetNumber() : 0; }

    // Values that the object files carry (tagged record files).
    int32_t GetArrayTableRef() const { return m_lArrayTableRef; }
    void SetArrayTableRef(int32_t v) { m_lArrayTableRef = v; }
    int32_t GetUserAddress() const { return m_lUserAddress; }
    void SetUserAddress(int32_t v) { m_lUserAddress = v; }
    cls_gclb0smb* GetByReference() const { return m_pByRef; }
    void SetByReference(cls_gclb0smb* s) { m_pByRef = s; }
    int32_t GetLocalMark() const { return m_lLocalMark; }
    void SetLocalMark(int32_t v) { m_lLocalMark = v; }
    int32_t GetNum() const { return m_lNum; }
    void SetNum(int32_t v) { m_lNum = v; }
    int16_t GetTargetInit() const { return m_sTargetInit; }
    void SetTargetInit(int16_t v) { m_sTargetInit = v; }
    int32_t GetEvolFact() const { return m_lEvolFact; }
    void SetEvolFact(int32_t v) { m_lEvolFact = v; }
    bool IsSequential() const { return m_lEvolFact != -1; }
    int32_t IsIec61499() const { return m_lIec61499; }
    void SetIec61499() { m_lIec61499 = 1; }
    int32_t GetIsEcc() const { return m_lIsEcc; }
    void SetIsEcc(int32_t v) { m_lIsEcc = v; }

    // Comparison: 0 when the field the code touches equals it, 1 otherwise.
    static uint32_t FieldMask(uint32_t code);
    int Compare(uint32_t code) const;
    int CompareVarOrCst(uint32_t code) const;

    // Tests.
    int32_t GetInputParamOrder() const;
    bool IsOutputParam() const;
    bool IsOutputVar() const;
    bool IsInputVar() const;
    bool IsInstanceLike() const;
    bool IsSelfVar() const;
    bool IsChartLinkVar() const;
    bool IsInputParam() const;
    bool HasStructType() const;
    bool IsNotElementary() const;
    bool IsIntegerType() const { return gclb::IsIntegerTypeCode(GetType()); }
    bool IsRealType() const { return gclb::IsRealTypeCode(GetType()); }
    bool Is64BitType() const;

    // Type helpers.
    static std::string TypeName(uint32_t code);
    static int32_t GetAlignClass(uint32_t code, bool& userType);
    int32_t ElementarySize(uint32_t code) const;
    int32_t GetTypeSize() const;
    // An array's element size: the bytes from one element to the next, as
    // the array's size counts them (a STRING element's storage is its
    // length and its header, whatever the STRING type's own size).
    int32_t GetElementSize() const { return GetTypeSize() * GetLength(); }

    // Value checks against the symbol's type and value text.
    int32_t CheckBitNumber(const std::string& text) const;
    int IsValidRealValue(uint32_t type) const;
    bool FitsType(uint32_t type) const;

    // ---- virtual interface; the classes that need an operation define it.
    virtual uint8_t IsCompatible(const cls_gclb0smb* other, int mode) const { return 0; }
    virtual int IsSameType(const cls_gclb0smb* other) const { return 0; }
    virtual bool IsEquivalent(const cls_gclb0smb* other) const { return false; }
    // The description print-out: mode 1 to the trace, any other mode one
    // comma-separated line part to the listing file.
    virtual void list_info(int mode);
    virtual void ComputeSize() {}
    virtual void ComputeLayout() {}
    virtual void ComputeAlignment() {}
    virtual void SetAddress(int32_t) {}
    virtual void SetAddressHex(const std::string&) {}
    virtual int32_t GetAddress() const { return 0; }
    virtual void SetNote(const std::string&) {}
    virtual std::string GetNote() const { return {}; }
    virtual void SetExtra(int32_t) {}
    virtual int32_t GetExtra() const { return 0; }
    virtual void SetOrder(int32_t) {}
    virtual int32_t GetOrder() const { return 0; }
    virtual int32_t GetMark() const { return -1; }
    virtual void SetMark(int32_t) {}
    virtual void SetLength(int32_t) {}
    virtual int32_t GetLength() const { return 1; }
    virtual int32_t GetStringStorage() const { return 0; }
    virtual std::string GetConstantName() const { return {}; }
    virtual std::string GetPrintText() const { return m_strName; }
    virtual bool put_valeur(const std::string&) { return false; }
    virtual const std::string* get_valeur() const { return nullptr; }
    // Arrays.
    virtual int32_t GetLowBound(int) const { return 0; }
    virtual int32_t GetHighBound(int) const { return 0; }
    virtual bool SetLowBound(int, int32_t) { return false; }
    virtual bool SetHighBound(int, int32_t) { return false; }
    virtual int32_t GetCount() const { return 0; }
    virtual bool SetCount(int32_t) { return false; }
    virtual int32_t GetElementCount() const { return 0; }
    // Function parameters.
    virtual cls_gclb0smb* get_par(int32_t) const { return nullptr; }
    virtual void SetPar(int32_t, cls_gclb0smb*) {}
    // Structure fields.
    virtual int32_t GetFieldOffsetByName(const std::string&) const { return -1; }
    virtual cls_gclb0smb* GetField(int32_t) const { return nullptr; }
    virtual void SetFieldCount(int32_t) {}
    virtual int32_t GetFieldCount() const { return 0; }
    virtual bool AddField(int32_t, cls_gclb0smb*) { return false; }
    virtual cls_gclb0smb* FindField(const std::string&, int32_t&) const { return nullptr; }
    virtual cls_gclb0smb* FindFieldAtOffset(int32_t) const { return nullptr; }
    virtual int32_t GetNestingDepth() const { return 0; }
    // Block parameters.
    virtual int32_t GetInputCount() const { return 0; }
    virtual int32_t GetOutputCount() const { return 0; }
    virtual int32_t GetLocalCount() const { return 0; }
    virtual cls_gclb0smb* GetInput(int32_t) const { return nullptr; }
    virtual cls_gclb0smb* GetOutput(int32_t) const { return nullptr; }
    virtual cls_gclb0smb* GetLocal(int32_t) const { return nullptr; }
    virtual void SetInputCount(int32_t) {}
    virtual void SetOutputCount(int32_t) {}
    virtual void SetLocalCount(int32_t) {}
    virtual void SetInput(int32_t, cls_gclb0smb*) {}
    virtual void SetOutput(int32_t, cls_gclb0smb*) {}
    virtual void SetLocal(int32_t, cls_gclb0smb*) {}
    // Block values.
    virtual void SetValueA(int32_t) {}
    virtual int32_t GetValueA() const { return 0; }
    virtual bool HasIndex() const { return false; }
    virtual void Mark() {}
    virtual bool IsMarked() const { return false; }
    virtual int32_t GetIndex() const { return -1; }
    virtual void SetIndex(int32_t) {}
    virtual void SetValueB(int32_t) {}
    virtual int32_t GetValueB() const { return 0; }
    virtual cls_gclb0smb* FindLocal(const std::string&) const { return nullptr; }
    virtual cls_gclb0smb* FindLocalByNumber(int32_t) const { return nullptr; }
    virtual int32_t CollectLocalInstances(std::list<cls_gclb0smb*>&, int& found) const {
        found = 0;
        return 0;
    }
    virtual cls_gclb0smb* FindParameter(const std::string&, int qualify) const { return nullptr; }
    virtual int32_t GetValueC() const { return 0; }
    virtual void SetValueC(int32_t) {}
    virtual void AddDescriptorBits(uint32_t) {}
    virtual uint32_t GetOrigin() const { return 0; }
    virtual void SetValueD(int32_t) {}
    virtual int32_t GetValueD() const { return 0; }
    virtual void SetValueE(int32_t) {}
    virtual int32_t GetValueE() const { return 0; }
    virtual void SetBlockType(cls_gclb0smb*) {}
    virtual cls_gclb0smb* GetBlockType() const { return nullptr; }
    virtual void SetValueF(int16_t) {}
    virtual int16_t GetValueF() const { return 0; }
    virtual void CopyInto(cls_gclb0smb* target, cls_gclb0tsy& table) const {}
    virtual void SetValueG(int32_t) {}
    virtual int32_t GetValueG() const { return 0; }

    // One trace line "SMB :" followed by the text.
    static void Trace(const std::string& text);

protected:
    // Writes a print-out piece: a trace line in mode 1, else to the listing file.
    void Emit(int mode, const std::string& text) const;
    void SetField(uint32_t mask, uint32_t value) { StoreCode((m_ulCode & ~mask) | (value & mask)); }
    // Alignment of the type symbol's class (variables, constants, arrays).
    int32_t AlignmentFromTypeSymbol() const;
    // Stored size plus a string's three header units.
    int32_t StringStorageOf(int32_t size) const { return size + 3 * Layout().size8; }

private:
    void StoreCode(uint32_t code) {
        if (m_bHeld && ((m_ulCode ^ code) & gclb::MASK_STORAGE)) NoteHeldChange();
        m_ulCode = code;
    }
    static void NoteHeldChange();

    cls_gclb0tsy* m_pTable = nullptr;
    bool m_bHeld = false;
    bool m_bRenumberedHeld = false;
    const gclb::TargetLayout* m_pLayout = nullptr;
    std::string m_strName;
    uint32_t m_ulCode = 0;
    int32_t m_lNumber = 0;
    std::FILE* m_pListing = nullptr;
    int32_t m_lTypeNumber = 0;
    int32_t m_lAux = -1;
    int32_t m_lSize = 0;
    cls_gclb0smb* m_pPointed = nullptr;
    cls_gclb0smb* m_pType = nullptr;
    int32_t m_lGen1 = 0;
    int32_t m_lGen2 = 0;
    int32_t m_lAlign = 0;
    std::string m_strSecondName;
    std::string m_strGenericType;
    int32_t m_lRepeatLimit = 0;
    int32_t m_lArrayTableRef = -1;
    int32_t m_lUserAddress = 0;
    cls_gclb0smb* m_pByRef = nullptr;
    int32_t m_lLocalMark = 0;
    int32_t m_lNum = 0;
    int16_t m_sTargetInit = 0;
    int32_t m_lEvolFact = -1;
    int32_t m_lIec61499 = 0;
    int32_t m_lIsEcc = 0;
};

namespace gclb {
// Whether `s` is a symbol of the object kind `kind` (OBJ_F, OBJ_S, ...).
inline bool IsKind(const cls_gclb0smb* s, uint32_t kind) { return s && s->GetObject() == kind; }
// The value of an integer literal's text (a negative one as two's
// complement, `negative` 1 for it); false when the text is no integer
// literal. The text read last is kept: a literal is declared in every
// integer type one after the other.
bool ReadIntegerText(const std::string& text, uint64_t& bits, int& negative);
// Whether a value ReadIntegerText gave lies in the range of the integer type
// `type` (false for other types).
bool IntegerFitsType(uint32_t type, uint64_t bits, int negative);
}  // namespace gclb
