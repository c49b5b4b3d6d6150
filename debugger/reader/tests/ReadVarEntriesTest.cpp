// The plain entry points on the whole road. They share one reader for the
// whole process, so one test follows it from its start to its broken link.
#include <gtest/gtest.h>

#include <cstring>

#include "debugger/reader/Wib_ReadVarEntries.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"

namespace read_var_entries_test {

using namespace read_var_road;

struct Change {
    char name[256], value[256], pou[256], resource[256], configuration[256], physical[256];
    int32_t user = -7;
    int Take() {
        return WibGetVarChange(name, value, pou, resource, configuration, physical, &user);
    }
};

TEST_F(ReadVarRoadTest, TheProcessReaderKeepsAUserValueWithEachChange) {
    const std::string conf = Configuration();
    ASSERT_EQ(WibInitRead(project_.c_str()), 1);
    // Nothing pending: nothing is written.
    Change untouched;
    std::strcpy(untouched.value, "kept");
    EXPECT_EQ(untouched.Take(), 0);
    EXPECT_STREQ(untouched.value, "kept");
    EXPECT_EQ(untouched.user, -7);

    ASSERT_EQ(WibAddVarInList(kPeriods, "Resource1", conf.c_str(), "", 0, 0, 42), 1);
    Change change;
    ASSERT_TRUE(WaitFor([&] { return change.Take() == 1; }));
    EXPECT_STREQ(change.name, "PERIODS");
    EXPECT_STREQ(change.pou, "CLOCK");
    EXPECT_STREQ(change.resource, "RESOURCE1");
    EXPECT_EQ(change.user, 42);
    EXPECT_TRUE(IsDecimal(change.value)) << change.value;

    // Base 16 shows the next changes in hexadecimal.
    ASSERT_EQ(WibPutFormatValue(16, 2), 1);
    ASSERT_TRUE(WaitFor([&] { return change.Take() == 1; }));
    EXPECT_EQ(std::string(change.value).rfind("16#", 0), 0u) << change.value;

    // Writes: a variable never added has no item; a stopped resource keeps
    // the written value.
    EXPECT_EQ(WibWriteVarValue("NEVER", "Resource1", conf.c_str(), "1"), QIP_ERR_USER_ID_MINUS_ONE);
    ASSERT_EQ(resources.StopResource(kResource), 0);
    EXPECT_EQ(WibWriteVarValue(kPeriods, "Resource1", conf.c_str(), "5000"), 0);
    WibPutFormatValue(10, 1);
    char value[256] = {}, physical[256] = {};
    EXPECT_TRUE(WaitFor(
        [&] {
            return WibReadVarValue(kPeriods, "Resource1", conf.c_str(), value, physical) == 1 &&
                   std::strcmp(value, "5000") == 0;
        },
        5000))
        << value;

    // Starting afresh, then a server that goes away.
    EXPECT_EQ(WibRemoveVar(kPeriods, "Resource1", conf.c_str()), 1);
    EXPECT_EQ(WibRemoveAllVar(), 1);
    while (change.Take() == 1) {
    }
    ASSERT_EQ(WibAddVarInList(kPeriods, "Resource1", conf.c_str(), "", 0, 0, 43), 1);
    programs.KillAll();
    EXPECT_TRUE(WaitFor([&] { return Wib_GetProcessReader().LinkBroken(); }, 5000));
    EXPECT_EQ(WibReadVarValue(kPeriods, "Resource1", conf.c_str(), value, physical), 0);
    // The reader keeps its data while the link is broken; the entry point
    // still says it is done.
    EXPECT_EQ(WibRemoveAllVar(), 1);
    EXPECT_NE(Wib_GetProcessReader().FindIdOfVar(Wib_CReadVar::MakeKey(conf, "Resource1", kPeriods)), -1);
}

}  // namespace read_var_entries_test
