#pragma once
// The record sets of the parameter definitions of networks, targets and I/O
// devices, and of their values per holder: each class is the reader of its
// table (and of the stored queries that return its rows) and the row type
// that a read appends to the caller's list.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CRowList.h"
#include "database/recordsets/base/Ruk_Columns.h"
#include "database/recordsets/base/Ruk_RowWrite.h"

// Binds the columns that describe the value of a parameter, in the order
// every table of parameter definitions has them: Number, RefFormat, Default,
// RefAccess, SingleTextLine.
void Ruk_ExchangeParameterFormatColumns(Ruk_CFieldExchange& fx, int32_t& number, int32_t& refFormat,
                                        std::string& defaultValue, int32_t& refAccess,
                                        std::string& singleTextLine);

// What a table of parameter definitions is: its name, its generated key (the
// column and the member holding it), the parameter slots its stored queries
// use, and the delete of the values of one definition.
template <class RowClass>
struct Ruk_ParameterDefinitionTable {
    const char* table;
    const char* keyColumn;
    int32_t RowClass::*key;
    int parameterSlots;
    int (*deleteValues)(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                        int keepMainRecord);
};

// The base of the record sets of parameter definitions, for a class that
// derives from it with itself as RowClass, names its table in a static
// `kTable` and binds its columns after the key in ExchangeDefinitionColumns.
template <class RowClass>
class Ruk_CParameterDefinitions : public Ruk_CRowList<RowClass> {
public:
    using Ruk_CRowList<RowClass>::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override {
        RowClass& self = static_cast<RowClass&>(*this);
        fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
        fx.Long(std::string("[") + RowClass::kTable.keyColumn + "]", self.*RowClass::kTable.key);
        self.ExchangeDefinitionColumns(fx);
        this->BindParameters(fx, RowClass::kTable.parameterSlots);
    }

    // Deleting a definition also deletes its values.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override {
        RowClass::kTable.deleteValues(*this, static_cast<RowClass&>(*this).*RowClass::kTable.key,
                                      qp, keepMainRecord);
    }

protected:
    // Rewrites the record whose key is the row's, or adds one (the database
    // numbers it; the new key goes into the row). 1 on success.
    int AddOrPutDefinition(dao::Database* db, RowClass& row) {
        const auto& t = RowClass::kTable;
        return ruk_row::WriteBoundRow(*this, db, t.table,
                                      ruk_row::KeyFilter(t.keyColumn, row.*t.key),
                                      ruk_row::Mode::AddOrUpdate, row, &(row.*t.key), t.keyColumn);
    }
};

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
class Ruk_CTNetParameters : public Ruk_CParameterDefinitions<Ruk_CTNetParameters>,
                            public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTNetParameters)
    using Ruk_CParameterDefinitions::Ruk_CParameterDefinitions;
    static const Ruk_ParameterDefinitionTable<Ruk_CTNetParameters> kTable;

    // Rewrites the record whose key is the row's RefNetParameters, or adds one. 1 on success.
    int AddOrPutNetPara(dao::Database* db, Ruk_CTNetParameters& row) {
        return AddOrPutDefinition(db, row);
    }

    int32_t m_RefNetParameters = 0;  // key (generated)
};

// Table "ConnectPara": the parameter definitions of the connections of a network.
class Ruk_CTConnectPara : public Ruk_CParameterDefinitions<Ruk_CTConnectPara>,
                          public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTConnectPara)
    using Ruk_CParameterDefinitions::Ruk_CParameterDefinitions;
    static const Ruk_ParameterDefinitionTable<Ruk_CTConnectPara> kTable;

    // Rewrites the record whose key is the row's RefConnectPara, or adds one. 1 on success.
    int AddOrPutConnectPara(dao::Database* db, Ruk_CTConnectPara& row) {
        return AddOrPutDefinition(db, row);
    }

    int32_t m_RefConnectPara = 0;  // key (generated)
};

// Table "ResNetPara": the parameter definitions of a resource on a network.
class Ruk_CTResNetParameters : public Ruk_CParameterDefinitions<Ruk_CTResNetParameters>,
                               public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResNetParameters)
    using Ruk_CParameterDefinitions::Ruk_CParameterDefinitions;
    static const Ruk_ParameterDefinitionTable<Ruk_CTResNetParameters> kTable;

    // Rewrites the record whose key is the row's RefResNetPara, or adds one. 1 on success.
    int AddOrPutResNetPara(dao::Database* db, Ruk_CTResNetParameters& row) {
        return AddOrPutDefinition(db, row);
    }

    int32_t m_RefResNetPara = 0;  // key (generated)
};

