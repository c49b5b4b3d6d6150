// Object files of Structured-C POUs and the files their compiler reads back.
#include "toolchain/codegen/Scc_CObjectGen.h"
#include "toolchain/codegen/tests/CodegenFixture.h"
#include "toolchain/core/Tov_Messages.h"
#include "platform/paths/Paths.h"

#include "platform/testsupport/LinearGrowth.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace gclb;

namespace {

// Checks the object files written for Structured-C POUs and the readers for the source lines and
// the local variable file. Each test works in a folder derived from objPath, which the request
// names as output folder and the destructor removes with its contents. Object files are read back
// as tagged records and searched by symbol name, while the reader tests write their input files
// themselves and compare the resulting lists.
struct SccObjectTest : CodegenFixture {
    SccObjectTest() {
        folder = objPath + ".d";
        std::filesystem::create_directories(folder);
        request.m_strOutputFolder = folder;
    }
    ~SccObjectTest() override { std::filesystem::remove_all(folder); }

    static bool Names(const std::vector<CodegenRecord>& records, const std::string& name) {
        for (const CodegenRecord& r : records) {
            const std::string payload(r.payload.begin(), r.payload.end());
            // The appended NUL fixes the end of the name, so L1 does not match L10. It does not
            // fix the start: XL1 would match as well.
            if (r.tag != 23 && r.tag != 10 && payload.find(name + '\0') != std::string::npos) return true;
        }
        return false;
    }

    std::string folder;
};

TEST_F(SccObjectTest, TheRccFileCarriesTheFilteredSymbolsAndNoCode) {
    Var("L1", T_DINT);
    // G1 and G2 differ in the used mark alone. A global without it stays out of the file, while
    // the local L1 is written without any mark.
    Sym(OBJ_V, "G1", STO_G | T_DINT | USED_OPT_MARK);
    Sym(OBJ_V, "G2", STO_G | T_DINT);
    Var("__P", T_TYPVA);
    auto body = DCP_NewSfcElement(DCP_KIND_PLAIN);
    body->SetName("P");
    GCOB_BlockList blocks = DCP_BuildCodeBlocks({body.get()});
    // The C source is the current file when the generator is made.
    const std::string source = plat::paths::Join(folder, "P.c");
    ASSERT_TRUE(ctx.Out().Fopen(source, "wb"));
    Scc_CTicObjectGen gen(ctx);
    gen.SetAddressMode(1);
    EXPECT_EQ(gen.WriteRcc(&blocks, "P"), 0);
    // The C source was the current output when the generator was made, yet WriteRcc must put its
    // records in a file of its own and leave the source empty.
    EXPECT_EQ(std::filesystem::file_size(source), 0u);

    // CloseAndRead has to read the rcc file here instead of the fixture's usual object file.
    objPath = plat::paths::Join(folder, "P.rcc");
    const std::vector<CodegenRecord> records = CloseAndRead();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front(), Text(10, "P"));
    EXPECT_TRUE(Names(records, "L1"));
    EXPECT_TRUE(Names(records, "G1"));
    EXPECT_FALSE(Names(records, "G2"));
    EXPECT_EQ(From(records, 12), PlainWithoutCode("P"));
}

TEST_F(SccObjectTest, AnRccFileThatCannotBeOpenedFails) {
    // This folder is not created, so the open fails. The failure has to show both in the return
    // value and as exactly one message.
    request.m_strOutputFolder = plat::paths::Join(folder, "missing");
    GCOB_BlockList blocks;
    Scc_CSfcFbObjectGen gen(ctx);
    EXPECT_EQ(gen.WriteRcc(&blocks, "P"), -1);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, tov_msg::OUTPUT_FILE_OPEN);
}

TEST_F(SccObjectTest, LinesKeepTheirLineFeeds) {
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read. It covers a blank line, kept as a lone line feed, and a last line without one, which
    // must not gain one.
    std::ofstream(ciPath, std::ios::binary) << "a = 1;\n\nb = 2;";
    ASSERT_TRUE(ctx.Out().Fopen(ciPath, "r"));
    std::list<gcsc0scc_CLine> lines;
    Scc_ReadLines(ctx, lines);
    ctx.Out().Close();
    std::vector<std::string> texts;
    for (const gcsc0scc_CLine& l : lines) texts.push_back(l.m_strText);
    EXPECT_EQ(texts, (std::vector<std::string>{"a = 1;\n", "\n", "b = 2;"}));
}

TEST_F(SccObjectTest, TheLocalVariableFileGivesEachNameOnce) {
    // The list starts with a name so that the test shows two things: a failed read leaves it
    // untouched, and a later read adds to it without repeating what it already holds.
    std::vector<std::string> names = {"_SCC_m1"};
    EXPECT_FALSE(Scc_ReadLocalVarFile(ctx, names));
    EXPECT_EQ(names.size(), 1u);
    // Covers a name already in the list, an empty line, a carriage return that must be stripped,
    // and a name that repeats once the return is gone.
    std::ofstream(plat::paths::Join(folder, SCC_LOCAL_VAR_FILE), std::ios::binary) << "_SCC_m1\n\n_SCC_m2\r\n_SCC_m2\n";
    EXPECT_TRUE(Scc_ReadLocalVarFile(ctx, names));
    EXPECT_EQ(names, (std::vector<std::string>{"_SCC_m1", "_SCC_m2"}));
    Scc_DeleteLocalVarFile(ctx);
    EXPECT_FALSE(std::filesystem::exists(plat::paths::Join(folder, SCC_LOCAL_VAR_FILE)));
}

// The names are taken once each in a time that does not grow with them:
// four times the names take about four times as long.
TEST_F(SccObjectTest, TheLocalVariableFileIsReadInTimeLinearInItsNames) {
    const std::string path = plat::paths::Join(folder, SCC_LOCAL_VAR_FILE);
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            {
                // The inner block closes the stream, so the file is complete before the timed read
                // begins.
                std::ofstream out(path, std::ios::binary);
                // The second name of each pair repeats an earlier one because i / 2 is never above
                // i. For a count of 4 the file has eight lines but four distinct names, the last
                // new one being _SCC_t3.
                for (int i = 0; i < count; ++i) out << "_SCC_t" << i << "\n_SCC_t" << i / 2 << "\n";
            }
            std::vector<std::string> names;
            bool read = false;
            const double seconds = plat::testsupport::SecondsOf([&] { read = Scc_ReadLocalVarFile(ctx, names); });
            EXPECT_TRUE(read);
            EXPECT_EQ(names.size(), static_cast<size_t>(count));
            EXPECT_EQ(names.back(), "_SCC_t" + std::to_string(count - 1));
            return seconds;
        },
        8000);
}

}  // namespace
