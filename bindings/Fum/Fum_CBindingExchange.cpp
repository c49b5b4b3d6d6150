// The binding model's exchange data (the bindings of the link) and the
// parameter values of each binding.
#include <optional>

#include "bindings/Fum/Fum_CBinding.h"
#include "bindings/Fum/Fum_Strings.h"
#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/server/Ruk_CDataServer.h"

namespace {

// DsAddOrPutExchangeData's `recreateParameters`.
constexpr int kParameterValuesKept = 0, kParameterValuesRenewed = 1;

// A binding row to write (key 0 for a new binding).
Ruk_CTExchangeData ExchangeRow(int32_t key, int32_t producer, int32_t consumer, int32_t network,
                               int32_t link, int lastValue, const std::string& defaultValue) {
    Ruk_CTExchangeData row;
    row.m_RefDataLink = key;
    row.m_RefSymbolSrc = producer;
    row.m_RefSymbolDest = consumer;
    row.m_RefNet = network;
    row.m_RefResourceLink = link;
    row.m_LastValue = lastValue;
    row.m_DefaultValue = defaultValue;
    return row;
}

// The network of the link's binding `binding`: -1 when the link has no such
// binding, nothing when the bindings could not be read.
std::optional<int32_t> BindingNetwork(Ruk_CDataServer& server, int32_t link, int32_t binding) {
    Ruk_CObList stored;
    if (!server.DsGetExchangeDataFromResourceLink(stored, link)) return std::nullopt;
    int32_t network = -1;
    for (const auto* row : stored.OfType<Ruk_CTExchangeData>())
        if (row->m_RefDataLink == binding) network = row->m_RefNet;
    return network;
}

}  // namespace

int Fum_CBinding::GetExchgtBindingList(int32_t resourceLink) {
    return m_pDataServer && m_pDataServer->DsGetExchangeDataFromResourceLink(m_lstExchgtData,
                                                                             resourceLink) == 1
               ? 1
               : 0;
}

int Fum_CBinding::UpdateExchgtData() {
    m_lstExchgtData.RemoveAll();
    return GetExchgtBindingList(m_lRefResLink);
}

int Fum_CBinding::CreateExchgtData(int32_t producer, int32_t consumer, int32_t network,
                                   int32_t* newKey, int lastValue,
                                   const std::string& defaultValue) {
    if (producer == -1 || consumer == -1 || network == -1 || !m_pDataServer) return 0;
    Ruk_CTExchangeData row =
        ExchangeRow(0, producer, consumer, network, m_lRefResLink, lastValue, defaultValue);
    // The server shows its own message when it refuses the row.
    if (m_pDataServer->DsAddOrPutExchangeData(row, kParameterValuesKept) != 1) return 0;
    if (newKey) *newKey = row.m_RefDataLink;
    return 1;
}

int Fum_CBinding::PutExchgtData(int32_t producer, int32_t consumer, int32_t network,
                                int32_t binding, int lastValue, const std::string& defaultValue) {
    if (producer == -1 || consumer == -1 || network == -1 || !m_pDataServer) return 0;
    // The network the binding has now: when it changes, the parameter values
    // of the old network are replaced by the defaults of the new one, in the
    // transaction that rewrites the row.
    const auto storedNetwork = BindingNetwork(*m_pDataServer, m_lRefResLink, binding);
    if (!storedNetwork) return 0;
    Ruk_CTExchangeData row =
        ExchangeRow(binding, producer, consumer, network, m_lRefResLink, lastValue, defaultValue);
    const int values = *storedNetwork != -1 && *storedNetwork != network ? kParameterValuesRenewed
                                                                         : kParameterValuesKept;
    return m_pDataServer->DsAddOrPutExchangeData(row, values) == 1 ? 1 : 0;
}

int Fum_CBinding::DeleteExchgtData(int32_t binding) {
    if (!m_pDataServer || m_pDataServer->DsDeleteExchangeData(binding) != 1) return 0;
    return UpdateExchgtData();
}

int Fum_CBinding::GetParamBindingList(const Ruk_CTExchangeData& binding,
                                      std::vector<std::string>& lines) {
    return GetBindingParam(binding.m_RefNet, binding.m_RefDataLink, lines);
}