// Table "VarNetPara": the parameter definitions of a variable exchanged on a network.
class Ruk_CTVarNetParameters : public Ruk_CParameterDefinitions<Ruk_CTVarNetParameters>,
                               public Ruk_NetParameterDefinition {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTVarNetParameters)
    using Ruk_CParameterDefinitions::Ruk_CParameterDefinitions;
    static const Ruk_ParameterDefinitionTable<Ruk_CTVarNetParameters> kTable;

    // Rewrites the record whose key is the row's RefVarNetPara, or adds one. 1 on success.
    int AddOrPutVarNetPara(dao::Database* db, Ruk_CTVarNetParameters& row) {
        return AddOrPutDefinition(db, row);
    }

    int32_t m_RefVarNetPara = 0;  // key (generated)
};

// Table "OEM parameter": the parameter definitions of an I/O device.
class Ruk_CTOemParameters : public Ruk_CParameterDefinitions<Ruk_CTOemParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTOemParameters)
    using Ruk_CParameterDefinitions::Ruk_CParameterDefinitions;
    static const Ruk_ParameterDefinitionTable<Ruk_CTOemParameters> kTable;

    // Binds the columns after the key.
    void ExchangeDefinitionColumns(Ruk_CFieldExchange& fx);

    // Rewrites the record whose key is the row's RefOemParameter, or adds one. 1 on success.
    int AddOrPutOemParameter(dao::Database* db, Ruk_CTOemParameters& row) {
        return AddOrPutDefinition(db, row);
    }

    // 1 when `row` has the same Name and Default (case counts), RefDevice,
    // Number, RefFormat and RefAccess as this one; the key and the comment
    // are not compared.
    int ValidateWithDBParamDevice(const Ruk_CTOemParameters& row) const;

    int32_t m_RefOemParameter = 0;  // key (generated)
#define RUK_CTOEMPARAMETERS_COLUMNS(COLUMN)                       \
    COLUMN(Text, m_Name, "[Name]")                                \
    COLUMN(Long, m_RefDevice, "[RefDevice]") /* the I/O device */
    RUK_COLUMN_MEMBERS(RUK_CTOEMPARAMETERS_COLUMNS)
    int32_t m_Number = 0;
    int32_t m_RefFormat = 1;  // table "Format"
    std::string m_Default;
    int32_t m_RefAccess = 1;  // table "Access"
    std::string m_SingleTextLine;
};

// Table "ResPara": the parameter definitions of the resources of a target.
class Ruk_CTResParameters : public Ruk_CParameterDefinitions<Ruk_CTResParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResParameters)
    using Ruk_CParameterDefinitions::Ruk_CParameterDefinitions;
    static const Ruk_ParameterDefinitionTable<Ruk_CTResParameters> kTable;

    // Binds the columns after the key.
    void ExchangeDefinitionColumns(Ruk_CFieldExchange& fx);

    // Rewrites the record whose key is the row's RefPara, or adds one. 1 on success.
    int AddOrPutResPara(dao::Database* db, Ruk_CTResParameters& row) {
        return AddOrPutDefinition(db, row);
    }

    int32_t m_RefPara = 0;  // key (generated)
#define RUK_CTRESPARAMETERS_COLUMNS(COLUMN)                   \
    COLUMN(Text, m_Name, "[Name]")                            \
    COLUMN(Long, m_RefTarget, "[RefTarget]") /* the target */
    RUK_COLUMN_MEMBERS(RUK_CTRESPARAMETERS_COLUMNS)
    int32_t m_Number = 0;
    int32_t m_RefFormat = 1;  // table "Format"
    std::string m_Default;
    int32_t m_RefAccess = 1;  // table "Access"
    std::string m_SingleTextLine;
};

// What a table of parameter values is: its name, the holder of the values (a
// network, a resource, an I/O device instance ...) and the parameter
// definition (the columns and the members holding them), which together
// select a record, the parameter slots its stored queries use, and for a
// table that has one, a further key column bound after the value.
template <class RowClass>
struct Ruk_ParameterValueTable {
    const char* table;
    const char* holderColumn;
    int32_t RowClass::*holder;
    const char* parameterColumn;
    int32_t RowClass::*parameter;
    int parameterSlots;
    const char* orderColumn = nullptr;
    int32_t RowClass::*order = nullptr;
};

