#pragma once
// The initial value tables of a module: the directory "__INITVAR" (or
// "__MDF_UPDINITVAR" in the on-line modification module) followed by the
// eight tables from which the target gives variables their initial values,
// one per group of storage widths; and the entries the initial value
// collector sorts into them.
//
// Takes: the collector's entry lists (variables, constants), the
// generation sizes and the memory model of the image. Leaves: each table's
// items and bytes (constants before variables, each list ended by a zero
// terminator); the directory's addresses and counts of the eight tables,
// read from the module's table list once every other table is encoded.
// A STRING value that converts to no byte, to more than 255 bytes or that
// holds an invalid "$" escape is refused: the table keeps its text and
// variable name for the collector's error line and takes no more entries.
// Needs before: InitSizes and the memory model of the image.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_BinTable.h"

// Table kinds of the initial value tables.
enum : uint8_t {
    DXI_KIND_INIT_DIRECTORY = 9,
    DXI_KIND_INIT_BOOL = 11,
    DXI_KIND_INIT_DINT = 12,
    DXI_KIND_INIT_STRING = 13,
    DXI_KIND_INIT_MAXSTRING = 14,
    DXI_KIND_INIT_BLOCK = 15,
    DXI_KIND_INIT_SINT = 16,
    DXI_KIND_INIT_INT = 17,
    DXI_KIND_INIT_LINT = 18,
};

// Entry kinds.
enum : int32_t {
    DXI_ENTRY_TEXT = 0,
    DXI_ENTRY_REAL = 1,
    DXI_ENTRY_VALUE = 2,
    DXI_ENTRY_LONG = 3,
    DXI_ENTRY_LREAL = 4,
    DXI_ENTRY_MAXLEN = -1,  // a STRING's maximum length: no value
};

// Results of the STRING table's creation besides 0.
enum : int32_t {
    DXI_INIT_STRING_REFUSED = 4,  // no byte, or more than 255 bytes
    // An invalid "$" escape: the value is refused, as the collector's error
    // 8, rather than downloaded cut short at the escape without a word.
    DXI_INIT_STRING_ESCAPE = 8,
};

// Bytes of the longest STRING value.
inline constexpr int32_t DXI_MAX_STRING_BYTES = 255;

// One variable address with what the target stores there.
class dxi_CInitEntry {
public:
    // `low`, `high`: the value's 32-bit halves (none for a text entry).
    dxi_CInitEntry(uint32_t va, std::string name, std::string text, uint32_t low = 0,
                   uint32_t high = 0)
        : m_ulVa(va),
          m_strName(std::move(name)),
          m_strText(std::move(text)),
          m_ulLow(low),
          m_ulHigh(high) {}
    virtual ~dxi_CInitEntry() = default;

    virtual int32_t GetKind() const = 0;
    uint32_t GetVa() const { return m_ulVa; }
    const std::string& GetName() const { return m_strName; }
    // The value as written in the declaration, or as the collector rewrote it.
    const std::string& GetText() const { return m_strText; }
    uint32_t GetLow() const { return m_ulLow; }
    uint32_t GetHigh() const { return m_ulHigh; }

private:
    uint32_t m_ulVa;
    std::string m_strName;
    std::string m_strText;
    uint32_t m_ulLow;
    uint32_t m_ulHigh;
};

// An entry of one kind.
template <int32_t Kind>
class dxi_CInitEntryOf : public dxi_CInitEntry {
public:
    using dxi_CInitEntry::dxi_CInitEntry;
    int32_t GetKind() const override { return Kind; }
};

// A value given by its text: a TRUE BOOL, a STRING.
using dxi_CInitTextEntry = dxi_CInitEntryOf<DXI_ENTRY_TEXT>;
// A 32-bit integer value (SINT to UDINT, TIME in milliseconds, DATE).
using dxi_CInitValueEntry = dxi_CInitEntryOf<DXI_ENTRY_VALUE>;
// A REAL as its IEEE 754 single pattern.
using dxi_CInitRealEntry = dxi_CInitEntryOf<DXI_ENTRY_REAL>;
// A 64-bit integer (LINT, ULINT) as its low and high halves.
using dxi_CInitLongEntry = dxi_CInitEntryOf<DXI_ENTRY_LONG>;
// An LREAL as its IEEE 754 double pattern, low and high halves.
using dxi_CInitLrealEntry = dxi_CInitEntryOf<DXI_ENTRY_LREAL>;

// The maximum length of a STRING variable, or of `count` consecutive STRING
// elements of an array.
class dxi_CInitMaxLenEntry : public dxi_CInitEntry {
public:
    dxi_CInitMaxLenEntry(uint32_t va, std::string name, uint32_t maxLength, uint32_t count = 1)
        : dxi_CInitEntry(va, std::move(name), {}), m_ulMaxLength(maxLength), m_ulCount(count) {}
    int32_t GetKind() const override { return DXI_ENTRY_MAXLEN; }
    uint32_t GetMaxLength() const { return m_ulMaxLength; }
    uint32_t GetCount() const { return m_ulCount; }

private:
    uint32_t m_ulMaxLength;
    uint32_t m_ulCount;
};

// The directory of the eight tables: their addresses in the module and
// their counts.
class dxi_CInitVarTable : public dxi_CBinTable {
public:
    dxi_CInitVarTable() : dxi_CBinTable(DXI_KIND_INIT_DIRECTORY) {}

    // 23 DINT fields on the maximum alignment, known before the table is
    // filled.
    size_t GetSize() const override;
    // Fills the directory from the module's tables; `tables` holds this
    // table behind the module's header. Returns 0.
    int32_t CreateFromPair(const dxi_CTableList& tables, int32_t moduleKind) override;

