// The protected stream: scrambler, file layout, key checks, reading and
// writing in both forms, memory blocks and whole-file conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/protect/tests/TestHelpers.h"

using namespace qzc_test;
using F = QzC_CCryptFile;

namespace {

constexpr uint32_t kRead = F::modeRead | F::typeBinary;
constexpr uint32_t kReadText = F::modeRead | F::typeText;
constexpr uint32_t kWrite = F::modeCreate | F::modeWrite | F::typeBinary;

const std::string kPayload =
    "PROGRAM Main\r\nVAR x : INT; END_VAR\r\nx := x + 1;\r\nEND_PROGRAM\r\n";
const std::vector<std::string> kLines = {"PROGRAM Main", "VAR x : INT; END_VAR", "x := x + 1;",
                                         "END_PROGRAM"};

std::vector<std::string> ReadLines(F& f) {
    std::vector<std::string> out;
    std::string line;
    while (f.ReadString(line)) out.push_back(line);
    return out;
}

std::string Binary(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    return s;
}

void WriteProtected(const std::string& path, const char* key, const std::string& text) {
    F f;
    ASSERT_EQ(1, f.Open(path, kWrite, nullptr, key));
    ASSERT_EQ(1, f.IsProtectedForm());
    f.WriteString(text);
}

std::string PayloadOf(const std::string& bytes) { return bytes.substr(QZC_HEADER_SIZE); }

}  // namespace

// ---------------------------------------------------------------------------

TEST(Scrambler, KnownSequences) {
    struct Case {
        unsigned char state, step, modulus;
        unsigned char in[4];
        unsigned char out[4];
    };
    const Case cases[] = {
        {0, 100, 7, {0, 0, 0, 0}, {2, 4, 6, 1}},
        // 50 + 100 wraps to -106 as a signed byte; the remainder keeps the sign.
        {50, 100, 7, {0, 0, 0, 0}, {0xFF, 1, 3, 5}},
        // The modulus is a signed byte as well: -7 gives the same as 7.
        {0, 100, 0xF9, {0, 0, 0, 0}, {2, 4, 6, 1}},
        // Modulus 1 keeps the state at 0: the bytes pass unchanged.
        {9, 3, 1, {'A', 'b', 0x80, 0xFF}, {'A', 'b', 0x80, 0xFF}},
        {0, 100, 7, {0x10, 0x20, 0x30, 0x40}, {0x12, 0x24, 0x36, 0x41}},
    };
    for (const Case& c : cases) {
        unsigned char out[4] = {};
        unsigned char state = c.state;
        QzC_Scramble(c.in, out, 4, &state, c.step, c.modulus);
        EXPECT_EQ(0, std::memcmp(out, c.out, 4)) << int(c.state) << "/" << int(c.modulus);
        EXPECT_EQ(c.out[3] ^ c.in[3], state);

        // The state carries on from call to call, and scrambling undoes itself.
        unsigned char split[4] = {};
        state = c.state;
        QzC_Scramble(c.in, split, 1, &state, c.step, c.modulus);
        QzC_Scramble(c.in + 1, split + 1, 3, &state, c.step, c.modulus);
        EXPECT_EQ(0, std::memcmp(split, c.out, 4));
        state = c.state;
        QzC_Scramble(out, out, 4, &state, c.step, c.modulus);
        EXPECT_EQ(0, std::memcmp(out, c.in, 4));
    }
}

TEST(Scrambler, IgnoresBadArguments) {
    const unsigned char in[2] = {1, 2};
    unsigned char out[2] = {7, 7};
    unsigned char state = 5;
    QzC_Scramble(nullptr, out, 2, &state, 1, 7);
    QzC_Scramble(in, nullptr, 2, &state, 1, 7);
    QzC_Scramble(in, out, 2, nullptr, 1, 7);
    QzC_Scramble(in, out, 0, &state, 1, 7);
    QzC_Scramble(in, out, -3, &state, 1, 7);
    QzC_Scramble(in, out, 2, &state, 1, 0);
    EXPECT_EQ(7, out[0]);
    EXPECT_EQ(7, out[1]);
    EXPECT_EQ(5, state);
}

TEST(Scrambler, MarkerHasBitSeven) {
    for (int i = 0; i < 50; ++i) EXPECT_EQ(1, QzC_IsProtected(QzC_MakeMarker()));
    EXPECT_EQ(0, QzC_IsProtected('P'));
    EXPECT_EQ(1, QzC_IsProtected(0x80));
}

