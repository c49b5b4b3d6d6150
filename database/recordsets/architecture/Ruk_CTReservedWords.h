#pragma once
// Ruk_CTReservedWords: table "Reserved words", used only to look a name up.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTReservedWords : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTReservedWords)
    explicit Ruk_CTReservedWords(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    // Reads nothing and deletes nothing.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Non-zero when a row of "Reserved words" (on the record set's own
    // database) has `name` as "[Name]"; the whole name is compared, quotes
    // included. A database error is shown and gives 0.
    int IsReservedWord(const std::string& name);

#define RUK_CTRESERVEDWORDS_COLUMNS(COLUMN)                \
    COLUMN(Long, m_RefReservedwords, "[RefReservedwords]") \
    COLUMN(Text, m_Name, "[Name]")
    RUK_COLUMNS(RUK_CTRESERVEDWORDS_COLUMNS, 0)
};
