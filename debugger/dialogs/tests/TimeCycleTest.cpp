// The cycle time dialog's spin and OK, and the texts it shows for the
// values the kernels publish.
#include <gtest/gtest.h>

#include "debugger/dialogs/Wib_CTimeCycle.h"
#include "debugger/plain/Wib_CycleTime.h"

namespace time_cycle_test {

TEST(TimeCycleDialog, SpinStepsFromTheEnteredTextNotFromWhatWasTyped) {
    struct Case {
        const char* initial;
        std::vector<int32_t> deltas;
        const char* shown;
    } cases[] = {
        {"250", {1}, "350"},         {"50", {-1}, "0"},   {"0", {-3}, "0"},
        {"950", {1, 1}, "1150"},  // no upper bound
        {"250", {1, -1, -1}, "150"}, {"abc", {1}, "100"},
    };
    for (const Case& c : cases) {
        Wib_CTimeCycle dialog;
        dialog.PutInitialTime(c.initial);
        EXPECT_EQ(dialog.OnInitDialog(), c.initial);
        std::string shown;
        for (int32_t delta : c.deltas) shown = dialog.OnDeltaposSpintime(delta);
        EXPECT_EQ(shown, c.shown) << c.initial;
    }
    // Typing 700 does not change what the next step starts from.
    Wib_CTimeCycle dialog;
    dialog.PutInitialTime("250");
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.OnDeltaposSpintime(1), "350");
    dialog.OnOK("700");
    EXPECT_EQ(dialog.GetEnteredTime(), "700");
}

// The published cycle time as the dialog shows it, and what OK writes back.
TEST(TimeCycleDialog, ShowsMillisecondsOfTheTimeLiteralAndWritesThemBack) {
    struct Case {
        const char* published;
        const char* shown;
    } cases[] = {{"T#2s", "2000"}, {"T#150ms", "150"}, {"t#1m", "60000"}, {"t#1s500ms", "1500"}};
    for (const Case& c : cases) {
        Wib_CTimeCycle dialog;
        dialog.PutInitialTime(std::to_string(Wib_CycleTimeFromValue(c.published).value_or(0)));
        EXPECT_EQ(dialog.OnInitDialog(), c.shown) << c.published;
    }
    Wib_CTimeCycle dialog;
    dialog.PutInitialTime("150");
    dialog.OnInitDialog();
    dialog.OnOK(dialog.OnDeltaposSpintime(1));
    EXPECT_EQ(Wib_CycleTimeValue(std::stoul(dialog.GetEnteredTime())), "t#250ms");
}

TEST(TimeCycleDialog, HeadlessAnswersCancel) {
    Wib_CTimeCycle dialog;
    EXPECT_FALSE(dialog.DoModal());
}

}  // namespace time_cycle_test