int Fum_CBinding::GetBindingParam(int32_t network, int32_t binding,
                                  std::vector<std::string>& lines) {
    Ruk_CObList parameters, values;
    if (!m_pDataServer || !m_pDataServer->DsGetVarNetParameters(parameters, network)) return 0;
    // The binding's values are read once for all its parameters.
    m_pDataServer->DsGetInstanceOfVarNetPara(values, binding);
    const auto rows = values.OfType<Ruk_CTInstanceOfVarNetPara>();
    for (const auto* parameter : parameters.OfType<Ruk_CTVarNetParameters>()) {
        std::string value = parameter->m_Default;
        for (const auto* row : rows)
            if (row->m_RefVarNetPara == parameter->m_RefVarNetPara) {
                value = row->m_Value;
                break;
            }
        lines.push_back(parameter->m_Name + Fum_Text(FUM_STR_EQUALS) + value +
                        Fum_Text(FUM_STR_COMMENT_OPEN) + parameter->m_SingleTextLine +
                        Fum_Text(FUM_STR_COMMENT_CLOSE));
    }
    return 1;
}

int Fum_CBinding::UpdateParamBindingList(int32_t network, std::vector<std::string>& defaults) {
    Ruk_CObList parameters;
    if (!m_pDataServer || !m_pDataServer->DsGetVarNetParameters(parameters, network)) return 0;
    for (const auto* parameter : parameters.OfType<Ruk_CTVarNetParameters>()) {
        defaults.push_back(parameter->m_Name);
        defaults.push_back(parameter->m_Default);
        defaults.push_back(Fum_Text(FUM_STR_COMMENT_OPEN) + parameter->m_SingleTextLine +
                           Fum_Text(FUM_STR_COMMENT_CLOSE));
    }
    return 1;
}

int Fum_CBinding::GetParamValue(int32_t binding, int32_t parameter, std::string& value) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetInstanceOfVarNetPara(rows, binding)) return 0;
    for (const auto* row : rows.OfType<Ruk_CTInstanceOfVarNetPara>())
        if (row->m_RefVarNetPara == parameter) {
            value = row->m_Value;
            return 1;
        }
    return 0;
}

int32_t Fum_CBinding::GetRefVarNetPara(int32_t network, int32_t* format, const std::string& name,
                                       const Ruk_CObList& parameters) const {
    for (const auto* parameter : parameters.OfType<Ruk_CTVarNetParameters>()) {
        if (parameter->m_RefNet != network || parameter->m_Name != name) continue;
        if (format) *format = parameter->m_RefFormat;
        return parameter->m_RefAccess == 1 ? parameter->m_RefVarNetPara : -2;
    }
    return -1;
}

int Fum_CBinding::IsReadOnlyParam(int32_t network, const std::string& name) {
    Ruk_CObList parameters;
    if (!m_pDataServer || !m_pDataServer->DsGetVarNetParameters(parameters, network)) return 0;
    return GetRefVarNetPara(network, nullptr, name, parameters) == -2 ? 1 : 0;
}

int Fum_CBinding::ChangeParamVal(int32_t network, int32_t binding, const std::string& name,
                                 const std::string& value) {
    Ruk_CObList parameters;
    if (!m_pDataServer || !m_pDataServer->DsGetVarNetParameters(parameters, network)) return 0;
    int32_t format = 0;
    const int32_t key = GetRefVarNetPara(network, &format, name, parameters);
    if (key == -1) return 0;
    if (key == -2) {
        Fum_Message(FUM_STR_READ_ONLY_PARAMETER);
        return 1;
    }
    DCR_CCtrInterface check(m_strPrjName);
    std::string checked = value;
    if (check.ControlFormat(format, checked) != 0) {
        Fum_Message(FUM_STR_PARAMETER_FORMAT);
        return 0;
    }
    // A binding not written yet: the dialog keeps the value and the binding's
    // write stores it.
    if (binding < 0) return 1;
    Ruk_CObList rows;
    if (!m_pDataServer->DsGetInstanceOfVarNetPara(rows, binding)) return 0;
    bool hasRow = false;
    for (const auto* row : rows.OfType<Ruk_CTInstanceOfVarNetPara>())
        hasRow = hasRow || row->m_RefVarNetPara == key;
    // A binding without a value row of the parameter (its network got the
    // parameter after the binding was made) gets one, when it is a binding of
    // the link on that network.
    if (!hasRow) {
        const auto onNetwork = BindingNetwork(*m_pDataServer, m_lRefResLink, binding);
        if (!onNetwork || *onNetwork != network) return 0;
    }
    // The text the check gave (trimmed, upper-cased) is the one stored.
    Ruk_CTInstanceOfVarNetPara written;
    written.m_RefDataLink = binding;
    written.m_RefVarNetPara = key;
    written.m_Value = checked;
    return m_pDataServer->DsAddOrPutInstanceOfVarNetPara(written) == 1 ? 1 : 0;
}
