#pragma once
// Ruk_CQDefinedWords: the defined words of the project (table "Defines": a
// word and the text that stands for it). Read through the stored query
// "Defined words" it builds the defined-words grid; ListInfoDefinedWords
// writes an edited grid back.
#include <cstdint>
#include <string>
#include <vector>

#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CGridColumns.h"

class Ruk_CQDefinedWords : public Ruk_CGridColumns, public Ruk_DefineColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQDefinedWords)
    // The grid has no data server; the deletes give it one.
    explicit Ruk_CQDefinedWords(dao::Database* db = nullptr,
                                Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // One row of cells: [RefDefine] (hidden), word, equivalent, comment,
    // [Order] (hidden).
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // The five columns; 0 without a result list.
    int AfterRecordSetOpen(Ruk_CQueryParameter& qp) override;

    // Writes the grid back: rows to write are added or updated, rows to
    // delete deleted, moved rows get their new order. 1 when at least one
    // row was written or deleted. All or nothing: when a step fails the
    // database is left as it was and the rows keep their edits.
    int ListInfoDefinedWords(Ruk_CObList& rows, int keepMainRecord);
    // Writes the current members as one defined word; the key of an added
    // word becomes the record set's key. 1 on success.
    int UpdateDefinedWordsTable();
    // Add-or-update of `source` in "Defines" by "RefDefine = %ld"; the key of
    // an added record goes back into `source`. 1 on success.
    int AddOrPutDefinedWords(dao::Database* db, Ruk_CQDefinedWords& source);

    // The columns of the last read (owned by the caller's result list).
    std::vector<Ruk_CFieldInfo*> m_Columns;
};