// The base of the record sets of parameter values, for a class that derives
// from it with itself as RowClass, names its table in a static `kTable` and
// holds the holder and parameter members.
template <class RowClass>
class Ruk_CParameterValues : public Ruk_CRowList<RowClass> {
public:
    using Ruk_CRowList<RowClass>::Ruk_CRowList;

    void DoFieldExchange(Ruk_CFieldExchange& fx) override {
        const auto& t = RowClass::kTable;
        RowClass& self = static_cast<RowClass&>(*this);
        fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
        fx.Long(std::string("[") + t.holderColumn + "]", self.*t.holder);
        fx.Long(std::string("[") + t.parameterColumn + "]", self.*t.parameter);
        fx.Text("[Value]", m_Value);
        if (t.order) fx.Long(std::string("[") + t.orderColumn + "]", self.*t.order);
        this->BindParameters(fx, t.parameterSlots);
    }

    std::string m_Value;

protected:
    // Adds the row as a new record (no look-up). 1 on success.
    int AddValue(dao::Database* db, RowClass& row) {
        return ruk_row::WriteBoundRow(*this, db, RowClass::kTable.table, "", ruk_row::Mode::AddOnly,
                                      row);
    }

    // Rewrites the record with the row's holder and parameter (and further
    // key), or adds one; every column is written. 1 on success.
    int AddOrPutValue(dao::Database* db, RowClass& row) {
        const auto& t = RowClass::kTable;
        std::string filter = ruk_row::KeyFilter(t.holderColumn, row.*t.holder) + " AND " +
                             ruk_row::KeyFilter(t.parameterColumn, row.*t.parameter);
        if (t.order) filter += " AND " + ruk_row::KeyFilter(t.orderColumn, row.*t.order);
        return ruk_row::WriteBoundRow(*this, db, t.table, filter, ruk_row::Mode::AddOrUpdate, row);
    }
};

// Table "Instance of Net parameters": the parameter values of the workbench networks.
class Ruk_CTInstanceOfNetParameters : public Ruk_CParameterValues<Ruk_CTInstanceOfNetParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfNetParameters)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfNetParameters> kTable;

    int AddInstanceOfNetParameter(dao::Database* db, Ruk_CTInstanceOfNetParameters& row) {
        return AddValue(db, row);
    }
    int AddOrPutInstanceOfNetParameter(dao::Database* db, Ruk_CTInstanceOfNetParameters& row) {
        return AddOrPutValue(db, row);
    }

    int32_t m_RefZamNetwork = 0;  // the workbench network
    int32_t m_RefNetParameters = 0;
};

// Table "Instance of ConnectPara": the parameter values of the connections
// (the value's Order is part of what selects a record).
class Ruk_CTInstanceOfConnectPara : public Ruk_CParameterValues<Ruk_CTInstanceOfConnectPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfConnectPara)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfConnectPara> kTable;

    int AddInstanceOfConnectPara(dao::Database* db, Ruk_CTInstanceOfConnectPara& row) {
        return AddValue(db, row);
    }
    int AddOrPutInstanceOfConnectPara(dao::Database* db, Ruk_CTInstanceOfConnectPara& row) {
        return AddOrPutValue(db, row);
    }

    int32_t m_RefConnection = 0;
    int32_t m_RefConnectPara = 0;
    int32_t m_Order = 0;
};

// Table "Instance of ConnectPara for a resource": the parameter values of the resources for the
// connection parameters.
class Ruk_CTInstanceOfConnectParaForResource
    : public Ruk_CParameterValues<Ruk_CTInstanceOfConnectParaForResource> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfConnectParaForResource)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfConnectParaForResource> kTable;

    int AddInstanceOfConnectParaForRes(dao::Database* db,
                                       Ruk_CTInstanceOfConnectParaForResource& row) {
        return AddValue(db, row);
    }

    int32_t m_RefResource = 0;
    int32_t m_RefConnectPara = 0;
};

// Table "Instance of ResNetPara": the parameter values of the resources for the resource-network
// parameters.
class Ruk_CTInstanceOfResNetPara : public Ruk_CParameterValues<Ruk_CTInstanceOfResNetPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfResNetPara)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfResNetPara> kTable;

    int AddInstanceOfResNetPara(dao::Database* db, Ruk_CTInstanceOfResNetPara& row) {
        return AddValue(db, row);
    }
    int AddOrPutInstanceOfResNetPara(dao::Database* db, Ruk_CTInstanceOfResNetPara& row) {
        return AddOrPutValue(db, row);
    }

    int32_t m_RefResource = 0;
    int32_t m_RefResNetPara = 0;
};

