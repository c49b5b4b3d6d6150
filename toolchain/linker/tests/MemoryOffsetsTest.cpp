// The memory offsets file: the ".s." copy read in preference, all four keys
// required, written whole with CR LF lines.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_MemoryOffsets.h"
#include "toolchain/linker/Dlk_Messages.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace memory_offsets_test {

namespace fs = std::filesystem;

// Every test works in a temporary folder of its own, with offsets already pointed at the two paths
// inside it. Neither file exists until a test calls Put or Write, so the test decides which of the
// two Read can find.
class MemoryOffsetsTest : public ::testing::Test {
protected:
    MemoryOffsetsTest() {
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_offsets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left files here. A leftover copy would win over the
        // own file in Read, so the folder has to start empty.
        fs::remove_all(folder);
        fs::create_directories(folder);
        offsets.SetPaths(Copy(), Own());
    }
    ~MemoryOffsetsTest() override {
        // The error_code overload does not throw; an exception leaving a destructor would end the
        // whole test program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string Copy() const { return (folder / "Res1_LinkInfo.s.mtc").string(); }
    std::string Own() const { return (folder / "Res1_LinkInfo.mtc").string(); }
    static void Put(const std::string& path, const std::string& text) {
        // Binary mode keeps CR LF as given, where text mode on Windows would add a second CR. The
        // temporary stream closes at the end of the statement, so the text is complete before the
        // next Read.
        std::ofstream(path, std::ios::binary) << text;
    }
    void ExpectOffsets(uint32_t a, uint32_t b, uint32_t c, uint32_t d) const {
        const uint32_t expected[] = {a, b, c, d};
        for (int k = 0; k < 4; ++k) {
            uint32_t v = 0;
            ASSERT_TRUE(offsets.GetOffset(k, v));
            EXPECT_EQ(v, expected[k]) << "Offset" << k;
        }
    }

    fs::path folder;
    Dlk_CMemoryOffsets offsets;
};

// Offset1 and Offset2 hold the same value in lower and upper case digits, so both must read as
// 0xC00.
const char* const kFull = "[MEMORY]\r\nOffset0=0x800\r\nOffset1=0xc00\r\nOffset2=0xC00\r\nOffset3=0x1C00\r\n";

TEST_F(MemoryOffsetsTest, TheCopyIsReadInPreferenceAndHexDigitsOfEitherCase) {
    // With no copy in the folder the own file is read. Its values differ from those of kFull,
    // which lets the second check prove that Read switched to the copy and replaced all four.
    Put(Own(), "[MEMORY]\r\nOffset0=0x1\r\nOffset1=0x2\r\nOffset2=0x3\r\nOffset3=0x4\r\n");
    ASSERT_TRUE(offsets.Read());
    ExpectOffsets(1, 2, 3, 4);
    Put(Copy(), kFull);
    ASSERT_TRUE(offsets.Read());
    ExpectOffsets(0x800, 0xC00, 0xC00, 0x1C00);
}

TEST_F(MemoryOffsetsTest, AFileWithoutAllFourKeysIsRefusedAndChangesNothing) {
    // SetOffset takes the value first and the index second: these calls give 5, 0, 6, 0, which
    // must outlast each refused Read below.
    offsets.SetOffset(5, 0);
    offsets.SetOffset(6, 2);
    const char* const refused[] = {
        "[MEMORY]\r\nOffset2=0x1C00\r\n",
        "[MEMORY]\r\nOffset0=0x800\r\noffset1=0xC00\r\nOffset2=0xC00\r\nOffset3=0xC00\r\n",
        "[MEMORY]\r\nOffset0=0x800\r\nOffset1=0xC00\r\nOffset2=0xC00\r\nComment\r\nOffset3=0xC00\r\n",
        "[Memory]\r\nOffset0=0x800\r\nOffset1=0xC00\r\nOffset2=0xC00\r\nOffset3=0xC00\r\n",
        "",
    };
    for (const char* text : refused) {
        Put(Own(), text);
        EXPECT_FALSE(offsets.Read()) << text;
        // The second text has a valid Offset0=0x800 before its lower case offset1, so a Read that
        // stored values as it went would show 0x800 here instead of 5.
        ExpectOffsets(5, 0, 6, 0);
    }
    fs::remove(Own());
    EXPECT_FALSE(offsets.Read());
    Dlk_CMemoryOffsets noPaths;
    noPaths.SetPaths("", Own());
    Put(Own(), kFull);
    EXPECT_FALSE(noPaths.Read());
    EXPECT_FALSE(noPaths.Write());
}

TEST_F(MemoryOffsetsTest, WriteGivesFiveLinesEvenForZeroOffsets) {
    ASSERT_TRUE(offsets.Write());
    std::ifstream in(Own(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "[MEMORY]\r\nOffset0=0x0\r\nOffset1=0x0\r\nOffset2=0x0\r\nOffset3=0x0\r\n");
    for (int k = 0; k < 4; ++k) offsets.SetOffset(0x400u << k, k);
    // Valid indexes run from 0 to 3. The refused index 4 must also leave no trace in the file
    // compared below.
    EXPECT_FALSE(offsets.SetOffset(1, 4));
    uint32_t v = 0;
    EXPECT_FALSE(offsets.GetOffset(-1, v));
    ASSERT_TRUE(offsets.Write());
    std::ifstream again(Own(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
              "[MEMORY]\r\nOffset0=0x400\r\nOffset1=0x800\r\nOffset2=0x1000\r\nOffset3=0x2000\r\n");
    // The copy is never written.
    EXPECT_FALSE(fs::exists(Copy()));
    // Write does not create a missing folder; it returns false.
    Dlk_CMemoryOffsets unwritable;
    unwritable.SetPaths(Copy(), (folder / "missing" / "Res1_LinkInfo.mtc").string());
    EXPECT_FALSE(unwritable.Write());
}

TEST(LinkerMessagesTest, EveryPostedNumberHasATextAndALine) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t number : dlk_msg::LinkerMessageNumbers()) {
        std::string text;
        errors.GetModuleText(dlk_msg::MODULE_LINKER, number, text);
        // GetModuleText gives no result to test, so the text of 999, a number without an entry,
        // serves as the mark of a missing one. A posted number that yields the same text has no
        // entry of its own.
        std::string missing;
        errors.GetModuleText(dlk_msg::MODULE_LINKER, 999, missing);
        EXPECT_NE(text, missing) << number;
        EXPECT_FALSE(text.empty()) << number;
    }
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    output._MessageFormat(dlk_msg::OFFSETS_FILE, "R_LinkInfo.s.mtc");
    output._Message(dlk_msg::ADDRESSES_OVERLAP, "(A , B)");
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[0].text.find("R_LinkInfo.s.mtc cannot"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(sink.lines[0].module, 1);
    EXPECT_EQ(sink.lines[0].number, 30);
    EXPECT_NE(sink.lines[1].text.find("overlap (A , B)"), std::string::npos) << sink.lines[1].text;
}

TEST(LinkerMessagesTest, AMessageBoxIsALineAndABoxRequest) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    // Without the box flag a message gives one error line; with it, the same line followed by a
    // box line. The two calls therefore leave three lines, the box last and holding the bare
    // message text.
    output._MessageBox(dlk_msg::RESERVE_TOO_SMALL, false);
    output._MessageBox(dlk_msg::RESERVE_TOO_SMALL, true);
    ASSERT_EQ(sink.lines.size(), 3u);
    std::string text;
    errors.GetModuleText(dlk_msg::MODULE_LINKER, dlk_msg::RESERVE_TOO_SMALL, text);
    for (size_t k : {0u, 1u}) {
        EXPECT_EQ(sink.lines[k].kind, TOV_LINE_ERROR);
        EXPECT_NE(sink.lines[k].text.find(text), std::string::npos) << sink.lines[k].text;
    }
    EXPECT_EQ(sink.lines[2].kind, TOV_LINE_BOX);
    EXPECT_EQ(sink.lines[2].text, text);
}

}  // namespace memory_offsets_test
