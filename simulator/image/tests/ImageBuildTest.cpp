// The modules the build library writes for a small ST project, read back:
// the configuration tables, the POU modules, the initial values in the
// resource's memory, the load files and a download in packets.
#include <algorithm>
#include <cstring>

#include "simulator/image/Sim_Download.h"
#include "simulator/image/Sim_LoadFiles.h"
#include "simulator/image/tests/SimImageTestSupport.h"

namespace image_build_test {

using namespace sim_image_test;

// The first initial value of a variable (not of a constant) of a kind.
const Sim_CInitValue* Find(const Sim_CResourceImage& image, Sim_EInitKind kind) {
    for (const Sim_CInitValue& v : image.initialValues)
        if (v.kind == kind && !v.constant) return &v;
    return nullptr;
}

uint64_t Read(const Sim_CResourceImage& image, const std::vector<uint8_t>& memory, uint32_t va, size_t width) {
    size_t at = 0;
    EXPECT_TRUE(image.VaToOffset(va, width, at)) << va;
    return at + width <= memory.size() ? Sim_LoadValue(memory.data() + at, width, image.format.byteOrder) : 0;
}

class ImageBuildTest : public BuiltProjectTest {};

TEST_F(ImageBuildTest, TheBuiltModulesDecodeIntoTheResourceImage) {
    ASSERT_TRUE(Build());
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_BuildImage(Configuration(), Pous(), image), Sim_EImageStatus::Ok);

    // The simulator target's modules: byte-swapped, 32-bit addresses.
    EXPECT_EQ(image.format.byteOrder, Sim_EByteOrder::HighFirst);
    EXPECT_EQ(image.format.addressBytes, 4u);
    EXPECT_EQ(image.configurationHeader.moduleName, "RESCONF_MODULE");
    EXPECT_EQ(image.ResourceName(), "Resource1");
    EXPECT_NE(image.ResourceCheckSum(), 0u);
    EXPECT_EQ(image.settings.cycleTiming, kCycleTime);

    // Three POU modules, each under the number its header carries, sized
    // as the configuration says.
    ASSERT_EQ(image.blocks.pouCount, 3u);
    std::vector<std::string> names;
    for (const auto& [number, pou] : image.pous) {
        EXPECT_EQ(pou.number, number);
        EXPECT_EQ(pou.bytes.size(), pou.header.totalSize);
        EXPECT_EQ(pou.header.resourceCheckSum, image.ResourceCheckSum());
        names.push_back(pou.name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"AUX", "COUNTER", "MAIN"}));
    std::vector<uint32_t> sizes;
    for (const auto& [number, pou] : image.pous) sizes.push_back(pou.header.totalSize);
    std::vector<uint32_t> announced = image.blocks.pouSizes;
    std::sort(sizes.begin(), sizes.end());
    std::sort(announced.begin(), announced.end());
    EXPECT_EQ(announced, sizes);

    // One program entry per POU: the two programs cyclic, the block with
    // the functions and blocks.
    ASSERT_EQ(image.programs.size(), 3u);
    for (const Sim_CProgramEntry& entry : image.programs)
        EXPECT_EQ(entry.kind, entry.name == "COUNTER" ? 5 : 1) << entry.name;
    EXPECT_EQ(image.hierarchy.cyclicBefore, 2);
    EXPECT_EQ(image.hierarchy.functionsAndBlocks, 1);
    EXPECT_TRUE(image.hierarchy.sfcPous.empty());

    // The variable area and the memory that holds it.
    EXPECT_GE(image.variables.firstVa, image.system.End());
    EXPECT_GT(image.variables.lastVaLimit, image.variables.firstVa);
    EXPECT_GE(image.DataSize(), image.variables.lastVaLimit);
    ASSERT_FALSE(image.blocks.dataBlockSizes.empty());
}

