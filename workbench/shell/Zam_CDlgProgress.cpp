/*
 * Shows the progress of a long operation in one modeless window with two bars, a time estimate and
 * a list of output lines that can also go to a log file. Zam_OpenProgressDialog creates the
 * window, or reuses the one g_pDialog points to, and then resets it. After that the message
 * handlers change the stored ranges and positions, and RefreshControls copies them to the bars.
 * Complete fills both bars and brings up the Close button, whose click destroys the window and so
 * clears g_pDialog.
 */
#include "workbench/shell/Zam_CDlgProgress.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/paths/Paths.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/shell/Zam_Strings.h"

namespace {

// Set by the constructor and cleared by the destructor. Closing deletes the dialog, so callers
// should ask Zam_GetProgressDialog again rather than keep the pointer.
Zam_CDlgProgress* g_pDialog = nullptr;
// The widest word of an operation text the dialog widens for, in pixels.
constexpr int kWidestOperationWord = 640;
// Guards g_clock, which is called while the lock is held. A clock function must therefore not call
// SetClock itself, since the mutex is not recursive.
std::mutex g_clockMutex;
std::function<int32_t()> g_clock;

int32_t NowSecondsOfDay() {
    {
        std::lock_guard<std::mutex> lock(g_clockMutex);
        if (g_clock) return g_clock();
    }
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

struct tm LocalNow() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local;
}

std::string Printf(const char* format, int a, int b = 0) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

using namespace zam_qttext;

}  // namespace

