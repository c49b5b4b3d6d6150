#pragma once
// Ruk_CQStructureTypes: the structure types of the project for the tree of
// types (stored query "Structure types").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CQStructureTypes : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQStructureTypes)
    explicit Ruk_CQStructureTypes(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQSTRUCTURETYPES_COLUMNS(COLUMN)           \
    COLUMN(Long, m_RefDefType, "[RefDefType]")         \
    COLUMN(Text, m_Name, "[Name]")                     \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]") \
    COLUMN(Long, m_RefTypeAccess, "[RefTypeAccess]")
    RUK_COLUMNS(RUK_CQSTRUCTURETYPES_COLUMNS, 1)
};
