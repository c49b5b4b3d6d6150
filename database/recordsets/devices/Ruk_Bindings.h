#pragma once
// The record sets of the bindings: the exchange data between variables of
// two resources of the project ("Exchange data"), the binding groups that a
// resource exports to or imports from other projects with their variables,
// the variables that report binding errors, and the two read-only queries
// that join bindings with their networks and resource links. Each class is
// the reader of its source and the row type that a read appends to the
// caller's list.
//
// The writers open and close their own record set; a database error is shown
// with its description in an OK box (directly, whatever the data server's
// message switch says) and gives 0.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"
#include "database/recordsets/base/Ruk_Columns.h"

// Table "Exchange data": one binding between a producer and a consumer
// variable over a network and a resource link.
class Ruk_CTExchangeData : public Ruk_CRowList<Ruk_CTExchangeData> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTExchangeData)
    using Ruk_CRowList::Ruk_CRowList;

    // The values of the binding's network parameters go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record of the row's RefDataLink, or adds one and writes
    // its new key into the row. 1 on success.
    int AddOrPutExchangeData(dao::Database* db, Ruk_CTExchangeData& row);
    // The same for every row of a list (Ruk_CTExchangeData rows), in order,
    // all or nothing: on a failure the table is left as it was, every row
    // keeps the key it came with and the result is 0. An empty list gives 1.
    int AddOrPutListOfExchangeData(dao::Database* db, Ruk_CObList& rows);

#define RUK_CTEXCHANGEDATA_COLUMNS(COLUMN)                                                       \
    COLUMN(Long, m_RefDataLink, "[RefDataLink]") /* key (generated) */                           \
    COLUMN(Long, m_RefSymbolSrc, "[RefSymbolSrc]") /* the producer variable */                   \
    COLUMN(Long, m_RefSymbolDest, "[RefSymbolDest]") /* the consumer variable */                 \
    COLUMN(Long, m_RefNet, "[RefNet]") /* the network */                                         \
    COLUMN(Long, m_RefResourceLink, "[RefResourceLink]") /* the resource link */                 \
    COLUMN(Long, m_Order, "[Order]")                                                             \
    COLUMN(Bool, m_LastValue, "[LastValue]", 1) /* the consumer keeps the last value received */ \
    COLUMN(Text, m_DefaultValue, "[DefaultValue]") /* the consumer's default value */            \
    COLUMN(Bool, m_Is1499, "[Is1499]") /* an IEC 61499 data connection */
    RUK_COLUMNS(RUK_CTEXCHANGEDATA_COLUMNS, 2)
};

// Table "ExportedBindingGroups": the groups of variables a resource exports.
class Ruk_CTExportedBindingGroups : public Ruk_CRowList<Ruk_CTExportedBindingGroups> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTExportedBindingGroups)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ExportedBindingGroups]"; }
    // The group's exported variables go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add or update by RefExportedBindingGroup (the new key goes into the row).
    int AddOrPutExportedBindingGroup(dao::Database* db, Ruk_CTExportedBindingGroups& row);

#define RUK_CTEXPORTEDBINDINGGROUPS_COLUMNS(COLUMN)                                            \
    COLUMN(Text, m_GroupComment, "[GroupComment]")                                             \
    COLUMN(Long, m_GroupID, "[GroupID]")                                                       \
    COLUMN(Long, m_RefExportedBindingGroup, "[RefExportedBindingGroup]") /* key (generated) */ \
    COLUMN(Long, m_RefResource, "[RefResource]") /* the exporting resource */                  \
    COLUMN(Long, m_RefNet, "[RefNet]")
    RUK_COLUMNS(RUK_CTEXPORTEDBINDINGGROUPS_COLUMNS, 1)
};

// Table "ExportedBindingVars": the variables of an exported group.
class Ruk_CTExportedBindingVars : public Ruk_CRowList<Ruk_CTExportedBindingVars> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTExportedBindingVars)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ExportedBindingVars]"; }
    // The variable's network parameter values go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add or update by RefExportedBindingVar (the new key goes into the row).
    int AddOrPutExportedBindingVar(dao::Database* db, Ruk_CTExportedBindingVars& row);

