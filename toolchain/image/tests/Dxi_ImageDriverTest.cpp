// The image driver: the header values from the header data file, the two
// symbols modules built debug first with the resource check sum, the
// configuration, constants, POU, update and download order modules, the
// files written only after a whole build, the network modules.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "toolchain/config/tests/TypeFixture.h"
#include "toolchain/image/Dxi_ImageDriver.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dxi_Header.h"
#include "toolchain/linker/tests/DriverTestSupport.h"
#include "shared/symbols/SymbolFile.h"

namespace image_driver_test {

using namespace image_test;
namespace fs = std::filesystem;

// A resource "RES1" with its header data file, three variables (one a
// temporary), a program, and the build's type table.
class ImageDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        types.types.SetFallbackSizes(4, 4);
        folder = fs::path(::testing::TempDir()) / "image_driver_test" / "RES1";
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        image.Setup(folder.string(), "xtc", &model.model, 2);
        auto& items = header.GetObjectList();
        items.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 9, "SIMULATOR", 0));
        for (uint32_t value : {8u, 0x5F000001u, 0xCu, 2u})
            items.push_back(std::make_unique<dri_CItemLong>(DXI_TAG_LONG, 4, value));
        image.SetDataFile(dxi_CResourceImage::HEADER, &header);
        pou.m_strName = "Main";
        pou.m_lNumber = 1;
        image.AddPou(&pou);
        Var("Speed", "DINT", 0x100);
        Var("Limit", "LREAL", 0x108);
        Var("tmp", "INT", 0x200, "Main")->m_lTemporary = 1;
        image.Link().types = &types.types;
        for (const char* name : {"Main", "Aux"}) {
            auto& file = *pouFiles.emplace_back(std::make_unique<dri_CPouFile>());
            file.SetName(name);
            file.SetPouNumber(static_cast<int32_t>(pouFiles.size()));
            file.GetObjectList().push_back(std::make_unique<dri_CItemCode>(7, 2));
            image.Link().pouFiles.push_back(&file);
        }
    }
    void TearDown() override {
        dxi_CHeader::SetIdentity("", 0, 0, 0, "");
        dxi_CModuleHeader::SetResourceCheckSum(0);
    }
    Dlk_CVariable* Var(const std::string& name, const char* type, uint32_t va,
                       const std::string& owner = "") {
        auto& v = *owned.emplace_back(std::make_unique<Dlk_CVariable>());
        v.m_strName = name;
        v.m_strOwner = owner;
        v.m_sScope = owner.empty() ? DLK_SCOPE_GLOBAL : DLK_SCOPE_LOCAL;
        v.m_sDirection = DLK_DIR_INTERNAL;
        v.m_ulAddress = va;
        v.m_pTypeSymbol = types.types.FindByName(type);
        image.Link().main.push_back(&v);
        return &v;
    }
    std::string FilePath(const std::string& suffix, const std::string& extension = "xtc") const {
        return (folder / ("RES1" + suffix + "." + extension)).string();
    }

    ModelScope model;
    ResourceTypes types;
    fs::path folder;
    dri_CDataFile header;
    Drb_CImagePou pou;
    std::vector<std::unique_ptr<dri_CPouFile>> pouFiles;
    std::vector<std::unique_ptr<Dlk_CVariable>> owned;
    dxi_CResourceImage image;
    dxi_CImageDriver driver;
};

// The modules are built in memory with the header values of the data
// file, the debug module's check sum is the resource check sum and the
// target module's; nothing is written while the build runs.
TEST_F(ImageDriverTest, BuildsEveryModuleInMemoryWithTheDebugCheckSum) {
    int32_t date = 0, version = 0;
    driver.SetIdentity(image, date, version);
    EXPECT_EQ(date, 0x5F000001);
    EXPECT_EQ(version, 0xC);
    EXPECT_EQ(dxi_CHeader::GetName(), "SIMULATOR");
    EXPECT_EQ(dxi_CHeader::GetModuleName(), "RES1");

    uint32_t checksum = 0;
    EXPECT_EQ(driver.BuildTables(image, checksum), 0);
    EXPECT_NE(checksum, 0u);
    EXPECT_EQ(checksum, driver.DebugSymbols().GetCheckSum());
    EXPECT_EQ(driver.TargetSymbols().GetCheckSum(), checksum);
    EXPECT_EQ(dxi_CModuleHeader::GetResourceCheckSum(), checksum);
    EXPECT_EQ(driver.DebugSymbols().GetTemporaryList().size(), 1u);
    // A module of four tables for each POU; the download order names their
    // files and carries the check sum.
    EXPECT_EQ(driver.PouModules().GetTables().size(), 6u);
    const dxi_CDwlOrderList& order = driver.DownloadOrder().GetDwlOrderList();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0].name, "RES1_Pou_Main.xtc");
    EXPECT_EQ(order[1].name, "RES1_Pou_Aux.xtc");
    EXPECT_EQ(order[1].order, 2);
    EXPECT_FALSE(driver.ConfigurationModule().GetTables().empty());
    EXPECT_FALSE(driver.ConstantsModule().GetTables().empty());
    EXPECT_FALSE(fs::exists(FilePath("_SymbolsDebug")));
}

