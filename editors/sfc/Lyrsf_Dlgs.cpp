#include "editors/sfc/Lyrsf_Dlgs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "editors/sfc/Lyrsf_Strings.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/messages/ERR_Error.h"
#include "shared/settings/LanguageFolder.h"

namespace um = plat::usermsg;

namespace {

const char* CaptionOf(Lyrsf_CBddPicker::EKind kind) {
    switch (kind) {
    case Lyrsf_CBddPicker::kGoto: return "Goto a Step/Trans";
    case Lyrsf_CBddPicker::kJumpTo: return "Jump to a Step";
    default: return "Select a label";
    }
}

constexpr int kNameCheck = 2;

}  // namespace

Lyrsf_CBddPicker::Lyrsf_CBddPicker(EKind kind, const QStringList& names, QWidget* parent)
    : QDialog(parent), m_pEdit(new QLineEdit(this)), m_pList(new QListWidget(this)) {
    setWindowTitle(QString::fromLatin1(CaptionOf(kind)));
    m_pEdit->setObjectName(QStringLiteral("Edit529"));
    m_pList->setObjectName(QStringLiteral("List528"));
    m_pList->addItems(names);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pEdit);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pEdit, &QLineEdit::textChanged, this, &Lyrsf_CBddPicker::OnEditChanged);
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &Lyrsf_CBddPicker::OnSelectionChanged);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_strChosen = item->text();
        m_bCopying = true;
        m_pEdit->setText(m_strChosen);
        m_bCopying = false;
        accept();
    });
}

void Lyrsf_CBddPicker::OnEditChanged(const QString& text) {
    m_strChosen = text;
    if (m_bCopying) return;
    m_bCopying = true;
    m_pList->clearSelection();
    m_pList->setCurrentRow(-1);
    for (int i = 0; i < m_pList->count(); ++i)
        if (!text.isEmpty() && m_pList->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_pList->setCurrentRow(i);
            break;
        }
    m_bCopying = false;
}

void Lyrsf_CBddPicker::OnSelectionChanged() {
    if (m_bCopying) return;
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty()) return;
    m_strChosen = selected.front()->text();
    m_bCopying = true;
    m_pEdit->setText(m_strChosen);
    m_bCopying = false;
}

Lyrsf_CBddName::Lyrsf_CBddName(const QString& name, Ruk_IDataServerServices* server, QWidget* parent)
    : QDialog(parent), m_pEdit(new QLineEdit(name, this)), m_pServer(server) {
    setWindowTitle(QStringLiteral("Change Name"));
    m_pEdit->setObjectName(QStringLiteral("Edit540"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" New Name:"), this));
    layout->addWidget(m_pEdit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Lyrsf_CBddName::accept() {
    std::string name = m_pEdit->text().toStdString();
    if (name.empty()) {
        um::MessageBox(Lyrsf_Str(LYRSF_IDS_NAME_EMPTY), Lyrsf_Str(LYRSF_IDS_APP_NAME), um::MB_OK);
        return;
    }
    DCR_CCtrInterface checker;
    if (m_pServer) checker.SetDataServer(m_pServer);
    std::string message;
    const int answer = checker.ControlCell(name, std::string(), kNameCheck, message);
    if (answer != 0) {
        if (answer > 0) {
            std::string folder;
            GetLanguageFolder(folder);
            ERR_CError errors;
            errors.SetErrorFilePath(folder + "/PyxTov.err");
            errors.GetModule06Text(answer, message);
        }
        if (!message.empty()) um::MessageBox(message, Lyrsf_Str(LYRSF_IDS_APP_NAME), um::MB_OK);
        return;
    }
    m_strName = QString::fromStdString(name);
    QDialog::accept();
}

int Lyrsf_AskSaveModifications(const std::string& path) {
    return um::MessageBox("Save current modifications?", path, um::MB_YESNOCANCEL | um::MB_ICONWARNING);
}
