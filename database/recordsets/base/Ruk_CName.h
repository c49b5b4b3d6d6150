#pragma once
// A record set of one name column ("[Name]") and the first parameter: the
// name checks read stored queries that return only names through it.
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CName : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CName)
    explicit Ruk_CName(dao::Database* db = nullptr);

    // Appends a new Ruk_CName holding the name.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CNAME_COLUMNS(COLUMN)     \
    COLUMN(Text, m_strName, "[Name]")
    RUK_COLUMNS(RUK_CNAME_COLUMNS, 1)
};
