#include "workbench/shell/Zam_CAppDialogs.h"

#include <QApplication>
#include <QMetaObject>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <map>

#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_QtText.h"
#include "projectmodel/Zam_CProject.h"
#include "platform/paths/Paths.h"

namespace usermsg = plat::usermsg;

namespace {

using namespace zam_qttext;

bool CanShowWindows() {
    return QApplication::instance() != nullptr && qobject_cast<QApplication*>(QApplication::instance()) != nullptr;
}

Zam_CQtPasswordPrompt g_prompt;
Zam_CQtElementPasswordPrompt g_elementPrompt;

}  // namespace

// ---------------------------------------------------------------------------

void Zam_CQtMessageSink::Post(const std::string& text, const std::string& caption, uint32_t flags) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [this, text, caption, flags] { Show(text, caption, flags); }, Qt::QueuedConnection);
}

int Zam_CQtMessageSink::Show(const std::string& text, const std::string& caption, uint32_t flags) {
    if (!CanShowWindows()) return usermsg::DefaultAnswer(flags);
    // The box answers an action of the workbench: it belongs to the
    // workbench's window that is active (a dialog), else to the main
    // window, and both come to the front over the other programs' windows
    // (an editor in front would otherwise hide it and leave the menus dead).
    QWidget* owner = QApplication::activeWindow();
    if (!owner || owner->windowType() == Qt::Popup || owner->windowType() == Qt::ToolTip)
        owner = Zam_GetMainFrame();
    QMessageBox box(owner);
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    switch (flags & usermsg::MB_ICONMASK) {
        case usermsg::MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
        case usermsg::MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case usermsg::MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case usermsg::MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
    switch (flags & usermsg::MB_TYPEMASK) {
        case usermsg::MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, usermsg::IDOK}, {QMessageBox::Cancel, usermsg::IDCANCEL}};
            break;
        case usermsg::MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, usermsg::IDABORT},
                       {QMessageBox::Retry, usermsg::IDRETRY},
                       {QMessageBox::Ignore, usermsg::IDIGNORE}};
            break;
        case usermsg::MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, usermsg::IDYES},
                       {QMessageBox::No, usermsg::IDNO},
                       {QMessageBox::Cancel, usermsg::IDCANCEL}};
            break;
        case usermsg::MB_YESNO:
            buttons = {{QMessageBox::Yes, usermsg::IDYES}, {QMessageBox::No, usermsg::IDNO}};
            break;
        case usermsg::MB_RETRYCANCEL:
            buttons = {{QMessageBox::Retry, usermsg::IDRETRY}, {QMessageBox::Cancel, usermsg::IDCANCEL}};
            break;
        default:
            buttons = {{QMessageBox::Ok, usermsg::IDOK}};
            break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& b : buttons) all |= b.first;
    box.setStandardButtons(all);
    const size_t defaultIndex = (flags & usermsg::MB_DEFMASK) >> 8;
    if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].first);
    const int pressed = box.exec();
    for (const auto& b : buttons)
        if (pressed == b.first) return b.second;
    // Closed by the close box: the cancel answer when there is one.
    for (const auto& b : buttons)
        if (b.second == usermsg::IDCANCEL) return usermsg::IDCANCEL;
    return buttons.size() == 1 ? buttons.front().second : usermsg::IDCANCEL;
}

Zam_CQtMessageSink& Zam_GetQtMessageSink() {
    static Zam_CQtMessageSink sink;
    return sink;
}

// ---------------------------------------------------------------------------

struct Zam_CDBPatchQtView::Impl {
    QDialog dialog;
    std::map<int, QLabel*> texts;
    QLabel* icon = nullptr;
    QPushButton* update = nullptr;
    QPushButton* cancel = nullptr;
    explicit Impl(QWidget* parent) : dialog(parent) {}
};

