#include "database/recordsets/targets/Ruk_ParameterTables.h"

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_row::KeyFilter;
using ruk_row::Mode;
using ruk_row::WriteBoundRow;

void Ruk_ExchangeParameterFormatColumns(Ruk_CFieldExchange& fx, int32_t& number, int32_t& refFormat,
                                        std::string& defaultValue, int32_t& refAccess,
                                        std::string& singleTextLine) {
    fx.Long("[Number]", number);
    fx.Long("[RefFormat]", refFormat);
    fx.Text("[Default]", defaultValue);
    fx.Long("[RefAccess]", refAccess);
    fx.Text("[SingleTextLine]", singleTextLine);
}

// --- the tables of parameter definitions -----------------------------------

void Ruk_NetParameterDefinition::ExchangeDefinitionColumns(Ruk_CFieldExchange& fx) {
    fx.Text("[Name]", m_Name);
    fx.Long("[RefNet]", m_RefNet);
    Ruk_ExchangeParameterFormatColumns(fx, m_Number, m_RefFormat, m_Default, m_RefAccess,
                                       m_SingleTextLine);
    fx.Bool("[LocalNet]", m_LocalNet);
    fx.Bool("[DistributedNet]", m_DistributedNet);
}

const Ruk_ParameterDefinitionTable<Ruk_CTNetParameters> Ruk_CTNetParameters::kTable = {
    "Net parameters", "RefNetParameters", &Ruk_CTNetParameters::m_RefNetParameters, 1,
    Ruk_Cascade::DeleteInstanceOfNetParameterForAPara};

const Ruk_ParameterDefinitionTable<Ruk_CTConnectPara> Ruk_CTConnectPara::kTable = {
    "ConnectPara", "RefConnectPara", &Ruk_CTConnectPara::m_RefConnectPara, 2,
    Ruk_Cascade::DeleteInstanceOfConnectParameterForAPara};

const Ruk_ParameterDefinitionTable<Ruk_CTResNetParameters> Ruk_CTResNetParameters::kTable = {
    "ResNetPara", "RefResNetPara", &Ruk_CTResNetParameters::m_RefResNetPara, 1,
    Ruk_Cascade::DeleteInstanceOfResNetParameterForAPara};

const Ruk_ParameterDefinitionTable<Ruk_CTVarNetParameters> Ruk_CTVarNetParameters::kTable = {
    "VarNetPara", "RefVarNetPara", &Ruk_CTVarNetParameters::m_RefVarNetPara, 1,
    Ruk_Cascade::DeleteInstanceOfVarNetParameterForAPara};

const Ruk_ParameterDefinitionTable<Ruk_CTOemParameters> Ruk_CTOemParameters::kTable = {
    "OEM parameter", "RefOemParameter", &Ruk_CTOemParameters::m_RefOemParameter, 1,
    Ruk_Cascade::DeleteInstanceOfOemParameterForAPara};

void Ruk_CTOemParameters::ExchangeDefinitionColumns(Ruk_CFieldExchange& fx) {
    RUK_BIND_COLUMNS(fx, RUK_CTOEMPARAMETERS_COLUMNS);
    Ruk_ExchangeParameterFormatColumns(fx, m_Number, m_RefFormat, m_Default, m_RefAccess,
                                       m_SingleTextLine);
}

int Ruk_CTOemParameters::ValidateWithDBParamDevice(const Ruk_CTOemParameters& row) const {
    return row.m_Name == m_Name && row.m_RefDevice == m_RefDevice && row.m_Number == m_Number &&
                   row.m_RefFormat == m_RefFormat && row.m_Default == m_Default &&
                   row.m_RefAccess == m_RefAccess
               ? 1
               : 0;
}

const Ruk_ParameterDefinitionTable<Ruk_CTResParameters> Ruk_CTResParameters::kTable = {
    "ResPara", "RefPara", &Ruk_CTResParameters::m_RefPara, 1,
    Ruk_Cascade::DeleteInstanceOfResParaForPara};

void Ruk_CTResParameters::ExchangeDefinitionColumns(Ruk_CFieldExchange& fx) {
    RUK_BIND_COLUMNS(fx, RUK_CTRESPARAMETERS_COLUMNS);
    Ruk_ExchangeParameterFormatColumns(fx, m_Number, m_RefFormat, m_Default, m_RefAccess,
                                       m_SingleTextLine);
}

