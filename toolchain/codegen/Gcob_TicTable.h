#pragma once
// The TIC instruction set and its code table (cls_gcob0tic).
//
// Takes: nothing but its own lists (Gcob_TicTable.cpp): the mnemonic of
// every code, the TIC data types with their mnemonic letters, and the table
// entries. Leaves: an immutable table that names every code, gives the CI
// class and operator a code stands for, and translates CI instructions into
// codes (FindTic, the CI classifiers of Gcob_CiClass.h). The code
// generators share the process's table (Shared); listings and object-file
// readers build their own.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class cls_gclb0cin;

// The index record (tag 18) that a memory copy ("TIC_MEM_CPY") writes
// before its symbols is an operand like the others: it takes one code unit
// in the linked code. A memory copy therefore counts five items (code, index,
// destination, source, size) in the code generator's size pass, in the jump
// displacements computed from those sizes and in the linker.
inline constexpr int32_t TIC_INDEX_RECORD_ITEMS = 1;
inline constexpr int32_t TIC_MEM_CPY_ITEMS = 4 + TIC_INDEX_RECORD_ITEMS;
// The bytes a memory copy takes in code of that item size.
constexpr int32_t GCOB_MemCopySize(int32_t itemSize) { return TIC_MEM_CPY_ITEMS * itemSize; }

// TIC data types (one byte, 1 to 19).
enum : uint8_t {
    TIC_T_BOOL = 1, TIC_T_DINT = 2, TIC_T_REAL = 3, TIC_T_TIME = 4, TIC_T_STRING = 5, TIC_T_NIL = 6,
    TIC_T_FATHER = 7, TIC_T_CHILD = 8, TIC_T_NONE = 9, TIC_T_SELF = 10, TIC_T_SINT = 11, TIC_T_INT = 12,
    TIC_T_USINT = 13, TIC_T_UINT = 14, TIC_T_UDINT = 15, TIC_T_LINT = 16, TIC_T_ULINT = 17, TIC_T_DATE = 18,
    TIC_T_LREAL = 19,
};
// The TIC operator of an entry without one.
inline constexpr uint8_t TIC_NO_OPERATOR = 99;

// One TIC data type: its CI data type and the letters that the mnemonics of
// its data codes end with (empty for the types without data codes).
struct GCOB_TicType {
    uint8_t tic;
    const char* name;
    uint8_t ci;
    const char* letters;
};
const std::vector<GCOB_TicType>& GCOB_TicTypes();
// The entry of a TIC data type, nullptr for a value outside 1..19.
const GCOB_TicType* GCOB_FindTicType(uint8_t tic);

// An entry of the table: the kind (0 to 12), the CI class and treatment;
// entries of kinds 1, 7, 8 and 9 (TicOperIns) add a data type and an operator.
class TicIns {
public:
    explicit TicIns(int32_t kind) : m_lKind(kind) {}
    virtual ~TicIns() = default;
    int32_t GetKind() const { return m_lKind; }
    uint8_t GetCodeCi() const { return m_ucCodeCi; }
    uint8_t GetTypTrt() const { return m_ucTypTrt; }
    virtual uint8_t GetTypData() const { return 0; }
    virtual uint8_t GetOper() const { return 0; }
    virtual bool Match(uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) const { return false; }
    virtual void Set(uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) {}
    virtual void Trace(const std::string& label) const;
    void PutCodeCi(uint8_t ci) { m_ucCodeCi = ci; }
    // Accepts 1, 2, 4, 5 and 6; a refused value is traced and not stored.
    void PutTypTrt(uint8_t treatment);

private:
    int32_t m_lKind;
    uint8_t m_ucCodeCi = 0;
    uint8_t m_ucTypTrt = 0;
};

