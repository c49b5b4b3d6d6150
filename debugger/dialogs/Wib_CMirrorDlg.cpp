#include "debugger/dialogs/Wib_CMirrorDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "debugger/dialogs/Wib_ViewSlot.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"
#include "shared/settings/OptFunctions.h"

namespace {

// --- items of a parameter block ------------------------------------------------------

enum EParamType : int32_t {
    kDecimal16 = 1,
    kHex16,
    kDecimal32,
    kHex32,
    kBoolean,
    kCharacter,
    kText,
    kReal,
    kDecimal64,
    kHex64,
};
constexpr size_t kTextItemSize = 16;

uint64_t NumberOf(const std::string& text, bool hexadecimal) {
    return std::strtoull(text.c_str(), nullptr, hexadecimal ? 16 : 10);
}

template <typename T>
void Put(std::string& block, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    block.append(bytes, sizeof(T));
}

// --- the exchange layer's callback ------------------------------------------------

constexpr uint16_t kStartDialogKind = TGX_NTF_START_DLG;
constexpr uint16_t kServerCommandKind = 61;
constexpr uint32_t kContextForeign = TGX_ERR_CTX_FOREIGN;
constexpr uint16_t kTargetNumber = 4095;
constexpr uint32_t kConnectMode = 17, kConnectTimeOut = 10000;
constexpr int kStartRounds = 10;
constexpr uint32_t kStartRoundMs = 50;

std::mutex g_dialogsLock;
std::map<uint32_t, Wib_CMirrorDlg*> g_dialogs;
uint32_t g_nextUser = 1;

void OnTgxNotification(strTgxCnx* cnx, uint16_t notifId, uint16_t kind, uint32_t user) {
    (void)notifId;
    Wib_CMirrorDlg* dialog = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_dialogsLock);
        auto found = g_dialogs.find(user);
        if (found != g_dialogs.end()) dialog = found->second;
    }
    if (dialog) dialog->OnNotification(cnx, kind);
}

// --- the settings file ----------------------------------------------------------------

constexpr const char* kWaitStateKey = "WaitMirrorState";
constexpr size_t kWaitStateChars = 15;

std::string WaitStateSetting() {
    std::string ini, state;
    if (OPT_GetIniFilePath(ini))
        OPT_ReadIniString(ini, OPT_INI_SECTION_SETTINGS, kWaitStateKey, state, kWaitStateChars + 1);
    return state;
}

// --- views ------------------------------------------------------------------------------

Wib_CViewSlot<Wib_IMirrorView> g_mirrorView;
Wib_CViewSlot<Wib_IMirrorCommServer> g_server;

}  // namespace

Wib_SMirrorItem Wib_MirrorItemOf(int32_t type, Wib_SMirrorItem previous) {
    switch (type) {
        case kDecimal16:
        case kHex16:
            return {2, 2};
        case kBoolean:
        case kCharacter:
            return {1, 1};
        case kText:
            return {kTextItemSize, 1};
        case kDecimal64:
        case kHex64:
            return {8, 8};
        case kDecimal32:
        case kHex32:
        case kReal:
            return {4, 4};
        default:
            return previous;
    }
}

void Wib_CMirrorBlock::Append(int32_t type, const std::string& text) {
    m_item = Wib_MirrorItemOf(type, m_item);
    m_block.append((m_item.alignment - m_block.size() % m_item.alignment) % m_item.alignment, '\0');
    const size_t start = m_block.size();
    switch (type) {
        case kDecimal16:
        case kHex16:
            Put(m_block, static_cast<uint16_t>(NumberOf(text, type == kHex16)));
            break;
        case kDecimal32:
        case kHex32:
            Put(m_block, static_cast<uint32_t>(NumberOf(text, type == kHex32)));
            break;
        case kDecimal64:
        case kHex64:
            Put(m_block, static_cast<uint64_t>(NumberOf(text, type == kHex64)));
            break;
        case kBoolean:
            Put(m_block, static_cast<uint8_t>(text == "TRUE" || text == "1"));
            break;
        case kCharacter:
            Put(m_block, static_cast<char>(text.empty() ? '\0' : text[0]));
            break;
        case kText:
            m_block.append(text.substr(0, kTextItemSize));
            break;
        case kReal: {
            float value = 0;
            LIT_ParseReal(text, value);
            Put(m_block, value);
            break;
        }
        default:
            break;
    }
    // Every item fills its slot (a short text is padded with zeros).
    m_block.resize(start + m_item.size, '\0');
}

