// The debugger object without a data server: its error lines and message
// file, its window registrations and the helpers on lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_Strings.h"
#include "debugger/debug/tests/DebugTestSupport.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"
#include "platform/testsupport/TestEnv.h"

namespace debug_objects_test {

using namespace wib_debug_test;
constexpr intptr_t kWindow = 0x100, kOther = 0x200;
constexpr uint16_t kCmgLink = 1;

class DebugErrorTest : public ::testing::Test {
protected:
    plat::testsupport::TestEnv env;
    RecordingOutput output;
    Wib_CDebug debug;
};

TEST_F(DebugErrorTest, ErrorLinesJoinNameMessageAndTheCodesText) {
    InstallMessageFile();
    debug.PutOutputWnd(kWindow);
    debug.DebugError(-514, "RES1", WIB_STR_START_FAILED, kCmgLink);
    // A system error carries the link's last system error (none yet: 0).
    debug.DebugError(-1, "RES1", WIB_STR_START_FAILED, kCmgLink);
    debug.DebugError(-1, "RES1", kCmgLink);
    debug.DebugError("RES1", WIB_STR_NOT_IN_PROJECT);
    debug.DebugOnLineError(-513, "RES1", WIB_STR_IMPOSSIBLE_TO_CONNECT, kCmgLink);
    debug.DebugOnLineError("CONFIG1", WIB_STR_PASSWORD_CHANGED);
    // A code the file does not know is named by its number; a system error
    // passed on as the code is said in words.
    debug.DebugError(-999, "RES1", WIB_STR_STOP_FAILED, kCmgLink);
    debug.DebugError(0x20000031, "RES1", WIB_STR_LOCKED_LIST_FAILED, kCmgLink);
    EXPECT_EQ(
        output.Lines(),
        (std::vector<std::string>{
            "RES1:Start resource has failed! Communication with the data server "
            "broken or closed.",
            "RES1:Start resource has failed! 0",
            "RES1: 0",
            "RES1:Resource is not in current project, Stop resource failed.",
            "Impossible to connect to RES1:The variable or resource is not connected to the data "
            "server: leave debugging and start it again.",
            "Password successfully changed: CONFIG1",
            "RES1:Stop resource has failed! error number: -999",
            "RES1:Get back all locked variables failed: the target does not run (nothing "
            "serves its connection)",
        }));
}

// The codes' texts are what a user reads in the output: they speak of the
// data server, the target, variables and resources, never of the link's
// inner workings (handles, callbacks, clients, objects, user identifiers) nor
// the inner names of its parts.
TEST_F(DebugErrorTest, TheCodesTextsSayItInTheUsersWords) {
    InstallMessageFile();
    std::ifstream file(LanguageFolder() + "/PyxWib.err");
    const char* const inner[] = {"qip", "cmg", "handle", "callback", "client", "object", "user identifier"};
    int rows = 0;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t comma = line.find(',');
        if (line.empty() || comma == std::string::npos) continue;
        ++rows;
        std::string text = line.substr(comma + 1);
        EXPECT_FALSE(text.empty()) << line;
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : inner) EXPECT_EQ(text.find(word), std::string::npos) << line;
    }
    EXPECT_GT(rows, 50);
    struct Row {
        int32_t code;
        const char* text;
    };
    ASSERT_TRUE(debug.OpenErrorQipFile());
    for (const Row& row :
         {Row{-513, "The variable or resource is not connected to the data server: leave debugging and start it again."},
          Row{-514, "Communication with the data server broken or closed."},
          Row{-522, "What was asked for is not a variable."}}) {
        std::string text;
        EXPECT_TRUE(debug.FindQipError(row.code, text)) << row.code;
        EXPECT_EQ(text, row.text) << row.code;
    }
    debug.CloseErrorQipFile();
}

TEST_F(DebugErrorTest, WithoutTheFileTheLineGivesTheNumberAndWithoutWindowNothingIsSent) {
    debug.DebugError(-514, "RES1", WIB_STR_START_FAILED, kCmgLink);
    debug.DebugConnectConfError("CONFIG1");
    EXPECT_TRUE(output.Lines().empty());
    EXPECT_TRUE(output.configurations.empty());

    debug.PutOutputWnd(kWindow);
    debug.DebugError(-514, "RES1", WIB_STR_START_FAILED, kCmgLink);
    debug.DebugConnectConfError("CONFIG1");
    EXPECT_EQ(output.Lines(),
              std::vector<std::string>{"Can't open Qip errors file! error number: -514"});
    EXPECT_EQ(output.configurations, std::vector<std::string>{"CONFIG1"});
}