#define RUK_CTEXPORTEDBINDINGVARS_COLUMNS(COLUMN)                                          \
    COLUMN(Long, m_RefExportedBindingGroup, "[RefExportedBindingGroup]") /* the group */   \
    COLUMN(Long, m_RefExportedBindingVar, "[RefExportedBindingVar]") /* key (generated) */ \
    COLUMN(Long, m_RefSymbol, "[RefSymbol]") /* the exported variable */
    RUK_COLUMNS(RUK_CTEXPORTEDBINDINGVARS_COLUMNS, 1)
};

// Table "ImportedBindingGroups": the groups a resource imports from a
// producing project.
class Ruk_CTImportedBindingGroups : public Ruk_CRowList<Ruk_CTImportedBindingGroups> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTImportedBindingGroups)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ImportedBindingGroups]"; }
    // The group's imported variables, then its binding error rows, go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add or update by RefImportedBindingGroup (the new key goes into the row).
    int AddOrPutImportedBindingGroup(dao::Database* db, Ruk_CTImportedBindingGroups& row);

#define RUK_CTIMPORTEDBINDINGGROUPS_COLUMNS(COLUMN)                                            \
    COLUMN(Long, m_GroupId, "[GroupId]") /* the group's identifier in the producing project */ \
    COLUMN(Text, m_ProjectRelPath, "[ProjectRelPath]") /* path of the producing project */     \
    COLUMN(Long, m_RefImportedBindingGroup, "[RefImportedBindingGroup]") /* key (generated) */ \
    COLUMN(Long, m_ResourceNumber, "[ResourceNumber]") /* number of the producing resource */  \
    COLUMN(Long, m_RefResource, "[RefResource]") /* the importing resource */
    RUK_COLUMNS(RUK_CTIMPORTEDBINDINGGROUPS_COLUMNS, 1)
};

// Table "ImportedBindingVars": the variables of an imported group.
class Ruk_CTImportedBindingVars : public Ruk_CRowList<Ruk_CTImportedBindingVars> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTImportedBindingVars)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ImportedBindingVars]"; }

    // Add or update by RefImportedBindingVar (the new key goes into the row).
    int AddOrPutImportedBindingVar(dao::Database* db, Ruk_CTImportedBindingVars& row);

#define RUK_CTIMPORTEDBINDINGVARS_COLUMNS(COLUMN)                                          \
    COLUMN(Text, m_DefaultValue, "[DefaultValue]") /* the consumer's default value */      \
    COLUMN(Bool, m_LastValue, "[LastValue]") /* keep the last value received */            \
    COLUMN(Long, m_RefImportedBindingGroup, "[RefImportedBindingGroup]") /* the group */   \
    COLUMN(Long, m_RefImportedBindingVar, "[RefImportedBindingVar]") /* key (generated) */ \
    COLUMN(Long, m_RefSymbolVarTo, "[RefSymbolVarTo]") /* the consumer variable */         \
    COLUMN(Text, m_SymbolFrom, "[SymbolFrom]") /* name of the producer variable */
    RUK_COLUMNS(RUK_CTIMPORTEDBINDINGVARS_COLUMNS, 1)
};

// Table "Binding error symbols": the variables that report the failure of
// the bindings from one producer resource.
class Ruk_CBindingErrorSymbols : public Ruk_CRowList<Ruk_CBindingErrorSymbols> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CBindingErrorSymbols)
    using Ruk_CRowList::Ruk_CRowList;

    // Adds the row unless the variable has a row already (then 0, nothing
    // written and nothing shown). 1 when added.
    int AddBindingErrorSymbol(dao::Database* db, Ruk_CBindingErrorSymbols& row);

#define RUK_CBINDINGERRORSYMBOLS_COLUMNS(COLUMN)                                                  \
    COLUMN(Long, m_RefSymbols, "[RefSymbols]") /* the error variable */                           \
    COLUMN(Long, m_RefResource, "[RefResource]") /* the consumer resource */                      \
    COLUMN(Long, m_RefNet, "[RefNet]")                                                            \
    COLUMN(Long, m_RefProdResource, "[RefProdResource]") /* the producer resource */              \
    COLUMN(Long, m_RefImportedBindingGroup, "[RefImportedBindingGroup]") /* the imported group */
    RUK_COLUMNS(RUK_CBINDINGERRORSYMBOLS_COLUMNS, 3)
};

