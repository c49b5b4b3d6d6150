#pragma once
// The containers of the dictionary grids: a column description with its
// choices (Ruk_CFieldInfo), a cell (Ruk_CFieldValue), a row of cells
// (Ruk_CRowInfo), a choice or reference-and-name pair (Ruk_CParameter), and
// the entry of the server's map of attached libraries (Ruk_CLibraryEntry).
//
// Ownership: a row owns its cells; a column owns its choices but only refers
// to its cells (the same cells its rows own), so a grid's rows must outlive
// the use of its columns' cell lists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

// Value kinds of a column.
inline constexpr uint8_t RUK_KIND_OTHER = 0;
inline constexpr uint8_t RUK_KIND_BOOL = 1;
inline constexpr uint8_t RUK_KIND_TEXT = 2;
inline constexpr uint8_t RUK_KIND_LONG = 3;

// Edit states of a row.
inline constexpr uint8_t RUK_ROW_UNCHANGED = 1;
inline constexpr uint8_t RUK_ROW_WRITE = 2;
inline constexpr uint8_t RUK_ROW_WRITE_NEW = 3;
inline constexpr uint8_t RUK_ROW_DELETE = 4;

// Block origins of a choice.
inline constexpr uint8_t RUK_BLOCK_NONE = 0;
inline constexpr uint8_t RUK_BLOCK_PROJECT = 1;  // project, standard or library block
inline constexpr uint8_t RUK_BLOCK_TARGET = 4;   // block the resource's target offers

// The most values an initial-value list may decode to when the caller does
// not know the variable's size.
inline constexpr int32_t RUK_MAX_INITIAL_VALUES = 65536;

class Ruk_CParameter : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CParameter)
    Ruk_CParameter() = default;
    Ruk_CParameter(const Ruk_CParameter& other) : Ruk_CObject(other) { *this = other; }
    // Copies every member except the event-block flag.
    Ruk_CParameter& operator=(const Ruk_CParameter& other);

    int32_t m_lIdentifier = 0;  // value stored in a choice cell
    std::string m_strName;
    std::string m_strSource;    // "Scopes", "POUs", "Group", "Definition type", ...
    int32_t m_lReference = 0;   // the record's reference in the source
    uint8_t m_cBlockOrigin = RUK_BLOCK_NONE;
    int32_t m_lRefLibrary = 0;
    int32_t m_bFromLibrary = 0;
    int32_t m_bElementary = 0;
    int32_t m_bEventBlock = 0;
};

class Ruk_CFieldValue : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFieldValue)
    Ruk_CFieldValue() = default;

    // A grid read makes a cell for every column of every row. While a Block
    // lives on a thread, the cells made there share one heap block (as many
    // as it was made for; the others are made alone), which goes with the
    // last of them: whoever holds a cell deletes it as any other.
    class Block {
    public:
        explicit Block(size_t cells);
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        struct Shared;

    private:
        Shared* m_pShared;
        Block* m_pOuter;
        friend class Ruk_CFieldValue;
    };
    static void* operator new(size_t size);
    static void operator delete(void* cell);

    std::string m_strValue;     // shown text; for a choice cell the choice's name
    int32_t m_iValue = 0;       // value of boolean cells
    int32_t m_lValue = 0;       // value of number cells; for a choice cell its identifier
    int32_t m_bEditable = 1;
    int32_t m_bLocked = 0;
    int32_t m_bInstance = 0;
    int32_t m_bHidden = 0;
    int32_t m_bReserved = 0;
    int32_t m_bFromLibrary = 0;
};

