// The on-line change dialog's logic.
#include "debugger/online/Wib_COnlineChangeDlg.h"

#include <algorithm>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/dialogs/Wib_ViewSlot.h"
#include "debugger/online/Wib_IOnlineChangeView.h"
#include "debugger/plain/Wib_PlainFunctions.h"
#include "platform/modules/Module.h"

namespace {

Wib_CViewSlot<Wib_IOnlineChangeView> g_view;

}  // namespace

void Wib_SetOnlineChangeView(Wib_IOnlineChangeView* view) { g_view.Set(view); }
Wib_IOnlineChangeView& Wib_GetOnlineChangeView() { return g_view.Get(); }

bool Wib_COnlineChangeDlg::ChangePending(const std::string& projectPath, const std::string& conf,
                                         const std::string& res) {
    const auto number = [&](const char* key) { return Wib_LinkReportNumber(projectPath, conf, res, key); };
    const auto allOld = number("CRC_ALL_OLD"), allNew = number("CRC_ALL_NEW"), crcOld = number("CRC_OLD"),
               crcNew = number("CRC_NEW");
    if (!allOld || !allNew || !crcOld || !crcNew) return false;
    return *crcNew != *crcOld || *allNew != *allOld;
}

Wib_COnlineChangeDlg::Wib_COnlineChangeDlg(Wib_CDebug* debug, Qip_CmgObjsList* cmgLink,
                                           Qip_ResObjsList* resLink, const Wib_CStringList& entries,
                                           std::string projectPath,
                                           Wib_CDebug::ResourcePropertiesMap* properties,
                                           int singleRes, int32_t singleResNumber)
    : m_pDebug(debug),
      m_pCmgLink(cmgLink),
      m_pResLink(resLink),
      m_strProjectPath(std::move(projectPath)),
      m_hooks(plat::modules::Module::Load("Vok")),
      m_change(std::make_unique<Wib_COnlineChange>(debug, cmgLink, resLink, m_strProjectPath,
                                                   properties, singleRes)),
      m_iSingleRes(singleRes) {
    m_change->PutHooksModule(m_hooks.get());
    // Only the resources that have been downloaded can be changed on line.
    Load(entries, m_iSingleRes, singleResNumber, [this](Line& line) {
        if (!WIBHasResourceBeenDownloaded(m_strProjectPath, line.conf, line.res)) return false;
        line.checked = ChangePending(m_strProjectPath, line.conf, line.res);
        return true;
    });
}

// The change object unlinks its objects before the hooks library goes.
Wib_COnlineChangeDlg::~Wib_COnlineChangeDlg() { m_change.reset(); }

int Wib_COnlineChangeDlg::DoModal() {
    m_pCmgLink->SetProject(m_strProjectPath);
    m_pResLink->SetProject(m_strProjectPath);
    Wib_IOnlineChangeView& view = Wib_GetOnlineChangeView();
    while (view.Choose(*this))
        if (OnDownloadUpdate()) break;
    return m_iSucceeded;
}

void Wib_COnlineChangeDlg::ToggleSelect() {
    if (!Wib_CResourceLines::ToggleSelect())
        Wib_GetOnlineChangeView().ShowMessage(Wib_LoadString(WIB_STR_NO_SELECTION));
}

bool Wib_COnlineChangeDlg::OnDownloadUpdate() {
    const std::vector<Line>& lines = Lines();
    if (lines.empty()) return true;
    const auto downloadsAndUpdates = [](int32_t operation) {
        return (operation & WIB_OLC_DOWNLOAD) && (operation & WIB_OLC_UPDATE);
    };
    const bool anyChecked =
        std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.checked; });
    if (!anyChecked) {
        Wib_GetOnlineChangeView().ShowMessage(Wib_LoadString(WIB_STR_NO_SELECTION));
        // After a failed run that downloaded and updated, the resources
        // whose change was sent may still wait for their update.
        return !(downloadsAndUpdates(m_change->GetOperation()) && m_change->GetResult() == 0);
    }
    const int32_t operation = m_lOperation;
    m_change->PutOperation(operation);
    m_change->ClearItems();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].checked)
            m_change->AddItem(lines[i].conf, lines[i].res).m_iLine = static_cast<int>(i);
    if (m_change->RunMultiple()) {
        m_pDebug->DownloadError(0, std::string(), Wib_LoadString(WIB_STR_DOWNLOAD_SUCCEEDED), 0);
        m_iSucceeded = 1;
        return true;
    }
    if (!downloadsAndUpdates(operation)) return true;
    for (const auto& item : m_change->Items())
        if (item->Failed()) SetCheck(static_cast<size_t>(item->m_iLine), false);
    m_lOperation = WIB_OLC_UPDATE;
    return false;
}