// Stored query "Get binding for a resource" [Resources] (read only): the
// bindings of a resource with their network.
class Ruk_CQBindingForResource : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQBindingForResource)
    explicit Ruk_CQBindingForResource(dao::Database* db = nullptr,
                                      Ruk_IDataServerServices* server = nullptr);

    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

#define RUK_CQBINDINGFORRESOURCE_COLUMNS(COLUMN)                 \
    COLUMN(Long, m_RefDataLink, "[RefDataLink]")                 \
    COLUMN(Long, m_RefSymbolSrc, "[RefSymbolSrc]")               \
    COLUMN(Long, m_RefSymbolDest, "[RefSymbolDest]")             \
    COLUMN(Long, m_ExchangeDataRefNet, "[Exchange data.RefNet]") \
    COLUMN(Long, m_RefResourceLink, "[RefResourceLink]")         \
    COLUMN(Long, m_Order, "[Order]")                             \
    COLUMN(Bool, m_LastValue, "[LastValue]")                     \
    COLUMN(Text, m_DefaultValue, "[DefaultValue]")               \
    COLUMN(Long, m_NetworkRefNet, "[Network.RefNet]")            \
    COLUMN(Text, m_Name, "[Name]")                               \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")           \
    COLUMN(Text, m_Help, "[Help]")                               \
    COLUMN(Bool, m_LocalNet, "[LocalNet]")                       \
    COLUMN(Bool, m_DistributedNet, "[DistributedNet]")
    RUK_COLUMNS(RUK_CQBINDINGFORRESOURCE_COLUMNS, 1)
};

// Stored query "CQRY_ExchangeData_and_ResourceLink_and_Network" (read
// only): every binding with its resource link and its network.
class Ruk_CQExchangeDataAndResourceLinkAndNetwork : public Ruk_CRowList<Ruk_CQExchangeDataAndResourceLinkAndNetwork> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQExchangeDataAndResourceLinkAndNetwork)
    using Ruk_CRowList::Ruk_CRowList;

#define RUK_CQEXCHANGEDATAANDRESOURCELINKANDNETWORK_COLUMNS(COLUMN)                  \
    COLUMN(Long, m_RefDataLink, "[RefDataLink]")                                     \
    COLUMN(Long, m_RefSymbolSrc, "[RefSymbolSrc]")                                   \
    COLUMN(Long, m_RefSymbolDest, "[RefSymbolDest]")                                 \
    COLUMN(Long, m_ExchangeDataRefNet, "[Exchange data.RefNet]")                     \
    COLUMN(Long, m_ExchangeDataRefResourceLink, "[Exchange data.RefResourceLink]")   \
    COLUMN(Long, m_Order, "[Order]")                                                 \
    COLUMN(Bool, m_LastValue, "[LastValue]")                                         \
    COLUMN(Text, m_DefaultValue, "[DefaultValue]")                                   \
    COLUMN(Bool, m_Is1499, "[Is1499]")                                               \
    COLUMN(Long, m_ResourceLinksRefResourceLink, "[Resource links.RefResourceLink]") \
    COLUMN(Long, m_RefStartResource, "[RefStartResource]")                           \
    COLUMN(Long, m_RefDesResource, "[RefDesResource]")                               \
    COLUMN(Long, m_ResourceLinksRefNet, "[Resource links.RefNet]")                   \
    COLUMN(Text, m_FirstConfig, "[FirstConfig]")                                     \
    COLUMN(Long, m_NetworkRefNet, "[Network.RefNet]")                                \
    COLUMN(Text, m_Name, "[Name]")                                                   \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")                               \
    COLUMN(Text, m_Help, "[Help]")                                                   \
    COLUMN(Bool, m_LocalNet, "[LocalNet]")                                           \
    COLUMN(Bool, m_DistributedNet, "[DistributedNet]")                               \
    COLUMN(Text, m_Comment, "[Comment]")                                             \
    COLUMN(Bool, m_UsedForBinding, "[UsedForBinding]")
    RUK_COLUMNS(RUK_CQEXCHANGEDATAANDRESOURCELINKANDNETWORK_COLUMNS, 1)
};