class Ruk_CFieldInfo : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFieldInfo)
    Ruk_CFieldInfo() = default;

    // Look-ups over the choices (names compared case-blind).
    std::string GetParameterName(int32_t identifier) const;
    std::string GetParameterNameWithLibrary(int32_t reference, int32_t libraryReference) const;
    int32_t GetParameterReference(const std::string& name) const;
    void GetParameterRefAndRefLibrary(const std::string& name, int32_t& reference,
                                      int32_t& libraryReference) const;
    Ruk_CParameter* GetParameter(const std::string& name) const;

    std::string m_strTitle;        // field name, then the shown title
    uint8_t m_cValueKind = RUK_KIND_OTHER;
    int32_t m_lSize = 0;
    std::vector<Ruk_CFieldValue*> m_Cells;  // NOT owned: the rows own the cells
    Ruk_CObList m_Choices;                  // owned Ruk_CParameter objects
    int32_t m_bVisible = 1;
    int32_t m_bHasChoices = 0;
    int32_t m_lCheckKind = 0;      // data-control check number, 0 none
};

class Ruk_CRowInfo : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CRowInfo)
    Ruk_CRowInfo() = default;

    // Appends a cell and takes it; returns it.
    Ruk_CFieldValue* AddCell(std::unique_ptr<Ruk_CFieldValue> cell);
    Ruk_CFieldValue* GetCell(int index) const;

    int IsFieldReadOnly(int index) const;  // index -1: any cell
    int IsAllFieldsReadOnly() const;
    void SetAllFieldsReadOnly(int on);
    std::string GetFieldStringValue(int index) const;
    // Cuts the initial values (sixth cell) to the upper bound of the first
    // range of the dimension (seventh cell).
    void ResetFieldInfo();
    // First range of a dimension text ("[1..10]"): 0 for an empty text,
    // else 1 with the bounds (a missing bound reads 0; only digits count).
    static int RetrieveDimension(const std::string& text, int32_t& low, int32_t& high);

    // Initial-value lists ("3(0),1" is 0,0,0,1). Decoding stops a repeat
    // count from making more than `maxValues` values in all: the list is then
    // filled up to `maxValues`, `error` (when given) tells why, and the
    // result is 0; otherwise 1.
    static int _DecodeInitialValueString(const std::string& text, std::vector<std::string>& out,
                                         int32_t maxValues = RUK_MAX_INITIAL_VALUES,
                                         std::string* error = nullptr);
    static void _EncodeInitialValueString(const std::vector<std::string>& values, std::string& out);
    // An initial value in the dictionary's form. IEC 61131-3 writes an
    // array's as "[10, 2(20), 30]" and a structure's as "(X := 4.25, K := 3)";
    // the dictionary keeps the elements in order ("10, 2(20), 30", "4.25, 3"),
    // an array or structure inside another between parentheses ("(1, 2)").
    // A structure's named values go to the places of `fields` (its fields in
    // order, compared without regard to case; a field not named is left
    // empty). A text in the dictionary's form is given back unchanged. 0,
    // with `error` showing the accepted form, for a name that is not a field,
    // a structure whose fields are not known (`fields` null, or a structure
    // inside an array or another structure, whose values are written in the
    // dictionary's form) or brackets that do not close; else 1.
    static int IecInitialValueToDictionaryForm(const std::string& text,
                                               const std::vector<std::string>* fields,
                                               std::string& out, std::string* error = nullptr);

    int32_t m_bOrderChanged = 0;
    int32_t m_lRowState = 0;       // 0 normal, 1 locked, 2 read-only row
    uint8_t m_cEditState = RUK_ROW_UNCHANGED;
    std::vector<std::unique_ptr<Ruk_CFieldValue>> m_Cells;  // owned
    int32_t m_bInitValueConsistent = 1;
    // Type-recompute flag: the server recomputes the variable's element
    // count and type checksum when it writes the row. The second flag goes
    // with it: the row dialog sets both when the variable has no initial
    // value and clears both when it gives it one; while it is clear the
    // element rows of the variable show their initial values in red.
    int32_t m_bNewRow = 0;
    int32_t m_bNewRow2 = 1;
    int32_t m_lScopeRef = 0;
    std::string m_strNote;
};

class Ruk_CLibraryEntry : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CLibraryEntry)
    Ruk_CLibraryEntry() = default;

    int32_t m_lStatus = 0;
    int32_t m_lRefLibrary = 0;
};