// ---------------------------------------------------------------------------

class CryptFile : public ProtectTest {};

// The fixtures were made independently of this code; both a key that sets
// seed, step and modulus and a two-character key (defaults for all three).
TEST_F(CryptFile, GoldenFilesReadAndWriteByteForByte) {
    const std::pair<const char*, const char*> cases[] = {{"golden_long_key.stf", "Pw7#key!"},
                                                         {"golden_short_key.stf", "ab"}};
    for (auto [fixture, key] : cases) {
        SCOPED_TRACE(fixture);
        const std::string golden = Slurp(Fixture(fixture));
        F in;
        ASSERT_EQ(1, in.Open(Fixture(fixture), kReadText, nullptr, key));
        EXPECT_EQ(kLines, ReadLines(in));

        std::string path = env.Path("out.stf");
        WriteProtected(path, key, "PROGRAM Main\nVAR x : INT; END_VAR\nx := x + 1;\nEND_PROGRAM\n");
        std::string written = Slurp(path);
        ASSERT_EQ(golden.size(), written.size());
        EXPECT_GE(static_cast<unsigned char>(written[0]), 0x80);
        EXPECT_EQ(golden.substr(1), written.substr(1));

        // A clipboard block has the same layout.
        F block;
        std::unique_ptr<char[]> out;
        ASSERT_EQ(golden.size(), block.EncryptBuffer(kPayload.data(), kPayload.size(), out, key));
        EXPECT_EQ(golden.substr(1), std::string(out.get() + 1, golden.size() - 1));
    }
}

TEST_F(CryptFile, BinaryRoundTripAcrossUnevenCalls) {
    const std::string data = Binary(3000);
    const std::string path = env.Path("bin.dat");
    {
        F f;
        ASSERT_EQ(1, f.Open(path, kWrite, nullptr, "RoundTrip#1"));
        for (size_t pos = 0, n = 1; pos < data.size(); pos += n, n = n * 3 % 97 + 1)
            f.Write(data.data() + pos, static_cast<uint32_t>(std::min(n, data.size() - pos)));
    }
    std::string bytes = Slurp(path);
    ASSERT_EQ(data.size() + QZC_HEADER_SIZE, bytes.size());
    EXPECT_NE(data, PayloadOf(bytes));

    F f;
    ASSERT_EQ(1, f.Open(path, kRead, nullptr, "RoundTrip#1"));
    std::string back;
    char buf[700];
    for (uint32_t n = 5; uint32_t got = f.Read(buf, n); n = n % 650 + 113) back.append(buf, got);
    EXPECT_EQ(data, back);
}

TEST_F(CryptFile, KeyChecksOnAProtectedFile) {
    const std::string path = env.Path("p.stf");
    WriteProtected(path, "Secret-123", kPayload);
    struct Case {
        const char* key;
        int accept;
        int result;
    };
    const Case cases[] = {
        {"Secret-123", 0, 1}, {"Secret-12", 0, 0}, {"Other", 0, 0}, {"", 0, 0},
        {nullptr, 0, 0},  // no default key: 20 zero bytes never match
        {"Other", 1, 1},      {"", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "(null)");
        F f;
        EXPECT_EQ(c.result, f.Open(path, kReadText, nullptr, c.key, c.accept));
        EXPECT_EQ(c.result == 1, f.IsOpen());
        EXPECT_EQ(1, f.IsProtectedForm());  // known even when the key is refused
        if (c.result == 1) {
            EXPECT_EQ(kLines, ReadLines(f));
        }
    }
}

