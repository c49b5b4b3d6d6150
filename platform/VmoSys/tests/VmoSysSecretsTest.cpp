#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <set>
#include <string>

#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysSecrets.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/testsupport/TestEnv.h"

namespace vmosys_secrets_test {

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Without a key in the settings the form is made with this user's own key,
// drawn once and kept owner-only; the program holds none of its own.
TEST(VmoSysSecrets, ThePasswordFormTakesTheUsersOwnKey) {
    plat::testsupport::TestEnv env;
    env.Set("VELMORA_VMOSYS_INI", env.WriteFile("bin/VmoSys.ini", "[VmoSys]\n"));
    std::array<uint8_t, 8> first{}, again{}, other{};
    ASSERT_EQ(dsysEncryptPassword8("secret", first.data()), 0);
    const std::string keyFile = env.Path("config/velmora/VmoSys.key");
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    std::string key, why;
    ASSERT_TRUE(vmosys::ReadSecretFile(keyFile, 256, &key, &why)) << why;
    EXPECT_GE(key.size(), 40u);
    ASSERT_EQ(dsysEncryptPassword8("secret", again.data()), 0);
    EXPECT_EQ(first, again);
    // The form is the HMAC under that key.
    const plat::crypto::Sha256Digest mac = plat::crypto::HmacSha256(key.data(), key.size(), "secret", 6);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), mac.begin()));
    // Another user (another configuration folder) draws another key.
    plat::testsupport::TestEnv elsewhere;
    elsewhere.Set("VELMORA_VMOSYS_INI", elsewhere.WriteFile("bin/VmoSys.ini", "[VmoSys]\n"));
    ASSERT_EQ(dsysEncryptPassword8("secret", other.data()), 0);
    EXPECT_NE(first, other);
    // A key file others may read is not taken: the form fails.
    ASSERT_EQ(::chmod(elsewhere.Path("config/velmora/VmoSys.key").c_str(), 0644), 0);
    EXPECT_EQ(dsysEncryptPassword8("secret", other.data()), 0xFFFF);
}

TEST(VmoSysSecrets, RandomTextsAreLettersAndDigitsAndDiffer) {
    std::set<std::string> drawn;
    for (int i = 0; i < 50; ++i) {
        const std::string t = vmosys::RandomText(8);
        ASSERT_EQ(t.size(), 8u);
        for (char c : t) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << t;
        drawn.insert(t);
    }
    EXPECT_EQ(drawn.size(), 50u);
}

// The password file of a TCP/IP endpoint: in the runtime folder, owner-only,
// one per address and port; what is no numeric endpoint has none.
TEST(VmoSysSecrets, TcpPasswordFilesAreOwnerOnlyAndNamedByTheEndpoint) {
    plat::testsupport::TestEnv env;
    const std::optional<std::string> file = vmosys::TcpPasswordFile("127.0.0.1:5001");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rfind(env.Path("run/velmora/"), 0), 0u) << *file;
    EXPECT_EQ(vmosys::TcpPasswordFile(" localhost:5001 "), file);
    EXPECT_NE(vmosys::TcpPasswordFile("127.0.0.1:5002"), file);
    for (const char* bad : {"5001", "host.example:5001", "127.0.0.1:", "127.0.0.1:70000", "../x:1", ":1"})
        EXPECT_FALSE(vmosys::TcpPasswordFile(bad)) << bad;
    EXPECT_FALSE(vmosys::ReadTcpPassword("127.0.0.1:5001"));
    ASSERT_TRUE(vmosys::WriteSecretFile(*file, "Ab3dE6gH"));
    EXPECT_EQ(ModeOf(*file), 0600u);
    EXPECT_EQ(vmosys::ReadTcpPassword("localhost:5001"), std::optional<std::string>("Ab3dE6gH"));
    // Written again, it is replaced whole; others' access makes it unread.
    ASSERT_TRUE(vmosys::WriteSecretFile(*file, "x"));
    EXPECT_EQ(vmosys::ReadTcpPassword("127.0.0.1:5001"), std::optional<std::string>("x"));
    ASSERT_EQ(::chmod(file->c_str(), 0640), 0);
    EXPECT_FALSE(vmosys::ReadTcpPassword("127.0.0.1:5001"));
}

// The secret of an HMI data server's run: drawn afresh each run, kept
// owner-only in the runtime folder under its port, and read back only
// while no one else may read it.
TEST(VmoSysSecrets, HmiGrantsAreOwnerOnlyAndDrawnEachRun) {
    plat::testsupport::TestEnv env;
    const std::optional<std::string> file = vmosys::HmiGrantFile(6001);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, env.Path("run/velmora/hmi-6001.grant"));
    EXPECT_FALSE(vmosys::ReadHmiGrant(6001));
    const std::optional<std::string> first = vmosys::DrawHmiGrant(6001);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32u) << "128 bits";
    EXPECT_EQ(ModeOf(*file), 0600u);
    EXPECT_EQ(vmosys::ReadHmiGrant(6001), first);
    EXPECT_FALSE(vmosys::ReadHmiGrant(6002));
    std::set<std::string> drawn{*first};
    for (int i = 0; i < 8; ++i) drawn.insert(vmosys::DrawHmiGrant(6001).value_or(""));
    EXPECT_EQ(drawn.size(), 9u);
    ASSERT_EQ(::chmod(file->c_str(), 0644), 0);
    EXPECT_FALSE(vmosys::ReadHmiGrant(6001));
    // Only 32 hexadecimal digits are a secret.
    for (const char* bad : {"1234567890", "0123456789abcdef0123456789abcdeg", "0123456789ABCDEF0123456789ABCDEF",
                            "0123456789abcdef0123456789abcdef0"}) {
        ASSERT_TRUE(vmosys::WriteSecretFile(*file, bad));
        EXPECT_FALSE(vmosys::ReadHmiGrant(6001)) << bad;
    }
}

}  // namespace vmosys_secrets_test
