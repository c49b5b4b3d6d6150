/*
 * Shows the download dialogs and the progress window, and falls back to the base class's answer
 * whenever CanShow() refuses. The choice dialog edits the library's dialog object directly: a
 * click on a check goes into it at once, and the selection buttons run its operations and then
 * redraw the list from it. The progress window has no event loop of its own; it lives from the
 * calls of the running transfer, which handle pending events and pick up a click on "Abort". It is
 * created on first use, hidden between downloads and shown again for the next one.
 */
#include "debugger/forms/WibForms_CDownloadForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "debugger/download/Wib_CDownloadDlg.h"
#include "debugger/forms/WibForms_CTextProgressBar.h"
#include "debugger/forms/WibForms_Common.h"

using namespace wib_forms;

namespace {

enum : int {
    kIdList = 5269,
    kIdDownload = 5310,
    kIdToggle = 5298,
    kIdSelectAll = 5289,
    kIdUnselectAll = 5307,
    kIdSaveOnTarget = 5288,
    kIdStartAfter = 5292,
    kIdProgressText = 5267,
    kIdProgressBar = 5284,
    kIdAbort = 5260,
    kIdAbortAll = 5261,
    kIdProgress = 5115,
    kIdDownloadForm = 5118,
};
// A progress window that no transfer fed for this long closes.
constexpr int kIdleCloseMs = 1000;
constexpr int kFullPosition = 100;

QPushButton* Button(QWidget& parent, const char* text, int id) {
    auto* button = new QPushButton(QString::fromLatin1(text), &parent);
    Name(*button, id);
    return button;
}

// The dialog "Download" over the library's dialog: the checks of the list
// are the dialog's lines' checks.
class DownloadForm : public QDialog {
public:
    explicit DownloadForm(Wib_CDownloadDlg& dialog) : m_dialog(dialog) {
        setWindowTitle(QStringLiteral("Download"));
        Name(*this, kIdDownloadForm);
        m_list = new QListWidget(this);
        Name(*m_list, kIdList);
        // Items are added in the order of the lines, so a row number is also the index of its
        // line; the handlers below and ShowChecks() rely on that.
        for (size_t i = 0; i < dialog.Lines().size(); ++i) {
            auto* item = new QListWidgetItem(Q(dialog.LineText(i)), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        // A list item shows no check box until it has been given a check state, so this first pass
        // also makes the boxes appear.
        ShowChecks();
        connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            m_dialog.SetCheck(static_cast<size_t>(m_list->row(item)),
                              item->checkState() == Qt::Checked);
        });
        // The selected line (not the current one, which the list sets on
        // focus by itself) is what "Toggle Select" toggles.
        connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
            const QList<QListWidgetItem*> selected = m_list->selectedItems();
            // With nothing selected the dialog is told -1, so it does not keep a row that is no
            // longer marked.
            m_dialog.Select(selected.empty() ? -1 : m_list->row(selected.front()));
        });

        m_saveOnTarget =
            Option("Save on target after download", kIdSaveOnTarget, dialog.m_iSaveOnTarget);
        m_startAfter = Option("Start after download", kIdStartAfter, dialog.m_iStartAfter);
        auto* layout = new QHBoxLayout(this);
        auto* left = new QVBoxLayout;
        left->addWidget(m_list, 1);
        left->addWidget(m_saveOnTarget);
        left->addWidget(m_startAfter);
        layout->addLayout(left, 1);
        layout->addLayout(Buttons());
    }

private:
    QCheckBox* Option(const char* text, int id, int checked) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        Name(*box, id);
        box->setChecked(checked != 0);
        return box;
    }
    QVBoxLayout* Buttons() {
        auto* column = new QVBoxLayout;
        QPushButton* download = Button(*this, "Download", kIdDownload);
        download->setDefault(true);
        QPushButton* cancel = Button(*this, "Cancel", kIdCancel);
        QPushButton* toggle = Button(*this, "Toggle Select", kIdToggle);
        QPushButton* all = Button(*this, "Select All", kIdSelectAll);
        QPushButton* none = Button(*this, "Unselect All", kIdUnselectAll);
        all->setEnabled(m_dialog.SelectButtonsEnabled());
        none->setEnabled(m_dialog.SelectButtonsEnabled());
        for (QPushButton* button : {download, cancel, toggle, all, none}) column->addWidget(button);
        column->addStretch(1);
        connect(download, &QPushButton::clicked, this, [this] {
            // The two options are copied back on "Download" only; after a cancel the dialog keeps
            // the values it came with. The checks of the list differ: they were already passed on
            // with each click.
            m_dialog.m_iSaveOnTarget = m_saveOnTarget->isChecked() ? 1 : 0;
            m_dialog.m_iStartAfter = m_startAfter->isChecked() ? 1 : 0;
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(toggle, &QPushButton::clicked, this,
                [this] { Run(&Wib_CDownloadDlg::ToggleSelect); });
        connect(all, &QPushButton::clicked, this, [this] { Run(&Wib_CDownloadDlg::SelectAll); });
        connect(none, &QPushButton::clicked, this, [this] { Run(&Wib_CDownloadDlg::UnselectAll); });
        return column;
    }
    // Runs one of the dialog's selection operations, which change its lines but not the widgets,
    // and then brings the list into line with the result.
    void Run(void (Wib_CDownloadDlg::*operation)()) {
        (m_dialog.*operation)();
        ShowChecks();
    }
    void ShowChecks() {
        // setCheckState() emits itemChanged, whose handler would write each state straight back
        // into the dialog while it is being read. The blocker keeps the signal to changes made by
        // the user.
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(
                m_dialog.Lines()[static_cast<size_t>(i)].checked ? Qt::Checked : Qt::Unchecked);
    }

    Wib_CDownloadDlg& m_dialog;
    QListWidget* m_list;
    QCheckBox *m_saveOnTarget, *m_startAfter;
};

}  // namespace