TEST_F(CryptFile, KeysLongerThanTwentyCharactersAreCut) {
    const std::string path = env.Path("long.stf");
    WriteProtected(path, "ABCDEFGHIJKLMNOPQRSTuvwxyz", kPayload);
    F f;
    EXPECT_EQ(1, f.Open(path, kReadText, nullptr, "ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(kLines, ReadLines(f));
    F g;
    EXPECT_EQ(0, g.Open(path, kReadText, nullptr, "ABCDEFGHIJKLMNOPQRS"));
}

TEST_F(CryptFile, PlainFilesReadAsTheyAre) {
    const std::string plain = Fixture("plain.stf");
    {
        F f;
        ASSERT_EQ(1, f.Open(plain, kReadText, nullptr, ""));
        EXPECT_EQ(0, f.IsProtectedForm());
        EXPECT_EQ(kLines, ReadLines(f));
    }
    {
        F f;
        ASSERT_EQ(1, f.Open(plain, kRead, nullptr, ""));
        std::vector<std::string> withCr;
        for (const auto& l : kLines) withCr.push_back(l + "\r");
        EXPECT_EQ(withCr, ReadLines(f));
    }
    {
        F f;  // a plain file opened with a key is refused and closed
        EXPECT_EQ(0, f.Open(plain, kReadText, nullptr, "Secret"));
        EXPECT_FALSE(f.IsOpen());
    }
    {
        F f;  // unless the caller accepts whatever the file holds
        ASSERT_EQ(1, f.Open(plain, kReadText, nullptr, "Secret", 1));
        EXPECT_EQ(kLines, ReadLines(f));
    }
    {
        F f;  // no key given and none by default: plain
        ASSERT_EQ(1, f.Open(plain, kReadText));
        EXPECT_EQ(kLines, ReadLines(f));
    }
    FakeKeySource keys;
    keys.defaultKey = "Dflt";
    QzC_SetKeySource(&keys);
    F f;  // a default key makes the null key a key
    EXPECT_EQ(0, f.Open(plain, kReadText));
}

TEST_F(CryptFile, TruncatedOrCorruptHeaderIsRefused) {
    std::string golden = Slurp(Fixture("golden_long_key.stf"));
    std::string corrupt = golden;
    corrupt[5] = static_cast<char>(corrupt[5] ^ 0x01);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"marker only", golden.substr(0, 1)},
        {"half key block", golden.substr(0, 11)},
        {"key block one byte short", golden.substr(0, 20)},
        {"corrupt key block", corrupt},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        std::string path = env.WriteFile("bad.stf", content);
        F f;
        EXPECT_EQ(0, f.Open(path, kReadText, nullptr, "Pw7#key!"));
        EXPECT_FALSE(f.IsOpen());
        if (content.size() < QZC_HEADER_SIZE) {
            F g;  // accepting the file's key does not help a short header
            EXPECT_EQ(0, g.Open(path, kReadText, nullptr, nullptr, 1));
        }
    }
    // The header alone is a valid, empty protected file.
    std::string path = env.WriteFile("empty.stf", golden.substr(0, QZC_HEADER_SIZE));
    F f;
    ASSERT_EQ(1, f.Open(path, kReadText, nullptr, "Pw7#key!"));
    std::string line = "x";
    EXPECT_EQ(0, f.ReadString(line));
    EXPECT_EQ("", line);
}

TEST_F(CryptFile, SeekAndRewindKeepTheStreamInStep) {
    const std::string data = Binary(500);
    for (const char* key : {"Seek-Key", ""}) {
        SCOPED_TRACE(*key ? "protected" : "plain");
        const std::string path = env.Path("seek.dat");
        {
            F f;
            ASSERT_EQ(1, f.Open(path, kWrite, nullptr, key));
            f.Write(data.data(), static_cast<uint32_t>(data.size()));
        }
        F f;
        ASSERT_EQ(1, f.Open(path, kRead, nullptr, key));
        char buf[50];
        ASSERT_EQ(50u, f.Read(buf, 50));
        EXPECT_EQ(100u, f.Seek(100, F::begin));
        ASSERT_EQ(50u, f.Read(buf, 50));
        EXPECT_EQ(data.substr(100, 50), std::string(buf, 50));
        EXPECT_EQ(150u, f.GetPayloadPosition());

        EXPECT_EQ(0u, f.Seek(10, F::current));  // only from the beginning
        EXPECT_EQ(150u, f.GetPayloadPosition());

        f.Rewind();
        EXPECT_EQ(0u, f.GetPayloadPosition());
        ASSERT_EQ(50u, f.Read(buf, 50));
        EXPECT_EQ(data.substr(0, 50), std::string(buf, 50));
    }
}

TEST_F(CryptFile, WriteStringTurnsLineFeedsIntoPairs) {
    const std::string path = env.Path("w.txt");
    {
        F f;
        ASSERT_EQ(1, f.Open(path, kWrite, nullptr, ""));
        EXPECT_EQ(0, f.IsProtectedForm());
        f.WriteString("a\r\nb\nc\r");
        f.WriteString(static_cast<const char*>(nullptr));
        f.Write(nullptr, 5);
        f.WriteString("\n");
    }
    EXPECT_EQ("a\r\nb\r\nc\r\n", Slurp(path));
}

