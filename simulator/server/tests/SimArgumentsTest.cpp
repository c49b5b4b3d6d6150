/*
 * Tests the reading of the simulator's command line and of its password file. Command lines go
 * through Parse into Sim_ParseArguments, and the tests look at the returned Sim_Arguments: its
 * fields when Ok() holds, a fragment of its error text otherwise. The password cases write real
 * files below the test environment's folder, set their mode and hand the path to
 * Sim_ReadPasswordFile. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulator/server/Sim_Arguments.h"
#include "platform/testsupport/TestEnv.h"

namespace sim_arguments_test {

// Puts a program name first, as main gets it. The pointers are taken after the insert, which may
// move the strings, and they die with args on return, so the result can't rest on them. The array
// has no closing null pointer: only the count ends it.
Sim_Arguments Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "VELMORA");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return Sim_ParseArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(SimArguments, TheWorkbenchsCommandLinesAreRead) {
    // No shell strips the quotation marks here, so they reach the parser as part of the argument.
    // The resources keep the order given: 3, 1, 12.
    Sim_Arguments a = Parse({"-simul", "-prjpath=\"/home/u/My Project\"", "-s=3,1,12"});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_TRUE(a.simulation);
    EXPECT_EQ(a.projectFolder, "/home/u/My Project");
    EXPECT_FALSE(a.singleResource);
    EXPECT_EQ(a.resources, (std::vector<uint16_t>{3, 1, 12}));

    a = Parse({"-simul", "-prjpath=/p", "-stgMode=0", "-s=4"});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_TRUE(a.singleResource);
    EXPECT_EQ(a.resources, (std::vector<uint16_t>{4}));

    // A folder split at its blanks, names in another case, an empty list.
    a = Parse({"-SIMUL", "-PrjPath=\"/home/u/My", "Big", "Project\"", "-S="});
    // The three pieces are joined with one blank each until the closing mark. An empty "-S=" is
    // accepted as no resources, while leaving the option out is an error (see the next test).
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_EQ(a.projectFolder, "/home/u/My Big Project");
    EXPECT_TRUE(a.resources.empty());
    EXPECT_FALSE(a.tcp);
    EXPECT_TRUE(a.passwordFile.empty());

    // The TCP port (the loopback address unless one is given) and the
    // password's file.
    a = Parse({"-simul", "-prjpath=/p", "-s=1", "-tcp=0", "-passwordFile=/p/pw"});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_TRUE(a.tcp);
    EXPECT_EQ(a.tcpAddress, "127.0.0.1");
    // Port 0 is a valid request, so only the tcp flag tells whether the option was given.
    EXPECT_EQ(a.tcpPort, 0);
    EXPECT_EQ(a.passwordFile, "/p/pw");
    a = Parse({"-simul", "-prjpath=/p", "-s=1", "-TCP=192.168.1.4:5001"});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_EQ(a.tcpAddress, "192.168.1.4");
    EXPECT_EQ(a.tcpPort, 5001);
}

TEST(SimArguments, BadArgumentsSayWhatIsWrong) {
    // Each row names a fragment its error must hold. 70000 does not fit 16 bits; 4095 does and is
    // refused all the same. An empty item between commas is refused, unlike a wholly empty list.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-simul", "-s=1"}, "-prjpath"},
        {{"-simul", "-prjpath=/p"}, "-s="},
        {{"-prjpath=", "-s=1"}, "no project folder"},
        {{"-prjpath=\"/p", "-s=1"}, "closing quotation mark"},
        {{"-prjpath=\"/p", "x"}, "closing quotation mark"},
        {{"-prjpath=/p", "-s=1,x"}, "\"x\" is not a resource number"},
        {{"-prjpath=/p", "-s=1,,2"}, "is not a resource number"},
        {{"-prjpath=/p", "-s=70000"}, "cannot be a resource number"},
        {{"-prjpath=/p", "-s=4095"}, "cannot be a resource number"},
        {{"-prjpath=/p", "-s=2,2"}, "listed twice"},
        {{"-prjpath=/p", "-stgMode=1", "-s=1"}, "only 0"},
        {{"-prjpath=/p", "-stgMode=0", "-s=1,2"}, "exactly one"},
        {{"-prjpath=/p", "-s=1", "-x"}, "unknown argument \"-x\""},
        {{"-prjpath=/p", "-prjpath=/q", "-s=1"}, "twice"},
        {{"-prjpath=/p", "-s=1", "-tcp=x"}, "-tcp: \"x\" is not a port"},
        {{"-prjpath=/p", "-s=1", "-tcp=1", "-tcp=2"}, "-tcp is given twice"},
        {{"-prjpath=/p", "-s=1", "-passwordFile="}, "-passwordFile: no file"},
        {{"-prjpath=/p", "-s=1", "-passwordFile=a", "-passwordFile=b"}, "-passwordFile is given twice"},
    };
    for (const auto& c : cases) {
        const Sim_Arguments a = Parse(c.args);
        EXPECT_FALSE(a.Ok()) << c.says;
        EXPECT_NE(a.error.find(c.says), std::string::npos) << a.error;
    }
}

// The password's file: only a file of this user that nobody else may read
// or write, holding a password of 1 to 8 characters on its first line.
TEST(SimArguments, ThePasswordFileIsReadOnlyWhenOthersCannotReadIt) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Root() + "/pw";
    std::filesystem::create_directories(folder);
    // The modes differ in single bits: 0640 fails for the group's read bit, 0602 for the others'
    // write bit, while 0400 passes. Eight characters are the longest password taken, and a line
    // end of \r\n does not count to it.
    const struct {
        const char* content;
        mode_t mode;
        const char* password;  // nullptr: refused
        const char* says;
    } cases[] = {
        {"secret", 0600, "secret", nullptr},
        {"secret\r\nsecond line", 0600, "secret", nullptr},
        {"12345678\n", 0400, "12345678", nullptr},
        {"secret", 0644, nullptr, "give it mode 0600"},
        {"secret", 0640, nullptr, "give it mode 0600"},
        {"secret", 0602, nullptr, "give it mode 0600"},
        {"123456789", 0600, nullptr, "longer than 8 characters"},
        {"", 0600, nullptr, "holds no password"},
        {"\nsecret", 0600, nullptr, "holds no password"},
    };
    // A fresh file for each row: one left at mode 0400 could not be opened for writing again, and
    // f0 must stay good for the link below.
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = folder + "/f" + std::to_string(n++);
        // The temporary stream is closed at the end of this statement, so the content is on file
        // before the mode changes and the file is read.
        std::ofstream(path) << c.content;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        std::string password, error;
        const bool ok = Sim_ReadPasswordFile(path, &password, &error);
        EXPECT_EQ(ok, c.password != nullptr) << path << ": " << error;
        if (c.password) {
            EXPECT_EQ(password, c.password);
        } else {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            // The refusal never tells the password.
            EXPECT_EQ(error.find("secret"), std::string::npos) << error;
            // This also catches a message that quotes only the first eight characters of the
            // nine-character row.
            EXPECT_EQ(error.find("12345678"), std::string::npos) << error;
        }
    }
    // Neither a missing file nor a link to a good one, nor a folder.
    std::string password, error;
    EXPECT_FALSE(Sim_ReadPasswordFile(folder + "/missing", &password, &error));
    // f0 passed as the first row, so a refusal here comes from the link and not from the file
    // behind it.
    std::filesystem::create_symlink(folder + "/f0", folder + "/link");
    EXPECT_FALSE(Sim_ReadPasswordFile(folder + "/link", &password, &error));
    EXPECT_FALSE(Sim_ReadPasswordFile(folder, &password, &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // All three refused calls were given this string, and none of them left anything in it.
    EXPECT_TRUE(password.empty());
}

}  // namespace sim_arguments_test
