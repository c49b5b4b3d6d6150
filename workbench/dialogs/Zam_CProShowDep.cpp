/*
 * Shows a two-tab sheet: one tab holds a text handed in from outside, the other lists the lines of
 * a library report. The status page is itself the build observer, so RunLibraryReport passes it to
 * the report function and the output lines reach the list through OnOutputLine. Switching to the
 * Status tab, or calling ShowLibraryInfo while it shows, clears the list and runs the report
 * again.
 */
#include "workbench/dialogs/Zam_CProShowDep.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "toolchain/controller/Tov_Exports.h"
#include "toolchain/core/Tov_Output.h"

namespace dependency_sheet {
namespace {

// The pictures of the two tabs, beside the sheet and on the tabs.
QIcon PageIcon(const QStyle* style, int index) {
    return style->standardIcon(index == 0 ? QStyle::SP_FileDialogInfoView : QStyle::SP_FileDialogDetailedView);
}

}  // namespace
}  // namespace dependency_sheet

using namespace dependency_sheet;

Zam_CPageStatusDep::Zam_CPageStatusDep(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName("status");
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setWordWrap(false);
    layout->addWidget(m_list);
}

// Selecting the newest row keeps the end of the report in view as it grows. The width is a running
// maximum in pixels that only Clear resets: lines of 120, 300 and 80 leave 300.
void Zam_CPageStatusDep::OnOutputLine(const Tov_OutputLine& line) {
    std::string text = line.text;
    if (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    const QString shown = QString::fromStdString(text);
    m_list->addItem(shown);
    m_list->setCurrentRow(m_list->count() - 1);
    m_greatestWidth = std::max(m_greatestWidth, m_list->fontMetrics().horizontalAdvance(shown));
}

void Zam_CPageStatusDep::Clear() {
    m_list->clear();
    m_greatestWidth = 0;
}

Zam_CProShowDep::Zam_CProShowDep(std::string projectFolder, QWidget* parent)
    : QWidget(parent), m_projectFolder(std::move(projectFolder)) {
    setObjectName("dependencySheet");
    m_report = [](Tov_IBuildObserver& observer, const std::string& folder) { Tov_LibReport(&observer, folder.c_str()); };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(this);
    m_picture->setObjectName("picture");
    m_picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_picture->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(m_picture);
    m_tabs = new QTabWidget(this);
    m_info = new QTextEdit(m_tabs);
    m_info->setObjectName("information");
    m_info->setReadOnly(true);
    m_info->setStyleSheet("QTextEdit { background: #FFFFFF; }");
    m_status = new Zam_CPageStatusDep(m_tabs);
    m_tabs->addTab(m_info, PageIcon(style(), 0), "Information");
    m_tabs->addTab(m_status, PageIcon(style(), 1), "Status");
    layout->addWidget(m_tabs, 1);
    // Adding the first tab made it current before this connection existed, so the slot is called
    // by hand to set the first picture. Index 0 starts no report.
    connect(m_tabs, &QTabWidget::currentChanged, this, &Zam_CProShowDep::OnTabChanged);
    OnTabChanged(0);
}

void Zam_CProShowDep::OnTabChanged(int index) {
    m_pictureIndex = index == 1 ? 1 : 0;
    m_picture->setPixmap(PageIcon(style(), m_pictureIndex).pixmap(32, 32));
    if (index == 1) {
        m_status->Clear();
        RunLibraryReport();
    }
}

void Zam_CProShowDep::ShowLibraryInfo(const std::string& text) {
    if (m_tabs->currentIndex() == 0) {
        m_info->setPlainText(QString::fromStdString(text));
        return;
    }
    m_status->Clear();
    RunLibraryReport();
}

void Zam_CProShowDep::RunLibraryReport() {
    // An empty function set through SetReport turns the report off, and the cursor is left alone.
    if (!m_report) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so the one pushed above must be popped exactly once; the
    // destructor does that even if the report throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    m_report(*m_status, m_projectFolder);
}

std::string Zam_CProShowDep::InfoText() const { return m_info->toPlainText().toStdString(); }

int Zam_CProShowDep::GetActiveIndex() const { return m_tabs->currentIndex(); }

// Setting the tab that is already current emits no currentChanged, so it does not repeat the
// report.
void Zam_CProShowDep::SetActiveIndex(int index) { m_tabs->setCurrentIndex(index); }
