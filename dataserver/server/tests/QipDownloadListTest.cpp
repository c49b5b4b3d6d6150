// The list of a resource download read from the download order module:
// either byte order, entries in the module's order, and malformed or
// incomplete modules refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dataserver/server/Qip_Download.h"
#include "dataserver/server/Qip_DownloadOptions.h"
#include "dataserver/server/Qip_ResCache.h"
#include "platform/testsupport/TestEnv.h"
#include "shared/checks/CRC_Accumulator.h"

namespace qip_download_list_test {

class AnyTarget : public Qip_ITargetQueries {
public:
    uint32_t GetTargetRdccVersion() override { return 12; }
    int32_t GetTargetCapabilities(Qip_SCapabilities&) override { return 0; }
};

// A download order module as the build writes it: the header (format at
// 16, module check sum at 24, total size at 32, data size at 36, the
// offsets of the name, the module name and the data at 40, 44 and 48, the
// resource name, the module name padded to 4 bytes), then the data: count,
// records offset, the records and the names.
constexpr size_t kDataAt = 92;
std::string OrderModule(const std::vector<std::pair<std::string, uint16_t>>& pous, bool bigEndian) {
    std::string data(4 + 4 * pous.size(), '\0');
    auto put16 = [&](std::string& s, size_t at, uint16_t v) {
        s[at + (bigEndian ? 0 : 1)] = static_cast<char>(v >> 8);
        s[at + (bigEndian ? 1 : 0)] = static_cast<char>(v & 0xFF);
    };
    put16(data, 0, static_cast<uint16_t>(pous.size()));
    put16(data, 2, 4);
    for (size_t i = 0; i < pous.size(); ++i) {
        put16(data, 4 + 4 * i, static_cast<uint16_t>(data.size()));
        put16(data, 6 + 4 * i, pous[i].second);
        data += pous[i].first + '\0';
    }
    std::string header(64, '\0');
    header.replace(0, 9, "SIMULATOR");
    header += std::string("R1") + '\0' + "DOWNLOAD_ORDER_MODULE" + '\0';
    header.resize(kDataAt, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            header[at + (bigEndian ? 3 - k : k)] = static_cast<char>(v >> (8 * k));
    };
    put32(16, 8);
    put32(24, CRC_CAccumulator().Compute(data.data(), data.size()));
    put32(32, static_cast<uint32_t>(kDataAt + data.size()));
    put32(36, static_cast<uint32_t>(data.size()));
    put32(40, 64);
    put32(44, 67);
    put32(48, kDataAt);
    return header + data;
}

class QipDownloadListTest : public ::testing::Test {
protected:
    QipDownloadListTest() {
        ResCacheConfigure(Qip_SCacheSettings{});  // a real target's modules (".xtc")
        std::filesystem::create_directories(folder);
        for (const char* file : {"R1_Conf.xtc", "R1_Pou_MAIN.xtc", "R1_Pou_AUX.xtc"})
            std::ofstream(folder + "/" + file, std::ios::binary) << std::string(100, 'x');
    }
    int32_t List(const std::string& order, std::vector<DownloadFileEntry>& list) {
        std::ofstream(folder + "/R1_DwlOrder.xtc", std::ios::binary | std::ios::trunc) << order;
        AnyTarget target;
        return DownloadExtractInfoForResource(cache, target, folder, "R1", list, QIP_LIST_DOWNLOAD);
    }