TEST_F(CryptFile, CreateNeedsAKey) {
    const std::string path = env.WriteFile("c.stf", "keep me");
    F f;
    EXPECT_EQ(0, f.Create(nullptr, path, nullptr, ""));
    EXPECT_EQ(0, f.Create(nullptr, path, nullptr, nullptr));  // no owner, no key
    EXPECT_EQ("keep me", Slurp(path));

    FakeKeySource keys;
    keys.ownerKeys["Owner"] = "OwnersKey";
    QzC_SetKeySource(&keys);
    {
        F g;
        ASSERT_EQ(1, g.Create("Owner", path, nullptr, nullptr));
        g.WriteString("line\n");
    }
    F r;
    ASSERT_EQ(1, r.Open(path, kReadText, nullptr, "OwnersKey"));
    EXPECT_EQ(std::vector<std::string>{"line"}, ReadLines(r));
}

TEST_F(CryptFile, MemoryBlocks) {
    F f;
    std::unique_ptr<char[]> block;
    const uint32_t n = f.EncryptBuffer(kPayload.data(), kPayload.size(), block, "Clip-Key");
    ASSERT_EQ(kPayload.size() + QZC_HEADER_SIZE, n);

    std::unique_ptr<char[]> text;
    EXPECT_EQ(kPayload.size(), f.DecryptBuffer(block.get(), n, text, "Clip-Key"));
    EXPECT_EQ(kPayload, std::string(text.get()));  // zero-terminated

    std::unique_ptr<char[]> untouched;
    EXPECT_EQ(0u, f.DecryptBuffer(block.get(), n, untouched, "Clip-Kex"));
    EXPECT_EQ(0u, f.DecryptBuffer(block.get(), n, untouched, ""));
    EXPECT_EQ(0u, f.DecryptBuffer(block.get(), QZC_KEY_SIZE, untouched, "Clip-Key"));
    EXPECT_EQ(0u, f.DecryptBuffer(nullptr, n, untouched, "Clip-Key"));
    std::string plainBlock = "P" + std::string(block.get() + 1, n - 1);
    EXPECT_EQ(0u, f.DecryptBuffer(plainBlock.data(), n, untouched, "Clip-Key"));
    EXPECT_FALSE(untouched);

    // The bare header: an empty, terminated payload.
    std::unique_ptr<char[]> empty;
    EXPECT_EQ(0u, f.DecryptBuffer(block.get(), QZC_HEADER_SIZE, empty, "Clip-Key"));
    ASSERT_TRUE(empty);
    EXPECT_EQ('\0', empty[0]);

    std::unique_ptr<char[]> none;
    EXPECT_EQ(0u, f.EncryptBuffer(kPayload.data(), kPayload.size(), none, ""));
    EXPECT_EQ(0u, f.EncryptBuffer(kPayload.data(), 0, none, "k"));
    EXPECT_EQ(0u, f.EncryptBuffer(nullptr, 4, none, "k"));
    EXPECT_EQ(0u, f.EncryptBuffer(kPayload.data(), 4, none, nullptr));  // no default key
    EXPECT_FALSE(none);

    // A null key takes the default key on both sides.
    FakeKeySource keys;
    keys.defaultKey = "Default-Clip";
    QzC_SetKeySource(&keys);
    std::unique_ptr<char[]> b2, t2;
    const uint32_t n2 = f.EncryptBuffer("BOF x", 5, b2, nullptr);
    ASSERT_EQ(26u, n2);
    EXPECT_EQ(5u, f.DecryptBuffer(b2.get(), n2, t2, "Default-Clip"));
    EXPECT_EQ(5u, f.DecryptBuffer(b2.get(), n2, t2, nullptr));
    EXPECT_STREQ("BOF x", t2.get());
}

TEST_F(CryptFile, ShortKeyScramblesThePayloadWithTheDefaults) {
    F f;
    std::unique_ptr<char[]> block;
    const std::string data = Binary(64);
    ASSERT_EQ(85u, f.EncryptBuffer(data.data(), 64, block, "ab"));
    std::string expected(64, '\0');
    QzC_ScrambleDefault(reinterpret_cast<const unsigned char*>(data.data()),
                        reinterpret_cast<unsigned char*>(expected.data()), 64);
    EXPECT_EQ(expected, std::string(block.get() + QZC_HEADER_SIZE, 64));
}

