/*
 * Shows the mirror dialog as a checkable list that is redrawn from the library's dialog after each
 * click and on each refresh. The dialog object holds the state; the form feeds it clicks and timer
 * ticks and copies back its lines, its checked line and whether input is allowed. A single start
 * tick comes first, and only then do the drain and refresh timers run. "OK" brings the start
 * forward if it is still due, stops the timers and then closes the form.
 */
#include "debugger/forms/WibForms_CMirrorForm.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "debugger/forms/WibForms_Common.h"

using namespace wib_forms;

namespace {

enum : int { kIdMirrorList = 5269, kIdMirrorOk = 5303 };

class MirrorForm : public QDialog {
public:
    explicit MirrorForm(Wib_CMirrorDlg& dialog) : m_dialog(dialog) {
        setWindowTitle(Q(dialog.GetTitle()));
        m_list = new QListWidget(this);
        Name(*m_list, kIdMirrorList);
        m_ok = new QPushButton(QStringLiteral("OK"), this);
        Name(*m_ok, kIdMirrorOk);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Select the mirror target:"), this));
        layout->addWidget(m_list);
        layout->addWidget(m_ok, 0, Qt::AlignHCenter);
        connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            // The dialog decides what a click means, so the whole list is redrawn afterwards.
            // Clicking row 2 while the dialog keeps row 0 checked puts the mark back on row 0.
            m_dialog.OnCheckChange(m_list->row(item));
            Show();
        });
        connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });

        // The dialog is initialised before the first Show(), which reads its lines.
        m_dialog.OnInitDialog();
        Show();
        m_start.setSingleShot(true);
        Every(m_start, Wib_CMirrorDlg::kStartPeriod, [this] { OnStart(); });
    }
    // The dialog's cancel operation does nothing: only "OK" closes.
    void reject() override { m_dialog.OnCancel(); }

private:
    // Connects and starts a timer. It repeats unless it was made single-shot beforehand, as
    // m_start is.
    void Every(QTimer& timer, int period, std::function<void()> run) {
        connect(&timer, &QTimer::timeout, this, std::move(run));
        timer.start(period);
    }
    void OnStart() {
        // Reached from the start timer and from "OK"; the mark lets whichever comes first do the
        // work, so the drain and refresh timers are connected once.
        if (m_started) return;
        m_started = true;
        m_dialog.OnTimer(Wib_CMirrorDlg::kStartTimer);
        Every(m_drain, Wib_CMirrorDlg::kDrainPeriod,
              [this] { m_dialog.OnTimer(Wib_CMirrorDlg::kDrainTimer); });
        Every(m_refresh, Wib_CMirrorDlg::kRefreshPeriod, [this] {
            m_dialog.OnTimer(Wib_CMirrorDlg::kRefreshTimer);
            Show();
        });
    }
    void OnOK() {
        // The targets are connected before one can be chosen.
        OnStart();
        // The timers stop before the dialog's own OnOK(), so no tick reaches it after that. They
        // come after OnStart(), which may just have started two of them.
        m_start.stop();
        m_drain.stop();
        m_refresh.stop();
        m_dialog.OnOK();
        accept();
    }
    // The dialog's lines, its checked line and whether the list and "OK"
    // may be used.
    void Show() {
        // Setting a text or check state emits itemChanged, and its handler calls Show() again;
        // without the blocker a redraw would call itself and report checks nobody made.
        const QSignalBlocker quiet(m_list);
        const std::vector<std::string>& lines = m_dialog.GetLines();
        while (m_list->count() > static_cast<int>(lines.size())) delete m_list->takeItem(0);
        // Rows are added or removed only to match the count and are otherwise reused: going from 3
        // lines to 5 adds two empty rows, which the loop below fills.
        while (m_list->count() < static_cast<int>(lines.size())) {
            auto* item = new QListWidgetItem(m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem* item = m_list->item(i);
            item->setText(Q(lines[static_cast<size_t>(i)]));
            // At most one row gets the mark, and a negative checked line leaves them all clear.
            item->setCheckState(i == m_dialog.GetChecked() ? Qt::Checked : Qt::Unchecked);
        }
        if (m_dialog.GetChecked() >= 0) m_list->setCurrentRow(m_dialog.GetChecked());
        m_list->setEnabled(m_dialog.IsEnabled());
        m_ok->setEnabled(m_dialog.IsEnabled());
    }

    Wib_CMirrorDlg& m_dialog;
    QListWidget* m_list;
    QPushButton* m_ok;
    QTimer m_start, m_drain, m_refresh;
    bool m_started = false;
};

}  // namespace

void WibForms_CMirrorForm::ShowMirror(Wib_CMirrorDlg& dialog) {
    if (!CanShow()) return Wib_IMirrorView::ShowMirror(dialog);
    MirrorForm form(dialog);
    form.exec();
}