class TicOperIns : public TicIns {
public:
    using TicIns::TicIns;
    uint8_t GetTypData() const override { return m_ucTypData; }
    uint8_t GetOper() const override { return m_ucOper; }
    bool Match(uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) const override;
    void Set(uint8_t oper, uint8_t type, uint8_t ci, uint8_t treatment) override;
    void Trace(const std::string& label) const override;
    // Accept 1 to 19, and 1 to 14 or 99; a refused value is traced and not stored.
    void PutTypData(uint8_t type);
    void PutOper(uint8_t oper);

private:
    uint8_t m_ucTypData = 0;
    uint8_t m_ucOper = 0;
};

class cls_gcob0tic {
public:
    cls_gcob0tic();
    cls_gcob0tic(const cls_gcob0tic&) = delete;
    cls_gcob0tic& operator=(const cls_gcob0tic&) = delete;
    // The table of the process, made once on first use: a table is the same
    // for every POU, and making one costs a heap block per entry.
    static const cls_gcob0tic& Shared();

    // The entry of a code (low 16 bits), nullptr when it has none.
    const TicIns* GetTic(uint32_t code) const;
    // The CI class a code stands for: its entry's, with the fixed classes of
    // the codes that have none (294 5, 295 and 296 11, 2304 6); 0 otherwise.
    uint8_t GetCodeCi(uint32_t code) const;
    // The CI operator descriptor word of the code's operator, 0 without one.
    uint32_t GetOperCi(uint32_t code) const;
    // The mnemonic of a code (low 16 bits), "UNKNOWN" for a value without one.
    static std::string GetName(uint32_t code);
    // The code of a mnemonic, 0 for a text that names none.
    static uint16_t FindCode(std::string_view mnemonic);
    // The number of defined codes (those with a mnemonic).
    static size_t DefinedCodeCount();

    size_t EntryCount() const { return m_entries.size(); }
    size_t EntryCount(int32_t kind) const;

    // Translation of a CI instruction: the code, 0 when it has none (traced).
    uint16_t FindTic(const cls_gclb0cin& ci) const;
    // The lowest code of an entry of the kind that matches the operator,
    // data type, CI class and treatment (byType: TicIns::Match), or only the
    // CI class and treatment; 0 for none.
    uint16_t MatchingCode(int32_t kind, bool byType, uint8_t oper, uint8_t type, uint8_t ci,
                          uint8_t treatment) const;
    uint8_t GetCi(const cls_gclb0cin& ci) const;
    uint8_t GenreTic(const cls_gclb0cin& ci) const;
    uint8_t GetTypTrt(const cls_gclb0cin& ci) const;

    // CI data type to TIC data type; 0 (traced) for a value without one.
    static uint8_t TradType(uint32_t ciType);
    // CI operator descriptor word to TIC operator and back; 0 (traced) when none.
    static uint8_t TradOper(uint32_t descriptor);
    static uint32_t CodeOperCi(uint8_t oper);

    static bool IsSfcActionCode(uint32_t code);
    static bool IsTimerCode(uint32_t code);
    static bool IsSysCallCode(uint32_t code);

    // One trace line "TIC :" followed by the text.
    static void Trace(const std::string& text);

private:
    void Add(uint16_t code, std::unique_ptr<TicIns> entry);
    // Fills the two look-ups of the translation once the entries are in.
    void IndexEntries();

    // Ordered by code: the translation takes the lowest code that matches.
    std::map<uint16_t, std::unique_ptr<TicIns>> m_entries;
    // The translation runs for every CI instruction: instead of a walk over
    // the entries, the lowest code of each kind, operator, data type, CI
    // class and treatment an entry matches (Match), and of each kind, CI
    // class and treatment.
    std::unordered_map<uint64_t, uint16_t> m_byOperator;
    std::unordered_map<uint64_t, uint16_t> m_byClass;
};

namespace gcob_tic {
// A trace text with one number in it (printf-like, at most 254 characters).
inline std::string Format(const char* format, long value) {
    char text[255];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
// The code of a mnemonic (cls_gcob0tic::FindCode).
inline uint16_t Code(const char* mnemonic) { return cls_gcob0tic::FindCode(mnemonic); }
}  // namespace gcob_tic