// Table "Instance of VarNetPara": the parameter values of the exchange-data rows.
class Ruk_CTInstanceOfVarNetPara : public Ruk_CParameterValues<Ruk_CTInstanceOfVarNetPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfVarNetPara)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfVarNetPara> kTable;

    int AddInstanceOfVarNetPara(dao::Database* db, Ruk_CTInstanceOfVarNetPara& row) {
        return AddValue(db, row);
    }
    int AddOrPutInstanceOfVarNetPara(dao::Database* db, Ruk_CTInstanceOfVarNetPara& row) {
        return AddOrPutValue(db, row);
    }

    int32_t m_RefDataLink = 0;  // the exchange-data row
    int32_t m_RefVarNetPara = 0;
};

// Table "Instance of Exported VarNetPara": the parameter values of the exported binding variables.
class Ruk_CTInstanceOfExportedVarNetPara : public Ruk_CRowList<Ruk_CTInstanceOfExportedVarNetPara> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfExportedVarNetPara)
    using Ruk_CRowList::Ruk_CRowList;

    // The source of the record set: "Instance of Exported VarNetPara".
    std::string GetDefaultSQL() const;

    // Rewrites the record whose key is the row's RefInstance, or adds one
    // (the new key goes into the row). 1 on success.
    int AddOrPutInstanceOfExportedVarNetPara(dao::Database* db,
                                             Ruk_CTInstanceOfExportedVarNetPara& row);

#define RUK_CTINSTANCEOFEXPORTEDVARNETPARA_COLUMNS(COLUMN)             \
    COLUMN(Long, m_RefExportedBindingVar, "[RefExportedBindingVar]")   \
    COLUMN(Long, m_RefInstance, "[RefInstance]") /* key (generated) */ \
    COLUMN(Long, m_RefVarNetPara, "[RefVarNetPara]")                   \
    COLUMN(Text, m_Value, "[Value]")
    RUK_COLUMNS(RUK_CTINSTANCEOFEXPORTEDVARNETPARA_COLUMNS, 1)
};

// Table "Instance of ResPara": the parameter values of the resources for the target's resource
// parameters.
class Ruk_CTInstanceOfResParameters : public Ruk_CParameterValues<Ruk_CTInstanceOfResParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfResParameters)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfResParameters> kTable;

    int AddOrPutInstanceOfResPara(dao::Database* db, Ruk_CTInstanceOfResParameters& row) {
        return AddOrPutValue(db, row);
    }

    int32_t m_RefResource = 0;
    int32_t m_RefPara = 0;
};

// Table "Instance of Oem parameters": the parameter values of the I/O device instances.
class Ruk_CTInstanceOfOemParameters : public Ruk_CParameterValues<Ruk_CTInstanceOfOemParameters> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTInstanceOfOemParameters)
    using Ruk_CParameterValues::Ruk_CParameterValues;
    static const Ruk_ParameterValueTable<Ruk_CTInstanceOfOemParameters> kTable;

    int AddInstanceOfOemParameter(dao::Database* db, Ruk_CTInstanceOfOemParameters& row) {
        return AddValue(db, row);
    }
    int AddOrPutInstanceOfOemParameter(dao::Database* db, Ruk_CTInstanceOfOemParameters& row) {
        return AddOrPutValue(db, row);
    }

    int32_t m_RefInstance = 0;  // the I/O device instance
    int32_t m_RefOemParameter = 0;
};

// Table "ResTGDNet": the network of each resource.
class Ruk_CTResTGDNET : public Ruk_CRowList<Ruk_CTResTGDNET> {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResTGDNET)
    using Ruk_CRowList::Ruk_CRowList;

    // Rewrites the record with the row's RefResource,
    // or adds one; every column is written. 1 on success.
    int AddOrPutResTGDNet(dao::Database* db, Ruk_CTResTGDNET& row);

#define RUK_CTRESTGDNET_COLUMNS(COLUMN)          \
    COLUMN(Long, m_RefResource, "[RefResource]") \
    COLUMN(Long, m_RefNet, "[RefNet]")
    RUK_COLUMNS(RUK_CTRESTGDNET_COLUMNS, 1)
};
