#include "debugger/forms/WibForms_OnlineChange.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/download/Wib_IDownloadView.h"
#include "debugger/forms/WibForms_Common.h"
#include "debugger/online/Wib_COnlineChangeDlg.h"

using namespace wib_forms;

namespace {

enum : int {
    kIdForm = 5116,
    kIdRun = 5330,
    kIdChangeToggle = 5331,
    kIdChangeSelectAll = 5332,
    kIdChangeUnselectAll = 5333,
    kIdChangeList = 5334,
    kIdLabel = 5335,
};

// The radios: control, text and operation.
struct Radio {
    int id;
    uint32_t text;  // 0: "Update only", which has no numbered text
    int32_t operation;
};
constexpr Radio kRadios[] = {
    {5336, WIB_STR_OLC_SAVE_AND_UPDATE, WIB_OLC_DOWNLOAD_SAVE_UPDATE},
    {5337, WIB_STR_OLC_DOWNLOAD_AND_UPDATE, WIB_OLC_DOWNLOAD_UPDATE},
    {5338, WIB_STR_OLC_DOWNLOAD_ONLY, WIB_OLC_DOWNLOAD},
    {5339, 0, WIB_OLC_UPDATE},
};

class OnlineChangeForm : public QDialog {
public:
    explicit OnlineChangeForm(Wib_COnlineChangeDlg& dialog) : m_dialog(dialog) {
        setWindowTitle(Q(Wib_LoadString(WIB_STR_OLC_CAPTION)));
        Name(*this, kIdForm);
        auto* label = new QLabel(Q(Wib_LoadString(WIB_STR_OLC_RESOURCES)), this);
        Name(*label, kIdLabel);
        m_list = new QListWidget(this);
        Name(*m_list, kIdChangeList);
        for (size_t i = 0; i < dialog.Lines().size(); ++i) {
            auto* item = new QListWidgetItem(Q(dialog.LineText(i)), m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            m_dialog.SetCheck(static_cast<size_t>(m_list->row(item)),
                              item->checkState() == Qt::Checked);
        });
        connect(m_list, &QListWidget::currentRowChanged, this,
                [this](int row) { m_dialog.Select(row); });
        auto* left = new QVBoxLayout;
        left->addWidget(label);
        left->addWidget(m_list, 1);
        for (const Radio& radio : kRadios) {
            auto* button = new QRadioButton(
                radio.text ? Q(Wib_LoadString(radio.text)) : QStringLiteral("Update only"), this);
            Name(*button, radio.id);
            button->setEnabled(dialog.ControlsEnabled());
            left->addWidget(button);
            m_radios.push_back(button);
        }
        auto* layout = new QHBoxLayout(this);
        layout->addLayout(left, 1);
        layout->addLayout(Buttons());
        ShowDialog();
    }

private:
    QPushButton* Button(uint32_t text, int id, bool enabled) {
        auto* button = new QPushButton(Q(Wib_LoadString(text)), this);
        Name(*button, id);
        button->setEnabled(enabled);
        return button;
    }
    QVBoxLayout* Buttons() {
        const bool lines = m_dialog.ControlsEnabled(), select = m_dialog.SelectButtonsEnabled();
        QPushButton* run = Button(WIB_STR_OLC_RUN, kIdRun, lines);
        run->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        Name(*cancel, kIdCancel);
        QPushButton* toggle = Button(WIB_STR_OLC_TOGGLE_SELECT, kIdChangeToggle, lines);
        QPushButton* all = Button(WIB_STR_OLC_SELECT_ALL, kIdChangeSelectAll, select);
        QPushButton* none = Button(WIB_STR_OLC_UNSELECT_ALL, kIdChangeUnselectAll, select);
        auto* column = new QVBoxLayout;
        for (QPushButton* button : {run, cancel, toggle, all, none}) column->addWidget(button);
        column->addStretch(1);
        connect(run, &QPushButton::clicked, this, [this] { Run(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(toggle, &QPushButton::clicked, this,
                [this] { Do(&Wib_COnlineChangeDlg::ToggleSelect); });
        connect(all, &QPushButton::clicked, this, [this] { Do(&Wib_COnlineChangeDlg::SelectAll); });
        connect(none, &QPushButton::clicked, this,
                [this] { Do(&Wib_COnlineChangeDlg::UnselectAll); });
        return column;
    }
    // "Download/Update": the run decides whether the dialog closes; when it
    // stays open it shows what the run left (unchecked lines, "Update only").
    void Run() {
        for (size_t i = 0; i < m_radios.size(); ++i)
            if (m_radios[i]->isChecked()) m_dialog.SetOperation(kRadios[i].operation);
        if (m_dialog.OnDownloadUpdate())
            accept();
        else
            ShowDialog();
    }
    void Do(void (Wib_COnlineChangeDlg::*operation)()) {
        (m_dialog.*operation)();
        ShowDialog();
    }
    void ShowDialog() {
        const QSignalBlocker quiet(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(
                m_dialog.Lines()[static_cast<size_t>(i)].checked ? Qt::Checked : Qt::Unchecked);
        for (size_t i = 0; i < m_radios.size(); ++i)
            m_radios[i]->setChecked(kRadios[i].operation == m_dialog.GetOperation());
    }

    Wib_COnlineChangeDlg& m_dialog;
    QListWidget* m_list;
    std::vector<QRadioButton*> m_radios;
};

}  // namespace

bool WibForms_COnlineChangeForm::Choose(Wib_COnlineChangeDlg& dialog) {
    if (!CanShow()) return Wib_IOnlineChangeView::Choose(dialog);
    // The form runs the change itself and closes with the dialog: nothing
    // is left for the dialog's own loop to run.
    OnlineChangeForm form(dialog);
    form.exec();
    return false;
}

void WibForms_COnlineChangeForm::ShowMessage(const std::string& text) {
    if (!CanShow()) return Wib_IOnlineChangeView::ShowMessage(text);
    MessageBox(QApplication::activeWindow(), text);
}

void WibForms_COnlineChangeForm::ShowProgress(const std::string& title, const std::string& text,
                                              int position) {
    Wib_GetDownloadView().ShowProgress(title, text, position);
}
