#include <gtest/gtest.h>

#include "shared/settings/FileHelpers.h"
#include "shared/settings/tests/SettingsTestSupport.h"

namespace {
const std::string kFixture = std::string(VELMORA_TEST_SOURCE_DIR) + "/tests/fixtures/report.txt";
}

TEST(FileReaderTest, GetValueLooksInsideTheSection) {
    CStdioFileReader reader;
    ASSERT_EQ(reader.Open(kFixture), 1);
    const struct {
        const char* section;
        const char* key;
        int rc;
        const char* value;
    } cases[] = {
        {"Changes", "Count", 1, "3"},
        {"changes", "COUNT", 1, "3"},            // case ignored
        {"Changes", "Count=", 1, "3"},           // trailing '=' of the key ignored
        {"Changes", "Formula", 1, "a=b+c"},      // text after the first '='
        {"Changes", "Empty", 1, ""},
        {"Changes", "Flag", 1, ""},              // a line that is the key alone
        {"Changes", "Late", 1, "found"},         // in a later section of the same name
        {"Changes", "Other", 0, ""},             // belongs to another section
        {"Other", "Other", 1, "x"},
        {"Changes", "Missing", 0, ""},
        {"Nothing", "Count", 0, ""},
        {" Changes", "Count", 0, ""},
    };
    for (const auto& c : cases) {
        std::string value = "<stale>";
        EXPECT_EQ(reader.GetValue(c.section, c.key, value), c.rc) << c.section << "/" << c.key;
        EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
    }
}

TEST_F(SettingsTest, ReaderOpensReopensAndCloses) {
    const std::string folder = Dir("reports");
    env.WriteFile("reports/ResA.s.txt", "[S]\nK=first\n");
    env.WriteFile("reports/ResB.s.txt", "[S]\nK=second\n");

    CStdioFileReader reader;
    std::string value = "<unset>";
    EXPECT_EQ(reader.GetValue("S", "K", value), 0);  // not open
    EXPECT_EQ(value, "<unset>");

    ASSERT_EQ(reader.Open(folder, "ResA", ".s", ".txt"), 1);
    std::string line;
    ASSERT_TRUE(reader.ReadString(line));
    EXPECT_EQ(reader.GetValue("S", "K", value), 1);  // reads from the start again
    EXPECT_EQ(value, "first");

    // Reopening closes the first file; a folder ending with a separator is fine.
    ASSERT_EQ(reader.Open(folder + "/", "ResB", ".s", ".txt"), 1);
    EXPECT_EQ(reader.GetValue("S", "K", value), 1);
    EXPECT_EQ(value, "second");

    EXPECT_EQ(reader.Open(folder, "ResC", ".s", ".txt"), 0);
    EXPECT_EQ(reader.IsOpen(), 0);
    EXPECT_EQ(reader.GetValue("S", "K", value), 0);
}
