// The simulator load files of a resource: the POU code files joined in the
// order of the download order module, byte for byte, and every damaged or
// missing input failing the load without leaving a code file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/testsupport/TestEnv.h"
#include "workbench/debugmode/Zam_SimulationFiles.h"
#include "workbench/tests/ZamTestSupport.h"

namespace simulation_files_test {

namespace fs = std::filesystem;

// A download order module naming `names`, in either byte order.
struct OrderModule {
    // The position of a name here is its place in the download order; duplicates and an empty list
    // are written as they are.
    std::vector<std::string> names;
    bool lowFirst = false;

    // The table starts with a count and the offset of its entries (4), then come 4 bytes per entry
    // and after them the names, each ended by a zero byte. Offsets count from the table's own
    // start. For MAIN and AUX1 the entries end at 12, so the names lie at 12 and 17 and the table
    // is 22 bytes; behind the 64 byte header the module is 86 bytes long.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> table(4 + 4 * names.size());
        Put(table, 0, 2, static_cast<uint32_t>(names.size()));
        Put(table, 2, 2, 4);
        for (size_t i = 0; i < names.size(); ++i) {
            // The table's size before the name is appended is the offset at which that name will
            // start, so this must come before the insert.
            Put(table, 4 + 4 * i, 2, static_cast<uint32_t>(table.size()));
            Put(table, 6 + 4 * i, 2, static_cast<uint32_t>(i + 1));
            table.insert(table.end(), names[i].begin(), names[i].end());
            table.push_back(0);
        }
        std::vector<uint8_t> bytes(64, 0);
        std::memcpy(bytes.data(), "TARGET", 6);
        Put(bytes, 36, 4, static_cast<uint32_t>(table.size()));
        Put(bytes, 40, 4, 64);
        Put(bytes, 48, 4, 64);
        bytes.insert(bytes.end(), table.begin(), table.end());
        return bytes;
    }
    // Writes into bytes that already exist and never grows the vector. The value 0x0102 in width 2
    // becomes 01 02, or 02 01 with lowFirst.
    void Put(std::vector<uint8_t>& bytes, size_t at, size_t width, uint32_t value) const {
        for (size_t i = 0; i < width; ++i) {
            const uint8_t byte = static_cast<uint8_t>(value >> (8 * i));
            bytes[lowFirst ? at + i : at + width - 1 - i] = byte;
        }
    }
};

