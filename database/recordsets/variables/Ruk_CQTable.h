#pragma once
// Ruk_CQTable: reads any two-column look-up table or query (a long
// reference and a text name, such as "Format" with "RefFormat" and "Name")
// into Ruk_CParameter pairs. The two column names come with the read, in a
// Ruk_CLookUpParameter (the look-up overload of GetInfoFromSource fills
// one).
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CQTable : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQTable)
    explicit Ruk_CQTable(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    // The base's copy of the parameters, then the two column names of the
    // look-up parameter; 0 when the query parameter is no look-up parameter.
    int BeforeRecordSetOpen(Ruk_CQueryParameter& qp) override;
    // The reference under the reference column, the name under the name
    // column, then the first parameter when it is named.
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a Ruk_CParameter holding the reference and the name.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_lReference = 0;
    std::string m_strName;
    std::string m_strReferenceColumn;  // kept until the next read
    std::string m_strNameColumn;
};
