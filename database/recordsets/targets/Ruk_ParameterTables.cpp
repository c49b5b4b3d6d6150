#include "database/recordsets/targets/Ruk_ParameterTables.h"

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

using ruk_row::AppendCopy;
using ruk_row::KeyFilter;
using ruk_row::Mode;
using ruk_row::WriteBoundRow;

// --- Ruk_NetParameterDefinition -------------------------------------------

void Ruk_NetParameterDefinition::ExchangeDefinitionColumns(Ruk_CFieldExchange& fx) {
    fx.Text("[Name]", m_Name);
    fx.Long("[RefNet]", m_RefNet);
    fx.Long("[Number]", m_Number);
    fx.Long("[RefFormat]", m_RefFormat);
    fx.Text("[Default]", m_Default);
    fx.Long("[RefAccess]", m_RefAccess);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Bool("[LocalNet]", m_LocalNet);
    fx.Bool("[DistributedNet]", m_DistributedNet);
}

// --- Ruk_CTNetParameters ---------------------------------------------------

void Ruk_CTNetParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefNetParameters]", m_RefNetParameters);
    ExchangeDefinitionColumns(fx);
    BindParameters(fx, 1);
}

void Ruk_CTNetParameters::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfNetParameterForAPara(*this, m_RefNetParameters, qp, keepMainRecord);
}

int Ruk_CTNetParameters::AddOrPutNetPara(dao::Database* db, Ruk_CTNetParameters& row) {
    return WriteBoundRow(*this, db, "Net parameters",
                         KeyFilter("RefNetParameters", row.m_RefNetParameters), Mode::AddOrUpdate,
                         row, &row.m_RefNetParameters, "RefNetParameters");
}

// --- Ruk_CTConnectPara -----------------------------------------------------

void Ruk_CTConnectPara::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefConnectPara]", m_RefConnectPara);
    ExchangeDefinitionColumns(fx);
    BindParameters(fx, 2);
}

void Ruk_CTConnectPara::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfConnectParameterForAPara(*this, m_RefConnectPara, qp, keepMainRecord);
}

int Ruk_CTConnectPara::AddOrPutConnectPara(dao::Database* db, Ruk_CTConnectPara& row) {
    return WriteBoundRow(*this, db, "ConnectPara",
                         KeyFilter("RefConnectPara", row.m_RefConnectPara), Mode::AddOrUpdate, row,
                         &row.m_RefConnectPara, "RefConnectPara");
}

// --- Ruk_CTResNetParameters ------------------------------------------------

void Ruk_CTResNetParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResNetPara]", m_RefResNetPara);
    ExchangeDefinitionColumns(fx);
    BindParameters(fx, 1);
}

void Ruk_CTResNetParameters::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfResNetParameterForAPara(*this, m_RefResNetPara, qp, keepMainRecord);
}

int Ruk_CTResNetParameters::AddOrPutResNetPara(dao::Database* db, Ruk_CTResNetParameters& row) {
    return WriteBoundRow(*this, db, "ResNetPara", KeyFilter("RefResNetPara", row.m_RefResNetPara),
                         Mode::AddOrUpdate, row, &row.m_RefResNetPara, "RefResNetPara");
}

// --- Ruk_CTVarNetParameters ------------------------------------------------

void Ruk_CTVarNetParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefVarNetPara]", m_RefVarNetPara);
    ExchangeDefinitionColumns(fx);
    BindParameters(fx, 1);
}

void Ruk_CTVarNetParameters::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfVarNetParameterForAPara(*this, m_RefVarNetPara, qp, keepMainRecord);
}

int Ruk_CTVarNetParameters::AddOrPutVarNetPara(dao::Database* db, Ruk_CTVarNetParameters& row) {
    return WriteBoundRow(*this, db, "VarNetPara", KeyFilter("RefVarNetPara", row.m_RefVarNetPara),
                         Mode::AddOrUpdate, row, &row.m_RefVarNetPara, "RefVarNetPara");
}

// --- Ruk_CTOemParameters ---------------------------------------------------

void Ruk_CTOemParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefOemParameter]", m_RefOemParameter);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefDevice]", m_RefDevice);
    fx.Long("[Number]", m_Number);
    fx.Long("[RefFormat]", m_RefFormat);
    fx.Text("[Default]", m_Default);
    fx.Long("[RefAccess]", m_RefAccess);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    BindParameters(fx, 1);
}

void Ruk_CTOemParameters::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfOemParameterForAPara(*this, m_RefOemParameter, qp, keepMainRecord);
}

