// The data files of a resource: resource definition, module header,
// hierarchy and program definition.
#include "toolchain/config/DDC_Hierarchy.h"
#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/tests/DDC_TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>


using namespace ddc_test;

namespace {

using Messages = std::vector<std::pair<int32_t, int32_t>>;

struct ResourceFilesTest : DataFileTest {
    ResourceFilesTest() {
        settings.errorChecking = 16;
        settings.startMode = 1;
        settings.cycleTiming = 100;
        settings.sfcGain = 8;
        settings.sfcOffset = 18;
        settings.onLineMemory = 0x12345;
        defres.SetContext(&ctx);
    }
    std::vector<Rec> Head() const {
        return {Name("DEFRES"),
                V16(16), Txt("  * Error checking"),
                V16(1), Txt("  * Start mode"),
                V16(100), Txt("  * Cycle timing"),
                V16(8), Txt("  * SFC Dynamic Evolution Gain factor"),
                V16(18), Txt("  * SFC Dynamic Evolution Offset factor"),
                V16(0), Txt("  * Offset to extended OEM parameters"),
                V32(0x12345), Txt("  * Memory for on line modification")};
    }
    DrsCResourceSettings settings;
    DrsCDefRes defres;
};

TEST_F(ResourceFilesTest, ResourceDefinitionWithoutOemParameters) {
    EXPECT_EQ(defres.GenerateResParFile(Path("ResPar.cnf"), settings, {}), DDC_WRITTEN);
    std::vector<Rec> expected = Head();
    expected.push_back(End());
    EXPECT_EQ(ReadRecords(Path("ResPar.cnf")), expected);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(ResourceFilesTest, ResourceDefinitionEndsWithItsOemParametersInListOrder) {
    DopCOemList list;
    ASSERT_EQ(Dop_BuildList({{{0, "Mode", 0, 2, DOP_FORMAT_SHORT, "", 0, ""}, "16#FF"},
                             {{0, "Name", 0, 1, DOP_FORMAT_STRING, "", 0, ""}, "ABC"}},
                            &ctx, list),
              0);
    EXPECT_EQ(defres.GenerateResParFile(Path("ResPar.cnf"), settings, list), DDC_WRITTEN);
    std::vector<Rec> expected = Head();
    expected.insert(expected.end(), {V16(255), Txt(" * OEM parameter : Mode ; Value : 16#FF"), Txt("ABC"),
                                     Txt(" * OEM parameter : Name ; Value : ABC"), End()});
    EXPECT_EQ(ReadRecords(Path("ResPar.cnf")), expected);
}

TEST_F(ResourceFilesTest, SixteenBitSettingsOutOfRangeAreRefused) {
    settings.errorChecking = 70000;
    settings.sfcOffset = -40000;
    EXPECT_EQ(defres.GenerateResParFile(Path("ResPar.cnf"), settings, {}), DDC_VALUE_REFUSED);
    EXPECT_FALSE(std::filesystem::exists(Path("ResPar.cnf")));
    EXPECT_EQ(Posted(), (Messages{{14, 900}, {14, 900}}));
    EXPECT_TRUE(PostedNames("error checking"));
    EXPECT_TRUE(PostedNames("70000"));
    EXPECT_TRUE(PostedNames("-40000"));
    EXPECT_EQ(ctx.GetErrorCount(), 2);

    settings.errorChecking = 65535;
    settings.sfcOffset = -32768;
    EXPECT_EQ(defres.GenerateResParFile(Path("ResPar.cnf"), settings, {}), DDC_WRITTEN);
    EXPECT_EQ(ReadRecords(Path("ResPar.cnf"))[1], V16(0xFFFF));
}

TEST_F(ResourceFilesTest, AParameterThatDoesNotConvertKeepsThePreviousFile) {
    ASSERT_EQ(defres.GenerateResParFile(Path("ResPar.cnf"), settings, {}), DDC_WRITTEN);
    const std::vector<uint8_t> before = ReadBytes(Path("ResPar.cnf"));
    DopCOemList list;
    list.push_back(std::make_unique<DopCOemParameter>());
    bool cut = false;
    list[0]->m_strName = "Speed";
    list[0]->SetValue(DOP_FORMAT_SHORT, "fast", "Speed", cut);  // never checked
    settings.cycleTiming = 5;
    EXPECT_EQ(defres.GenerateResParFile(Path("ResPar.cnf"), settings, list), DDC_VALUE_REFUSED);
    EXPECT_EQ(Posted(), (Messages{{14, 2}}));
    EXPECT_EQ(ReadBytes(Path("ResPar.cnf")), before);
}

TEST_F(ResourceFilesTest, EveryWriterAnswersFailureWhenItsFileCannotBeCreated) {
    const std::string path = MissingFolderPath("data");
    DhcCHeader header;
    header.SetContext(&ctx);
    dhyCDefHie hierarchy;
    hierarchy.SetContext(&ctx);
    DprCDefProg programs;
    programs.SetContext(&ctx);
    EXPECT_EQ(defres.GenerateResParFile(path, settings, {}), DDC_FILE_FAILED);
    EXPECT_EQ(header.GenerateHeaderFile(path, "T", 8, 1, 0), DDC_FILE_FAILED);
    EXPECT_EQ(hierarchy.GenerateHierarchyFile(path, {}, {}, 16, 0, 0), DHY_FILE_FAILED);
    EXPECT_EQ(programs.GenerateDefProgFile(path, {}), DDC_FILE_FAILED);
    EXPECT_EQ(Posted(), (Messages{{14, 901}, {14, 901}, {14, 901}, {14, 901}}));
    for (const Tov_OutputLine& l : sink.lines) EXPECT_NE(l.text.find(path), std::string::npos) << l.text;
    EXPECT_EQ(ctx.GetErrorCount(), 4);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ResourceFilesTest, AFolderThatCannotBeWrittenKeepsThePreviousFile) {
    DhcCHeader header;
    header.SetContext(&ctx);
    ASSERT_EQ(header.GenerateHeaderFile(Path("Header"), "T", 8, 1, 0), DDC_WRITTEN);
    const std::vector<uint8_t> before = ReadBytes(Path("Header"));
    // A folder where the file's partial copy would go: no one, not even the
    // superuser, can open it as a file.
    std::filesystem::create_directory(Path("Header") + ".part");
    EXPECT_EQ(header.GenerateHeaderFile(Path("Header"), "OTHER", 8, 2, 0), DDC_FILE_FAILED);
    std::filesystem::remove(Path("Header") + ".part");
    EXPECT_EQ(Posted(), (Messages{{14, 901}}));
    EXPECT_TRUE(PostedNames(Path("Header")));
    EXPECT_EQ(ReadBytes(Path("Header")), before);
}

TEST_F(ResourceFilesTest, ModuleHeaderCarriesTargetVersionsAndTheTimeOfWriting) {
    DhcCHeader header;
    header.SetClock([](std::time_t*) -> std::time_t { return 0x5F000001; });
    EXPECT_EQ(header.GenerateHeaderFile(Path("Header.xdf"), "SIMULATOR_WITH_A_LONG_NAME", 8, 12, 0), DDC_WRITTEN);
    EXPECT_EQ(ReadRecords(Path("Header.xdf")),
              (std::vector<Rec>{Name("RDCC_MODULE_ID"), Txt("SIMULATOR_WITH_A_LONG_NAME"), V32(8), V32(0x5F000001),
                                V32(12), V32(0), End()}));

    DhcCHeader now;
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    EXPECT_EQ(now.GenerateHeaderFile(Path("Header.xdf"), "T", 8, 1, 0), DDC_WRITTEN);
    const std::vector<uint8_t> date = ReadRecords(Path("Header.xdf"))[3].payload;
    const uint32_t written = date[0] | date[1] << 8 | date[2] << 16 | uint32_t(date[3]) << 24;
    EXPECT_GE(written, before);
    EXPECT_LE(written, static_cast<uint32_t>(std::time(nullptr)));
}

std::vector<Rec> Counts(uint16_t before, uint16_t after, uint16_t sfc, uint16_t children, uint16_t fn) {
    return {V16(before), Txt("  * number of cyclic program before SFC"),
            V16(after), Txt("  * number of cyclic program after SFC"),
            V16(sfc), Txt("  * number of SFC program"),
            V16(children), Txt("  * number of SFC child"),
            V16(fn), Txt("  * number of function and FB")};
}

TEST_F(ResourceFilesTest, HierarchyOfCyclicProgramsOnly) {
    dhyCDefHie hierarchy;
    EXPECT_EQ(hierarchy.GenerateHierarchyFile(Path("Hierarchy"), {2, 1, 0, 0, 5}, {}, 16, 3, 2), DDC_WRITTEN);
    std::vector<Rec> expected = {Name("__DEFHIE"), BeginSymb()};
    for (const Rec& r : Counts(2, 1, 0, 0, 5)) expected.push_back(r);
    expected.insert(expected.end(), {V32(3), V32(2), End()});
    EXPECT_EQ(ReadRecords(Path("Hierarchy")), expected);
}

TEST_F(ResourceFilesTest, HierarchyNamesItsSfcPousAndReferencesThemByAddressWidth) {
    // Symbol record of SFC POU n: no array table, type n, the 32-bit item
    // size, no value, number n, user address -1, attribute and value kind 0.
    auto symbol = [](uint8_t n, uint8_t size, const std::string& name) {
        Rec r{31, {0, 0, 0, 0, n, 0, 0, 0, size, 0, 0, 0, 0, 0, 0, 0, n, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}};
        r.payload.insert(r.payload.end(), name.begin(), name.end());
        r.payload.push_back(0);
        return r;
    };
    const std::vector<dhyCPou> pous = {{"MAIN_SFC", 0}, {"CHILD", 1}};
    for (int32_t width : {16, 32}) {
        SCOPED_TRACE(width);
        dhyCDefHie hierarchy;
        hierarchy.m_lClass3Size = 4;
        EXPECT_EQ(hierarchy.GenerateHierarchyFile(Path("Hierarchy"), {0, 0, 1, 1, 0}, pous, width, 0, 0),
                  DDC_WRITTEN);
        const Rec ref1 = width == 32 ? Rec{50, {1, 0, 0, 0}} : Rec{50, {1, 0}};
        const Rec ref2 = width == 32 ? Rec{50, {2, 0, 0, 0}} : Rec{50, {2, 0}};
        std::vector<Rec> expected = {Name("__DEFHIE"), symbol(1, 4, "MAIN_SFC"), symbol(2, 4, "CHILD"), BeginSymb()};
        for (const Rec& r : Counts(0, 0, 1, 1, 0)) expected.push_back(r);
        expected.insert(expected.end(), {ref1, V16(0), Txt("  * POU : MAIN_SFC, SFC number and level"), ref2, V16(1),
                                         Txt("  * POU : CHILD, SFC number and level"), V32(0), V32(0), End()});
        EXPECT_EQ(ReadRecords(Path("Hierarchy")), expected);
    }
}

TEST_F(ResourceFilesTest, ProgramDefinitionsByTargetKindAndLevel) {
    DprCDefProg writer;
    EXPECT_EQ(writer.GenerateDefProgFile(Path("DefProg.cnf"), {}), DDC_WRITTEN);
    EXPECT_EQ(ReadRecords(Path("DefProg.cnf")), (std::vector<Rec>{Name("DEFPROG"), End()}));

    const std::vector<DprCPrg> programs = {{1, 0, "CYCLIC", 1}, {5, 0, "FN", 2}, {6, 0, "FB", 3},
                                           {7, 2, "SFCFB", 4},  {4, 1, "KID", 5}, {9, 0, "ODD", 6}};
    EXPECT_EQ(writer.GenerateDefProgFile(Path("DefProg.cnf"), programs), DDC_WRITTEN);
    EXPECT_EQ(ReadRecords(Path("DefProg.cnf")),
              (std::vector<Rec>{Name("DEFPROG"),
                                V16(1), V16(0), Txt("  * POU : CYCLIC, type and level"),
                                V16(5), V16(0), Txt("  * POU : FN, type and level"),
                                V16(5), V16(0), Txt("  * POU : FB, type and level"),
                                V16(6), V16(2), Txt("  * POU : SFCFB, type and level"),
                                V16(4), V16(1), Txt("  * POU : KID, type and level"),
                                V16(0), V16(0), Txt("  * POU : ODD, type and level"), End()}));
}

}  // namespace
