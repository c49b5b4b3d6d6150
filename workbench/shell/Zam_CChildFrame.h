#pragma once
// Small window classes of the workbench: the common MDI child frame of the
// project's windows (it cannot be closed by the person: no close box, no
// Close entry, no Ctrl+F4), an empty view for splitter panes, and a folder
// chooser that leaves the process's current directory as it found it.
#include <QWidget>
#include <string>

#include "controls/Bosk/Bosk.h"

class CChildFrame : public CSpawnMDIChildWnd {
    Q_OBJECT
public:
    explicit CChildFrame(QWidget* parent = nullptr);
    // Closes the frame from the program (documents closing, shutdown).
    void CloseFromProgram();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_bClosing = false;
};

class Zam_CBlankView : public QWidget {
    Q_OBJECT
public:
    explicit Zam_CBlankView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class Zam_CDirDialog {
public:
    Zam_CDirDialog(const std::string& title, QWidget* owner);
    virtual ~Zam_CDirDialog();
    Zam_CDirDialog(const Zam_CDirDialog&) = delete;
    Zam_CDirDialog& operator=(const Zam_CDirDialog&) = delete;

    // Shows the folder browser (title "Open" when none was given) at the
    // start folder when it exists; true when a file-system folder was chosen
    // (then in m_strPath).
    bool DoBrowse();

    std::string m_strPath;        // chosen folder
    std::string m_strInitDir;     // start folder, empty for none
    std::string m_strTitle;       // text above the folder tree
    QWidget* m_pOwner = nullptr;  // owner window, may be none

protected:
    // The browser itself: gives the chosen folder, or an empty text when the
    // person cancelled. Tests replace it.
    virtual std::string RunBrowser(const std::string& title, const std::string& startFolder);

private:
    std::string m_strSavedCurrentDir;
};
