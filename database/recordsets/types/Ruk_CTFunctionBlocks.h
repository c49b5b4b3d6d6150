#pragma once
// Ruk_CTFunctionBlocks: the record set of table "Function blocks" (one row
// per function-block POU). It keeps the check value of each block and
// clears it, with those of every block holding an instance of it, whenever
// a block is added or deleted.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTFunctionBlocks : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFunctionBlocks)
    explicit Ruk_CTFunctionBlocks(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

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

#define RUK_CTFUNCTIONBLOCKS_COLUMNS(COLUMN)                                \
    COLUMN(Text, m_s_GUID, "[s_GUID]") /* bound, never copied or written */ \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")                                    \
    COLUMN(Long, m_IdentifierNb, "[IdentifierNb]")                          \
    COLUMN(Text, m_Help, "[Help]")                                          \
    COLUMN(Text, m_Keyword, "[Keyword]")                                    \
    COLUMN(Bool, m_InitInstance, "[InitInstance]")                          \
    COLUMN(Long, m_CRC, "[CRC]")                                            \
    COLUMN(Text, m_strCRC, "[strCRC]")                                      \
    COLUMN(Long, m_RefFather, "[RefFather]")                                \
    COLUMN(Long, m_Order, "[Order]")                                        \
    COLUMN(Long, m_SFCFactor, "[SFCFactor]", 32)                            \
    COLUMN(Long, m_SymbMonExtraBytes, "[SymbMonExtraBytes]", 128)
    RUK_COLUMNS(RUK_CTFUNCTIONBLOCKS_COLUMNS, 3)

private:
    int WriteFunctionBlock(dao::Database* db, const Ruk_CTFunctionBlocks& row, bool updateOnly,
                           bool keepCRC);
};
