/*
 * Checks the import tool's text rules: how a definition line splits into key and value, which text
 * files a definition may name, and how the command line is read. The line and command line tests
 * run tables of input and expected result, while the file test writes real files into a test
 * folder first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "tools/mavi/Mavi_CommandLine.h"
#include "tools/mavi/Mavi_Lines.h"

namespace {

TEST(MaviLinesTest, KeysOfEachKindOfLine) {
    struct Case {
        const char* line;
        const char* key;
    };
    // The key keeps a blank before "=", so "Model =Large" gives "Model ". A section gives its
    // brackets without the text after them, and an empty key means that none was found.
    const Case cases[] = {
        {"Model=Large", "Model"},
        {"Model =Large", "Model "},
        {"[device] DI16", "[device]"},
        {";$$[$desc] DI16&Boardsio", "[$desc]"},
        {";$$[end]", "[end]"},
        {";$$<plain text", ";$$<"},
        // A description text holding "=" stays a description text.
        {";$$<A=1, B=2", ";$$<"},
        {"[broken", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mavi::KeyOf(c.line), c.key) << c.line;
    // The first "=" splits the line; blanks around the value go, those inside it stay.
    EXPECT_EQ(mavi::ValueOf("Default=  a = b  "), "a = b");
    EXPECT_EQ(mavi::SectionNameOf("[target]   TESTPLC  "), "TESTPLC");
    // Reading stops at the first character that is no digit, and no digits at all give 0.
    EXPECT_EQ(mavi::NumberOf("12ab"), 12);
    EXPECT_EQ(mavi::NumberOf("x"), 0);
    EXPECT_TRUE(mavi::YesNoOf("yES"));
    EXPECT_FALSE(mavi::YesNoOf("1"));
    // Only a ";" in the very first column makes a comment, and ";$$<" is exempt.
    EXPECT_FALSE(mavi::IsUsefulLine("; comment"));
    EXPECT_TRUE(mavi::IsUsefulLine(";$$<text"));
    EXPECT_TRUE(mavi::IsUsefulLine(" ; not a comment"));
}

TEST(MaviLinesTest, NamedTextFilesStayInTheDefinitionFolder) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("defs");
    std::filesystem::create_directories(folder + "/sub");
    // Binary mode keeps the mixed line ends as written, so the read below shows both coming back
    // as "\r\n".
    std::ofstream(folder + "/sub/a.txt", std::ios::binary) << "one\ntwo\r\n";
    std::ofstream(env.Path("secret.txt"), std::ios::binary) << "secret\n";
    // One byte over the limit, the smallest size that must be refused.
    std::ofstream(folder + "/big.txt", std::ios::binary) << std::string(mavi::kMaxTextFileSize + 1, 'x');
    std::string why;
    EXPECT_EQ(mavi::ReadNamedTextFile(folder, "sub\\a.txt", why).value_or("?"), "one\r\ntwo\r\n");
    // Refused in turn: two climbs out of the folder, two absolute paths, a file too large and a
    // missing one.
    for (const std::string& refused : std::vector<std::string>{"../secret.txt", "sub/../../secret.txt", env.Path("secret.txt"),
                                      std::string("C:\\secret.txt"), std::string("big.txt"), std::string("none.txt")}) {
        // Cleared so that an earlier reason cannot pass for this one.
        why.clear();
        EXPECT_FALSE(mavi::ReadNamedTextFile(folder, refused, why)) << refused;
        EXPECT_FALSE(why.empty()) << refused;
    }
}

TEST(MaviLinesTest, CommandLineForms) {
    struct Case {
        std::vector<std::string> arguments;
        Mavi_SRun::Kind kind;
        std::string folder, file;
        int mode;
        // Stays -1 unless "-R" starts with digits: "12ab" gives 12, while "SIMULATOR" goes to the
        // name.
        int32_t number;
        std::string name;
    };
    const Case cases[] = {
        {{}, Mavi_SRun::Window, "", "", 0, -1, ""},
        // The workbench: the folder, then the switch glued to the file.
        {{"/p/my-dir-folder", "-F/d/x.mvb"}, Mavi_SRun::Import, "/p/my-dir-folder", "/d/x.mvb", 0, -1, ""},
        {{"/p/Proj/PrjLibrary.mdb", "-O/d/x.txt"}, Mavi_SRun::Import, "/p/Proj", "/d/x.txt", 1, -1, ""},
        {{"/p/My", "Project", "-F/d/x.mvb"}, Mavi_SRun::Import, "/p/My Project", "/d/x.mvb", 0, -1, ""},
        {{"/p/Proj"}, Mavi_SRun::AskFile, "/p/Proj", "", 0, -1, ""},
        // The first "-F" decides, even after a "-O".
        {{"/p/my", "-Old", "-F/d/x.mvb"}, Mavi_SRun::Import, "/p/my -Old", "/d/x.mvb", 0, -1, ""},
        // The XML layer: separate switches and texts.
        {{"-I", "-D", "/Data/p", "-F", "/Data/x.mvb"}, Mavi_SRun::Import, "/Data/p", "/Data/x.mvb", 0, -1, ""},
        {{"-E", "-D", "/p", "-F", "/x.mvb", "-R", "12ab"}, Mavi_SRun::Export, "/p", "/x.mvb", 0, 12, ""},
        {{"-E", "-D/p", "-F/x.mvb", "-RSIMULATOR"}, Mavi_SRun::Export, "/p", "/x.mvb", 0, -1, "SIMULATOR"},
        {{"-E", "-D/p"}, Mavi_SRun::AskFile, "/p", "", 0, -1, ""},
        {{"-E", "-d/p", "-F/x.mvb"}, Mavi_SRun::Nothing, "", "/x.mvb", 0, -1, ""},
    };
    for (const Case& c : cases) {
        const Mavi_SRun run = Mavi_ParseCommandLine(c.arguments);
        // back() on an empty list is undefined, hence the fixed label for the row without
        // arguments.
        const std::string where = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(run.kind, c.kind) << where;
        EXPECT_EQ(run.folder, c.folder) << where;
        EXPECT_EQ(run.file, c.file) << where;
        EXPECT_EQ(run.mode, c.mode) << where;
        EXPECT_EQ(run.number, c.number) << where;
        EXPECT_EQ(run.name, c.name) << where;
    }
}

}  // namespace
