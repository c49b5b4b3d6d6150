/*
 * Runs the state conversion and the splitting of resource entries over tables of inputs and
 * expected results, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "debugger/plain/Wib_PlainFunctions.h"

namespace plain_functions_test {

struct StateCase {
    int32_t targetCode;
    uint16_t state;
};

TEST(ConvertState, TargetCodesGiveTheirStates) {
    const StateCase cases[] = {
        {3, 1},
        {4, 2},
        {2, 3},
        {5, 4},
        {-1, 5},
        {1, 6},
        {0, 7},
        {7, 14},
        {-2, 15},
        {-3, 16},
        {-4, 17},
        // Codes the targets do not send are unknown.
        {6, 13},
        {8, 13},
        {11, 13},
        {13, 13},
        {-5, 13},
        {INT32_MIN, 13},
        {INT32_MAX, 13},
    };
    for (const StateCase& c : cases)
        EXPECT_EQ(WIBConvertState(c.targetCode), c.state) << "target code " << c.targetCode;
}

struct EntryCase {
    std::string entry;
    // The four parts expected from the entry, in the order of the output arguments.
    std::string conf, number, res, rest;
    // The call also changes the entry itself: configuration and number are cut off and the
    // resource stays, so "C1:3:RES1:a:b" is left as "RES1:a:b".
    std::string entryAfter;
};

TEST(ExtractConfAndRes, CutsTheEntry) {
    const EntryCase cases[] = {
        {"C1:3:RES1: (* main *)", "C1", "3", "RES1", " (* main *)", "RES1: (* main *)"},
        // Further separators stay in the rest.
        {"C1:3:RES1:a:b", "C1", "3", "RES1", "a:b", "RES1:a:b"},
        {"C1:3:RES1:", "C1", "3", "RES1", "", "RES1:"},
        // A missing separator gives an empty part and leaves the remainder.
        {"C1:3:RES1", "C1", "3", "", "RES1", "RES1"},
        {"C1:3", "C1", "", "", "3", "3"},
        {"RES1", "", "", "", "RES1", "RES1"},
        {"", "", "", "", "", ""},
        {"::R:", "", "", "R", "", "R:"},
    };
    for (const EntryCase& c : cases) {
        // The outputs start as "x", so a part that the function leaves unwritten fails the
        // comparison instead of passing as empty.
        std::string entry = c.entry, conf = "x", number = "x", res = "x", rest = "x";
        WIBExtractConfAndRes(entry, conf, number, res, rest);
        EXPECT_EQ(conf, c.conf) << c.entry;
        EXPECT_EQ(number, c.number) << c.entry;
        EXPECT_EQ(res, c.res) << c.entry;
        EXPECT_EQ(rest, c.rest) << c.entry;
        EXPECT_EQ(entry, c.entryAfter) << c.entry;
    }
}

}  // namespace plain_functions_test
