#include "database/server/tests/support/Ruk_ServerTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/dao/Dao.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"

namespace paths = plat::paths;

namespace fs = std::filesystem;

namespace ruk_test {

namespace {

const std::string kRoot = VELMORA_INSTALL_ROOT;
const std::string kEdition = "Brimstead Velmora/Velmora 5.2";

void CopyFile(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void ReloadHooks() {
    // The hooks library keeps its hooks module once loaded: start afresh.
    static std::unique_ptr<plat::modules::Module> vok = plat::modules::Module::Load("Vok");
    if (vok)
        if (auto reload = vok->Entry<void (*)()>("VokReloadHooksModule")) reload();
}

}  // namespace

std::string InstalledTemplate(const std::string& name) {
    return kRoot + "/Documents/" + kEdition + "/Prj/Tpl/" + name + "/PrjLibrary.mdb";
}
std::string InstalledStdLibrary() { return kRoot + "/Program Files/" + kEdition + "/Bin/StdLibrary.mdb"; }
std::string InstalledCmpLibrary() { return kRoot + "/Program Files/" + kEdition + "/Lib/CmpLibrary.mdb"; }

ServerTestInstall::ServerTestInstall(plat::testsupport::TestEnv& env) : env_(env) {
    env_.Set("VELMORA_VOK_HOOKS", std::string(""));
    env_.Set("RUK_TEST_HOOKS_LOG", env_.Path("hooks.log"));
    env_.Set("RUK_TEST_HOOKS_REFUSE", std::nullopt);
    env_.Set("RUK_TEST_HOOKS_HIDE", std::nullopt);
    ReloadHooks();
    Ruk_CInitFile::ResetProcessState();
    // The initialisation file names the installation's folders.
    std::string appDataBin;
    OPT_CVelmoraSettings().GetFolder(11, appDataBin);
    env_.WriteFile(fs::relative(paths::Join(appDataBin, "Tamberl.ini"), env_.Root()).string(),
                   "[KV377]\nPyxBin=" + env_.Path("Install/Bin") + "\nPyxLib=" + env_.Path("Install/Lib") +
                       "\nPyxPrj=" + env_.Path("Projects") + "\n");
    settings_.Reset(new OPT_CVelmoraSettings());
    Ruk_CInitFile holder(&settings_);  // the process-wide settings from now on
    CopyFile(InstalledStdLibrary(), paths::Join(Folder(10), "StdLibrary.mdb"));
    CopyFile(InstalledCmpLibrary(), paths::Join(Folder(19), "CmpLibrary.mdb"));
    // The database patch reads its lists beside the binaries: without them
    // no project opens through the workbench's model.
    const std::string installedBin = paths::DirName(InstalledStdLibrary());
    for (const char* file : {"Patch.txt", "FindPatchVersion.txt"})
        if (fs::exists(paths::Join(installedBin, file)))
            CopyFile(paths::Join(installedBin, file), paths::Join(Folder(10), file));
    sink_ = std::make_unique<plat::usermsg::ScopedSink>(&messages_);
}

ServerTestInstall::~ServerTestInstall() {
    sink_.reset();
    Ruk_CInitFile::ResetProcessState();
    ReloadHooks();
}

std::string ServerTestInstall::Folder(int kind) const {
    std::string folder;
    settings_->GetFolder(kind, folder);
    return folder;
}

std::string ServerTestInstall::MakeProject(const std::string& relativeFolder,
                                           const std::string& templateName) const {
    const std::string folder = env_.Path(relativeFolder);
    CopyFile(InstalledTemplate(templateName), folder + "/PrjLibrary.mdb");
    return folder;
}

void ServerTestInstall::Execute(const std::string& databasePath, const std::string& sql) {
    dao::Database db;
    db.Open(databasePath);
    db.Execute(sql);
}

int32_t ServerTestInstall::ListLibrary(const std::string& projectFolder, const std::string& libraryDatabasePath) {
    dao::Database db;
    db.Open(projectFolder + "/PrjLibrary.mdb");
    db.Execute("INSERT INTO [Libraries] ([Name], [FullPath]) VALUES (:Name, :FullPath)",
               {{"Name", paths::FileName(libraryDatabasePath)}, {"FullPath", paths::DirName(libraryDatabasePath)}});
    return static_cast<int32_t>(db.LastInsertedKey());
}

int32_t ServerTestInstall::ListLibraryWithBlock(const std::string& projectFolder, const std::string& relativeFolder,
                                                int32_t pou, const std::string& name) const {
    const std::string library = MakeLibrary(relativeFolder) + "/PrjLibrary.mdb";
    dao::Database db;
    db.Open(library);
    db.Execute("INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [RefLocalization]) "
               "VALUES (:POU, :Name, 1, 3, 3)",
               {{"POU", pou}, {"Name", name}});
    db.Execute("INSERT INTO [Function blocks] ([RefPOUs]) VALUES (:POU)", {{"POU", pou}});
    db.Close();
    return ListLibrary(projectFolder, library);
}

void ServerTestInstall::UseTestHooks() { UseHooksModule(RUK_TEST_HOOKS_MODULE); }

void ServerTestInstall::UseHooksModule(const std::string& module) {
    env_.Set("VELMORA_VOK_HOOKS", module);
    ReloadHooks();
}

std::vector<std::string> ServerTestInstall::HookCalls() const {
    std::vector<std::string> lines;
    std::ifstream in(env_.Path("hooks.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace ruk_test
