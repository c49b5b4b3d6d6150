#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::registry;

TEST(Registry, StringsAndNumbersRoundTripPerHive) {
    plat::testsupport::TestEnv env;
    const std::string key = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2";
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, key));
    ASSERT_TRUE(WriteString(Hive::LocalMachine, key, "MainDir", "C:\\Program Files\\V = x\n"));
    ASSERT_TRUE(WriteDword(Hive::LocalMachine, key, "Component", 0xDEADBEEF));
    ASSERT_TRUE(WriteString(Hive::LocalMachine, key, "", "default value"));
    EXPECT_TRUE(KeyExists(Hive::LocalMachine, "software\\brimsteadvelmora"));  // parents made
    EXPECT_EQ(ReadString(Hive::LocalMachine, "Software/BrimsteadVelmora/VelmoraPRO/5.2", "maindir"),
              "C:\\Program Files\\V = x\n");
    EXPECT_EQ(ReadDword(Hive::LocalMachine, key, "Component"), 0xDEADBEEFu);
    EXPECT_EQ(ReadString(Hive::LocalMachine, key, ""), "default value");
    EXPECT_FALSE(ReadString(Hive::CurrentUser, key, "MainDir"));
    EXPECT_FALSE(ReadDword(Hive::LocalMachine, key, "MainDir"));  // wrong kind
}

TEST(Registry, KeyObjectResultCodes) {
    plat::testsupport::TestEnv env;
    Key k;
    EXPECT_EQ(k.Open(Hive::LocalMachine, "SOFTWARE\\Missing", false), kNotFound);
    ASSERT_EQ(k.Open(Hive::LocalMachine, "SOFTWARE\\Made", true, true), kSuccess);
    EXPECT_EQ(k.SetString("Long", std::string(300, 'x')), kSuccess);
    std::string out;
    EXPECT_EQ(k.QueryString("Long", out, 260), kMoreData);
    EXPECT_EQ(k.QueryString("None", out), kNotFound);
    EXPECT_EQ(k.DeleteValue("Long"), kSuccess);
    EXPECT_EQ(k.QueryString("Long", out), kNotFound);
    Key ro;
    ASSERT_EQ(ro.Open(Hive::LocalMachine, "SOFTWARE\\Made", false), kSuccess);
    EXPECT_EQ(ro.SetDword("x", 1), kAccessDenied);
}
