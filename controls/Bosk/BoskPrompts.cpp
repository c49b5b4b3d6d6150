#include "controls/Bosk/BoskPrompts.h"

#include <QApplication>
#include <QMetaObject>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/codepage/QtCodePage.h"
#include "platform/paths/Paths.h"

namespace um = plat::usermsg;

namespace {

QWidget* Owner(intptr_t window) {
    auto* w = reinterpret_cast<QWidget*>(window);
    return w ? w : QApplication::activeWindow();
}

}  // namespace

void Bosk_CMessageSink::Post(const std::string& text, const std::string& caption, uint32_t flags) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [this, text, caption, flags] { Show(text, caption, flags); }, Qt::QueuedConnection);
}

int Bosk_CMessageSink::Show(const std::string& text, const std::string& caption, uint32_t flags) {
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("VekMessage"));
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(QString::fromStdString(caption));
    struct Buttons {
        uint32_t type;
        std::vector<std::pair<QMessageBox::StandardButton, int>> list;
    };
    static const Buttons kButtons[] = {
        {um::MB_OK, {{QMessageBox::Ok, um::IDOK}}},
        {um::MB_OKCANCEL, {{QMessageBox::Ok, um::IDOK}, {QMessageBox::Cancel, um::IDCANCEL}}},
        {um::MB_YESNOCANCEL,
         {{QMessageBox::Yes, um::IDYES}, {QMessageBox::No, um::IDNO}, {QMessageBox::Cancel, um::IDCANCEL}}},
        {um::MB_YESNO, {{QMessageBox::Yes, um::IDYES}, {QMessageBox::No, um::IDNO}}},
    };
    const Buttons* chosen = &kButtons[0];
    for (const Buttons& b : kButtons)
        if (b.type == (flags & um::MB_TYPEMASK)) chosen = &b;
    for (const auto& [button, answer] : chosen->list) box.addButton(button);
    const uint32_t icon = flags & um::MB_ICONMASK;
    box.setIcon(icon == um::MB_ICONERROR      ? QMessageBox::Critical
                : icon == um::MB_ICONQUESTION ? QMessageBox::Question
                : icon == um::MB_ICONWARNING  ? QMessageBox::Warning
                : icon ? QMessageBox::Information : QMessageBox::NoIcon);
    box.exec();
    for (const auto& [button, answer] : chosen->list)
        if (box.clickedButton() == box.button(button)) return answer;
    return chosen->list.back().second;
}

Bosk_CPasswordDialog::Bosk_CPasswordDialog(QWidget* parent, const std::string& element, std::string stored)
    : QDialog(parent), m_strStored(std::move(stored)) {
    setObjectName(QStringLiteral("PasswordDialog"));
    setWindowTitle(tr("Password"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Password of %1:").arg(plat::codepage::ToQString(element)), this));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("Password"));
    m_pEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_pEdit);
    m_pWrong = new QLabel(tr("The password is not correct."), this);
    m_pWrong->hide();
    layout->addWidget(m_pWrong);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void Bosk_CPasswordDialog::accept() {
    const bool right = Zoph_CheckPassword(m_strStored, m_pEdit->text().toStdString());
    // The typed text is not kept, right or wrong.
    m_pEdit->clear();
    if (!right) {
        m_pWrong->show();
        return;
    }
    QDialog::accept();
}

int Bosk_CPasswordPrompt::DoModal(intptr_t parentWindow, const std::string& elementName,
                                 const std::string& storedPassword) {
    Bosk_CPasswordDialog dialog(Owner(parentWindow), elementName, storedPassword);
    return dialog.exec() == QDialog::Accepted ? um::IDOK : um::IDCANCEL;
}

int Bosk_COpenPOUPrompt::Choose(const std::vector<Zoph_SOpenChoice>& choices, bool testMode) {
    (void)testMode;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("OpenPOU"));
    dialog.setWindowTitle(QObject::tr("Open POU"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const Zoph_SOpenChoice& c : choices)
        list->addItem(QString::fromStdString(plat::paths::StemName(c.path)));
    if (!choices.empty()) list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return -1;
    return list->currentRow();
}

Bosk_CProgramPrompts::Bosk_CProgramPrompts() {
    plat::usermsg::SetSink(&m_messages);
    Zoph_SetPasswordPrompt(&m_passwords);
    Zoph_SetOpenPOUPrompt(&m_open);
}

Bosk_CProgramPrompts::~Bosk_CProgramPrompts() {
    Zoph_SetOpenPOUPrompt(nullptr);
    Zoph_SetPasswordPrompt(nullptr);
    plat::usermsg::SetSink(nullptr);
}
