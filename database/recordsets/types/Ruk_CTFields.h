#pragma once
// Ruk_CTFields: the record set of table "Fields", the members of structure
// types.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTFields : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFields)
    explicit Ruk_CTFields(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Add-or-update by "RefField = %ld". On an edit, a changed comment or
    // string size keeps the stored order when the row's order is exactly one
    // above it (the grid renumbered the field only because of the edit);
    // otherwise the row's order is written. The new key goes into the row on
    // an add.
    int AddOrPutFields(dao::Database* db, Ruk_CTFields& row);

    std::string m_s_GUID;  // bound, never copied or written
    int32_t m_RefField = 0;
    int32_t m_RefDefType = 0;  // the structure
    std::string m_Name;
    int32_t m_RefDefType1 = 0;  // the field's type
    int32_t m_StringSize = 0;
    std::string m_SingleTextLine;
    int32_t m_Order = 1;
    int32_t m_RefLibrary = 0;
};