TEST_F(CryptFile, WholeFileConversionsInPlace) {
    const std::string path = env.WriteFile("prj/Main.stf", kPayload);
    auto folderHoldsOnlyTheFile = [&] {
        return std::distance(std::filesystem::directory_iterator(env.Path("prj")),
                             std::filesystem::directory_iterator()) == 1 &&
               TempFolderEmpty();
    };

    ASSERT_EQ(1, QzC_EncryptFile(path, "K1"));
    std::string k1 = Slurp(path);
    EXPECT_EQ(1, QzC_IsProtected(static_cast<unsigned char>(k1[0])));
    EXPECT_EQ(kPayload.size() + QZC_HEADER_SIZE, k1.size());
    EXPECT_TRUE(folderHoldsOnlyTheFile());

    // Protected under a key other than the default: refused, not scrambled twice.
    EXPECT_EQ(0, QzC_EncryptFile(path, "K2"));
    EXPECT_EQ(0, QzC_EncryptFile(path, ""));
    EXPECT_EQ(0, QzC_DecryptFile(path, "Wrong"));
    EXPECT_EQ(0, QzC_DecryptFile(path, nullptr));
    EXPECT_EQ(k1, Slurp(path));

    // Under the default key it is re-keyed.
    FakeKeySource keys;
    keys.defaultKey = "K1";
    QzC_SetKeySource(&keys);
    ASSERT_EQ(1, QzC_EncryptFile(path, "K2"));
    {
        F f;
        ASSERT_EQ(1, f.Open(path, kReadText, nullptr, "K2"));
        EXPECT_EQ(kLines, ReadLines(f));
    }
    ASSERT_EQ(1, QzC_DecryptFile(path, "K2"));
    EXPECT_EQ(kPayload, Slurp(path));
    EXPECT_TRUE(folderHoldsOnlyTheFile());

    // A wrong key falls back to the default key.
    ASSERT_EQ(1, QzC_EncryptFile(path, "K1"));
    ASSERT_EQ(1, QzC_DecryptFile(path, "Wrong"));
    EXPECT_EQ(kPayload, Slurp(path));

    EXPECT_EQ(0, QzC_EncryptFile(env.Path("prj/missing.stf"), "K1"));
    EXPECT_EQ(0, QzC_DecryptFile(env.Path("prj/missing.stf"), "K1"));
    EXPECT_TRUE(folderHoldsOnlyTheFile());
}

TEST_F(CryptFile, OpenReadFollowsTheCurrentKey) {
    FakeKeySource keys;
    keys.defaultKey = "Dflt";
    QzC_SetKeySource(&keys);
    const std::string a = env.Path("a.stf"), b = env.Path("b.stf");
    WriteProtected(a, "Dflt", kPayload);
    WriteProtected(b, "Other", kPayload);

    {
        F f;  // until one call succeeds, the default key is the key
        EXPECT_EQ(0, f.OpenRead(b));
        EXPECT_FALSE(f.IsOpen());
    }
    {
        F f;
        ASSERT_EQ(1, f.OpenRead(a));
        EXPECT_EQ(kLines, ReadLines(f));
    }
    {
        F f;  // any open sets the current key
        ASSERT_EQ(1, f.Open(b, kRead, nullptr, "Other"));
    }
    {
        F f;
        ASSERT_EQ(1, f.OpenRead(b));
        EXPECT_EQ(1, f.IsProtectedForm());
        std::string line;
        EXPECT_EQ(1, f.ReadString(line));
        EXPECT_EQ("PROGRAM Main\r", line);  // binary reading from now on
    }
    {
        F f;
        EXPECT_EQ(0, f.OpenRead(a));
        EXPECT_TRUE(f.IsOpen());  // a failure here leaves the file open
    }
    F f;
    EXPECT_EQ(1, f.OpenRead(Fixture("plain.stf")));
    EXPECT_EQ(0, f.IsProtectedForm());
}

