#pragma once
// The record sets of the defined words of a project (table "Defines": a word
// and the text that stands for it) and of the type codes: the kinds of code
// ("Code"), the kinds a target supports ("Code for target") and the kinds a
// resource uses ("Code for resource"), with the two queries that join codes
// with their names. Each class is the reader of its source and the row type
// that a read appends to the caller's list; nothing depends on these rows.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"
#include "database/recordsets/base/Ruk_Columns.h"

// The columns of table "Defines", in table order: a defined word, the text
// that replaces it, a comment and the word's position.
struct Ruk_DefineColumns {
#define RUK_DEFINECOLUMNS_COLUMNS(COLUMN)                              \
    COLUMN(Long, m_RefDefine, "[RefDefine]") /* key (generated) */     \
    COLUMN(Text, m_Name, "[Name]") /* the defined word */              \
    COLUMN(Text, m_Define, "[Define]") /* the text that replaces it */ \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                 \
    COLUMN(Long, m_Order, "[Order]")
    RUK_COLUMN_MEMBERS(RUK_DEFINECOLUMNS_COLUMNS)

    // Binds the columns above, in that order.
    void ExchangeDefineColumns(Ruk_CFieldExchange& fx);
};

// Table "Defines"; also stored query "Select a defined word" [Defined] and
// the "Defines" table of an attached library.
class Ruk_CTDefines : public Ruk_CRowList<Ruk_CTDefines>, public Ruk_DefineColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTDefines)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Rewrites the record whose key is the row's RefDefine (word, text,
    // comment and position), or adds one and writes its new key into the
    // row. 1 on success; a database error is shown and gives 0.
    int AddOrPutDefinedWord(dao::Database* db, Ruk_CTDefines& row);
};

// Table "Code": the kinds of type code.
class Ruk_CTCode : public Ruk_CRowList<Ruk_CTCode> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTCode)
    using Ruk_CRowList::Ruk_CRowList;

#define RUK_CTCODE_COLUMNS(COLUMN)                                     \
    COLUMN(Long, m_RefTypeCode, "[RefTypeCode]") /* key (generated) */ \
    COLUMN(Text, m_Name, "[Name]") /* name of the code kind */
    RUK_COLUMNS(RUK_CTCODE_COLUMNS, 2)
};

// Table "Code for resource": the code kinds a resource uses. Also stored
// queries "Get code for resource" [Resources] and "Select type code and
// resource" [Resources, TypeCode].
class Ruk_CTCodeForResource : public Ruk_CRowList<Ruk_CTCodeForResource> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTCodeForResource)
    using Ruk_CRowList::Ruk_CRowList;

    // Adds the pair as a new record, without looking for an existing one.
    // 1 on success; a database error is shown and gives 0.
    int AddCodeForResource(dao::Database* db, Ruk_CTCodeForResource& row);

#define RUK_CTCODEFORRESOURCE_COLUMNS(COLUMN)    \
    COLUMN(Long, m_RefResource, "[RefResource]") \
    COLUMN(Long, m_RefTypeCode, "[RefTypeCode]")
    RUK_COLUMNS(RUK_CTCODEFORRESOURCE_COLUMNS, 2)
};

// Table "Code for target": the code kinds a target supports. Also stored
// query "Select type code for target" [Target].
class Ruk_CTCodeForTarget : public Ruk_CRowList<Ruk_CTCodeForTarget> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTCodeForTarget)
    using Ruk_CRowList::Ruk_CRowList;

    // Adds the pair as a new record, without looking for an existing one.
    // 1 on success; a database error is shown and gives 0.
    int AddCodeForTarget(dao::Database* db, Ruk_CTCodeForTarget& row);

#define RUK_CTCODEFORTARGET_COLUMNS(COLUMN)      \
    COLUMN(Long, m_RefTarget, "[RefTarget]")     \
    COLUMN(Long, m_RefTypeCode, "[RefTypeCode]")
    RUK_COLUMNS(RUK_CTCODEFORTARGET_COLUMNS, 2)
};

// Stored query "Get type code for all targets" (no parameter): each code
// kind a target supports, with its name.
class Ruk_CQCodeForAllTargets : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQCodeForAllTargets)
    explicit Ruk_CQCodeForAllTargets(dao::Database* db = nullptr,
                                     Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQCODEFORALLTARGETS_COLUMNS(COLUMN)  \
    COLUMN(Long, m_RefTypeCode, "[RefTypeCode]") \
    COLUMN(Text, m_Name, "[Name]")               \
    COLUMN(Long, m_RefTarget, "[RefTarget]")
    RUK_COLUMNS(RUK_CQCODEFORALLTARGETS_COLUMNS, 0)
};

// Stored query "Get type code for resource" [Resources]: the code kinds a
// resource uses, with their names. A delete through it removes the
// resource's rows of "Code for resource".
class Ruk_CQGetTypeCodeResource : public Ruk_CRowList<Ruk_CQGetTypeCodeResource> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQGetTypeCodeResource)
    using Ruk_CRowList::Ruk_CRowList;

#define RUK_CQGETTYPECODERESOURCE_COLUMNS(COLUMN) \
    COLUMN(Long, m_RefTypeCode, "[RefTypeCode]")  \
    COLUMN(Text, m_Name, "[Name]")
    RUK_COLUMNS(RUK_CQGETTYPECODERESOURCE_COLUMNS, 1)
};
