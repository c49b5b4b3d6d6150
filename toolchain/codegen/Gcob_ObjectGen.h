#pragma once
// The object code generator cls_gcob0obj: the object file of one POU.
//
// Takes: the compile context (POU symbol, current symbol and label tables,
// current output file: the object file, opened "wb" by the POU compiler
// before it creates the generator), the POU name and its code blocks
// (Dcp_SfcObject.h). Leaves: the record sequence of the object file (name,
// symbol records, markers, SFC tables, description list, code blocks, end
// records), every instruction's size and jump displacement, and the error
// and warning counts the POU compiler adds to its own.
// Lays the code out in two passes over the same CI code: mode 2 sizes,
// mode 1 writes; this class writes no instruction itself (its instruction
// operations give 0), the TIC generator (Gcob_TicGen.h) encodes them.
#include "toolchain/codegen/Dcp_SfcObject.h"
#include "toolchain/linker/Dri_Crwof.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;

// Modes of the instruction operations.
enum : int { GCOB_EMIT = 1, GCOB_SIZE = 2 };

// What a step-file hook hands back for a "_STEP" mark: its operator and a
// size that a following return's result store is added to.
struct GCOB_StepMark {
    int32_t m_lOper = 0;
    int32_t m_lSize = 0;
};

class cls_gcob0obj {
public:
    explicit cls_gcob0obj(cls_gclb0ctx& ctx);
    virtual ~cls_gcob0obj();
    cls_gcob0obj(const cls_gcob0obj&) = delete;
    cls_gcob0obj& operator=(const cls_gcob0obj&) = delete;

    // Writes the object file; 0 on success and for a null block list
    // (nothing written), -1 when a step failed (the file then ends there).
    int32_t GenCiToObj(const std::string& name, GCOB_BlockList* blocks);
    void SetAddressMode(int32_t mode);

    int32_t m_lErrors = 0;
    int32_t m_lWarnings = 0;
    uint16_t m_wPrologue = 0;
    uint16_t m_wEpilogue = 0;
    bool m_bNoLabels = false;
    int32_t m_lCodeAlign = 4;
    int32_t m_lOffsetSize = 2;
    int32_t m_lRefSize = 2;
    int32_t m_lAddressMode = 1;
    int32_t m_lTableAlign = 4;
    bool m_bCodeAlignForTables = false;

