/*
 * Runs imports of definition files from windows and dialogs and turns their outcome into the
 * program's exit code. Both ways in, the main window's command and the dialog that only asks for a
 * file, end in Mavi_Import, which sets up a MAVI_CReadFile, gives it a progress sink and runs it
 * on the calling thread. A run that ends with warnings then has its log opened in a separate
 * process. The main window also watches the key presses of the whole program, so its exit code can
 * change while a dialog is open.
 */
#include "tools/mavi/Mavi_CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "database/server/Ruk_CDataServer.h"
#include "platform/codepage/QtCodePage.h"
#include "tools/mavi/MAVI_CReadFile.h"

namespace usermsg = plat::usermsg;

const char* const kMaviViewLogSwitch = "--view-log";

// Builds the viewer without showing it. Without an owner the caller has to delete it. A file that
// cannot be opened gives an empty text, not an error.
QDialog* Mavi_MakeLogViewer(const std::string& path, QWidget* owner) {
    // Binary mode hands the bytes unchanged to the code page conversion below.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* viewer = new QDialog(owner);
    viewer->setObjectName("MaviLogViewer");
    viewer->setWindowTitle(QString::fromStdString(std::filesystem::path(path).filename().string() + " - " + path));
    viewer->resize(760, 520);
    auto* column = new QVBoxLayout(viewer);
    auto* view = new QPlainTextEdit(viewer);
    view->setObjectName("MaviLogText");
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The log holds the database's texts: 8-bit text of the code page.
    view->setPlainText(plat::codepage::ToQString(text));
    column->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, viewer);
    // The Close button has the reject role, so the box reports it through rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, viewer, &QDialog::reject);
    column->addWidget(buttons);
    return viewer;
}

const char* const kMaviDefinitionFilter =
    "Plc Definition files (*.txt *.mvb);;Text files (*.txt);;Morvane files (*.mvb)";

int Mavi_CDialogMessages::Show(const std::string& text, const std::string& caption, uint32_t flags) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(caption), QString::fromStdString(text));
    box.setObjectName("MaviMessage");
    // The mask drops the other bits of the flags, such as those for the icon. Any type but yes/no
    // is shown with a plain OK box and answers IDOK.
    if ((flags & usermsg::MB_TYPEMASK) == usermsg::MB_YESNO) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Whatever is not an explicit Yes, including a box that was closed, counts as No.
        return box.exec() == QMessageBox::Yes ? usermsg::IDYES : usermsg::IDNO;
    }
    box.exec();
    return usermsg::IDOK;
}

namespace {

// Shows the log of an import that logged problems, without waiting: in the
// desktop's viewer, or, where there is none to start, in a window of the
// program's own, run as a process of its own so that nobody waits for it.
void ShowLog(const std::string& path) {
    // Without a display neither viewer could open a window, so nothing is started.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen") return;
    // True means only that the process was started; whether the desktop then finds a viewer is not
    // known here.
    if (QProcess::startDetached("xdg-open", {QString::fromStdString(path)})) return;
    std::error_code error;
    // The link names the running executable whatever the working directory or PATH. The program is
    // started again with the viewer switch and the log's path, and if that fails too the path goes
    // to standard error.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !QProcess::startDetached(QString::fromStdString(self.string()),
                                          {kMaviViewLogSwitch, QString::fromStdString(path)}))
        std::fprintf(stderr, "mavi: the import logged problems in %s\n", path.c_str());
}

// A file dialog of our own (not the platform's), so that it looks the same
// everywhere.
QString AskFile(QWidget* owner, const char* title, const QString& folder, const QString& filter, const char* name) {
    // Cancelling returns a null string, an accepted dialog without a file an empty one that is not
    // null. In Qt a null string is also empty, so callers need isNull to tell the two apart.
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setObjectName(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString("") : files.front();
}

}  // namespace

