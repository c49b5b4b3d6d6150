/*
 * Checks the registry functions and the Key object, which keep each hive as a text file below the
 * test's own root. A TestEnv therefore comes first in every test, before any key is touched or
 * HiveFile is asked for a path. Most values go in and out through the same interface; two tests
 * instead put hive text on disk themselves, to pin the format that must stay readable and to build
 * a large tree cheaply.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/registry/Registry.h"
#include "platform/testsupport/ChildProcesses.h"
#include "platform/testsupport/TestEnv.h"

using namespace plat::registry;

TEST(Registry, StringsAndNumbersRoundTripPerHive) {
    plat::testsupport::TestEnv env;
    const std::string key = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2";
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, key));
    // The backslashes, the " = " and the final line break must all survive being stored as text.
    ASSERT_TRUE(WriteString(Hive::LocalMachine, key, "MainDir", "C:\\Program Files\\V = x\n"));
    // 0xDEADBEEF is above the largest signed 32-bit number, so a signed conversion on the way
    // would show.
    ASSERT_TRUE(WriteDword(Hive::LocalMachine, key, "Component", 0xDEADBEEF));
    // An empty name stands for the key's default value.
    ASSERT_TRUE(WriteString(Hive::LocalMachine, key, "", "default value"));
    EXPECT_TRUE(KeyExists(Hive::LocalMachine, "software\\brimsteadvelmora"));  // parents made
    // Paths take either slash, and neither paths nor value names depend on case.
    EXPECT_EQ(ReadString(Hive::LocalMachine, "Software/BrimsteadVelmora/VelmoraPRO/5.2", "maindir"),
              "C:\\Program Files\\V = x\n");
    EXPECT_EQ(ReadDword(Hive::LocalMachine, key, "Component"), 0xDEADBEEFu);
    EXPECT_EQ(ReadString(Hive::LocalMachine, key, ""), "default value");
    // The same path in the other hive is a different key.
    EXPECT_FALSE(ReadString(Hive::CurrentUser, key, "MainDir"));
    EXPECT_FALSE(ReadDword(Hive::LocalMachine, key, "MainDir"));  // wrong kind
}

TEST(Registry, KeyObjectResultCodes) {
    plat::testsupport::TestEnv env;
    Key k;
    EXPECT_EQ(k.Open(Hive::LocalMachine, "SOFTWARE\\Missing", false), kNotFound);
    // The third argument asks for write access and the fourth lets Open make a missing key; the
    // Open above, without them, answers kNotFound.
    ASSERT_EQ(k.Open(Hive::LocalMachine, "SOFTWARE\\Made", true, true), kSuccess);
    EXPECT_EQ(k.SetString("Long", std::string(300, 'x')), kSuccess);
    std::string out;
    // 300 characters exceed the limit of 260, which is reported as kMoreData and not as success
    // with a cut string.
    EXPECT_EQ(k.QueryString("Long", out, 260), kMoreData);
    EXPECT_EQ(k.QueryString("None", out), kNotFound);
    EXPECT_EQ(k.DeleteValue("Long"), kSuccess);
    EXPECT_EQ(k.QueryString("Long", out), kNotFound);
    Key ro;
    ASSERT_EQ(ro.Open(Hive::LocalMachine, "SOFTWARE\\Made", false), kSuccess);
    // The key exists and opens, but a handle opened without write access refuses to set values.
    EXPECT_EQ(ro.SetDword("x", 1), kAccessDenied);
}

TEST(Registry, WritersInTwoProcessesLoseNothing) {
    plat::testsupport::TestEnv env;
    const std::string key = "SOFTWARE\\BrimsteadVelmora\\Shared";
    constexpr int kWrites = 200;
    const int failed = plat::testsupport::RunInChildren(2, [&](int child) {
        bool ok = true;
        // Every value has a name of its own, so the two children never compete for a value, only
        // for the hive that holds them all.
        for (int i = 0; i < kWrites; ++i)
            ok = WriteDword(Hive::CurrentUser, key, "v" + std::to_string(child) + "_" + std::to_string(i),
                            static_cast<uint32_t>(i)) && ok;
        return ok;
    });
    EXPECT_EQ(failed, 0);
    // Counts absent and wrong values alike, since an empty result also differs from i. One total
    // replaces up to 400 separate failures.
    int missing = 0;
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kWrites; ++i)
            if (ReadDword(Hive::CurrentUser, key, "v" + std::to_string(child) + "_" + std::to_string(i)) !=
                static_cast<uint32_t>(i))
                ++missing;
    EXPECT_EQ(missing, 0);
}

// Key paths and value names with the characters the hive file gives a
// meaning of its own come back as written, and stay apart from their
// look-alikes.
TEST(Registry, AnyKeyPathAndValueNameRoundTrips) {
    // Look-alikes are listed together on purpose: "]" with "%5D", and "@" with "@key", which the
    // hive text uses for the default value and the key's marker. A backslash is plain text in a
    // value name but separates keys in a path, so "back\slash" makes two levels.
    const std::string names[] = {
        "a]b",  "]",    "line\nbreak", "cr\rlf",  ";comment", "#hash", "[section]", " lead",
        "trail ", "\ttab", "x=y",      "back\\slash", "50%",  "%5D",   "@",         "@key",
        "s\\s",  "\\s",  "plain",
    };
    plat::testsupport::TestEnv env;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string key = "SOFTWARE\\Odd\\" + name;
        ASSERT_TRUE(WriteString(Hive::CurrentUser, key, name, "key " + name));
        ASSERT_TRUE(WriteString(Hive::CurrentUser, "SOFTWARE\\Names", name, "value " + name));
    }
    // Reading starts only after every name is written. Each value contains its own name, so a name
    // that had overwritten a look-alike would be found out here.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(KeyExists(Hive::CurrentUser, "SOFTWARE\\Odd\\" + name));
        EXPECT_EQ(ReadString(Hive::CurrentUser, "SOFTWARE\\Odd\\" + name, name), "key " + name);
        EXPECT_EQ(ReadString(Hive::CurrentUser, "SOFTWARE\\Names", name), "value " + name);
    }
    // The default value and the key's own marker are not taken by look-alike names.
    EXPECT_FALSE(ReadString(Hive::CurrentUser, "SOFTWARE\\Names", ""));
    Key k;
    // The loop stored a value called "@key". Deleting it must not touch the marker line of the
    // same look, which KeyExists then confirms.
    ASSERT_EQ(k.Open(Hive::CurrentUser, "SOFTWARE\\Names", true), kSuccess);
    EXPECT_EQ(k.DeleteValue("@key"), kSuccess);
    EXPECT_TRUE(KeyExists(Hive::CurrentUser, "SOFTWARE\\Names"));
}

TEST(Registry, HiveFilesWrittenBeforeStillRead) {
    plat::testsupport::TestEnv env;
    // A hive as written by earlier versions: plain key paths and names.
    const std::string hive = HiveFile(Hive::LocalMachine);
    // WriteFile takes a path relative to the root, so the root and the slash after it (the + 1)
    // are cut from the full hive path.
    env.WriteFile(hive.substr(env.Root().size() + 1),
                  "[SOFTWARE]\r\n@key=1\r\n[SOFTWARE\\Brimstead Velmora]\r\n@key=1\r\n"
                  "Main Dir=sz:\"C:\\\\x\\ny\"\r\nComponent=dword:0000002a\r\n@=sz:\"dflt\"\r\n");
    // On disk the text is C:\\x\ny between quotes: the doubled backslash reads as one, and \n as a
    // line break.
    EXPECT_EQ(ReadString(Hive::LocalMachine, "software\\brimstead velmora", "main dir"), "C:\\x\ny");
    // The digits after dword: are hexadecimal: 2a is 2 * 16 + 10 = 42.
    EXPECT_EQ(ReadDword(Hive::LocalMachine, "SOFTWARE\\Brimstead Velmora", "Component"), 42u);
    EXPECT_EQ(ReadString(Hive::LocalMachine, "SOFTWARE\\Brimstead Velmora", ""), "dflt");
}

TEST(Registry, DeletingAKeyTakesEveryKeyBelowItAndNothingBeside) {
    plat::testsupport::TestEnv env;
    const std::string cls = "SOFTWARE\\Classes\\CLSID\\{AB}";
    ASSERT_TRUE(WriteString(Hive::LocalMachine, cls, "", "XalPolyCtrl Class"));
    ASSERT_TRUE(WriteString(Hive::LocalMachine, cls + "\\InprocServer32", "ThreadingModel", "Apartment"));
    ASSERT_TRUE(WriteString(Hive::LocalMachine, cls + "\\MiscStatus\\1", "", "131473"));
    ASSERT_TRUE(WriteString(Hive::LocalMachine, cls + "\\Odd]\\Deep", "", "x"));  // an escaped name below
    // Beside it: a key whose name starts with the same text, and the parent.
    ASSERT_TRUE(WriteString(Hive::LocalMachine, "SOFTWARE\\Classes\\CLSID\\{AB}X", "", "keep"));
    ASSERT_TRUE(WriteString(Hive::LocalMachine, "SOFTWARE\\Classes\\CLSID", "Count", "1"));
    ASSERT_TRUE(WriteString(Hive::CurrentUser, cls, "", "the user's"));

    // Given in lower case with forward slashes, to show that the tree is found by the same rules
    // as a single key.
    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, "software/classes/clsid/{ab}"), kSuccess);
    // MiscStatus and Odd] were never written by themselves; they exist only as parents of deeper
    // keys and must go too.
    for (const char* gone : {"", "\\InprocServer32", "\\MiscStatus", "\\MiscStatus\\1", "\\Odd]", "\\Odd]\\Deep"})
        EXPECT_FALSE(KeyExists(Hive::LocalMachine, cls + gone)) << gone;
    EXPECT_FALSE(ReadString(Hive::LocalMachine, cls + "\\InprocServer32", "ThreadingModel"));
    // {AB}X shares the leading text but not the separator after it, so a bare prefix comparison
    // would wrongly take it.
    EXPECT_EQ(ReadString(Hive::LocalMachine, "SOFTWARE\\Classes\\CLSID\\{AB}X", ""), "keep");
    EXPECT_EQ(ReadString(Hive::LocalMachine, "SOFTWARE\\Classes\\CLSID", "Count"), "1");
    EXPECT_EQ(ReadString(Hive::CurrentUser, cls, ""), "the user's");
    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, cls), kNotFound);
    // An empty path names no key, so it gets kNotFound and not the deletion of the whole hive.
    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, ""), kNotFound);
    // Written again afterwards, the key has none of its old values.
    ASSERT_TRUE(WriteString(Hive::LocalMachine, cls + "\\InprocServer32", "", "/lib/x.so"));
    EXPECT_FALSE(ReadString(Hive::LocalMachine, cls + "\\InprocServer32", "ThreadingModel"));
}

TEST(Registry, DeletingALargeTreeRewritesTheHiveOnce) {
    plat::testsupport::TestEnv env;
    // 3,000 keys below one key, written as the hive file holds them.
    const std::string file = HiveFile(Hive::LocalMachine);
    ASSERT_TRUE(WriteString(Hive::LocalMachine, "SOFTWARE\\Beside", "", "keep"));
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << "[SOFTWARE\\Tree]\r\n@key=1\r\n";
        // Each key takes three lines: header, marker and default value. Appending them as text
        // spares 3,000 separate registry writes.
        for (int i = 0; i < 3000; ++i)
            out << "[SOFTWARE\\Tree\\K" << i << "]\r\n@key=1\r\n@=sz:\"v\"\r\n";
    }
    // Finding the last key shows that the appended text is read to its end, so the timed call
    // really has the whole tree to remove.
    ASSERT_TRUE(KeyExists(Hive::LocalMachine, "SOFTWARE\\Tree\\K2999"));
    // One rewrite per key took seconds here; one rewrite of the whole tree
    // takes milliseconds.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DeleteKeyTree(Hive::LocalMachine, "SOFTWARE\\Tree"), kSuccess);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The limit lies far above the milliseconds expected, which leaves room for a slow machine.
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, "SOFTWARE\\Tree\\K0"));
    EXPECT_FALSE(KeyExists(Hive::LocalMachine, "SOFTWARE\\Tree"));
    EXPECT_EQ(ReadString(Hive::LocalMachine, "SOFTWARE\\Beside", ""), "keep");
}