TEST_F(DebugErrorTest, TheSearchStopsAtALineWithoutComma) {
    std::filesystem::create_directories(LanguageFolder());
    std::ofstream(LanguageFolder() + "/PyxWib.err") << "-514 no comma\n-513,Object not linked.\n";
    ASSERT_TRUE(debug.OpenErrorQipFile());
    std::string text = "kept";
    EXPECT_FALSE(debug.FindQipError(-513, text));
    EXPECT_EQ(text, "kept");
    debug.CloseErrorQipFile();

    std::ofstream(LanguageFolder() + "/PyxWib.err") << "-5140,Other\n-514,Broken\n";
    ASSERT_TRUE(debug.OpenErrorQipFile());
    EXPECT_TRUE(debug.FindQipError(-514, text));
    EXPECT_EQ(text, "Broken");
    // Each search reads from the start.
    EXPECT_TRUE(debug.FindQipError(-5140, text));
    EXPECT_EQ(text, "Other");
}

// The installed texts tell the faults of the pipe protocol apart: no project
// folder set (given by the client) and no network configuration loaded
// (given by the server for a configuration that can only be simulated).
TEST_F(DebugErrorTest, TheInstalledTextsTellAMissingProjectFolderFromAMissingNetwork) {
    std::filesystem::create_directories(LanguageFolder());
    std::filesystem::copy_file(VELMORA_SOURCE_ROOT "/shared/messages/Lang/English/PyxWib.err",
                               LanguageFolder() + "/PyxWib.err");
    ASSERT_TRUE(debug.OpenErrorQipFile());
    std::string folder, network;
    ASSERT_TRUE(debug.FindQipError(QIP_ERR_NO_PROJECT_PATH, folder));
    ASSERT_TRUE(debug.FindQipError(QIP_ERR_NO_NETWORK_CONF, network));
    EXPECT_NE(QIP_ERR_NO_PROJECT_PATH, QIP_ERR_NO_NETWORK_CONF);
    EXPECT_EQ(folder, "Project folder not set.");
    EXPECT_NE(network.find("can only be simulated"), std::string::npos) << network;
    std::string unreadable;
    ASSERT_TRUE(debug.FindQipError(QIP_ERR_NETWORK_CONF_UNREADABLE, unreadable));
    EXPECT_NE(unreadable.find("cannot be read"), std::string::npos) << unreadable;
}

// A download or link the data server refuses ends its error line with the
// code's text: every code it answers has one, and the damaged module's says
// what to do.
TEST_F(DebugErrorTest, EveryCodeTheDataServerAnswersHasItsText) {
    InstallMessageFile();
    ASSERT_TRUE(debug.OpenErrorQipFile());
    // The data server's codes of links, downloads, the configuration
    // manager and on-line change.
    const int32_t codes[] = {-504, -505, -512, -515, -527, -535, -541, -542, -543, -544,
                             -545, -546, -547, -548, -549, -550, -551, -552, -553, -554,
                             -555, -556, -557, -558, -559, -560, -561, -562, -563, -564,
                             -565, -566, -567, -569, -570, -571, -572, -573, -574};
    for (const int32_t code : codes) {
        std::string text;
        EXPECT_TRUE(debug.FindQipError(code, text) && !text.empty()) << code;
    }
    std::string damaged;
    ASSERT_TRUE(debug.FindQipError(-563, damaged));
    EXPECT_NE(damaged.find("check sum"), std::string::npos) << damaged;
}

TEST(DebugSystemErrorTest, ASystemErrorIsSaidInWordsOfTheTargetsDriver) {
    const struct {
        uint32_t code;
        bool simulated;
        const char* meaning;
    } cases[] = {
        {0x20000518, true, "no dialog with the target"},
        {0x20000518, false, "connection not in the state the operation needs"},
        {0x20000530, false, "context not set up"},
        {0x20000031, true, "the target does not run (nothing serves its connection)"},
        {0x20000035, false, "the target has gone"},
    };
    for (const auto& c : cases) {
        const char* meaning = Wib_CDebug::SystemErrorMeaning(c.code, c.simulated);
        ASSERT_NE(meaning, nullptr) << std::hex << c.code;
        EXPECT_STREQ(meaning, c.meaning);
    }
    EXPECT_EQ(Wib_CDebug::SystemErrorMeaning(0, true), nullptr);
}

