// The connections of a configuration to the workbench networks of the
// project, with the values of their connection parameters.
#include <string>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;
using quenxml_values::Number;

int32_t Quenxml_CConfigTree::FindRefZamNetwork(int32_t networkRef) {
    if (networkRef == 0 || !GetDataServer()) return 0;
    Ruk_CObList rows;
    GetDataServer()->DsGetZamNetworks(rows);
    int32_t found = 0;
    for (const Ruk_CTZamNetwork* row : rows.OfType<Ruk_CTZamNetwork>())
        if (row->m_RefNet == networkRef) found = row->m_RefZamNetwork;
    return found;
}

std::string Quenxml_CConfigTree::GetZamNetworkName(int32_t zamNetworkRef) {
    if (!GetDataServer()) return {};
    Ruk_CObList rows;
    GetDataServer()->DsGetZamNetworks(rows);
    for (const Ruk_CTZamNetwork* row : rows.OfType<Ruk_CTZamNetwork>())
        if (row->m_RefZamNetwork == zamNetworkRef) return GetNetworkName(row->m_RefNet);
    return {};
}

int Quenxml_CConfigTree::MakeConnectionsFromDatabase(Quenxml_CElement* root) {
    Ruk_CDataServer* server = GetDataServer();
    if (!root || !server) return 1;
    Ruk_CObList networks;
    if (server->DsGetZamNetworks(networks) != 1) return 1;
    Ruk_CObList parameters;
    server->DsGetAllConnectParam(parameters);
    Quenxml_CElement connections(root, 0, 0);
    connections.SetTag("connections", 0);
    bool added = false;
    for (const Ruk_CTZamNetwork* network : networks.OfType<Ruk_CTZamNetwork>()) {
        Ruk_CObList rows;
        server->DsGetConnectionsForZamNetwork(rows, network->m_RefZamNetwork);
        for (const Ruk_CTConnections* row : rows.OfType<Ruk_CTConnections>()) {
            if (row->m_RefConfiguration != root->GetRef()) continue;
            if (!added) added = AddElement(&connections) != 0;
            Quenxml_CElement connection(&connections, 0, row->m_RefConnection);
            connection.SetTag("connection", 0);
            connection.AddAttribute("networkName", GetNetworkName(network->m_RefNet));
            AddElement(&connection);
            Ruk_CObList values;
            server->DsGetInstanceOfConnectPara(values, row->m_RefConnection);
            for (const Ruk_CTInstanceOfConnectPara* value : values.OfType<Ruk_CTInstanceOfConnectPara>()) {
                Quenxml_CElement parameter(&connection, 0, 0);
                parameter.SetTag("parameter", 0);
                parameter.AddAttribute("value", value->m_Value);
                parameter.AddAttribute("order", std::to_string(value->m_Order));
                for (const Ruk_CTConnectPara* definition : parameters.OfType<Ruk_CTConnectPara>())
                    if (definition->m_RefConnectPara == value->m_RefConnectPara) {
                        parameter.AddAttribute("nbMaxExtend", definition->m_Name);
                        break;
                    }
                AddElement(&parameter);
            }
        }
    }
    return 1;
}

int Quenxml_CConfigTree::WriteConnectionsToDatabase(Quenxml_CElement* root, int32_t configRef) {
    Ruk_CDataServer* server = GetDataServer();
    if (!root || m_bStop || !server) return 0;
    Quenxml_CElement* connections = root->GetElement(std::string("connections"), 1, nullptr, nullptr, 0, 0);
    if (!connections) return 1;
    TraceTitle("Importing Connections");
    SetProgress(static_cast<int>(connections->GetChildList().size()));
    Ruk_CObList parameters;
    server->DsGetAllConnectParam(parameters);
    for (Quenxml_CElement* element : connections->GetChildList()) {
        if (element->GetTag() != "connection") continue;
        const std::string networkName = element->GetAttribute(std::string("networkName"));
        const int32_t network = FindRefNetwork(networkName);
        if (network == 0) {
            // Without its network kind the connection cannot be made: it is
            // reported and left out.
            TraceErr(Format("Warning: Network '%s' was not found in this project.", networkName));
            UpdateProgress(0);
            continue;
        }
        int32_t zamNetwork = FindRefZamNetwork(network);
        if (zamNetwork == 0) {
            Ruk_CTZamNetwork row;
            row.m_RefNet = network;
            if (server->DsAddOrUpdateZamNetwork(row)) zamNetwork = row.m_RefZamNetwork;
        }
        Ruk_CTConnections connection;
        connection.m_RefConfiguration = configRef;
        connection.m_RefZamNetwork = zamNetwork;
        if (!zamNetwork || !server->DsAddOrUpdateConnections(connection, RUK_INSTANCES_CREATE)) {
            UpdateProgress(0);
            continue;
        }
        bool withChildren = false;
        for (Quenxml_CElement* child : element->GetChildList()) {
            if (child->GetTag() != "parameter") continue;
            withChildren = true;
            Ruk_CTInstanceOfConnectPara value;
            value.m_RefConnection = connection.m_RefConnection;
            value.m_Value = child->GetAttribute(std::string("value"));
            value.m_Order = Number(child->GetAttribute(std::string("order")));
            const std::string name = child->GetAttribute(std::string("nbMaxExtend"));
            for (const Ruk_CTConnectPara* definition : parameters.OfType<Ruk_CTConnectPara>())
                if (definition->m_RefNet == network && definition->m_Name == name)
                    value.m_RefConnectPara = definition->m_RefConnectPara;
            server->DsAddOrPutInstanceOfConnectPara(value);
            UpdateProgress(0);
        }
        if (!withChildren) {
            // A connection that carries its value itself.
            Ruk_CTInstanceOfConnectPara value;
            value.m_RefConnection = connection.m_RefConnection;
            value.m_Value = element->GetAttribute(std::string("value"));
            Ruk_CObList existing;
            server->DsGetInstanceOfConnectPara(existing, connection.m_RefConnection);
            if (const auto* first = existing.GetAt<Ruk_CTInstanceOfConnectPara>(0))
                value.m_RefConnectPara = first->m_RefConnectPara;
            server->DsAddOrPutInstanceOfConnectPara(value);
            UpdateProgress(0);
        }
    }
    return 1;
}
