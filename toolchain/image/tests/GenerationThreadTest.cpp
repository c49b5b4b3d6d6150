// Two image generations on two threads at once, each with its build's own
// memory model, generation sizes, resource check sum and header values,
// give the bytes they give one after the other.
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dxi_Header.h"

#include <thread>

namespace generation_thread_test {

using namespace image_test;

struct Target {
    const char* name;
    int byteOrder;
    int addressWidth;
    uint32_t resourceCheckSum;
};

// A constants module (its header and two tables) generated as one build
// does: its own generation and header values bound while it runs.
Bytes GenerateModule(const Target& target) {
    dxi_CGeneration generation;
    dxi_CHeader::Identity identity;
    dxi_CGenerationScope boundGeneration(generation);
    dxi_CHeaderScope boundIdentity(identity);

    DDM_CMemoryModel model;
    model.m_cUnitFactor = 1;
    model.m_lByteOrder = target.byteOrder;
    model.m_lMaxAlign = 4;
    model.SetAddressSize(target.addressWidth);
    dxi_CCode::SetMemoryModel(&model);
    dxi_CBinTable::InitSizes(model);
    dri_CItemList headerData;
    headerData.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 10, target.name, 0));
    for (uint32_t v : {8u, 0x5F000001u, 12u, 3u}) headerData.push_back(Long(v));
    dxi_CHeader::SetIdentityFromHeaderData(headerData, "RES1");
    dxi_CModuleHeader::SetResourceCheckSum(target.resourceCheckSum);

    dxi_CTableList tables;
    tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    for (uint32_t v : {0x11111111u, 0x22222222u}) {
        auto table = std::make_unique<dxi_CBinTable>(9);
        table->NewItemList() = List(Long(v), Short(7));
        table->AddValue(0x1234, static_cast<uint16_t>(dxi_CBinTable::GetAddressNbBytes()),
                        dxi_CBinTable::GetAddressItemTag());
        table->Encode(DXI_WRITE_TEXTS);
        tables.push_back(std::move(table));
    }
    tables[0]->CreateHeader(0, DXI_MODULE_CONSTANTS, tables, tables[1].get());
    Bytes bytes;
    for (const auto& table : tables)
        bytes.insert(bytes.end(), table->GetBytes().begin(), table->GetBytes().end());
    dxi_CCode::SetMemoryModel(nullptr);
    return bytes;
}

TEST(GenerationThreadTest, TwoGenerationsOnTwoThreadsKeepTheirOwnSizesAndHeader) {
    const Target simulator{"SIMULATOR", 0, 16, 0xABCD1234};
    const Target swapped{"TARGET32", 1, 32, 0x01020304};
    const Bytes first = GenerateModule(simulator);
    const Bytes second = GenerateModule(swapped);
    // The header starts with the target's name; the resource check sum is
    // the third long, low byte first on the simulator, high byte first on
    // the swapped target.
    ASSERT_GT(first.size(), 28u);
    ASSERT_GT(second.size(), 28u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 9), "SIMULATOR");
    EXPECT_EQ(std::string(second.begin(), second.begin() + 8), "TARGET32");
    EXPECT_EQ(Bytes(first.begin() + 20, first.begin() + 24), (Bytes{0x34, 0x12, 0xCD, 0xAB}));
    EXPECT_EQ(Bytes(second.begin() + 20, second.begin() + 24), (Bytes{1, 2, 3, 4}));
    // A 32-bit address, aligned on 4 behind the short, makes each table
    // four bytes longer (12 instead of 8).
    EXPECT_EQ(second.size(), first.size() + 8);

    constexpr int kRounds = 200;
    auto run = [](const Target& target, const Bytes& expected, int& mismatches) {
        for (int k = 0; k < kRounds; ++k)
            if (GenerateModule(target) != expected) ++mismatches;
    };
    int firstMismatches = 0, secondMismatches = 0;
    std::thread a(run, std::cref(simulator), std::cref(first), std::ref(firstMismatches));
    std::thread b(run, std::cref(swapped), std::cref(second), std::ref(secondMismatches));
    a.join();
    b.join();
    EXPECT_EQ(firstMismatches, 0);
    EXPECT_EQ(secondMismatches, 0);
}

}  // namespace generation_thread_test
