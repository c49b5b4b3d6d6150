// The on-line modification module: its tables in module order for what the
// change holds, the bytes of a small change, its file names, and the
// modules and files that are not made.
#include <filesystem>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_MdfUpdate.h"
#include "toolchain/image/Dxi_MdfUpdateTables.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/Dxi_MdfUpdateFixture.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Dxi_Header.h"
#include "platform/paths/Paths.h"
#include "shared/messages/ERR_Error.h"

namespace mdf_update_test {

using namespace image_test;
namespace fs = std::filesystem;

uint32_t LongAt(const Bytes& bytes, size_t at) {
    return ShortAt(bytes, at) | static_cast<uint32_t>(ShortAt(bytes, at + 2)) << 16;
}

const std::vector<uint8_t> kInitTables = {9, 11, 16, 12, 13, 14, 15, 17, 18};

// What the linker hands over for a change, and the generator of its module
// in a resource folder "RES1" of its own.
class MdfUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        dxi_CHeader::SetIdentity("SIMULATOR", 8, 12, 3, "RES1");
        errors.SetErrorFilePath(kMessageFile);
        generator.SetReporter(&errors, &sink);
        folder = plat::paths::Join(
            plat::paths::Join(::testing::TempDir(),
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()),
            "RES1");
        fs::remove_all(folder);
        ASSERT_TRUE(plat::paths::CreateDirectories(folder));
        link.numberMaps[link.DRIVERS] = &drivers;
        link.numberMaps[link.COMPLEX_DEVICES] = &complexDevices;
        link.numberMaps[link.SIMPLE_DEVICES] = &simpleDevices;
    }
    void TearDown() override { dxi_CHeader::SetIdentity("", 0, 0, 0, ""); }

    void Variable(const std::string& name, int16_t kind, uint32_t va, const std::string& value) {
        auto v = InitialisedVariable(name, kind, va, value);
        v->m_ulSize = 4;
        link.initialisation.push_back(v.get());
        variables.push_back(std::move(v));
    }
    // The change of the sample: a re-initialised INT, an added instance of
    // a standard block class new to the application, a changed driver.
    void SampleChange() {
        Variable("I1", DLK_TYPE_INT, 0x0400, "16#1234");
        types.Add(link.changeMap, "TON", 5);
        types.Add(link.addedInstanceTypes, "TON", 5, {{"T1", 0x0410}});
        drivers[0].m_lIndex = 1;
        drivers[0].m_lBits = Dlk_CIoChange::WIRED;
    }
    int32_t Build() {
        generator.SetLinkResults(link);
        return generator.BuildModule();
    }
    std::string ModulePath() const { return plat::paths::Join(folder, "RES1_MdfUpdate.xtc"); }
    std::string ListingPath() const { return plat::paths::Join(folder, "RES1_MdfUpdate.ttc"); }
    // A file of an earlier build under the name.
    static void Stale(const std::string& path) { std::ofstream(path) << "earlier build"; }
    // A folder under the name a file is written through, so that it cannot be.
    static void Blocked(const std::string& path) {
        fs::create_directories(path + ".part");
        std::ofstream(path + ".part/keep") << "x";
    }

    ModelScope scope;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    std::vector<std::unique_ptr<Dlk_CVariable>> variables;
    mdf_update_fixture::BlockTypes types;
    dxi_NumberMap drivers, complexDevices, simpleDevices;
    dxi_CResourceImage::LinkValues link;
    DXI_CGenerateMdfUpdateFile generator;
    std::string folder;
};