// A POU module bigger than the target's address space stops the image with
// code 1: the download order is still built, nothing can be written.
TEST_F(ImageDriverTest, APouModuleTooBigStopsTheImage) {
    model.model.m_lMaxBlockSize = 32;
    uint32_t checksum = 0;
    EXPECT_EQ(driver.BuildTables(image, checksum), 1);
    EXPECT_FALSE(driver.DownloadOrder().GetTables().empty());
    std::string texts;
    EXPECT_EQ(driver.WriteModules(image, {}, texts), DXI_MODULES_NOT_WRITTEN);
    EXPECT_TRUE(fs::is_empty(folder));
}

// An image that stopped is over too: its check sum goes back to 0, so a
// network module made after it does not carry the stopped resource's sum.
TEST_F(ImageDriverTest, AStoppedImageLeavesNoResourceCheckSum) {
    const auto blockSize = model.model.m_lMaxBlockSize;
    model.model.m_lMaxBlockSize = 32;
    uint32_t checksum = 0;
    ASSERT_EQ(driver.BuildTables(image, checksum), 1);
    ASSERT_NE(checksum, 0u);
    EXPECT_EQ(dxi_CModuleHeader::GetResourceCheckSum(), 0u);

    model.model.m_lMaxBlockSize = blockSize;
    dri_CDataFile network;
    network.GetObjectList().push_back(std::make_unique<dri_CItemLong>(DXI_TAG_LONG, 4, 1));
    const fs::path path = folder.parent_path() / "NetworkConf.rtc";
    driver.WriteNetworkModule(image, path.string(), network, true);
    std::ifstream module(folder.parent_path() / "NetworkConf.xtc", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(module), {}};
    // The resource check sum: behind the 16 characters of the target name
    // and the format version.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(std::vector<char>(bytes.begin() + 20, bytes.begin() + 24), std::vector<char>(4, 0));
}

// Through the image: every module file, the overall check sum of the
// configuration and POU modules' texts for a TIC target.
TEST_F(ImageDriverTest, TheImageWritesEveryModule) {
    int32_t result = -1;
    {
        linker_test::ScopedImageGenerator scoped(&driver);
        result = image.Generate(dxi_WriteSwitches{});
    }
    ASSERT_EQ(result, DXI_GENERATED);
    EXPECT_EQ(image.GetCompilationDate(), 0x5F000001);
    for (const char* module : {"_Conf", "_Constants", "_Pou_Main", "_Pou_Aux", "_SymbolsDebug",
                               "_SymbolsTarget", "_DwlOrder"})
        EXPECT_TRUE(fs::exists(FilePath(module))) << module;
    EXPECT_EQ(image.GetOverallChecksumText(),
              dxi_CResourceImage::OverallChecksumText(
                  driver.ConfigurationModule().GetCheckSumText() +
                  driver.PouModules().GetCheckSumText()));
    EXPECT_NE(image.GetOverallChecksumText(), "0xFFFFFFFF");
}