// An empty function brings back the local system time. Only the time estimate reads this clock;
// the log stamps use LocalNow.
void Zam_CDlgProgress::SetClock(std::function<int32_t()> clock) {
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

Zam_CDlgProgress::Zam_CDlgProgress(const std::string& title, const std::string& logPath, QWidget* parent)
    : QDialog(parent), m_strTitle(title), m_strLogPath(logPath), m_pOwner(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(Q(Zam_GetAppString(524)));
    // Room for an operation text of a few words on each line.
    setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    auto* layout = new QVBoxLayout(this);
    auto* operationRow = new QHBoxLayout;
    operationRow->addWidget(new QLabel(QStringLiteral("Current operation: "), this));
    m_pOperationText = new QLabel(this);
    m_pOperationText->setObjectName(QString::number(IDC_OPERATION_TEXT));
    // A long operation text goes on over more lines rather than widen the
    // dialog or be cut at its edge.
    m_pOperationText->setMinimumWidth(1);
    // Ignored lets the layout make the label narrower than its text; SetOperationText then raises
    // the minimum width to suit the widest word.
    m_pOperationText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::MinimumExpanding);
    m_pOperationText->setWordWrap(true);
    m_pOperationText->installEventFilter(this);
    operationRow->addWidget(m_pOperationText, 1);
    layout->addLayout(operationRow);
    m_pCurrentBar = new QProgressBar(this);
    m_pCurrentBar->setObjectName(QString::number(IDC_CURRENT_BAR));
    layout->addWidget(m_pCurrentBar);
    m_pOverallBar = new QProgressBar(this);
    m_pOverallBar->setObjectName(QString::number(IDC_OVERALL_BAR));
    layout->addWidget(m_pOverallBar);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(QStringLiteral("Estimated time remaining:"), this));
    m_pTimeLeft = new QLabel(QStringLiteral("N/A"), this);
    m_pTimeLeft->setObjectName(QString::number(IDC_TIME_LEFT));
    timeRow->addWidget(m_pTimeLeft, 1);
    layout->addLayout(timeRow);
    auto* buttons = new QHBoxLayout;
    m_pShow = new QPushButton(QStringLiteral("&Show Output"), this);
    m_pShow->setObjectName(QString::number(IDC_SHOW_OUTPUT));
    m_pHide = new QPushButton(QStringLiteral("Hide Output"), this);
    m_pHide->setObjectName(QString::number(IDC_HIDE_OUTPUT));
    m_pClose = new QPushButton(QStringLiteral("&Close"), this);
    m_pClose->setObjectName(QString::number(IDC_CLOSE));
    buttons->addWidget(m_pShow);
    buttons->addWidget(m_pHide);
    buttons->addStretch(1);
    buttons->addWidget(m_pClose);
    layout->addLayout(buttons);
    m_pOutput = new QListWidget(this);
    m_pOutput->setObjectName(QString::number(IDC_OUTPUT_LIST));
    layout->addWidget(m_pOutput, 1);
    connect(m_pShow, &QPushButton::clicked, this, [this] { OnToggleOutput(); });
    connect(m_pHide, &QPushButton::clicked, this, [this] { OnToggleOutput(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { reject(); });
    g_pDialog = this;
}

Zam_CDlgProgress::~Zam_CDlgProgress() {
    if (g_pDialog == this) g_pDialog = nullptr;
}

void Zam_CDlgProgress::reject() {
    // Close and Escape destroy the window (and with it the dialog).
    QDialog::reject();
    close();
}

void Zam_CDlgProgress::RefreshControls() {
    // The range goes first, because QProgressBar ignores a value outside its present range. A
    // range of 0 to 0 shows a busy indicator.
    m_pCurrentBar->setRange(m_nCurrentLower, m_nCurrentUpper);
    m_pCurrentBar->setValue(m_nCurrentPos);
    m_pOverallBar->setRange(m_nOverallLower, m_nOverallUpper);
    m_pOverallBar->setValue(m_nOverallPos);
}

void Zam_CDlgProgress::Reset() {
    setWindowTitle(Q(m_strTitle));
    m_bFinished = 0;
    // Sizes the dialog before the placement below, which relies on width() and height().
    UpdateLayout();
    // The heading is written only when the log does not exist yet; later resets keep the file, and
    // AddLine appends to it.
    if (!m_strLogPath.empty() && !plat::paths::Exists(m_strLogPath)) {
        if (FILE* file = std::fopen(plat::paths::ToNative(m_strLogPath).c_str(), "wb")) {
            const struct tm now = LocalNow();
            std::fprintf(file,
                         "\r\n\r\n====================================== Date:%i/%i/%i  Time:%i:%.2d:%i "
                         "======================================\r\n\r\n",
                         now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
            std::fclose(file);
        }
    }
    RefreshControls();
    m_pOperationText->clear();
    m_pOutput->clear();
    m_pTimeLeft->setText(QStringLiteral("N/A."));
    m_pTimeLeft->show();
    // Bottom right, 10 pixels inside the main window's right edge and 20
    // above its bottom.
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main) {
        const QRect frame = main->frameGeometry();
        int x = frame.right() - 10 - width();
        int y = frame.bottom() - 20 - height();
        move(x > 0 ? x : 0, y > 0 ? y : 0);
    }
    raise();
}

void Zam_CDlgProgress::UpdateLayout() {
    // Just one of Hide and Show is visible at a time. Both are enabled only once the operation has
    // finished, which is also when Close appears.
    m_pOutput->setVisible(m_bOutputShown != 0);
    m_pHide->setVisible(m_bOutputShown != 0);
    m_pShow->setVisible(m_bOutputShown == 0);
    m_pShow->setEnabled(m_bFinished != 0);
    m_pHide->setEnabled(m_bFinished != 0);
    m_pClose->setVisible(m_bFinished != 0);
    adjustSize();
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main) {
        // Long output lines widen the dialog: it keeps inside the main
        // window's width and right edge, the lines scroll instead.
        const QRect frame = main->frameGeometry();
        const int widest = std::max(minimumSizeHint().width(), frame.width() - 20);
        if (width() > widest) resize(widest, height());
        if (frameGeometry().right() > frame.right() - 10) {
            const int x = frame.right() - 10 - frameGeometry().width();
            move(x > 0 ? x : 0, y());
        }
    }
    if (m_bOutputShown) {
        // The list makes the dialog taller, so it may now reach past the main window's bottom; it
        // is moved up rather than made smaller.
        if (main && frameGeometry().bottom() > main->frameGeometry().bottom()) {
            int y = main->frameGeometry().bottom() - 20 - height();
            move(x(), y > 0 ? y : 0);
        }
    }
    if (m_bFinished) RefreshControls();
    update();
}

void Zam_CDlgProgress::SetRange(int low, int high) {
    RestartBar(m_nCurrentLower, m_nCurrentUpper, m_nCurrentPos, static_cast<int16_t>(low), static_cast<int16_t>(high));
}

// Starts the clock for the first estimate. The extra step matches the one that StepIt(0) adds
// while the overall bar is still at 0: for 0 to 5 the bar runs to 6, one for that first step and
// five for StepIt(1).
void Zam_CDlgProgress::SetSubRange(int low, int high) {
    m_tLastStep = NowSecondsOfDay();
    RestartBar(m_nOverallLower, m_nOverallUpper, m_nOverallPos, low, high + 1);
}

// Takes the fields by reference so that one body serves both bars. The position goes to 0 whatever
// the new lower limit is.
void Zam_CDlgProgress::RestartBar(int& lower, int& upper, int& position, int newLower, int newUpper) {
    lower = newLower;
    upper = newUpper;
    position = 0;
    RefreshControls();
}