TEST_F(MdfUpdateTest, ModuleOfASmallChange) {
    SampleChange();
    ASSERT_EQ(Build(), 0);
    const dxi_CTableList& tables = generator.GetTables();
    std::vector<uint8_t> kinds = {DXI_KIND_MODULE_HEADER, DXI_KIND_MDF_MAIN,
                                  DXI_KIND_MDF_UPDSTDFBL};
    kinds.insert(kinds.end(), kInitTables.begin(), kInitTables.end());
    kinds.push_back(DXI_KIND_MDF_IOPARAM);
    ASSERT_EQ(Kinds(tables), kinds);

    // Header 84 bytes ("RES1", "MDFUPD_MODULE"), then __MDF_MAIN 12,
    // __MDF_UPDSTDFBL 36 at 96, the directory 92 at 132, the eight tables
    // 4 + 4 + 8 + 4 + 12 + 16 + 8 + 12 from 224, __MDF_IOPARAM 20 at 292.
    EXPECT_EQ(tables[1]->GetBytes(), (Bytes{2, 0, 3, 0, 96, 0, 132, 0, 0x24, 0x01, 0, 0}));
    EXPECT_EQ(tables[2]->GetBytes(),
              (Bytes{1, 0, 8, 0, 1,  0, 16, 0,  //
                     5, 0, 1, 0, 0,  0, 0,  0,  //
                     5, 0, 1, 0, 32, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x04, 0, 0}));
    const Bytes& directory = tables[3]->GetBytes();
    ASSERT_EQ(directory.size(), 92u);
    EXPECT_EQ(LongAt(directory, 0), 224u);  // "__INIT_BOOL" behind the module's own tables
    EXPECT_EQ(tables[10]->GetBytes(), (Bytes{0x00, 0x04, 0x34, 0x12, 0, 0, 0, 0}));
    EXPECT_EQ(tables[12]->GetBytes(),
              (Bytes{1, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));

    const Bytes& header = tables[0]->GetBytes();
    ASSERT_EQ(header.size(), 84u);
    EXPECT_EQ(LongAt(header, 28), 0u);    // module ID parameter
    EXPECT_EQ(LongAt(header, 32), 312u);  // total size
    EXPECT_EQ(LongAt(header, 36), 228u);  // without the header
    EXPECT_EQ(LongAt(header, 48), 84u);   // data block
    EXPECT_EQ(std::string(header.begin() + 69, header.begin() + 83),
              std::string("MDFUPD_MODULE", 14));

    ASSERT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_FILE_WRITTEN);
    EXPECT_EQ(ReadBytes(ModulePath()), Concatenated(tables));
    const std::string listing = ReadText(ListingPath());
    size_t at = 0;
    for (const char* title :
         {"****** __RDCC_MODULE_ID ******", "****** __MDF_MAIN ******",
          "****** __MDF_UPDSTDFBL ******", "****** __MDF_UPDINITVAR ******",
          "****** __INIT_LINT_ULINT_LREAL ******", "****** __MDF_IOPARAM ******"}) {
        at = listing.find(title, at);
        EXPECT_NE(at, std::string::npos) << title;
    }
    EXPECT_EQ(listing.find("__INITVAR "), std::string::npos);
}

