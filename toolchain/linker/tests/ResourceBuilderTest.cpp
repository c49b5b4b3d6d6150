// The resource build driver after the link: the data files read back into
// the image (with POU numbers and bound addresses filled in), the image
// generated through its generator or reported as not generated, the report
// values, the map file and the download order, each failure counted.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/linker/Drb_ResourceBuilder.h"
#include "toolchain/linker/tests/DriverTestSupport.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"
#include "toolchain/linker/tests/RecordBytes.h"
#include "shared/messages/ERR_Error.h"

namespace resource_builder_test {

namespace fs = std::filesystem;

// Reads in binary so that the "\r\n" line ends compare byte for byte on every platform. A file
// that cannot be opened gives an empty string, so a comparison with expected text fails rather
// than throws.
std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using linker_test::kEmptyData;
using linker_test::kEmptySymbols;

// A fake link: what the driver asks of it is recorded, its answers are set.
class FakeLink : public Drb_ILinkedResource {
public:
    // Zero lets the build go on. Any other value is expected back unchanged from Build, with none
    // of the later steps run.
    int32_t Link(const Drb_BuildRequest&, const Drb_CBuildSwitches&) override { return linkResult; }
    int32_t GetErrorCount() const override { return 0; }
    bool IsBuildStopped() const override { return stopped; }
    void HandToImage(dxi_CResourceImage&) override { handed = true; }
    std::vector<Dri_CObjectFile*> IoFiles() override { return {}; }
    void CodeFlags(int32_t& first, int32_t& second) const override { first = 1, second = 0; }
    SYM_CSymbolFile* PreviousSymbols() override { return nullptr; }
    void ReportNumbering(int32_t code) override { numbering = code; }
    void CollectInitialised() override {}
    // The commas are added whatever the values are, so "0,0,0," is a report of three zeros and an
    // empty overall value, while an empty `image` means this was not called at all.
    void ReportImage(const std::string& checksum, const std::string& date,
                     const std::string& version, const std::string& overall) override {
        image = checksum + "," + date + "," + version + "," + overall;
    }
    const Dlk_LinkResults& MapResults() override { return results; }
    bool CheckAddresses() override { return addressesOk; }