// "Downloading": shown while a download's transfers report.
class WibForms_CDownloadForm::Progress : public QDialog {
public:
    Progress() {
        setWindowTitle(QStringLiteral("Downloading"));
        Name(*this, kIdProgress);
        // Events are handled in the middle of a transfer, so the other windows must not take input
        // meanwhile: a click there could start something new inside the running call.
        setWindowModality(Qt::ApplicationModal);
        m_text = new QLabel(this);
        Name(*m_text, kIdProgressText);
        m_bar = new WibForms_CTextProgressBar(this);
        Name(*m_bar, kIdProgressBar);
        m_bar->Control().SetRange(0, kFullPosition);
        QPushButton* abort = Button(*this, "Abort", kIdAbort);
        QPushButton* abortAll = Button(*this, "Abort All", kIdAbortAll);
        abortAll->setEnabled(false);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(abort);
        buttons->addWidget(abortAll);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_text);
        layout->addWidget(m_bar);
        layout->addLayout(buttons);
        // The click only leaves a mark; the transfer learns of it from the next Poll() that
        // AbortAsked() makes.
        connect(abort, &QPushButton::clicked, this, [this] { m_abortAsked = true; });
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, &QDialog::hide);
    }
    void Show(const std::string& name, const std::string& text, int position) {
        // A wish to abort lasts as long as the window stays open and is forgotten when it opens
        // anew. After an abort at 40 a report of 45 keeps the mark, but once 100 has hidden the
        // window the next report starts without it.
        if (!isVisible()) {
            m_abortAsked = false;
            show();
        }
        m_text->setText(Q(name));
        m_bar->Control().SetText(text);
        m_bar->Control().SetPos(position);
        m_bar->Update();
        // Handles events so that the new text and bar get painted, as the caller may not return to
        // the event loop for a while. The answer is not needed here because the mark stays set.
        Poll();
        if (position >= kFullPosition) hide();
    }
    bool Poll() {
        // Restarted before the events are handled; otherwise a timer that ran out during a long
        // step would hide the window just as the transfer reports again. Asking for an abort
        // counts as a sign of life too, since it also comes through here.
        m_idle.start(kIdleCloseMs);
        QCoreApplication::processEvents();
        return m_abortAsked;
    }
    // The window goes with the transfer: Escape and the close box do nothing.
    void reject() override {}

private:
    QLabel* m_text;
    WibForms_CTextProgressBar* m_bar;
    QTimer m_idle;
    bool m_abortAsked = false;
};

WibForms_CDownloadForm::~WibForms_CDownloadForm() = default;

WibForms_CDownloadForm::Progress* WibForms_CDownloadForm::TheProgress() {
    // The QPointer turns null when the window is deleted elsewhere, so a new one is made then
    // instead of using a dangling pointer. The cast below holds because nothing but a Progress is
    // ever stored.
    if (!m_progress) m_progress = new Progress;
    return static_cast<Progress*>(m_progress.data());
}

bool WibForms_CDownloadForm::Choose(Wib_CDownloadDlg& dialog) {
    if (!CanShow()) return Wib_IDownloadView::Choose(dialog);
    DownloadForm form(dialog);
    // Blocks until the dialog closes. "Cancel", Escape and the close box all end in a rejection
    // and so give false.
    return form.exec() == QDialog::Accepted;
}

void WibForms_CDownloadForm::ShowMessage(const std::string& text) {
    if (!CanShow()) return Wib_IDownloadView::ShowMessage(text);
    MessageBox(QApplication::activeWindow(), text);
}

bool WibForms_CDownloadForm::AskYesNo(const std::string& text) {
    if (!CanShow()) return Wib_IDownloadView::AskYesNo(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Download"), Q(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Anything but "Yes" counts as a no, including closing the box with Escape.
    return box.exec() == QMessageBox::Yes;
}

void WibForms_CDownloadForm::ShowProgress(const std::string& name, const std::string& text,
                                          int position) {
    if (!CanShow()) return Wib_IDownloadView::ShowProgress(name, text, position);
    TheProgress()->Show(name, text, position);
}

bool WibForms_CDownloadForm::AbortAsked() {
    // A hidden or missing window cannot have been clicked, so the default answers, and asking
    // never creates the window.
    if (!CanShow() || !m_progress || !m_progress->isVisible())
        return Wib_IDownloadView::AbortAsked();
    return TheProgress()->Poll();
}
