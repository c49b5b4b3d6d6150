#pragma once
// The record sets that read POUs joined with their function or
// function-block rows, list POUs and groups as choices of the grids and of
// the workbench trees, find the variables that are instances of a POU and
// count duplicate names; and the variable groups of a resource (table
// "Group"), the only one of them that writes.
#include <cstdint>
#include <string>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"
#include "database/recordsets/base/Ruk_Columns.h"

// "Get POUs and father" ("Resources"): the POUs of a resource with the
// father and order of their program or function-block row (0 when the POU
// has none), and the POU's password columns.
class Ruk_CPOUAndFather : public Ruk_CRowList<Ruk_CPOUAndFather>, public Ruk_POUColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CPOUAndFather)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

#define RUK_CPOUANDFATHER_COLUMNS(COLUMN)                      \
    COLUMN(Long, m_Order, "[DsPOUs.Order]")                    \
    COLUMN(Long, m_ProgramsRefFather, "[Programs.RefFather]")  \
    COLUMN(Long, m_ProgramsOrder, "[Programs.Order]")          \
    COLUMN(Long, m_FBRefFather, "[Function blocks.RefFather]") \
    COLUMN(Long, m_FBOrder, "[Function blocks.Order]")         \
    COLUMN(Bool, m_GenerateDebugInfo, "[GenerateDebugInfo]")   \
    COLUMN(Bool, m_GenerateSymbMon, "[GenerateSymbMon]")       \
    COLUMN(Long, m_RefPOUGroup, "[RefPOUGroup]")               \
    COLUMN(Text, m_Password, "[Password]") /* stored form */   \
    COLUMN(Bool, m_UseResPassword, "[UseResPassword]")
    RUK_COLUMN_MEMBERS(RUK_CPOUANDFATHER_COLUMNS)
};

// A POU joined with its function-block row: "POUFunctionBlocks"
// ("Resources"), "POUFunctionBlocksStd", "Get POUFunctionBlocks for target"
// ("Target"). Rows of library blocks also carry the library and a location.
class Ruk_CPOUFunctionBlocks : public Ruk_CGrid, public Ruk_POUColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CPOUFunctionBlocks)
    explicit Ruk_CPOUFunctionBlocks(dao::Database* db = nullptr,
                                    Ruk_IDataServerServices* server = nullptr);
    // Copies every member, bound or not.
    Ruk_CPOUFunctionBlocks(const Ruk_CPOUFunctionBlocks& other) = default;
    Ruk_CPOUFunctionBlocks& operator=(const Ruk_CPOUFunctionBlocks& other) = default;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record without its [s_GUID].
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_POUOrder = 0;  // [POUs.Order]
    std::string m_s_GUID;
    int32_t m_FBRefPOUs = 0;  // [Function blocks.RefPOUs]
    int32_t m_IdentifierNb = 0;
    std::string m_Help;
    std::string m_Keyword;
    int32_t m_InitInstance = 0;
    int32_t m_CRC = 0;
    std::string m_strCRC;
    int32_t m_RefFather = 0;
    int32_t m_FBOrder = 0;  // [Function blocks.Order]
    int32_t m_SFCFactor = 32;
    int32_t m_SymbMonExtraBytes = 128;
    std::string m_GroupName;

    // Not bound.
    int32_t m_lRefLibrary = 0;  // 0 for the project's own blocks
    std::string m_strLibraryName;
    std::string m_strLocation;  // library, configuration and resource names joined with '\'
};

// A POU joined with its function row: "POUFunctions" ("Resources"),
// "POUFunctionsStd", "Get POUFunctions for target" ("Target"), "Get System
// POUs", "Get conversion from type direction and target" ("DefinitionType",
// "Direction", "Target").
class Ruk_CPOUFunctions : public Ruk_CRowList<Ruk_CPOUFunctions>, public Ruk_POUColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CPOUFunctions)
    using Ruk_CRowList::Ruk_CRowList;
    Ruk_CPOUFunctions(const Ruk_CPOUFunctions& other) = default;
    Ruk_CPOUFunctions& operator=(const Ruk_CPOUFunctions& other) = default;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

