#pragma once
// The fixture of the project-element tests: a copy of the installation's
// project template "prjmonoresource" (project 1, configuration 1 "Config1"
// on the simulator target 1, resource 1 "Resource1" numbered 1) in a
// temporary folder, connected through a data server. The hooks of the server
// go to the test hooks module, which logs every call; messages are
// collected.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/modules/Module.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/compilestate/CompileState.h"

class Ruk_DsElementsTest : public ::testing::Test {
protected:
    static std::string TemplateFolder() {
        return std::string(VELMORA_INSTALL_ROOT) +
               "/Documents/Brimstead Velmora/Velmora 5.2/Prj/Tpl/prjmonoresource";
    }

    void SetUp() override {
        namespace fs = std::filesystem;
        project_ = env_.Path("Prj/Demo");
        fs::create_directories(project_);
        fs::copy(TemplateFolder(), project_, fs::copy_options::recursive);
        hooksLog_ = env_.Path("hooks.log");
        env_.Set("VELMORA_VOK_HOOKS", std::string(RUK_TEST_HOOKS_MODULE));
        env_.Set("RUK_TEST_HOOKS_LOG", hooksLog_);
        ReloadHooks();
        server_ = std::make_unique<Ruk_CDataServer>(1);
        ASSERT_EQ(server_->DsConnect(project_, Ruk_CConnection::kProjectDatabase, 0, nullptr, nullptr, 0), 1);
        messages_.Clear();
    }

    void TearDown() override {
        server_.reset();
        ReloadHooks();
    }

    // The hooks library keeps its hooks module once loaded: it is told to
    // load it again, so that the module named now is used.
    static void ReloadHooks() {
        if (auto vok = plat::modules::Module::Load("Vok"))
            if (auto reload = vok->Entry<void (*)()>("VokReloadHooksModule")) reload();
    }

    Ruk_CDataServer& Server() { return *server_; }
    dao::Database& Db() { return *server_->GetDatabase(); }
    const std::string& Project() const { return project_; }

    // Runs statements on the project database.
    void Sql(const std::string& sql) { Db().Execute(sql); }
    // One integer of the first record, or -1 when there is none (0 when it
    // is null).
    int64_t Scalar(const std::string& sql) {
        return ruk_test::QueryScalar(Db(), sql, ruk_test::NullScalar::Value);
    }
    // Its first text, or "<none>".
    std::string Text(const std::string& sql) { return ruk_test::QueryText(Db(), sql); }

    // The lines the hooks module logged.
    std::vector<std::string> HookCalls() const {
        std::vector<std::string> lines;
        std::ifstream in(hooksLog_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Writes a file below the project folder (folders created).
    std::string Touch(const std::string& relative) {
        const std::string path = project_ + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << "COMPILED\r\n";
        return path;
    }
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(project_ + "/" + relative);
    }
    // Whether a state file of the project still says "compiled".
    bool Compiled(const std::string& relative) const {
        std::time_t time = 0;
        return INC_ReadStateFile(project_ + "/" + relative, time) == INC_STATE_COMPILED;
    }

    plat::testsupport::TestEnv env_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    std::string project_;
    std::string hooksLog_;
    std::unique_ptr<Ruk_CDataServer> server_;
};
