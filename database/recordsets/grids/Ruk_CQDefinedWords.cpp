// The defined-words grid.
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/grids/Ruk_GridWriteBack.h"
#include "platform/usermsg/UserMessages.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {
// Shows the defined words as grid rows and stores an edited grid in table "Defines". The inherited
// define columns are the shared state: reading a record fills them for WorkOnTheRecord, and
// ListInfoDefinedWords loads them from a row's cells before UpdateDefinedWordsTable stores them.
// That method passes a copy to AddOrPutDefinedWords, and the key travels back through the copy and
// the members into the row. Deletes go through the cascade and moved rows through a plain SQL
// update, all within one write-back.
constexpr int kDefinedWordCells = 5;
}

Ruk_CQDefinedWords::Ruk_CQDefinedWords(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGridColumns(db, server) {
}

void Ruk_CQDefinedWords::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeDefineColumns(fx);
    BindParameters(fx, 1);
}

int Ruk_CQDefinedWords::AfterRecordSetOpen(Ruk_CQueryParameter& qp) {
    const ColumnDef defs[kDefinedWordCells] = {
        {"RefDefine", 0, 0, 0},
        {"Name", RUK_STR_WORD, 1, 6},
        {"Define", RUK_STR_EQUIVALENT, 1, 9},
        {"SingleTextLine", RUK_STR_COMMENT, 1, 0},
        {"Order", RUK_STR_ORDER, 0, 0},
    };
    if (!MakeColumns(qp, defs, m_Columns)) return 0;
    return 1;
}

void Ruk_CQDefinedWords::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // The cells are taken by index, so no row is built until AfterRecordSetOpen has made all five
    // columns.
    if (!qp.m_pRowList || m_Columns.size() != kDefinedWordCells) return;
    auto row = std::make_unique<Ruk_CRowInfo>();
    row->AddCell(WriteFieldValue(m_Columns[0]->m_Cells, m_RefDefine))->m_bHidden = 1;
    row->AddCell(WriteFieldValue(m_Columns[1]->m_Cells, m_Name));
    row->AddCell(WriteFieldValue(m_Columns[2]->m_Cells, m_Define));
    row->AddCell(WriteFieldValue(m_Columns[3]->m_Cells, m_SingleTextLine));
    row->AddCell(WriteFieldValue(m_Columns[4]->m_Cells, m_Order))->m_bHidden = 1;
    qp.m_pRowList->AddTail(std::move(row));
}

int Ruk_CQDefinedWords::AddOrPutDefinedWords(dao::Database* db, Ruk_CQDefinedWords& source) {
    // A record set of its own does the writing, so the one this method is called on is not
    // reopened on another source.
    Ruk_CQDefinedWords writer(db);
    return ruk_row::WriteBoundRow(
        writer, db, "Defines", ruk_row::KeyFilter("RefDefine", source.m_RefDefine),
        ruk_row::Mode::AddOrUpdate, source, &source.m_RefDefine, "RefDefine");
}

int Ruk_CQDefinedWords::UpdateDefinedWordsTable() {
    Ruk_CQDefinedWords row;
    // Copies just the define columns; the grid columns and the record-set state of this object
    // stay out of the write.
    static_cast<Ruk_DefineColumns&>(row) = *this;
    const int result = AddOrPutDefinedWords(m_pDatabase, row);
    // The key is taken over on success only, so after a failed write m_RefDefine still holds the
    // value the caller set.
    if (result) m_RefDefine = row.m_RefDefine;
    return result;
}

int Ruk_CQDefinedWords::ListInfoDefinedWords(Ruk_CObList& rows, int keepMainRecord) {
    int result = 0;
    ruk_grids::WriteBack writeBack(m_pDatabase);
    std::string error;
    if (!writeBack.Begin(error)) {
        ShowMessageDirect(error);
        return 0;
    }
    const ruk_grids::RowChecks checks{
        "Ruk_CQDefinedWords::ListInfoDefinedWords:pRowInfo = NULL",
        "Ruk_CQDefinedWords::ListInfoDefinedWords :pRowInfo->m_pField = NULL",
        "Ruk_CQDefinedWords::ListInfoDefinedWords :pFieldValue = NULL", kDefinedWordCells};
    for (auto& item : rows) {
        bool write = false;
        Ruk_CRowInfo* row =
            writeBack.NextRow(item.get(), checks, &Ruk_CGrid::ShowMessageDirect, write);
        if (!row) continue;
        writeBack.Remember(*row, 1);
        if (write) {
            // The members serve as the write buffer, so all five are set for each row; one left
            // out would carry over the previous row's value. After the call they hold the last row
            // written.
            m_RefDefine = row->GetCell(0)->m_lValue;
            m_Name = row->GetCell(1)->m_strValue;
            m_Define = row->GetCell(2)->m_strValue;
            m_SingleTextLine = row->GetCell(3)->m_strValue;
            m_Order = row->GetCell(4)->m_lValue;
            if (!UpdateDefinedWordsTable()) writeBack.Fail();
            row->m_cEditState = RUK_ROW_UNCHANGED;
            row->m_bOrderChanged = 0;
            // For an added word this is the new key, so a later save of the same row finds the
            // record instead of adding a second one.
            row->GetCell(0)->m_lValue = m_RefDefine;
            result = 1;
        } else if (row->m_cEditState == RUK_ROW_DELETE) {
            Ruk_CQueryParameter qp;
            qp.m_pDatabase = m_pDatabase;
            if (!Ruk_Cascade::DeleteDefinedWords(*this, row->GetCell(0)->m_lValue, qp, keepMainRecord))
                writeBack.Fail();
            result = 1;
        } else {
            std::string sql;
            Ruk_IDataServerServices::DsGetUpdateOrderRequest(sql, "Defines", "RefDefine",
                                                             row->GetCell(0)->m_lValue, "Order",
                                                             row->GetCell(4)->m_lValue);
            // Caught here so that one failed order update marks the batch as failed while the loop
            // goes on and End is still reached.
            try {
                m_pDatabase->Execute(sql);
            } catch (const dao::Exception& e) {
                std::string text = e.Description();
                // Holds the description to 4999 characters: one of 6000 loses its last 1001, a
                // shorter one is shown whole.
                if (text.size() > 4999) text.resize(4999);
                ShowMessageDirect(Ruk_FormatText("Ruk_CDataServer::DsUpdateOrder:\n\n%s", {text}));
                writeBack.Fail();
            }
            row->m_bOrderChanged = 0;
        }
    }
    // Overrides the 1 set by earlier rows, since a batch that fails has stored none of them.
    if (!writeBack.End()) result = 0;
    return result;
}
