// SHA-256, HMAC-SHA-256 and PBKDF2 against published answers, and the
// password records made from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/PasswordHash.h"

namespace crypto = plat::crypto;

TEST(PasswordHashTest, KnownAnswers) {
    auto hex = [](const auto& bytes) { return crypto::ToHex(bytes.data(), bytes.size()); };
    // FIPS 180-4 examples.
    EXPECT_EQ(hex(crypto::Sha256("abc", 3)), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(crypto::Sha256("", 0)), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(hex(crypto::Sha256(two.data(), two.size())),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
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
