// The argument string between the workbench and the import wizard: what one
// writes the other reads back, delimiters in any field included.
#include <gtest/gtest.h>

#include "tools/kwup/Kwup_Arguments.h"

namespace {

using Tree = std::vector<Kwup_STreeConfiguration>;

TEST(KwupArgumentsTest, TheProjectTreeAndFoldersComeBackAsLists) {
    const Tree tree = {{"Config1", {{"Res1", {"Main", "Sub"}}, {"Res2", {}}}}, {"Empty", {}}};
    const auto args = Kwup_ReadArguments(Kwup_WriteArguments("/p/Sample", "/tmp/x", "/etc/velmora", tree, {}));
    EXPECT_EQ(args.projectFolder, "/p/Sample");
    EXPECT_EQ(args.temporaryFolder, "/tmp/x");
    EXPECT_EQ(args.settingsFolder, "/etc/velmora");
    EXPECT_EQ(args.configurations, (std::vector<std::string>{"Config1", "Empty"}));
    EXPECT_EQ(args.resources, (std::vector<std::string>{"Res1 (Config1)", "Res2 (Config1)"}));
    EXPECT_EQ(args.pous, (std::vector<std::string>{"Main - Res1 (Config1)", "Sub - Res1 (Config1)"}));
    EXPECT_TRUE(args.connections.empty());

    // A project without configurations: no tree field, empty lists.
    const auto bare = Kwup_ReadArguments(Kwup_WriteArguments("/p", "/t", "/s", {}, {}));
    EXPECT_EQ(bare.settingsFolder, "/s");
    EXPECT_TRUE(bare.configurations.empty() && bare.resources.empty() && bare.pous.empty());
}

// Every field, holding each delimiter of the string, arrives unchanged.
TEST(KwupArgumentsTest, DelimitersInAnyFieldArriveUnchanged) {
    const std::string nasty[] = {"a/b", "x *) y", "(* z", "p];q", "semi;colon", "\"quoted\"", "50%2F", "[a,b](c)", ""};
    for (const std::string& text : nasty) {
        Kwup_SConnectionFields c{text, true, text, text, text, text, text, text};
        const Tree tree = {{text, {{text, {text}}}}};
        const auto args = Kwup_ReadArguments(Kwup_WriteArguments(text, text, text, tree, {c, c}));
        EXPECT_EQ(args.projectFolder, text);
        EXPECT_EQ(args.settingsFolder, text);
        ASSERT_EQ(args.pous.size(), 1u) << text;
        EXPECT_EQ(args.pous[0], Kwup_PouEntry(text, Kwup_ResourceEntry(text, text)));
        ASSERT_EQ(args.connections.size(), 2u) << text;
        const auto& got = args.connections[1];
        EXPECT_EQ(got.GetName(), text);
        EXPECT_EQ(got.GetCurrent(), 1);
        EXPECT_EQ(got.GetComment(), "(*" + text + "*)");
        EXPECT_EQ(got.GetNetwork(), text);
        EXPECT_EQ(got.GetConnectParams(), text);
        EXPECT_EQ(got.GetNetParams(), text);
        EXPECT_EQ(got.GetPassword(), text);
        EXPECT_EQ(got.GetResourceNb(), text);
    }
}

TEST(KwupArgumentsTest, ConnectionEntriesAsWritten) {
    const std::string head = "\"/p\";\"/t\";\"/s\";\"C1(R1[],),\";";
    struct Case {
        const char* entries;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"[C1/(*c*)/HSD////0];", {"C1"}},
        // Leading asterisks mark the current configuration and are dropped.
        {"[**C1/(*c*)/ETH/1.2.3.4/ON/pw/0];[C2/(**)/HSD////0];", {"C1", "C2"}},
        // A missing delimiter drops that entry only.
        {"[C1/(*c*)/HSD///0];[C2/(*c*)/HSD////0];", {"C2"}},
        {"[C1/c/HSD////0];", {}},
        {"[C1/(*c*)/HSD////0]", {}},
    };
    for (const Case& c : cases) {
        const auto args = Kwup_ReadArguments(head + c.entries);
        std::vector<std::string> names;
        for (const auto& entry : args.connections) names.push_back(entry.GetName());
        EXPECT_EQ(names, c.names) << c.entries;
    }
    const auto args = Kwup_ReadArguments(head + "[**C1/(*c*)/ETH/1.2.3.4/ON/pw/7];");
    ASSERT_EQ(args.connections.size(), 1u);
    EXPECT_EQ(args.connections[0].GetCurrent(), 1);
    EXPECT_EQ(args.connections[0].GetConnectParams(), "1.2.3.4");
    EXPECT_EQ(args.connections[0].GetResourceNb(), "7");
}

}  // namespace
