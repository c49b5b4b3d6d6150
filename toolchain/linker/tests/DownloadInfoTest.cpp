// The download information file: written for every resource, and a file
// that cannot be written is an error naming it.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_Messages.h"
#include "toolchain/linker/Drb_DownloadInfo.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace download_info_test {

namespace fs = std::filesystem;

TEST(DownloadInfoTest, EveryResourceGetsItsFileAndAFailureIsAnError) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    const fs::path root = fs::path(::testing::TempDir()) / "drb_dwl" / "Proj" / "Cfg1";
    // Two steps up from Cfg1 is "drb_dwl", so the whole scratch tree of an earlier run goes.
    fs::remove_all(root.parent_path().parent_path());
    // Res3 gets no folder, which is what makes the write further down fail.
    for (const char* resource : {"Res1", "Res2"}) fs::create_directories(root / resource);

    Drb_DownloadInfo info;
    info.lintVariable = true;
    info.optimizedTic = true;
    ASSERT_TRUE(Drb_WriteDownloadInfo((root / "Res1").string(), info, output));
    ASSERT_TRUE(Drb_WriteDownloadInfo((root / "Res2").string(), {}, output));
    // Read as binary so that the "\r\n" line ends are compared as they were written; text mode may
    // translate them.
    std::ifstream in(root / "Res1" / "Res1_Dwl.txt", std::ios::binary);
    // The two flags set above give the two lines with 1; a flag left alone is still written, as 0.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "[VARIABLE]\r\nVarWithLREALType = 0\r\nVarWithLINTType = 1\r\nVarWithNewDataType = 0\r\n"
              "[FUNCTION]\r\nUseExtGstartGrst = 0\r\nTgtSuprtOptimizedTic = 1\r\n");
    // Default values still produce a file, named after the last folder of the path.
    EXPECT_TRUE(fs::exists(root / "Res2" / "Res2_Dwl.txt"));
    // Nothing may be reported so far, so the single line counted below can only come from Res3.
    EXPECT_TRUE(sink.lines.empty());

    EXPECT_FALSE(Drb_WriteDownloadInfo((root / "Res3").string(), info, output));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, dlk_msg::DOWNLOAD_INFO_WRITE);
    EXPECT_NE(sink.lines[0].text.find("Res3_Dwl.txt"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(output.GetErrorCount(), 1);
    fs::remove_all(root.parent_path().parent_path());
}

}  // namespace download_info_test
