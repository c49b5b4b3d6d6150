// The link of a resource from its files: loaded, laid out anew, the system
// variables and "__LASTVA" placed, the references resolved and the memory
// offsets file written; a file that cannot be read stops the link.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/linker/tests/LinkTestTables.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"
#include "toolchain/linker/tests/RecordBytes.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace link_sequence_test {

namespace fs = std::filesystem;
using namespace link_tables;

class LinkSequenceTest : public ResourceFolderTest {
protected:
    void SetUp() override {
        MakeFolder("dlk_link_sequence");
        inputs.folder = folder.string();
        inputs.pous = &pous;
        inputs.sink = &sink;
        inputs.model = &model;
        inputs.types = &types;
        inputs.fbTypes = &blocks;
        inputs.switches = &switches;
        inputs.errors = &errors;
        inputs.extension = ".xtc";
        inputs.dataExtension = ".rtc";
        link.SetBlockTable(&blocks);
    }
    void WriteResourceFiles() { WriteIoAndGlobalFiles(folder.string(), ".rtc"); }

    std::vector<Drb_CResourcePou> pous;
    Drb_CBuildSwitches switches;
    Dlk_LinkInputs inputs;
    Dlk_CLinkData link;
};

TEST(LinkInfoNamesTest, TheFolderIsFollowedByItsLastComponent) {
    struct Case {
        const char* folder;
        const char* copy;
        const char* own;
    };
    const Case cases[] = {
        {"C:\\P\\Res1", "C:\\P\\Res1\\Res1_LinkInfo.s.mtc", "C:\\P\\Res1\\Res1_LinkInfo.mtc"},
        {"/p/Res1", "/p/Res1/Res1_LinkInfo.s.mtc", "/p/Res1/Res1_LinkInfo.mtc"},
        {"Res1", "Res1_LinkInfo.s.mtc", "Res1_LinkInfo.mtc"},
    };
    for (const Case& c : cases) {
        std::string copy, own;
        Dlk_LinkInfoNames(c.folder, copy, own);
        EXPECT_EQ(copy, c.copy);
        EXPECT_EQ(own, c.own);
    }
}

TEST_F(LinkSequenceTest, AResourceWithoutPousIsLaidOutAndItsOffsetsWritten) {
    WriteResourceFiles();
    ASSERT_EQ(link.Link(inputs), 0);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(link.IsFullRelink());
    const Dlk_CVariable* in1 = link.FindIoVariable("IN1");
    const Dlk_CVariable* level = link.FindVariable("LEVEL", "");
    ASSERT_NE(in1, nullptr);
    ASSERT_NE(level, nullptr);
    // I/O variables first, then the DINT on its alignment.
    EXPECT_EQ(in1->m_ulAddress, 1024u);
    EXPECT_EQ(level->m_ulAddress, 1028u);
    // The end 1032 rounded to the page (2048), the reserve of 100 to the next
    // (3072), the reserve again (4096) and the SM room: "__LASTVA" at 5120 and
    // the end after it aligned to 4.
    ASSERT_FALSE(link.MainList().empty());
    EXPECT_EQ(link.MainList().back()->m_strName, "__LASTVA");
    EXPECT_EQ(link.MainList().back()->m_ulAddress, 5120u);
    EXPECT_EQ(link.MainList().back()->m_pTypeSymbol, types.GetAt(TY_SINT));
    EXPECT_EQ(link.Areas().end, 5124u);
    EXPECT_EQ(link.Areas().firstVariable, 1024u);
    EXPECT_EQ(link.BlockEnds().back().m_ulValue, 5124u);
    EXPECT_EQ(Read(Path("Res1_LinkInfo.mtc")),
              "[MEMORY]\r\nOffset0=0x800\r\nOffset1=0xC00\r\nOffset2=0xC00\r\nOffset3=0xC00\r\n");
    link.Report().ReportImage("0", "0", "0", "");
    EXPECT_NE(Read(Path("Res1_MdfLinkReport.mtc")).find("ON_LINE=N"), std::string::npos);
    // No POU code to resolve, but the I/O tables still name their variables
    // by address: IN1's reference holds 1024.
    ASSERT_EQ(link.IoFiles().size(), 1u);
    std::vector<uint32_t> references;
    for (const auto& item : *link.IoFiles()[0]->GetLinkList())
        if (item->GetTag() == DRI_TAG_SYMBOL_REF) references.push_back(item->GetValue());
    EXPECT_EQ(references, std::vector<uint32_t>{1024u});
}

// The next build reads the offsets to check an on-line change: a file that
// cannot be written is an error naming it, and the link stands.
TEST_F(LinkSequenceTest, AnOffsetsFileThatCannotBeWrittenIsAnErrorNamingIt) {
    WriteResourceFiles();
    fs::create_directory(Path("Res1_LinkInfo.mtc"));  // no file can be put there
    ASSERT_EQ(link.Link(inputs), 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{dlk_msg::OFFSETS_FILE});
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_NE(sink.lines[0].text.find(Path("Res1_LinkInfo.mtc")), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(link.GetErrorCount(), 1);
    EXPECT_FALSE(fs::exists(Path("Res1_LinkInfo.mtc.tmp")));
}

TEST_F(LinkSequenceTest, TheSimulatorIsLaidOutWithoutReport) {
    WriteResourceFiles();
    fs::rename(Path("IO.rtc"), Path("IO.rws"));
    fs::rename(Path("GlobalVariable.rtc"), Path("GlobalVariable.rws"));
    inputs.extension = ".xws";
    inputs.dataExtension = ".rws";
    ASSERT_EQ(link.Link(inputs), 0);
    EXPECT_TRUE(link.IsFullRelink());
    EXPECT_FALSE(link.Report().IsOpen());
    EXPECT_FALSE(fs::exists(Path("Res1_MdfLinkReport.mtc")));
    EXPECT_FALSE(fs::exists(Path("Res1_LinkInfo.mtc")));
}

TEST_F(LinkSequenceTest, AMissingIoFileStopsTheLinkWithItsReaderMessage) {
    WriteResourceFiles();
    fs::remove(Path("IO.rtc"));
    EXPECT_EQ(link.Link(inputs), DRI_READ_NOT_OPENED);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, dlk_msg::MODULE_READERS);
    EXPECT_EQ(sink.lines[0].number, DRI_READ_NOT_OPENED);
    EXPECT_NE(sink.lines[0].text.find(":" + Path("IO.rtc") + ":"), std::string::npos) << sink.lines[0].text;
    EXPECT_TRUE(link.MainList().empty());
    EXPECT_FALSE(fs::exists(Path("Res1_LinkInfo.mtc")));
}

