// The debugger object's error lines, configuration passwords, mirror
// parameters and notifications.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/server/Ruk_CDataServer.h"
#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_DebugCommon.h"
#include "debugger/debug/Wib_DebugOutput.h"
#include "debugger/debug/Wib_Strings.h"
#include "exchange/Tgx_Errors.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/trace/QzCTrace.h"
#include "shared/settings/LanguageFolder.h"

using wib_debug::CodedLine;

namespace {

constexpr int32_t kSystemError = -1;
// The system error of a configuration manager that needs its password, and
// the status of a refused password. A target that still wants its password
// after the check answers the check itself with -161: that is a refusal too.
constexpr int32_t kPasswordNeeded = 161, kPasswordRefused = -160,
                  kPasswordStillNeeded = -kPasswordNeeded;
enum PasswordState : int {
    kStateUnknown = 1,
    kStateRefused = 2,
    kStateAccepted = 3,
    kStateNone = 4
};
constexpr int kConfirmed = -1;
constexpr uint32_t kDriversOwnNumbers = 0x20000500;

std::string Hex(int32_t value, bool upper) {
    char text[16];
    std::snprintf(text, sizeof text, upper ? "%X" : "%x", static_cast<uint32_t>(value));
    return text;
}

}  // namespace

const char* Wib_CDebug::SystemErrorMeaning(uint32_t code, bool simulated) {
    struct Row {
        uint32_t code;
        const char* meaning;
    };
#define WIB_TGX_ROW(name, number, meaning) {number, meaning},
    static constexpr Row kGeneral[] = {TGX_ERROR_TABLE(WIB_TGX_ROW) TGX_REQ_ERROR_TABLE(WIB_TGX_ROW)};
    static constexpr Row kNetwork[] = {TGX_ETCP_ERROR_TABLE(WIB_TGX_ROW)};
#undef WIB_TGX_ROW
    // The system layer's errors of a target that is not (or no longer)
    // there, as a simulator that died or is being restarted leaves them.
    static constexpr Row kSystem[] = {
        {DSYS_ERR_QUEUE_NONE, "the target does not run (nothing serves its connection)"},
        {DSYS_ERR_QUEUE_PEER_GONE, "the target has gone"},
        {DSYS_ERR_QUEUE_EMPTY, "the target did not answer in time"},
        {DSYS_ERR_QUEUE_SEND_TIMEOUT, "the target did not take the request in time"},
    };
    auto find = [code](const auto& rows) -> const char* {
        for (const Row& row : rows)
            if (row.code == code) return row.meaning;
        return nullptr;
    };
    // The drivers' own numbers (from 0x20000500) mean other things to the
    // local driver of a simulation; the network driver's numbers below them
    // (its communication server, its target's address) mean the same.
    if (!simulated || code < kDriversOwnNumbers)
        if (const char* meaning = find(kNetwork)) return meaning;
    if (const char* meaning = find(kGeneral)) return meaning;
    return find(kSystem);
}

// --- the message file -----------------------------------------------------------

bool Wib_CDebug::OpenErrorQipFile() {
    std::string folder;
    GetLanguageFolder(folder);
    m_errorFile = std::make_unique<std::ifstream>(folder + "/PyxWib.err");
    if (!m_errorFile->is_open()) m_errorFile.reset();
    return m_errorFile != nullptr;
}

bool Wib_CDebug::CloseErrorQipFile() {
    m_errorFile.reset();
    return true;
}

bool Wib_CDebug::FindQipError(int32_t code, std::string& text) {
    return m_errorFile && Wib_FindMessageLine(*m_errorFile, code, text);
}

// --- error lines --------------------------------------------------------------------

void Wib_CDebug::SendLine(const std::string& line) {
    if (m_outputWnd) Wib_GetDebugOutput().OnErrorLine(m_outputWnd, line);
}

// ERR and HEX of a coded line: the message file's text of a negative code,
// and for code -1 the link's last system error.
std::string Wib_CDebug::CodeTexts(int32_t code, uint16_t fromConfigurationLink, bool upperHex) {
    std::string texts;
    // A code without a text (or a target's positive result) is named by its
    // number rather than left out.
    const bool found = code < 0 && FindQipError(code, texts);
    // A system error the link passed on as the code is said in words too.
    const char* systemMeaning =
        code > 0 ? SystemErrorMeaning(static_cast<uint32_t>(code), m_iSimulate != 0) : nullptr;
    if (systemMeaning)
        texts = systemMeaning;
    else if (!found && code != 0 && code != kSystemError)
        texts = Wib_LoadString(WIB_STR_ERROR_NUMBER) + std::to_string(code);
    if (code == kSystemError) {
        // A system error the user can read is said in words; only one
        // without a meaning is named by its number.
        const int32_t error =
            fromConfigurationLink ? m_cmgLink.LastSystemError() : m_resLink.LastSystemError();
        if (const char* meaning = SystemErrorMeaning(static_cast<uint32_t>(error), m_iSimulate != 0))
            texts += meaning;
        else
            texts += std::string(upperHex ? " " : "").append(Hex(error, upperHex));
    }
    return texts;
}