TEST_F(DebugErrorTest, ADiagnosticObjectKeepsItsMessageFileOpenWhileAnOpenIsNotClosed) {
    Wib_CResDiagnostic diagnostic("CONF", "", "RES", 1, env.Path("prj"), nullptr);
    // Without the message file every line says so.
    EXPECT_EQ(diagnostic.ErrorLine(-500, WIB_STR_REAL_TIME_FAILED),
              "Can't open Qip errors file! error number: -500");
    EXPECT_FALSE(diagnostic.OpenMessageFile());
    EXPECT_EQ(diagnostic.MessageFileOpenCount(), 0);

    std::filesystem::create_directories(LanguageFolder());
    std::ofstream(LanguageFolder() + "/PyxWib.err") << "-500,Operation not possible.\n";
    ASSERT_TRUE(diagnostic.OpenMessageFile());
    ASSERT_TRUE(diagnostic.OpenMessageFile());
    // The file goes away: the opens made before still read it, and a line
    // leaves them as they were.
    std::filesystem::remove(LanguageFolder() + "/PyxWib.err");
    EXPECT_EQ(diagnostic.ErrorLine(-500, WIB_STR_REAL_TIME_FAILED),
              ":Change to real time mode failed! Operation not possible.");
    EXPECT_EQ(diagnostic.MessageFileOpenCount(), 2);
    diagnostic.CloseMessageFile();
    EXPECT_EQ(diagnostic.ErrorLine(-500, WIB_STR_CYCLE_TIME_FAILED),
              ":Change cycle timing has failed! Operation not possible.");
    // The last close closes it; a code that is not negative has no text.
    diagnostic.CloseMessageFile();
    diagnostic.CloseMessageFile();
    EXPECT_EQ(diagnostic.MessageFileOpenCount(), 0);
    EXPECT_EQ(diagnostic.ErrorLine(0, WIB_STR_CYCLE_TIME_FAILED),
              "Can't open Qip errors file! error number: 0");
    std::ofstream(LanguageFolder() + "/PyxWib.err") << "-500,Operation not possible.\n";
    EXPECT_EQ(diagnostic.ErrorLine(0, WIB_STR_CYCLE_TIME_FAILED), ":Change cycle timing has failed! ");
    EXPECT_EQ(diagnostic.MessageFileOpenCount(), 0);
}

TEST(DebugObjectsTest, RegisteredWindowsAreKeptOnceAndRemovedTogether) {
    Wib_CDebug debug;
    EXPECT_TRUE(debug.RegisterForMsg(kWindow));
    EXPECT_TRUE(debug.RegisterForMsg(kWindow));
    EXPECT_TRUE(debug.RegisterForMsg(kOther));
    EXPECT_TRUE(debug.RegisterForMsg(0));
    EXPECT_FALSE(debug.UnRegisterForMsg(kWindow));
    EXPECT_TRUE(debug.UnRegisterForMsg(kOther));
    // A lock-list event nobody listens to leaves the list as it was.
    debug.QipCallback(1, QIP_EVENT_LIST_CHANGE);
    Wib_CStringList locked{"x"};
    debug.GetVarLockList(&locked);
    EXPECT_TRUE(locked.empty());
}

TEST(DebugObjectsTest, ListsAndNumbers) {
    const Wib_CStringList empty, ab{"a", "b"}, ba{"b", "a"}, abc{"a", "b", "c"}, upper{"A", "b"};
    EXPECT_EQ(CompareStringLists(&empty, &empty), 0);
    EXPECT_EQ(CompareStringLists(&ab, &ab), 0);
    EXPECT_EQ(CompareStringLists(&ab, &ba), 1);
    EXPECT_EQ(CompareStringLists(&ab, &abc), 1);
    EXPECT_EQ(CompareStringLists(&ab, &upper), 1);
    Wib_CStringList copy{"old"};
    DuplicateStringList(&copy, &abc);
    EXPECT_EQ(copy, abc);

    struct Case {
        const char* list;
        const char* number;
        bool run;
    };
    for (const Case& c : {Case{"1!2!12", "2", true}, Case{"1!12", "2", false}, Case{"", "1", false},
                          Case{"3", "3", true}, Case{"1!!2", "", true}})
        EXPECT_EQ(Wib_CDebug::_IsResRun(c.list, c.number), c.run) << c.list << " " << c.number;
    EXPECT_TRUE(Wib_CDebug::_IsSameName("Config1", "CONFIG1"));
}

}  // namespace debug_objects_test
