/*
 * Shows a resource's cycle times, overflow, state and code presence in read-only fields.
 * RefreshTiming gathers the values either from the debugger or from a list of system variables,
 * ShowResourceState turns the state number into text, and UpdateData copies the stored strings
 * into the fields. The strings persist between refreshes, so a value that is not delivered keeps
 * its last text.
 */
#include "workbench/dialogs/Zam_CPropTiming.h"

#include <QFormLayout>
#include <QLineEdit>
#include <cstdlib>

#include "debugger/debug/Wib_CDebug.h"
#include "debugger/debug/Wib_CResDiagnostic.h"

namespace timing_page {
namespace {

const char* const kYes = "Yes";
const char* const kNo = "No";
const char* const kNotRunning = "NOT RUNNING";

QLineEdit* AddField(QFormLayout* form, const char* label, const char* name, QWidget* owner) {
    auto* edit = new QLineEdit(owner);
    // Shown() finds the field by this name, so the names given in the constructor must stay unique
    // within the page.
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    form->addRow(label, edit);
    return edit;
}

}  // namespace
}  // namespace timing_page

using namespace timing_page;

Zam_CPropTiming::Zam_CPropTiming() : Zam_CPropertyPage("Timing") {
    auto* form = new QFormLayout(this);
    m_programmedEdit = AddField(form, "Programmed Cycle Time:", "programmed", this);
    m_currentEdit = AddField(form, "Current Cycle Time:", "current", this);
    m_maximumEdit = AddField(form, "Maximum Cycle Time:", "maximum", this);
    m_overflowEdit = AddField(form, "OverFlow:", "overflow", this);
    m_stateEdit = AddField(form, "Resource state:", "state", this);
    m_codeEdit = AddField(form, "Code:", "code", this);
}

void Zam_CPropTiming::RefreshTiming(const std::vector<const Wib_CVarSystemData*>& list, bool codeOnTarget,
                                    bool gen3, Wib_CDebug* debug, const std::string& configuration,
                                    const std::string& resource) {
    // Set before the state is handled, because states 0 and 1 replace it with their own answer.
    m_code = codeOnTarget ? kYes : kNo;
    if (gen3) {
        // Without a debugger only the code field changes.
        if (debug) {
            uint32_t state = 0;
            debug->GetCycleTime(configuration, resource, m_programmed, &m_current, &m_maximum, &m_overflow, &state);
            // The cast brings back negative states: 0xFFFFFFFF becomes -1 and shows FATAL ERROR.
            ShowResourceState(static_cast<int32_t>(state));
        }
    } else {
        // Records may come in any order and unknown names are ignored; if a name occurs twice, the
        // later record wins.
        for (const Wib_CVarSystemData* record : list) {
            const std::string name = record->GetVarSystemName();
            const std::string value = record->GetVarSystemValue();
            if (name == "__SYSVA_TCYCURRENT")
                m_current = value;
            else if (name == "__SYSVA_TCYMAXIMUM")
                m_maximum = value;
            else if (name == "__SYSVA_TCYOVERFLOW")
                m_overflow = value;
            else if (name == "__SYSVA_TCYCYCTIME")
                m_programmed = value;
            else if (name == "__SYSVA_RESMODE")
                ShowResourceState(std::atoi(value.c_str()));
        }
    }
    UpdateData();
}

// States 0 and 1 show the same text but differ in the code field. A number without a case, such as
// 6, also shows NOT RUNNING but leaves m_code as RefreshTiming set it.
void Zam_CPropTiming::ShowResourceState(int32_t state) {
    switch (state) {
        case 0:
            m_state = kNotRunning;
            m_code = kNo;
            break;
        case 1:
            m_state = kNotRunning;
            m_code = kYes;
            break;
        case 2: m_state = "READY"; break;
        case 3: m_state = "RUNNING"; break;
        case 4: m_state = "CYCLE TO CYCLE"; break;
        case 5: m_state = "BREAK POINT"; break;
        case 7: m_state = "STEPPING"; break;
        case -4:
        case -3:
        case -2: m_state = "STEPPING ERROR"; break;
        case -1: m_state = "FATAL ERROR"; break;
        default: m_state = kNotRunning; break;
    }
    UpdateData();
}

// Copies one way, from the strings to the fields, and must follow any change to them.
// RefreshTiming calls it again at its end because records after the state one would otherwise not
// be shown.
void Zam_CPropTiming::UpdateData() {
    m_codeEdit->setText(QString::fromStdString(m_code));
    m_currentEdit->setText(QString::fromStdString(m_current));
    m_maximumEdit->setText(QString::fromStdString(m_maximum));
    m_overflowEdit->setText(QString::fromStdString(m_overflow));
    m_programmedEdit->setText(QString::fromStdString(m_programmed));
    m_stateEdit->setText(QString::fromStdString(m_state));
}

// Returns what the field displays, not the stored string; an unknown name gives an empty string.
std::string Zam_CPropTiming::Shown(const char* name) const {
    const auto* edit = findChild<QLineEdit*>(name);
    return edit ? edit->text().toStdString() : std::string();
}