int Ruk_CTOemParameters::AddOrPutOemParameter(dao::Database* db, Ruk_CTOemParameters& row) {
    return WriteBoundRow(*this, db, "OEM parameter",
                         KeyFilter("RefOemParameter", row.m_RefOemParameter), Mode::AddOrUpdate,
                         row, &row.m_RefOemParameter, "RefOemParameter");
}

int Ruk_CTOemParameters::ValidateWithDBParamDevice(const Ruk_CTOemParameters& row) const {
    return row.m_Name == m_Name && row.m_RefDevice == m_RefDevice && row.m_Number == m_Number &&
                   row.m_RefFormat == m_RefFormat && row.m_Default == m_Default &&
                   row.m_RefAccess == m_RefAccess
               ? 1
               : 0;
}

// --- Ruk_CTResParameters ---------------------------------------------------

void Ruk_CTResParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefPara]", m_RefPara);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefTarget]", m_RefTarget);
    fx.Long("[Number]", m_Number);
    fx.Long("[RefFormat]", m_RefFormat);
    fx.Text("[Default]", m_Default);
    fx.Long("[RefAccess]", m_RefAccess);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    BindParameters(fx, 1);
}

void Ruk_CTResParameters::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteInstanceOfResParaForPara(*this, m_RefPara, qp, keepMainRecord);
}

int Ruk_CTResParameters::AddOrPutResPara(dao::Database* db, Ruk_CTResParameters& row) {
    return WriteBoundRow(*this, db, "ResPara", KeyFilter("RefPara", row.m_RefPara),
                         Mode::AddOrUpdate, row, &row.m_RefPara, "RefPara");
}

// --- Ruk_CTInstanceOfNetParameters -----------------------------------------

void Ruk_CTInstanceOfNetParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefZamNetwork]", m_RefZamNetwork);
    fx.Long("[RefNetParameters]", m_RefNetParameters);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 2);
}

int Ruk_CTInstanceOfNetParameters::AddInstanceOfNetParameter(dao::Database* db,
                                                             Ruk_CTInstanceOfNetParameters& row) {
    return WriteBoundRow(*this, db, "Instance of Net parameters", "", Mode::AddOnly, row);
}

int Ruk_CTInstanceOfNetParameters::AddOrPutInstanceOfNetParameter(
    dao::Database* db, Ruk_CTInstanceOfNetParameters& row) {
    return WriteBoundRow(*this, db, "Instance of Net parameters",
                         KeyFilter("RefZamNetwork", row.m_RefZamNetwork) + " AND " +
                             KeyFilter("RefNetParameters", row.m_RefNetParameters),
                         Mode::AddOrUpdate, row);
}

// --- Ruk_CTInstanceOfConnectPara -------------------------------------------

void Ruk_CTInstanceOfConnectPara::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefConnection]", m_RefConnection);
    fx.Long("[RefConnectPara]", m_RefConnectPara);
    fx.Text("[Value]", m_Value);
    fx.Long("[Order]", m_Order);
    BindParameters(fx, 2);
}

int Ruk_CTInstanceOfConnectPara::AddInstanceOfConnectPara(dao::Database* db,
                                                          Ruk_CTInstanceOfConnectPara& row) {
    return WriteBoundRow(*this, db, "Instance of ConnectPara", "", Mode::AddOnly, row);
}

int Ruk_CTInstanceOfConnectPara::AddOrPutInstanceOfConnectPara(dao::Database* db,
                                                               Ruk_CTInstanceOfConnectPara& row) {
    return WriteBoundRow(*this, db, "Instance of ConnectPara",
                         KeyFilter("RefConnection", row.m_RefConnection) + " AND " +
                             KeyFilter("RefConnectPara", row.m_RefConnectPara) + " AND " +
                             KeyFilter("Order", row.m_Order),
                         Mode::AddOrUpdate, row);
}

// --- Ruk_CTInstanceOfConnectParaForResource --------------------------------

void Ruk_CTInstanceOfConnectParaForResource::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefConnectPara]", m_RefConnectPara);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 2);
}

int Ruk_CTInstanceOfConnectParaForResource::AddInstanceOfConnectParaForRes(
    dao::Database* db, Ruk_CTInstanceOfConnectParaForResource& row) {
    return WriteBoundRow(*this, db, "Instance of ConnectPara for a resource", "", Mode::AddOnly,
                         row);
}

// --- Ruk_CTInstanceOfResNetPara --------------------------------------------

void Ruk_CTInstanceOfResNetPara::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefResNetPara]", m_RefResNetPara);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 2);
}

int Ruk_CTInstanceOfResNetPara::AddInstanceOfResNetPara(dao::Database* db,
                                                        Ruk_CTInstanceOfResNetPara& row) {
    return WriteBoundRow(*this, db, "Instance of ResNetPara", "", Mode::AddOnly, row);
}

