#pragma once
// Tagged record files (dri_Crwof): the format of every POU object file,
// configuration data file and global variable file.
//
// Takes: an open stream (the owner opens and closes it), the current symbol
// table, the address mode (1 16-bit, 2 32-bit) and the compile context.
// Leaves: records of a 16-bit tag, a 16-bit length and the payload, little
// endian, back to back; symbol records of a table chosen by a filter;
// records read back one by one, each payload held whole whatever its length.
// A record whose length does not fit the 16-bit field is refused with a
// compile error; a failed write is kept until the owner asks.
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;
class cls_gclb0tsy;

// Largest payload the 16-bit length field can announce.
inline constexpr uint32_t DRI_MAX_PAYLOAD = 0xFFFF;

// One record read back; the payload is sized from the record's length.
struct dri_Record {
    uint16_t tag = 0;
    uint16_t length = 0;
    std::vector<uint8_t> payload;

    uint16_t U16(size_t at = 0) const;
    uint32_t U32(size_t at = 0) const;
    uint64_t U64(size_t at = 0) const;
    // The text of the payload up to its first NUL (or its end).
    std::string Text(size_t at = 0) const;
};

enum : uint16_t {
    DRI_TAG_BEGIN = 10, DRI_TAG_END = 11, DRI_TAG_END_SYMBOL = 12, DRI_TAG_END_LINK = 13,
    DRI_TAG_FIRST_TABLE = 14, DRI_TAG_TABLE = 15, DRI_TAG_END_TABLE = 16, DRI_TAG_TABLE_INDEX = 17,
    DRI_TAG_VA_OFFSET = 18, DRI_TAG_END_CODE = 19, DRI_TAG_BYTE = 20, DRI_TAG_PAD = 21, DRI_TAG_COMMENT = 23,
    DRI_TAG_CODE = 24, DRI_TAG_SYS = 25, DRI_TAG_LOCAL_TEMP = 26, DRI_TAG_GLOBAL_TEMP = 27, DRI_TAG_GLOBAL = 31,
    DRI_TAG_LOCAL = 32, DRI_TAG_GLOBAL_INSTANCE = 33, DRI_TAG_LOCAL_INSTANCE = 34, DRI_TAG_C_FUNCTION = 35,
    DRI_TAG_LIB_FUNCTION = 36, DRI_TAG_PRJ_FUNCTION = 37, DRI_TAG_C_BLOCK = 38, DRI_TAG_LIB_BLOCK = 39,
    DRI_TAG_LABEL = 40, DRI_TAG_PRJ_BLOCK = 42, DRI_TAG_SYS_FUNCTION = 43, DRI_TAG_SYS_BLOCK = 44,
    DRI_TAG_FATHER_CHILD = 45, DRI_TAG_STD_BLOCK = 46, DRI_TAG_STD_FUNCTION = 47, DRI_TAG_PRJ_SFC_BLOCK = 48,
    DRI_TAG_LIB_SFC_BLOCK = 49, DRI_TAG_SYMBOL_REF = 50, DRI_TAG_CONST16 = 53, DRI_TAG_CONST32 = 54,
    DRI_TAG_CONST64 = 57, DRI_TAG_PRJ_1499_BLOCK = 90, DRI_TAG_LIB_1499_BLOCK = 91,
};

class dri_Crwof {
public:
    explicit dri_Crwof(std::FILE* stream = nullptr) : m_pFile(stream) {}
    virtual ~dri_Crwof() = default;