#define RUK_CPOUFUNCTIONS_COLUMNS(COLUMN)                                          \
    COLUMN(Long, m_Order, "[Order]")                                               \
    COLUMN(Long, m_FunctionsRefPOUs, "[Functions.RefPOUs]")                        \
    COLUMN(Long, m_RefDefType, "[RefDefType]") /* type of the function's result */ \
    COLUMN(Long, m_IdentifierNb, "[IdentifierNb]")                                 \
    COLUMN(Text, m_Help, "[Help]")                                                 \
    COLUMN(Text, m_Keyword, "[Keyword]")                                           \
    COLUMN(Text, m_GroupName, "[GroupName]")
    RUK_COLUMN_MEMBERS(RUK_CPOUFUNCTIONS_COLUMNS)

    // Not bound.
    int32_t m_lRefLibrary = 0;
    std::string m_strLibraryName;
    std::string m_strLocation;
};

// The key and name of a POU, as the POU lists of tree nodes and grid
// choices read them.
struct Ruk_POUKeyAndName {
#define RUK_POUKEYANDNAME_COLUMNS(COLUMN) \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")  \
    COLUMN(Text, m_Name, "[Name]")
    RUK_COLUMN_MEMBERS(RUK_POUKEYANDNAME_COLUMNS)

    // Binds [RefPOUs] and [Name].
    void ExchangeKeyAndName(Ruk_CFieldExchange& fx);
};

// POUs shown under a tree node ("Programs", "Functions", ... nodes name the
// query) or offered as standard blocks ("FB standard as parameters").
class Ruk_CQNodePOU : public Ruk_CRowList<Ruk_CQNodePOU>, public Ruk_POUKeyAndName {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQNodePOU)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    std::string m_SingleTextLine;
};

// POUs as grid choices: "POU as parameters" ("Resources"), "Select a POU as
// parameter" ("POUs").
class Ruk_CQQueryPOU : public Ruk_CRowList<Ruk_CQQueryPOU>, public Ruk_POUKeyAndName {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQQueryPOU)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
};

// The function blocks of the project ("Function blocks for a project").
class Ruk_CQRefName : public Ruk_CRowList<Ruk_CQRefName>, public Ruk_POUKeyAndName {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQRefName)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
};

// The key, name and kind of the POUs of a resource ("POU names and kinds":
// "Resources"), the columns the name and parameter checks read.
class Ruk_CQPOUNameAndKind : public Ruk_CRowList<Ruk_CQPOUNameAndKind> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQPOUNameAndKind)
    using Ruk_CRowList::Ruk_CRowList;

#define RUK_CQPOUNAMEANDKIND_COLUMNS(COLUMN) \
    COLUMN(Long, m_RefPOUs, "[RefPOUs]")     \
    COLUMN(Text, m_Name, "[Name]")           \
    COLUMN(Long, m_RefPOUtype, "[RefPOUtype]") /* 1 program, 2 function, 3 function block */
    RUK_COLUMNS(RUK_CQPOUNAMEANDKIND_COLUMNS, 1)
};

// The variables that are instances of a POU ("Get instance of POU":
// "DefinitionType", "POUs").
class Ruk_CQInstanceOfPOU : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQInstanceOfPOU)
    explicit Ruk_CQInstanceOfPOU(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQINSTANCEOFPOU_COLUMNS(COLUMN)    \
    COLUMN(Text, m_Name, "[Name]")             \
    COLUMN(Long, m_RefSymbols, "[RefSymbols]")
    RUK_COLUMNS(RUK_CQINSTANCEOFPOU_COLUMNS, 2)
};

