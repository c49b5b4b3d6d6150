// The cycle time form on the whole road: it shows the milliseconds of the
// cycle time the running resource publishes, steps by its spin, and "OK"
// writes the entered time.
#include <QAbstractSpinBox>

#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/forms/tests/FormsTestSupport.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/plain/Wib_CycleTime.h"

namespace time_cycle_form_test {

using namespace wib_debug_test;
using namespace wib_forms_test;

enum : int { kOk = 1, kCancel = 2, kResourceName = 5285, kSpin = 5291, kEdit = 5297 };

// The resource's cycle time variable on a link of the test's own.
class CycleVariable {
public:
    CycleVariable(const std::string& project, const std::string& conf) {
        m_link.SetProject(project);
        m_status = m_link.AddVariable(kId, conf, "RESOURCE1", "__SYSVA_TCYCYCTIME");
    }
    bool Linked() const { return m_status == 0; }
    bool Write(const std::string& text) {
        return m_link.SetValue(kId, QIP_VALUE_KIND_TEXT, text) >= 0;
    }
    std::string Read() {
        std::string value, second;
        return m_link.GetValue(kId, &value, &second) == 0 ? value : "(failed)";
    }

private:
    static constexpr int32_t kId = 1;
    Qip_VariablesList m_link;
    int32_t m_status = -1;
};

class TimeCycleFormTest : public DebugRoadFixture {
protected:
    InstalledForms forms;
};

TEST_F(TimeCycleFormTest, ShowsThePublishedMillisecondsAndOkWritesTheEnteredTime) {
    Wib_CDebug& d = StartDebugger();
    ASSERT_TRUE(d.StartResource("Config1", "Resource1"));
    CycleVariable cycle(project_, Configuration());
    ASSERT_TRUE(cycle.Linked());
    const struct {
        const char* published;
        const char* shown;
    } cases[] = {{"T#2s", "2000"}, {"T#150ms", "150"}, {"t#1m", "60000"}, {"t#1s500ms", "1500"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(cycle.Write(c.published)) << c.published;
        std::string shown, resource;
        OnModal(Titled("Cycle time"), [&](QWidget& form) {
            shown = Text(form, kEdit);
            resource = Text(form, kResourceName);
            Press(form, kCancel);
        });
        d.SetCycleTime("Config1", "Resource1");
        EXPECT_EQ(shown, c.shown) << c.published;
        EXPECT_EQ(resource, "Resource1");
    }
    // "Cancel" wrote nothing.
    EXPECT_EQ(Wib_CycleTimeFromValue(cycle.Read()), 1500u) << cycle.Read();

    // A notch of the spin steps from the shown time; what is typed then is
    // what "OK" writes.
    std::string stepped;
    OnModal(Titled("Cycle time"), [&](QWidget& form) {
        if (auto* spin = wib_forms_test::Find<QAbstractSpinBox>(form, kSpin)) spin->stepUp();
        stepped = Text(form, kEdit);
        Type(form, kEdit, "250");
        Press(form, kOk);
    });
    d.SetCycleTime("Config1", "Resource1");
    EXPECT_EQ(stepped, "1600");
    EXPECT_EQ(cycle.Read(), "t#250ms");
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

}  // namespace time_cycle_form_test
