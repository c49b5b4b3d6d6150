// mavi: the target definition tool. With arguments it runs one import or
// one export and ends with its exit code (1 clean, 0 imported with log
// lines, 2 failed); without arguments it is the window "Plc Import Utility".
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/usermsg/UserMessages.h"
#include "tools/mavi/MAVI_CExport.h"
#include "tools/mavi/MAVI_CReadFile.h"
#include "tools/mavi/Mavi_CommandLine.h"

namespace usermsg = plat::usermsg;

namespace {

int g_exitCode = 1;

constexpr const char* kFilter = "Plc Definition files (*.txt *.mvb);;Text files (*.txt);;Morvane files (*.mvb)";

// Message boxes of the window form.
class DialogMessages : public usermsg::IUserMessages {
public:
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override {
        const QString title = QString::fromStdString(caption), body = QString::fromStdString(text);
        if ((flags & usermsg::MB_TYPEMASK) == usermsg::MB_YESNO)
            return QMessageBox::question(nullptr, title, body) == QMessageBox::Yes ? usermsg::IDYES : usermsg::IDNO;
        QMessageBox::information(nullptr, title, body);
        return usermsg::IDOK;
    }
};

// Shows the log of an import that logged problems, without waiting.
void ShowLog(const std::string& path) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen") return;
    QProcess::startDetached("xdg-open", {QString::fromStdString(path)});
}

int Import(const std::string& folder, const std::string& file, int mode, bool interactive, QWidget* owner) {
    MAVI_CReadFile import(mode);
    import.SetFile(file);
    import.SetProjectFolder(folder);
    if (interactive) import.SetInteractive();
    std::unique_ptr<QProgressDialog> progress;
    if (owner) {
        progress = std::make_unique<QProgressDialog>(QString::fromStdString(file + "\n" + folder), QString(), 0, 100,
                                                     owner);
        progress->setWindowTitle("Importing");
        progress->setWindowModality(Qt::WindowModal);
        progress->show();
        import.SetProgressSink([&progress](int percent) {
            progress->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } else {
        import.SetProgressSink([last = -1](int percent) mutable {
            if (percent / 10 != last / 10) std::fprintf(stderr, "mavi: %d %%\n", percent);
            last = percent;
        });
    }
    const int code = import.Run();
    if (code == kMaviExitWarnings) ShowLog(import.GetLogPath());
    return code;
}

class MainFrame : public QMainWindow {
public:
    MainFrame() {
        setWindowTitle("Plc Import Utility");
        QMenu* select = menuBar()->addMenu("Select");
        QAction* both = select->addAction("Database and text file");
        both->setObjectName("selectDatabase");
        connect(both, &QAction::triggered, this, [this] { SelectAndImport(); });
        QMenu* help = menuBar()->addMenu("&?");
        connect(help->addAction("&A propos de mavi..."), &QAction::triggered, this,
                [this] { QMessageBox::about(this, "A propos de mavi", "mavi version 1.0"); });
    }

    void SelectAndImport() {
        const QString database =
            QFileDialog::getOpenFileName(this, "Project", QString(), "Project files (prjlibrary.mdb PrjLibrary.mdb)");
        if (database.isNull()) return;
        if (database.isEmpty()) {
            QMessageBox::information(this, "mavi", "Please, select a database!");
            return;
        }
        const std::string folder = QFileInfo(database).absolutePath().toStdString();
        const QString file = QFileDialog::getOpenFileName(this, "Definition file", QString::fromStdString(folder), kFilter);
        if (file.isNull()) return;
        if (file.isEmpty()) {
            QMessageBox::information(this, "mavi", "Please, select a text file");
            return;
        }
        g_exitCode = Import(folder, file.toStdString(), 0, true, this);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) g_exitCode = 0;
        QMainWindow::keyPressEvent(event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const Mavi_SRun run = Mavi_ParseCommandLine(arguments);
    switch (run.kind) {
        case Mavi_SRun::Import: {
            usermsg::StderrMessages messages;
            usermsg::SetSink(&messages);
            return Import(run.folder, run.file, run.mode, false, nullptr);
        }
        case Mavi_SRun::Export: {
            usermsg::StderrMessages messages;
            usermsg::SetSink(&messages);
            MAVI_CExport exporter(run.number, run.name);
            exporter.SetFile(run.file);
            exporter.SetProjectFolder(run.folder);
            if (exporter.StartExport()) return kMaviExitClean;
            std::fprintf(stderr, "mavi: %s\n", exporter.GetFailure().c_str());
            return kMaviExitFailed;
        }
        case Mavi_SRun::Nothing:
            std::fprintf(stderr, "mavi: an export needs the project folder (-D)\n");
            return kMaviExitFailed;
        case Mavi_SRun::AskFile: {
            QApplication app(argc, argv);
            DialogMessages messages;
            usermsg::SetSink(&messages);
            const QString file =
                QFileDialog::getOpenFileName(nullptr, "Definition file", QString::fromStdString(run.folder), kFilter);
            if (file.isEmpty()) {
                if (!file.isNull()) QMessageBox::information(nullptr, "mavi", "Please, select a text file");
                return kMaviExitFailed;
            }
            return Import(run.folder, file.toStdString(), 0, false, nullptr);
        }
        case Mavi_SRun::Window:
            break;
    }
    QApplication app(argc, argv);
    DialogMessages messages;
    usermsg::SetSink(&messages);
    MainFrame frame;
    frame.show();
    app.exec();
    return g_exitCode;
}
