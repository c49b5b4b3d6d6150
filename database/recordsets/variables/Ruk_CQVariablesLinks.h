/*
 * Describes a record set of links, each with a source variable, a destination variable, a net and
 * a name; the column macro is the one list that RUK_COLUMNS expands, and WorkOnTheRecord overrides
 * the step run on a record that was read.
 */
#pragma once
// Ruk_CQVariablesLinks: the links between variables of a configuration
// (stored query "Variables links").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CQVariablesLinks : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQVariablesLinks)
    explicit Ruk_CQVariablesLinks(dao::Database* db = nullptr,
                                  Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQVARIABLESLINKS_COLUMNS(COLUMN)         \
    COLUMN(Long, m_RefSymbolSrc, "[RefSymbolSrc]")   \
    COLUMN(Long, m_RefSymbolDest, "[RefSymbolDest]") \
    COLUMN(Long, m_RefNet, "[RefNet]")               \
    COLUMN(Text, m_Name, "[Name]")
    RUK_COLUMNS(RUK_CQVARIABLESLINKS_COLUMNS, 3)
};
