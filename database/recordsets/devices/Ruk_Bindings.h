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

// Table "Exchange data": one binding between a producer and a consumer
// variable over a network and a resource link.
class Ruk_CTExchangeData : public Ruk_CRowList<Ruk_CTExchangeData> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTExchangeData)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // The values of the binding's network parameters go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record of the row's RefDataLink, or adds one and writes
    // its new key into the row. 1 on success.
    int AddOrPutExchangeData(dao::Database* db, Ruk_CTExchangeData& row);
    // The same for every row of a list (Ruk_CTExchangeData rows), in order,
    // all or nothing: on a failure the table is left as it was, every row
    // keeps the key it came with and the result is 0. An empty list gives 1.
    int AddOrPutListOfExchangeData(dao::Database* db, Ruk_CObList& rows);

    int32_t m_RefDataLink = 0;      // key (generated)
    int32_t m_RefSymbolSrc = 0;     // the producer variable
    int32_t m_RefSymbolDest = 0;    // the consumer variable
    int32_t m_RefNet = 0;           // the network
    int32_t m_RefResourceLink = 0;  // the resource link
    int32_t m_Order = 0;
    int32_t m_LastValue = 1;        // the consumer keeps the last value received
    std::string m_DefaultValue;     // the consumer's default value
    int32_t m_Is1499 = 0;           // an IEC 61499 data connection
};

// Table "ExportedBindingGroups": the groups of variables a resource exports.
class Ruk_CTExportedBindingGroups : public Ruk_CRowList<Ruk_CTExportedBindingGroups> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTExportedBindingGroups)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ExportedBindingGroups]"; }
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // The group's exported variables go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add or update by RefExportedBindingGroup (the new key goes into the row).
    int AddOrPutExportedBindingGroup(dao::Database* db, Ruk_CTExportedBindingGroups& row);

    std::string m_GroupComment;
    int32_t m_GroupID = 0;
    int32_t m_RefExportedBindingGroup = 0;  // key (generated)
    int32_t m_RefResource = 0;              // the exporting resource
    int32_t m_RefNet = 0;
};

// Table "ExportedBindingVars": the variables of an exported group.
class Ruk_CTExportedBindingVars : public Ruk_CRowList<Ruk_CTExportedBindingVars> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTExportedBindingVars)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ExportedBindingVars]"; }
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // The variable's network parameter values go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add or update by RefExportedBindingVar (the new key goes into the row).
    int AddOrPutExportedBindingVar(dao::Database* db, Ruk_CTExportedBindingVars& row);

    int32_t m_RefExportedBindingGroup = 0;  // the group
    int32_t m_RefExportedBindingVar = 0;    // key (generated)
    int32_t m_RefSymbol = 0;                // the exported variable
};

// Table "ImportedBindingGroups": the groups a resource imports from a
// producing project.
class Ruk_CTImportedBindingGroups : public Ruk_CRowList<Ruk_CTImportedBindingGroups> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTImportedBindingGroups)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ImportedBindingGroups]"; }
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // The group's imported variables, then its binding error rows, go with it.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Add or update by RefImportedBindingGroup (the new key goes into the row).
    int AddOrPutImportedBindingGroup(dao::Database* db, Ruk_CTImportedBindingGroups& row);

    int32_t m_GroupId = 0;          // the group's identifier in the producing project
    std::string m_ProjectRelPath;   // path of the producing project
    int32_t m_RefImportedBindingGroup = 0;  // key (generated)
    int32_t m_ResourceNumber = 0;   // number of the producing resource
    int32_t m_RefResource = 0;      // the importing resource
};

// Table "ImportedBindingVars": the variables of an imported group.
class Ruk_CTImportedBindingVars : public Ruk_CRowList<Ruk_CTImportedBindingVars> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTImportedBindingVars)
    using Ruk_CRowList::Ruk_CRowList;

    std::string GetDefaultSQL() const { return "[ImportedBindingVars]"; }
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Add or update by RefImportedBindingVar (the new key goes into the row).
    int AddOrPutImportedBindingVar(dao::Database* db, Ruk_CTImportedBindingVars& row);

    std::string m_DefaultValue;  // the consumer's default value
    int32_t m_LastValue = 0;     // keep the last value received
    int32_t m_RefImportedBindingGroup = 0;  // the group
    int32_t m_RefImportedBindingVar = 0;    // key (generated)
    int32_t m_RefSymbolVarTo = 0;           // the consumer variable
    std::string m_SymbolFrom;               // name of the producer variable
};

// Table "Binding error symbols": the variables that report the failure of
// the bindings from one producer resource.
class Ruk_CBindingErrorSymbols : public Ruk_CRowList<Ruk_CBindingErrorSymbols> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CBindingErrorSymbols)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row unless the variable has a row already (then 0, nothing
    // written and nothing shown). 1 when added.
    int AddBindingErrorSymbol(dao::Database* db, Ruk_CBindingErrorSymbols& row);

    int32_t m_RefSymbols = 0;               // the error variable
    int32_t m_RefResource = 0;              // the consumer resource
    int32_t m_RefNet = 0;
    int32_t m_RefProdResource = 0;          // the producer resource
    int32_t m_RefImportedBindingGroup = 0;  // the imported group
};

// Stored query "Get binding for a resource" [Resources] (read only): the
// bindings of a resource with their network.
class Ruk_CQBindingForResource : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQBindingForResource)
    explicit Ruk_CQBindingForResource(dao::Database* db = nullptr,
                                      Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    int32_t m_RefDataLink = 0;
    int32_t m_RefSymbolSrc = 0;
    int32_t m_RefSymbolDest = 0;
    int32_t m_ExchangeDataRefNet = 0;  // [Exchange data.RefNet]
    int32_t m_RefResourceLink = 0;
    int32_t m_Order = 0;
    int32_t m_LastValue = 0;
    std::string m_DefaultValue;
    int32_t m_NetworkRefNet = 0;  // [Network.RefNet]
    std::string m_Name;
    std::string m_SingleTextLine;
    std::string m_Help;
    int32_t m_LocalNet = 0;
    int32_t m_DistributedNet = 0;
};

// Stored query "CQRY_ExchangeData_and_ResourceLink_and_Network" (read
// only): every binding with its resource link and its network.
class Ruk_CQExchangeDataAndResourceLinkAndNetwork : public Ruk_CRowList<Ruk_CQExchangeDataAndResourceLinkAndNetwork> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CQExchangeDataAndResourceLinkAndNetwork)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    int32_t m_RefDataLink = 0;
    int32_t m_RefSymbolSrc = 0;
    int32_t m_RefSymbolDest = 0;
    int32_t m_ExchangeDataRefNet = 0;           // [Exchange data.RefNet]
    int32_t m_ExchangeDataRefResourceLink = 0;  // [Exchange data.RefResourceLink]
    int32_t m_Order = 0;
    int32_t m_LastValue = 0;
    std::string m_DefaultValue;
    int32_t m_Is1499 = 0;
    int32_t m_ResourceLinksRefResourceLink = 0;  // [Resource links.RefResourceLink]
    int32_t m_RefStartResource = 0;
    int32_t m_RefDesResource = 0;
    int32_t m_ResourceLinksRefNet = 0;  // [Resource links.RefNet]
    std::string m_FirstConfig;
    int32_t m_NetworkRefNet = 0;  // [Network.RefNet]
    std::string m_Name;
    std::string m_SingleTextLine;
    std::string m_Help;
    int32_t m_LocalNet = 0;
    int32_t m_DistributedNet = 0;
    std::string m_Comment;
    int32_t m_UsedForBinding = 0;
};