    // 1 in the on-line modification module: titled "__MDF_UPDINITVAR".
    void SetOnLine(int32_t onLine) { m_lOnLine = onLine; }
    int32_t GetOnLine() const { return m_lOnLine; }

private:
    int32_t m_lOnLine = 0;
};

// What the eight tables share: a title, their counts, the alignment of
// their entries and the running offset they lay their fields out with.
class dxi_CInitTable : public dxi_CBinTable {
public:
    // The total number of elements and the number of constants.
    int32_t CreateExtra2() override { return m_lTotal; }
    int32_t CreateExtra3() override { return m_lConstants; }
    const std::string& GetName() const { return m_strName; }

protected:
    // `alignment` 0: entries are not padded.
    dxi_CInitTable(uint8_t kind, std::string name, uint32_t alignment)
        : dxi_CBinTable(kind), m_strName(std::move(name)), m_ulAlign(alignment) {}

    // A new item list with the title.
    void Begin(size_t constants, size_t total);
    // Fields at the running offset, each followed by its comment.
    void AddAddress(uint32_t va, const std::string& comment);
    void AddField(int32_t fieldClass, uint32_t low, uint32_t high, const std::string& comment);
    // Pad bytes up to the entry alignment.
    void EndEntry();
    static std::string Comment(const std::string& text) { return "  * " + text; }

    // The alignments of the entries.
    static uint32_t AddressAlignment();
    static uint32_t DintAlignment();
    static uint32_t LintAlignment();

    uint32_t m_ulOffset = 0;

private:
    std::string m_strName;
    uint32_t m_ulAlign;
    int32_t m_lConstants = 0;
    int32_t m_lTotal = 0;
};

// The tables of an address and one value field per entry.
class dxi_CInitValueTable : public dxi_CInitTable {
public:
    // Constants, then variables, then the terminator. Returns 0.
    int32_t CreateFromLists(const dxi_CInitEntryList& variables,
                            const dxi_CInitEntryList& constants) override;

protected:
    // `fieldClass` -1: the address alone. `first`, `second`: the entry
    // kinds that give the value field.
    dxi_CInitValueTable(uint8_t kind, std::string name, uint32_t alignment, int32_t fieldClass,
                        int32_t first = DXI_ENTRY_VALUE, int32_t second = DXI_ENTRY_VALUE)
        : dxi_CInitTable(kind, std::move(name), alignment),
          m_lFieldClass(fieldClass),
          m_lFirstKind(first),
          m_lSecondKind(second) {}

private:
    int32_t m_lFieldClass;
    int32_t m_lFirstKind;
    int32_t m_lSecondKind;
};

// "__INIT_BOOL": the addresses of the BOOL variables that start TRUE.
class dxi_CInitBoolTable : public dxi_CInitValueTable {
public:
    dxi_CInitBoolTable();
};

// "__INIT_SINT_USINT": address and low byte.
class dxi_CInitSintTable : public dxi_CInitValueTable {
public:
    dxi_CInitSintTable();
};

// "__INIT_INT_UINT": address and 16-bit value.
class dxi_CInitIntTable : public dxi_CInitValueTable {
public:
    dxi_CInitIntTable();
};

// "__INIT_DINT_UDINT_REAL_TIME_DATE": address and 32-bit value or pattern.
class dxi_CInitDintTable : public dxi_CInitValueTable {
public:
    dxi_CInitDintTable();
};

// "__INIT_LINT_ULINT_LREAL": address and 64-bit value or pattern.
class dxi_CInitLintTable : public dxi_CInitValueTable {
public:
    dxi_CInitLintTable();
};

// "__INIT_STRING": address and length of each value, then the pool of the
// values' bytes, each ended by a zero byte.
class dxi_CInitString : public dxi_CInitTable {
public:
    dxi_CInitString();

    // 0, or DXI_INIT_STRING_REFUSED / DXI_INIT_STRING_ESCAPE for the value
    // it refused (no entry after it is taken).
    int32_t CreateFromLists(const dxi_CInitEntryList& variables,
                            const dxi_CInitEntryList& constants) override;
    const std::string& GetRefusedValue() const { return m_strRefusedValue; }
    const std::string& GetRefusedName() const { return m_strRefusedName; }

    // Converts a value without its quotes into the bytes it stands for
    // ("$N" gives CR LF, "$41" the byte 0x41, ...) into `out`, which holds
    // DXI_MAX_STRING_BYTES + 1 bytes, ended by a zero byte. `count` gets
    // the bytes written, or DXI_MAX_STRING_BYTES + 1 when the value needs
    // more (the output then holds the first DXI_MAX_STRING_BYTES). 1 on
    // success; 0 on an invalid escape (the output holds the bytes before
    // it) or without a text or an output (traced).
    static int32_t _ConvertString(const char* in, uint8_t* out, int32_t& count);

private:
    std::string m_strRefusedValue;
    std::string m_strRefusedName;
};

// "__INIT_MAXSTRING": address, number of elements and maximum length of
// each STRING variable or run of STRING elements.
class dxi_CInitMaxStringTable : public dxi_CInitTable {
public:
    dxi_CInitMaxStringTable();
    using dxi_CBinTable::CreateFromList;
    // The entries are dxi_CInitMaxLenEntry. Returns 0.
    int32_t CreateFromList(const dxi_CInitEntryList& entries);
    int32_t CreateExtra3() override { return 0; }
};

// "__INIT_BLOCK": always its terminator alone.
class dxi_CInitBlockTable : public dxi_CInitTable {
public:
    dxi_CInitBlockTable();
    using dxi_CBinTable::CreateFromList;
    // Returns 0.
    int32_t CreateFromList();
};