// Which tables the module holds, and which addresses "__MDF_MAIN" gives.
TEST_F(MdfUpdateTest, TablesFollowWhatTheChangeHolds) {
    struct Case {
        const char* name;
        bool variable, newClass, unlistedInstance, driver, simpleDevice;
        std::vector<uint8_t> after;  // the kinds behind the header and __MDF_MAIN
        bool addresses[3];           // class table, initial values, I/O parameters
    };
    std::vector<uint8_t> init = kInitTables;
    const Case cases[] = {
        {"nothing", false, false, false, false, false, {}, {false, false, false}},
        {"variables", true, false, false, false, false, init, {false, true, false}},
        {"simple device", false, false, false, false, true, {54}, {false, false, true}},
        {"unlisted instances", false, false, true, false, false, {}, {false, false, false}},
        {"new class", false, true, false, true, false, {48, 54}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        variables.clear();
        types.Clear();
        link.initialisation.clear();
        link.changeMap.clear();
        link.addedInstanceTypes.clear();
        drivers.clear();
        simpleDevices.clear();
        if (c.variable) Variable("D", DLK_TYPE_DINT, 0x0400, "7");
        if (c.newClass) types.Add(link.changeMap, "CTU", 2);
        if (c.unlistedInstance) types.Add(link.addedInstanceTypes, "BLINK", 7, {{"B1", 0x0530}}, 0);
        if (c.driver) drivers[4].m_lBits = Dlk_CIoChange::CHANNEL_STATIC;
        if (c.simpleDevice) simpleDevices[2].m_lBits = Dlk_CIoChange::SIMPLE_DEVICE_OEM;
        ASSERT_EQ(Build(), 0);
        std::vector<uint8_t> kinds = {DXI_KIND_MODULE_HEADER, DXI_KIND_MDF_MAIN};
        kinds.insert(kinds.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Kinds(generator.GetTables()), kinds);
        const Bytes& main = generator.GetTables()[1]->GetBytes();
        ASSERT_EQ(main.size(), 12u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(ShortAt(main, 4 + 2 * k) != 0, c.addresses[k]) << k;
    }
}

TEST_F(MdfUpdateTest, FileNamesByCodeExtension) {
    for (const auto& [extension, listing] :
         {std::pair<const char*, const char*>{"xtc", "ttc"}, {"xws", "tws"}, {"xcc", "tcc"}}) {
        EXPECT_EQ(DXI_CGenerateMdfUpdateFile::GetModuleFileName("/p/C1/RES1", extension),
                  std::string("/p/C1/RES1/RES1_MdfUpdate.") + extension);
        EXPECT_EQ(DXI_CGenerateMdfUpdateFile::GetListingFileName("/p/C1/RES1", extension),
                  std::string("/p/C1/RES1/RES1_MdfUpdate.") + listing);
    }
    ASSERT_EQ(Build(), 0);
    EXPECT_EQ(generator.CreateFile(folder, "xws", 0), DXI_FILE_WRITTEN);
    EXPECT_TRUE(fs::exists(plat::paths::Join(folder, "RES1_MdfUpdate.xws")));
    EXPECT_FALSE(fs::exists(plat::paths::Join(folder, "RES1_MdfUpdate.tws")));
}

// An invalid initial value is reported once; the module is left unfinished
// and no file stands under its names.
TEST_F(MdfUpdateTest, InvalidInitialValueWritesNoFile) {
    SampleChange();
    Variable("BIG", DLK_TYPE_DINT, 0x0404, "5000000000");
    Stale(ModulePath());
    Stale(ListingPath());
    EXPECT_EQ(Build(), 3);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].text,
              "0::0,0:0003-0001::The initial value 5000000000 of BIG is not valid for its type\n");
    EXPECT_TRUE(generator.GetTables()[0]->GetBytes().empty());
    EXPECT_TRUE(generator.GetTables()[1]->GetBytes().empty());
    EXPECT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_MODULE_NOT_WRITTEN);
    EXPECT_FALSE(fs::exists(ModulePath()));
    EXPECT_FALSE(fs::exists(ListingPath()));
}

TEST_F(MdfUpdateTest, ModuleNotBuiltIsNotWritten) {
    EXPECT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_MODULE_NOT_WRITTEN);
    EXPECT_FALSE(fs::exists(ModulePath()));
}

// A file that cannot be created is a failure the caller sees, traced, and
// leaves no file of an earlier build under its name; the other file is
// still written.
TEST_F(MdfUpdateTest, FilesThatCannotBeCreated) {
    SampleChange();
    ASSERT_EQ(Build(), 0);
    {
        TraceCapture trace("mdf_update_module_trace.txt");
        Stale(ModulePath());
        Stale(ListingPath());
        Blocked(ModulePath());
        EXPECT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_MODULE_NOT_WRITTEN);
        EXPECT_FALSE(fs::exists(ModulePath()));
        ASSERT_TRUE(fs::exists(ListingPath()));
        EXPECT_NE(ReadText(ListingPath()), "earlier build");
        EXPECT_NE(trace.Text().find(
                      " DXI_CGenerateMdfUpdateFile::CreateFile1 ; File could not be created"),
                  std::string::npos);
        fs::remove_all(ModulePath() + ".part");
    }
    {
        TraceCapture trace("mdf_update_listing_trace.txt");
        Stale(ListingPath());
        Blocked(ListingPath());
        EXPECT_EQ(generator.CreateFile(folder, "xtc", 1), DXI_LISTING_NOT_WRITTEN);
        EXPECT_EQ(ReadBytes(ModulePath()), Concatenated(generator.GetTables()));
        EXPECT_FALSE(fs::exists(ListingPath()));
        EXPECT_NE(trace.Text().find(
                      " DXI_CGenerateMdfUpdateFile::CreateFile 2 ; File could not be created"),
                  std::string::npos);
    }
}

}  // namespace mdf_update_test
