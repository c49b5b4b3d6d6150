/*
 * Edits a configuration's password in two masked fields and stores it when the page is left.
 * OnSetActive notes the OK button's state and blocks the fields where a change is not possible;
 * OnKillActive checks, asks, sends and saves, then restores the button. OnApplyCheck runs the same
 * path, and m_bLeft keeps a page that was already left from being processed twice.
 */
#include "workbench/dialogs/Zam_CPropConfigPswd.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

using namespace plat::usermsg;

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(Zam_CPropConfigPswd::kPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

Zam_CPropConfigPswd::Zam_CPropConfigPswd() : Zam_CPropertyPage("Security") {
    setObjectName("ZamPropConfigPassword");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pPassword = PasswordEdit(this, "ZamConfigPassword");
    form->addRow("&Password:", m_pPassword);
    m_pConfirmation = PasswordEdit(this, "ZamConfigConfirm");
    form->addRow("&Confirm password:", m_pConfirmation);
    layout->addLayout(form);
    m_pWarning = new QLabel("Warning:", this);
    m_pWarningText = new QLabel("Password will not be changed on the target.  You need to be on-line to do so.", this);
    m_pWarningText->setWordWrap(true);
    layout->addWidget(m_pWarning);
    layout->addWidget(m_pWarningText);
    layout->addStretch();
}

void Zam_CPropConfigPswd::OnInitDialog() {
    m_pConfiguration = dynamic_cast<Zam_CConfiguration*>(GetElement());
    if (!m_pConfiguration) return;
    m_pPassword->setText(QString::fromStdString(m_pConfiguration->GetPassword()));
    // Copied from the first field rather than from the configuration, so both agree even after the
    // length limit and an untouched page passes the comparison.
    m_pConfirmation->setText(m_pPassword->text());
}

int Zam_CPropConfigPswd::OnSetActive() {
    // Coming back to the page makes the next OnKillActive check the fields again.
    m_bLeft = false;
    QPushButton* ok = GetSheet() ? GetSheet()->GetOkButton() : nullptr;
    // Remembered before the button is changed below, so that leaving can put it back. A button
    // that was already disabled stays disabled here.
    m_bOkEnabled = !ok || ok->isEnabled();
    const auto& debugState = Zam_GetPropertyEnvironment().getDebugState;
    const bool debugging = debugState && debugState() != 0;
    m_pWarning->setVisible(!debugging);
    m_pWarningText->setVisible(!debugging);
    const auto& readOnlySwitch = Zam_GetPropertyEnvironment().isReadOnlySwitch;
    // A missing configuration blocks the page too. The environment's callbacks may be empty, so
    // each is tested before it is called.
    const bool blocked = !m_pConfiguration || IsWorkbenchBusy() || IsOpenProjectReadOnly() ||
                         IsElementTargetVelmora3() || !HasTargetPasswordFeature() ||
                         (readOnlySwitch && readOnlySwitch());
    m_pPassword->setEnabled(!blocked);
    m_pConfirmation->setEnabled(!blocked);
    if (ok) ok->setEnabled(!blocked && m_bOkEnabled);
    return 1;
}

int Zam_CPropConfigPswd::OnKillActive() {
    if (m_bLeft || !m_pConfiguration) return 1;
    const std::string password = m_pPassword->text().toStdString();
    if (password != m_pConfirmation->text().toStdString()) {
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_CONFIRM_ELEMENT_PASSWORD), MB_OK | MB_ICONERROR);
        // Returning 0 refuses the leave. m_bLeft is still false, so the next attempt compares the
        // fields again.
        return 0;
    }
    // The question appears only for a password that differs from the stored one. Answering no
    // skips the saving, but the page is still left.
    if (password != m_pConfiguration->GetPassword() &&
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_CHANGE_CONF_PASSWORD), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const auto& debugState = Zam_GetPropertyEnvironment().getDebugState;
        const auto& sendToTarget = Zam_GetPropertyEnvironment().changeTargetPassword;
        bool accepted = true;
        if (debugState && debugState() != 0) {
            // A target that holds a password the project does not know
            // (state 2) is given the new password as the old one.
            constexpr int kTargetHoldsPassword = 2;
            // With state 2 and an empty stored password, typing "abcd" sends "abcd" as both old
            // and new; with "xy" stored, "xy" is sent as the old one.
            const std::string old =
                m_pConfiguration->GetAccessState() == kTargetHoldsPassword && m_pConfiguration->GetPassword().empty()
                    ? password
                    : m_pConfiguration->GetPassword();
            // The debugger shows its own message when the target refuses.
            accepted = sendToTarget && sendToTarget(m_pConfiguration->GetName(), old, password) == 0;
        }
        if (accepted) {
            m_pConfiguration->SetPassword(password);
            m_pConfiguration->SetDirtyFlag(1);
            // The option is 0 only while the element is saved and then gets its former value back,
            // so an exit added between these calls would have to restore it too.
            const int option = m_pConfiguration->GetManageCompileFileOption();
            m_pConfiguration->SetManageCompileFileOption(0);
            m_pConfiguration->SaveElement(m_pConfiguration->GetProject(), true, true);
            m_pConfiguration->SetManageCompileFileOption(option);
        }
    }
    if (QPushButton* ok = GetSheet() ? GetSheet()->GetOkButton() : nullptr) ok->setEnabled(m_bOkEnabled);
    m_bLeft = true;
    return 1;
}

int Zam_CPropConfigPswd::OnApplyCheck() {
    // OK pressed on another tab: this page was left already.
    return OnKillActive();
}
