#pragma once
// A record set's columns written once. A class lists its bound columns in a
// list macro, one entry a column:
//
//   #define RUK_CTNETWORKLIST_COLUMNS(COLUMN)
//       COLUMN(Long, m_RefTarget, "[RefTarget]")
//       COLUMN(Long, m_RefNet, "[RefNet]", 1)
//
// (each line of the list but the last ends in a backslash).
//
// The kind is the field exchange's operation (Long, Bool, Text, Single,
// Double) and gives the member's type; an optional last value is the
// member's initial value (zero or empty without it). From the one list:
//
// - RUK_COLUMNS(LIST, slots), in the class body: declares the members in
//   list order and the DoFieldExchange that binds them in the same order,
//   then the first `slots` named query parameters (Ruk_CGrid::BindParameters);
// - RUK_COLUMN_MEMBERS(LIST): the members alone, for a class whose field
//   exchange does more than bind them;
// - RUK_BIND_COLUMNS(fx, LIST): binds the members inside such a
//   hand-written DoFieldExchange.
//
// The schema of each table is checked against the bound columns by the
// record sets' tests, so the schema and this list stay in step.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

// The member type of each kind of column.
using Ruk_ColumnOf_Long = int32_t;
using Ruk_ColumnOf_Bool = int32_t;
using Ruk_ColumnOf_Text = std::string;
using Ruk_ColumnOf_Single = float;
using Ruk_ColumnOf_Double = double;

#define RUK_COLUMN_MEMBER_(kind, member, column, ...) Ruk_ColumnOf_##kind member{__VA_ARGS__};
#define RUK_COLUMN_BIND_(kind, member, column, ...) ruk_fx_.kind(column, member);

#define RUK_COLUMN_MEMBERS(LIST) LIST(RUK_COLUMN_MEMBER_)

#define RUK_BIND_COLUMNS(fx, LIST)                   \
    do {                                             \
        Ruk_CFieldExchange& ruk_fx_ = (fx);          \
        LIST(RUK_COLUMN_BIND_)                       \
    } while (false)

#define RUK_COLUMNS(LIST, slots)                                   \
    LIST(RUK_COLUMN_MEMBER_)                                       \
    void DoFieldExchange(Ruk_CFieldExchange& ruk_fx_) override {   \
        ruk_fx_.SetFieldType(Ruk_CFieldExchange::outputColumn);    \
        LIST(RUK_COLUMN_BIND_)                                     \
        BindParameters(ruk_fx_, (slots));                          \
    }