    int32_t linkResult = 0;
    bool stopped = false, handed = false, addressesOk = true;
    int32_t numbering = 0;
    std::string image;
    Dlk_LinkResults results;
};

using FakeGenerator = linker_test::FakeImageGenerator;

class ResourceBuilderTest : public ::testing::Test {
protected:
    // The last three folder levels matter: "Res1" is the prefix of the output files the tests look
    // for, and the network test expects all three in the module name.
    ResourceBuilderTest() {
        errors.SetErrorFilePath(kMessageFile);
        folder = fs::path(::testing::TempDir()) / "drb_build" / "Proj" / "Cfg1" / "Res1";
        // Clears what an interrupted run may have left. The tests check that files are absent as
        // well as present, so an old output file would falsify them.
        fs::remove_all(folder.parent_path().parent_path());
        fs::create_directories(folder);
        request = linker_test::Request(folder.string(), &sink, &errors, &model);
        // The request names two POUs but the link's results only MAIN, so the expected download
        // order has a single line while the image still gets both POUs.
        request.pous = {Pou("MAIN", DRB_POU_PROGRAM), Pou("VALVE", DRB_POU_FUNCTION_BLOCK)};
        Dlk_CPouNumber first;
        first.m_strName = "MAIN";
        link.results.pous = {first};
        builder.SetGenerateFlags(1, 1, 1, 0);
        builder.SetResourcePosition(2);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test program.
    ~ResourceBuilderTest() override {
        std::error_code ignored;
        fs::remove_all(folder.parent_path().parent_path(), ignored);
    }
    static Drb_CResourcePou Pou(const std::string& name, uint8_t kind) {
        Drb_CResourcePou p;
        p.m_strName = name;
        p.m_ucKind = kind;
        return p;
    }
    void WriteDataFiles() { linker_test::WriteEmptyDataFiles(folder.string()); }
    // Gives the numbers in the order of the messages. The tests compare the whole vector, so an
    // extra, missing or reordered message fails them too.
    std::vector<int32_t> Numbers() const { return linker_test::MessageNumbers(sink); }

    // The request is made with the addresses of the sink, the errors and the model, so these stay
    // declared ahead of it and are destroyed after it.
    ERR_CError errors;
    Tov_CCollectingSink sink;
    DDM_CMemoryModel model;
    fs::path folder;
    Drb_BuildRequest request;
    FakeLink link;
    Drb_CResourceBuilder builder;
    // No image generator unless a test hands one.
    linker_test::ScopedImageGenerator noGenerator{nullptr};
};

TEST_F(ResourceBuilderTest, UnreadableDataFilesAreEachAnErrorNamingTheFileAndNoImageIsBuilt) {
    FakeGenerator generator;
    // Replaces the null generator the fixture starts with. Without this line the build would end
    // in the "not generated" case and not show that the unreadable files alone hold the image
    // back.
    dxi_CResourceImage::SetGenerator(&generator);
    WriteDataFiles();
    fs::remove(folder / "Hierarchy.rtc");
    fs::remove(folder / "ResPar.cnf");
    // The return value and GetErrorCount are different counts: two unreadable files give 1 here
    // but 2 errors below.
    EXPECT_EQ(builder.Build(request, link), 1);
    EXPECT_EQ(Numbers(),
              (std::vector<int32_t>{dlk_msg::DATA_FILE_UNREADABLE, dlk_msg::DATA_FILE_UNREADABLE}));
    // ResPar.cnf comes first although it was removed last: the messages follow the order in which
    // the driver reads the files.
    EXPECT_NE(sink.lines[0].text.find((folder / "ResPar.cnf").string()), std::string::npos);
    EXPECT_NE(sink.lines[1].text.find((folder / "Hierarchy.rtc").string()), std::string::npos);
    EXPECT_EQ(builder.GetErrorCount(), 2);
    EXPECT_EQ(generator.written, 0);
    EXPECT_EQ(link.image, "0,0,0,");
    // The link's own files are still written.
    EXPECT_TRUE(fs::exists(folder / "Res1_TC.map"));
    EXPECT_EQ(Text(folder / "DwlOrder.txt"), "MAIN\r\n");
}

TEST_F(ResourceBuilderTest, WithoutAnImageGeneratorTheBuildSaysTheImageIsNotGenerated) {
    WriteDataFiles();
    EXPECT_EQ(builder.Build(request, link), 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{dlk_msg::IMAGE_NOT_GENERATED}));
    EXPECT_EQ(builder.GetErrorCount(), 1);
    EXPECT_EQ(link.image, "0,0,0,");
    // The download information belongs to a generated image, so it must not appear when there is
    // none.
    EXPECT_FALSE(fs::exists(folder / "Res1_Dwl.txt"));
}

TEST_F(ResourceBuilderTest, AGeneratedImageGivesItsValuesAndEveryResourceItsDownloadInformation) {
    FakeGenerator generator;
    dxi_CResourceImage::SetGenerator(&generator);
    WriteDataFiles();
    // An old update module of both names goes when the image has no update tables.
    WriteFile((folder / "Res1_MdfUpdate.xtc").string(), kEmptyData);
    WriteFile((folder / "Res1_MdfUpdate.ttc").string(), kEmptyData);
    uint32_t checksum = 0;
    EXPECT_EQ(builder.Build(request, link, &checksum), 0);
    EXPECT_TRUE(link.handed);
    // The same checksum leaves by two ways: as a number through the optional third argument, and
    // as "BEEF", without a prefix, in the report below.
    EXPECT_EQ(checksum, 0xBEEFu);
    EXPECT_EQ(generator.pous, 2u);
    // POU numbers start at 1, so position 0 of the list holds number 1 and position 1 holds number
    // 2.
    EXPECT_EQ(builder.Image().GetPouList()[0]->m_lNumber, 1);
    EXPECT_EQ(builder.Image().GetPouList()[1]->m_lNumber, 2);
    // CRC of "1234": register from 0xFFFFFFFF, constant 0xA000A001, LSB first.
    uint32_t crc = 0xFFFFFFFF;
    // Worked out here bit by bit so that the expectation does not lean on the code under test. For
    // '1' (0x31) the register becomes 0xFFFFFFCE; its low bit is 0, so it shifts to 0x7FFFFFE7;
    // that low bit is 1, so the next step gives 0x3FFFFFF3 ^ 0xA000A001 = 0x9FFF5FF2. There is no
    // final inversion.
    for (char c : std::string("1234")) {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA000A001u : crc >> 1;
    }
    char overall[16];
    std::snprintf(overall, sizeof overall, "0x%08X", crc);
    EXPECT_EQ(link.image, std::string("BEEF,20261217,3,") + overall);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(builder.GetErrorCount(), 0);
    // Resource 2 of the build gets its download information too.
    EXPECT_EQ(
        Text(folder / "Res1_Dwl.txt"),
        "[VARIABLE]\r\nVarWithLREALType = 1\r\nVarWithLINTType = 0\r\nVarWithNewDataType = 0\r\n"
        "[FUNCTION]\r\nUseExtGstartGrst = 1\r\nTgtSuprtOptimizedTic = 0\r\n");
    EXPECT_FALSE(fs::exists(folder / "Res1_MdfUpdate.xtc"));
    EXPECT_FALSE(fs::exists(folder / "Res1_MdfUpdate.ttc"));
}

TEST_F(ResourceBuilderTest, FailuresOfTheGeneratorAndOfTheLinkFilesAreCounted) {
    FakeGenerator generator;
    // Makes the generator fail with code 3 before anything is written, which is why `written`
    // stays 0 below.
    generator.tables = 3;
    dxi_CResourceImage::SetGenerator(&generator);
    WriteDataFiles();
    // A folder with the name of an output file makes opening that file for writing fail, without
    // depending on access rights.
    fs::create_directories(folder / "Res1_TC.map");
    fs::create_directories(folder / "DwlOrder.txt");
    link.addressesOk = false;
    EXPECT_EQ(builder.Build(request, link), 2);
    EXPECT_EQ(generator.written, 0);
    EXPECT_EQ(link.image, "0,0,0,");
    // Code 3 has no message; the two files that could not be written have.
    EXPECT_EQ(Numbers(),
              (std::vector<int32_t>{dlk_msg::MAP_FILE_WRITE, dlk_msg::DOWNLOAD_ORDER_WRITE}));
    EXPECT_NE(sink.lines[0].text.find("Res1_TC.map"), std::string::npos);
    // The generator's failure gives no message, and this count matches the two file messages.
    EXPECT_EQ(builder.GetErrorCount(), 2);
}

TEST_F(ResourceBuilderTest, ModulesThatCannotBeWrittenAreAnErrorNamingTheFolder) {
    FakeGenerator generator;
    generator.writeResult = DXI_MODULES_NOT_WRITTEN;
    dxi_CResourceImage::SetGenerator(&generator);
    WriteDataFiles();
    EXPECT_NE(builder.Build(request, link), 0);
    // The write was tried once and failed, unlike a table failure, where it is not reached.
    EXPECT_EQ(generator.written, 1);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{dlk_msg::MODULES_WRITE}));
    EXPECT_NE(sink.lines[0].text.find(folder.string()), std::string::npos);
    EXPECT_EQ(builder.GetErrorCount(), 1);
    // No download information for modules that are not there.
    EXPECT_FALSE(fs::exists(Drb_DownloadInfoPath(folder.string())));
}