// --- the tables of parameter values ----------------------------------------

const Ruk_ParameterValueTable<Ruk_CTInstanceOfNetParameters> Ruk_CTInstanceOfNetParameters::kTable =
    {"Instance of Net parameters",
     "RefZamNetwork",
     &Ruk_CTInstanceOfNetParameters::m_RefZamNetwork,
     "RefNetParameters",
     &Ruk_CTInstanceOfNetParameters::m_RefNetParameters,
     2};

const Ruk_ParameterValueTable<Ruk_CTInstanceOfConnectPara> Ruk_CTInstanceOfConnectPara::kTable = {
    "Instance of ConnectPara",
    "RefConnection",
    &Ruk_CTInstanceOfConnectPara::m_RefConnection,
    "RefConnectPara",
    &Ruk_CTInstanceOfConnectPara::m_RefConnectPara,
    2,
    "Order",
    &Ruk_CTInstanceOfConnectPara::m_Order};

const Ruk_ParameterValueTable<Ruk_CTInstanceOfConnectParaForResource>
    Ruk_CTInstanceOfConnectParaForResource::kTable = {
        "Instance of ConnectPara for a resource",
        "RefResource",
        &Ruk_CTInstanceOfConnectParaForResource::m_RefResource,
        "RefConnectPara",
        &Ruk_CTInstanceOfConnectParaForResource::m_RefConnectPara,
        2};

const Ruk_ParameterValueTable<Ruk_CTInstanceOfResNetPara> Ruk_CTInstanceOfResNetPara::kTable = {
    "Instance of ResNetPara",
    "RefResource",
    &Ruk_CTInstanceOfResNetPara::m_RefResource,
    "RefResNetPara",
    &Ruk_CTInstanceOfResNetPara::m_RefResNetPara,
    2};

const Ruk_ParameterValueTable<Ruk_CTInstanceOfVarNetPara> Ruk_CTInstanceOfVarNetPara::kTable = {
    "Instance of VarNetPara",
    "RefDataLink",
    &Ruk_CTInstanceOfVarNetPara::m_RefDataLink,
    "RefVarNetPara",
    &Ruk_CTInstanceOfVarNetPara::m_RefVarNetPara,
    1};

const Ruk_ParameterValueTable<Ruk_CTInstanceOfResParameters> Ruk_CTInstanceOfResParameters::kTable =
    {"Instance of ResPara",
     "RefResource",
     &Ruk_CTInstanceOfResParameters::m_RefResource,
     "RefPara",
     &Ruk_CTInstanceOfResParameters::m_RefPara,
     2};

const Ruk_ParameterValueTable<Ruk_CTInstanceOfOemParameters> Ruk_CTInstanceOfOemParameters::kTable =
    {"Instance of Oem parameters",
     "RefInstance",
     &Ruk_CTInstanceOfOemParameters::m_RefInstance,
     "RefOemParameter",
     &Ruk_CTInstanceOfOemParameters::m_RefOemParameter,
     2};

// --- Ruk_CTInstanceOfExportedVarNetPara ------------------------------------

std::string Ruk_CTInstanceOfExportedVarNetPara::GetDefaultSQL() const {
    return "[Instance of Exported VarNetPara]";
}

int Ruk_CTInstanceOfExportedVarNetPara::AddOrPutInstanceOfExportedVarNetPara(
    dao::Database* db, Ruk_CTInstanceOfExportedVarNetPara& row) {
    return WriteBoundRow(*this, db, "Instance of Exported VarNetPara",
                         KeyFilter("RefInstance", row.m_RefInstance), Mode::AddOrUpdate, row,
                         &row.m_RefInstance, "RefInstance");
}

// --- Ruk_CTResTGDNET -------------------------------------------------------

int Ruk_CTResTGDNET::AddOrPutResTGDNet(dao::Database* db, Ruk_CTResTGDNET& row) {
    // The resource is bound, not written into the filter: the row of every
    // resource is looked for by the same statement, which the connection
    // prepares once and keeps.
    return ruk_row::WriteRow(*this, db,
                    {.table = "ResTGDNet",
                     .filter = "[RefResource] = " + dao::ParameterToken("Key"),
                     .filterParams = {{"Key", dao::Value(row.m_RefResource)}},
                     .mode = Mode::AddOrUpdate},
                    [&row](dao::Recordset& rs, bool) { ruk_row::WriteBoundColumns(rs, row); })
        .result;
}