int Mavi_Import(const std::string& folder, const std::string& file, int mode, bool interactive, QWidget* owner) {
    MAVI_CReadFile import(mode);
    import.SetFile(file);
    import.SetProjectFolder(folder);
    if (interactive) import.SetInteractive();
    std::unique_ptr<QProgressDialog> progress;
    // Wherever the program has windows, the import shows its progress in one.
    if (owner || qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The null text in place of a button label leaves out the Cancel button: a running import
        // cannot be stopped from here.
        progress = std::make_unique<QProgressDialog>(QString::fromStdString(file + "\n" + folder), QString(), 0, 100,
                                                     owner);
        progress->setWindowTitle("Importing");
        // With an owner only its window is blocked, otherwise all windows of the program.
        progress->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        progress->show();
        import.SetProgressSink([&progress](int percent) {
            // Run keeps this thread busy, so the dialog is repainted only when events are
            // processed here. This call leaves keys and mouse clicks waiting.
            progress->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } else {
        import.SetProgressSink([last = -1](int percent) mutable {
            // Prints when the tens digit changes: 5, 12, 18 and 20 print 12 and 20. The start
            // value -1 divides to 0, so values below 10 are not printed at first.
            if (percent / 10 != last / 10) std::fprintf(stderr, "mavi: %d %%\n", percent);
            last = percent;
        });
    }
    const int code = import.Run();
    if (code == kMaviExitWarnings) ShowLog(import.GetLogPath());
    return code;
}

// Imports in mode 0 and not interactively. Cancelling ends silently and an empty choice with a
// message, but both return kMaviExitFailed.
int Mavi_AskFileAndImport(const std::string& folder) {
    const QString file = AskFile(nullptr, "Definition file", QString::fromStdString(folder), kMaviDefinitionFilter,
                                 "MaviDefinitionDialog");
    if (file.isEmpty()) {
        if (!file.isNull()) usermsg::MessageBox("Please, select a text file", "mavi");
        return kMaviExitFailed;
    }
    return Mavi_Import(folder, file.toStdString(), 0, false, nullptr);
}

Mavi_CMainFrame::Mavi_CMainFrame() {
    setWindowTitle("Plc Import Utility");
    QMenu* select = menuBar()->addMenu("Select");
    m_pSelect = select->addAction("Database and text file");
    connect(m_pSelect, &QAction::triggered, this, [this] { SelectAndImport(); });
    QMenu* help = menuBar()->addMenu("&?");
    connect(help->addAction("&A propos de mavi..."), &QAction::triggered, this,
            [this] { QMessageBox::about(this, "A propos de mavi", "mavi version 1.0"); });
    // A filter on the application object sees the events of every window, which is how Escape in a
    // dialog reaches eventFilter.
    qApp->installEventFilter(this);
}

// Uses qApp, so the window must be destroyed before the application object.
Mavi_CMainFrame::~Mavi_CMainFrame() { qApp->removeEventFilter(this); }

// Each step needs the one before: the settings give the projects folder, the database gives the
// project folder, and that is where the file dialog opens. Leaving early keeps m_exitCode as it
// is.
void Mavi_CMainFrame::SelectAndImport() {
    // The data server is never connected: it reads the installation's
    // settings for the folder the projects lie in.
    Ruk_CDataServer server(1, nullptr);
    std::string unused;
    // Must succeed before DsGetPrjDirectory is asked, as it loads the settings that the folder
    // comes from.
    if (server.DsInitialization(unused) != 1) {
        usermsg::MessageBox("OnSelectDatabase : DsInitialization not OK", "mavi");
        return;
    }
    const QString projects = QString::fromStdString(server.DsGetPrjDirectory());
    const QString database = AskFile(this, "Project", projects, "Project files (prjlibrary.mdb PrjLibrary.mdb)",
                                     "MaviDatabaseDialog");
    // A cancelled dialog ends the command without a message; only an empty choice is reported.
    if (database.isNull()) return;
    if (database.isEmpty()) {
        usermsg::MessageBox("Please, select a database!", "mavi");
        return;
    }
    // The import takes the folder, not the database file: "/data/p1/prjlibrary.mdb" gives
    // "/data/p1".
    const QString folder = QFileInfo(database).absolutePath();
    const QString file = AskFile(this, "Definition file", folder, kMaviDefinitionFilter, "MaviDefinitionDialog");
    if (file.isNull()) return;
    if (file.isEmpty()) {
        usermsg::MessageBox("Please, select a text file", "mavi");
        return;
    }
    // Paints the window at once where the dialogs covered it, since the import is about to occupy
    // the thread.
    repaint();
    m_exitCode = Mavi_Import(folder.toStdString(), file.toStdString(), 0, true, this);
}

bool Mavi_CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // The key is only noted. The event goes on to the base class, so Escape still closes the
    // dialog it was pressed in.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) m_exitCode = 0;
    return QMainWindow::eventFilter(watched, event);
}
