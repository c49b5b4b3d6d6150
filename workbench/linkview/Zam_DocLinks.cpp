// The document's insertions drawn with the mouse in the architecture views:
// a resource link between two resource boxes of a link view, and a
// connection between a configuration box and a network line of a hardware
// view. Both are undoable insertions (command kind 1).
#include <memory>

#include "database/recordsets/architecture/Ruk_Networks.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/linkview/Zam_CGraphConnect.h"
#include "workbench/linkview/Zam_LinkTexts.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

using namespace zam_linkview;

constexpr uint32_t kNoTargetText = 446;
constexpr uint32_t kProtocolMissingText = 447;

void ShowLinkMessage(uint32_t id) {
    plat::usermsg::MessageBox(Zam_LinkText(id), "Velmora", plat::usermsg::MB_OK);
}

// Whether the configuration's target offers the network's kind.
bool TargetOffersNetwork(Zam_CConfiguration& configuration, const Zam_CNetwork& network) {
    for (auto* row : configuration.GetTargetNetworks().OfType<Ruk_CQNetwork>())
        if (row->m_RefNet == network.GetNetworkRef()) return true;
    return false;
}

}  // namespace

Zam_CResourceLink* Zam_CDocArchitecture::AddResourceLink(Zam_CResource* source,
                                                         Zam_CResource* destination) {
    if (!m_pProject || !source || !destination || IsReadOnly()) return nullptr;
    Zam_CConfiguration* configuration = destination->GetConfiguration();
    Zam_CResourceLink* link = m_pProject->AddLink(source, destination);
    if (!link) return nullptr;
    // The command keeps the statuses of the moment; the change comes after.
    std::vector<Zam_CProjectElement*> containers{m_pProject};
    if (configuration) containers.push_back(configuration);
    containers.push_back(destination);
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_ADD, {link}, 0, 0, &containers);
    // The destination's configuration, up to date under version control,
    // becomes locally modified together with the project.
    if (configuration && configuration->GetVSCStatus() == ZAM_VSC_UNCHANGED)
        configuration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    SetModifiedFlag(1);
    RedrawAllViews();
    return link;
}

Zam_CConnection* Zam_CDocArchitecture::ConnectConfigurationToNetwork(Zam_CGraphItem* first,
                                                                     Zam_CGraphItem* second,
                                                                     int pressX) {
    if (!m_pProject || !first || !second || IsReadOnly()) return nullptr;
    const bool firstIsBox = dynamic_cast<Zam_CConfiguration*>(first->GetElement()) != nullptr;
    Zam_CGraphItem* box = firstIsBox ? first : second;
    Zam_CGraphItem* line = firstIsBox ? second : first;
    auto* configuration = dynamic_cast<Zam_CConfiguration*>(box->GetElement());
    auto* network = dynamic_cast<Zam_CNetwork*>(line->GetElement());
    if (!configuration || !network) return nullptr;
    if (configuration->GetTargetRef() <= 0) {
        ShowLinkMessage(kNoTargetText);
        return nullptr;
    }
    if (!TargetOffersNetwork(*configuration, *network)) {
        ShowLinkMessage(kProtocolMissingText);
        return nullptr;
    }
    // No plug closer than 16 pixels to another one of the same network.
    const int place = box->GetRect().left() + pressX;
    if (m_pActiveView && Zam_PlugTooClose(m_pActiveView->GetLineItems(), network, place, nullptr))
        return nullptr;
    Zam_CConnection* connection =
        m_pProject->AddConnect(first->GetElement(), second->GetElement(), pressX);
    if (!connection) return nullptr;
    std::vector<Zam_CProjectElement*> containers{m_pProject, configuration};
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_ADD, {connection}, 0, 0, &containers);
    configuration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    SetModifiedFlag(1);
    if (m_pActiveView)
        for (Zam_CGraphItem* item : m_pActiveView->GetLineItems())
            if (item && item->GetElement() == connection) {
                SelectItem(item);
                OnCommand(kPropertiesCommand);
                break;
            }
    RedrawAllViews();
    return connection;
}