void Zam_CDlgProgress::StepIt(int which) {
    show();
    if (which == 0) {
        if (m_nCurrentPos < m_nCurrentUpper) ++m_nCurrentPos;
        // The first small step also lifts the overall bar off 0; later ones leave it alone.
        if (m_nOverallPos == 0 && m_nOverallPos < m_nOverallUpper) ++m_nOverallPos;
    } else if (which == 1) {
        if (m_bTimeLeft) {
            const int32_t now = NowSecondsOfDay();
            // Times are seconds of the day, so the difference is taken modulo 86400 to get over
            // midnight: from 86390 to 10 it is 20.
            const int32_t elapsed = ((now - m_tLastStep) % 86400 + 86400) % 86400;
            // Assumes that each remaining step takes as long as the last one. With 20 seconds
            // elapsed, an upper limit of 10 and a position of 4, 20 * 6 = 120 gives "2 minutes
            // left." The product is 64 bits wide and is cut to the int32 range below.
            const int64_t left = static_cast<int64_t>(elapsed) * (m_nOverallUpper - m_nOverallPos);
            m_tLastStep = now;
            const int seconds = static_cast<int>(left < 0 ? 0 : (left > INT32_MAX ? INT32_MAX : left));
            std::string text;
            if (seconds <= 29)
                text = "<30 seconds left.";
            else if (seconds <= 60)
                text = Printf("%d seconds left.", seconds);
            else if (seconds <= 3600)
                text = Printf("%d minutes left.", seconds / 60);
            else
                text = Printf("%d hours %d minutes left.", seconds / 3600, (seconds % 3600) / 60);
            m_pTimeLeft->setText(Q(text));
        }
        if (m_nOverallPos < m_nOverallUpper) ++m_nOverallPos;
    }
    RefreshControls();
    // repaint draws at once, whereas update would wait for the event loop, which a busy caller may
    // not reach for a while.
    repaint();
}

void Zam_CDlgProgress::Complete() {
    m_bFinished = 1;
    UpdateLayout();
    // UpdateLayout has already refreshed the bars with the old positions, so they are refreshed
    // again after this change.
    m_nCurrentPos = m_nCurrentUpper;
    m_nOverallPos = m_nOverallUpper;
    RefreshControls();
    m_pTimeLeft->hide();
}

bool Zam_CDlgProgress::eventFilter(QObject* watched, QEvent* event) {
    // The operation text's height follows its width: the dialog grows by
    // the lines a long text needs.
    if (watched == m_pOperationText && event->type() == QEvent::Resize) FitOperationText();
    return QDialog::eventFilter(watched, event);
}

void Zam_CDlgProgress::FitOperationText() {
    // Setting a minimum height can resize the label and lead back here through eventFilter; the
    // comparison with the current minimum avoids setting the same height again.
    const int height = m_pOperationText->heightForWidth(std::max(m_pOperationText->width(), 1));
    if (height > 0 && height != m_pOperationText->minimumHeight())
        m_pOperationText->setMinimumHeight(height);
    if (QLayout* own = layout()) {
        own->activate();
        const int needed =
            std::max(own->totalMinimumSize().height(),
                     own->hasHeightForWidth() ? own->totalHeightForWidth(width()) : 0);
        if (this->height() < needed) resize(width(), needed);
    }
}

void Zam_CDlgProgress::SetOperationText(const std::string& text) {
    // A path has no blank to break at: its separators become places where
    // the line may break.
    QString shown = Q(text);
    // U+200B is a zero-width space: src/a_b.c gets break points after the slash, the underscore
    // and the dot. GetOperationText strips them again.
    for (const QChar separator : {QChar('/'), QChar('\\'), QChar('.'), QChar('_')})
        shown.replace(separator, QString(separator) + QChar(0x200B));
    m_pOperationText->setText(shown);
    // The lines break between words only: the widest word keeps the text
    // that much room (up to a bound that a path of its own needs no more).
    int widest = 1;
    // Splits at blanks and at the break points added above, so widest is the longest piece that
    // has to stay on one line. The cap keeps a single very long piece from stretching the dialog.
    for (const QString& word :
         shown.split(QRegularExpression(QStringLiteral("[ \u200B]")), Qt::SkipEmptyParts))
        widest = std::max(widest, m_pOperationText->fontMetrics().horizontalAdvance(word));
    m_pOperationText->setMinimumWidth(std::min(widest, kWidestOperationWord));
    FitOperationText();
}

void Zam_CDlgProgress::AddLine(const std::string& text) {
    m_pOutput->addItem(Q(text));
    m_pOutput->scrollToBottom();
    if (m_strLogPath.empty()) return;
    // The file is opened and closed for each line, so earlier lines are already written out if the
    // program stops. When it cannot be opened, the line is still in the list.
    if (FILE* file = std::fopen(plat::paths::ToNative(m_strLogPath).c_str(), "ab")) {
        const struct tm now = LocalNow();
        char date[16], clock[16];
        std::strftime(date, sizeof date, "%m/%d/%y", &now);
        std::strftime(clock, sizeof clock, "%H:%M:%S", &now);
        std::fprintf(file, "[%s %s]: %s\r\n", date, clock, text.c_str());
        std::fclose(file);
    }
}

