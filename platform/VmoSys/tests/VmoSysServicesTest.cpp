/*
 * Checks the general service calls by their return codes, what they leave in the caller's buffer
 * and, for some refusals, the error number. The fixture writes a settings file and names it in
 * VELMORA_VMOSYS_INI before the test body runs, so look-ups go through that file. Tests needing
 * other settings write a second file and set the variable again; later calls in the same process
 * must then follow the new file.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/VmoSys/VmoSys.h"
#include "platform/testsupport/TestEnv.h"

namespace vmosys_services_test {

class VmoSysServices : public ::testing::Test {
protected:
    VmoSysServices() {
        // Section and key names differ in case from those the tests ask for ("tgx", "neg", "HEX"),
        // so look-ups must ignore case. The CRLF line ends must not show up in the values.
        // DataFolder is the base of the names PathsAndFiles expects.
        env.Set("VELMORA_VMOSYS_INI", env.WriteFile("bin/VmoSys.ini",
                                                    "[TGX]\r\n"
                                                    "Big=70000\r\n"
                                                    "Neg=-5\r\n"
                                                    "Hex=0x10\r\n"
                                                    "Word=abc\r\n"
                                                    "List= HSD , opt a,,last\r\n"
                                                    "[vmosys]\r\n"
                                                    "DataFolder=" +
                                                        env.Path("targets") + "\r\n"));
    }
    plat::testsupport::TestEnv env;
};

struct ArgCase {
    uint32_t kind;
    const char* key;
    uint32_t def;
    // 64 bits wide, so that 70000 and -5 fit the same column whatever the kind's sign and width.
    int64_t want;  // as the kind reads it
};

// Each kind reads, clamps or falls back to the default as the reader contract says.
TEST_F(VmoSysServices, ArgGetKinds) {
    // Values out of range are clamped, not truncated: 70000 gives 32767 or 65535, and -5 as
    // unsigned gives 0. The default is clamped too: 0xFFFF0000 read as signed is -65536, which
    // becomes -32768, where its low 16 bits alone would give 0.
    const ArgCase cases[] = {
        {DSYS_ARG_U32, "Big", 1, 70000},   {DSYS_ARG_I32, "neg", 1, -5},
        {DSYS_ARG_U32, "HEX", 1, 16},      {DSYS_ARG_U32, "Word", 7, 7},
        {DSYS_ARG_U32, "Missing", 24, 24}, {DSYS_ARG_I16, "Big", 1, 32767},
        {DSYS_ARG_I16, "Neg", 1, -5},      {DSYS_ARG_I16, "Missing", 0xFFFF0000u, -32768},
        {DSYS_ARG_U16, "Big", 1, 65535},   {DSYS_ARG_U16, "Neg", 1, 0},
        {DSYS_ARG_U16, "Missing", 10, 10},
    };
    for (const ArgCase& c : cases) {
        uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_EQ(dsysArgGet(c.kind, "tgx", c.key, out, 0, c.def, 0), 0) << c.key;
        int64_t got = 0;
        if (c.kind == DSYS_ARG_U32) got = *reinterpret_cast<uint32_t*>(out);
        if (c.kind == DSYS_ARG_I32) got = *reinterpret_cast<int32_t*>(out);
        if (c.kind == DSYS_ARG_I16) got = *reinterpret_cast<int16_t*>(out);
        if (c.kind == DSYS_ARG_U16) got = *reinterpret_cast<uint16_t*>(out);
        EXPECT_EQ(got, c.want) << c.kind << " " << c.key;
        // Relies on the 16-bit kinds being numbered from DSYS_ARG_I16 up and the 32-bit ones
        // below, since a 32-bit result rightly overwrites out[2].
        if (c.kind >= DSYS_ARG_I16) {
            EXPECT_EQ(out[2], 0xEE) << "wrote past the 16-bit value";
        }
    }
    uint32_t out = 5;
    // An unknown kind is refused and leaves the caller's value alone.
    for (uint32_t kind : {0u, 1u, 6u, 9u}) {
        EXPECT_EQ(dsysArgGet(kind, "TGX", "Big", &out, 0, 1, 0), 0xFFFF) << kind;
        EXPECT_EQ(out, 5u);
    }
    // The fifth argument is the buffer size for texts; the numeric reads above pass 0, and 2 for a
    // 32-bit kind is refused.
    EXPECT_EQ(dsysArgGet(DSYS_ARG_U32, "TGX", "Big", &out, 2, 1, 0), 0xFFFF);
    EXPECT_EQ(out, 5u);
}

// A text value is one of the comma-separated fields, trimmed and cut to
// the buffer, or the whole value.
TEST_F(VmoSysServices, ArgGetTexts) {
    // Field 2 is the empty one between the two commas and field 4 lies past the end; both succeed
    // with an empty text. Size 4 leaves room for "opt" and its terminator. Field 0xFFFFFFFF asks
    // for the whole value, trimmed only at its outer ends.
    const struct {
        const char* key;
        uint32_t field;
        uint32_t size;
        const char* want;
    } cases[] = {
        {"List", 0, 16, "HSD"},     {"list", 1, 16, "opt a"},   {"List", 2, 16, ""},
        {"List", 3, 16, "last"},    {"List", 4, 16, ""},        {"List", 1, 4, "opt"},
        {"Missing", 0, 16, ""},     {"List", 0xFFFFFFFFu, 32, "HSD , opt a,,last"},
    };
    for (const auto& c : cases) {
        char out[32];
        // Filled beforehand, so an empty result passes only if the call really wrote the
        // terminator.
        std::memset(out, 'x', sizeof out);
        ASSERT_EQ(dsysArgGet(DSYS_ARG_TEXT, "TGX", c.key, out, c.size, 0, c.field), 0) << c.key;
        EXPECT_STREQ(out, c.want) << c.key << " " << c.field;
    }
}

// The 8-byte form depends on the password and the installation key only;
// a password above 8 characters is refused, not cut.
TEST_F(VmoSysServices, PasswordForm) {
    std::array<uint8_t, 8> a{}, b{}, c{}, keyed{};
    ASSERT_EQ(dsysEncryptPassword8("secret", a.data()), 0);
    ASSERT_EQ(dsysEncryptPassword8("secret", b.data()), 0);
    ASSERT_EQ(dsysEncryptPassword8("secreT", c.data()), 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // The first form was made without a PasswordKey in the settings, so adding one must change it.
    env.Set("VELMORA_VMOSYS_INI", env.WriteFile("bin/Keyed.ini", "[VmoSys]\nPasswordKey=site-7\n"));
    ASSERT_EQ(dsysEncryptPassword8("secret", keyed.data()), 0);
    EXPECT_NE(a, keyed);
    // Eight characters is the longest accepted. This overwrites a, so the comparison with keyed
    // has to come before it.
    EXPECT_EQ(dsysEncryptPassword8("12345678", a.data()), 0);
    std::array<uint8_t, 8> untouched{};
    EXPECT_EQ(dsysEncryptPassword8("123456789", untouched.data()), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_PASSWORD_TOO_LONG);
    EXPECT_EQ(untouched, (std::array<uint8_t, 8>{}));
}

TEST_F(VmoSysServices, MessageTexts) {
    char text[DSYS_MSG_TEXT_SIZE];
    ASSERT_EQ(dsysFileMsgGet(0, "vmomsg.smp", 0x20000530, text), 0);
    EXPECT_STREQ(text, "The exchange layer context is not set up.");
    // An unknown number fails, yet still fills the text with a printable fallback.
    EXPECT_EQ(dsysFileMsgGet(0, "vmomsg.smp", 0x2000FFFF, text), 0xFFFF);
    EXPECT_STREQ(text, "Error 0x2000FFFF");
    // The name names a file of the message folder, nothing else.
    EXPECT_EQ(dsysFileMsgGet(0, "../bin/vmomsg.smp", 0x20000530, text), 0xFFFF);
    EXPECT_EQ(dsysFctErrnoGet(), DSYS_ERR_ARGUMENT);
    // The number may be written in hexadecimal: 0x2A is found as 42. The # line is skipped and the
    // spaces around the equals sign are not part of the text.
    env.WriteFile("msg/own.smp", "# ours\n0x2A = forty-two\n");
    env.Set("VELMORA_VMOSYS_INI",
            env.WriteFile("bin/Msg.ini", "[VmoSys]\nMessageFolder=" + env.Path("msg") + "\n"));
    ASSERT_EQ(dsysFileMsgGet(0, "own.smp", 42, text), 0);
    EXPECT_STREQ(text, "forty-two");
}

TEST_F(VmoSysServices, PathsAndFiles) {
    EXPECT_EQ(std::string(dsysPathNameGet(0, 0, 1)), env.Path("targets") + "/");
    const std::string symbols = dsysPathNameGet(12, 1, 5);
    EXPECT_EQ(symbols, env.Path("targets") + "/Resource12_SymbolsTarget.xtc");
    // An unsupported combination gives a null pointer, which must not be turned into a std::string
    // unchecked.
    EXPECT_EQ(dsysPathNameGet(12, 1, 4), nullptr);

    strDsysDsa file{};
    // Opening reports the other way round from most calls here: 0 means failure, as the file does
    // not exist yet.
    EXPECT_EQ(dsysDsaOpen(&file, symbols.c_str()), 0);
    env.WriteFile("targets/Resource12_SymbolsTarget.xtc", "ab");
    ASSERT_NE(dsysDsaOpen(&file, symbols.c_str()), 0);
    std::string read;
    char c = 0;
    while (dsysDsaCharGet(&file, &c) == 0) read += c;
    EXPECT_EQ(read, "ab");
    EXPECT_EQ(dsysDsaRewind(&file), 0);
    ASSERT_EQ(dsysDsaCharGet(&file, &c), 0);
    EXPECT_EQ(c, 'a');
    char rest[8];
    // One of the two characters was taken after the rewind, so a read of 8 returns the 1 that is
    // left.
    EXPECT_EQ(dsysDsaRead(&file, rest, sizeof rest), 1u);
    EXPECT_EQ(dsysDsaClose(&file), 0);
}

TEST_F(VmoSysServices, TextsAndMemory) {
    // The first text is compared only up to the separator, ignoring case, but that part must match
    // in full: "Etcpx" and "Et" both differ from "ETCP".
    EXPECT_EQ(dsysStrILeftCmp("Etcp\\10.0.0.1", "ETCP", '\\'), 0);
    EXPECT_EQ(dsysStrILeftCmp("Etcp", "etcp", '\\'), 0);
    EXPECT_NE(dsysStrILeftCmp("Etcpx\\a", "ETCP", '\\'), 0);
    EXPECT_NE(dsysStrILeftCmp("Et", "ETCP", 0), 0);
    EXPECT_EQ(dsysStrCmp("abc", "abc"), 0);
    EXPECT_LT(dsysStrCmp("abc", "abd"), 0);
    EXPECT_EQ(dsysStrToUint32("0x1F rest"), 31u);
    EXPECT_EQ(dsysStrToUint32(" 250"), 250u);
    EXPECT_EQ(dsysStrToUint64("0xFFFFFFFFFF"), 0xFFFFFFFFFFull);
    char buf[16];
    EXPECT_STREQ(dsysStrNCpy(buf, "abcdef", 3), "abc");
    // Returns the position of the terminator, not the start. The following checks build on this
    // content of buf, so their order matters.
    EXPECT_EQ(dsysStrPCpy(buf, "xy"), buf + 2);
    EXPECT_STREQ(dsysStrCat(buf, "z"), "xyz");
    EXPECT_EQ(dsysStrLen(buf), 3);
    // The smallest 32-bit value has no positive counterpart, so a conversion that simply negates
    // its input would overflow.
    EXPECT_STREQ(dsysInt32ToStr(-2147483647 - 1, buf), "-2147483648");
    dsysMemSet(buf, 'q', 4);
    dsysMemReset(buf + 2, 2);
    EXPECT_EQ(std::memcmp(buf, "qq\0\0", 4), 0);
}

// Does nothing, as the test only compares its address.
void Routine(uint32_t) {}

TEST_F(VmoSysServices, TimeAndNotificationRoutines) {
    strDsysTime before{}, after{};
    ASSERT_EQ(dsysTimeRead(&before), 0);
    ASSERT_EQ(dsysTimeWait(30), 0);
    ASSERT_EQ(dsysTimeRead(&after), 0);
    EXPECT_GE(after.dsysTimeMs - before.dsysTimeMs, 30u);
    EXPECT_NE(dsysNotifPidSelf(), 0u);
    strDsysTimeGmt gmt{};
    ASSERT_EQ(dsysTimeGmtRead(&gmt), 0);
    EXPECT_LT(gmt.dsysGmtMs, 1000u);
    // The clock is read after the earlier time, so the seconds are equal or one apart if a second
    // turned over in between.
    EXPECT_LE(gmt.dsysGmtSec - after.dsysTimeSec, 1u);

    strDsysNotifHdl h{};
    ASSERT_EQ(dsysNotifHdlInstall(&h, &Routine, 256), 0);
    EXPECT_EQ(dsysNotifHdlRoutine(&h), &Routine);
    EXPECT_EQ(dsysNotifHdlUninstall(&h), 0);
    // Uninstalling clears the handle, which is why a second uninstall is refused.
    EXPECT_EQ(dsysNotifHdlRoutine(&h), nullptr);
    EXPECT_EQ(dsysNotifHdlUninstall(&h), 0xFFFF);
}

}  // namespace vmosys_services_test
