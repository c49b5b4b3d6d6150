/*
 * Binds the key, name and one-line text of a language to members through a single column list, and
 * declares no write methods of its own.
 */
#pragma once
// Ruk_CTLanguage: the POU languages, read from table "Languages".
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CTLanguage : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTLanguage)
    explicit Ruk_CTLanguage(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

// Each entry pairs a member with its column, so a further column is added here.
#define RUK_CTLANGUAGE_COLUMNS(COLUMN)                 \
    COLUMN(Long, m_RefLanguage, "[RefLanguage]")       \
    COLUMN(Text, m_Name, "[Name]")                     \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")
    RUK_COLUMNS(RUK_CTLANGUAGE_COLUMNS, 0)
};
