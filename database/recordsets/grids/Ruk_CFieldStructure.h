#pragma once
// Ruk_CFieldStructure: the fields of one structure type as a grid (stored
// query "Fields for a structure", the structure's reference as its one
// parameter); ListInfoStructures writes an edited grid back to table
// "Fields", creating the structure type itself on the first write.
#include <cstdint>
#include <string>
#include <vector>

#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CFieldStructure : public Ruk_CGridColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CFieldStructure)
    explicit Ruk_CFieldStructure(dao::Database* db = nullptr,
                                 Ruk_IDataServerServices* server = nullptr);

    // The seven columns, then the first parameter.
    // Cells: reference (hidden), name, type, string size, comment, order
    // (hidden), library (hidden); none is locked.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // The seven columns; 0 without a result list.
    int AfterRecordSetOpen(Ruk_CQueryParameter& qp) override;

    // Writes the grid back for the structure `structureReference`; when it is
    // 0, the first row to write creates the structure type `structureName`
    // and its key comes back in `structureReference`. 1 when a row was
    // written or deleted. All or nothing: when a step fails the database is
    // left as it was, the rows keep their edits and `structureReference`
    // keeps the value it came with.
    int ListInfoStructures(Ruk_CObList& rows, int32_t& structureReference,
                           const std::string& structureName, int keepMainRecord);

#define RUK_CFIELDSTRUCTURE_COLUMNS(COLUMN)            \
    COLUMN(Long, m_RefField, "[RefField]")             \
    COLUMN(Text, m_Name, "[Name]")                     \
    COLUMN(Long, m_RefDefType1, "[RefDefType1]")       \
    COLUMN(Long, m_StringSize, "[StringSize]")         \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]") \
    COLUMN(Long, m_Order, "[Order]")                   \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")
    RUK_COLUMNS(RUK_CFIELDSTRUCTURE_COLUMNS, 1)

    std::vector<Ruk_CFieldInfo*> m_Columns;
};
