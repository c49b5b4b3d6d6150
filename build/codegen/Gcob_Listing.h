#pragma once
// The routines of the code listing (cls_gcob0unc) that print calls,
// parameter accesses, step activity tests and conversions of a POU's object
// file as CI-like lines.
//
// Takes: the object file (positioned after an instruction record), the
// compile context (its symbol table names the symbols; its current output
// file receives the lines) and the object file's address mode. Leaves: one
// line per routine, written after all its operands were read; a record
// that cannot be read ends the routine with a trace line and no line.
#include "build/codegen/Gcob_TicTable.h"
#include "build/linker/Dri_Crwof.h"

#include <cstdint>
#include <cstdio>
#include <string>

class cls_gclb0ctx;
class cls_gclb0tsy;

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

    const cls_gcob0tic& TicTable() const { return m_oTic; }
    // One trace line "SMB :" followed by the text.
    static void Trace(const std::string& text);

private:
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
