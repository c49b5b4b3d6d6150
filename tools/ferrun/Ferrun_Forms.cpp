/*
 * Builds the export window and the import window of a project and runs each job on a worker thread
 * while the window stays responsive. The window thread gathers the options from the widgets, hands
 * a copy to the worker and then receives progress through queued calls; only questions to the user
 * make the worker wait. The worker leaves its results in members and as its last act posts the
 * finishing step, which joins the thread before those members are read. Cancelling goes the other
 * way through one shared flag, which is cleared before each run starts. Both windows share the
 * file chooser and the choice between CSV and spreadsheet, whose availability is read again before
 * each choice of a file.
 */
#include "tools/ferrun/Ferrun_Forms.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>

#include "platform/paths/Paths.h"
#include "tools/ferrun/Ferrun_Export.h"
#include "tools/ferrun/Ferrun_Import.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

namespace {

// Qt converts a std::string as UTF-8 in both directions, so the names and texts that pass through
// these helpers have to be UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString S(int id) { return Q(Str(id)); }
std::string Std(const QString& s) { return s.toStdString(); }

// Both forms open in the middle of the screen they are shown on, the first
// time they are shown.
void CentreOnScreen(QWidget& form, bool& centred) {
    // A form without a screen is left unmarked, so centring is tried again the next time it is
    // shown.
    const QScreen* screen = form.screen();
    if (centred || !screen) return;
    centred = true;
    const QRect available = screen->availableGeometry();
    const QRect frame = form.frameGeometry();
    // The frame is centred, title bar included, not just the contents. On an area of 1920 by 1040
    // at 0,0 the centre is 959,519, so a frame of 800 by 600 gets its corner at 559,219.
    form.move(available.center() - QPoint(frame.width() / 2, frame.height() / 2) +
              (form.pos() - frame.topLeft()));
}

// A long name shown as "..." and its last `keep` characters.
QString Shortened(const std::string& name, size_t keep) {
    // With keep at 55, a name of 60 characters becomes the dots and its last 55, which holds the
    // file name rather than the drive or root. A name of exactly 55 is shown whole.
    return Q(name.size() > keep ? "..." + name.substr(name.size() - keep) : name);
}

// The progress widgets keep their room while hidden, so that the window
// keeps its layout from one run to the next.
void KeepRoom(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
        // sizePolicy() returns a copy, so the changed policy has to be set back to take effect.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }
}

// Runs `f` on the window's thread and waits for it.
template <typename F>
void OnWindowThread(QObject* window, F f) {
    // To be called from the worker only: on the window's own thread a blocking queued call would
    // wait for itself for ever. Because the caller waits, `f` may capture the caller's locals by
    // reference and fill them in.
    QMetaObject::invokeMethod(window, f, Qt::BlockingQueuedConnection);
}

// The container options at the start: the spreadsheet when it is offered,
// otherwise the spreadsheet option cleared and disabled and CSV chosen.
void OfferContainers(QRadioButton* spreadsheet, QRadioButton* csv, bool spreadsheetOn) {
    // Checking one of the two radio buttons clears the other, since they share a group box and
    // exclude each other.
    spreadsheet->setEnabled(spreadsheetOn);
    (spreadsheetOn ? spreadsheet : csv)->setChecked(true);
}

// Before a file is chosen the registry switch is read again: a spreadsheet
// switched off meanwhile greys its option and leaves CSV chosen, one
// switched on again is offered again.
void OfferContainersAgain(QRadioButton* spreadsheet, QRadioButton* csv, bool& spreadsheetOn) {
    // The flag belongs to the calling form and is updated here, because SetRunning uses it later
    // to decide whether the spreadsheet option may be enabled again after a run.
    spreadsheetOn = SpreadsheetEnabled();
    spreadsheet->setEnabled(spreadsheetOn);
    // In the export form this check also fires the CSV button's toggled handler, which turns a
    // name ending in .xlsx into one ending in .csv. An option that is offered again is only
    // enabled, not chosen.
    if (!spreadsheetOn && spreadsheet->isChecked()) csv->setChecked(true);
}

// Where the file choosers open: the folder of the file named, or the name
// itself while it is a folder (the project folder at the start). A file
// chosen but not written yet opens its folder too.
std::string StartFolder(const std::string& name) {
    // The result serves only as the starting point of a dialog; the stored name is left as it is.
    return plat::paths::IsDirectory(name) ? name : plat::paths::DirName(name);
}

constexpr int kNoHelp = 288;

// The file dialog of both forms. Sets `name` to the chosen file and the
// option of its container; true when the name has a usable extension.
bool ChooseExchangeFile(QWidget* parent, bool save, int title, QRadioButton* spreadsheet, QRadioButton* csv,
                        std::string& name) {
    // Taken from the button's enabled state, which OfferContainersAgain must have brought up to
    // date just before.
    const bool offered = spreadsheet->isEnabled();
    // The filter of the container now chosen comes first, because the file dialog starts on the
    // first filter in the list. Without the spreadsheet, CSV is the only filter.
    QString filter = !offered ? S(211) + " (*.csv)"
                     : spreadsheet->isChecked()
                         ? S(209) + " (*.xlsx);;" + S(210) + " (*.xlsx *.csv);;" + S(211) + " (*.csv)"
                         : S(211) + " (*.csv);;" + S(210) + " (*.xlsx *.csv);;" + S(209) + " (*.xlsx)";
    QString start = Q(StartFolder(name));
    QString chosen = save ? QFileDialog::getSaveFileName(parent, S(title), start, filter)
                          : QFileDialog::getOpenFileName(parent, S(title), start, filter);
    // A dismissed dialog leaves `name` untouched, and the false result ends the loop in OnExport
    // or OnImport.
    if (chosen.isEmpty()) return false;
    name = Std(chosen);
    // A name typed without an extension gets the one of the chosen container.
    if (save && plat::paths::FileName(name).find('.') == std::string::npos)
        name += offered && spreadsheet->isChecked() ? ".xlsx" : ".csv";
    // Choosing the option to match the name is what lets the loops in OnExport and OnImport start
    // the run on their next turn.
    if (offered && name.find(".xlsx") != std::string::npos) {
        spreadsheet->setChecked(true);
        return true;
    }
    if (name.find(".csv") != std::string::npos) {
        csv->setChecked(true);
        return true;
    }
    // A name of neither container is refused with a word to the user, also
    // where the spreadsheet is offered: choosing it silently would leave the
    // Export or Import button seemingly doing nothing.
    QMessageBox::warning(parent, S(122), S(212));
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Export form

ExportForm::ExportForm(const std::string& databasePath, const ColumnTable& columns, const PasswordAsker& ask,
                       std::string& error)
    : columns_(columns) {
    // The widgets are built first, then the signals are connected, then the start state is set,
    // and the project is opened last. If opening fails, the form is therefore complete but
    // disabled, and `error` is left for the caller.
    setWindowTitle(S(100));
    setObjectName("Export");
    auto* layout = new QGridLayout(this);
    auto* fileBox = new QGroupBox(S(101));
    auto* fileRow = new QHBoxLayout(fileBox);
    fileLabel_ = new QLabel;
    fileLabel_->setObjectName("ExportFile");
    browse_ = new QPushButton(S(102));
    browse_->setObjectName("CmdSetFile");
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(browse_);
    layout->addWidget(fileBox, 0, 0, 1, 3);
    layout->addWidget(new QLabel(S(213)), 1, 0, 1, 3);
    auto* resourceRow = new QHBoxLayout;
    resourceRow->addWidget(new QLabel(S(103)));
    resources_ = new QComboBox;
    resources_->setObjectName("CmbList");
    resourceRow->addWidget(resources_, 1);
    layout->addLayout(resourceRow, 2, 0);
    list_ = new QListWidget;
    list_->setObjectName("List1");
    QFont bold = list_->font();
    bold.setBold(true);
    list_->setFont(bold);
    layout->addWidget(list_, 3, 0, 4, 1);
    auto* areas = new QGroupBox(S(104));
    auto* areasBox = new QVBoxLayout(areas);
    variables_ = new QCheckBox(S(274));
    variables_->setObjectName("chkVariables");
    words_ = new QCheckBox(S(275));
    words_->setObjectName("chkDefinedWords");
    areasBox->addWidget(variables_);
    areasBox->addWidget(words_);
    layout->addWidget(areas, 3, 1);
    auto* format = new QGroupBox(S(125));
    auto* formatBox = new QVBoxLayout(format);
    spreadsheet_ = new QRadioButton(S(105));
    spreadsheet_->setObjectName("Option1");
    csv_ = new QRadioButton(S(106));
    csv_->setObjectName("Option2");
    formatBox->addWidget(spreadsheet_);
    formatBox->addWidget(csv_);
    layout->addWidget(format, 3, 2);
    auto* templates = new QGroupBox(S(107));
    auto* templateRow = new QHBoxLayout(templates);
    saveTemplate_ = new QPushButton(S(108));
    saveTemplate_->setObjectName("CmdSaveTemplate");
    loadTemplate_ = new QPushButton(S(109));
    loadTemplate_->setObjectName("CmdLoadTemplate");
    templateRow->addWidget(saveTemplate_);
    templateRow->addWidget(loadTemplate_);
    layout->addWidget(templates, 4, 1, 1, 2);
    progressText_ = new QLabel;
    progressText_->setObjectName("Label5");
    progress_ = new QProgressBar;
    KeepRoom({progressText_, progress_});
    layout->addWidget(progressText_, 5, 1, 1, 2);
    layout->addWidget(progress_, 6, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    selectAll_ = new QPushButton(S(110));
    unselect_ = new QPushButton(S(111));
    selectAll_->setObjectName("CmdSelect");
    unselect_->setObjectName("CmdUnSelect");
    export_ = new QPushButton(S(100));
    export_->setObjectName("CmdExport");
    close_ = new QPushButton(S(112));
    close_->setObjectName("CmdCancel");
    help_ = new QPushButton(S(113));
    help_->setEnabled(false);
    help_->setToolTip(S(kNoHelp));
    for (QPushButton* b : {selectAll_, unselect_, export_, close_, help_}) buttons->addWidget(b);
    layout->addLayout(buttons, 7, 0, 1, 3);
    // What the last run wrote, and where.
    done_ = new QLabel;
    done_->setObjectName("ExportDone");
    done_->setWordWrap(true);
    done_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    done_->hide();
    layout->addWidget(done_, 8, 0, 1, 3);

    // Columns are numbered from 1 and list rows from 0, so row e stands for column e + 1
    // throughout this form.
    for (int c = 1; c <= columns_.Count(); ++c) {
        auto* item = new QListWidgetItem(Q(columns_[c].header), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Connected only after the list is filled: OnItemChanged looks at every row from 3 up to the
    // column count and would meet null items while rows were still missing.
    connect(list_, &QListWidget::itemChanged, this, &ExportForm::OnItemChanged);
    // The clicked signal comes from the user alone, so a setChecked from code does not reset the
    // column ticks.
    connect(variables_, &QCheckBox::clicked, this, [this] { ApplyDataAreas(); });
    connect(words_, &QCheckBox::clicked, this, [this] { ApplyDataAreas(); });
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        // Rows 0 to 2 are left as they are by both buttons; ApplyDataAreas is what sets them along
        // with the rest. Every tick that changes also passes through OnItemChanged.
        for (int e = 3; e < columns_.Count(); ++e) SetChecked(e, true);
        list_->setCurrentRow(0);
    });
    connect(unselect_, &QPushButton::clicked, this, [this] {
        for (int e = 3; e < columns_.Count(); ++e) SetChecked(e, false);
        list_->setCurrentRow(0);
    });
    // Each radio button reports both being switched on and being switched off; reacting only to
    // the former makes one change of container rename the file once.
    connect(spreadsheet_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SwitchExtension("csv", "xlsx");
    });
    connect(csv_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SwitchExtension("xlsx", "csv");
    });
    connect(browse_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(export_, &QPushButton::clicked, this, &ExportForm::OnExport);
    connect(close_, &QPushButton::clicked, this, &ExportForm::OnCancel);
    connect(saveTemplate_, &QPushButton::clicked, this, [this] {
        // Suggests template.dat in the folder of the export file, or in the project folder while
        // no file has been chosen.
        QString name = QFileDialog::getSaveFileName(this, S(208), Q(plat::paths::Join(StartFolder(fileName_),
                                                                                      "template.dat")),
                                                    S(208) + " (*.dat)");
        if (!name.isEmpty() && !SaveTemplate(Std(name)))
            QMessageBox::warning(this, S(122), Q(Msg(276, {Std(name)})));
    });
    connect(loadTemplate_, &QPushButton::clicked, this, [this] {
        QString name = QFileDialog::getOpenFileName(this, S(208), Q(StartFolder(fileName_)), S(208) + " (*.dat)");
        if (!name.isEmpty() && !LoadTemplate(Std(name)))
            QMessageBox::warning(this, S(122), Q(Msg(260, {Std(name)})));
    });

    // Start state: variables, every column, all resources, the spreadsheet.
    variables_->setChecked(true);
    // Called by hand because setChecked on the box does not emit clicked.
    ApplyDataAreas();
    list_->setCurrentRow(0);
    OfferContainers(spreadsheet_, csv_, spreadsheetOn_);
    if (!project_.Open(databasePath, ask, error)) {
        setEnabled(false);
        return;
    }
    // This first entry stands for all resources. StartRun recognises it by its index 0, not by its
    // text, so it must stay in front of the names read below.
    resources_->addItem(S(110));
    try {
        // The rows come in the order of RefResource, so the box lists the resources in that order
        // and not by name.
        for (Rows r(project_.Db(), "SELECT \"Name\" FROM \"Resources\" ORDER BY \"RefResource\""); !r.AtEnd(); r.Next())
            resources_->addItem(Q(r["Name"].AsText()));
    } catch (const dao::Exception& e) {
        // The names already added stay in the box, but the disabled form cannot start a run with
        // an incomplete list.
        error = e.Description();
        setEnabled(false);
        return;
    }
    // Until a file is chosen the name is the project folder, which has neither extension in the
    // usual case and so makes OnExport open the chooser first.
    SetFileName(plat::paths::DirName(databasePath));
}

// The worker uses this object's members, so it has to end before they go. Destroying a std::thread
// that is still joinable would also terminate the program.
ExportForm::~ExportForm() {
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void ExportForm::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and must not move the window.
    if (!event->spontaneous()) CentreOnScreen(*this, centred_);
    QWidget::showEvent(event);
}

void ExportForm::closeEvent(QCloseEvent* event) {
    // While a run goes on, a request to close only asks the run to stop and the window stays open.
    // The user closes it again once the run has ended.
    if (!Running()) return QWidget::closeEvent(event);
    cancel_ = true;
    event->ignore();
}

// Every change of the name goes through here, so that label and tool tip keep matching the stored
// name.
void ExportForm::SetFileName(const std::string& name) {
    fileName_ = name;
    // Before a file is chosen the name is the folder the chooser opens in.
    const bool chosen = !plat::paths::IsDirectory(name);
    fileLabel_->setText(chosen ? Shortened(name, 55)
                               : S(289));
    // The label may be shortened or show a general text, so the full path is kept within reach
    // here.
    fileLabel_->setToolTip(Q(name));
}

// A row outside the list is ignored, which lets callers name fixed rows that a shorter column
// table does not have. A real change of state emits itemChanged and so runs OnItemChanged; setting
// the state a row already has emits nothing.
void ExportForm::SetChecked(int entry, bool on) {
    if (QListWidgetItem* item = list_->item(entry)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void ExportForm::ApplyDataAreas() {
    // Starts from nothing ticked, so with neither data area chosen no column is ticked from the
    // areas.
    for (int e = 0; e < columns_.Count(); ++e) SetChecked(e, false);
    if (words_->isChecked() && !variables_->isChecked()) {
        // Defined words alone use columns 1, 2, 3, 7 and 15, given here as rows. OnItemChanged may
        // add the prerequisites of those columns.
        for (int e : {0, 1, 2, 6, 14}) SetChecked(e, true);
        return;
    }
    if (variables_->isChecked())
        for (int e = 0; e < columns_.Count(); ++e) SetChecked(e, true);
}

// Keeps the ticks consistent: columns that belong together are dropped together, and whatever a
// ticked column needs is ticked as well. Changes made by code arrive here too, unless reactions_
// is off.
void ExportForm::OnItemChanged(QListWidgetItem* item) {
    if (!reactions_) return;
    int e = list_->row(item);
    if (item->checkState() != Qt::Checked) {
        // The group is cleared with reactions off, since each SetChecked would otherwise enter
        // this method again in the middle of the loop.
        reactions_ = false;
        // Rows 15 to 19 stand or fall together in the advanced layout: unticking row 17 clears all
        // five.
        if (columns_.Advanced() && e >= 15 && e <= 19)
            for (int k = 15; k <= 19; ++k) SetChecked(k, false);
        if (e == 33 || e == 34)
            for (int k : {33, 34}) SetChecked(k, false);
        // Must be on again before the check below, because prerequisites of prerequisites are
        // followed only through re-entry into this method.
        reactions_ = true;
    }
    // All ticked rows are checked, not just the changed one. A row the user has unticked therefore
    // comes back at once when another ticked column still needs it.
    for (int b = 3; b < columns_.Count(); ++b)
        if (list_->item(b)->checkState() == Qt::Checked) CheckPrerequisites(b);
}

void ExportForm::CheckPrerequisites(int entry) {
    // The table works in column numbers, hence the shift both ways: row 6 asks for the
    // prerequisites of column 7, and a prerequisite of 4 ticks row 3. Values of 0 or below name no
    // column. Rows already ticked are left alone, which brings the chain of re-entries to an end.
    for (int p : columns_.Prerequisites(entry + 1))
        if (p > 0 && list_->item(p - 1)->checkState() != Qt::Checked) SetChecked(p - 1, true);
}

void ExportForm::SwitchExtension(const char* from, const char* to) {
    // Only an ending is replaced, and the comparison is case-sensitive: plant.csv becomes
    // plant.xlsx, while plant.CSV and a plain folder name stay unchanged.
    std::string f = std::string(".") + from;
    if (fileName_.size() >= f.size() && fileName_.compare(fileName_.size() - f.size(), f.size(), f) == 0)
        SetFileName(fileName_.substr(0, fileName_.size() - f.size()) + "." + to);
}

bool ExportForm::ChooseFile() {
    // Comes before the name is copied, because falling back to CSV may change the extension in
    // fileName_.
    OfferContainersAgain(spreadsheet_, csv_, spreadsheetOn_);
    std::string name = fileName_;
    bool usable = ChooseExchangeFile(this, true, 101, spreadsheet_, csv_, name);
    // Set after the dialog, so it overrides any extension change that the toggled option made to
    // the former name. A refused name is kept too, and the next chooser opens in its folder.
    SetFileName(name);
    return usable;
}

// The run starts only when the chosen option and the name agree; otherwise the user is asked for a
// file and the test is repeated. On a first click the name is still the project folder, so the
// chooser opens; picking plant.csv selects CSV, and the second turn starts the run.
void ExportForm::OnExport() {
    while (true) {
        if (spreadsheet_->isChecked() && fileName_.find(".xlsx") != std::string::npos) return StartRun(true);
        if (csv_->isChecked() && fileName_.find(".csv") != std::string::npos) return StartRun(false);
        if (!ChooseFile()) return;
    }
}

void ExportForm::OnCancel() {
    // One button serves both purposes, and SetRunning changes its text to match. Only the flag is
    // set here: the window is released later by FinishRun.
    if (Running()) {
        cancel_ = true;
        return;
    }
    close();
}

void ExportForm::SetRunning(bool on) {
    // The close button is left out because it is the way to cancel. With the export button
    // disabled, no second run can be started from it while the worker is busy.
    for (QWidget* w : std::initializer_list<QWidget*>{browse_, selectAll_, unselect_, export_, saveTemplate_,
                                                     loadTemplate_, resources_, list_, variables_, words_,
                                                     csv_})
        w->setEnabled(!on);
    // Handled apart from the others, so that the end of a run does not enable a container that is
    // switched off.
    spreadsheet_->setEnabled(!on && spreadsheetOn_);
    close_->setText(S(on ? 121 : 112));
    progressText_->setVisible(on);
    progress_->setVisible(on);
}

// Everything the run needs from the widgets is read here on the window thread, since the worker
// must not touch them.
void ExportForm::StartRun(bool spreadsheet) {
    ExportOptions options;
    options.spreadsheet = spreadsheet;
    options.fileName = fileName_;
    options.variables = variables_->isChecked();
    options.definedWords = words_->isChecked();
    // Index 0 is the entry for all resources and leaves the name empty.
    if (resources_->currentIndex() > 0) options.resource = Std(resources_->currentText());
    // One element more than there are columns, so that the last column can be reached by its own
    // number.
    options.checked.assign(columns_.Count() + 1, false);
    for (int e = 0; e < columns_.Count(); ++e) options.checked[e + 1] = list_->item(e)->checkState() == Qt::Checked;
    // Has to be cleared before the thread starts, or a cancel from an earlier run would stop this
    // one too.
    cancel_ = false;
    runMessage_.clear();
    done_->hide();
    SetRunning(true);
    progressText_->clear();
    // Assigning to worker_ requires that the former thread has been joined, which FinishRun does;
    // assigning over a joinable thread would terminate the program. The options are captured by
    // value because this method returns while the run goes on.
    worker_ = std::thread([this, options] {
        ExportHooks hooks;
        hooks.cancel = &cancel_;
        hooks.progress = [this](int32_t done, int32_t total) {
            // Called from the worker, this queues the update on the window thread and returns at
            // once. The numbers are captured by value because the callback has returned by the
            // time they are shown.
            QMetaObject::invokeMethod(this, [this, done, total] {
                // A maximum of 0 would turn the bar into a busy indicator, so an export without
                // records uses 1.
                progress_->setMaximum(std::max(total, 1));
                progress_->setValue(done);
                progressText_->setText(Q(Msg(206, {std::to_string(done), std::to_string(total)})));
            });
        };
        hooks.retryOpen = [this](const std::string& message) {
            bool retry = false;
            // Here the worker has to wait, since it cannot go on without the answer.
            OnWindowThread(this, [&] {
                retry = QMessageBox::warning(this, S(122), Q(message), QMessageBox::Retry | QMessageBox::Cancel) ==
                        QMessageBox::Retry;
            });
            return retry;
        };
        ExportResult r = RunExport(project_, columns_, options, hooks);
        // The result members are written here without a lock; FinishRun reads them only after
        // joining the thread. An abandoned export gets no second message, because the user has
        // already answered one about the file.
        if (!r.error.empty() && !r.abandoned) runMessage_ = r.error;
        // Cleared first, so that a run that wrote nothing does not show the text of the run before
        // it.
        runDone_.clear();
        if (r.written)
            runDone_ = Msg(r.cancelled ? 291 : 290, {std::to_string(r.rows), options.fileName});
        runWarnings_ = std::move(r.warnings);
        // Posted as the worker's last act, because a thread cannot join itself: the window thread
        // has to do it.
        QMetaObject::invokeMethod(this, [this] { FinishRun(); });
    });
}

void ExportForm::FinishRun() {
    // The posted call can arrive just before the thread function has returned, so this waits for
    // the short remainder.
    if (worker_.joinable()) worker_.join();
    SetRunning(false);
    done_->setText(Q(runDone_));
    done_->setVisible(!runDone_.empty());
    if (!runMessage_.empty()) QMessageBox::critical(this, S(100), Q(Msg(207, {runMessage_, "-"})));
    if (!runWarnings_.empty()) {
        std::string text;
        // At most 20 warnings are listed, to keep the box on the screen: of 25 the first 20
        // appear, followed by the dots.
        for (size_t i = 0; i < runWarnings_.size() && i < 20; ++i) text += runWarnings_[i] + "\n";
        if (runWarnings_.size() > 20) text += "...";
        QMessageBox::warning(this, S(100), Q(text));
        runWarnings_.clear();
    }
    // Emitted after the message boxes, which block until the user closes them.
    emit RunEnded();
}

bool ExportForm::SaveTemplate(const std::string& path) {
    std::string mask;
    // One character per list row: with rows 0 and 2 of four ticked the mask is 1010. The data
    // areas and the resource are not stored.
    for (int e = 0; e < columns_.Count(); ++e) mask += list_->item(e)->checkState() == Qt::Checked ? '1' : '0';
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The file name on a line of its own, quoted so that a comma in it stays.
    out << mask << "\r\n\"" << fileName_ << "\"\r\n";
    // Closing flushes the buffer, so a failed write may show only now; the stream is tested
    // afterwards. A file that could not be opened is reported the same way.
    out.close();
    return static_cast<bool>(out);
}

bool ExportForm::LoadTemplate(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string mask, name;
    if (!in || !std::getline(in, mask)) return false;
    std::getline(in, name);
    // Reads one value from a line, without the carriage return that getline leaves and without
    // leading blanks. A quoted value runs to the closing quote, or to the end of the line if there
    // is none; an unquoted one ends at the first comma. So "plant,1.csv" in quotes stays whole,
    // while unquoted it would give plant.
    auto field = [](std::string line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos) return std::string();
        line = line.substr(b);
        if (line[0] == '"') {
            size_t end = line.find('"', 1);
            return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        }
        return line.substr(0, line.find(','));
    };
    mask = field(mask);
    // The mask is restored exactly as saved; with reactions on, half-loaded ticks would pull in
    // their prerequisites on the way.
    reactions_ = false;
    // A mask shorter than the column table leaves the remaining rows unticked, and surplus
    // characters are ignored.
    for (int e = 0; e < columns_.Count(); ++e) SetChecked(e, static_cast<size_t>(e) < mask.size() && mask[e] == '1');
    reactions_ = true;
    SetFileName(field(name));
    // A name with .csv and without .xlsx selects CSV. Anything else selects the spreadsheet,
    // provided it is switched on.
    if (!spreadsheetOn_ || (fileName_.find(".csv") != std::string::npos && fileName_.find(".xlsx") == std::string::npos))
        csv_->setChecked(true);
    else
        spreadsheet_->setChecked(true);
    return true;
}

// ---------------------------------------------------------------------------
// Import form

ImportForm::ImportForm(const std::string& databasePath, const ColumnTable& columns, const PasswordAsker& ask,
                       std::string& error)
    : columns_(columns) {
    // Built in the same order as the export form, with opening the project as the last step. No
    // handler is attached to the container options here, so switching them never renames the file
    // to be read.
    setWindowTitle(S(114));
    setObjectName("Import");
    auto* layout = new QGridLayout(this);
    auto* fileBox = new QGroupBox(S(115));
    auto* fileRow = new QHBoxLayout(fileBox);
    fileLabel_ = new QLabel;
    browse_ = new QPushButton(S(102));
    browse_->setObjectName("CmdSetFile");
    browse_->setToolTip(S(123));
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(browse_);
    layout->addWidget(fileBox, 0, 0, 1, 3);
    auto* format = new QGroupBox(S(273));
    auto* formatBox = new QVBoxLayout(format);
    spreadsheet_ = new QRadioButton(S(105));
    spreadsheet_->setObjectName("OptType0");
    csv_ = new QRadioButton(S(106));
    csv_->setObjectName("OptCsv");
    formatBox->addWidget(spreadsheet_);
    formatBox->addWidget(csv_);
    layout->addWidget(format, 1, 0);
    auto* mode = new QGroupBox(S(272));
    auto* modeBox = new QVBoxLayout(mode);
    append_ = new QRadioButton(S(117));
    replace_ = new QRadioButton(S(118));
    replace_->setObjectName("OptReplace");
    append_->setObjectName("OptAppend");
    modeBox->addWidget(append_);
    modeBox->addWidget(replace_);
    layout->addWidget(mode, 1, 1);
    auto* options = new QGroupBox(S(116));
    auto* optionsBox = new QVBoxLayout(options);
    variables_ = new QCheckBox(S(274));
    variables_->setObjectName("chkVar");
    words_ = new QCheckBox(S(275));
    words_->setObjectName("chkDefinedWords");
    optionsBox->addWidget(variables_);
    optionsBox->addWidget(words_);
    layout->addWidget(options, 1, 2);
    progressText_ = new QLabel;
    progressText_->setObjectName("Label2");
    skipped_ = new QLabel;
    skipped_->setObjectName("Label3");
    progress_ = new QProgressBar;
    // The log and summary labels further down are left out of this: they take no room until a run
    // has something to show, and FitHeight then makes the space.
    KeepRoom({progressText_, skipped_, progress_});
    layout->addWidget(progressText_, 2, 0, 1, 3);
    layout->addWidget(skipped_, 3, 0, 1, 3);
    layout->addWidget(progress_, 4, 0, 1, 3);
    // Where the log of the last run is.
    logWhere_ = new QLabel;
    logWhere_->setObjectName("LogWhere");
    logWhere_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    logWhere_->setWordWrap(true);
    logWhere_->hide();
    // Rows 6 and 7 lie below the buttons in row 5, so texts that appear after a run do not push
    // the controls down.
    layout->addWidget(logWhere_, 6, 0, 1, 3);
    // What the last run did, as its log's summary counts it.
    summary_ = new QLabel;
    summary_->setObjectName("ImportSummary");
    summary_->setWordWrap(true);
    summary_->hide();
    layout->addWidget(summary_, 7, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    import_ = new QPushButton(S(114));
    import_->setObjectName("CmdImport");
    close_ = new QPushButton(S(112));
    close_->setObjectName("CmdCancel");
    help_ = new QPushButton(S(113));
    help_->setEnabled(false);
    help_->setToolTip(S(kNoHelp));
    for (QPushButton* b : {import_, close_, help_}) buttons->addWidget(b);
    layout->addLayout(buttons, 5, 0, 1, 3);
    connect(browse_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(import_, &QPushButton::clicked, this, &ImportForm::OnImport);
    connect(close_, &QPushButton::clicked, this, &ImportForm::OnCancel);
    // One signal is enough: the two mode buttons exclude each other, so this one changes whenever
    // the mode does.
    connect(append_, &QRadioButton::toggled, this, [this] { OnMode(); });

    OfferContainers(spreadsheet_, csv_, spreadsheetOn_);
    append_->setChecked(true);
    OnMode();
    SetFileName(plat::paths::DirName(databasePath));
    // The log has one place, the project folder, whatever folder the file
    // chooser was in last (the form says where it is after a run).
    logFileName_ = plat::paths::Join(plat::paths::DirName(databasePath), "LogImport.txt");
    if (!project_.Open(databasePath, ask, error)) setEnabled(false);
}

ImportForm::~ImportForm() {
    cancel_ = true;
    // As in the export form, the thread has to end before the members it uses.
    if (worker_.joinable()) worker_.join();
}

void ImportForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) CentreOnScreen(*this, centred_);
    QWidget::showEvent(event);
}

void ImportForm::closeEvent(QCloseEvent* event) {
    if (!Running()) return QWidget::closeEvent(event);
    cancel_ = true;
    event->ignore();
}

void ImportForm::SetFileName(const std::string& name) {
    fileName_ = name;
    // Unlike the export form, this one shows the project folder as well while no file has been
    // chosen.
    fileLabel_->setText(Shortened(name, 60));
}

void ImportForm::OnMode() {
    // The data areas say what a replacing import empties first. Replace offers both, ticked to
    // begin with; append empties nothing, so both are cleared and greyed.
    bool replace = replace_->isChecked();
    variables_->setEnabled(replace);
    words_->setEnabled(replace);
    variables_->setChecked(replace);
    words_->setChecked(replace);
}

bool ImportForm::ChooseFile() {
    // If the spreadsheet is no longer offered, the stored .xlsx name stays as it is and serves
    // only to find the starting folder.
    OfferContainersAgain(spreadsheet_, csv_, spreadsheetOn_);
    std::string name = fileName_;
    bool usable = ChooseExchangeFile(this, false, 115, spreadsheet_, csv_, name);
    SetFileName(name);
    return usable;
}

// Runs on the window thread; the worker reaches it through the confirmReplace hook and waits for
// the result.
bool ImportForm::ConfirmReplace(const std::vector<std::string>& notInFile,
                                const std::vector<std::string>& bindings) {
    QMessageBox box(QMessageBox::Warning, S(2905), Q(ReplaceQuestion(notInFile, bindings)), QMessageBox::Yes | QMessageBox::No,
                    this);
    // Pressing Enter without reading must not start a replacement, so No is the default. Any
    // answer other than Yes counts as a refusal.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ImportForm::ShowSummary(const ImportSummary& s) {
    // Appended piece by piece, so that the release build sees each piece's
    // bounds.
    std::string text;
    // Gives one line of labels with their counts, divided by commas.
    for (const auto& [label, count] : SummaryCounts(s)) {
        if (!text.empty()) text += ", ";
        text += label;
        text += ' ';
        text += std::to_string(count);
    }
    // A line of its own for each list of what Replace removed.
    auto list = [&text](int label, const std::vector<std::string>& items) {
        // An empty list adds nothing, not even its label, so an import that removed nothing shows
        // the counts alone.
        if (items.empty()) return;
        text += '\n';
        text += Str(label);
        text += ':';
        for (size_t i = 0; i < items.size(); ++i) {
            text += i ? ", " : " ";
            text += items[i];
        }
    };
    std::vector<std::string> removed;
    // Each entry is the resource name followed by its count, such as Main 12.
    for (const auto& [resource, count] : s.removed) removed.push_back(resource + " " + std::to_string(count));
    list(279, removed);
    list(285, s.removedBindings);
    summary_->setText(Q(text));
    summary_->show();
    // Comes after show(), because a hidden label is not counted in the height the layout asks for.
    FitHeight();
}

void ImportForm::FitHeight() {
    // A word-wrapped text takes more lines than the window had room for:
    // the window grows rather than squeeze its options.
    QLayout* grid = layout();
    // Makes the layout take in the new texts first; otherwise the height below could still be the
    // former one.
    grid->activate();
    const int needed =
        grid->hasHeightForWidth() ? grid->totalHeightForWidth(width()) : grid->totalSizeHint().height();
    // The window only grows: a height the user has made larger is kept.
    if (needed > height()) resize(width(), needed);
}

// Works like OnExport: a name that does not fit the chosen option leads to the chooser, which sets
// the option to suit the new name, and the next turn starts the run. Dismissing the chooser ends
// the attempt.
void ImportForm::OnImport() {
    while (true) {
        const char* ext = spreadsheet_->isChecked() ? ".xlsx" : ".csv";
        if (fileName_.find(ext) != std::string::npos) {
            StartRun();
            return;
        }
        if (!ChooseFile()) return;
    }
}

void ImportForm::OnCancel() {
    if (Running()) {
        cancel_ = true;
        return;
    }
    close();
}

void ImportForm::SetRunning(bool on) {
    // At the end of a run this enables both data areas whatever the mode, so the lines further
    // down have to follow it and grey them again in append mode.
    for (QWidget* w : std::initializer_list<QWidget*>{browse_, import_, csv_, append_, replace_, variables_, words_})
        w->setEnabled(!on);
    spreadsheet_->setEnabled(!on && spreadsheetOn_);
    // The data areas keep what the user ticked: only the mode buttons set
    // them (OnMode), a run's end does not.
    if (!on)
        for (QCheckBox* area : {variables_, words_}) area->setEnabled(replace_->isChecked());
    close_->setText(S(on ? 121 : 112));
    for (QWidget* w : std::initializer_list<QWidget*>{progressText_, skipped_, progress_}) w->setVisible(on);
}

void ImportForm::StartRun() {
    ImportOptions options;
    options.spreadsheet = spreadsheet_->isChecked();
    options.fileName = fileName_;
    options.replaceMode = replace_->isChecked();
    // Emptying depends on the mode as well as on the tick, so an append run never asks for it.
    options.emptyVariables = options.replaceMode && variables_->isChecked();
    options.emptyDefinedWords = options.replaceMode && words_->isChecked();
    options.logFileName = logFileName_;
    // Cleared before the worker starts, for the same reason as in the export form.
    cancel_ = false;
    runMessage_.clear();
    logWhere_->hide();
    summary_->hide();
    skipped_->setText(Q(Msg(215, {"0"})));
    // Until the file is read: the first row of none, the bar at 1 of 100.
    progressText_->setText(Q(Msg(206, {"1", "0"})));
    progress_->setMaximum(100);
    progress_->setValue(1);
    // The texts and the bar are set beforehand, so that nothing from the last run shows when they
    // become visible.
    SetRunning(true);
    // The hooks below run on the worker. Those that report only queue their update and return,
    // while `ask` and `confirmReplace` block until the user has answered.
    worker_ = std::thread([this, options] {
        ImportHooks hooks;
        hooks.cancel = &cancel_;
        hooks.skipped = [this](int32_t skipped) {
            QMetaObject::invokeMethod(this, [this, skipped] { skipped_->setText(S(226) + QString::number(skipped)); });
        };
        hooks.progress = [this](int32_t row, int32_t rows) {
            QMetaObject::invokeMethod(this, [this, row, rows] {
                // The maximum goes first because the bar ignores a value outside its range: after
                // the starting maximum of 100, row 250 of 400 would otherwise not be shown.
                progress_->setMaximum(std::max(rows, 1));
                progress_->setValue(row);
                progressText_->setText(Q(Msg(206, {std::to_string(row), std::to_string(rows)})));
            });
        };
        hooks.status = [this](const std::string& text) {
            QMetaObject::invokeMethod(this, [this, text] { progressText_->setText(Q(text)); });
        };
        hooks.clearing = [this](int32_t percent) {
            QMetaObject::invokeMethod(this, [this, percent] {
                // Clearing counts in percent while reading counts in rows, so each hook sets its
                // own maximum when it reports.
                progress_->setMaximum(100);
                progress_->setValue(percent);
            });
        };
        hooks.ask = [this](const std::string& question) {
            OverwriteAnswer answer = OverwriteAnswer::Skip;
            OnWindowThread(this, [&] {
                QMessageBox box(QMessageBox::Question, S(122), Q(question), QMessageBox::NoButton, this);
                QAbstractButton* replace = box.addButton(S(118), QMessageBox::AcceptRole);
                QAbstractButton* all = box.addButton(S(119), QMessageBox::AcceptRole);
                QAbstractButton* skip = box.addButton(S(120), QMessageBox::RejectRole);
                // Escape answers as Cancel does: the question has no close box.
                box.setEscapeButton(box.addButton(S(121), QMessageBox::DestructiveRole));
                box.exec();
                // The buttons belong to the box, so the clicked one is compared here, while the
                // box still exists.
                QAbstractButton* chosen = box.clickedButton();
                answer = chosen == replace ? OverwriteAnswer::Replace
                         : chosen == all   ? OverwriteAnswer::ReplaceAll
                         : chosen == skip  ? OverwriteAnswer::Skip
                                           : OverwriteAnswer::Cancel;
            });
            return answer;
        };
        hooks.confirmReplace = [this](const std::vector<std::string>& notInFile,
                                      const std::vector<std::string>& bindings) {
            bool yes = false;
            OnWindowThread(this, [&] { yes = ConfirmReplace(notInFile, bindings); });
            return yes;
        };
        ImportSummary s = RunImport(project_, columns_, options, hooks);
        // Stored before the finishing call is posted, so that FinishRun finds it.
        runMessage_ = s.error;
        // The summary travels by value, as the worker's copy is gone by then. FinishRun comes
        // first and emits RunEnded, so a directly connected slot runs before the summary and the
        // log line appear.
        QMetaObject::invokeMethod(this, [this, s] {
            FinishRun();
            // A declined replacement shows neither summary nor log. A cancelled run does show its
            // summary, but not the log.
            if (s.declined) return;
            if (s.committed || s.cancelled || s.failed) ShowSummary(s);
            if (!s.cancelled) ShowLog();
        });
    });
}

QWidget* ImportForm::LogWindow() const { return logWindow_; }

void ImportForm::ShowLog() {
    logWhere_->setText(Q(Msg(292, {logFileName_})));
    logWhere_->show();
    FitHeight();
    // The line that tells where the log is appears in either case; only opening the log depends on
    // this switch.
    if (!showLog_) return;
    // The desktop opens the log where it can; otherwise the tool shows it.
    auto* opener = new QProcess(this);
    connect(opener, &QProcess::errorOccurred, this, [this, opener](QProcess::ProcessError e) {
        // A program that never started emits no finished signal and is handled here. A crash is
        // also reported here but then arrives at the other handler as well, so it is passed over
        // to avoid opening the window twice.
        if (e != QProcess::FailedToStart) return;
        opener->deleteLater();
        ShowLogWindow();
    });
    connect(opener, &QProcess::finished, this,
            [this, opener](int code, QProcess::ExitStatus status) {
                // Deleted later and not at once, because the process object is still emitting this
                // signal.
                opener->deleteLater();
                if (status != QProcess::NormalExit || code != 0) ShowLogWindow();
            });
    // Passed as a separate argument and not through a shell, so blanks in the path need no
    // quoting.
    opener->start(logOpener_, {Q(logFileName_)});
}

void ImportForm::ShowLogWindow() {
    // The file is read afresh on each call, so the window shows the log of the latest run. A file
    // that cannot be opened gives an empty text.
    std::ifstream in(logFileName_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The window is built once and kept: closing the dialog only hides it, and the next run fills
    // it again.
    if (!logWindow_) {
        logWindow_ = new QDialog(this);
        logWindow_->setObjectName("ImportLogWindow");
        logWindow_->resize(760, 520);
        auto* box = new QVBoxLayout(logWindow_);
        auto* view = new QPlainTextEdit;
        view->setObjectName("ImportLogText");
        view->setReadOnly(true);
        // Read only, the keys still move through it (Ctrl+Home, Ctrl+End).
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        box->addWidget(view);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        // The Close button has the reject role, so its click arrives as rejected.
        connect(buttons, &QDialogButtonBox::rejected, logWindow_, &QDialog::close);
        box->addWidget(buttons);
    }
    logWindow_->setWindowTitle(Q(Msg(293, {logFileName_})));
    // The log is UTF-8 text: the tool's texts and the dictionary's as Shown.
    auto* view = logWindow_->findChild<QPlainTextEdit*>("ImportLogText");
    view->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    logWindow_->show();
    // A log window left open from an earlier run may lie behind others, and show() alone would not
    // bring it forward.
    logWindow_->raise();
    // It opens on the log's end: the summary of the run.
    view->moveCursor(QTextCursor::End);
    view->ensureCursorVisible();
}

void ImportForm::FinishRun() {
    // Joined before runMessage_ is read, since the worker wrote it without a lock.
    if (worker_.joinable()) worker_.join();
    SetRunning(false);
    // The controls are enabled before this box opens, and RunEnded follows once it is closed.
    if (!runMessage_.empty()) QMessageBox::critical(this, S(114), Q(runMessage_));
    emit RunEnded();
}

}  // namespace ferrun