TEST_F(CryptFile, CopyAndTemporaryFiles) {
    std::string t1 = QzC_GetTempFileName(), t2 = QzC_GetTempFileName();
    ASSERT_FALSE(t1.empty());
    EXPECT_NE(t1, t2);
    EXPECT_EQ(env.Path("tmp"), std::filesystem::path(t1).parent_path().string());
    EXPECT_TRUE(std::filesystem::is_regular_file(t1));

    qzc::CFile src, closed;
    ASSERT_EQ(1, src.Open(Fixture("plain.stf"), qzc::CFile::modeRead));
    EXPECT_EQ(0, QzC_CopyFile(src, closed));  // a write error is caught

    qzc::CFile dst;
    ASSERT_EQ(1, dst.Open(t1, qzc::CFile::modeCreate | qzc::CFile::modeWrite));
    src.SeekToBegin();
    EXPECT_EQ(1, QzC_CopyFile(src, dst));
    dst.Close();
    EXPECT_EQ(kPayload, Slurp(t1));

    qzc::CFileException error;
    EXPECT_EQ(0, dst.Open(env.Path("no/such/file"), qzc::CFile::modeRead, &error));
    EXPECT_EQ(qzc::CFileException::fileNotFound, error.m_cause);
    EXPECT_EQ(0, dst.Open(env.Path("tmp"), qzc::CFile::modeRead, &error));  // a folder
}

// Small reads come from a read-ahead buffer: positions, seeks relative to
// the position, writes after reads and large reads must see the file as if
// every byte had been read from it directly.
TEST_F(CryptFile, ReadAheadKeepsPositionsSeeksAndWritesExact) {
    const std::string data = Binary(10000);
    const std::string path = env.Path("ahead.dat");
    {
        qzc::CFile f;
        ASSERT_EQ(1, f.Open(path, qzc::CFile::modeCreate | qzc::CFile::modeWrite));
        f.Write(data.data(), static_cast<uint32_t>(data.size()));
    }
    qzc::CFile f;
    ASSERT_EQ(1, f.Open(path, qzc::CFile::modeReadWrite));
    char c = 0;
    ASSERT_EQ(1u, f.Read(&c, 1));
    EXPECT_EQ(data[0], c);
    EXPECT_EQ(1u, f.GetPosition());
    EXPECT_EQ(11u, f.Seek(10, qzc::CFile::current));
    ASSERT_EQ(1u, f.Read(&c, 1));
    EXPECT_EQ(data[11], c);

    std::vector<char> big(6000);
    ASSERT_EQ(6000u, f.Read(big.data(), 6000));
    EXPECT_EQ(data.substr(12, 6000), std::string(big.data(), 6000));
    EXPECT_EQ(6012u, f.GetPosition());

    f.Write("XY", 2);  // lands right after what was read
    EXPECT_EQ(6014u, f.GetPosition());
    ASSERT_EQ(1u, f.Read(&c, 1));
    EXPECT_EQ(data[6014], c);
    f.SeekToBegin();
    std::vector<char> all(20000);
    ASSERT_EQ(10000u, f.Read(all.data(), 20000));
    EXPECT_EQ("XY", std::string(all.data() + 6012, 2));
    EXPECT_EQ(data.substr(6014), std::string(all.data() + 6014, 10000 - 6014));
}

// Lines of a plain file, in both modes, wherever they fall against the
// read-ahead buffer's edge; what follows a line is read from the byte after
// its line feed.
TEST_F(CryptFile, PlainLinesReadWholeAcrossTheReadAheadEdge) {
    const std::string longLine(5000, 'w');
    const std::string edge(4090, 'e');  // its "\r\n" across the first edge
    const std::string text = "a\r\n\r\n" + edge + "\r\n" + longLine + "\rx\r\n\nlast\r";
    const std::string path = env.WriteFile("lines.txt", text);
    const struct {
        uint32_t mode;
        std::vector<std::string> lines;
    } cases[] = {
        {kReadText, {"a", "", edge, longLine + "x", "", "last"}},
        {kRead, {"a\r", "\r", edge + "\r", longLine + "\rx\r", "", "last\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        F f;
        ASSERT_EQ(1, f.Open(path, c.mode, nullptr, ""));
        ASSERT_EQ(0, f.IsProtectedForm());
        EXPECT_EQ(c.lines, ReadLines(f));
        std::string line = "x";
        EXPECT_EQ(0, f.ReadString(line));
        EXPECT_EQ("", line);

        F g;
        ASSERT_EQ(1, g.Open(path, c.mode, nullptr, ""));
        for (int i = 0; i < 3; ++i) ASSERT_EQ(1, g.ReadString(line));
        char next = 0;
        ASSERT_EQ(1u, g.Read(&next, 1));
        EXPECT_EQ('w', next);
        EXPECT_EQ(text.find(longLine) + 1, g.GetPosition());
    }
}
