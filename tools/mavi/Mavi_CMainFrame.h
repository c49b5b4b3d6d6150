#pragma once
// The window form of the target definition tool, "Plc Import Utility": a
// main window whose command "Select" > "Database and text file" asks for a
// project database and a definition file and imports the file, with the
// progress shown in a dialog; Escape pressed in any window of the program
// (a file dialog, the progress dialog, a message box) sets the exit code to
// 0, until an import ends and sets it again.
#include <QMainWindow>

#include <string>

#include "platform/usermsg/UserMessages.h"

class QAction;
class QDialog;

// Message boxes and questions of the windowed forms.
class Mavi_CDialogMessages : public plat::usermsg::IUserMessages {
public:
    int Show(const std::string& text, const std::string& caption, uint32_t flags) override;
};

// One import; its progress goes to the dialog "Importing" (over `owner`
// when given) wherever the program has windows, otherwise to standard
// error. A run that logged problems shows its log. The exit code.
int Mavi_Import(const std::string& folder, const std::string& file, int mode, bool interactive, QWidget* owner);

// The command line's import without a file: the definition file asked for
// in a file dialog opened on the project folder, then imported into it.
// The exit code.
int Mavi_AskFileAndImport(const std::string& folder);

// The log of an import that logged problems, in a window of the program's
// own (its text as the file holds it, read-only, with a Close button): the
// text viewer where the desktop has none to start.
QDialog* Mavi_MakeLogViewer(const std::string& path, QWidget* owner = nullptr);

// The argument that starts the program as that viewer, the log's path
// after it.
extern const char* const kMaviViewLogSwitch;

// The filter of the definition file dialogs.
extern const char* const kMaviDefinitionFilter;

class Mavi_CMainFrame : public QMainWindow {
public:
    Mavi_CMainFrame();
    ~Mavi_CMainFrame() override;
    // The program's exit code as the window's commands left it.
    int ExitCode() const { return m_exitCode; }
    QAction* SelectAction() const { return m_pSelect; }
    // Command 752: the settings read by a data server, a project database
    // chosen from the installation's projects folder, then a definition
    // file, then the import.
    void SelectAndImport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* m_pSelect = nullptr;
    int m_exitCode = 1;
};
