// The spy list's file: what is written comes back, and a file that is not
// the list's, or lines that are not its own, add nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "controls/Yim/Yim_SpyFile.h"
#include "platform/testsupport/TestEnv.h"

namespace spy_file_test {

using yim::SpyVariable;

bool Same(const SpyVariable& a, const SpyVariable& b) {
    return a.configuration == b.configuration && a.resource == b.resource && a.pou == b.pou &&
           a.name == b.name && a.text == b.text && a.configurationRef == b.configurationRef &&
           a.resourceRef == b.resourceRef && a.pouRef == b.pouRef && a.libraryRef == b.libraryRef;
}

TEST(SpyFileTest, TheVariablesWrittenAreReadBackAndUnstorableOnesAreLeftOut) {
    plat::testsupport::TestEnv env;
    const std::string folder = env.Path("Prj");
    env.WriteFile("Prj/keep", "");
    const std::vector<SpyVariable> variables = {
        {"Config1", "Res1", "Counter", "Increment", "DINT", 1, 2, 101, 0},
        {"Config1", "Res1", "", "Count", "", -1, 2, 0, 7},
        {"Config1", "Res1", "", "Bad\tName", "", 1, 2, 0, 0},
    };
    ASSERT_TRUE(yim::WriteSpyFile(folder, variables));
    const std::vector<SpyVariable> read = yim::ReadSpyFile(folder);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(Same(read[0], variables[0]));
    EXPECT_TRUE(Same(read[1], variables[1]));
    // No temporary file is left behind; an empty list empties the file.
    EXPECT_FALSE(std::ifstream(folder + "/SpyList.txt.new").good());
    ASSERT_TRUE(yim::WriteSpyFile(folder, {}));
    EXPECT_TRUE(yim::ReadSpyFile(folder).empty());
    // Without a folder nothing is written.
    EXPECT_FALSE(yim::WriteSpyFile(env.Path("Missing"), variables));
    EXPECT_FALSE(yim::WriteSpyFile("", variables));
}

TEST(SpyFileTest, AForeignFileOrMalformedLinesAddNothing) {
    plat::testsupport::TestEnv env;
    struct Case {
        const char* content;
        size_t expected;
    };
    const Case cases[] = {
        {"Count\n", 0},                                          // no header
        {"VelmoraSpyList 1\nC\tR\t\tCount\t\t1\t2\t3\n", 0},     // a field short
        {"VelmoraSpyList 1\nC\tR\t\tCount\t\t1\tx\t3\t4\n", 0},  // not a number
        {"VelmoraSpyList 1\nC\tR\t\t\t\t1\t2\t3\t4\n", 0},       // no name
        {"VelmoraSpyList 1\r\nC\tR\t\tCount\t\t1\t2\t3\t4\r\n", 1},
    };
    for (const Case& c : cases) {
        env.WriteFile("Prj/SpyList.txt", c.content);
        EXPECT_EQ(yim::ReadSpyFile(env.Path("Prj")).size(), c.expected) << c.content;
    }
}

}  // namespace spy_file_test
