// Hand-made module headers in both byte orders, load files cut into their
// modules, and the statuses the target answers with.
#include <set>

#include "simulator/image/tests/SimImageTestSupport.h"

namespace module_header_test {

using namespace sim_image_test;

TEST(ModuleHeaderTest, TheByteOrderIsTheOneInWhichTheNameOffsetReads64) {
    // Sim_CheckModule is not told the order, so it has to find it from the bytes: a name offset of
    // 64 read in the wrong order gives 0x40000000.
    for (Sim_EByteOrder order : {Sim_EByteOrder::HighFirst, Sim_EByteOrder::LowFirst}) {
        const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
        const std::vector<uint8_t> module = Module("POU_MAIN", data, 3, "Res", order);
        Sim_CModuleHeader header;
        ASSERT_EQ(Sim_CheckModule(module.data(), module.size(), header), Sim_EImageStatus::Ok);
        EXPECT_EQ(header.byteOrder, order);
        EXPECT_EQ(header.targetName, "SIMULATOR");
        EXPECT_EQ(header.formatVersion, 7u);
        EXPECT_EQ(header.moduleId, 3u);
        EXPECT_EQ(header.kind, SIM_MODULE_POU);
        EXPECT_EQ(header.PouName(), "MAIN");
        EXPECT_EQ(header.name, "Res");
        // 64 + "Res" + "POU_MAIN" with their zeros, to a multiple of 4.
        EXPECT_EQ(header.dataOffset, 80u);
        EXPECT_EQ(header.totalSize, 88u);
        EXPECT_EQ(header.generationDate, 20261217u);
    }
    // The values of a byte-swapped target, most significant byte first.
    uint8_t bytes[4] = {};
    Sim_StoreValue(bytes, 4, 0x12345678, Sim_EByteOrder::HighFirst);
    EXPECT_EQ(bytes[0], 0x12);
    // The bytes in memory are 12 34 56 78, so reading them in the other order reverses the value,
    // whatever the order of the host.
    EXPECT_EQ(Sim_LoadValue(bytes, 4, Sim_EByteOrder::LowFirst), 0x78563412u);
}

TEST(ModuleHeaderTest, ALoadFileIsCutIntoItsModulesAndTheirKindsAreNamed) {
    std::vector<uint8_t> file;
    for (const char* name : {"POU_A", "POU_BB", "CONSTANTS_MODULE"}) {
        // With 12 data bytes each, the name lengths make modules of 92, 96 and 104 bytes, so the
        // cut has to follow each header's own total size.
        const std::vector<uint8_t> module = Module(name, std::vector<uint8_t>(12, 0x5A));
        file.insert(file.end(), module.begin(), module.end());
    }
    std::vector<std::vector<uint8_t>> modules;
    ASSERT_EQ(Sim_SplitModules(file, modules), Sim_EImageStatus::Ok);
    ASSERT_EQ(modules.size(), 3u);
    Sim_CModuleHeader header;
    ASSERT_EQ(Sim_DecodeModuleHeader(modules[1].data(), modules[1].size(), header), Sim_EImageStatus::Ok);
    EXPECT_EQ(header.PouName(), "BB");
    EXPECT_EQ(Sim_ModuleKindOf("CONSTANTS_MODULE"), SIM_MODULE_CONSTANTS);
    EXPECT_EQ(Sim_ModuleKindOf("MDFUPD_MODULE"), SIM_MODULE_UPDATE);
    // The prefix alone names no POU, so it does not count as a POU module.
    EXPECT_EQ(Sim_ModuleKindOf("POU_"), SIM_MODULE_UNKNOWN);

    // A module name without its zero inside the header.
    std::vector<uint8_t> bad = Module("POU_A", std::vector<uint8_t>(4, 0));
    // "RESOURCE1" and its zero end at 74, and "POU_A" with its zero fills 74 to 79. The data at 80
    // starts with a zero, so a search running past the header would still find an end; the refusal
    // shows that it stops at the header.
    for (size_t at = 74; at < 80; ++at) bad[at] = 'X';
    EXPECT_EQ(Sim_DecodeModuleHeader(bad.data(), bad.size(), header), Sim_EImageStatus::BadHeader);
    // A trailing byte that is no module.
    file.push_back(0);
    EXPECT_EQ(Sim_SplitModules(file, modules), Sim_EImageStatus::Truncated);
}

TEST(ModuleHeaderTest, EveryRefusalHasItsOwnTextAndAnErrorStatus) {
    std::set<std::string> texts;
    EXPECT_EQ(Sim_ImageTargetStatus(Sim_EImageStatus::Ok), 0);
    // The loop counts through the numeric values, so it relies on the statuses being contiguous
    // and on TooBig being the last; one added after it would not be checked.
    for (int32_t s = static_cast<int32_t>(Sim_EImageStatus::Truncated);
         s <= static_cast<int32_t>(Sim_EImageStatus::TooBig); ++s) {
        const auto status = static_cast<Sim_EImageStatus>(s);
        EXPECT_NE(Sim_ImageTargetStatus(status), 0) << s;
        // insert gives false in `second` for a text already in the set, which is how two statuses
        // sharing a text are found.
        EXPECT_TRUE(texts.insert(Sim_ImageStatusText(status)).second) << s;
    }
}

}  // namespace module_header_test