// --- the dialog ------------------------------------------------------------------------

Wib_CMirrorDlg::Wib_CMirrorDlg(std::string title, std::string network,
                               std::vector<Wib_SMirrorValue> values,
                               std::vector<Wib_SMirrorDefinition> definitions)
    : m_strTitle(std::move(title)),
      m_strNetwork(std::move(network)),
      m_values(std::move(values)),
      m_definitions(std::move(definitions)) {
    std::lock_guard<std::mutex> hold(g_dialogsLock);
    m_uUser = g_nextUser++;
    g_dialogs[m_uUser] = this;
}

Wib_CMirrorDlg::~Wib_CMirrorDlg() {
    CloseExchange();
    std::lock_guard<std::mutex> hold(g_dialogsLock);
    g_dialogs.erase(m_uUser);
}

std::string Wib_CMirrorDlg::BuildParamBlock(int index) const {
    Wib_CMirrorBlock block;
    if (m_definitions.empty()) return {};
    const Wib_SMirrorDefinition& first = m_definitions.front();
    for (const Wib_SMirrorValue& value : m_values)
        if (value.reference == first.reference && value.instance == index)
            block.Append(first.type, value.value);
    return block.Bytes();
}

void Wib_CMirrorDlg::OnInitDialog() {
    if (!m_bWaitStateGiven) m_strWaitState = WaitStateSetting();
    m_lines.clear();
    if (!m_definitions.empty())
        for (const Wib_SMirrorValue& value : m_values)
            if (value.reference == m_definitions.front().reference)
                m_lines.push_back(value.value + WIB_TXT_MIRROR_SEPARATOR +
                                  WIB_TXT_MIRROR_REFRESHING);
    m_iTargetCount = static_cast<int>(m_lines.size());
    m_bWaitState = !m_strWaitState.empty();
    m_bEnabled = !m_bWaitState;
    m_iChecked = -1;
    if (!m_bWaitState && !m_lines.empty()) m_iChecked = 0;
}

void Wib_CMirrorDlg::Check(int line) {
    m_iChecked = line >= 0 && line < static_cast<int>(m_lines.size()) ? line : -1;
}

void Wib_CMirrorDlg::OnCheckChange(int line) {
    Check(line);
    m_bEnabled = true;
}

void Wib_CMirrorDlg::OnTimer(ETimer timer) {
    switch (timer) {
        case kStartTimer:
            if (m_bOpened) return;  // runs once
            m_bOpened = true;
            if (const uint16_t server = Wib_IMirrorCommServer::ServerIdOf(m_strNetwork))
                m_bStartedServer = Wib_GetMirrorCommServer().StartIfMissing(server);
            OpenExchange();
            ConnectTargets();
            AskStates();
            return;
        case kDrainTimer:
            if (m_ctx && m_iInitStatus == 0) tgxCallbackActiv(m_ctx.get(), nullptr);
            return;
        case kRefreshTimer:
            Refresh();
            return;
    }
}

void Wib_CMirrorDlg::OpenExchange() {
    m_ctx = std::make_unique<strTgxCtx>();
    uint16_t processId = kFirstProcessId;
    for (;;) {
        *m_ctx = strTgxCtx{};
        m_iInitStatus = tgxInit(m_ctx.get(), processId, OnTgxNotification, m_uUser, dsysArgGet);
        if (m_iInitStatus == 0) return;
        m_ulInitErrno = dsysFctErrnoGet();
        if (m_ulInitErrno != kContextForeign || processId > kLastRetriedProcessId) return;
        ++processId;
    }
}

void Wib_CMirrorDlg::ConnectTargets() {
    for (int index = 0; index < m_iTargetCount; ++index) {
        auto target = std::make_unique<Wib_CMirrorTarget>();
        target->m_block = BuildParamBlock(index);
        for (const Wib_SMirrorValue& value : m_values)
            if (value.reference == m_definitions.front().reference && value.instance == index) {
                target->m_strName = value.value;
                break;
            }
        if (m_iInitStatus == 0) target->m_pCnx = Connect(target->m_block);
        m_targets.push_back(std::move(target));
    }
}

