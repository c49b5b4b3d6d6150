// The identity shared by the module headers of a resource build, taken from
// the module header data file or set value by value.
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dxi_Header.h"
#include "toolchain/linker/tests/RecordBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace header_identity_test {

struct Identity {
    std::string name;
    int32_t format, date, compilation, user;
    std::string module;
    bool operator==(const Identity&) const = default;
};

Identity Current() {
    return {dxi_CHeader::GetName(),           dxi_CHeader::GetFormatVersion(),    dxi_CHeader::GetCompilationDate(),
            dxi_CHeader::GetCompilationVersion(), dxi_CHeader::GetUserModuleVersion(), dxi_CHeader::GetModuleName()};
}

void PrintTo(const Identity& i, std::ostream* os) {
    *os << i.name << "," << i.format << "," << i.date << "," << i.compilation << "," << i.user << "," << i.module;
}

TEST(HeaderIdentityTest, TheHeaderDataFileGivesNameVersionsAndDate) {
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "dxi_header_identity.xdf").string();
    // Name record, target name, format version, date, compilation version, user version.
    WriteFile(path, Cat({R(10, Sz("RDCC_MODULE_ID")), R(23, Sz("SIMULATOR")), R(54, Le32(8)),
                         R(54, Le32(0x5F000001)), R(54, Le32(12)), R(54, Le32(3)), R(11)}));
    dri_CDataFile file;
    ASSERT_EQ(file.GetObjectFile(path), DRI_READ_OK);
    std::filesystem::remove(path);

    dxi_CHeader::SetIdentityFromHeaderData(file.GetObjectList(), "Res1_Conf");
    EXPECT_EQ(Current(), (Identity{"SIMULATOR", 8, 0x5F000001, 12, 3, "Res1_Conf"}));

    // An empty list changes the module name only.
    dxi_CHeader::SetIdentityFromHeaderData({}, "Res1_Pou_MAIN");
    EXPECT_EQ(Current(), (Identity{"SIMULATOR", 8, 0x5F000001, 12, 3, "Res1_Pou_MAIN"}));

    // A short list keeps the values it does not carry.
    dri_CItemList shortList;
    shortList.push_back(std::make_unique<dri_CItemText>(23, 6, "OTHER", 0));
    shortList.push_back(std::make_unique<dri_CItemLong>(54, 4, 9));
    dxi_CHeader::SetIdentityFromHeaderData(shortList, "M");
    EXPECT_EQ(Current(), (Identity{"OTHER", 9, 0x5F000001, 12, 3, "M"}));

    // Values given one by one clear the date.
    dxi_CHeader::SetIdentity("NET", 8, 2, 1, "NetworkConf");
    EXPECT_EQ(Current(), (Identity{"NET", 8, 0, 2, 1, "NetworkConf"}));
}

TEST(HeaderIdentityTest, AHeaderTableCarriesItsKind) {
    EXPECT_EQ(dxi_CHeader(DXI_TABLE_HEADER).GetKind(), 29);
    EXPECT_EQ(dxi_CHeader().GetKind(), 0);
}

}  // namespace header_identity_test
