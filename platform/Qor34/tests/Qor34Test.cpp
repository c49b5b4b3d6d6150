/*
 * Exercises the symbol file reader through its C interface alone. One group of tests opens a
 * fixture from the source tree and compares its header, the look-ups and the walk with a table
 * that has to match the fixture line for line. The others write their own text into a TestEnv and
 * open it from there. The parameterised suite expects a null handle for each broken text, and the
 * last test goes right up to the length limits that some of those texts exceed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Qor34/Qor34.h"
#include "platform/testsupport/TestEnv.h"

namespace qor34_test {

const std::string kFixture = std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/appli.tst";

// Closes the file at the end of a test.
struct OpenFile {
    // May be null when the open fails, so a test checks it before use. The destructor needs no
    // check, because hplcClose accepts null, and it also runs when an ASSERT leaves the test
    // early.
    HPLC_HANDLE h;
    explicit OpenFile(const std::string& path) : h(hplcOpenExt(path.c_str(), QOR34_OPEN_READ)) {}
    ~OpenFile() { hplcClose(h); }
};

// The members stand in the order of the fields on a variable line, so the table below reads like
// the file.
struct Expected {
    const char* name;
    uint32_t type, count, address, reference;
};

// The variables of the fixture in file order.
const std::vector<Expected> kFixtureVars = {
    {"Counter", 3, 1, 0x40000010, 0x10},
    {"Alarms", 1, 16, 0x40000020, 0x20},
    {"Motor.Speed", 4, 0, 0x40000060, 96},
};

// The fields callers read, at the byte offsets they read them from.
uint32_t FieldAt(const Qor34_VarDesc& d, size_t offset) {
    uint32_t v;
    // Reading by offset tests the promised byte layout independently of the member names, and
    // memcpy avoids an aliasing cast.
    std::memcpy(&v, reinterpret_cast<const char*>(&d) + offset, sizeof v);
    return v;
}

TEST(Qor34, ReadsTheResourceOfTheFixture) {
    OpenFile f(kFixture);
    ASSERT_NE(f.h, nullptr);
    EXPECT_EQ(hplcGetResCRC(f.h), 0x5A3C0F12u);

    Qor34_ResDesc res;
    ASSERT_NE(asGetResDescription(f.h, &res), 0);
    EXPECT_STREQ(res.szApplication, "Plant");
    EXPECT_STREQ(res.szConfiguration, "Cell1");
    EXPECT_EQ(res.ulResCrc, 0x5A3C0F12u);
    EXPECT_EQ(res.ulVarCount, 3u);

    char name[256];
    ASSERT_NE(asGetResNameFromSymbolTable(f.h, name, sizeof name), 0);
    EXPECT_STREQ(name, "Press");
    // A buffer one byte short of the name and its NUL is refused untouched.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(asGetResNameFromSymbolTable(f.h, small, sizeof small), 0);
    EXPECT_EQ(small[0], 'x');
}

TEST(Qor34, LooksVariablesUpByNameIgnoringCase) {
    OpenFile f(kFixture);
    ASSERT_NE(f.h, nullptr);
    for (const Expected& e : kFixtureVars) {
        Qor34_VarDesc d;
        ASSERT_NE(hplcGetVarDescription(f.h, e.name, &d), 0) << e.name;
        EXPECT_EQ(FieldAt(d, 0), e.type) << e.name;
        EXPECT_EQ(FieldAt(d, 36), e.address) << e.name;
        EXPECT_EQ(FieldAt(d, 48), e.reference) << e.name;
        EXPECT_EQ(d.ulCount, e.count) << e.name;
    }
    Qor34_VarDesc d{};
    EXPECT_NE(hplcGetVarDescription(f.h, "MOTOR.speed", &d), 0);
    EXPECT_EQ(d.ulReference, 96u);
    // A prefix of "Motor.Speed" must not match: the look-up takes whole names only.
    EXPECT_EQ(hplcGetVarDescription(f.h, "Motor", &d), 0);
    // No file can hold an empty name, since IsName refuses it, so this look-up finds nothing.
    EXPECT_EQ(hplcGetVarDescription(f.h, "", &d), 0);
    EXPECT_EQ(hplcGetVarDescription(nullptr, "Counter", &d), 0);
}

TEST(Qor34, WalksAllVariablesInFileOrder) {
    OpenFile f(kFixture);
    ASSERT_NE(f.h, nullptr);
    size_t i = 0;
    for (AS_VAR v = asGetFirstVar(f.h); v; v = asGetNextVar(v), ++i) {
        // Stops a walk that gives too many variables before the table is indexed past its end; the
        // count after the loop catches one that gives too few.
        ASSERT_LT(i, kFixtureVars.size());
        char name[QOR34_NAME_SIZE];
        Qor34_VarDesc d;
        ASSERT_NE(asGetVarNameAndDesc(v, name, &d), 0);
        EXPECT_STREQ(name, kFixtureVars[i].name);
        EXPECT_EQ(FieldAt(d, 48), kFixtureVars[i].reference);
    }
    EXPECT_EQ(i, kFixtureVars.size());
    EXPECT_EQ(asGetNextVar(nullptr), nullptr);
    EXPECT_EQ(asGetFirstVar(nullptr), nullptr);
}

TEST(Qor34, OpensAStoredPathWithBackslashesAndOtherCase) {
    plat::testsupport::TestEnv env;
    env.WriteFile("VMO3/Apl/Press/appli.tst", "QOR34 A C Press 7\n");
    // The path differs from the stored one in its separators and in the case of several
    // components, so it opens only if the reader resolves both.
    std::string path = env.Root() + "\\vmo3\\APL\\Press\\APPLI.tst";
    OpenFile f(path);
    ASSERT_NE(f.h, nullptr);
    EXPECT_EQ(hplcGetResCRC(f.h), 7u);
    EXPECT_EQ(asGetFirstVar(f.h), nullptr);  // a resource without variables
}

TEST(Qor34, RefusesAMissingFileAndAnotherMode) {
    EXPECT_EQ(hplcOpenExt("/nonexistent/appli.tst", QOR34_OPEN_READ), nullptr);
    EXPECT_EQ(hplcOpenExt(nullptr, QOR34_OPEN_READ), nullptr);
    // The fixture itself opens in other tests, so the mode is the only reason left for a refusal
    // here.
    EXPECT_EQ(hplcOpenExt(kFixture.c_str(), 2), nullptr);
}

// The member what becomes the test's name suffix, so it must be unique and use only letters,
// digits and underscores.
struct Malformed {
    const char* what;
    std::string text;
};

class Qor34Malformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(Qor34Malformed, IsNotOpened) {
    plat::testsupport::TestEnv env;
    std::string path = env.WriteFile("appli.tst", GetParam().text);
    HPLC_HANDLE h = hplcOpenExt(path.c_str(), QOR34_OPEN_READ);
    // EXPECT and not ASSERT, so that a file opened against expectation is still closed below.
    EXPECT_EQ(h, nullptr);
    hplcClose(h);
}

// A valid header, so that the refusal of a text built on it comes from what follows.
const std::string kHeader = "QOR34 A C R 0x1\n";

// The length cases go just past a limit: 64 and 256 bytes for names, nine hex digits. The text
// with a NUL is built with an explicit length, because a plain C string would end at the NUL. In
// line_too_long the fields are valid and the trailing blanks would be skipped, so only the length
// check, 15 + 1024 against 1023, can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, Qor34Malformed,
    ::testing::Values(
        Malformed{"empty", ""}, Malformed{"only_blank_lines", "\n \n\t\n"},
        Malformed{"wrong_word", "QOR35 A C R 1\n"},
        Malformed{"header_missing_field", "QOR34 A C 1\n"},
        Malformed{"header_extra_field", "QOR34 A C R 1 2\n"},
        Malformed{"application_too_long", "QOR34 " + std::string(64, 'a') + " C R 1\n"},
        Malformed{"resource_too_long", "QOR34 A C " + std::string(256, 'r') + " 1\n"},
        Malformed{"checksum_not_a_number", "QOR34 A C R 12z\n"},
        Malformed{"checksum_over_32_bits", "QOR34 A C R 4294967296\n"},
        Malformed{"hex_over_8_digits", "QOR34 A C R 0x000000001\n"},
        Malformed{"bare_hex_prefix", "QOR34 A C R 0x\n"},
        Malformed{"negative", kHeader + "V -1 1 0x10 0x10\n"},
        Malformed{"variable_missing_field", kHeader + "V 1 1 0x10\n"},
        Malformed{"variable_extra_field", kHeader + "V 1 1 0x10 0x10 0\n"},
        Malformed{"name_too_long", kHeader + std::string(256, 'v') + " 1 1 0x10 0x10\n"},
        Malformed{"control_character_in_name", kHeader + "V\x01x 1 1 0x10 0x10\n"},
        Malformed{"nul_in_line", kHeader + std::string("V 1 1 0x10\0 0x10\n", 18)},
        Malformed{"same_name_other_case", kHeader + "Va 1 1 0x10 0x10\nVA 1 1 0x14 0x14\n"},
        Malformed{"line_too_long", kHeader + "V 1 1 0x10 0x10" + std::string(1024, ' ') + "\n"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.what); });

TEST(Qor34, AcceptsTheLongestNamesAndLines) {
    plat::testsupport::TestEnv env;
    std::string name(255, 'v');
    std::string line = name + " 1 1 0x10 0x10";
    // The name and its numbers take 255 + 14 = 269 bytes, so 754 blanks bring the line to exactly
    // 1023, the longest accepted.
    line += std::string(1023 - line.size(), ' ');
    std::string path = env.WriteFile("appli.tst", "QOR34 " + std::string(63, 'a') + " C " +
                                                      std::string(255, 'r') + " 1\n" + line + "\n");
    OpenFile f(path);
    ASSERT_NE(f.h, nullptr);
    char got[QOR34_NAME_SIZE];
    Qor34_VarDesc d;
    ASSERT_NE(asGetVarNameAndDesc(asGetFirstVar(f.h), got, &d), 0);
    EXPECT_EQ(std::string(got), name);
    // The resource name of 255 bytes and its NUL fill this buffer exactly.
    char res[256];
    EXPECT_NE(asGetResNameFromSymbolTable(f.h, res, sizeof res), 0);
}

}  // namespace qor34_test