// The instances of a POU in a resource with their variable columns ("Get
// all instances of a POU for a resource": "DefinitionType", "Resources");
// the POU name is that of the owning POU of a local instance, else empty.
class Ruk_CQAllInstanceOfPOU : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQAllInstanceOfPOU)
    explicit Ruk_CQAllInstanceOfPOU(dao::Database* db = nullptr,
                                    Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefSymbols = 0;
    std::string m_Name;  // [Symbols.Name]
    int32_t m_RefVarInstance = 0;
    int32_t m_RefResourcePOU = 0;
    int32_t m_RefScope = 0;
    std::string m_SingleTextLine;
    std::string m_Alias;
    int32_t m_RefDefType = 0;
    int32_t m_StringSize = 0;
    int32_t m_RefAttribute = 0;
    int32_t m_RefDirection = 0;
    int32_t m_RefGroup = 0;
    std::string m_Wiring;
    std::string m_UserAddress;
    int32_t m_IsRetain = 0;
    std::string m_InitialValue;
#define RUK_CQALLINSTANCEOFPOU_COLUMNS(COLUMN)     \
    COLUMN(Long, m_Order, "[Order]")               \
    COLUMN(Bool, m_HasDimension, "[HasDimension]") \
    COLUMN(Long, m_RefLibrary, "[RefLibrary]")     \
    COLUMN(Long, m_Hook, "[Hook]")                 \
    COLUMN(Text, m_POUName, "[POUs.Name]")
    RUK_COLUMN_MEMBERS(RUK_CQALLINSTANCEOFPOU_COLUMNS)
};

// Table "Group": the variable groups of a resource; also "DsGroups"
// ("Resources") and "Select a group" ("Group").
class Ruk_CTGroup : public Ruk_CRowList<Ruk_CTGroup> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTGroup)
    using Ruk_CRowList::Ruk_CRowList;

    // Deletes the variables of the group in its resource.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the group with the row's key (all columns); 0 without a
    // message when no group has it.
    int PutGroups(dao::Database* db, Ruk_CTGroup& row);
    // Adds a group; its generated key goes into the row.
    int AddGroups(dao::Database* db, Ruk_CTGroup& row);

#define RUK_CTGROUP_COLUMNS(COLUMN)                              \
    COLUMN(Long, m_RefGroup, "[RefGroup]") /* key (generated) */ \
    COLUMN(Long, m_RefResource, "[RefResource]")                 \
    COLUMN(Text, m_Name, "[Name]")                               \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")           \
    COLUMN(Long, m_Order, "[Order]")
    RUK_COLUMNS(RUK_CTGROUP_COLUMNS, 1)
};

// The key and name of a variable group, as the group lists of tree nodes
// and grid choices read them.
struct Ruk_GroupKeyAndName {
#define RUK_GROUPKEYANDNAME_COLUMNS(COLUMN) \
    COLUMN(Long, m_RefGroup, "[RefGroup]")  \
    COLUMN(Text, m_Name, "[Name]")
    RUK_COLUMN_MEMBERS(RUK_GROUPKEYANDNAME_COLUMNS)

    // Binds [RefGroup] and [Name].
    void ExchangeKeyAndName(Ruk_CFieldExchange& fx);
};

// Groups shown under a "Group" tree node (the node names the query).
class Ruk_CQCommentGroup : public Ruk_CRowList<Ruk_CQCommentGroup>, public Ruk_GroupKeyAndName {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQCommentGroup)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    std::string m_SingleTextLine;
};

// Groups as grid choices ("Group as parameters": "Resources").
class Ruk_CQQueryParamGroup : public Ruk_CRowList<Ruk_CQQueryParamGroup>,
                              public Ruk_GroupKeyAndName {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQQueryParamGroup)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
};

// Duplicate counts: "Count duplicate global variables", "Count duplicate
// local variables", "Count duplicate POUs" (each "Resources") and "Count
// duplicate defines".
class Ruk_CCountNbRecord : public Ruk_CRowList<Ruk_CCountNbRecord> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CCountNbRecord)
    using Ruk_CRowList::Ruk_CRowList;

#define RUK_CCOUNTNBRECORD_COLUMNS(COLUMN)                                        \
    COLUMN(Long, m_NbSameName, "[NbSameName]") /* how many rows share the name */ \
    COLUMN(Text, m_Name, "[Name]")
    RUK_COLUMNS(RUK_CCOUNTNBRECORD_COLUMNS, 3)
};