Zam_CDBPatchQtView::Zam_CDBPatchQtView(QWidget* parent) : m_pImpl(std::make_unique<Impl>(parent)) {
    QDialog& d = m_pImpl->dialog;
    d.setWindowTitle(QStringLiteral("Database patcher"));
    auto* layout = new QGridLayout(&d);
    m_pImpl->icon = new QLabel(&d);
    m_pImpl->icon->setObjectName(QStringLiteral("2334"));
    layout->addWidget(m_pImpl->icon, 0, 0, 4, 1);
    // The two versions, each behind its label; the message and the progress
    // or error text below them across both columns.
    struct Line {
        int id;
        const char* label;
    };
    int row = 0;
    for (const Line& line : {Line{2329, "Project database version :"}, Line{2331, "Product database manager :"},
                             Line{2333, nullptr}, Line{2335, nullptr}}) {
        auto* text = new QLabel(&d);
        text->setObjectName(QString::number(line.id));
        text->setWordWrap(true);
        if (line.label) {
            layout->addWidget(new QLabel(QString::fromUtf8(line.label), &d), row, 1);
            layout->addWidget(text, row++, 2);
        } else {
            layout->addWidget(text, row++, 1, 1, 2);
        }
        m_pImpl->texts[line.id] = text;
    }
    // The progress and error text in dark red.
    QPalette errorColours = m_pImpl->texts[2335]->palette();
    errorColours.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_pImpl->texts[2335]->setPalette(errorColours);
    auto* buttons = new QHBoxLayout;
    m_pImpl->update = new QPushButton(QStringLiteral("Update"), &d);
    m_pImpl->cancel = new QPushButton(QStringLiteral("Cancel"), &d);
    m_pImpl->update->setObjectName(QStringLiteral("1"));
    m_pImpl->cancel->setObjectName(QStringLiteral("2"));
    buttons->addStretch(1);
    buttons->addWidget(m_pImpl->update);
    buttons->addWidget(m_pImpl->cancel);
    layout->addLayout(buttons, row, 1, 1, 2);
}

Zam_CDBPatchQtView::~Zam_CDBPatchQtView() = default;

namespace {

// The update runs on the caller's thread right after the dialog changes,
// with no event loop between: what changed is laid out and drawn at once.
void DrawNow(QDialog& dialog, QWidget& changed) {
    if (!dialog.isVisible()) return;
    if (QLayout* layout = dialog.layout()) layout->activate();
    changed.repaint();
}

}  // namespace

void Zam_CDBPatchQtView::SetItemText(int controlId, const std::string& text) {
    auto it = m_pImpl->texts.find(controlId);
    if (it == m_pImpl->texts.end()) return;
    it->second->setText(Q(text));
    DrawNow(m_pImpl->dialog, *it->second);
}

QDialog& Zam_CDBPatchQtView::Dialog() { return m_pImpl->dialog; }

void Zam_CDBPatchQtView::EnableUpdate(bool enabled) {
    m_pImpl->update->setEnabled(enabled);
    DrawNow(m_pImpl->dialog, *m_pImpl->update);
}

void Zam_CDBPatchQtView::ShowWarningIcon() {
    const QIcon icon = m_pImpl->dialog.style()->standardIcon(QStyle::SP_MessageBoxWarning);
    m_pImpl->icon->setPixmap(icon.pixmap(32, 32));
}

void Zam_CDBPatchQtView::RunModal(Zam_CDBPatch& patch) {
    QDialog& d = m_pImpl->dialog;
    auto afterPress = [&d, &patch] {
        if (patch.IsEnded()) d.done(0);
    };
    QObject::connect(m_pImpl->update, &QPushButton::clicked, &d, [&patch, afterPress] {
        patch.OnOK();
        afterPress();
    });
    QObject::connect(m_pImpl->cancel, &QPushButton::clicked, &d, [&patch, afterPress] {
        patch.OnCancel();
        afterPress();
    });
    QObject::connect(&d, &QDialog::rejected, &d, [&patch] {
        if (!patch.IsEnded()) patch.OnCancel();
    });
    while (!patch.IsEnded()) {
        d.exec();
        // The close box or Escape: cancel, which may leave the dialog open
        // when the model refuses to end it.
        if (!patch.IsEnded()) patch.OnCancel();
    }
}

// ---------------------------------------------------------------------------

int Zam_CQtPasswordPrompt::DoModal(intptr_t parentWindow, const std::string& elementName,
                                   const std::string& storedPassword) {
    (void)parentWindow;
    if (!CanShowWindows()) return usermsg::IDCANCEL;
    bool ok = false;
    QString typed = QInputDialog::getText(QApplication::activeWindow(), QStringLiteral("Password"),
                                          QStringLiteral("Password of %1:").arg(Db(elementName)), QLineEdit::Password,
                                          QString(), &ok);
    const bool valid = ok && Zoph_CheckPassword(storedPassword, typed.toStdString());
    // The clear text is not kept beyond the check.
    typed.fill(QChar(' '));
    typed.clear();
    return valid ? usermsg::IDOK : usermsg::IDCANCEL;
}

