#pragma once
// The TIC code generator gcob0gpc: the instruction records of the object
// file of a POU for targets that run TIC code.
//
// Takes: what cls_gcob0obj takes, plus the target's item size (m_lRefSize)
// and address mode. Leaves: each CI instruction as one TIC instruction
// record (its code from the TIC code table, Gcob_TicTable.h, or fixed by the
// rules here) followed by its operand records in the order every reader
// expects; an instruction that has no code is a counted error, never a
// code 0; a jump whose displacement the address mode cannot carry is a
// counted error, never a corrupted jump.
#include "toolchain/codegen/Gcob_ObjectGen.h"
#include "toolchain/codegen/Gcob_TicTable.h"

#include <initializer_list>
#include <memory>

class gcob0gpc : public cls_gcob0obj {
public:
    explicit gcob0gpc(cls_gclb0ctx& ctx);
    ~gcob0gpc() override;

    int32_t m_lItemSize = 2;

    void SetUpCodeWriter() override;
    int32_t GenEndBlock(int mode) override;
    int32_t GetPar(cls_gclb0smb* symbol, int mode) override;
    int32_t PutPar(cls_gclb0cin& ci, int mode) override;
    int32_t GenStpActivity(cls_gclb0cin& ci, uint8_t stepType, int mode) override;
    int32_t GenOutBlk(int32_t position, int32_t instance, int32_t symbol, uint32_t type, int mode) override;
    int32_t GenInsCI_A1(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCI_A2(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCI_A3(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCI_A4(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsAnaRead(cls_gclb0cin& ci, cls_gclb0cin& p2, cls_gclb0cin& p1, int mode) override;
    int32_t GenInsAnaWrite(cls_gclb0cin& ci, cls_gclb0cin& p3, cls_gclb0cin& p2, cls_gclb0cin& p1, int mode) override;
    int32_t GenInsCI_A5(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCI_A6(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCI_C1(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCI_C2(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsGoto(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsReturn(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCallStack(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsPushPar(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsLabel(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsBoundCheck(cls_gclb0cin& ci, int mode) override;
    int32_t GenInsCallList(cls_gclb0cin& ci, int mode) override;
    int32_t GetSfcHeaderSize(int32_t& itemSize) override;
    // The header size in 16 bits, of whichever header the generator writes.
    uint16_t GetLinkTableOffset() override;
    int32_t GenSfcFirst(const std::string& firstTransition, const std::string& firstStep) override;
    int32_t GenSfcLinkList(const std::vector<std::string>& names) override;
    void OnSymbolsMarked(GCOB_BlockList& blocks) override;
    int32_t GenInterfaceEnd(int mode) override;

    virtual void AdjustIndex(cls_gclb0cin& ci, int32_t& index) {}
    virtual uint16_t GetTicCode(cls_gclb0cin& ci);

    // Items: each writes its record in mode 1 and counts m_lItemSize.
    int32_t EmitCode(uint16_t code, int mode);
    int32_t EmitSymbol(int32_t number, int mode);
    int32_t EmitNumber(int32_t value, int mode);
    int32_t EmitIndex(int32_t value, int mode);

    const cls_gcob0tic& TicTable() const { return *m_pTicTable; }
    dri_Crwof& CodeWriter() { return m_oCodeWriter; }

protected:
    // One operand record after an instruction's code.
    struct Item {
        enum Kind { Symbol, Number, Index } kind;
        int32_t value;
    };
    static Item S(int32_t n) { return {Item::Symbol, n}; }
    static Item N(int32_t v) { return {Item::Number, v}; }
    static Item X(int32_t v) { return {Item::Index, v}; }

    // Writes a code and its operands; a code 0 (no translation) is reported
    // as an error of the instruction and nothing is written. Returns the size.
    int32_t Write(int mode, uint16_t code, const std::vector<Item>& items, const cls_gclb0cin* ci);
    // The parameter code of an elementary type: the prefix and the type's
    // mnemonic letters; 0 for a type without parameter codes.
    static uint16_t ParamCode(uint32_t type, const char* prefix);
    bool HasWriteError() const override;
    uint32_t TooWideReference() const override;
    // Whether the operand is copied as a memory block (array or structure).
    bool IsAggregate(const cls_gclb0smb* s) const;

private:
    int32_t Jump(cls_gclb0cin& ci, int mode, const char* shortCode, const char* longPrefix, bool conditional);
    int32_t BitNumber(const cls_gclb0cin& push) const;

    const cls_gcob0tic* m_pTicTable = &cls_gcob0tic::Shared();
    dri_Crwof m_oCodeWriter;
    // In a function's code: the number of the function's own symbol and of
    // the temporary that holds its result in its place (-1: none).
    int32_t m_lOwnSymbol = -1;
    int32_t m_lResultSymbol = -1;
    // The constant the result starts each call with (-1: none).
    int32_t m_lResultStart = -1;
};
