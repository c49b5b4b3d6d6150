#include "editors/sfc/level2/Lyrsf_CPropertiesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "editors/sfc/Lyrsf_Help.h"
#include "editors/sfc/level2/Lyrsf_Level2Names.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Gwi/Gwi_CInterface.h"

namespace {
namespace um = plat::usermsg;
}  // namespace

Lyrsf_CPropertiesDlg::Lyrsf_CPropertiesDlg(QWidget* parent, Lyrsf_CDoc* doc, int kind)
    : QDialog(parent), m_pDoc(doc), m_nKind(kind) {
    setWindowTitle(QStringLiteral("Dialog"));
    auto* form = new QFormLayout(this);
    m_pName = new QLineEdit(this);
    plat::codepage::Guard(m_pName);
    m_pName->setObjectName(QStringLiteral("Name"));
    m_pCommentEdit = new QLineEdit(this);
    plat::codepage::Guard(m_pCommentEdit);
    m_pCommentEdit->setObjectName(QStringLiteral("Comment"));
    m_pTypeCombo = new QComboBox(this);
    m_pTypeCombo->setObjectName(QStringLiteral("Type"));
    m_pQualifierCombo = new QComboBox(this);
    m_pQualifierCombo->setObjectName(QStringLiteral("Qualifier"));
    form->addRow(QStringLiteral("Name:"), m_pName);
    form->addRow(QStringLiteral("Comment:"), m_pCommentEdit);
    form->addRow(QStringLiteral("Type:"), m_pTypeCombo);
    form->addRow(QStringLiteral("Qualifier:"), m_pQualifierCombo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Lyrsf_CPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &Lyrsf_CPropertiesDlg::ShowHelp);
    connect(m_pTypeCombo, &QComboBox::currentIndexChanged, this, [this](int) {
        if (m_bFilled) OnTypeChange();
    });
}