TEST_F(ResourceBuilderTest, ASimulatorGetsNoDownloadOrderAndAFailedOrStoppedLinkEndsTheBuild) {
    FakeGenerator generator;
    dxi_CResourceImage::SetGenerator(&generator);
    WriteDataFiles();
    request.simulation = true;
    // For a simulator a failed address check does not count: the build below still returns 0.
    link.addressesOk = false;
    EXPECT_EQ(builder.Build(request, link), 0);
    EXPECT_FALSE(fs::exists(folder / "DwlOrder.txt"));
    EXPECT_TRUE(fs::exists(folder / "Res1_TC.map"));

    // First round: the link returns 5 and Build passes it on. Second round: the link returns 0 but
    // is stopped, which ends the build just the same, with result 0.
    for (const bool stopped : {false, true}) {
        FakeLink ended;
        ended.linkResult = stopped ? 0 : 5;
        ended.stopped = stopped;
        // A new builder for each round, so that no image or count from the build above carries
        // over.
        Drb_CResourceBuilder other;
        EXPECT_EQ(other.Build(request, ended), ended.linkResult);
        EXPECT_FALSE(ended.handed);
        EXPECT_TRUE(ended.image.empty());
    }
}

TEST_F(ResourceBuilderTest, ANetworkModuleNeedsItsHeaderItsFileAndAGenerator) {
    const std::string network = (folder / "Network.xtc").string();
    // The calls below add one missing thing at a time, so each failure has a single cause.
    // Messages and the error count add up over the calls, hence three of each before the generator
    // is set.
    auto generate = [&](bool project) {
        return builder.GenerateNetworkModule(network, folder.string(), "xtc", &model, project, &errors, &sink);
    };
    EXPECT_FALSE(generate(true));  // no "Header.rtc"
    WriteFile((folder / "Header.rtc").string(), kEmptyData);
    WriteFile((folder / "Header.rc").string(), kEmptyData);
    EXPECT_FALSE(generate(true));  // no network file
    WriteFile(network, kEmptySymbols);
    EXPECT_FALSE(generate(false));  // no generator
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{dlk_msg::DATA_FILE_UNREADABLE, dlk_msg::DATA_FILE_UNREADABLE,
                                               dlk_msg::IMAGE_NOT_GENERATED}));
    EXPECT_NE(sink.lines[0].text.find("Header.rtc"), std::string::npos);
    EXPECT_EQ(builder.GetErrorCount(), 3);
    FakeGenerator generator;
    dxi_CResourceImage::SetGenerator(&generator);
    EXPECT_TRUE(generate(true));
    // The name is the last three folder names joined by backslashes, whatever separator the
    // platform uses.
    EXPECT_EQ(builder.Image().GetModuleName(), "Proj\\Cfg1\\Res1");
}

}  // namespace resource_builder_test

namespace resource_builder_title_test {

// Both kinds of separator count on every platform, and repeated closing ones are all dropped:
// "/build/Res1//" gives "Res1". A path of nothing but a separator gives an empty title.
TEST(ResourceBuilderTitleTest, TheFileTitleIsTheFolderNameWithOrWithoutItsClosingSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/build/Res1_WS", "Res1_WS"}, {"/build/Res1_WS/", "Res1_WS"}, {"C:\\build\\Res1\\", "Res1"},
        {"/build/Res1//", "Res1"},     {"/", ""},
    };
    for (const auto& [folder, title] : cases) EXPECT_EQ(Drb_CResourceBuilder::FileTitle(folder), title) << folder;
}

}  // namespace resource_builder_title_test
