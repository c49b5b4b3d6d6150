#include "workbench/dialogs/Zam_CPropSfcFBSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "projectmodel/Zam_CProgram.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

using namespace plat::usermsg;

// The edit's text as a whole number of the platform's long range; false
// for an empty or malformed text.
bool ParseLimit(const std::string& text, int32_t& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

Zam_CPropSfcFBSettings::Zam_CPropSfcFBSettings() : Zam_CPropertyPage("Settings") {
    setObjectName("ZamPropSfcFBSettings");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Tokens limit:", this));
    m_pLimit = new QLineEdit(this);
    m_pLimit->setObjectName("ZamSfcTokensLimit");
    m_pLimit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pLimit));
    row->addWidget(m_pLimit);
    m_pUp = new QToolButton(this);
    m_pUp->setObjectName("ZamSfcTokensUp");
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown = new QToolButton(this);
    m_pDown->setObjectName("ZamSfcTokensDown");
    m_pDown->setArrowType(Qt::DownArrow);
    row->addWidget(m_pUp);
    row->addWidget(m_pDown);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
    // A limit typed or stepped is there to be applied.
    connect(m_pLimit, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

Zam_CProgram* Zam_CPropSfcFBSettings::Program() {
    return dynamic_cast<Zam_CProgram*>(GetElement());
}

void Zam_CPropSfcFBSettings::Step(int delta) {
    int32_t value = 0;
    if (!ParseLimit(m_pLimit->text().toStdString(), value)) value = m_lTokensLimit;
    value = std::clamp<int32_t>(value + delta, kSpinMinimum, kSpinMaximum);
    m_pLimit->setText(QString::number(value));
    SetModified();
}

void Zam_CPropSfcFBSettings::OnInitDialog() {
    const bool locked = IsElementLockedByUser() || IsWorkbenchBusy() ||
                        (IsElementLockedByPassword() && IsElementReadOnly()) ||
                        IsOpenProjectReadOnly();
    if (locked) {
        m_pLimit->setEnabled(false);
        m_pUp->setEnabled(false);
        m_pDown->setEnabled(false);
    }
    if (m_bFirstInit) {
        ReloadTokensLimit();
        m_bFirstInit = 0;
    }
}

void Zam_CPropSfcFBSettings::ReloadTokensLimit() {
    Zam_CProgram* program = Program();
    m_lTokensLimit = program ? program->GetSfcTokensLimit() : 0;
    m_pLimit->setText(QString::number(m_lTokensLimit));
}

int32_t Zam_CPropSfcFBSettings::GetParentsLimit() {
    int32_t limit = 0;
    Zam_CProgram* program = Program();
    Zam_CNode* parent = program ? program->GetParent() : nullptr;
    while (auto* enclosing = dynamic_cast<Zam_CProgram*>(parent)) {
        if (enclosing->GetType() != program->GetType()) break;
        limit = std::max(limit, enclosing->GetSfcTokensLimit());
        parent = enclosing->GetParent();
    }
    return limit;
}

bool Zam_CPropSfcFBSettings::ApplyTokensLimit() {
    int32_t value = 0;
    if (!ParseLimit(m_pLimit->text().toStdString(), value)) {
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_ENTER_INTEGER), MB_OK | MB_ICONEXCLAMATION);
        m_pLimit->setFocus();
        return false;
    }
    m_lTokensLimit = value;
    const int32_t defaultLimit = Zam_CProgram::m_lSfcTokensDefaultLimit;
    if (value == 0) {
        Zam_DlgMessage(
            Zam_FormatDocString(ZAM_IDS_DLG_SFC_TOKENS_NULL, {std::to_string(defaultLimit)}),
            MB_OK);
        ReloadTokensLimit();
        return false;
    }
    const int32_t parents = GetParentsLimit();
    const int32_t threshold = std::max(defaultLimit, parents);
    if (value < threshold) {
        const uint32_t id = parents > defaultLimit ? ZAM_IDS_DLG_SFC_TOKENS_BELOW_PARENT
                                                   : ZAM_IDS_DLG_SFC_TOKENS_LOW;
        if (Zam_DlgMessage(Zam_FormatDocString(id, {std::to_string(threshold)}),
                           MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return false;
    }
    Zam_CProgram* program = Program();
    if (program && program->SetSfcTokensLimit(value))
        if (Zam_CDocArchitecture* document = FindArchitectureDocument())
            document->SetModifiedFlag(1);
    return true;
}

int Zam_CPropSfcFBSettings::OnApply() {
    if (ApplyTokensLimit()) return 1;
    ReloadTokensLimit();
    return 0;
}
