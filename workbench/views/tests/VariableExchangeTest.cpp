// Variables > Export and Import start the dictionary exchange tool on the
// project's database and watch it until it ends; a tool that cannot be
// started is said so.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <fstream>

#include "platform/testsupport/TestEnv.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/tests/SampleDocument.h"
#include "platform/testsupport/WaitUntil.h"

namespace variable_exchange_test {

namespace fs = std::filesystem;

constexpr int kImport = 985, kExport = 986;

// Each test puts its own executable script named Ferrun in a folder and points
// VELMORA_QESH_EDITOR_DIR there before it issues a command, so the real process start and watch
// run without the real tool.
class VariableExchangeTest : public zamtest::SampleDocumentTest {
protected:
    // A stand-in for the tool that notes its argument and ends.
    std::string FakeTool() {
        std::string folder = env_.Path("tools");
        fs::create_directories(folder);
        std::string script = folder + "/Ferrun";
        // The script writes its first argument to the file "argument", then sleeps a second so
        // that the exchange is still running when the test checks the handle and the disabled
        // import. The temporary stream closes at the end of this statement, so the script is
        // complete before it is started.
        std::ofstream(script) << "#!/bin/sh\necho \"$1\" > \"" << folder << "/argument\"\nsleep 1\n";
        fs::permissions(script, fs::perms::owner_all);
        env_.Set("VELMORA_QESH_EDITOR_DIR", folder);
        return folder;
    }
    // A stand-in for an import that changes the project's database, as
    // the tool does, then ends.
    void FakeImportingTool(const std::string& sql) {
        std::string folder = env_.Path("tools");
        fs::create_directories(folder);
        std::string script = folder + "/Ferrun";
        // ${1%%,*} cuts the argument at its first comma, so "/p/PrjLibrary.mdb,e,0" gives
        // "/p/PrjLibrary.mdb". The SQL sits inside double quotes in the shell script: single
        // quotes pass through, but a double quote, $ or backquote in it would be taken by the
        // shell.
        std::ofstream(script) << "#!/bin/sh\nsqlite3 \"${1%%,*}\" \"" << sql << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        env_.Set("VELMORA_QESH_EDITOR_DIR", folder);
    }
    bool WaitForEnd(int ms) {
        // Doc() is called anew at each poll, so no reference to a document is held while the
        // project may be read again.
        return testsupport::WaitUntil([this] { return Doc().m_hVariableExchange == 0; }, ms);
    }
    plat::testsupport::TestEnv env_;
};

TEST_F(VariableExchangeTest, ExportStartsTheToolAndWatchesItToTheEnd) {
    std::string folder = FakeTool();
    ASSERT_TRUE(Doc().IsCommandEnabled(kExport));
    ASSERT_TRUE(Doc().OnCommand(kExport));
    EXPECT_GT(Doc().m_hVariableExchange, 0);
    EXPECT_EQ(Doc().m_bVariableExport, 1);
    // One exchange at a time.
    EXPECT_FALSE(Doc().IsCommandEnabled(kImport));
    ASSERT_TRUE(WaitForEnd(10000));
    std::ifstream in(folder + "/argument");
    std::string argument;
    std::getline(in, argument);
    const std::string db = (fs::path(Project().GetProjectFolder()) / "PrjLibrary.mdb").string();
    // The tool gets one argument of three comma-separated parts: database path, "e" for the
    // export, and the project's advanced options as a decimal number.
    EXPECT_EQ(argument, db + ",e," + std::to_string(Project().GetAdvancedOptions()));
    EXPECT_TRUE(Doc().IsCommandEnabled(kExport));
}

TEST_F(VariableExchangeTest, AfterAnImportTheProjectIsReadAgain) {
    FakeImportingTool("UPDATE POUs SET SingleTextLine = 'written by the import' WHERE Name = 'Counter'");
    ASSERT_TRUE(Doc().OnCommand(kImport));
    ASSERT_TRUE(WaitForEnd(10000));
    // Looked up only after the wait, so the element comes from the project as it stands after the
    // import.
    Zam_CProjectElement* counter = Project().FindElement("Counter", ZAM_TYPE_PROGRAM);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetSingleLineComment(), "written by the import");
}

TEST_F(VariableExchangeTest, AToolThatCannotStartIsSaidSo) {
    std::string empty = env_.Path("nothing");
    fs::create_directories(empty);
    env_.Set("VELMORA_QESH_EDITOR_DIR", empty);
    // The command still counts as handled when nothing starts; the failure shows in the zero
    // handle and the last message.
    ASSERT_TRUE(Doc().OnCommand(kImport));
    EXPECT_EQ(Doc().m_hVariableExchange, 0);
    auto messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("Cannot start external program \"Ferrun\""), std::string::npos) << messages.back();
}

}  // namespace variable_exchange_test
