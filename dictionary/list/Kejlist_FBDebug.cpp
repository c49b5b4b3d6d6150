// Block debugging from the list: an instance row opens its block's source
// in the block's editor for that instance.
#include <memory>
#include <mutex>
#include <optional>

#include "database/server/Ruk_CDataServer.h"
#include "dictionary/list/Kejlist_CBaseListCtrl.h"
#include "platform/Qesh/Qesh.h"
#include "controls/Zoph/Zoph.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"

namespace {

// The services module's entry, the module loaded once by name.
Kejlist_CBaseListCtrl::EditFBEntry ServicesEditFB() {
    static std::once_flag once;
    static std::unique_ptr<plat::modules::Module> module;
    std::call_once(once, [] { module = plat::modules::Module::Load("Qesh"); });
    return module ? module->Entry<Kejlist_CBaseListCtrl::EditFBEntry>("QeshEditFB") : nullptr;
}

}  // namespace

int Kejlist_CBaseListCtrl::IsInstance() const {
    const auto* row = dynamic_cast<const CDicRowObj*>(RowOf(currentIndex()));
    return row && !row->IsSpecialEmptyRow() && !IsPlaceholder(row) &&
                   row->GetObjectType() == CDicRowObj::kInstance
               ? 1
               : 0;
}

int Kejlist_CBaseListCtrl::CallFBDebug() {
    if (!IsInstance() || m_Columns.type < 0) return 0;
    const auto* row = static_cast<const CDicRowObj*>(RowOf(currentIndex()));
    const std::string instance = row->GetDebugVar();
    const std::string type = row->GetCellText(m_Columns.type);
    std::string folder = m_sProjectFolder;
    if (folder.empty() && m_pDataServer) folder = m_pDataServer->DsGetOpenedPrjFile();
    // Names read from the project: each must stay one component of the path.
    const auto configuration = plat::paths::JoinName(folder, _m_sGlobalConfigName);
    const auto resource = configuration ? plat::paths::JoinName(*configuration, _m_sGlobalResName) : std::nullopt;
    const auto source = resource ? plat::paths::JoinName(*resource, type, ".stf") : std::nullopt;
    if (!source) return 0;
    const std::string& path = *source;
    int32_t kind = 0;
    const auto language = static_cast<uint8_t>(Zoph_CInterface::Zoph_GetInfo(m_pDataServer, 0, path, kind));
    const EditFBEntry editFB = s_pEditFB ? s_pEditFB : ServicesEditFB();
    if (!editFB) return 0;
    return editFB(language, path.c_str(), path.c_str(), instance.c_str()) ? 1 : 0;
}
