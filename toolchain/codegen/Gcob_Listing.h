#pragma once
// The decoded listing of an object file (cls_gcob0unc): every record as a
// line of text, symbols with their names, types, attributes and addresses,
// instructions decoded back into CI text; and the routines that print
// calls, parameter accesses, step activity tests and conversions as
// CI-like lines.
//
// Takes: the object file (the context's current file, opened for reading;
// a routine's operands follow the instruction record it was called for),
// the compile context (its type and block tables name types and blocks, its
// symbol table the symbols of instructions; its current output file
// receives the lines) and the object file's address mode. Leaves: one line
// per record or routine, written after all its operands were read; a record
// that cannot be read ends a routine with a trace line and no line.
#include "toolchain/codegen/Gcob_TicTable.h"
#include "toolchain/linker/Dri_Crwof.h"

#include <cstdint>
#include <cstdio>
#include <string>

class cls_gclb0ctx;
class cls_gclb0smb;
class cls_gclb0tsy;

// One line of a listing, formatted into a buffer of the listing's line size
// (20480 bytes; a longer line is cut).
std::string GCOB_ListLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The fields of a symbol record (tags 25 to 49, 90 and 91) that the
// listings show; a field the record is too short for reads 0 or empty.
struct GCOB_SymbolRecord {
    long arrayTable = 0, type = 0, size = 0, number = 0, address = 0;
    long evolution = 0, targetInit = 0, count = 0;
    uint16_t attribute = 0;
    uint16_t valueKind = 0;
    int ecc = 0;
    std::string name, value;
    // The kind text of the tags that have one (variables, functions, blocks).
    std::string kind;
    // An initial value follows the name (value kinds 1 and 2 of a variable,
    // 2 of an instance).
    bool hasValue = false;
};
GCOB_SymbolRecord GCOB_ReadSymbolRecord(const dri_Record& record);

// The first `bytes` bytes of a payload (fewer when it is shorter), little
// endian.
uint32_t GCOB_LowValue(const dri_Record& record, int bytes);

// The name of a type number in the context's type table, "?" without one.
std::string GCOB_TypeName(const cls_gclb0ctx& ctx, long typeNumber);

// The class of a function-block instance record (tag 33 global, 34 local):
// the block of the instance's type name in the block table, the kind text
// that the block's origin gives, "instance class ?" and "?" when the block
// table has no such block (number -1).
struct GCOB_InstanceClass {
    std::string kind = "instance class ?";
    std::string name = "?";
    long blockNumber = -1;
};
GCOB_InstanceClass GCOB_FindInstanceClass(const cls_gclb0ctx& ctx, uint16_t tag, long typeNumber);

class cls_gcob0unc {
public:
    explicit cls_gcob0unc(cls_gclb0ctx& ctx);

    // 1: operands carry 16-bit values; 2: 32-bit; any other value reads as 1.
    void SetAddressMode(int32_t mode) { m_lAddressMode = mode == 2 ? 2 : 1; }

    // Reads n operand values into `values`; false (traced) when a record
    // cannot be read, the values read so far kept.
    bool GetParIns(std::FILE* file, int32_t* values, int32_t n);
    void PrintFblCall(int32_t instance);
    void PrintSeqCall(int32_t symbol);
    void PrintStdFnc(int32_t result, int32_t number);
    void PrintStdFbl(int32_t instance);
    void PrintSysCall(int32_t ciClass);
    void PrintSfcCall(int32_t ciClass, int32_t a, int32_t b, int32_t c);
    void PrintSysCallArg(int32_t symbol, int32_t ciClass);
    void PrintSubDateDate(int32_t symbol);
    void PrintCnvFnc(std::FILE* file, cls_gclb0tsy* table);
    void PrintParBlk(const std::string& name, std::FILE* file, cls_gclb0tsy* table);
    void PrintParStpAct(const std::string& name, std::FILE* file, cls_gclb0tsy* table);
    void PrintPar(const std::string& name, std::FILE* file, cls_gclb0tsy* table);
    void PrintPutPar(const std::string& name, std::FILE* file, cls_gclb0tsy* table);

    // Lists the context's current file, open for reading, into a new file
    // at `path` in the address mode (1 16-bit, 2 32-bit), record by record
    // to the end of the input. The listing file is the current output file
    // while the records are listed; the input is current again afterwards,
    // still open. False (nothing written) when there is no input or the
    // listing file cannot be created; false too when a write failed.
    bool ListFile(const std::string& path, int32_t addressMode);

    const cls_gcob0tic& TicTable() const { return m_oTic; }
    // One trace line "SMB :" followed by the text.
    static void Trace(const std::string& text);

private:
    // One instruction record (tags 24 and 52): its mnemonic and its CI text,
    // the operands read from the records that follow it. Labels and the
    // names of missing symbols are symbols of `labels`, the listing's own.
    void ListInstruction(uint16_t code, std::FILE* file, cls_gclb0tsy& labels);
    void ListCiInstruction(uint16_t code, uint8_t ciClass, std::FILE* file, cls_gclb0tsy& labels);
    void ListConditional(uint16_t code, uint8_t ciClass, std::FILE* file, cls_gclb0tsy& labels);
    bool ListByCode(uint16_t code, std::FILE* file, cls_gclb0tsy& labels);
    // The symbol of a number in the current symbol table; else a symbol of
    // `labels` named "?".
    const cls_gclb0smb* SymbolOr(int32_t number, cls_gclb0tsy& labels) const;
    // The CI operator that the code table gives for a code; "?" without one.
    const cls_gclb0smb* OperatorOf(uint16_t code, cls_gclb0tsy& labels) const;
    bool ReadValue(std::FILE* file, int32_t& value);
    // The two operands of a parameter access (traced when one is missing).
    bool ReadParPair(const std::string& name, std::FILE* file, int32_t (&values)[2]);
    // The call line "result := _CALL callee" of a named or temporary callee.
    void PrintCall(int32_t result, const std::string* resultName, int32_t callee, const std::string* calleeName);
    std::string NameOf(cls_gclb0tsy* table, int32_t number) const;
    void PutLine(const std::string& line);

    cls_gclb0ctx& m_rCtx;
    cls_gcob0tic m_oTic;
    dri_Crwof m_oReader;
    int32_t m_lAddressMode = 1;
};
