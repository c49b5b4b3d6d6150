// The on-line change link report: check lines in the order they ran, the
// result, and the image values of the first download, the target and now.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_Messages.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace link_report_test {

namespace fs = std::filesystem;

class LinkReportTest : public ::testing::Test {
protected:
    LinkReportTest() : output(&errors, &sink) {
        errors.SetErrorFilePath(kMessageFile);
        root = fs::path(::testing::TempDir()) /
               ("dlk_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        // The last folder name becomes the prefix of the files in it, hence "Res1_" in the names
        // used below.
        folder = root / "Proj" / "Res1";
        fs::create_directories(folder);
    }
    ~LinkReportTest() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void Put(const std::string& file, const std::string& text) const {
        // Binary mode keeps each \r\n exact, and the temporary stream closes at the end of the
        // statement, so the file is complete before the report is opened.
        std::ofstream(folder / file, std::ios::binary) << text;
    }
    std::string Report() const {
        // Read this only after ReportImage, which closes the report. A file that is not there
        // gives an empty string.
        std::ifstream in(folder / "Res1_MdfLinkReport.mtc", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // `output` is built from pointers to `errors` and `sink`, so both must stay declared before
    // it: they are then constructed earlier and destroyed later.
    ERR_CError errors;
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output;
    fs::path root, folder;
    Dlk_CLinkReport report;
};

TEST_F(LinkReportTest, ChecksResultAndImageValuesFromTheCopiesOfEarlierBuilds) {
    // Source of the ORG values: the checksum 0x1A2B is kept as hex, while 0x14 and 0x3 come out in
    // decimal as DAT_ORG=20 and VER_ORG=3.
    Put("Res1_SymbolsDebug.d.xtc", "[MAIN]\r\nRESOURCE=RES1,0x1A2B\r\nINFO=X,0x14,0x3\r\n");
    // The NEW values of the previous report become the OLD ones. Keys match in any case (crc_new
    // gives CRC_OLD=0x77), and only [RESULT] counts: VER_OLD is 4, not the 9 under [OTHER].
    Put("Res1_MdfLinkReport.s.mtc",
        "[MODIF]\r\nPOU=Y\r\n\r\n[RESULT]\r\nON_LINE=Y\r\ncrc_new=0x77\r\nDAT_NEW=21\r\nVER_NEW=4\r\n"
        "CRC_ALL_NEW=0x0000ABCD\r\n[OTHER]\r\nVER_NEW=9\r\n");
    ASSERT_TRUE(report.OpenReport(folder.string(), "xtc", true, output));
    report.ReportCheck(DLK_CHECK_POU, true);
    report.ReportCheck(DLK_CHECK_TYPE, false);
    report.ReportCheck(9, true);  // no key: nothing
    report.ReportCheck(DLK_CHECK_IO_DEF, true);
    report.ReportResult(false);
    // The first value gets its 0x prefix from the report, the last one is written as passed.
    EXPECT_EQ(report.ReportImage("5C3", "22", "5", "0x12345678"), 1);
    EXPECT_FALSE(report.IsOpen());
    EXPECT_EQ(Report(),
              "[MODIF]\r\nPOU=Y\r\nTYPE=N\r\nIO_DEF=Y\r\n"
              "\r\n[RESULT]\r\nON_LINE=N\r\nTBL_CONF=Y\r\n"
              "CRC_ORG=0x1A2B\r\nCRC_OLD=0x77\r\nCRC_NEW=0x5C3\r\n"
              "DAT_ORG=20\r\nDAT_OLD=21\r\nDAT_NEW=22\r\n"
              "VER_ORG=3\r\nVER_OLD=4\r\nVER_NEW=5\r\n"
              "CRC_ALL_OLD=0x0000ABCD\r\nCRC_ALL_NEW=0x12345678\r\n");
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(LinkReportTest, AFirstBuildHasNoCheckLinesAndDefaultOldValues) {
    // Only the checksum is there to carry over. The missing DAT and VER values fall back to 0,
    // CRC_ALL_OLD stays empty, and without a symbols file the ORG values are zero too.
    Put("Res1_MdfLinkReport.s.mtc", "[RESULT]\r\nCRC_NEW=0x77\r\n");
    ASSERT_TRUE(report.OpenReport(folder.string(), "xtc", false, output));
    report.ReportResult(false);
    report.ReportImage("0", "0", "0", "");
    EXPECT_EQ(Report(),
              "[MODIF]\r\n\r\n[RESULT]\r\nON_LINE=N\r\nTBL_CONF=Y\r\n"
              "CRC_ORG=0x0\r\nCRC_OLD=0x77\r\nCRC_NEW=0x0\r\n"
              "DAT_ORG=0\r\nDAT_OLD=0\r\nDAT_NEW=0\r\n"
              "VER_ORG=0\r\nVER_OLD=0\r\nVER_NEW=0\r\n"
              "CRC_ALL_OLD=\r\nCRC_ALL_NEW=\r\n");
}

TEST_F(LinkReportTest, AReportThatCannotBeCreatedIsAnErrorWhenAnOnLineChangeWasAskedFor) {
    // This folder is never created, so the report file cannot be either.
    const std::string missing = (folder / "gone").string();
    EXPECT_FALSE(report.OpenReport(missing, "xtc", false, output));
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(output.GetErrorCount(), 0);
    // The same failure that was silent above now gives one message and one counted error, because
    // the third argument asks for an on-line change.
    EXPECT_FALSE(report.OpenReport(missing, "xtc", true, output));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, dlk_msg::REPORT_CREATE);
    EXPECT_NE(sink.lines[0].text.find("gone_MdfLinkReport.mtc"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(output.GetErrorCount(), 1);
    // Nothing written later, no crash.
    report.ReportCheck(DLK_CHECK_POU, true);
    report.ReportResult(true);
    // The result is 1 without an open report as well, so it does not tell whether anything was
    // written.
    EXPECT_EQ(report.ReportImage("1", "2", "3", ""), 1);
}

}  // namespace link_report_test