    plat::testsupport::TestEnv env;
    std::string folder = env.Path("P/C1/R1");
    Qip_ResCache cache;
};

TEST_F(QipDownloadListTest, TheOrderModuleNamesThePousInEitherByteOrder) {
    for (bool big : {false, true}) {
        std::vector<DownloadFileEntry> list;
        // Records name the POU or already its module file.
        ASSERT_EQ(List(OrderModule({{"AUX", 2}, {"R1_Pou_MAIN.xtc", 1}}, big), list), 3) << big;
        EXPECT_EQ(list[0].kind, QIP_DWN_CONFIGURATION);
        EXPECT_EQ(list[0].tableFormat, 8u);
        EXPECT_EQ(std::filesystem::path(list[1].path).filename(), "R1_Pou_MAIN.xtc");
        EXPECT_EQ(std::filesystem::path(list[2].path).filename(), "R1_Pou_AUX.xtc");
        EXPECT_EQ(list[2].size, 100u);
    }
}

TEST_F(QipDownloadListTest, MalformedOrIncompleteModulesAreRefused) {
    std::vector<DownloadFileEntry> list;
    const std::string good = OrderModule({{"MAIN", 1}}, true);
    const struct {
        std::string order;
        int32_t result;
    } cases[] = {
        {OrderModule({{"MAIN", 1}, {"AUX", 1}}, true), QIP_ERR_ORDER_DAMAGED},  // a number twice
        {OrderModule({{"MAIN", 3}}, true), QIP_ERR_ORDER_DAMAGED},              // beyond the count
        {good + '\0', QIP_ERR_ORDER_DAMAGED},                    // longer than its header says
        {OrderModule({{"GONE", 1}}, true), QIP_ERR_MODULE_MISSING},  // no such module
    };
    for (const auto& c : cases) {
        EXPECT_EQ(List(c.order, list), c.result);
        EXPECT_TRUE(list.empty());
    }
    // Cut anywhere, in its header or its data, the module names why.
    for (size_t size = 0; size < good.size(); ++size) {
        EXPECT_EQ(List(good.substr(0, size), list), QIP_ERR_ORDER_SHORT) << size;
        EXPECT_TRUE(list.empty());
    }
    std::filesystem::remove(folder + "/R1_DwlOrder.xtc");
    AnyTarget target;
    EXPECT_EQ(DownloadExtractInfoForResource(cache, target, folder, "R1", list, QIP_LIST_DOWNLOAD),
              QIP_ERR_MODULE_MISSING);
}

TEST_F(QipDownloadListTest, EveryDamagedByteOfTheOrderModulesDataIsRefused) {
    const std::string good = OrderModule({{"AUX", 2}, {"R1_Pou_MAIN.xtc", 1}}, false);
    std::vector<DownloadFileEntry> list;
    ASSERT_EQ(List(good, list), 3);
    // Each byte of the data, and the stored check sum itself.
    std::vector<size_t> places{24, 27};
    for (size_t at = kDataAt; at < good.size(); ++at) places.push_back(at);
    for (const size_t at : places) {
        for (const uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}}) {
            std::string damaged = good;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            EXPECT_EQ(List(damaged, list), QIP_ERR_MODULE_CHECK_SUM) << at;
            EXPECT_TRUE(list.empty());
        }
    }
}

TEST_F(QipDownloadListTest, EveryDamagedByteOfTheOrderModulesHeaderThatIsUsedIsRefused) {
    for (bool big : {false, true}) {
        const std::string good = OrderModule({{"AUX", 2}, {"R1_Pou_MAIN.xtc", 1}}, big);
        std::vector<DownloadFileEntry> list;
        ASSERT_EQ(List(good, list), 3);
        // The sizes and offsets (32 to 51), the resource name and the module
        // name with their ends (64 to 88).
        std::vector<size_t> places;
        for (size_t at = 32; at < 52; ++at) places.push_back(at);
        for (size_t at = 64; at < 89; ++at) places.push_back(at);
        for (const size_t at : places) {
            for (const uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}}) {
                std::string damaged = good;
                damaged[at] = static_cast<char>(damaged[at] ^ flip);
                const int32_t result = List(damaged, list);
                EXPECT_TRUE(result == QIP_ERR_ORDER_DAMAGED || result == QIP_ERR_ORDER_SHORT)
                    << at << " " << int{flip} << " " << big << ": " << result;
                EXPECT_TRUE(list.empty());
            }
        }
    }
}

TEST_F(QipDownloadListTest, TheServersRdccValidationChecksTheCodeLevelOfAResourceWithoutSwitches) {
    const std::string ini = env.Path("Qip.INI");
    std::ofstream(ini) << "[RDCC]\nEnableRdccValidation=1\n";
    ResCacheConfigure(Qip_ReadCacheSettings(ini, false));
    std::vector<DownloadFileEntry> list;
    // Without the configuration's network module the code level is unknown.
    EXPECT_EQ(List(OrderModule({{"MAIN", 1}}, false), list), QIP_ERR_NO_NETWORK_MODULE);
    std::string module(64, '\0');
    module[16] = 13;  // table format 13: above the target's level 12
    std::ofstream(env.Path("P/C1/C1_NetworkConf.xtc"), std::ios::binary) << module;
    EXPECT_EQ(List(OrderModule({{"MAIN", 1}}, false), list), QIP_ERR_TARGET_TOO_OLD);
    // Off by default: the module is not looked at.
    ResCacheConfigure(Qip_ReadCacheSettings(env.Path("missing.ini"), false));
    EXPECT_EQ(List(OrderModule({{"MAIN", 1}}, false), list), 2);
}

TEST_F(QipDownloadListTest, TheConfigurationFolderIsFoundWhateverTheCaseOfItsName) {
    // The server's name of the configuration differs in case from its folder.
    const std::string configuration = env.Path("P/C1");
    std::ofstream(configuration + "/C1_NetworkConf.xtc", std::ios::binary) << std::string(64, '\0');
    std::vector<DownloadFileEntry> list;
    ASSERT_EQ(DownloadListNetworkFiles(cache, env.Path("P/c1"), "c1", list), 1);
    EXPECT_EQ(list[0].path, configuration + "/C1_NetworkConf.xtc");
    // The user folder is made in the configuration's folder, not beside it.
    EXPECT_TRUE(std::filesystem::is_directory(configuration + "/To Download"));
    EXPECT_FALSE(std::filesystem::exists(env.Path("P/c1")));
}

}  // namespace qip_download_list_test
