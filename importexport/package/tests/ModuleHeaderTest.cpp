/*
 * Pins the byte layout of the module header and the behaviour of whole packages built on it. The
 * header tests write a record to a file and look at single bytes and words, or read it back in the
 * other byte order. The package tests wrap a payload with Jal_WritePackage, take it out with
 * Jal_ExtractPayload, and then damage the package in several ways to see it refused. The last one
 * fills the disk during a rewrite to show that a package is replaced whole or not at all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/package/tests/PackageTestSupport.h"
#include "platform/testsupport/FullDisk.h"
#include "shared/checks/CRC_Accumulator.h"

namespace module_header_test {

using namespace package_test;

// The payload's size and checksum are left as the record's constructor sets them; a test that
// needs a size sets it itself.
Jal_CModuleHeaderRecord Record(const std::string& path) {
    Jal_CModuleHeaderRecord r;
    r.m_strModuleName = Jal_CModuleHeader::kModuleName;
    r.m_strPath = path;
    r.m_strTargetName = "SIMUL";
    r.m_nResourceChecksum = 0x12345678;
    r.m_nModuleId = 2;
    r.m_nContentFlag = 1;
    return r;
}

class ModuleHeaderTest : public ::testing::Test {
protected:
    // Opening with "wb" empties the file first, so the result holds nothing from an earlier call,
    // and a refused header shows as what the refusal left behind. The file is closed before it is
    // read, because buffered bytes reach it only then.
    Bytes WriteHeader(const Jal_CModuleHeaderRecord& r, int32_t order, int32_t expected = 0) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        EXPECT_EQ(expected, Jal_CModuleHeader().Write(f, r, order));
        std::fclose(f);
        return ReadBytes(file);
    }
    plat::testsupport::TestEnv env;
    std::string file = env.Path("header.bin");
};

// The top byte is widened to unsigned before its shift: as a promoted int, a value of 0x80 or more
// would be shifted into the sign bit.
uint32_t Le(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(ModuleHeaderTest, TheEmptyPathPutsThePayloadAtEighty) {
    // The literal stands for two backslashes, so the path takes 3 bytes with its NUL.
    Jal_CModuleHeaderRecord r = Record("\\\\");
    r.m_nPayloadSize = 10;
    const Bytes h = WriteHeader(r, JAL_LITTLE_ENDIAN);
    // The fixed part takes 64 bytes, the path runs from 64 to 66, the module name from 67 to 76
    // with its NUL at 77, and two zero bytes fill up to 80.
    ASSERT_EQ(80u, h.size());
    EXPECT_EQ(Bytes({'S', 'I', 'M', 'U', 'L', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Bytes(h.begin(), h.begin() + 16));
    // The words at 40, 44 and 48 are the offsets of path, module name and payload; the one at 32
    // is the whole size, 80 + 10 = 90.
    const struct { size_t at; uint32_t value; } words[] = {
        {16, 4}, {20, 0x12345678}, {28, 2}, {32, 90}, {36, 10}, {40, 64}, {44, 67}, {48, 80}, {60, 1}};
    for (const auto& w : words) EXPECT_EQ(w.value, Le(h, w.at)) << "word at " << w.at;
    EXPECT_EQ(Bytes({'\\', '\\', 0}), Bytes(h.begin() + 64, h.begin() + 67));
    EXPECT_EQ('R', h[67]);
    EXPECT_EQ(0, h[77]);
    EXPECT_EQ(0, h[78]);
    EXPECT_EQ(0, h[79]);
}

TEST_F(ModuleHeaderTest, ABigEndianHeaderReadsBack) {
    const Jal_CModuleHeaderRecord r = Record("PROJECT\\CONFIG1\\RES1");
    const Bytes h = WriteHeader(r, JAL_BIG_ENDIAN);
    EXPECT_EQ((Bytes{0, 0, 0, 4}), Bytes(h.begin() + 16, h.begin() + 20));
    EXPECT_EQ(Jal_CModuleHeader::PayloadOffset(r.m_strPath.size(), 10), h.size());

    std::FILE* f = std::fopen(file.c_str(), "rb");
    Jal_CModuleHeaderRecord back;
    // Read is not told the byte order, so it has to find it from the header itself.
    ASSERT_EQ(0, Jal_CModuleHeader().Read(f, back));
    // Read leaves the file at the first payload byte, so a caller can go on reading from there.
    EXPECT_EQ(static_cast<long>(h.size()), std::ftell(f));
    std::fclose(f);
    EXPECT_EQ(r.m_strPath, back.m_strPath);
    EXPECT_EQ(r.m_strModuleName, back.m_strModuleName);
    EXPECT_EQ("SIMUL", back.m_strTargetName);
    EXPECT_EQ(4u, back.m_nFormatVersion);
    EXPECT_EQ(0x12345678u, back.m_nResourceChecksum);
    EXPECT_EQ(2u, back.m_nModuleId);
    EXPECT_EQ(1u, back.m_nContentFlag);
}

TEST_F(ModuleHeaderTest, WriteRefusesAnUnknownOrderAndLongTexts) {
    // 3 is neither of the two orders. The refusal must come before the first byte is written,
    // hence the empty file.
    EXPECT_TRUE(WriteHeader(Record("\\\\"), 3, -1).empty());
    WriteHeader(Record(std::string(256, 'A')), JAL_LITTLE_ENDIAN, -1);
}

// Derives from the header fixture to share its env, which as a base member is ready before these
// paths are built from it.
class PackageTest : public ModuleHeaderTest {
protected:
    std::string payload = env.Path("Jal_RES.ZPP");
    std::string package = env.Path("RUV.Pxf");
    std::string extracted = env.Path("extracted.ZPP");
};

TEST_F(PackageTest, APackageCarriesItsPayloadAndRefusesAChangedOne) {
    const Bytes data = Noise(20000, 8);
    WriteBytes(payload, data);
    // The second round writes over the first one's package and extracted file, so replacing an
    // existing file is covered too.
    for (int32_t order : {JAL_LITTLE_ENDIAN, JAL_BIG_ENDIAN}) {
        SCOPED_TRACE(order);
        ASSERT_EQ(JAL_GROUP_OK, Jal_WritePackage(payload, package, Record("P\\C\\R"), order));
        Jal_CModuleHeaderRecord r;
        ASSERT_EQ(JAL_GROUP_OK, Jal_ExtractPayload(package, extracted, r));
        EXPECT_EQ(data, ReadBytes(extracted));
        EXPECT_EQ(CRC_CAccumulator().Compute(data.data(), data.size()), r.m_nModuleChecksum);
        EXPECT_EQ(20000u, r.m_nPayloadSize);
    }

    // This is the package of the last round, the big-endian one.
    const Bytes good = ReadBytes(package);
    struct Case {
        const char* what;
        Bytes package;
    };
    Bytes changed = good;
    // 100 bytes before the end lies well inside the 20000 payload bytes. All sizes still agree, so
    // only the checksum can tell.
    changed[good.size() - 100] ^= 0x01;
    Bytes renamed = good;
    // The path "P\C\R" takes 64 to 69, so the name starts at 70 and index 75 is the byte after
    // "RUV_M". A NUL there cuts the name short while every offset stays valid.
    renamed[64 + 6 + 5] = 0;  // "P\\C\\R" and its NUL, then "RUV_M" and a NUL
    Bytes longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"one payload byte changed", changed},
        {"another module name", renamed},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
        {"longer than its header says", longer},
        {"only a header part", Bytes(good.begin(), good.begin() + 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by an earlier extraction would make the check for its absence below
        // meaningless.
        std::remove(extracted.c_str());
        WriteBytes(package, c.package);
        Jal_CModuleHeaderRecord r;
        EXPECT_EQ(JAL_GROUP_INPUT_CORRUPTED, Jal_ExtractPayload(package, extracted, r));
        EXPECT_FALSE(Exists(extracted));
    }
}

// A package written again over its old version: when the disk fills before
// the new one is complete, the old one stays as it was and no part of the
// new one is left; a complete one replaces it, the owner's only.
TEST_F(PackageTest, ANewPackageTheDiskCannotHoldLeavesTheOldOneWhole) {
    WriteBytes(payload, Noise(20000, 3));
    ASSERT_EQ(JAL_GROUP_OK,
              Jal_WritePackage(payload, package, Record("P\\C\\R"), JAL_LITTLE_ENDIAN));
    const Bytes old = ReadBytes(package);
    // Larger than the 200000 bytes allowed below, so the write must run out of room, while the old
    // package of 20000 payload bytes fits easily.
    const Bytes bigger = Noise(300000, 5);
    WriteBytes(payload, bigger);
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(env.Path("")))
            found.push_back(e.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to make the two lists
        // comparable.
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto before = names();
    {
        // The inner block bounds the lifetime of the full disk; the second write further down has
        // to succeed and must stay outside it.
        plat::testsupport::FullDisk full(200000);
        ASSERT_TRUE(full.Active());
        EXPECT_EQ(JAL_GROUP_WRITE_FAILED,
                  Jal_WritePackage(payload, package, Record("P\\C\\R"), JAL_LITTLE_ENDIAN));
    }
    EXPECT_EQ(old, ReadBytes(package));
    // An unfinished temporary file beside the package would show up here as an extra name.
    EXPECT_EQ(before, names());

    ::chmod(package.c_str(), 0644);
    // The old package was just opened to 0644, so the 0600 checked at the end shows that the new
    // one does not inherit its predecessor's rights.
    ASSERT_EQ(JAL_GROUP_OK,
              Jal_WritePackage(payload, package, Record("P\\C\\R"), JAL_LITTLE_ENDIAN));
    Jal_CModuleHeaderRecord r;
    ASSERT_EQ(JAL_GROUP_OK, Jal_ExtractPayload(package, extracted, r));
    EXPECT_EQ(bigger, ReadBytes(extracted));
    struct stat st {};
    ASSERT_EQ(0, ::stat(package.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

}  // namespace module_header_test