void Wib_CDebug::DebugError(int32_t code, const std::string& name, uint32_t message,
                            uint16_t fromConfigurationLink) {
    if (!m_outputWnd) return;
    SendLine(CodedLine(*this, code, [&] {
        return name + Wib_LoadString(WIB_STR_COLON) + Wib_LoadString(message) +
               CodeTexts(code, fromConfigurationLink, false);
    }));
}

void Wib_CDebug::DebugError(int32_t code, const std::string& name, uint16_t fromConfigurationLink) {
    if (!m_outputWnd) return;
    SendLine(CodedLine(*this, code, [&] {
        return name + Wib_LoadString(WIB_STR_COLON) + CodeTexts(code, fromConfigurationLink, true);
    }));
}

void Wib_CDebug::DebugError(const std::string& name, uint32_t message) {
    const std::string text = Wib_LoadString(message);
    const std::string prefix = name + Wib_LoadString(WIB_STR_COLON);
    for (size_t from = 0;;) {
        const size_t end = text.find('\n', from);
        SendLine(prefix + text.substr(from, end == std::string::npos ? end : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
}

void Wib_CDebug::DebugOnLineError(int32_t code, const std::string& name, uint32_t message,
                                  uint16_t fromConfigurationLink) {
    if (!m_outputWnd) return;
    SendLine(CodedLine(*this, code, [&] {
        return Wib_LoadString(message) + name + Wib_LoadString(WIB_STR_COLON) +
               CodeTexts(code, fromConfigurationLink, false);
    }));
}

void Wib_CDebug::DebugOnLineError(const std::string& name, uint32_t message) {
    SendLine(Wib_LoadString(message) + name);
}

void Wib_CDebug::DebugOnLineErrorCrc(const std::string& first, const std::string& second) {
    SendLine(first);
    SendLine(second);
}

void Wib_CDebug::DebugConnectConfError(const std::string& conf) {
    if (m_outputWnd) Wib_GetDebugOutput().OnConfigurationError(m_outputWnd, conf);
}

void Wib_CDebug::Trace(const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    QzCTrace_CTrace().Trace("Wib_CDebug : " + text + "<" + time + ">");
}

// --- configuration information and passwords ----------------------------------------

Wib_CDebug::ConfInfo Wib_CDebug::ConfigInfo(const std::string& conf) {
    ConfInfo info;
    LoadConfigRows();
    GetConfigInfo(conf, info.password, info.enhanced, info.gen3Number, &info.reference,
                  info.gen3Name);
    return info;
}

void Wib_CDebug::GetConfigInfo(const std::string& conf, std::string& password, int& enhanced,
                               uint8_t& gen3Number, int32_t* confRef, std::string& gen3Name) {
    password.clear();
    gen3Name.clear();
    enhanced = 0;
    gen3Number = 0;
    if (confRef) *confRef = -1;
    const Ruk_CTConfiguration* row = ConfigRow(conf);
    if (!row) return;
    int extra = 0;
    GetConfigInfo(row->m_RefConfiguration, password, enhanced, gen3Number, gen3Name, extra);
    if (confRef) *confRef = row->m_RefConfiguration;
}

void Wib_CDebug::GetConfigInfo(int32_t confRef, std::string& password, int& enhanced,
                               uint8_t& gen3Number, std::string& gen3Name, int& extra) {
    (void)extra;
    password.clear();
    gen3Name.clear();
    enhanced = 0;
    gen3Number = 0;
    const Ruk_CTConfiguration* row = ConfigRow(confRef);
    if (!row) return;
    password = row->m_Password;
    enhanced = row->m_IsEnhanced ? 1 : 0;
    if (!row->m_IsVelmora3 || !m_pDataServer) return;
    Ruk_CObList resources;
    m_pDataServer->DsGetResources(resources, confRef);
    if (const auto* last = dynamic_cast<const Ruk_CTResource*>(resources.GetTail())) {
        gen3Number = static_cast<uint8_t>(last->m_ResourceNb & 0xFF);
        gen3Name = last->m_Name;
    }
}

void Wib_CDebug::GetConfigPassword(int32_t confRef, std::string& password) {
    const Ruk_CTConfiguration* row = ConfigRow(confRef);
    password = row ? row->m_Password : std::string();
}

void Wib_CDebug::GetConfigPassword(const std::string& conf, std::string& password) {
    const Ruk_CTConfiguration* row = ConfigRow(conf);
    password = row ? row->m_Password : std::string();
}

int32_t Wib_CDebug::PasswordCheck(const std::string& conf, std::string& password) {
    int enhanced = 0;
    uint8_t gen3 = 0;
    int32_t reference = -1;
    std::string gen3Name;
    GetConfigInfo(conf, password, enhanced, gen3, &reference, gen3Name);
    return m_cmgLink.CmgPasswordCheck(reference, password, gen3);
}

int32_t Wib_CDebug::PasswordChange(const std::string& conf, const std::string& oldPassword,
                                   const std::string& newPassword) {
    const int32_t reference = _GetRefOfConfName(conf);
    const int32_t status = m_cmgLink.CmgPasswordChange(reference, oldPassword, newPassword);
    if (status != 0) {
        DebugOnLineError(conf, WIB_STR_PASSWORD_CHANGE_FAILED);
        return status;
    }
    if (const auto found = m_mapConfigurations.find(wib_debug::Upper(conf));
        found != m_mapConfigurations.end()) {
        int& state = found->second->m_iPasswordState;
        if (newPassword.empty())
            state = kStateNone;
        else if (oldPassword.empty() || oldPassword == newPassword)
            state = kStateAccepted;
    }
    DebugOnLineError(conf, WIB_STR_PASSWORD_CHANGED);
    return status;
}

bool Wib_CDebug::HandlePassword(int32_t confRef, int32_t systemError, int32_t* result) {
    if (systemError != kPasswordNeeded) return false;
    const Ruk_CTConfiguration* row = ConfigRow(confRef);
    if (!row || row->m_Name.empty()) return false;
    const std::string name = row->m_Name;
    std::string password = row->m_Password;
    const auto found = m_mapConfigurations.find(wib_debug::Upper(name));
    const int32_t checked = password.empty() ? kPasswordRefused : PasswordCheck(name, password);
    if (checked != kPasswordRefused && checked != kPasswordStillNeeded) {
        if (found != m_mapConfigurations.end()) found->second->m_iPasswordState = kStateAccepted;
        if (result) *result = 0;
        return true;
    }
    if (found != m_mapConfigurations.end()) found->second->m_iPasswordState = kStateRefused;
    if (result) *result = kPasswordRefused;
    return false;
}

void Wib_CDebug::SetConfigPasswordState(int32_t confRef, int state) {
    const Ruk_CTConfiguration* row = ConfigRow(confRef);
    if (!row) return;
    const auto found = m_mapConfigurations.find(wib_debug::Upper(row->m_Name));
    if (found == m_mapConfigurations.end()) return;
    int& kept = found->second->m_iPasswordState;
    if (state != kConfirmed)
        kept = state;
    else if (kept > 0)
        kept = -kept;
}

int Wib_CDebug::GetConfigPasswordStatusList(Wib_CStringList* list) {
    for (const auto& [name, record] : m_mapConfigurations) {
        list->push_back(record->m_strName);
        list->push_back(std::to_string(record->m_iPasswordState));
    }
    return static_cast<int>(m_mapConfigurations.size());
}

// --- mirror parameters --------------------------------------------------------------

void Wib_CDebug::GetMirrorConnectParam(const std::string& conf, std::string& data,
                                       int32_t& length) {
    if (m_iSimulate) return;
    for (const MirrorRecord& record : m_mirrorRecords)
        if (_IsSameName(record.configuration, conf)) {
            length = static_cast<int32_t>(record.block.size());
            if (length != 0) data = record.block;
            return;
        }
}

// --- notifications and the server -----------------------------------------------------

bool Wib_CDebug::RegisterForMsg(intptr_t window) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (window && std::find(m_registeredWindows.begin(), m_registeredWindows.end(), window) ==
                      m_registeredWindows.end())
        m_registeredWindows.push_back(window);
    return true;
}

bool Wib_CDebug::UnRegisterForMsg(intptr_t window) {
    std::lock_guard<std::mutex> hold(m_lock);
    std::erase(m_registeredWindows, window);
    return m_registeredWindows.empty();
}

void Wib_CDebug::GetVarLockList(Wib_CStringList* list) {
    std::lock_guard<std::mutex> hold(m_lock);
    *list = m_lockedVariables;
}

void Wib_CDebug::QipCallback(int32_t id, int32_t event) {
    if (event == QIP_EVENT_LIST_CHANGE) {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const intptr_t window : m_registeredWindows) {
            m_lockedVariables.clear();
            m_resLink.GetLastList(&m_lockedVariables);
            Wib_GetDebugOutput().OnLockListChanged(window, id);
        }
        return;
    }
    if (event != QIP_EVENT_END) return;
    // The data server went away or a pipe broke: from now on the operations
    // answer their neutral values, and the windows are told.
    // Each connected link ends its stream: the first end tells.
    m_iCallbackActive.store(0);
    if (m_iConnected.exchange(0) == 0) return;
    // A server that stopped in order is the end of a simulation or of
    // debugging, not a fault.
    const bool stopped = m_resLink.EndedByServer() || m_cmgLink.EndedByServer();
    const std::string line =
        Wib_LoadString(stopped ? WIB_STR_DATA_SERVER_STOPPED : WIB_STR_COMMUNICATION_BROKEN);
    const intptr_t output = m_outputWnd.load();
    if (output) Wib_GetDebugOutput().OnCommunicationBroken(output, line);
    std::lock_guard<std::mutex> hold(m_lock);
    for (const intptr_t window : m_registeredWindows)
        if (window != output) Wib_GetDebugOutput().OnCommunicationBroken(window, line);
}

int32_t Wib_CDebug::QipStop() { return Qip_Link::QipStop(); }