    // ---- the operations the derived generators give bodies to
    virtual int32_t GenSym(GCOB_BlockList& blocks);
    // Called by GenSym once the code's symbols are marked, before the symbol
    // records are written: a generator may add symbols of its own then.
    virtual void OnSymbolsMarked(GCOB_BlockList& blocks) {}
    // Instructions a generator adds after a block's interface (the fetch of
    // its parameters), in both passes; their size.
    virtual int32_t GenInterfaceEnd(int mode) { return 0; }
    virtual int32_t CollectInterface(cls_gclb0smb* pou, std::vector<cls_gclb0smb*>& list);
    virtual void SetUpCodeWriter() {}
    virtual int32_t GenEndBlock(int mode) { return 0; }
    virtual int32_t GenBlockEpilogue(int mode, uint16_t value) { return 0; }
    virtual int32_t GenBlockPrologue(int mode, uint16_t value) { return 0; }
    virtual int32_t GetPar(cls_gclb0smb* symbol, int mode) { return 0; }
    virtual int32_t GenStpActivity(cls_gclb0cin& ci, uint8_t stepType, int mode) { return 0; }
    virtual int32_t GenOutBlk(int32_t position, int32_t instance, int32_t symbol, uint32_t type, int mode) { return 0; }
    virtual int32_t PutPar(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_A1(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_A2(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_A3(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_A4(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsAnaRead(cls_gclb0cin& ci, cls_gclb0cin& p2, cls_gclb0cin& p1, int mode) { return 0; }
    virtual int32_t GenInsAnaWrite(cls_gclb0cin& ci, cls_gclb0cin& p3, cls_gclb0cin& p2, cls_gclb0cin& p1, int mode) {
        return 0;
    }
    virtual int32_t GenInsCI_A5(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_A6(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_C1(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCI_C2(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsGoto(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsReturn(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCallStack(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsPushPar(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsLabel(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsSfcOperator(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsBoundCheck(cls_gclb0cin& ci, int mode) { return 0; }
    virtual int32_t GenInsCallList(cls_gclb0cin& ci, int mode) { return 0; }
    virtual void GenBlockPad(const DCP_CCodeBlock& block);
    virtual GCOB_StepMark* OnCode30(int32_t arg1, int32_t arg2, GCOB_CiList& code, size_t next, int32_t size) {
        return nullptr;
    }
    virtual void OnInterfaceSize(int32_t size) {}
    virtual void OnCodeSize(int32_t size) {}
    virtual void OnEndOfFile() {}
    virtual int32_t GenInterface(const std::vector<cls_gclb0smb*>& list, int mode, const GCOB_CiList& code);
    virtual int32_t GetSfcHeaderSize(int32_t& itemSize) {
        itemSize = 0;
        return 0;
    }
    virtual uint16_t GetLinkTableOffset() { return 0; }
    virtual void EmitInterface(const std::vector<cls_gclb0smb*>& list, const GCOB_CiList& code);
    virtual void OnIndexedAccess(cls_gclb0cin& ci) {}
    virtual int32_t GenSfcFirst(const std::string& firstTransition, const std::string& firstStep) { return 0; }
    virtual int32_t GenSfcLinkList(const std::vector<std::string>& names) { return 0; }

    // The instruction sizes of a code list (each stored in its m_lSizeObj).
    int32_t GenCode(GCOB_CiList& code, int mode);
    int32_t GenIns(cls_gclb0cin& ci, int mode);

    cls_gclb0ctx& GetContext() const { return m_rCtx; }
    dri_Crwof& Writer() { return m_oWriter; }
    // The table alignment: the code alignment when the tables follow it.
    int32_t TableAlign() const { return m_bCodeAlignForTables ? m_lCodeAlign : m_lTableAlign; }
    // One trace line "SMB :" followed by the text.
    static void Trace(const std::string& text);

protected:
    cls_gclb0smb* Symbol(int32_t number) const;
    // Posts a numbered error and counts it.
    void Error(int32_t number, const std::string& item);
    void Warning(int32_t number, const std::string& item);
    // True once a record of the file could not be written.
    virtual bool HasWriteError() const;
    // The highest symbol number the file refers to that a 16-bit reference
    // could not hold; 0 when none.
    virtual uint32_t TooWideReference() const;

private:
    int32_t GenSfcTables(GCOB_BlockList& blocks);
    // The last offset the SFC tables write: the link transition table's or
    // the start of the last predecessor or successor list, the lists laid
    // out from `firstList` with `item` bytes a name.
    static int64_t LastSfcTableOffset(const std::vector<DCP_CSfcObject*>& steps,
                                      const std::vector<DCP_CSfcObject*>& transitions, int64_t firstList,
                                      int32_t item, int64_t transitionTable);
    int32_t GenCodeLayout(GCOB_BlockList& blocks, const std::vector<cls_gclb0smb*>& interface);
    int32_t SizeBlock(DCP_CCodeBlock& block, const std::vector<cls_gclb0smb*>& interface);
    void EmitBlocks(GCOB_BlockList& blocks, const std::vector<cls_gclb0smb*>& interface);
    bool WantsEndBlock(const DCP_CCodeBlock& block) const;
    int32_t GenStpActivityIns(cls_gclb0cin& ci, int mode);
    int32_t GenOutBlkIns(cls_gclb0cin& ci, int mode);
    int32_t GenInsBase(cls_gclb0cin& ci, int mode);
    void MarkUsed(cls_gclb0smb* symbol);
    void MarkInstruction(cls_gclb0cin& ci);
    void WarnChildrenNeverStarted(const std::vector<std::string>& started);
    std::vector<std::string> StartedChildren(GCOB_BlockList& blocks) const;
    int32_t WriteParts(const std::string& name, GCOB_BlockList& blocks);

    cls_gclb0ctx& m_rCtx;
    dri_Crwof m_oWriter;
    // The code block being generated and the place of the instruction in it.
    std::vector<cls_gclb0cin*> m_current;
    size_t m_index = 0;
    GCOB_CiList* m_pCurrentCode = nullptr;
};

// The distinct elements of a block list, in order of first appearance.
std::vector<DCP_CSfcObject*> GCOB_Elements(const GCOB_BlockList& blocks);
