// Writes through the plain entry point on the whole road: a text that is a
// whole value of the variable's type is written, whatever the display base;
// any other text is refused and leaves the simulator's value as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/reader/Wib_ReadVarEntries.h"
#include "debugger/reader/tests/ReadVarRoadFixture.h"

namespace write_var_value_road_test {

using namespace read_var_road;

// The project's type records of the variables below.
constexpr int32_t kSint = 2, kDint = 3, kReal = 4, kTime = 5, kString = 6, kInt = 7, kLint = 8, kUsint = 9,
                  kUint = 10, kUdint = 11, kUlint = 12, kDate = 13, kLreal = 14, kBool = 1;

// One row for each variable. The test walks the table twice, and the two written values of a row
// differ, so the value left by the first pass can't satisfy the second.
struct Case {
    const char* name;
    int32_t type;
    const char* written[2];  // one for each display base
    const char* shown[2];    // as the reader then shows it in base 10
    std::vector<std::string> refused;
};

const std::vector<Case>& Cases() {
    // Shown differs from written where the reader formats: with 3 decimals "1.5" comes back as
    // "1.500", "T#2.5s" as "t#2s500ms", and a BOOL takes "1" but shows TRUE. "16#FF" is refused
    // for the numbers but is plain text for the STRING.
    static const std::vector<Case> cases = {
        {"VSINT", kSint, {"-5", "7"}, {"-5", "7"}, {"16#FF", "-5x", "FF"}},
        {"VINT", kInt, {"-300", "300"}, {"-300", "300"}, {"3e2", "300.5"}},
        {"VDINT", kDint, {"-2", "123456"}, {"-2", "123456"}, {"12abc", "", "8#17"}},
        {"VLINT", kLint, {"-9000000000", "9000000000"}, {"-9000000000", "9000000000"}, {"16#FF"}},
        {"VUSINT", kUsint, {"200", "201"}, {"200", "201"}, {"2#1010"}},
        {"VUINT", kUint, {"65535", "1000"}, {"65535", "1000"}, {"16#FFFF"}},
        {"VUDINT", kUdint, {"3000000000", "255"}, {"3000000000", "255"}, {"16#FF", "FF", "1.5"}},
        {"VULINT", kUlint, {"18446744073709551615", "42"}, {"18446744073709551615", "42"}, {"16#FF", "-1"}},
        {"VREAL", kReal, {"1.5", "-2.25"}, {"1.500", "-2.250"}, {"1,5", "16#FF"}},
        {"VLREAL", kLreal, {"0.25", "-4"}, {"0.250", "-4.000"}, {"2.5x"}},
        {"VBOOL", kBool, {"1", "0"}, {"TRUE", "FALSE"}, {"TRUE", "FALSE", "1x"}},
        {"VTIME", kTime, {"t#1h30m", "T#2.5s"}, {"t#1h30m", "t#2s500ms"}, {"t#1s?5s", "1500", "16#FF"}},
        {"VDATE", kDate, {"d#2000-02-29", "d#1999-12-31"}, {"d#2000-02-29", "d#1999-12-31"}, {"d#2000-01", "16#FF"}},
        {"VSTRING", kString, {"16#FF", "12abc"}, {"16#FF", "12abc"}, {std::string(300, 'x')}},
    };
    return cases;
}

class WriteVarValueRoadTest : public ReadVarRoadTest {
protected:
    // The program and its variables must be in the project before the base SetUp, which brings up
    // the road and starts the resource.
    void SetUp() override {
        const int32_t values = project.AddPou(1, "Values", road_test::kProgram, road_test::kSt, 5);
        for (const Case& c : Cases()) project.AddVariable(c.name, values, road_test::kLocal, c.type, road_test::kInternal);
        // The body assigns a variable to itself, so running it changes no value.
        Source(res1, "VALUES", "PROGRAM Values\nVDINT := VDINT;\nEND_PROGRAM\n");
        ASSERT_NO_FATAL_FAILURE(ReadVarRoadTest::SetUp());
    }
    // A failed read gives "?", which no row expects, so a caller that polls keeps waiting. The
    // text follows the display format in force.
    std::string Shown(const std::string& name) {
        char value[256] = {}, physical[256] = {};
        return WibReadVarValue(name.c_str(), "RESOURCE1", conf.c_str(), value, physical) == 1 ? value : "?";
    }
    int32_t Write(const std::string& name, const std::string& text) {
        return WibWriteVarValue(name.c_str(), "RESOURCE1", conf.c_str(), text.c_str());
    }
    // Set at the start of the test body; Shown and Write need it before their first call.
    std::string conf;
};

TEST_F(WriteVarValueRoadTest, WholeValuesAreWrittenOtherTextsRefusedInEachBase) {
    conf = Upper(Configuration());
    ASSERT_EQ(WibInitRead(project_.c_str()), 1);
    // A stopped resource keeps what is written to it, so the later reads can compare exact values.
    ASSERT_EQ(resources.StopResource(kResource), 0);
    for (const Case& c : Cases()) {
        const std::string name = std::string(c.name) + "@VALUES";
        ASSERT_EQ(WibAddVarInList(name.c_str(), "RESOURCE1", conf.c_str(), "", 0, 0, 0), 1) << name;
    }
    for (const int base : {10, 16}) {
        const int pass = base == 10 ? 0 : 1;
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + " in base " + std::to_string(base));
            const std::string name = std::string(c.name) + "@VALUES";
            // Set again for each row, because the row before ended in base 10.
            WibPutFormatValue(base, 3);
            EXPECT_EQ(Write(name, c.written[pass]), 0);
            // Even in base 16 a bare "FF" is refused here, unlike in the write dialog.
            for (const std::string& text : c.refused) EXPECT_EQ(Write(name, text), QIP_ERR_BAD_VALUE_TEXT) << text;
            WibPutFormatValue(10, 3);
            // Read after the refusals, so a refused text that had changed the value would show.
            EXPECT_TRUE(WaitFor([&] { return Shown(name) == c.shown[pass]; }, 5000)) << Shown(name);
        }
    }
    // The reader is shared by the whole process, so its variables would otherwise outlive this
    // test.
    WibRemoveAllVar();
}

}  // namespace write_var_value_road_test
