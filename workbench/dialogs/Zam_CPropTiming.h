#pragma once
// The "Timing" page of the on-line diagnosis: the programmed, current and
// maximum cycle time of the resource, its overflow count, its state and
// whether its code is on the target, all read-only and refreshed by the
// diagnosis sheet's timer.
#include <functional>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class QLineEdit;
class Wib_CDebug;
class Wib_CVarSystemData;

class Zam_CPropTiming : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropTiming();
    // From the resource's system variables, or for a generation-3 target
    // from the debugger's cycle information (`debug`, may be none).
    void RefreshTiming(const std::vector<const Wib_CVarSystemData*>& list, bool codeOnTarget, bool gen3,
                       Wib_CDebug* debug, const std::string& configuration, const std::string& resource);
    // The state text (and for states 0 and 1 the code text) of a state
    // number.
    void ShowResourceState(int32_t state);
    // The text a control shows: "code", "current", "maximum", "overflow",
    // "programmed", "state".
    std::string Shown(const char* name) const;

private:
    void UpdateData();

    std::string m_code, m_current, m_maximum, m_overflow, m_programmed, m_state;
    QLineEdit* m_codeEdit;
    QLineEdit* m_currentEdit;
    QLineEdit* m_maximumEdit;
    QLineEdit* m_overflowEdit;
    QLineEdit* m_programmedEdit;
    QLineEdit* m_stateEdit;
};