TEST_F(LinkSequenceTest, AMissingPouFileIsCountedAndNothingIsLaidOut) {
    WriteResourceFiles();
    Drb_CResourcePou pou;
    pou.m_strName = "MAIN";
    pou.m_strPath = Path("MAIN.xtc");
    pou.m_lNumber = 1;
    pous.push_back(pou);
    EXPECT_NE(link.Link(inputs), 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{DRI_READ_NOT_OPENED});
    // The line names the object file and its POU, not the source compiled last.
    EXPECT_NE(sink.lines[0].text.find(":" + Path("MAIN.xtc") + ":"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(sink.lines[0].pou, "MAIN");
    EXPECT_EQ(link.GetErrorCount(), 1);
    EXPECT_TRUE(link.MainList().empty());
}

TEST_F(LinkSequenceTest, BlocksAndFunctionsKeepTheNumbersOfThePreviousBuildAndTheirLocalsArePlaced) {
    WriteResourceFiles();
    pous = {WritePouFile("MAIN", 1), WritePouFile("AUX", 2)};
    // The target runs the function AUX as POU 1 and the block MAIN as POU 2.
    WriteFile(Path("Res1_SymbolsDebug.s.xtc"), Cat({Sz("[POU]\r\nP1=AUX,F,1,3,1\r\nP2=MAIN,B,1,3,2\r\n")}));
    ASSERT_EQ(link.Link(inputs), 0);
    ASSERT_EQ(link.PouRecords().size(), 2u);
    EXPECT_EQ(link.PouRecords()[0].m_strName, "AUX");
    EXPECT_EQ(link.PouRecords()[0].m_lNumber, 1);
    EXPECT_EQ(link.PouRecords()[1].m_strName, "MAIN");
    EXPECT_EQ(link.PouRecords()[1].m_lNumber, 2);
    ASSERT_NE(link.FindVariable("COUNT", "MAIN"), nullptr);
    ASSERT_NE(link.FindVariable("COUNT", "AUX"), nullptr);
    EXPECT_NE(link.FindVariable("COUNT", "MAIN")->m_ulAddress, link.FindVariable("COUNT", "AUX")->m_ulAddress);
    EXPECT_NE(link.PreviousSymbols(), nullptr);
}

TEST_F(LinkSequenceTest, AReportThatCannotBeCreatedIsAnErrorOnlyWhenAnOnLineChangeIsWanted) {
    WriteResourceFiles();
    fs::create_directory(Path("Res1_MdfLinkReport.mtc"));  // no file can be made there
    const auto reader = [](const std::string&, Dlk_IoConfiguration&) { return true; };
    {
        // No previous symbols: no on-line change is wanted.
        Dlk_CLinkData first;
        first.SetBlockTable(&blocks);
        inputs.ioConfigurationReader = reader;
        EXPECT_EQ(first.Link(inputs), 0);
        EXPECT_TRUE(sink.lines.empty());
    }
    WriteFile(Path("Res1_SymbolsDebug.s.xtc"), Cat({Sz("[POU]\r\n")}));
    inputs.ioConfigurationReader = reader;
    EXPECT_EQ(link.Link(inputs), 0);
    EXPECT_EQ(linker_test::MessageNumbers(sink), std::vector<int32_t>{dlk_msg::REPORT_CREATE});
    EXPECT_EQ(link.GetErrorCount(), 1);
    EXPECT_TRUE(link.IsFullRelink());
}

TEST(LinkPathsTest, PreviousSymbolsAndTheStopFlag) {
    EXPECT_EQ(Dlk_PreviousSymbolsPath("/p/Res1", ".xtc"), "/p/Res1/Res1_SymbolsDebug.s.xtc");
    EXPECT_EQ(Dlk_PreviousSymbolsPath("/p/Res1", ".xws"), "/p/Res1/Res1_SymbolsDebug.s.xws");
    EXPECT_FALSE(IsBuildStopped());
    std::atomic<int> stop{0};
    Dlk_SetBuildStopFlag(&stop);
    EXPECT_FALSE(IsBuildStopped());
    stop = 1;
    EXPECT_TRUE(IsBuildStopped());
    Dlk_SetBuildStopFlag(nullptr);
}

TEST(LinkerMessagesTest, EveryReaderCodeHasAText) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t code : {DRI_READ_NOT_OPENED, DRI_READ_SYMBOL_MISSING, DRI_READ_DAMAGED}) {
        std::string text;
        EXPECT_TRUE(errors.GetModuleText(dlk_msg::MODULE_READERS, code, text)) << code;
        EXPECT_FALSE(text.empty()) << code;
    }
}

}  // namespace link_sequence_test