int Ruk_CTInstanceOfResNetPara::AddOrPutInstanceOfResNetPara(dao::Database* db,
                                                             Ruk_CTInstanceOfResNetPara& row) {
    return WriteBoundRow(*this, db, "Instance of ResNetPara",
                         KeyFilter("RefResource", row.m_RefResource) + " AND " +
                             KeyFilter("RefResNetPara", row.m_RefResNetPara),
                         Mode::AddOrUpdate, row);
}

// --- Ruk_CTInstanceOfVarNetPara --------------------------------------------

void Ruk_CTInstanceOfVarNetPara::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefDataLink]", m_RefDataLink);
    fx.Long("[RefVarNetPara]", m_RefVarNetPara);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 1);
}

int Ruk_CTInstanceOfVarNetPara::AddInstanceOfVarNetPara(dao::Database* db,
                                                        Ruk_CTInstanceOfVarNetPara& row) {
    return WriteBoundRow(*this, db, "Instance of VarNetPara", "", Mode::AddOnly, row);
}

int Ruk_CTInstanceOfVarNetPara::AddOrPutInstanceOfVarNetPara(dao::Database* db,
                                                             Ruk_CTInstanceOfVarNetPara& row) {
    return WriteBoundRow(*this, db, "Instance of VarNetPara",
                         KeyFilter("RefDataLink", row.m_RefDataLink) + " AND " +
                             KeyFilter("RefVarNetPara", row.m_RefVarNetPara),
                         Mode::AddOrUpdate, row);
}

// --- Ruk_CTInstanceOfExportedVarNetPara ------------------------------------

void Ruk_CTInstanceOfExportedVarNetPara::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefExportedBindingVar]", m_RefExportedBindingVar);
    fx.Long("[RefInstance]", m_RefInstance);
    fx.Long("[RefVarNetPara]", m_RefVarNetPara);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 1);
}

std::string Ruk_CTInstanceOfExportedVarNetPara::GetDefaultSQL() const {
    return "[Instance of Exported VarNetPara]";
}

int Ruk_CTInstanceOfExportedVarNetPara::AddOrPutInstanceOfExportedVarNetPara(
    dao::Database* db, Ruk_CTInstanceOfExportedVarNetPara& row) {
    return WriteBoundRow(*this, db, "Instance of Exported VarNetPara",
                         KeyFilter("RefInstance", row.m_RefInstance), Mode::AddOrUpdate, row,
                         &row.m_RefInstance, "RefInstance");
}

// --- Ruk_CTInstanceOfResParameters -----------------------------------------

void Ruk_CTInstanceOfResParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefPara]", m_RefPara);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 2);
}

int Ruk_CTInstanceOfResParameters::AddOrPutInstanceOfResPara(dao::Database* db,
                                                             Ruk_CTInstanceOfResParameters& row) {
    return WriteBoundRow(
        *this, db, "Instance of ResPara",
        KeyFilter("RefResource", row.m_RefResource) + " AND " + KeyFilter("RefPara", row.m_RefPara),
        Mode::AddOrUpdate, row);
}

// --- Ruk_CTInstanceOfOemParameters -----------------------------------------

void Ruk_CTInstanceOfOemParameters::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefInstance]", m_RefInstance);
    fx.Long("[RefOemParameter]", m_RefOemParameter);
    fx.Text("[Value]", m_Value);
    BindParameters(fx, 2);
}

int Ruk_CTInstanceOfOemParameters::AddInstanceOfOemParameter(dao::Database* db,
                                                             Ruk_CTInstanceOfOemParameters& row) {
    return WriteBoundRow(*this, db, "Instance of Oem parameters", "", Mode::AddOnly, row);
}

int Ruk_CTInstanceOfOemParameters::AddOrPutInstanceOfOemParameter(
    dao::Database* db, Ruk_CTInstanceOfOemParameters& row) {
    return WriteBoundRow(*this, db, "Instance of Oem parameters",
                         KeyFilter("RefInstance", row.m_RefInstance) + " AND " +
                             KeyFilter("RefOemParameter", row.m_RefOemParameter),
                         Mode::AddOrUpdate, row);
}

// --- Ruk_CTResTGDNET -------------------------------------------------------

void Ruk_CTResTGDNET::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefNet]", m_RefNet);
    BindParameters(fx, 1);
}

int Ruk_CTResTGDNET::AddOrPutResTGDNet(dao::Database* db, Ruk_CTResTGDNET& row) {
    return WriteBoundRow(*this, db, "ResTGDNet", KeyFilter("RefResource", row.m_RefResource),
                         Mode::AddOrUpdate, row);
}
