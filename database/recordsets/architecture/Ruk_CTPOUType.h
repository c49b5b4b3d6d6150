/*
 * Binds the key, name and one-line text of a POU type to members through a single column list, and
 * declares no write methods of its own.
 */
#pragma once
// Ruk_CTPOUType: the POU types, read through stored query "POU type in Zam".
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTPOUType : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTPOUType)
    explicit Ruk_CTPOUType(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

// The key column here is spelled "[RefPOUType]", whereas the POU rows use "[RefPOUtype]".
#define RUK_CTPOUTYPE_COLUMNS(COLUMN)                  \
    COLUMN(Long, m_RefPOUType, "[RefPOUType]")         \
    COLUMN(Text, m_Name, "[Name]")                     \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")
    RUK_COLUMNS(RUK_CTPOUTYPE_COLUMNS, 0)
};
