#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/tests/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace compressor_test {

using namespace package_test;

class CompressorTest : public ::testing::Test {
protected:
    // Compresses the bytes, checks the magic, decompresses and returns the
    // compressed file.
    Bytes RoundTrip(const Bytes& data) {
        WriteBytes(in, data);
        EXPECT_EQ(JAL_GROUP_OK, group.Compress(in, packed));
        EXPECT_EQ(JAL_GROUP_OK, group.Decompress(packed, out));
        EXPECT_TRUE(ReadBytes(out) == data) << "round trip of " << data.size() << " bytes";
        return ReadBytes(packed);
    }

    plat::testsupport::TestEnv env;
    std::string in = env.Path("in.bin");
    std::string packed = env.Path("in.zpp");
    std::string out = env.Path("out.bin");
    Jal_CGroupFile group;
};

TEST_F(CompressorTest, OneByteGivesItsCodeTheEndCodeAndTheZeroWord) {
    // 65 then 256, least significant bit first from bit 15 down: the words
    // 0x8200 and 0x1000 (the partly filled one), then the zero word.
    const Bytes expected = {'@', 'K', 'W', 'R', 'z', '0', '1', '@', 0x00, 0x82, 0x00, 0x10, 0x00, 0x00};
    EXPECT_EQ(expected, RoundTrip({0x41}));
}

TEST_F(CompressorTest, RoundTripsAreByteExact) {
    struct Case {
        const char* what;
        Bytes data;
    };
    Bytes text;
    const std::string line = "    Count := Count + 1; (* a line of ordinary ST *)\r\n";
    while (text.size() < 3 * 1024 * 1024) text.insert(text.end(), line.begin(), line.end());
    const Bytes noise = Noise(3 * 1024 * 1024, 7);
    text.insert(text.end(), noise.begin(), noise.begin() + 1024 * 1024);
    const Case cases[] = {
        {"megabytes of text and noise", text},
        // Entries grow until one longer than 128 bytes would be needed.
        {"a long run of one byte", Bytes(200000, 'x')},
        // Every pair is new: the dictionary fills its 1790 entries, resets
        // and goes on.
        {"noise that fills the dictionary", Noise(300000, 11)},
        {"a small alphabet", Noise(200000, 5, 3)},
        {"one repeated pair", [] { Bytes b; for (int i = 0; i < 5000; ++i) { b.push_back('a'); b.push_back('b'); } return b; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes compressed = RoundTrip(c.data);
        if (std::strcmp(c.what, "a long run of one byte") == 0) {
            // Runs compress: entries of 1..128 bytes cover 8,256 bytes.
            EXPECT_LT(compressed.size(), c.data.size() / 20);
        }
    }
}

TEST_F(CompressorTest, TheLastCodesSurviveAFlushOfTheWordBuffer) {
    // Noise makes one code per byte or so; around 744 codes the 512th word
    // is written out while the last codes are emitted. The partly filled
    // word after that flush holds their last bits and must be written.
    const Bytes noise = Noise(1400, 3);
    bool sawFlushAtTheEnd = false;
    for (size_t length = 600; length <= noise.size(); ++length) {
        const Bytes data(noise.begin(), noise.begin() + static_cast<long>(length));
        const Bytes compressed = RoundTrip(data);
        if (HasFailure()) return;
        // magic, 512 flushed words, the partly filled word, the zero word
        if (compressed.size() == 8 + 2 * (512 + 2)) sawFlushAtTheEnd = true;
    }
    EXPECT_TRUE(sawFlushAtTheEnd);
}

TEST_F(CompressorTest, DecompressRefusesAnotherMagicAndReadsACutFileToTheCut) {
    WriteBytes(in, {'@', 'K', 'W', 'R', 'g', '0', '1', '@', 0, 0});
    EXPECT_EQ(JAL_GROUP_DECOMPRESS_FAILED, group.Decompress(in, out));
    EXPECT_FALSE(Exists(out));
    EXPECT_EQ(JAL_GROUP_DECOMPRESS_FAILED, group.Decompress(env.Path("missing"), out));

    // The end of the input counts as the end code.
    const Bytes data = Noise(5000, 9, 16);
    Bytes compressed = RoundTrip(data);
    compressed.resize(compressed.size() / 2);
    WriteBytes(packed, compressed);
    ASSERT_EQ(JAL_GROUP_OK, group.Decompress(packed, out));
    const Bytes part = ReadBytes(out);
    ASSERT_GT(part.size(), 0u);
    ASSERT_LT(part.size(), data.size());
    EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin()));
}

TEST_F(CompressorTest, ACodeForAnEntryNotYetMadeIsRefused) {
    // 65, then 258: the first entry, which cannot exist before the second
    // code has been read.
    WriteBytes(packed, {'@', 'K', 'W', 'R', 'z', '0', '1', '@', 0x08, 0x82, 0x00, 0x10, 0, 0});
    EXPECT_EQ(JAL_GROUP_DECOMPRESS_FAILED, group.Decompress(packed, out));
}

}  // namespace compressor_test
