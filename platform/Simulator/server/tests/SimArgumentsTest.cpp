/*
 * Feeds argument lists to Sim_ParseArguments and checks either the fields it fills in or the error
 * line it returns. Parse turns a list into the argc and argv of a real start, so both tests write
 * just the options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Simulator/server/Sim_Arguments.h"

namespace sim_arguments_test {

// The program name goes in as argument 0 before the pointers are taken, because inserting later
// could move the strings. They point into the by-value `args`, which lives until the parser has
// returned.
Sim_Arguments Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "VELMORA");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return Sim_ParseArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(SimArguments, TheWorkbenchsCommandLinesAreRead) {
    Sim_Arguments a = Parse({"-simul", "-prjpath=\"/home/u/My Project\"", "-s=3,1,12"});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_TRUE(a.simulation);
    EXPECT_EQ(a.projectFolder, "/home/u/My Project");
    EXPECT_FALSE(a.singleResource);
    EXPECT_EQ(a.resources, (std::vector<uint16_t>{3, 1, 12}));

    a = Parse({"-simul", "-prjpath=/p", "-stgMode=0", "-s=4"});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_TRUE(a.singleResource);
    EXPECT_EQ(a.resources, (std::vector<uint16_t>{4}));

    // A folder split at its blanks, names in another case, an empty list.
    a = Parse({"-SIMUL", "-PrjPath=\"/home/u/My", "Big", "Project\"", "-S="});
    ASSERT_TRUE(a.Ok()) << a.error;
    EXPECT_EQ(a.projectFolder, "/home/u/My Big Project");
    EXPECT_TRUE(a.resources.empty());
}

// Each case pairs arguments with a fragment of the error expected for them, so the rest of the
// line may be reworded freely.
TEST(SimArguments, BadArgumentsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"-simul", "-s=1"}, "-prjpath"},
        {{"-simul", "-prjpath=/p"}, "-s="},
        {{"-prjpath=", "-s=1"}, "no project folder"},
        {{"-prjpath=\"/p", "-s=1"}, "closing quotation mark"},
        {{"-prjpath=\"/p", "x"}, "closing quotation mark"},
        {{"-prjpath=/p", "-s=1,x"}, "\"x\" is not a resource number"},
        {{"-prjpath=/p", "-s=1,,2"}, "is not a resource number"},
        {{"-prjpath=/p", "-s=70000"}, "cannot be a resource number"},
        {{"-prjpath=/p", "-s=4095"}, "cannot be a resource number"},
        {{"-prjpath=/p", "-s=2,2"}, "listed twice"},
        {{"-prjpath=/p", "-stgMode=1", "-s=1"}, "only 0"},
        {{"-prjpath=/p", "-stgMode=0", "-s=1,2"}, "exactly one"},
        {{"-prjpath=/p", "-s=1", "-x"}, "unknown argument \"-x\""},
        {{"-prjpath=/p", "-prjpath=/q", "-s=1"}, "twice"},
    };
    // An error must be present and must hold the fragment; the full text is printed when another
    // error came first.
    for (const auto& c : cases) {
        const Sim_Arguments a = Parse(c.args);
        EXPECT_FALSE(a.Ok()) << c.says;
        EXPECT_NE(a.error.find(c.says), std::string::npos) << a.error;
    }
}

}  // namespace sim_arguments_test