void Lyrsf_CPropertiesDlg::ShowHelp() {
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (Lyrsf_CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->ShowHelpContent(this, LYRSF_HELP_ACTION_BLOCK);
    else if (const Lyrsf_HelpHandler& help = Lyrsf_GetHelp())
        help(this, false, LYRSF_HELP_ACTION_BLOCK);
}

void Lyrsf_CPropertiesDlg::SelectText(QComboBox* combo, const std::string& text) {
    const int at = combo->findText(plat::codepage::ToQString(text));
    if (at >= 0) combo->setCurrentIndex(at);
}

void Lyrsf_CPropertiesDlg::Fill() {
    if (!m_strCaption.empty()) setWindowTitle(plat::codepage::ToQString(m_strCaption));
    m_pName->setText(plat::codepage::ToQString(m_strName));
    m_pCommentEdit->setText(plat::codepage::ToQString(m_strComment));
    // Both lists are sorted.
    QStringList types{QStringLiteral("ST"), QStringLiteral("LD")};
    if (m_nKind == 2) {
        m_pQualifierCombo->setEnabled(false);
    } else {
        if (m_bILAllowed) types << QStringLiteral("IL");
        types << QStringLiteral("Boo") << QStringLiteral("SFC Child");
    }
    types.sort();
    m_pTypeCombo->clear();
    m_pTypeCombo->addItems(types);
    m_pQualifierCombo->clear();
    m_pQualifierCombo->addItems({QStringLiteral("N"), QStringLiteral("P0"), QStringLiteral("P1"), QStringLiteral("R"),
                                 QStringLiteral("S")});
    if (!m_strInitialQualifier.empty()) {
        SelectText(m_pQualifierCombo, m_strInitialQualifier);
        AdjustQualifiers(m_strInitialType);
    } else {
        m_pQualifierCombo->setCurrentIndex(2);
    }
    SelectText(m_pTypeCombo, "ST");
    if (!m_strInitialType.empty()) SelectText(m_pTypeCombo, m_strInitialType);
    else m_bNewBlock = true;
    m_bFilled = true;
}

int Lyrsf_CPropertiesDlg::exec() {
    Fill();
    return QDialog::exec();
}

void Lyrsf_CPropertiesDlg::ReadControls() {
    m_strName = plat::codepage::GuardedBytes(m_pName->text());
    m_strComment = plat::codepage::GuardedBytes(m_pCommentEdit->text());
    m_strType = plat::codepage::GuardedBytes(m_pTypeCombo->currentText());
    m_strQualifier = m_nKind == 2 ? std::string() : plat::codepage::GuardedBytes(m_pQualifierCombo->currentText());
}

void Lyrsf_CPropertiesDlg::OnTypeChange() {
    ReadControls();
    // A Boolean action is named by its variable: the selector offers it.
    Lyrsf_CApp* app = Lyrsf_CApp::Get();
    if (m_strType == "Boo" && app && m_pDoc) {
        Gwi_CInterface& selector = app->GetVariableSelector();
        if (selector.Gwi_ShowModalDialog(&app->GetDataServer(), std::string(), m_pDoc->GetPathName(), 2, 0, 0, 0,
                                         m_pDoc->GetTargetFeatures()) == 1) {
            m_strStartName = m_strName = selector.Gwi_GetSelectedSymbolName();
            m_pName->setText(plat::codepage::ToQString(m_strName));
        }
    }
    AdjustQualifiers(m_strType);
}

void Lyrsf_CPropertiesDlg::AdjustQualifiers(const std::string& type) {
    const bool hasPulses = m_pQualifierCombo->findText(QStringLiteral("P0")) >= 0;
    if (type == "Boo" || type == "SFC Child") {
        if (hasPulses) {
            // A removed current item leaves no selection (the combo would
            // move it to a neighbour): the first entry is taken then.
            const QString current = m_pQualifierCombo->currentText();
            const bool pulseSelected = current == QStringLiteral("P0") || current == QStringLiteral("P1");
            m_pQualifierCombo->removeItem(m_pQualifierCombo->findText(QStringLiteral("P0")));
            m_pQualifierCombo->removeItem(m_pQualifierCombo->findText(QStringLiteral("P1")));
            if (pulseSelected || m_pQualifierCombo->currentIndex() < 0) m_pQualifierCombo->setCurrentIndex(0);
        }
    } else if (!hasPulses) {
        const QString kept = m_pQualifierCombo->currentText();
        m_pQualifierCombo->addItems({QStringLiteral("P0"), QStringLiteral("P1")});
        QStringList items;
        for (int i = 0; i < m_pQualifierCombo->count(); ++i) items << m_pQualifierCombo->itemText(i);
        items.sort();
        m_pQualifierCombo->clear();
        m_pQualifierCombo->addItems(items);
        m_pQualifierCombo->setCurrentIndex(m_pQualifierCombo->findText(kept));
    }
}

bool Lyrsf_CPropertiesDlg::MakeNameUnique(std::string& name) const {
    const std::string free = lyrsf_level2::ProposeFreeName(name, lyrsf_level2::CollectChartActionNames(m_pDoc));
    if (free.empty()) return true;
    name = free;
    return false;
}

void Lyrsf_CPropertiesDlg::accept() {
    ReadControls();
    const bool noCode = m_strType == "Boo" || m_strType == "SFC Child";
    if (m_strName.empty()) {
        if (noCode) {
            um::MessageBox("Action Block name of Boo or SFC Child can't be empty", "Lyrsfc", um::MB_OK);
            return;
        }
    } else {
        if (!noCode && lyrsf_level2::Upper(m_strName) != lyrsf_level2::Upper(m_strStartName) &&
            !MakeNameUnique(m_strName)) {
            m_pName->setText(plat::codepage::ToQString(m_strName));
            um::MessageBox("Action name already exists.", "Lyrsfc", um::MB_OK);
            return;
        }
        if (m_pDoc)
            if (const int number = m_pDoc->CheckName(m_strName)) {
                um::MessageBox(m_pDoc->MessageText(number), "Lyrsfc", um::MB_OK);
                return;
            }
        if (m_strName[0] == '_') {
            um::MessageBox("Action name can't begin with '_' char.", "Lyrsfc", um::MB_OK);
            return;
        }
    }
    if (m_strType != m_strInitialType && !m_bNewBlock) {
        const int answer = um::MessageBox("Type of action block has changed.\nDelete all data from this action block?",
                                          "Warning", um::MB_YESNOCANCEL);
        if (answer == um::IDCANCEL) return;
        if (answer == um::IDNO) {
            QDialog::reject();
            return;
        }
    }
    m_bAccepted = true;
    QDialog::accept();
}
