// Messages of the compiler database interface: every posted number has a
// text; lines, counts, the report context and the library-warning switch.
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(DDI_MessagesTest, EveryPostedNumberHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kDdiMessageFile);
    for (int32_t number : ddi_msg::DatabaseMessageNumbers()) {
        std::string text;
        errors.GetModuleText(ddi_msg::MODULE_DATABASE, number, text);
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
        EXPECT_FALSE(text.empty()) << number;
    }
    for (int32_t number : ddi_msg::ParameterMessageNumbers()) {
        std::string text;
        errors.GetModuleText(ddi_msg::MODULE_PARAMETERS, number, text);
        EXPECT_FALSE(text.empty()) << number;
    }
}

struct DDI_MessageCase : ::testing::Test {
    DDI_MessageCase() {
        errors.SetErrorFilePath(kDdiMessageFile);
        ddi.SetMessageService(&errors);
        ddi.SetOutputSink(&sink);
    }
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DDI_CDbInterface ddi;
};

TEST_F(DDI_MessageCase, AnErrorIsOneDatabaseLineWithTheContextPrefix) {
    ddi.SetReportContext("PROG1", 0);
    ddi.ReportErrorText(ddi_msg::DUPLICATE_NAME, "X");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].kind, TOV_LINE_DATABASE);
    EXPECT_EQ(sink.lines[0].number, ddi_msg::DUPLICATE_NAME);
    // kind, source, 99-0005, empty item, message
    EXPECT_EQ(sink.lines[0].text, "3::0099-0005::PROG1: The name 'X' is declared twice\n");
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

TEST_F(DDI_MessageCase, NoGenLibWarnDropsExactlyTheLibraryWarnings) {
    ddi.SetNoLibraryWarnings(1);
    for (int32_t number = 1; number <= 44; ++number) ddi.ReportWarning(number, {"A", "B", "C"});
    std::vector<int32_t> posted;
    for (const auto& line : sink.lines) posted.push_back(line.number);
    for (int32_t number : {14, 15, 24, 27, 28, 32}) {
        EXPECT_TRUE(DDI_CDbInterface::IsLibraryWarning(number));
        EXPECT_EQ(std::count(posted.begin(), posted.end(), number), 0) << number;
    }
    EXPECT_EQ(posted.size(), 44u - 6u);
    EXPECT_EQ(ddi.m_lWarningCount, 44 - 6);
}

TEST_F(DDI_MessageCase, LibraryReportModePostsThePlainText) {
    ddi.SetLibraryReportMode(1);
    ddi.SetNoLibraryWarnings(1);
    ddi.ReportWarning(ddi_msg::LIBRARY_TYPE_REPEATED, {"T", "L1", "L2"});
    ddi.ReportError(ddi_msg::LOAD_FAILED);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].text, "The data type 'T' is defined in the libraries L1 and L2");
    EXPECT_EQ(sink.lines[1].text, "The project could not be loaded for the build");
    EXPECT_EQ(ddi.m_lWarningCount, 1);
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

TEST(DDI_MessagesNoService, WarningsAreCountedErrorsAreNot) {
    DDI_CDbInterface ddi;
    Tov_CCollectingSink sink;
    ddi.SetOutputSink(&sink);
    ddi.ReportWarning(ddi_msg::INIT_VALUE_STALE, {"V"});
    ddi.ReportError(ddi_msg::LOAD_FAILED);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(ddi.m_lWarningCount, 1);
    EXPECT_EQ(ddi.m_lErrorCount, 0);
}

TEST(DDI_MessagesContext, ALibraryPouNamesTheLibraryFolder) {
    DDI_CDbInterface ddi;
    ddi.SetReportContext("FB1", 0);
    EXPECT_EQ(ddi.GetReportPrefix(), "FB1: ");
    ddi.SetReportContext("", 0);
    EXPECT_EQ(ddi.GetReportPrefix(), "");
}

}  // namespace
