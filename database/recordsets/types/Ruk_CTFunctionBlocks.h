#pragma once
// Ruk_CTFunctionBlocks: the record set of table "Function blocks" (one row
// per function-block POU). It keeps the check value of each block and
// clears it, with those of every block holding an instance of it, whenever
// a block is added or deleted.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTFunctionBlocks : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFunctionBlocks)
    explicit Ruk_CTFunctionBlocks(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // A deleted block clears its check value and those of the blocks
    // holding instances of it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Adds a row with an empty check value, then clears the check values of
    // the block and its dependants. 1 on success.
    int AddFunctionBlocks(dao::Database* db, const Ruk_CTFunctionBlocks& row);
    // Rewrites the row of the same POU with an empty check value; 0 when
    // there is none. Adds nothing.
    int UpdateFunctionBlocks(dao::Database* db, const Ruk_CTFunctionBlocks& row);
    // The same, keeping the row's check value.
    int UpdateFunctionBlocksWithCRC(dao::Database* db, const Ruk_CTFunctionBlocks& row);
    // The same as UpdateFunctionBlocks; used by the check-value clearing.
    int PutFunctionBlocksWithEmptyCRC(dao::Database* db, const Ruk_CTFunctionBlocks& row);
    // Clears the check values of block `pou` and of every block that holds
    // an instance of it, directly or through other blocks.
    void RAZCRCOfDependingFBs(dao::Database* db, int32_t pou);

    std::string m_s_GUID;  // bound, never copied or written
    int32_t m_RefPOUs = 0;
    int32_t m_IdentifierNb = 0;
    std::string m_Help;
    std::string m_Keyword;
    int32_t m_InitInstance = 0;
    int32_t m_CRC = 0;
    std::string m_strCRC;
    int32_t m_RefFather = 0;
    int32_t m_Order = 0;
    int32_t m_SFCFactor = 32;
    int32_t m_SymbMonExtraBytes = 128;

private:
    int WriteFunctionBlock(dao::Database* db, const Ruk_CTFunctionBlocks& row, bool updateOnly,
                           bool keepCRC);
};