strTgxCnx* Wib_CMirrorDlg::Connect(std::string& block) {
    const std::string driver = plat::text::ToUpperAscii(m_strNetwork);
    const strTgxAddress address{kTargetNumber, driver.c_str(), kConnectMode, kConnectTimeOut};
    strTgxCnx* cnx =
        tgxConnect(m_ctx.get(), &address, block.data(), static_cast<uint32_t>(block.size()));
    if (!cnx) {
        dsysFctErrnoGet();
        return nullptr;
    }
    m_bDialogStarted = false;
    if (tgxStartDialog(cnx, 0) != 0) {
        dsysFctErrnoGet();
        return cnx;
    }
    for (int round = 0; round < kStartRounds && !m_bDialogStarted; ++round) {
        tgxCallbackActiv(m_ctx.get(), nullptr);
        if (!m_bDialogStarted) dsysTimeWait(kStartRoundMs);
    }
    return cnx;
}

void Wib_CMirrorDlg::AskStates() {
    for (const auto& target : m_targets) {
        if (!target->m_pCnx) continue;
        uint32_t result1 = 0, result2 = 0;
        uint8_t data[kStateMaximum + 1] = {};
        tgxSrvCmd(target->m_pCnx, 0, kStateCommand, 0, 0, 0, 0, &result1, &result2, kStateMaximum,
                  data);
        target->m_strState = WIB_TXT_MIRROR_NO_ANSWER;
    }
}

void Wib_CMirrorDlg::OnNotification(strTgxCnx* cnx, uint16_t kind) {
    if (kind == kStartDialogKind) {
        m_bDialogStarted = true;
        return;
    }
    if (kind != kServerCommandKind) return;
    uint32_t result1 = 0, result2 = 0;
    uint8_t data[kNotifMaximum + 1] = {};
    tgxOnNotifSrvCmd(cnx, &result1, &result2, kNotifMaximum, data);
    for (const auto& target : m_targets)
        if (target->m_pCnx == cnx)
            target->m_strState = static_cast<uint16_t>(result1) != 0
                                     ? std::string(WIB_TXT_MIRROR_NOT_IMPLEMENTED)
                                     : std::string(reinterpret_cast<const char*>(data));
}

void Wib_CMirrorDlg::Refresh() {
    for (size_t i = 0; i < m_lines.size() && i < m_targets.size(); ++i)
        m_lines[i] = m_targets[i]->m_strName + WIB_TXT_MIRROR_SEPARATOR + m_targets[i]->m_strState;
    if (m_bWaitState) {
        int line = 0;
        for (size_t i = 0; i < m_targets.size(); ++i)
            if (plat::text::EqualsNoCase(m_targets[i]->m_strState, m_strWaitState)) {
                line = static_cast<int>(i);
                break;
            }
        Check(line);
        m_bWaitState = false;
        m_bEnabled = true;
    }
    AskStates();
}

void Wib_CMirrorDlg::OnOK() {
    if (m_iChecked >= 0 && m_iChecked < static_cast<int>(m_targets.size()))
        m_chosenBlock = m_targets[static_cast<size_t>(m_iChecked)]->m_block;
    CloseExchange();
}

void Wib_CMirrorDlg::CloseExchange() {
    for (const auto& target : m_targets) {
        if (!target->m_pCnx) continue;
        if (tgxStopDialog(target->m_pCnx, 0) != 0) dsysFctErrnoGet();
        if (tgxDisconnect(target->m_pCnx) != 0) dsysFctErrnoGet();
        target->m_pCnx = nullptr;
    }
    if (m_ctx && m_iInitStatus == 0) tgxExit(m_ctx.get());
    m_iInitStatus = -1;
    if (m_bStartedServer) Wib_GetMirrorCommServer().Stop();
    m_bStartedServer = false;
}

void Wib_CMirrorDlg::DoModal() { Wib_GetMirrorView().ShowMirror(*this); }

void Wib_SetMirrorView(Wib_IMirrorView* view) { g_mirrorView.Set(view); }
Wib_IMirrorView& Wib_GetMirrorView() { return g_mirrorView.Get(); }
void Wib_SetMirrorCommServer(Wib_IMirrorCommServer* server) { g_server.Set(server); }
Wib_IMirrorCommServer& Wib_GetMirrorCommServer() { return g_server.Get(); }
