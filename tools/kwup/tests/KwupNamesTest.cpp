// Names under which imported elements enter the project.
#include <gtest/gtest.h>

#include "tools/kwup/Kwup_Names.h"

namespace {

const std::string kDest = "Res1 (Config1)";

TEST(KwupNamesTest, RenamedPousTakeTheFirstFreeCopyName) {
    struct Case {
        std::vector<std::string> names, existing, expected;
    };
    const Case cases[] = {
        {{"Main"}, {}, {"Main"}},
        {{"Main"}, {"Main"}, {"CopyOfMain"}},
        {{"Main"}, {"Main", "CopyOfMain"}, {"CopyOfMain1"}},
        // Letter case does not make a name free.
        {{"main"}, {"MAIN", "copyofmain"}, {"CopyOfmain1"}},
        // A copy name given to one element counts for the next.
        {{"Main", "CopyOfMain"}, {"Main"}, {"CopyOfMain", "CopyOfCopyOfMain"}},
        // The same name in another resource is no collision.
        {{"Main"}, {"Main - Res2 (Config1)"}, {"Main"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pous;
        for (const std::string& e : c.existing) pous.push_back(e.find(" - ") == std::string::npos ? e + " - " + kDest : e);
        std::vector<std::string> names = c.names;
        const auto flags = Kwup_NamePous(true, kDest, names, pous);
        EXPECT_EQ(names, c.expected) << ::testing::PrintToString(c.names);
        EXPECT_EQ(flags, std::vector<std::string>(c.names.size(), "FALSE"));
    }
}

TEST(KwupNamesTest, ReplacedPousOverwriteOnlyTheirNamesake) {
    std::vector<std::string> pous = {"Main - " + kDest, "Sub - Res2 (Config1)"};
    std::vector<std::string> names = {"MAIN", "Sub", "New"};
    EXPECT_EQ(Kwup_NamePous(false, kDest, names, pous), (std::vector<std::string>{"TRUE", "FALSE", "FALSE"}));
    EXPECT_EQ(names, (std::vector<std::string>{"MAIN", "Sub", "New"}));
    EXPECT_EQ(pous.size(), 2u);
}

TEST(KwupNamesTest, ConfigurationsAndResourcesExistByTheirOwnLists) {
    const std::vector<std::string> configurations = {"Config1"}, resources = {"Res1 (Config1)"};
    EXPECT_TRUE(Kwup_ElementExists(1, "CONFIG1", "", configurations, resources));
    // A configuration name that exists only as a resource does not count.
    EXPECT_FALSE(Kwup_ElementExists(1, "Res1", "", configurations, resources));
    EXPECT_TRUE(Kwup_ElementExists(2, "res1", "Config1", configurations, resources));
    EXPECT_FALSE(Kwup_ElementExists(2, "Res1", "Config2", configurations, resources));
    EXPECT_FALSE(Kwup_ElementExists(3, "Res1", "Config1", configurations, resources));
}

}  // namespace
