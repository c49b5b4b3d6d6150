#pragma once
// The record sets of the parameter definitions of networks, targets and I/O
// devices, and of their values per holder: each class is the reader of its
// table (and of the stored queries that return its rows) and the row type
// that a read appends to the caller's list.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"

// The columns after the key that the four tables of network parameter
// definitions share ("Net parameters", "ConnectPara", "ResNetPara",
// "VarNetPara"), in table order.
struct Ruk_NetParameterDefinition {
    std::string m_Name;
    int32_t m_RefNet = 0;  // the network
    int32_t m_Number = 0;
    int32_t m_RefFormat = 0;  // table "Format"
    std::string m_Default;
    int32_t m_RefAccess = 0;  // table "Access"
    std::string m_SingleTextLine;
    int32_t m_LocalNet = 0;
    int32_t m_DistributedNet = 1;

    // Binds the columns above (after the class's key column).
    void ExchangeDefinitionColumns(Ruk_CFieldExchange& fx);
};

// Table "Net parameters": the parameter definitions of a network.
class Ruk_CTNetParameters : public Ruk_CRowList<Ruk_CTNetParameters>, public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTNetParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefNetParameters, or adds one
    // (the database numbers it; the new key goes into the row). 1 on success.
    int AddOrPutNetPara(dao::Database* db, Ruk_CTNetParameters& row);

    int32_t m_RefNetParameters = 0;  // key (generated)
};

// Table "ConnectPara": the parameter definitions of the connections of a network.
class Ruk_CTConnectPara : public Ruk_CRowList<Ruk_CTConnectPara>, public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTConnectPara)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefConnectPara, or adds one
    // (the database numbers it; the new key goes into the row). 1 on success.
    int AddOrPutConnectPara(dao::Database* db, Ruk_CTConnectPara& row);

    int32_t m_RefConnectPara = 0;  // key (generated)
};

// Table "ResNetPara": the parameter definitions of a resource on a network.
class Ruk_CTResNetParameters : public Ruk_CRowList<Ruk_CTResNetParameters>, public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResNetParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefResNetPara, or adds one
    // (the database numbers it; the new key goes into the row). 1 on success.
    int AddOrPutResNetPara(dao::Database* db, Ruk_CTResNetParameters& row);

    int32_t m_RefResNetPara = 0;  // key (generated)
};

// Table "VarNetPara": the parameter definitions of a variable exchanged on a network.
class Ruk_CTVarNetParameters : public Ruk_CRowList<Ruk_CTVarNetParameters>, public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTVarNetParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefVarNetPara, or adds one
    // (the database numbers it; the new key goes into the row). 1 on success.
    int AddOrPutVarNetPara(dao::Database* db, Ruk_CTVarNetParameters& row);

    int32_t m_RefVarNetPara = 0;  // key (generated)
};

// Table "OEM parameter": the parameter definitions of an I/O device.
class Ruk_CTOemParameters : public Ruk_CRowList<Ruk_CTOemParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTOemParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefOemParameter, or adds one
    // (the new key goes into the row). 1 on success.
    int AddOrPutOemParameter(dao::Database* db, Ruk_CTOemParameters& row);

    // 1 when `row` has the same Name and Default (case counts), RefDevice,
    // Number, RefFormat and RefAccess as this one; the key and the comment
    // are not compared.
    int ValidateWithDBParamDevice(const Ruk_CTOemParameters& row) const;

    int32_t m_RefOemParameter = 0;  // key (generated)
    std::string m_Name;
    int32_t m_RefDevice = 0;  // the I/O device
    int32_t m_Number = 0;
    int32_t m_RefFormat = 1;  // table "Format"
    std::string m_Default;
    int32_t m_RefAccess = 1;  // table "Access"
    std::string m_SingleTextLine;
};

// Table "ResPara": the parameter definitions of the resources of a target.
class Ruk_CTResParameters : public Ruk_CRowList<Ruk_CTResParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the record whose key is the row's RefPara, or adds one
    // (the new key goes into the row). 1 on success.
    int AddOrPutResPara(dao::Database* db, Ruk_CTResParameters& row);

    int32_t m_RefPara = 0;  // key (generated)
    std::string m_Name;
    int32_t m_RefTarget = 0;  // the target
    int32_t m_Number = 0;
    int32_t m_RefFormat = 1;  // table "Format"
    std::string m_Default;
    int32_t m_RefAccess = 1;  // table "Access"
    std::string m_SingleTextLine;
};

// Table "Instance of Net parameters": the parameter values of the workbench networks.
class Ruk_CTInstanceOfNetParameters : public Ruk_CRowList<Ruk_CTInstanceOfNetParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfNetParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddInstanceOfNetParameter(dao::Database* db, Ruk_CTInstanceOfNetParameters& row);

    // Rewrites the record with the row's RefZamNetwork, RefNetParameters,
    // or adds one; every column is written. 1 on success.
    int AddOrPutInstanceOfNetParameter(dao::Database* db, Ruk_CTInstanceOfNetParameters& row);

    int32_t m_RefZamNetwork = 0;  // the workbench network
    int32_t m_RefNetParameters = 0;
    std::string m_Value;
};