// The files once built: both symbols files, the debug one read by the
// symbols-file reader with every variable at its address and the image's
// identity; the data-type facts of a download build; the resource check sum
// back to 0.
TEST_F(ImageDriverTest, WritesBothSymbolsFilesAfterTheBuild) {
    int32_t date = 0, version = 0;
    driver.SetIdentity(image, date, version);
    uint32_t checksum = 0;
    driver.BuildTables(image, checksum);
    std::string texts = "stale";
    ASSERT_EQ(driver.WriteModules(image, {}, texts), 0);
    EXPECT_EQ(dxi_CModuleHeader::GetResourceCheckSum(), 0u);
    EXPECT_TRUE(fs::exists(FilePath("_SymbolsTarget")));
    EXPECT_FALSE(fs::exists(FilePath("_SymbolsDebug", "ttc")));  // no listing asked
    EXPECT_EQ(texts, driver.ConfigurationModule().GetCheckSumText() +
                         driver.PouModules().GetCheckSumText());

    SYM_CSymbolFile reader;
    ASSERT_EQ(reader.OpenPath(FilePath("_SymbolsDebug"), SYM_CSymbolFile::kLoadFull), 1);
    uint32_t stamp = 0, readDate = 0, readVersion = 0;
    reader.GetMainInfo(stamp, readDate, readVersion);
    EXPECT_EQ(stamp, checksum);
    EXPECT_EQ(readDate, 0x5F000001u);
    EXPECT_EQ(readVersion, 0xCu);
    for (const auto& v : owned)
        if (!v->m_lTemporary) {
            const SYM_SVarInfo* found = reader.FindVariable(v->m_ulAddress);
            ASSERT_NE(found, nullptr) << v->m_strName;
            EXPECT_EQ(found->name, v->m_strName);
        }

    Drb_DownloadInfo info;
    driver.SymbolFacts(info);
    EXPECT_TRUE(info.lrealVariable);
    EXPECT_FALSE(info.lintVariable);
    EXPECT_TRUE(info.newDataTypeVariable);
}

// An on-line change adds its update module, written with the others.
TEST_F(ImageDriverTest, AnOnlineChangeAddsTheUpdateModule) {
    uint32_t checksum = 0;
    driver.BuildTables(image, checksum);
    EXPECT_TRUE(driver.UpdateModule().GetTables().empty());

    image.Link().onlineChangeTables = 1;
    driver.BuildTables(image, checksum);
    EXPECT_FALSE(driver.UpdateModule().GetTables().empty());
    std::string texts;
    ASSERT_EQ(driver.WriteModules(image, {}, texts), 0);
    EXPECT_TRUE(fs::exists(FilePath("_MdfUpdate")));
}

// The symbols flag of the build gives both symbols listings; a file that
// cannot be written fails the modules, and nothing is written before a
// build.
TEST_F(ImageDriverTest, ListingsAndFilesNotWritten) {
    std::string texts;
    EXPECT_EQ(driver.WriteModules(image, {}, texts), DXI_MODULES_NOT_WRITTEN);
    EXPECT_TRUE(fs::is_empty(folder));

    Drb_CBuildSwitches switches;
    switches.m_lSymbols = 1;
    image.SetGenerateFlags(switches);
    uint32_t checksum = 0;
    driver.BuildTables(image, checksum);
    ASSERT_EQ(driver.WriteModules(image, {}, texts), 0);
    EXPECT_TRUE(fs::exists(FilePath("_SymbolsDebug", "ttc")));
    EXPECT_TRUE(fs::exists(FilePath("_SymbolsTarget", "ttc")));
    // The POU code and configuration flags ask for the other listings.
    EXPECT_FALSE(fs::exists(FilePath("_Pou_Main", "ttc")));
    EXPECT_FALSE(fs::exists(FilePath("_DwlOrder", "ttc")));

    driver.BuildTables(image, checksum);
    fs::create_directories(FilePath("_SymbolsTarget") + ".part/blocked");
    TraceCapture trace("image_driver_write.txt");
    EXPECT_EQ(driver.WriteModules(image, {}, texts), DXI_MODULES_NOT_WRITTEN);
    EXPECT_TRUE(fs::exists(FilePath("_SymbolsDebug")));
    EXPECT_FALSE(fs::exists(FilePath("_SymbolsTarget")));
}

// A network module: the project's or a configuration's, beside its data
// file, without compilation date or version.
TEST_F(ImageDriverTest, NetworkModulesBesideTheirDataFile) {
    int32_t date = 0, version = 0;
    driver.SetIdentity(image, date, version);
    dri_CDataFile network;
    network.GetObjectList().push_back(std::make_unique<dri_CItemLong>(DXI_TAG_LONG, 4, 1));
    const std::string path = (folder.parent_path() / "NetworkConf.rtc").string();
    driver.WriteNetworkModule(image, path, network, true);
    EXPECT_TRUE(fs::exists(folder.parent_path() / "NetworkConf.xtc"));
    EXPECT_EQ(dxi_CHeader::GetCompilationDate(), 0);
    EXPECT_EQ(dxi_CHeader::GetCompilationVersion(), 0);
}

}  // namespace image_driver_test