int Zam_CDlgProgress::OnOutputLine(int kind, const std::string& line) {
    // The sender's line ends with its line feed and starts with its kind
    // marker (four characters).
    std::string text = line;
    // Drops the last character, then the first four: "abcdText" plus a line feed becomes "Text". A
    // line with nothing after the marker is still added, as an empty one.
    if (!text.empty()) text.pop_back();
    text = text.size() > 4 ? text.substr(4) : std::string();
    AddLine(text);
    if (kind == 0) SetOperationText(text);
    if (kind == 3 && m_pOwner) emit OwnerOutputLine(m_pOwner, 3, Q("vsc:" + text));
    update();
    return 1;
}

int Zam_CDlgProgress::OnStepMsg(int which) {
    StepIt(which);
    return 1;
}

int Zam_CDlgProgress::OnSetCurrentRangeMsg(int upper) {
    RestartBar(m_nCurrentLower, m_nCurrentUpper, m_nCurrentPos, 0, upper);
    return 1;
}

int Zam_CDlgProgress::OnExtendCurrentRangeMsg(int extra) {
    if (extra > 0) {
        const int oldUpper = m_nCurrentUpper;
        const int newUpper = oldUpper + extra;
        int position = m_nCurrentPos;
        // Keeps the filled share of the bar: at 5 of 10, ten extra steps give 20 * 5 / 10 = 10 of
        // 20. Adding 0.5 rounds to the nearest step. With an old upper limit of 0 there is no
        // share to keep, and the position stays.
        if (oldUpper > 0) {
            const double scaled = static_cast<double>(newUpper) * m_nCurrentPos / oldUpper;
            position = static_cast<int>(scaled + 0.5);
        }
        m_nCurrentLower = 0;
        m_nCurrentUpper = newUpper;
        m_nCurrentPos = position > newUpper ? newUpper : position;
        RefreshControls();
    }
    return 1;
}

int Zam_CDlgProgress::OnSetOverallRangeMsg(int upper) {
    RestartBar(m_nOverallLower, m_nOverallUpper, m_nOverallPos, 0, upper);
    return 1;
}

// Reset redraws the bars from the stored positions but does not clear them, so they are zeroed
// first.
int Zam_CDlgProgress::OnResetMsg() {
    m_nCurrentPos = 0;
    m_nOverallPos = 0;
    Reset();
    return 1;
}

int Zam_CDlgProgress::OnSetTitleMsg(const std::string& title) {
    m_strTitle = title;
    setWindowTitle(Q(title));
    return 1;
}

int Zam_CDlgProgress::OnSetOwnerMsg(QWidget* owner) {
    m_pOwner = owner;
    return 1;
}

int Zam_CDlgProgress::OnCompleteMsg() {
    Complete();
    return 1;
}

void Zam_CDlgProgress::OnToggleOutput() {
    m_bOutputShown = !m_bOutputShown;
    UpdateLayout();
}

std::string Zam_CDlgProgress::GetOperationText() const {
    return m_pOperationText->text().remove(QChar(0x200B)).toStdString();
}
std::string Zam_CDlgProgress::GetTimeLeftText() const { return m_pTimeLeft->text().toStdString(); }
bool Zam_CDlgProgress::IsTimeLeftVisible() const { return !m_pTimeLeft->isHidden(); }

std::vector<std::string> Zam_CDlgProgress::GetOutputLines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < m_pOutput->count(); ++i) lines.push_back(m_pOutput->item(i)->text().toStdString());
    return lines;
}

Zam_CDlgProgress* Zam_GetProgressDialog() { return g_pDialog; }

Zam_CDlgProgress* Zam_OpenProgressDialog(const std::string& title, const std::string& logPath, int overallSteps,
                                         QWidget* parent) {
    // An open dialog is reused and keeps the parent it was created with; the parent argument
    // counts only for a new one.
    Zam_CDlgProgress* dialog = g_pDialog;
    if (!dialog) {
        dialog = new Zam_CDlgProgress(title, logPath, parent);
        dialog->show();
    }
    dialog->SetTitleText(title);
    dialog->SetLogPath(logPath);
    dialog->SetTimeLeftDisplay(1);
    dialog->SetPositions(0, 0);
    dialog->SetRange(0, 1);
    dialog->OnSetOverallRangeMsg(overallSteps);
    // Comes last, because Reset shows the stored title, checks the stored log path and draws the
    // ranges set above.
    dialog->Reset();
    return dialog;
}