int Zam_CQtElementPasswordPrompt::DoModal(intptr_t parentWindow, const std::string& elementName,
                                          const std::string& className,
                                          const std::function<bool(const std::string& typed)>& enter) {
    (void)parentWindow;
    if (!CanShowWindows()) return usermsg::IDCANCEL;
    QString label = QStringLiteral("Password of %1:").arg(Db(elementName));
    for (;;) {
        bool ok = false;
        QString typed = QInputDialog::getText(QApplication::activeWindow(), Q(className.empty() ? "Password" : className),
                                              label, QLineEdit::Password, QString(), &ok);
        const bool right = ok && enter(typed.toStdString());
        // The clear text is not kept beyond the entry.
        typed.fill(QChar(' '));
        typed.clear();
        if (!ok) return usermsg::IDCANCEL;
        if (right) return usermsg::IDOK;
        label = QStringLiteral("Wrong password. Password of %1:").arg(Db(elementName));
    }
}

void Zam_InstallModelDialogs() {
    Zam_SetDBPatchViewFactory([](intptr_t) -> std::unique_ptr<Zam_IDBPatchView> {
        if (!CanShowWindows()) return nullptr;
        return std::make_unique<Zam_CDBPatchQtView>(QApplication::activeWindow());
    });
    Zoph_SetPasswordPrompt(&g_prompt);
    Zoph_SetElementPasswordPrompt(&g_elementPrompt);
}

void Zam_RemoveModelDialogs() {
    Zam_SetDBPatchViewFactory(nullptr);
    Zoph_SetPasswordPrompt(nullptr);
    Zoph_SetElementPasswordPrompt(nullptr);
}

// ---------------------------------------------------------------------------

int Zam_ShowOpenProjectDialog(const std::string& startFolder, const std::string& proposedPath,
                              Zam_OpenProjectChoice& choice, int enhancedHooksLoaded, QWidget* parent) {
    if (!CanShowWindows()) return 0;
    const std::string proposed =
        plat::paths::IsFile(proposedPath) ? proposedPath : plat::paths::Join(startFolder, "Prjlibrary.mdb");
    QFileDialog dialog(parent, QStringLiteral("Open Project/Library"), Q(plat::paths::DirName(proposed)),
                       QStringLiteral("Project/Library files (prjlibrary.mdb PrjLibrary.mdb)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.selectFile(Q(proposed));
    auto* readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
    auto* single = new QCheckBox(QStringLiteral("Open in &single-resource mode"), &dialog);
    auto* advanced = new QCheckBox(QStringLiteral("Open with &advanced options"), &dialog);
    readOnly->setChecked(choice.readOnly != 0);
    single->setChecked(choice.singleResource != 0);
    if (enhancedHooksLoaded)
        advanced->setChecked(Zam_ReadOpenWithAdvancedOption() != 0);
    else
        advanced->hide(), advanced->setEnabled(false), advanced->setChecked(false);
    auto updateSingle = [single, advanced] {
        const bool allowed = !advanced->isChecked();
        single->setEnabled(allowed);
        if (!allowed) single->setChecked(false);
    };
    updateSingle();
    QObject::connect(advanced, &QCheckBox::toggled, &dialog, updateSingle);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(readOnly, row, 0, 1, -1);
        grid->addWidget(single, row + 1, 0, 1, -1);
        grid->addWidget(advanced, row + 2, 0, 1, -1);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 0;
    if (enhancedHooksLoaded)
        ZAM_QESH(QeshWriteTamberlIniParameter, "OpenProjectWithAdvanceOption", advanced->isChecked() ? "1" : "0");
    choice.path = dialog.selectedFiles().front().toStdString();
    choice.readOnly = readOnly->isChecked() ? 1 : 0;
    choice.singleResource = single->isChecked() ? 1 : 0;
    choice.advancedOptions = advanced->isChecked() ? 1 : 0;
    return 1;
}

int Zam_ShowNewProjectDialog(Zam_NewProjectTexts& texts, const std::string& projectsFolder,
                             const std::string& templatesFolder, QWidget* parent) {
    if (!CanShowWindows()) return 0;
    Zam_CDlgNewProject dialog(texts, projectsFolder, templatesFolder, parent);
    if (dialog.exec() != QDialog::Accepted) return 0;
    texts = dialog.GetTexts();
    return 1;
}

void Zam_AskProjectPassword(Zam_CProject* project, QWidget* parent) {
    if (!project || !CanShowWindows()) return;
    bool ok = false;
    QString typed = QInputDialog::getText(parent, QStringLiteral("Password"),
                                          QStringLiteral("Password of %1:").arg(Db(project->GetName())),
                                          QLineEdit::Password, QString(), &ok);
    if (ok) project->SetEnteredPassword(typed.toStdString(), 1);
    typed.fill(QChar(' '));
    typed.clear();
}
