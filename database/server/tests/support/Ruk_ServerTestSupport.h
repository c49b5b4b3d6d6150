#pragma once
// What the data server's tests share: an installation in the test's
// temporary root (the standard and component libraries where the settings
// look for them, copied from the build's generated installation), project
// and library databases made from the generated templates, and the test
// hooks module.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

namespace ruk_test {

// The generated installation of the build.
std::string InstalledTemplate(const std::string& name);  // its PrjLibrary.mdb
std::string InstalledStdLibrary();
std::string InstalledCmpLibrary();

class ServerTestInstall {
public:
    // Points every root into `env`, makes a settings object there and puts
    // the two installation libraries where it looks for them. Message boxes
    // go to `messages()`.
    explicit ServerTestInstall(plat::testsupport::TestEnv& env);
    ~ServerTestInstall();

    Ruk_SettingsHandle& Settings() { return settings_; }
    plat::usermsg::CollectingMessages& Messages() { return messages_; }
    std::string Folder(int kind) const;

    // Copies template `templateName` as a project folder below the root;
    // returns the folder.
    std::string MakeProject(const std::string& relativeFolder,
                            const std::string& templateName = "prjmonoresource") const;
    // The same with the library template (project row Status 1).
    std::string MakeLibrary(const std::string& relativeFolder) const {
        return MakeProject(relativeFolder, "libmonoresource");
    }
    // Runs SQL on a database file (not through a server).
    static void Execute(const std::string& databasePath, const std::string& sql);
    // Lists library `databasePath` in the table "Libraries" of a project.
    static int32_t ListLibrary(const std::string& projectFolder, const std::string& libraryDatabasePath);
    // A library below the root whose resource holds one function block
    // (`pou`, `name`), listed in the project; its reference.
    int32_t ListLibraryWithBlock(const std::string& projectFolder, const std::string& relativeFolder, int32_t pou,
                                 const std::string& name) const;

    // The test hooks module through the hooks library: every call goes to
    // the log file; returns its lines.
    void UseTestHooks();
    // Another hooks module (a module name or a path).
    void UseHooksModule(const std::string& module);
    std::vector<std::string> HookCalls() const;

private:
    plat::testsupport::TestEnv& env_;
    Ruk_SettingsHandle settings_;
    plat::usermsg::CollectingMessages messages_;
    std::unique_ptr<plat::usermsg::ScopedSink> sink_;
};

// A test with the installation in its temporary root and the project
// "Projects/P1" made from the template "prjmonoresource" (Config1 on the
// simulator target 1, Resource1 numbered 1).
class ServerProjectTest : public ::testing::Test {
protected:
    // A data server on the installation's settings, not connected.
    std::unique_ptr<Ruk_CDataServer> Server(int bindHooks = 1) {
        return std::make_unique<Ruk_CDataServer>(bindHooks, &install_.Settings());
    }
    // A data server without hooks connected to the project (a failed
    // connection is reported).
    std::unique_ptr<Ruk_CDataServer> ConnectedServer() {
        auto server = Server(0);
        EXPECT_EQ(server->DsConnect(project_, 1, 0, nullptr, nullptr, 0), 1);
        return server;
    }
    // Runs SQL on the project database (not through a server).
    void ProjectSql(const std::string& sql) const {
        ServerTestInstall::Execute(project_ + "/PrjLibrary.mdb", sql);
    }

    plat::testsupport::TestEnv env_;
    ServerTestInstall install_{env_};
    std::string project_ = install_.MakeProject("Projects/P1");
};

// An INSERT of `count` rows into `head` (the table and its columns), the
// values of row i as `row` (i) gives them, for the tests of large tables.
inline std::string InsertRows(const std::string& head, int count, const std::function<std::string(int)>& row) {
    std::string sql = "INSERT INTO " + head + " VALUES ";
    for (int i = 0; i < count; ++i) sql += std::string(i ? ", (" : "(") + row(i) + ")";
    return sql + ";";
}

// How long `run` takes.
inline std::chrono::milliseconds ElapsedOf(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace ruk_test
