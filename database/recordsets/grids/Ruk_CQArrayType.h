#pragma once
// Ruk_CQArrayType: the array types of the project (stored query "Array
// types") as a grid: name, element type, string size, dimension text and
// comment; ListInfoArray writes an edited grid back to table "Definition
// type" with the ranges in "Array type dimension".
#include <cstdint>
#include <string>
#include <vector>

#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CQArrayType : public Ruk_CGridColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQArrayType)
    explicit Ruk_CQArrayType(dao::Database* db = nullptr,
                             Ruk_IDataServerServices* server = nullptr);

    // Cells: reference (hidden), name, element type, string size, dimension
    // text, comment, order (hidden), library (hidden). A read-only type
    // ([RefTypeAccess] 3) has every cell but the reference and the library
    // not editable.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // The eight columns; 0 without a result list.
    int AfterRecordSetOpen(Ruk_CQueryParameter& qp) override;

    // Writes the grid back; 1 when a row was written or deleted. All or
    // nothing: when a step fails the database is left as it was and the rows
    // keep their edits.
    int ListInfoArray(Ruk_CObList& rows, int keepMainRecord);

#define RUK_CQARRAYTYPE_COLUMNS(COLUMN)                \
    COLUMN(Long, m_RefDefType, "[RefDefType]")         \
    COLUMN(Text, m_Name, "[Name]")                     \
    COLUMN(Long, m_RefDefType1, "[RefDefType1]")       \
    COLUMN(Long, m_StringSize, "[StringSize]")         \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]") \
    COLUMN(Long, m_Order, "[Order]")                   \
    COLUMN(Long, m_RefTypeAccess, "[RefTypeAccess]")   \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")
    RUK_COLUMNS(RUK_CQARRAYTYPE_COLUMNS, 1)

    std::vector<Ruk_CFieldInfo*> m_Columns;
};
