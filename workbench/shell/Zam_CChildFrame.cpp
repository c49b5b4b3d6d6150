/*
 * Gives the workbench an MDI child frame that closes only by program, a view that paints itself as
 * an empty pane, and a folder chooser. The frame's CloseFromProgram and closeEvent share one flag:
 * close requests are refused until it is set. The chooser saves the process's current directory
 * when constructed and restores it when destroyed, with DoBrowse called in between.
 */
#include "workbench/shell/Zam_CChildFrame.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <filesystem>

#include "platform/paths/Paths.h"

// ---- CChildFrame -------------------------------------------------------------

CChildFrame::CChildFrame(QWidget* parent) : CSpawnMDIChildWnd(parent) {
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    // The system menu keeps its other entries; its Close entry (and Ctrl+F4)
    // is taken away.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            if (action->shortcut() == QKeySequence(QKeySequence::Close) ||
                action->text().contains(QStringLiteral("Close"), Qt::CaseInsensitive))
                menu->removeAction(action);
}

void CChildFrame::CloseFromProgram() {
    m_bClosing = true;
    close();
}

// Ignoring the event keeps the window open, so a close request that arrives before
// CloseFromProgram has set the flag has no effect.
void CChildFrame::closeEvent(QCloseEvent* event) {
    if (!m_bClosing) {
        event->ignore();
        return;
    }
    CSpawnMDIChildWnd::closeEvent(event);
}

void CChildFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    // Plain processing: a double click does not maximise or restore the frame.
    QWidget::mouseDoubleClickEvent(event);
}

// ---- Zam_CBlankView ----------------------------------------------------------

Zam_CBlankView::Zam_CBlankView(QWidget* parent) : QWidget(parent) {}

void Zam_CBlankView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
}

// ---- Zam_CDirDialog ----------------------------------------------------------

Zam_CDirDialog::Zam_CDirDialog(const std::string& title, QWidget* owner)
    : m_strTitle(title), m_pOwner(owner) {
    std::error_code error;
    m_strSavedCurrentDir = std::filesystem::current_path(error).string();
}

// An empty saved path means the constructor could not read the current directory, so nothing is
// restored. The error_code overload keeps a failed restore from throwing out of the destructor.
Zam_CDirDialog::~Zam_CDirDialog() {
    if (m_strSavedCurrentDir.empty()) return;
    std::error_code error;
    std::filesystem::current_path(m_strSavedCurrentDir, error);
}

std::string Zam_CDirDialog::RunBrowser(const std::string& title, const std::string& startFolder) {
    return QFileDialog::getExistingDirectory(m_pOwner, QString::fromStdString(title),
                                             QString::fromStdString(startFolder))
        .toStdString();
}

// A start folder that does not exist is passed on as an empty text. m_strPath changes only on
// success, so after a cancel it still holds the earlier choice.
bool Zam_CDirDialog::DoBrowse() {
    std::string start = !m_strInitDir.empty() && plat::paths::IsDirectory(m_strInitDir)
                            ? m_strInitDir
                            : std::string();
    std::string chosen = RunBrowser(m_strTitle.empty() ? "Open" : m_strTitle, start);
    if (chosen.empty() || !plat::paths::IsDirectory(chosen)) return false;
    m_strPath = chosen;
    return true;
}
