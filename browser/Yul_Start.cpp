#include "browser/Yul_Start.h"

#include "browser/Yul_CBrowserWindow.h"
#include "browser/Yul_ProjectJobs.h"
#include <cstdio>

#include "platform/modules/Module.h"

namespace {

// The services module opens the POU's editor at the reference.
int EditAtPosition(const CRefInPouPosition& ref, const std::string& projectFolder) {
    const std::string source =
        projectFolder + "/" + ref.m_strConfiguration + "/" + ref.m_strResource + "/" + ref.GetPouName() + ".stf";
    if (FILE* file = std::fopen(source.c_str(), "rb")) std::fclose(file);
    else return 0;
    static std::unique_ptr<plat::modules::Module> qesh = plat::modules::Module::Load("Qesh");
    using EditPosition = int32_t (*)(const char*, const char*, int32_t, int32_t, int32_t, int32_t, int32_t);
    auto edit = qesh ? qesh->Entry<EditPosition>("QeshEditPosition") : nullptr;
    if (!edit) return 0;
    const DBM_Position p = ref.GetPosition();
    edit(ref.m_strLanguage.c_str(), source.c_str(), p.first1, p.first2, p.second1, p.second2, p.action);
    return 1;
}

}  // namespace

QWidget* Yul_OpenBrowser(Ruk_CDataServer& server, const std::string& projectFolder,
                         const std::string& singleResource, QWidget* parent) {
    Ruk_CDataServer* db = &server;
    auto* window = new Yul_CBrowserWindow(
        projectFolder, Yul_ProjectResources(server),
        [db, projectFolder](const std::vector<std::string>& selected) {
            return Yul_ProjectJobs(*db, projectFolder, selected);
        },
        parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->setObjectName(QStringLiteral("YulBrowser"));
    if (!singleResource.empty()) window->SetSingleResource(singleResource);
    window->SetOpener(EditAtPosition);
    window->resize(900, 600);
    window->show();
    window->Open();
    return window;
}
