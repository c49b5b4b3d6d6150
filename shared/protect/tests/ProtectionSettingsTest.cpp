// The scrambling constants: built-in default, the ini setting and the
// programmatic override.
#include <gtest/gtest.h>

#include "shared/protect/tests/TestHelpers.h"
#include "platform/registry/Registry.h"

using namespace qzc_test;

namespace {

constexpr uint32_t kSettingsReadText = QzC_CCryptFile::modeRead | QzC_CCryptFile::typeText;

}  // namespace

TEST(ProtectionParameters, ParseTextForm) {
    struct Case {
        const char* text;
        bool ok;
        QzC_ScrambleParameters value;
    };
    const Case cases[] = {
        {"3B,6D,71", true, {0x3B, 0x6D, 0x71}},
        {" 3b , 6d ,\t71 ", true, {0x3B, 0x6D, 0x71}},
        {"0,ff,1", true, {0x00, 0xFF, 0x01}},
        {"", false, {}},
        {"3B,6D", false, {}},
        {"3B,6D,71,01", false, {}},
        {"3B,,71", false, {}},
        {"3B,6D,00", false, {}},  // the modulus divides
        {"3G,6D,71", false, {}},
        {"13B,6D,71", false, {}},
        {"0x3B,6D,71", false, {}},
        {"3B 6D 71", false, {}},
    };
    for (const Case& c : cases) {
        QzC_ScrambleParameters p{1, 2, 3};
        EXPECT_EQ(c.ok, QzC_ParseProtectionParameters(c.text, p)) << c.text;
        const QzC_ScrambleParameters expected = c.ok ? c.value : QzC_ScrambleParameters{1, 2, 3};
        EXPECT_EQ(expected, p) << c.text;
    }
    QzC_ScrambleParameters back;
    ASSERT_TRUE(QzC_ParseProtectionParameters(
        QzC_FormatProtectionParameters({0x0A, 0xB0, 0xFF}), back));
    EXPECT_EQ((QzC_ScrambleParameters{0x0A, 0xB0, 0xFF}), back);
    EXPECT_EQ("0A,B0,FF", QzC_FormatProtectionParameters({0x0A, 0xB0, 0xFF}));
}

class ProtectionSettings : public ProtectTest {
protected:
    // An installation whose "Tamberl.ini" is found and holds `value` (no key
    // at all when null).
    void Install(const char* value) {
        const std::string appData = env.Path("AppData/Edition");
        ASSERT_TRUE(plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                                "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2",
                                                "VelmoraAppDta", appData));
        std::string ini = "[KV377]\r\n[Settings]\r\nEnglishOnly=0\r\n";
        if (value) ini += std::string("ProtectionKey=") + value + "\r\n";
        env.WriteFile("AppData/Edition/Bin/Tamberl.ini", ini);
        QzC_ResetDefaultParameters();
    }
};

TEST_F(ProtectionSettings, BuiltInValuesWithoutSetting) {
    const char* const values[] = {nullptr, "", "3B,6D", "11,22,00", "garbage"};
    for (const char* v : values) {
        Install(v);
        unsigned char seed = 0, step = 0, modulus = 0;
        QzC_GetDefaultParameters(seed, step, modulus);
        EXPECT_EQ(kQzCBuiltInParameters.seed, seed) << (v ? v : "(no key)");
        EXPECT_EQ(kQzCBuiltInParameters.step, step);
        EXPECT_EQ(kQzCBuiltInParameters.modulus, modulus);
    }
    // No installation at all.
    plat::testsupport::TestEnv bare;
    QzC_ResetDefaultParameters();
    EXPECT_EQ(kQzCBuiltInParameters, QzC_CurrentDefaultParameters());
}

TEST_F(ProtectionSettings, ConfiguredValuesChangeTheScrambling) {
    const std::string payload = "PROGRAM Main\r\nEND_PROGRAM\r\n";
    QzC_CCryptFile f;
    std::unique_ptr<char[]> builtIn;
    ASSERT_EQ(payload.size() + 21, f.EncryptBuffer(payload.data(), payload.size(), builtIn, "ab"));

    Install("11, 22, 33");
    EXPECT_EQ((QzC_ScrambleParameters{0x11, 0x22, 0x33}), QzC_CurrentDefaultParameters());
    std::unique_ptr<char[]> configured;
    ASSERT_EQ(payload.size() + 21,
              f.EncryptBuffer(payload.data(), payload.size(), configured, "ab"));
    // Key block and payload (a short key takes every default) both differ.
    EXPECT_NE(std::string(builtIn.get() + 1, 20), std::string(configured.get() + 1, 20));
    EXPECT_NE(std::string(builtIn.get() + 21, payload.size()),
              std::string(configured.get() + 21, payload.size()));

    // Files of one installation are unreadable under the other's constants.
    const std::string path = env.Path("conf.stf");
    {
        QzC_CCryptFile w;
        ASSERT_EQ(1, w.Open(path, QzC_CCryptFile::modeCreate | QzC_CCryptFile::modeWrite,
                            nullptr, "Key-1"));
        w.WriteString(payload);
    }
    QzC_CCryptFile r1;
    EXPECT_EQ(1, r1.Open(path, kSettingsReadText, nullptr, "Key-1"));

    ASSERT_TRUE(QzC_SetDefaultParameters(kQzCBuiltInParameters));  // overrides the ini
    QzC_CCryptFile r2;
    EXPECT_EQ(0, r2.Open(path, kSettingsReadText, nullptr, "Key-1"));
    std::unique_ptr<char[]> text;
    EXPECT_EQ(0u, f.DecryptBuffer(configured.get(), payload.size() + 21, text, "ab"));

    EXPECT_FALSE(QzC_SetDefaultParameters({1, 2, 0}));
    EXPECT_EQ(kQzCBuiltInParameters, QzC_CurrentDefaultParameters());

    QzC_ResetDefaultParameters();  // back to the ini's values
    EXPECT_EQ(payload.size(), f.DecryptBuffer(configured.get(), payload.size() + 21, text, "ab"));
}
