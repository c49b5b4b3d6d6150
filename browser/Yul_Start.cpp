#include "browser/Yul_Start.h"

#include "browser/Yul_CBrowserWindow.h"
#include "browser/Yul_ProjectJobs.h"
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/modules/Module.h"

namespace {

// The entry of `folder` named `name` without regard to case; empty when none.
std::string FindEntry(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(fs::path(folder) / name, error)) return (fs::path(folder) / name).string();
    auto upper = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string wanted = upper(name);
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (upper(it->path().filename().string()) == wanted) return it->path().string();
    return {};
}

}  // namespace

std::string Yul_SourceOf(const CRefInPouPosition& ref, const std::string& projectFolder) {
    std::string path = projectFolder;
    for (const std::string& part : {ref.m_strConfiguration, ref.m_strResource, ref.GetPouName() + ".stf"}) {
        if (part.empty() || part.find('/') != std::string::npos || part == "..") return {};
        path = FindEntry(path, part);
        if (path.empty()) return {};
    }
    return path;
}

namespace {

// The services module opens the POU's editor at the reference.
int EditAtPosition(const CRefInPouPosition& ref, const std::string& projectFolder) {
    const std::string source = Yul_SourceOf(ref, projectFolder);
    if (source.empty()) return 0;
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