class SimulationFilesTest : public ::testing::Test {
protected:
    // Creating the resource folder also creates Prj above it, where the target file goes.
    void SetUp() override { fs::create_directories(folder); }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before a load reads them.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Also appends the content to expected, so calls must come in the order in which the module
    // names the files. Different seeds make swapped files show: seed 1 gives 1, 8, 15 and seed 3
    // gives 3, 10, 17.
    void WritePou(const std::string& file, size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
        Write(file, bytes);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    // A missing file reads as empty too, so a test that cares about the difference has to check
    // that the target exists.
    std::vector<uint8_t> ReadTarget() const {
        std::ifstream in(target, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Load(std::string& error) {
        return zam_simfiles::AppendPouCodeFiles(folder, "Res1", target, error);
    }

    plat::testsupport::TestEnv env;
    std::string folder = env.Path("Prj/Config1/Res1");
    std::string target = env.Path("Prj/QUN00101");
    std::vector<uint8_t> expected;
};

TEST_F(SimulationFilesTest, FileNamesFollowTheResourceNumber) {
    // The number is written in hexadecimal with three digits: 26 is 1A, hence 01A, followed by 01
    // for the code or 03 for the configuration.
    EXPECT_EQ(zam_simfiles::LoadFilePath("/p", 26, zam_simfiles::Suffix::Code), "/p/QUN01A01");
    EXPECT_EQ(zam_simfiles::LoadFilePath("/p", 26, zam_simfiles::Suffix::Configuration),
              "/p/QUN01A03");
    EXPECT_EQ(zam_simfiles::LoadFilePath("/p", 1, zam_simfiles::Suffix::Code), "/p/QUN00101");
}

TEST_F(SimulationFilesTest, JoinsThePouCodeFilesInDownloadOrderByteForByte) {
    for (bool lowFirst : {false, true}) {
        // The second byte order writes the same files again; without the clear, expected would
        // hold them twice.
        expected.clear();
        // Larger than one copy block, an empty one, and a name given as the
        // code file's own name.
        WritePou("Res1_Pou_MAIN.xws", 4500, 1);
        WritePou("Res1_Pou_EMPTY.xws", 0, 2);
        WritePou("Res1_Pou_COUNTER.xws", 37, 3);
        Write("Res1_DwlOrder.xws",
              OrderModule{{"MAIN", "EMPTY", "Res1_Pou_COUNTER.xws"}, lowFirst}.Bytes());
        // The load has to replace this old content, not add to it, or the comparison below fails.
        std::ofstream(target) << "left from an earlier run";
        std::string error;
        ASSERT_TRUE(Load(error)) << error;
        EXPECT_EQ(ReadTarget(), expected) << "low first: " << lowFirst;
    }
}

TEST_F(SimulationFilesTest, AnEmptyOrderTableGivesAnEmptyCodeFile) {
    // With no entries the table is just its 4 byte start, so the entries offset 4 equals the
    // table's size and still has to be accepted.
    Write("Res1_DwlOrder.xws", OrderModule{{}, true}.Bytes());
    std::string error;
    ASSERT_TRUE(Load(error)) << error;
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(SimulationFilesTest, ADamagedOrMissingInputFailsTheLoadAndLeavesNoCodeFile) {
    struct Case {
        const char* what;
        // Empty for the cases that only remove a file; it is tested before the call because
        // calling an empty std::function throws.
        std::function<void(std::vector<uint8_t>&)> damage;  // of the order module
        bool removePou = false;
        bool removeOrder = false;
    };
    // Both helpers write the high byte first, matching the module built below with lowFirst false.
    auto put16 = [](std::vector<uint8_t>& b, size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v >> 8), b[at + 1] = static_cast<uint8_t>(v);
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    // Positions from 64 on are in the table: 64 is the count, 66 the entries offset, 68 the first
    // name's offset. The offset 0xFFFFFFF0 plus the table size 22 would wrap to 6 in 32 bits, so
    // that case also catches a range check done by a plain 32-bit sum. In the last case the fifth
    // byte from the end is the A of AUX1, which turns the name into /UX1.
    const Case cases[] = {
        {"missing POU code file", nullptr, true},
        {"missing order file", nullptr, false, true},
        {"header cut short", [](auto& b) { b.resize(40); }},
        {"no valid header", [&](auto& b) { put32(b, 40, 12345); }},
        {"table size beyond the file", [&](auto& b) { put32(b, 36, 100000); }},
        {"table offset beyond the file", [&](auto& b) { put32(b, 48, 0xFFFFFFF0u); }},
        {"more entries than the table holds", [&](auto& b) { put16(b, 64, 500); }},
        {"entries offset beyond the table", [&](auto& b) { put16(b, 66, 0xFFFF); }},
        {"name offset beyond the table", [&](auto& b) { put16(b, 68, 0xFFF0); }},
        {"name without its end",
         [&](auto& b) {
             b.pop_back();
             // The size is corrected to 21, so the lost zero byte is the only damage left to find.
             put32(b, 36, static_cast<uint32_t>(b.size() - 64));
         }},
        {"name leaving the folder", [&](auto& b) { b[b.size() - 5] = '/'; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh folder, so no damage carries over. The target lies outside
        // this folder and is written anew below.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WritePou("Res1_Pou_MAIN.xws", 10, 1);
        WritePou("Res1_Pou_AUX1.xws", 10, 2);
        std::vector<uint8_t> order = OrderModule{{"MAIN", "AUX1"}, false}.Bytes();
        if (c.damage) c.damage(order);
        Write("Res1_DwlOrder.xws", order);
        // AUX1 is the second name, so the load fails although the first POU file is there to be
        // joined.
        if (c.removePou) fs::remove(folder + "/Res1_Pou_AUX1.xws");
        if (c.removeOrder) fs::remove(folder + "/Res1_DwlOrder.xws");
        std::ofstream(target) << "left from an earlier run";
        std::string error;
        EXPECT_FALSE(Load(error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(fs::exists(target)) << c.what;
    }
}

}  // namespace simulation_files_test