    void SetFile(std::FILE* stream) { m_pFile = stream, m_pBytes = nullptr; }
    std::FILE* GetFile() const { return m_pFile; }
    // Records read from `bytes` (which must stay in place while they are
    // read) instead of a stream; none: no source.
    void SetBytes(std::string_view bytes);
    // Back to the first record of the source: false when there is none or
    // the stream cannot be positioned.
    bool Rewind();
    void SetSymbTable(cls_gclb0tsy* table) { m_pTable = table; }
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }
    void SetAddressMode(uint16_t mode) { m_sAddressMode = mode; }
    uint16_t GetAddressMode() const { return m_sAddressMode; }
    // True once a record could not be written whole; stays set.
    bool HasWriteError() const { return m_bWriteError; }
    // For the owner closing the file: a write that failed is a compile error
    // naming the file; false then.
    bool ReportWriteError(const std::string& path) const;
    // The highest symbol number a reference of address mode 1 could not
    // hold: its record has 16 bits, so only the low ones were written and
    // the reference names another symbol. 0 when every number fitted.
    uint32_t GetTooWideReference() const { return m_ulTooWideReference; }

    void PutName(const std::string& text) { PutText(DRI_TAG_BEGIN, text); }
    void PutEndOfFile() { Put(DRI_TAG_END, {}); }
    void PutBeginSymb() { Put(DRI_TAG_END_SYMBOL, {}); }
    void PutBeginCode() { Put(DRI_TAG_END_LINK, {}); }
    void PutBeginFirstTable() { Put(DRI_TAG_FIRST_TABLE, {}); }
    void PutBeginTable() { Put(DRI_TAG_TABLE, {}); }
    void PutEndTable() { Put(DRI_TAG_END_TABLE, {}); }
    void PutTableIndex(uint16_t index) { Put(DRI_TAG_TABLE_INDEX, Bytes16(index)); }
    void PutVaOffset(uint16_t value) { Put(DRI_TAG_VA_OFFSET, Bytes16(value)); }
    void PutVaOffsetLong(uint32_t value) { Put(DRI_TAG_VA_OFFSET, Bytes32(value)); }
    void PutEndCode() { Put(DRI_TAG_END_CODE, {}); }
    void PutByte(uint8_t value) { Put(DRI_TAG_BYTE, std::span<const uint8_t>(&value, 1)); }
    void PutPadByte() { Put(DRI_TAG_PAD, {}); }
    void PutComment(const std::string& text) { PutText(DRI_TAG_COMMENT, text); }
    void PutCode(uint32_t code);
    void PutLabel(uint16_t label) { Put(DRI_TAG_LABEL, Bytes16(label)); }
    void PutSymbRef(uint32_t number);
    void PutShort(uint16_t value) { Put(DRI_TAG_CONST16, Bytes16(value)); }
    void PutLong(uint32_t value) { Put(DRI_TAG_CONST32, Bytes32(value)); }
    void PutReal(float value);
    void PutOffset(uint32_t value);
    void PutLongLong(uint64_t value);

    // Symbol part: kind 1 the global variable file, 2 a POU object file.
    void GenBinSymbTable(uint8_t kind);
    void PutFirstSymbTable();
    void PutSymbTable(const std::string& tableName);
    void GenBinSymb(cls_gclb0smb* symbol);

    // 1 with one record read; 0 at the end of the stream or on a record that
    // the stream ends inside (IsTruncated() tells the two apart).
    int GetRecord(dri_Record& record);
    // The last GetRecord met a record longer than what was left of the file.
    bool IsTruncated() const { return m_bTruncated; }

    static std::string StrBlo(uint16_t tag);
    static std::string StrAttr(uint16_t code);
    static uint32_t AttrDescriptor(uint16_t code);
    static uint32_t SmbSto(uint16_t tag);
    static uint16_t TargetCode(uint32_t attribute);
    static bool IsNullConstant(const cls_gclb0smb* symbol);

protected:
    virtual int AcceptSymbol(cls_gclb0smb* symbol);
    // What AcceptSymbol refuses at sight, told from a symbol's code alone:
    // with `on`, a symbol stored elsewhere than with the locals whose use
    // field masked with `usedMask` is not `usedValue` (the walk of a POU's
    // table passes over most of its symbols so, without a call).
    struct QuickRefusal {
        bool on = false;
        uint32_t usedMask = 0, usedValue = 0;
    };
    virtual QuickRefusal RefusedAtSight() const;
    // Whether the temporaries of a program are written as its own (they are
    // for functions and function blocks).
    virtual bool TemporariesOfThePou() const { return false; }
    uint8_t m_ucFilterKind = 0;

private:
    // Small payloads stay on the stack: a record is written for every
    // operand of every instruction.
    static std::array<uint8_t, 2> Bytes16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
    static std::array<uint8_t, 4> Bytes32(uint32_t v) {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    void Put(uint16_t tag, std::span<const uint8_t> payload, std::string_view what = {});
    void PutText(uint16_t tag, const std::string& text);
    uint16_t AttributeCode(const cls_gclb0smb* s, bool forVariable) const;
    void PutVariable(uint16_t tag, const cls_gclb0smb* s, uint32_t typeNumber, uint32_t size, uint16_t attribute,
                     uint16_t valueKind, const std::string& name, uint32_t userAddress);
    void WriteClassOnce(cls_gclb0smb* instance);
    void GenVariable(cls_gclb0smb* s);
    void GenConst(cls_gclb0smb* s);
    void GenTable(cls_gclb0smb* s);
    void GenInstance(cls_gclb0smb* s);
    void GenBlock(cls_gclb0smb* s);
    void GenFunction(cls_gclb0smb* s);
    void GenTableEntry(cls_gclb0smb* s);
    void PutTableSymbols();
    cls_gclb0smb* TypvaSymbol(int32_t& number) const;

    // The payload of the record being made, emptied for each: its room is
    // kept from one record to the next.
    std::vector<uint8_t>& Payload() {
        m_payload.clear();
        return m_payload;
    }

    std::FILE* m_pFile;
    std::vector<uint8_t> m_payload;
    // The bytes records are read from when they are read from memory.
    const uint8_t* m_pBytes = nullptr;
    size_t m_lByteCount = 0, m_lByteAt = 0;
    cls_gclb0tsy* m_pTable = nullptr;
    cls_gclb0ctx* m_pCtx = nullptr;
    uint16_t m_sAddressMode = 1;
    int32_t m_lLocalTemps = 0;
    std::vector<std::string> m_writtenNames;
    bool m_bWriteError = false;
    bool m_bTruncated = false;
    uint32_t m_ulTooWideReference = 0;
};

// The writer of POU object files: its own filter.
class dri_CrwofPou : public dri_Crwof {
public:
    using dri_Crwof::dri_Crwof;

protected:
    int AcceptSymbol(cls_gclb0smb* symbol) override;
    QuickRefusal RefusedAtSight() const override;
    // The C code names every temporary after its POU: each is the POU's own.
    bool TemporariesOfThePou() const override { return true; }
};
