// SHA-256, HMAC-SHA-256 and PBKDF2 against published answers, and the
// password records made from them.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/crypto/PasswordHash.h"
#include "platform/testsupport/TestEnv.h"

namespace crypto = plat::crypto;

TEST(PasswordHashTest, KnownAnswers) {
    auto hex = [](const auto& bytes) { return crypto::ToHex(bytes.data(), bytes.size()); };
    // FIPS 180-4 examples.
    EXPECT_EQ(hex(crypto::Sha256("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(crypto::Sha256("", 0)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // 56 bytes fit in one 64-byte block, but the padding byte and the 8-byte length make 65, so
    // the padding has to spill into a second block.
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(hex(crypto::Sha256(two.data(), two.size())),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1,000,000 bytes are exactly 15,625 blocks of 64, so the padding takes a block of its own
    // after a long run of full ones.
    const std::string million(1000000, 'a');
    EXPECT_EQ(hex(crypto::Sha256(million.data(), million.size())),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // RFC 4231, cases 1 and 2.
    const std::string key1(20, '\x0b');
    EXPECT_EQ(hex(crypto::HmacSha256(key1.data(), key1.size(), "Hi There", 8)),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    const std::string data2 = "what do ya want for nothing?";
    EXPECT_EQ(hex(crypto::HmacSha256("Jefe", 4, data2.data(), data2.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // RFC 7914, section 11.
    const std::vector<uint8_t> salt = {'s', 'a', 'l', 't'};
    // 64 bytes are two SHA-256 outputs, so this also covers the numbering and joining of derived
    // blocks, which a 32-byte key would not reach.
    EXPECT_EQ(hex(crypto::Pbkdf2Sha256("passwd", salt, 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(PasswordHashTest, RecordsCheckTheirPasswordOnly) {
    const std::string record = crypto::MakePasswordRecord("secret");
    ASSERT_TRUE(crypto::IsPasswordRecord(record)) << record;
    EXPECT_EQ(record.find("secret"), std::string::npos);
    EXPECT_TRUE(crypto::CheckPasswordRecord(record, "secret"));
    EXPECT_FALSE(crypto::CheckPasswordRecord(record, "Secret"));
    EXPECT_NE(crypto::MakePasswordRecord("secret"), record);  // a fresh salt each time
}

TEST(PasswordHashTest, RoundsOfNewRecordsFollowTheSettingWithinItsLimits) {
    struct Case {
        std::optional<std::string> setting;
        uint32_t rounds;
    };
    // Both limits, 1000 and 2400000, are accepted. A value outside them is not clamped but
    // replaced by the default: 999 gives 600000, not 1000. Text that is not wholly a number, such
    // as 12x, falls back the same way.
    const Case cases[] = {
        {std::nullopt, 600000},      {std::string("1000"), 1000},    {std::string("2400000"), 2400000},
        {std::string("999"), 600000}, {std::string("2400001"), 600000}, {std::string("12x"), 600000},
        {std::string(""), 600000},   {std::string("-5000"), 600000},
    };
    plat::testsupport::TestEnv env;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(unset)"));
        env.Set("VELMORA_PASSWORD_ITERATIONS", c.setting);
        EXPECT_EQ(crypto::PasswordIterations(), c.rounds);
    }
    env.Set("VELMORA_PASSWORD_ITERATIONS", std::string("1500"));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The closing $ ends the number, so 15000 would not pass for 1500.
    EXPECT_EQ(crypto::MakePasswordRecord("x").rfind("pbkdf2-sha256$1500$", 0), 0u);
}

// A record as an earlier version wrote it (20,000 rounds) still checks and
// asks to be made again; a record asking for more rounds than the limit is
// refused before any hashing.
TEST(PasswordHashTest, OldRecordsCheckAndOverlongOnesAreRefused) {
    plat::testsupport::TestEnv env;
    env.Set("VELMORA_PASSWORD_ITERATIONS", std::string("2000"));
    const std::vector<uint8_t> salt(16, 0x5a);
    // Builds a record by hand so that the round count can differ from the setting: the scheme, the
    // rounds in decimal, then salt and key in hex, separated by $.
    auto recordOf = [&](uint32_t rounds, const std::string& password) {
        const std::vector<uint8_t> key = crypto::Pbkdf2Sha256(password, salt, rounds, 32);
        return "pbkdf2-sha256$" + std::to_string(rounds) + "$" + crypto::ToHex(salt.data(), salt.size()) + "$" +
               crypto::ToHex(key.data(), key.size());
    };
    const std::string old = recordOf(20000, "secret");
    EXPECT_TRUE(crypto::CheckPasswordRecord(old, "secret"));
    EXPECT_FALSE(crypto::CheckPasswordRecord(old, "Secret"));
    EXPECT_FALSE(crypto::NeedsNewPasswordRecord(old));  // more rounds than the setting asks
    // A new record carries exactly the 2000 rounds of the setting, and an equal count does not ask
    // for renewal.
    EXPECT_FALSE(crypto::NeedsNewPasswordRecord(crypto::MakePasswordRecord("secret")));
    // Unsetting the variable brings back the default of 600000 rounds, so the same 20000-round
    // record now falls short.
    env.Set("VELMORA_PASSWORD_ITERATIONS", std::nullopt);
    EXPECT_TRUE(crypto::NeedsNewPasswordRecord(old));  // fewer than today's
    // Text that is no record at all is not reported as one to renew.
    EXPECT_FALSE(crypto::NeedsNewPasswordRecord("damaged"));

    // 32 hex digits stand for a 16-byte salt and 64 for a 32-byte key, the same sizes recordOf
    // writes.
    const std::string tail = "$" + std::string(32, '0') + "$" + std::string(64, '0');
    // The limit itself is accepted with this tail, so the refusals below come from the round count
    // alone.
    EXPECT_TRUE(crypto::IsPasswordRecord("pbkdf2-sha256$2400000" + tail));
    const auto start = std::chrono::steady_clock::now();
    for (const char* rounds : {"2400001", "10000000", "999999999"}) {
        SCOPED_TRACE(rounds);
        EXPECT_FALSE(crypto::IsPasswordRecord("pbkdf2-sha256$" + std::string(rounds) + tail));
        EXPECT_FALSE(crypto::CheckPasswordRecord("pbkdf2-sha256$" + std::string(rounds) + tail, ""));
    }
    // Deriving a key with 999999999 rounds would take far longer than a second, so finishing
    // within it shows that the count is checked before any key is derived.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}