// Table "Instance of ConnectPara": the parameter values of the connections.
class Ruk_CTInstanceOfConnectPara : public Ruk_CRowList<Ruk_CTInstanceOfConnectPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfConnectPara)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddInstanceOfConnectPara(dao::Database* db, Ruk_CTInstanceOfConnectPara& row);

    // Rewrites the record with the row's RefConnection, RefConnectPara, Order,
    // or adds one; every column is written. 1 on success.
    int AddOrPutInstanceOfConnectPara(dao::Database* db, Ruk_CTInstanceOfConnectPara& row);

    int32_t m_RefConnection = 0;
    int32_t m_RefConnectPara = 0;
    std::string m_Value;
    int32_t m_Order = 0;
};

// Table "Instance of ConnectPara for a resource": the parameter values of the resources for the
// connection parameters.
class Ruk_CTInstanceOfConnectParaForResource : public Ruk_CRowList<Ruk_CTInstanceOfConnectParaForResource> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfConnectParaForResource)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddInstanceOfConnectParaForRes(dao::Database* db,
                                       Ruk_CTInstanceOfConnectParaForResource& row);

    int32_t m_RefResource = 0;
    int32_t m_RefConnectPara = 0;
    std::string m_Value;
};

// Table "Instance of ResNetPara": the parameter values of the resources for the resource-network
// parameters.
class Ruk_CTInstanceOfResNetPara : public Ruk_CRowList<Ruk_CTInstanceOfResNetPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfResNetPara)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddInstanceOfResNetPara(dao::Database* db, Ruk_CTInstanceOfResNetPara& row);

    // Rewrites the record with the row's RefResource, RefResNetPara,
    // or adds one; every column is written. 1 on success.
    int AddOrPutInstanceOfResNetPara(dao::Database* db, Ruk_CTInstanceOfResNetPara& row);

    int32_t m_RefResource = 0;
    int32_t m_RefResNetPara = 0;
    std::string m_Value;
};

// Table "Instance of VarNetPara": the parameter values of the exchange-data rows.
class Ruk_CTInstanceOfVarNetPara : public Ruk_CRowList<Ruk_CTInstanceOfVarNetPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfVarNetPara)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddInstanceOfVarNetPara(dao::Database* db, Ruk_CTInstanceOfVarNetPara& row);

    // Rewrites the record with the row's RefDataLink, RefVarNetPara,
    // or adds one; every column is written. 1 on success.
    int AddOrPutInstanceOfVarNetPara(dao::Database* db, Ruk_CTInstanceOfVarNetPara& row);

    int32_t m_RefDataLink = 0;  // the exchange-data row
    int32_t m_RefVarNetPara = 0;
    std::string m_Value;
};

// Table "Instance of Exported VarNetPara": the parameter values of the exported binding variables.
class Ruk_CTInstanceOfExportedVarNetPara : public Ruk_CRowList<Ruk_CTInstanceOfExportedVarNetPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfExportedVarNetPara)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // The source of the record set: "Instance of Exported VarNetPara".
    std::string GetDefaultSQL() const;

    // Rewrites the record whose key is the row's RefInstance, or adds one
    // (the new key goes into the row). 1 on success.
    int AddOrPutInstanceOfExportedVarNetPara(dao::Database* db,
                                             Ruk_CTInstanceOfExportedVarNetPara& row);

    int32_t m_RefExportedBindingVar = 0;
    int32_t m_RefInstance = 0;  // key (generated)
    int32_t m_RefVarNetPara = 0;
    std::string m_Value;
};

// Table "Instance of ResPara": the parameter values of the resources for the target's resource
// parameters.
class Ruk_CTInstanceOfResParameters : public Ruk_CRowList<Ruk_CTInstanceOfResParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfResParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Rewrites the record with the row's RefResource, RefPara,
    // or adds one; every column is written. 1 on success.
    int AddOrPutInstanceOfResPara(dao::Database* db, Ruk_CTInstanceOfResParameters& row);

    int32_t m_RefResource = 0;
    int32_t m_RefPara = 0;
    std::string m_Value;
};

// Table "Instance of Oem parameters": the parameter values of the I/O device instances.
class Ruk_CTInstanceOfOemParameters : public Ruk_CRowList<Ruk_CTInstanceOfOemParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfOemParameters)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Adds the row as a new record (no look-up). 1 on success.
    int AddInstanceOfOemParameter(dao::Database* db, Ruk_CTInstanceOfOemParameters& row);

    // Rewrites the record with the row's RefInstance, RefOemParameter,
    // or adds one; every column is written. 1 on success.
    int AddOrPutInstanceOfOemParameter(dao::Database* db, Ruk_CTInstanceOfOemParameters& row);

    int32_t m_RefInstance = 0;  // the I/O device instance
    int32_t m_RefOemParameter = 0;
    std::string m_Value;
};

// Table "ResTGDNet": the network of each resource.
class Ruk_CTResTGDNET : public Ruk_CRowList<Ruk_CTResTGDNET> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResTGDNET)
    using Ruk_CRowList::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;

    // Rewrites the record with the row's RefResource,
    // or adds one; every column is written. 1 on success.
    int AddOrPutResTGDNet(dao::Database* db, Ruk_CTResTGDNET& row);

    int32_t m_RefResource = 0;
    int32_t m_RefNet = 0;
};
