#pragma once
// Ruk_CTFields: the record set of table "Fields", the members of structure
// types.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTFields : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTFields)
    explicit Ruk_CTFields(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Add-or-update by "RefField = %ld". On an edit, a changed comment or
    // string size keeps the stored order when the row's order is exactly one
    // above it (the grid renumbered the field only because of the edit);
    // otherwise the row's order is written. The new key goes into the row on
    // an add.
    int AddOrPutFields(dao::Database* db, Ruk_CTFields& row);

#define RUK_CTFIELDS_COLUMNS(COLUMN)                                        \
    COLUMN(Text, m_s_GUID, "[s_GUID]") /* bound, never copied or written */ \
    COLUMN(Long, m_RefField, "[RefField]")                                  \
    COLUMN(Long, m_RefDefType, "[RefDefType]") /* the structure */          \
    COLUMN(Text, m_Name, "[Name]")                                          \
    COLUMN(Long, m_RefDefType1, "[RefDefType1]") /* the field's type */     \
    COLUMN(Long, m_StringSize, "[StringSize]")                              \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                      \
    COLUMN(Long, m_Order, "[Order]", 1)                                     \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")
    RUK_COLUMNS(RUK_CTFIELDS_COLUMNS, 3)
};