TEST_F(ImageBuildTest, TheInitialValuesStandInTheMemoryInTheTargetsByteOrder) {
    ASSERT_TRUE(Build());
    Sim_CResourceImage image;
    ASSERT_EQ(Sim_BuildImage(Configuration(), Pous(), image), Sim_EImageStatus::Ok);
    const std::vector<uint8_t> memory = image.InitialMemory();
    ASSERT_EQ(memory.size(), image.DataSize());

    // The constants of the code come first, then the variables.
    std::vector<uint64_t> longs;
    bool constants = true;
    for (const Sim_CInitValue& v : image.initialValues) {
        if (v.kind != Sim_EInitKind::Long) continue;
        EXPECT_TRUE(constants || !v.constant);
        constants = v.constant;
        if (!v.constant) longs.push_back(v.value);
    }
    std::sort(longs.begin(), longs.end());
    EXPECT_EQ(longs, (std::vector<uint64_t>{7, 42}));

    const Sim_CInitValue* flag = Find(image, Sim_EInitKind::Bool);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(Read(image, memory, flag->va, 1), 1u);
    const Sim_CInitValue* small = Find(image, Sim_EInitKind::Short);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Read(image, memory, small->va, 2), 0xFFFDu);
    size_t at = 0;
    ASSERT_TRUE(image.VaToOffset(small->va, 2, at));
    EXPECT_EQ(memory[at], 0xFF);  // most significant byte first
    EXPECT_EQ(memory[at + 1], 0xFD);

    const Sim_CInitValue* ratio = Find(image, Sim_EInitKind::LongLong);
    ASSERT_NE(ratio, nullptr);
    double value = 0;
    const uint64_t bits = Read(image, memory, ratio->va, 8);
    std::memcpy(&value, &bits, sizeof value);
    EXPECT_EQ(value, 1.5);

    // The STRING: its maximum length, its length and its characters.
    const Sim_CInitValue* label = Find(image, Sim_EInitKind::String);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->text.begin(), label->text.end()), "abc");
    ASSERT_TRUE(image.VaToOffset(label->va, 6, at));
    EXPECT_EQ(memory[at], 255);
    EXPECT_EQ(memory[at + 1], 3);
    EXPECT_EQ(std::string(memory.begin() + static_cast<std::ptrdiff_t>(at + 3),
                          memory.begin() + static_cast<std::ptrdiff_t>(at + 6)),
              "abc");
}

TEST_F(ImageBuildTest, LoadFilesAndADownloadInPacketsGiveTheSameImage) {
    ASSERT_TRUE(Build());
    Sim_CResourceImage built;
    ASSERT_EQ(Sim_BuildImage(Configuration(), Pous(), built), Sim_EImageStatus::Ok);

    // The load files of resource 26 in the project folder.
    EXPECT_EQ(Sim_LoadFilePath(project_, 26, "03"), project_ + "/QUN01A03");
    WriteFile(Sim_LoadFilePath(project_, 26, "03"), Configuration());
    std::vector<uint8_t> code;
    for (const auto& pou : Pous()) code.insert(code.end(), pou.begin(), pou.end());
    WriteFile(Sim_LoadFilePath(project_, 26, "01"), code);
    Sim_CResourceImage loaded;
    ASSERT_EQ(Sim_LoadFiles(project_, 26, loaded), Sim_EImageStatus::Ok);
    EXPECT_EQ(loaded.pous.size(), 3u);
    EXPECT_EQ(loaded.InitialMemory(), built.InitialMemory());
    EXPECT_EQ(Sim_LoadFiles(project_, 27, loaded), Sim_EImageStatus::MissingFile);

    // A download: the configuration, then every POU in packets of 100 bytes.
    constexpr size_t kPacket = 100;
    const auto send = [&](const std::vector<uint8_t>& bytes, auto&& packet) {
        for (size_t at = 0; at < bytes.size(); at += kPacket)
            ASSERT_EQ(packet(static_cast<uint32_t>(at), bytes.data() + at, std::min(kPacket, bytes.size() - at)),
                      Sim_EImageStatus::Ok);
    };
    Sim_CDownload download;
    const std::vector<uint8_t> conf = Configuration();
    ASSERT_EQ(download.Prepare(static_cast<uint32_t>(conf.size())), Sim_EImageStatus::Ok);
    send(conf, [&](uint32_t at, const uint8_t* data, size_t n) { return download.ConfigurationPacket(at, data, n); });
    ASSERT_EQ(download.PouAlloc(), Sim_EImageStatus::Ok);
    for (const auto& [number, pou] : built.pous)
        send(pou.bytes, [&, n = number](uint32_t at, const uint8_t* data, size_t length) {
            return download.PouPacket(static_cast<uint16_t>(n), at, data, length);
        });
    ASSERT_EQ(download.OptionInit(1, 3), Sim_EImageStatus::Ok);
    const uint8_t option[] = {1, 2, 3};
    ASSERT_EQ(download.OptionPacket(1, 0, option, 3), Sim_EImageStatus::Ok);
    std::unique_ptr<Sim_CResourceImage> image;
    ASSERT_EQ(download.Link(image), Sim_EImageStatus::Ok);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(download.Active());
    EXPECT_EQ(image->pous.size(), 3u);
    EXPECT_EQ(image->optionModules.at(1), std::vector<uint8_t>(option, option + 3));
    EXPECT_EQ(image->InitialMemory(), built.InitialMemory());
}

}  // namespace image_build_test
