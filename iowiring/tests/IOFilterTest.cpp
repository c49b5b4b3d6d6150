// The checks of a channel's gain and offset texts.
#include <string>

#include "iowiring/Hux_CIOFilter.h"
#include "iowiring/Hux_Strings.h"
#include "iowiring/tests/HuxFixture.h"

namespace io_filter_test {

using IOFilterTest = hux_test::WiringTest;

TEST_F(IOFilterTest, TextsAreCheckedForTheChannelsTypeAndAZeroDenominatorIsRefused) {
    Hux_CDbiDevices& model = Open();
    struct Case {
        int32_t type;  // the channel's type reference
        const char* gain;
        const char* denominator;
        const char* offset;
        const char* message;  // "" when accepted
    };
    const Case cases[] = {
        {4, "3", "2.5", "-1.5", ""},                            // REAL: read as reals
        {4, "2.5", "0", "0", HUX_STR_GAIN_NOT_CORRECT},         // no zero denominator
        {4, "2.5", "0.0", "0", HUX_STR_GAIN_NOT_CORRECT},
        {7, "2", "0", "1", HUX_STR_GAIN_NOT_CORRECT},           // INT
        {7, "2", "3", "1", ""},
        {7, "x", "3", "1", HUX_STR_GAIN_NOT_CORRECT},
        {7, "2", "3", "40000", HUX_STR_OFFSET_NOT_CORRECT},     // beyond INT
        {5, "2", "3", "100", ""},                               // TIME: checked as DINT
        {1, "", "0", "", ""},                                   // BOOL: nothing to check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.gain + "/" + c.denominator + " " + c.offset);
        Hux_CChannel channel;
        channel.RefDefType = c.type;
        const Hux_CIOFilter filter(model, channel);
        Hux_CFilterValues values;
        std::string message;
        EXPECT_EQ(filter.CheckTexts(c.gain, c.denominator, c.offset, values, message), *c.message == 0);
        EXPECT_EQ(message, c.message);
    }

    Hux_CChannel real;
    real.RefDefType = 4;
    Hux_CFilterValues values;
    std::string message;
    ASSERT_TRUE(Hux_CIOFilter(model, real).CheckTexts("3", "2.5", "-1.5", values, message));
    EXPECT_EQ(values.Gainaf, 3.0f);
    EXPECT_EQ(values.Gainbf, 2.5f);
    EXPECT_EQ(values.Offsetf, -1.5f);
    EXPECT_EQ(values.Gaina, 1);  // the integer values stay untouched
}

}  // namespace io_filter_test
