// The import wizard's sheet and its pages.
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "platform/folders/Folders.h"
#include "tools/kwup/Kwup_CSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWizardPage>
#include <QXmlStreamReader>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <tuple>

#include "platform/usermsg/UserMessages.h"
#include "shared/checks/LIT_Literals.h"
#include "shared/settings/LanguageTexts.h"
#include "tools/kwup/Kwup_Import.h"
#include "tools/kwup/Kwup_Language.h"
#include "tools/kwup/Kwup_Names.h"

namespace {

namespace usermsg = plat::usermsg;
// Serves as the title of the boxes shown through Ask and as the window title set in the
// Kwup_CSheet constructor.
constexpr const char* kCaption = "Import Exchange File";

// Hands back the id of the button pressed. Callers that offer just OK ignore it; the backup
// question in TreePage::validatePage compares it with IDCANCEL and IDYES.
int Ask(const std::string& text, uint32_t flags) { return usermsg::MessageBox(text, kCaption, flags); }

// Purely a path operation that touches no disk: "/work/Plant" gives "/work". TreePage::Backup uses
// it to put the copy next to the project folder, not inside it.
std::string Folder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The element an exchange file holds, read for the pages after; false, with
// the reason shown, when it cannot be read. The wizard then stays on the
// page that chose the file, where another one can be chosen, rather than
// showing a tree page with nothing to import.
bool ReadExchangeFile(Kwup_CSheet& sheet) {
    // The sheet fills the reason in whenever it returns false, so the box below can append it to
    // the general text without testing it for being empty.
    std::string why;
    if (sheet.ReadExchangeFile(&why)) return true;
    Ask(std::string(Kwup_Text(4444, "Could not load tree because the exchange file is not valid.")) + "\n\n" + why,
        usermsg::MB_OK | usermsg::MB_ICONERROR);
    return false;
}

// Goes back page by page to `page` (or to the first page shown), once the
// event that asked for it is handled.
void BackTo(Kwup_CSheet& sheet, int page) {
    // Error handlers call this from inside initializePage, while the wizard is still switching
    // pages, so stepping back at once would interfere with that switch. With the sheet as context
    // the timer's call is dropped if the sheet is destroyed first. The loop also ends when no page
    // is current or the first visited page is reached, so a page that was never visited cannot
    // make it run on.
    QTimer::singleShot(0, &sheet, [&sheet, page] {
        while (sheet.currentId() != page && sheet.currentId() != -1 && !sheet.visitedIds().empty() &&
               sheet.visitedIds().front() != sheet.currentId())
            sheet.back();
    });
}

// "Exchange file list upload" or "Exchange file upload", a blank and the
// stage ("started", "processing", "done").
QString Stage(int what, const char* english, int stage, const char* stageEnglish) {
    // The two texts are looked up separately and joined here, for example "Exchange file upload"
    // and "processing" into "Exchange file upload processing".
    return plat::codepage::Utf8ToQString(Kwup_Text(what, english)) + ' ' + plat::codepage::Utf8ToQString(Kwup_Text(stage, stageEnglish));
}
QString ListStatus(int stage, const char* english) {
    return Stage(4410, "Exchange file list upload", stage, english);
}
QString UploadStatus(int stage, const char* english) { return Stage(4409, "Exchange file upload", stage, english); }

// Base of the wizard's pages. Pages hold no data for one another: what a page decides goes into
// the sheet (m_job, m_link, m_tree and the m_selected members), and later pages as well as
// Kwup_CSheet::nextId read it from there.
class PageBase : public QWizardPage {
public:
    explicit PageBase(Kwup_CSheet& sheet, const QString& title) : sheet_(sheet), layout_(new QVBoxLayout(this)) {
        setTitle(title);
    }

protected:
    // Appends to the page's column, so the order of the Add calls in a constructor is the order on
    // the screen. The layout makes the page the widget's parent, which then deletes it; the
    // pointer returned is for use, not for ownership.
    template <class W>
    W* Add(W* widget, const char* name) {
        widget->setObjectName(name);
        layout_->addWidget(widget);
        return widget;
    }
    // The sheet owns its pages through setPage and so outlives their use of this reference.
    Kwup_CSheet& sheet_;
    QVBoxLayout* layout_;
};

// Page 0: a file from a folder, or an upload from a target.
class SourcePage : public PageBase {
public:
    // The two radio buttons share the page as parent, which makes Qt treat them as one exclusive
    // group. The file import is checked at first, so an upload has to be chosen deliberately.
    explicit SourcePage(Kwup_CSheet& sheet) : PageBase(sheet, "Import Exchange File") {
        Add(new QLabel("Select import source"), "KwupSourceLabel");
        fromFile_ = Add(new QRadioButton("Import from &file"), "KwupFromFile");
        target_ = Add(new QRadioButton("&Upload from target"), "KwupFromTarget");
        fromFile_->setChecked(true);
        status_ = Add(new QLabel, "KwupTargetStatus");
    }
    void initializePage() override {
        // Fiz() loads the upload library on its first call. Because m_uploadAllowed is tested
        // first, a caller that forbids uploads never causes that load here.
        const bool usable = sheet_.m_uploadAllowed && sheet_.Fiz();
        target_->setEnabled(usable);
        // The explanation appears just when uploads are allowed but the library is unusable. When
        // they are not allowed the button is merely disabled, without a reason.
        status_->setText(usable || !sheet_.m_uploadAllowed
                             ? QString()
                             : "Upload from a target is not available: the upload layer is not installed.");
    }
    bool validatePage() override {
        // QWizard asks for the next page after this has returned true, so nextId already sees the
        // new value and leads to the configurations or to the file list.
        sheet_.m_uploadFromTarget = target_->isChecked();
        return true;
    }

private:
    QRadioButton* target_;
    QLabel* status_;
    QRadioButton* fromFile_;
};

// Page 1: the file to import, one of the exchange files (".pxf") or the
// resource files (".rxf") of a folder; Browse chooses another folder and
// with its filter the kind listed.
class FilePage : public PageBase {
public:
    explicit FilePage(Kwup_CSheet& sheet) : PageBase(sheet, "Select the exchange file") {
        Add(new QLabel("Select the exchange file to import:"), "KwupFileLabel");
        auto* row = new QHBoxLayout;
        // Not put in with Add, because it shares a row with the Browse button; adding that row to
        // the page's layout makes the page the parent of both.
        list_ = new QListWidget;
        list_->setObjectName("KwupFileList");
        auto* browse = new QPushButton("Bro&wse...");
        browse->setObjectName("KwupBrowse");
        row->addWidget(list_, 1);
        row->addWidget(browse, 0, Qt::AlignTop);
        layout_->addLayout(row);
        folder_ = Add(new QLabel, "KwupFolder");
        connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    }
    // The folder where the user last put or took an exchange file, the
    // project's until then; once, so that Back and Next keep the choice.
    void initializePage() override {
        // QWizard calls initializePage at each forward entry, so going Back to the source page and
        // Next again would otherwise reset folder, kind and selection.
        if (initialised_) return;
        initialised_ = true;
        const QString last = plat::codepage::Utf8ToQString(plat::folders::LastExchangeFolder());
        folder_path_ = last.isEmpty() ? ProjectFolder() : last;
        Fill(QString());
    }
    // A file chooser on the two kinds, in the page's folder: the file chosen
    // gives the folder listed, the kind (by the filter it was chosen
    // through) and the name selected.
    void Browse() {
        // Line for line the same strings are given to the dialog and compared with its selected
        // filter afterwards; the kind is recognised by that comparison, not by the file's suffix.
        static const QString kFilters[] = {"Exchange file (*.pxf)", "Resource file (*.rxf)"};
        QFileDialog dialog(this, "Select the exchange file",
                           folder_path_.isEmpty() ? ProjectFolder() : folder_path_,
                           kFilters[0] + ";;" + kFilters[1]);
        dialog.setObjectName("KwupFileDialog");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix("pxf");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        const QString path = dialog.selectedFiles().front();
        // Qt gives paths with forward slashes on all platforms. "/data/in/Plant.pxf" is split into
        // the folder "/data/in" and the name "Plant.pxf", which Fill then looks for.
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0) return;
        // The whole path is passed, file name included, and not just the folder part.
        plat::folders::RememberExchangeFolder(plat::codepage::QStringToUtf8(path));
        folder_path_ = path.left(slash);
        // Set before Fill, which lists by this flag.
        exchangeKind_ = dialog.selectedNameFilter() == kFilters[0];
        sheet_.m_job.exchangeFile = exchangeKind_;
        Fill(path.mid(slash + 1));
    }
    bool validatePage() override {
        QListWidgetItem* item = list_->currentItem();
        // A list can have a current item that is not selected, for example after the selection was
        // taken away, so both are tested before the name is used.
        if (!item || !item->isSelected()) {
            Ask(Kwup_Text(4395, "Please select a file in the list."), usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
            return false;
        }
        // Built from the page's folder and the item's text, as entryList gives names without their
        // folder.
        sheet_.m_job.file = plat::codepage::QStringToUtf8(folder_path_ + '/' + item->text());
        sheet_.m_job.exchangeFile = exchangeKind_;
        // A resource file has no tree to read; nextId sends it on to the choice of the
        // configuration.
        if (!sheet_.m_job.exchangeFile) return true;
        // The same exchange file again keeps its tree, marks and all.
        if (sheet_.m_job.file == sheet_.m_treeFile) return true;
        // On failure the wizard stays here. m_treeFile then does not name this file, so choosing
        // it again reads it again instead of taking the shortcut above.
        return ReadExchangeFile(sheet_);
    }

private:
    QString ProjectFolder() const {
        return plat::codepage::Utf8ToQString(sheet_.m_args.projectFolder);
    }
    // Lists the files of the kind in the page's folder and selects the first
    // one whose name begins with `name` (letter case aside), the first one
    // without a name. A folder that cannot be read is told and leaves the
    // list as it was.
    void Fill(const QString& name) {
        const QDir folder(folder_path_);
        // The empty path must be tested by itself: QDir takes it for the current working
        // directory, which exists and would be listed without complaint.
        if (folder_path_.isEmpty() || !folder.exists() || !folder.isReadable()) {
            // The path comes first in the message because the text that follows it begins with a
            // blank and completes the sentence.
            Ask(plat::codepage::QStringToUtf8(folder_path_) +
                    Kwup_Text(4392, " is not accessible.\n\nThe device is not ready."),
                usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
            return;
        }
        list_->clear();
        list_->addItems(folder.entryList({exchangeKind_ ? "*.pxf" : "*.rxf"}, QDir::Files,
                                         QDir::Name | QDir::IgnoreCase));
        // -1 stands for an empty list. Nothing is selected then, and validatePage asks for a
        // selection instead of going on.
        int chosen = list_->count() > 0 ? 0 : -1;
        if (!name.isEmpty()) {
            // The first match in the sorted list wins. When nothing matches, chosen keeps the
            // first row, so a list with files in it does not end up without a selection.
            for (int i = 0; i < list_->count(); ++i)
                if (list_->item(i)->text().startsWith(name, Qt::CaseInsensitive)) {
                    chosen = i;
                    break;
                }
        }
        if (chosen >= 0) list_->setCurrentRow(chosen);
        folder_->setText(plat::codepage::Utf8ToQString(Kwup_Text(4397, "Folder")) + ": " + ShortFolder(folder_path_));
        // The label may be shortened, so the full path stays readable as its tool tip.
        folder_->setToolTip(folder_path_);
    }
    // A folder in at most 35 characters: its last part whole when it has
    // at most 31 (with as much of the start as fits before ".../"), else
    // "..." and the end of the last part.
    static QString ShortFolder(const QString& folder) {
        constexpr int kLast = 31;
        // Up to 35 characters pass unchanged. "/home/user/projects/automation/Plant" has 36: its
        // last part has 5, so 31 - 5 = 26 characters of the start are kept, and
        // "/home/user/projects/automa.../Plant" has exactly 35.
        if (folder.size() <= kLast + 4) return folder;
        const QString last = folder.mid(folder.lastIndexOf('/') + 1);
        // A last part of 32 or more gives 3 + 31 = 34 characters. One of exactly 31 leaves no room
        // for the start and gives ".../" and the whole part, again 35.
        return last.size() > kLast ? "..." + last.right(kLast)
                                   : folder.left(kLast - last.size()) + ".../" + last;
    }
    QListWidget* list_;
    QLabel* folder_;
    QString folder_path_;
    // The kind listed on this page. It is kept apart from m_job.exchangeFile, which LoadPage sets
    // too, and is written to the job again in validatePage.
    bool exchangeKind_ = true;
    bool initialised_ = false;
};

// Page 2: the files the target of the chosen configuration holds.
class TargetFilesPage : public PageBase {
public:
    explicit TargetFilesPage(Kwup_CSheet& sheet) : PageBase(sheet, "Select the exchange file on the target") {
        list_ = Add(new QListWidget, "KwupTargetFiles");
        refresh_ = Add(new QPushButton(Kwup_Text(4398, "Refresh")), "KwupRefresh");
        status_ = Add(new QLabel, "KwupUploadStatus");
        connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
        // isComplete depends on the current row, so the wizard has to ask again whenever it
        // changes; otherwise Next would keep its old state.
        connect(list_, &QListWidget::currentRowChanged, this, &QWizardPage::completeChanged);
        // LoadPage listens to the same signal. Both pages get the sheet's events whichever of them
        // is shown, and each picks out its own by the event's kind.
        connect(&sheet_, &Kwup_CSheet::uploadEvent, this, [this] { OnEvent(); });
    }
    void initializePage() override {
        // Entering the page goes through up to three steps: initialise the layer once per wizard,
        // connect, and list the files. The last two finish through events, so this method returns
        // before there is anything to select.
        auto& link = sheet_.m_link;
        const Kwup_SFizEntries* fiz = sheet_.Fiz();
        if (!fiz) return;
        // The handle made here is kept across visits to the page and given up in the sheet's
        // destructor.
        if (!link.initialised) {
            const int32_t status =
                fiz->init(&link.handle, reinterpret_cast<intptr_t>(static_cast<QObject*>(&sheet_)), 0x10001, 0x403);
            if (status == 1 || status == 2) {
                // Told like the page's other errors: back on the choice of
                // the source, the import from a file stays at hand, and
                // choosing the upload again tries the layer again.
                fiz->exit(link.handle);
                return Error(status == 1 ? Kwup_Text(4401, "Error initializing upload: Version not compatible")
                                         : Kwup_Text(4402, "Error initializing upload"));
            }
            link.initialised = true;
        }
        // A connection that is still up is used as it is. Its files are asked for again just when
        // m_refreshNeeded says that the list belongs to another configuration or was lost to an
        // error.
        if (link.connected) {
            if (sheet_.m_refreshNeeded) Refresh();
            return;
        }
        Connect();
    }
    // Connects to the target of the chosen configuration; its event lists
    // the target's files.
    void Connect() {
        // Also called by Kwup_CSheet::OnBack when Back leads here from the pages after an upload.
        // In that case initializePage does not run, since QWizard calls it on the way forward
        // only.
        auto& link = sheet_.m_link;
        const Kwup_SFizEntries* fiz = sheet_.Fiz();
        if (!fiz || !link.initialised) return;
        // The list shown stays until a Refresh replaces it.
        refresh_->setEnabled(false);
        // The page is not connected at this point, so isComplete gives false and Next goes off,
        // even if an old list with a selected row is still shown.
        emit completeChanged();
        const Kwup_CConfigConnection* c = sheet_.m_selectedConnection;
        if (!c) return Error(Kwup_Text(4404, "Error: Connexion to selected configuration failed"));
        // The call merely starts the attempt. Status 0 means that the outcome follows as a
        // Connection event, which OnEvent handles; the other statuses tested below are failures
        // known at once.
        const int32_t status = fiz->connect(link.handle, c->GetNetwork().c_str(), c->GetNetParams().c_str(),
                                            c->GetConnectParams().c_str(), &sheet_, c->GetPassword().c_str(),
                                            c->GetResourceNb().c_str());
        if (status == 0) {
            // Until the connection's event only Cancel is offered; the
            // event's completeChanged gives Back again.
            link.connecting = true;
            // Tests the flag at the time it runs. The connection's event may come before the timer
            // fires, and Back must then not be switched off again.
            const auto withholdBack = [this] {
                if (sheet_.m_link.connecting) sheet_.button(QWizard::BackButton)->setEnabled(false);
            };
            withholdBack();
            // The wizard sets its buttons again once the page shows.
            QTimer::singleShot(0, this, withholdBack);
            status_->setText("Connecting to the target");
        } else if (status >= 3 && status <= 5) {
            Error(Kwup_Text(4404, "Error: Connexion to selected configuration failed"));
        } else if (status == 6) {
            Error(Kwup_Text(4407, "A timeout error occurs"));
        }
    }
    bool isComplete() const override {
        // Disconnect clears the connected flag but not the list, so without that test an old row
        // would still allow Next. While the list is arriving Next stays off too.
        return sheet_.m_link.connected && !sheet_.m_link.listing && list_->currentRow() >= 0;
    }
    bool validatePage() override {
        // The row also serves as the index into m_targetFiles: Refresh clears both together and
        // OnEvent appends to both together. Anything that sorts or filters one of them alone would
        // upload the wrong file.
        const int row = list_->currentRow();
        if (row < 0 || row >= static_cast<int>(sheet_.m_targetFiles.size())) {
            Ask(Kwup_Text(4406, "Please select an element in the list"), usermsg::MB_OK);
            return false;
        }
        // The file is written in the configuration's folder under the last
        // part of the name the target gives; any other name is refused.
        const std::string& name = sheet_.m_targetFiles[static_cast<size_t>(row)].name;
        std::string path;
        // The path is wanted here and the element's name is not, hence the null last argument.
        // LoadPage makes the same call the other way round.
        if (!sheet_.m_selectedConnection ||
            !Kwup_LocalUploadPath(sheet_.m_args.projectFolder, sheet_.m_selectedConnection->GetName(), name, &path,
                                  nullptr)) {
            Ask("The target's file name \"" + name + "\" is no plain file name: the file is not uploaded.",
                usermsg::MB_OK | usermsg::MB_ICONERROR);
            return false;
        }
        // LoadPage and AbortUpload use this row as an index without testing it, so it is stored
        // after the range check above. The path in m_job.file is where LoadPage has the upload
        // written.
        sheet_.m_selectedTargetFile = row;
        sheet_.m_job.file = path;
        return true;
    }
    void cleanupPage() override {
        // QWizard calls cleanupPage when the user leaves by Back. The connection ends there
        // because another configuration, or a file import, may be chosen next.
        sheet_.Disconnect();
        QWizardPage::cleanupPage();
    }

private:
    void Refresh() {
        // Refresh needs a connection and does nothing without one. This also covers the use of
        // Fiz() below without a test: a connection can exist only if the layer was loaded.
        if (!sheet_.m_link.connected) return;
        // The two are emptied together to keep rows and indexes in step.
        sheet_.m_targetFiles.clear();
        list_->clear();
        const int32_t status = sheet_.Fiz()->getList(sheet_.m_link.handle, &sheet_);
        if (status == 0) {
            // Opens the page for FileListItem events; OnEvent ignores those that come while no
            // listing runs.
            sheet_.m_link.listing = true;
            refresh_->setEnabled(false);
            status_->setText(ListStatus(4412, "started") + "\n" + ListStatus(4413, "processing"));
        } else if (status == 5 || status == 6) {
            Error(status == 5 ? Kwup_Text(4408, "An internal error occurs") : Kwup_Text(4407, "A timeout error occurs"));
        }
        // The list has just been emptied, so Next has to go off until files are there and one of
        // them is selected.
        emit completeChanged();
    }
    void OnEvent() {
        auto& link = sheet_.m_link;
        // The sheet holds one event at a time, filled in by uploadNotify just before it emits the
        // signal. It has to be evaluated during the signal, as the next notification overwrites
        // it.
        const Kwup_SUploadEvent& e = sheet_.m_event;
        if (e.Kind() == Kwup_SUploadEvent::Connection) {
            // Cleared before anything else: reject, called below for a pending cancel, would
            // otherwise see an attempt still running and put the cancel off once more.
            link.connecting = false;
            if (link.cancelRequested) {
                link.cancelRequested = false;
                // A connection made is let go of as the wizard closes.
                link.connected = e.Status() == Kwup_SUploadEvent::Done;
                sheet_.reject();
                return;
            }
            if (e.Status() == Kwup_SUploadEvent::Done) {
                link.connected = true;
                refresh_->setEnabled(true);
                status_->clear();  // no longer connecting
                // After Back from a finished upload the flag is down, so the files listed earlier
                // stay and can be chosen from at once.
                if (sheet_.m_refreshNeeded) Refresh();
            } else if (e.Status() == 3 || e.Status() == 4) {
                Error(Kwup_Text(4404, "Error: Connexion to selected configuration failed"));
            } else if (e.Status() == 5) {
                Error(Kwup_Text(4407, "A timeout error occurs"));
            }
        } else if (e.Kind() == Kwup_SUploadEvent::FileListItem && link.listing) {
            if (e.Status() == Kwup_SUploadEvent::Done) {
                // One entry in each container per event, which keeps row and index equal.
                sheet_.m_targetFiles.push_back({e.FileId(), e.FileName(), e.NumberA(), e.NumberB()});
                list_->addItem(plat::codepage::Utf8ToQString(e.FileName()));
            } else if (e.Status() == Kwup_SUploadEvent::Ended) {
                // The listing stopped early. m_refreshNeeded is left as it is, so an incomplete
                // list is not taken for a finished one when the page is next entered or connected.
                link.listing = false;
                refresh_->setEnabled(true);
            }
        } else if (e.Kind() == Kwup_SUploadEvent::FileList) {
            if (e.Status() == Kwup_SUploadEvent::Done) {
                status_->setText(status_->text() + "\n" + ListStatus(4414, "done"));
                // Only the event for the whole list clears this flag; the list now counts as that
                // of the selected configuration.
                sheet_.m_refreshNeeded = false;
                refresh_->setEnabled(true);
                link.listing = false;
                // Selects the first file so that Next is usable right away. A row the user picked
                // while the list was arriving is kept.
                if (list_->currentRow() < 0 && list_->count()) list_->setCurrentRow(0);
            } else if (e.Status() == 3 || e.Status() == 5) {
                return Error(e.Status() == 3 ? Kwup_Text(4408, "An internal error occurs") : Kwup_Text(4407, "A timeout error occurs"));
            } else if (e.Status() == 4) {
                // This status ends the listing without a message and without going back; Refresh
                // can be pressed again.
                refresh_->setEnabled(true);
                link.listing = false;
            }
        }
        emit completeChanged();
    }
    // The error is shown, the connection ended and the wizard goes back to
    // the choice of the source.
    void Error(const std::string& text) {
        // Reached from initializePage, Connect, Refresh and OnEvent. The text is also left in the
        // label, where it can still be read once the box is closed.
        status_->setText(plat::codepage::Utf8ToQString(text));
        Ask(text, usermsg::MB_OK | usermsg::MB_ICONERROR);
        sheet_.Disconnect();
        // Forces a new list at the next connection, even if the same configuration is chosen
        // again.
        sheet_.m_refreshNeeded = true;
        BackTo(sheet_, Kwup_CSheet::SelectSource);
    }
    QListWidget* list_;
    QPushButton* refresh_;
    QLabel* status_;
};

// Page 3: the upload of the chosen file into the project.
class LoadPage : public PageBase {
public:
    explicit LoadPage(Kwup_CSheet& sheet) : PageBase(sheet, "Import Exchange File") {
        element_ = Add(new QLabel, "KwupUploadElement");
        progress_ = Add(new QProgressBar, "KwupUploadProgress");
        progress_->setRange(0, 100);
        status_ = Add(new QLabel, "KwupUploadState");
        log_ = Add(new QPlainTextEdit, "KwupUploadLog");
        log_->setReadOnly(true);
        // Progress, completion, errors and the end of an aborted upload all arrive through this
        // signal; nothing on the page waits for the upload.
        connect(&sheet_, &Kwup_CSheet::uploadEvent, this, [this] { OnEvent(); });
    }
    void initializePage() override {
        // The page can be entered again after Back or an error, so the traces of an earlier upload
        // are removed, above all done_, which would leave Next enabled.
        done_ = false;
        progress_->setValue(0);
        log_->clear();
        status_->clear();
        // TargetFilesPage::validatePage has checked and stored this row, and it is the page
        // through which the wizard gets here.
        const auto& file = sheet_.m_targetFiles[static_cast<size_t>(sheet_.m_selectedTargetFile)];
        // The target's own name is the fallback for the label; Kwup_LocalUploadPath can replace it
        // with the element's name. The path is not asked for, since m_job.file already holds it.
        std::string element = file.name;
        if (sheet_.m_selectedConnection)
            Kwup_LocalUploadPath(sheet_.m_args.projectFolder, sheet_.m_selectedConnection->GetName(), file.name,
                                 nullptr, &element);
        element_->setText(plat::codepage::Utf8ToQString(Kwup_Text(4462, "Exchange File")) + " '" + plat::codepage::ToQString(element) + "'");
        const int32_t status =
            sheet_.Fiz()->upload(sheet_.m_link.handle, file.id, sheet_.m_job.file.c_str(), &sheet_);
        if (status == 0) {
            // From here on OnEvent takes Upload events, and Back and Cancel abort the transfer
            // before they leave the page.
            sheet_.m_link.uploading = true;
            status_->setText(UploadStatus(4413, "processing"));
        } else if (status >= 4 && status <= 6) {
            Error(status == 6 ? Kwup_Text(4407, "A timeout error occurs") : Kwup_Text(4408, "An internal error occurs"));
        }
    }
    // Becomes true with the Done event alone, so a partly written file cannot be taken on to the
    // next page.
    bool isComplete() const override { return done_; }
    bool validatePage() override {
        // A generation-3 target's data is kept where it was written, not
        // imported.
        const Kwup_CConfigConnection* c = sheet_.m_selectedConnection;
        if (c && c->GetResourceNb() != "0") {
            Ask(LanguageTexts::Fill(Kwup_Text(4507, "The data uploaded from the Velmora3 target has been saved  in <%s> but will "
                                                   "not be processed."),
                                         {sheet_.m_job.file}),
                usermsg::MB_OK | usermsg::MB_ICONINFORMATION);
            // Ends the wizard directly. False is returned so that QWizard does not also move on to
            // the next page.
            sheet_.Close();
            return false;
        }
        // The file is on disk and the target no longer needed. OnBack connects again if the user
        // returns to the list of files.
        sheet_.Disconnect();
        using IsXmlFn = int32_t (*)(const char*);
        const auto* jal = sheet_.Jal();
        auto isXml = jal ? jal->Entry<IsXmlFn>("Jal_GetIsPXFImportFile") : nullptr;
        // An uploaded file's kind is decided by the import library, not by its name. Without the
        // library or this entry it counts as a resource file, and nextId then leads to the name
        // page.
        sheet_.m_job.exchangeFile = isXml && isXml(sheet_.m_job.file.c_str());
        if (!sheet_.m_job.exchangeFile) return true;
        return ReadExchangeFile(sheet_);
    }

private:
    void OnEvent() {
        const Kwup_SUploadEvent& e = sheet_.m_event;
        // Drops events of other kinds, which TargetFilesPage handles, and late ones that arrive
        // after an error has already ended the upload.
        if (e.Kind() != Kwup_SUploadEvent::Upload || !sheet_.m_link.uploading) return;
        if (e.Status() == Kwup_SUploadEvent::Progress || e.Status() == Kwup_SUploadEvent::Done) {
            // Computed in floating point, as an integer quotient would be 0 until the end: 300 of
            // 1200 bytes give 0.25 and so 25, and 1 of 3 gives 33. A total of 0 or less counts as
            // 100, which also avoids dividing by it.
            const int percent = e.Status() == Kwup_SUploadEvent::Done || e.Total() <= 0
                                    ? 100
                                    : static_cast<int>(static_cast<double>(e.Transferred()) / e.Total() * 100);
            progress_->setValue(percent);
            log_->appendPlainText(QString("%1: %2% %3").arg(plat::codepage::Utf8ToQString(Kwup_Text(4409, "Exchange file upload"))).arg(percent).arg(plat::codepage::Utf8ToQString(Kwup_Text(4411, "completed"))));
        }
        if (e.Status() == Kwup_SUploadEvent::Done) {
            // Cleared at once, so that Back or Cancel from now on leaves directly instead of
            // trying to abort a finished upload.
            sheet_.m_link.uploading = false;
            log_->appendPlainText(UploadStatus(4414, "done"));
            status_->setText(UploadStatus(4414, "done"));
            // Has to be set before completeChanged is emitted, because the wizard answers that
            // signal by calling isComplete.
            done_ = true;
            emit completeChanged();
        } else if (e.Status() == 3 || e.Status() == 5) {
            Error(e.Status() == 3 ? Kwup_Text(4408, "An internal error occurs") : Kwup_Text(4407, "A timeout error occurs"));
        } else if (e.Status() == Kwup_SUploadEvent::Ended) {
            // Aborted: the Back or Cancel that asked for it goes on now.
            auto& link = sheet_.m_link;
            link.uploading = false;
            // OnBack and reject set these flags and return without leaving. With uploading cleared
            // above, the step they put off can be made now; if neither is set, the page just
            // stays.
            if (link.backRequested) {
                link.backRequested = false;
                // Goes back directly and not through OnBack. The connection is still up, so the
                // list of files can be used without connecting again.
                sheet_.back();
            } else if (link.cancelRequested) {
                link.cancelRequested = false;
                sheet_.Close();
            }
        }
    }
    // The error is shown, the connection ended and the wizard goes back to
    // the choice of the configuration.
    void Error(const std::string& text) {
        log_->appendPlainText(plat::codepage::Utf8ToQString(text));
        status_->setText(plat::codepage::Utf8ToQString(text));
        Ask(text, usermsg::MB_OK | usermsg::MB_ICONERROR);
        sheet_.m_link.uploading = false;
        sheet_.Disconnect();
        // Returns to the configurations and not to the source. m_refreshNeeded is not set here, so
        // choosing the same configuration again shows the list already fetched.
        BackTo(sheet_, Kwup_CSheet::SelectConfig);
    }
    QLabel *element_, *status_;
    QProgressBar* progress_;
    QPlainTextEdit* log_;
    bool done_ = false;
};

// Page 4: what the exchange file holds, marked for the import, and where it
// goes. A click on an item's box, or the space bar, toggles its mark.
class TreePage : public PageBase {
public:
    explicit TreePage(Kwup_CSheet& sheet) : PageBase(sheet, "Exchange file content") {
        Add(new QLabel("Select elements to import"), "KwupTreeLabel");
        tree_ = Add(new QTreeWidget, "KwupTree");
        tree_->setHeaderHidden(true);
        // Two filters are needed because a scrolling view gets its mouse events through its
        // viewport, while key presses go to the tree itself.
        tree_->viewport()->installEventFilter(this);
        tree_->installEventFilter(this);
        unselect_ = Add(new QPushButton("Unselect All"), "KwupUnselectAll");
        // The marks live in m_tree; the items merely show them. Any change is therefore made there
        // first and drawn by Show afterwards.
        connect(unselect_, &QPushButton::clicked, this, [this] {
            sheet_.m_tree.UnselectAll();
            Show();
        });
        connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
            // The item is null when the tree is emptied. Otherwise its user data is the element's
            // index in m_tree.Elements(), stored by initializePage.
            if (item) sheet_.m_tree.SetCurrentItem(item->data(0, Qt::UserRole).toInt());
        });
        Add(new QLabel("Import destination:"), "KwupDestinationLabel");
        destination_ = Add(new QComboBox, "KwupDestination");
    }
    void initializePage() override {
        // m_treeReload is set when another file has been read. Without it the items still fit the
        // elements, and keeping them preserves the marks and which branches are open.
        if (!sheet_.m_treeReload && !items_.empty()) return Show();
        sheet_.m_treeReload = false;
        tree_->clear();
        // The tree has just deleted its items, so the pointers kept here have to go with them.
        items_.clear();
        const auto& elements = sheet_.m_tree.Elements();
        for (size_t at = 0; at < elements.size(); ++at) {
            const Kwup_STreeElement& e = elements[at];
            // An element's parent stands before it in the list, as ReadExchangeFile adds an
            // element at its opening tag. The parent's item therefore exists already; a parent
            // below 0 makes a top-level item.
            auto* item = e.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items_[static_cast<size_t>(e.parent)]);
            std::string text = e.name;
            // An element "Main" with the comment "pump control" is shown as "Main (* pump control
            // *)". The job later takes the plain name from the element, not from this text.
            if (!e.comment.empty()) text += " (* " + e.comment + " *)";
            item->setText(0, plat::codepage::ToQString(text));
            item->setData(0, Qt::UserRole, static_cast<int>(at));
            items_.push_back(item);
        }
        tree_->expandAll();
        if (!items_.empty()) tree_->setCurrentItem(items_.front());
        Show();
    }
    bool isComplete() const override {
        // A negative kind marks an element that cannot be imported, so Next needs a selected
        // element and a kind the import knows.
        const int selected = sheet_.m_tree.Selected();
        return selected >= 0 && sheet_.m_tree.Elements()[static_cast<size_t>(selected)].kind >= 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter moves the current item itself and consumes the press, so the tree's own
        // handling cannot change a check state behind m_tree.
        if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (QTreeWidgetItem* item = tree_->itemAt(at)) {
                tree_->setCurrentItem(item);
                // The item's rectangle begins right of the indentation. With a left edge of 40 and
                // an indicator 16 wide, presses with x below 62 toggle the mark, those left of the
                // box included; further right they just select the item.
                const QRect box = tree_->visualItemRect(item);
                if (at.x() < box.left() + tree_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6)
                    Toggle(item);
                return true;
            }
        }
        if (watched == tree_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && tree_->currentItem()) {
            // Consumed for the same reason: the mark must change through m_tree and not in the
            // item alone.
            Toggle(tree_->currentItem());
            return true;
        }
        return PageBase::eventFilter(watched, event);
    }

private:
    void Toggle(QTreeWidgetItem* item) {
        // Toggling one element may change the marks of others, so Show draws them all again
        // instead of this item alone.
        sheet_.m_tree.Toggle(item->data(0, Qt::UserRole).toInt());
        Show();
    }
    // The marks as check boxes (an included element half checked) and the
    // destinations of the selected element.
    void Show() {
        const auto& elements = sheet_.m_tree.Elements();
        // Position at in items_ belongs to the element of the same index; the second bound covers
        // an element list shorter than the items.
        for (size_t at = 0; at < items_.size() && at < elements.size(); ++at) {
            const int mark = elements[at].mark;
            items_[at]->setCheckState(0, mark == Kwup_CElementTree::kMarked     ? Qt::Checked
                                         : mark == Kwup_CElementTree::kIncluded ? Qt::PartiallyChecked
                                                                                : Qt::Unchecked);
        }
        // The box is filled anew on each call, and Qt makes the first entry added to an empty box
        // the current one. A destination picked earlier is thus back at the first entry after any
        // toggle.
        destination_->clear();
        const int selected = sheet_.m_tree.Selected();
        const int kind = selected < 0 ? -1 : elements[static_cast<size_t>(selected)].kind;
        // A POU (3) and the parts of a resource (5 to 9) go into a resource, and a resource (2)
        // goes into a configuration. Other kinds have no destination and leave the box empty.
        const bool intoResource = kind == 3 || (kind >= 5 && kind <= 9);
        if (kind == 2 || intoResource) {
            const auto& list = intoResource ? sheet_.m_args.resources : sheet_.m_args.configurations;
            for (const std::string& entry : list)
                destination_->addItem(plat::codepage::ToQString(entry));
        }
        // validatePage takes an enabled box as the sign that a destination is required, so this
        // state is more than appearance.
        destination_->setEnabled(destination_->count() > 0);
        emit completeChanged();
    }

public:
    bool validatePage() override {
        auto& job = sheet_.m_job;
        const auto& elements = sheet_.m_tree.Elements();
        const std::vector<int> chosen = sheet_.m_tree.Chosen();
        if (chosen.empty()) return false;
        // Rebuilt on each pass, since NamePage may have replaced the name before the user came
        // back. Entry i of names and entry i of fileNames describe the same element.
        job.names.clear();
        job.fileNames.clear();
        for (const int at : chosen) {
            job.names.push_back(elements[static_cast<size_t>(at)].name);
            job.fileNames.push_back(elements[static_cast<size_t>(at)].fileName);
        }
        // The first chosen element decides the kind for the whole job.
        job.elementKind = elements[static_cast<size_t>(chosen.front())].kind;
        // This count sizes the progress window. Three chosen POUs count as 3; for any other kind
        // it is the chosen element together with what it holds.
        job.elementCount = job.elementKind == 3 ? static_cast<int>(chosen.size())
                                                : elements[static_cast<size_t>(chosen.front())].subtreeSize;
        // Emptied first, so that an element without a destination does not inherit the one of an
        // earlier choice.
        job.destination.clear();
        if (destination_->isEnabled()) {
            if (destination_->currentIndex() < 0) {
                Ask("Please select where the element is imported.", usermsg::MB_OK);
                return false;
            }
            plat::codepage::FromQString(destination_->currentText(), job.destination);
        }
        // Kind 0 is a whole project. It skips the name page, where other elements get their backup
        // box, so the question is asked here.
        if (job.elementKind != 0) return true;
        const int answer =
            Ask(Kwup_Text(4456, "The exchange file you selected is a Project import. \nIf you import the whole project, "
                                "it will overwrite all current data.\n\nDo you want to make a backup of the current "
                                "project before proceeding?"),
                usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
        // Cancel stays on this page, No goes on without a copy, and Yes goes on only if Backup
        // succeeds.
        if (answer == usermsg::IDCANCEL) return false;
        if (answer != usermsg::IDYES) return true;
        return Backup();
    }

private:
    // The backup name dialog; a refused name or a failed copy stops here.
    bool Backup() {
        const std::string project = sheet_.m_args.projectFolder;
        const std::string folder = Folder(project);
        QDialog dialog(this);
        dialog.setObjectName("KwupBackupName");
        dialog.setWindowTitle("Backup Project Name");
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel("Enter a name for the backup project:"));
        auto* edit = new QLineEdit;
        edit->setObjectName("KwupBackupNameEdit");
        layout->addWidget(edit);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // OK does not close the dialog by itself. The name is checked first, and a refused one
        // leaves the dialog open with the text still there to correct.
        connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            const std::string refused =
                Kwup_CheckBackupName(folder, plat::codepage::QStringToUtf8(edit->text()));
            if (refused.empty()) return dialog.accept();
            Ask(refused, usermsg::MB_OK | usermsg::MB_ICONERROR);
            edit->setFocus();
        });
        if (dialog.exec() != QDialog::Accepted) return false;
        std::string why;
        // The dialog is closed by now but lives until the end of this method, so its edit field
        // can still be read.
        if (Kwup_BackupProject(project, folder, plat::codepage::QStringToUtf8(edit->text()), &why))
            return true;
        Ask(why + "\nNothing is imported.", usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }
    QTreeWidget* tree_;
    QPushButton* unselect_;
    QComboBox* destination_;
    // Indexed like m_tree.Elements(). The tree owns the items, so this list must be emptied
    // whenever the tree is.
    std::vector<QTreeWidgetItem*> items_;
};

// Page 5: the configuration to upload from, or the one a resource file is
// imported into. A configuration reached through several networks is one
// item, which stands for its first entry; the configuration of the
// workbench's selection is chosen at first.
class ConfigPage : public PageBase {
public:
    explicit ConfigPage(Kwup_CSheet& sheet) : PageBase(sheet, Kwup_Text(4459, "Import resource")) {
        label_ = Add(new QLabel, "KwupConfigLabel");
        list_ = Add(new QListWidget, "KwupConfigList");
    }
    void initializePage() override {
        // Set at each entry, as the user may have gone back and switched between an upload and a
        // resource file.
        setTitle(sheet_.m_uploadFromTarget ? Kwup_Text(4450, "Import Exchange File.") : Kwup_Text(4459, "Import resource"));
        label_->setText(sheet_.m_uploadFromTarget ? Kwup_Text(4464, "Select configuration:") : Kwup_Text(4465, "Import into configuration:"));
        // Filled once: coming back keeps the choice made.
        if (list_->count()) return;
        const auto& connections = sheet_.m_args.connections;
        for (size_t i = 0; i < connections.size(); ++i) {
            // The text is also the key by which entries are merged: two connections with the same
            // name and comment, letter case aside, become one item that keeps the index of the
            // first.
            const QString text = plat::codepage::ToQString(connections[i].GetName() + " " + connections[i].GetComment());
            if (Listed(text)) continue;
            auto* item = new QListWidgetItem(text, list_);
            item->setData(Qt::UserRole, static_cast<int>(i));
            listed_.insert(text.toLower(), item);
        }
        const Kwup_CConfigConnection* current = nullptr;
        // If several entries are marked as current, the last one decides. It is looked up by text
        // and not by index, so an entry merged into an earlier item still finds that item.
        for (const auto& c : connections)
            if (c.GetCurrent()) current = &c;
        QListWidgetItem* chosen =
            current ? Listed(plat::codepage::ToQString(current->GetName() + " " + current->GetComment())) : nullptr;
        if (chosen)
            list_->setCurrentItem(chosen);
        else if (list_->count())
            list_->setCurrentRow(0);
    }
    bool validatePage() override {
        QListWidgetItem* item = list_->currentItem();
        if (!item) {
            Ask(Kwup_Text(4396, "Please select a configuration in the list"), usermsg::MB_OK);
            return false;
        }
        // Points into m_args.connections and is kept in the sheet, so that list must not be
        // changed while the wizard lives.
        const Kwup_CConfigConnection* chosen = &sheet_.m_args.connections[item->data(Qt::UserRole).toUInt()];
        // The files listed so far belong to another configuration, so TargetFilesPage has to ask
        // for new ones.
        if (chosen != sheet_.m_selectedConnection) sheet_.m_refreshNeeded = true;
        sheet_.m_selectedConnection = chosen;
        sheet_.m_job.connection = sheet_.m_selectedConnection->GetName();
        return true;
    }

private:
    // The item of the text, in any letter case.
    QListWidgetItem* Listed(const QString& text) const { return listed_.value(text.toLower(), nullptr); }
    QLabel* label_;
    QListWidget* list_;
    // Keyed by the text in lower case; Listed lowers its argument the same way, and both must stay
    // alike. The list widget owns the items.
    QHash<QString, QListWidgetItem*> listed_;
};

// Page 6: the name under which the element enters the project.
class NamePage : public PageBase {
public:
    explicit NamePage(Kwup_CSheet& sheet) : PageBase(sheet, Kwup_Text(4459, "Import resource")) {
        group_ = Add(new QLabel, "KwupNameGroup");
        QFont bold = group_->font();
        bold.setBold(true);
        group_->setFont(bold);
        description_ = Add(new QLabel, "KwupNameDescription");
        description_->setWordWrap(true);
        name_ = Add(new QLineEdit, "KwupNameEdit");
        plat::codepage::Guard(name_);
        // The number, with its up-down buttons beside it.
        auto* number = new QHBoxLayout;
        number_ = new QLineEdit;
        number_->setObjectName("KwupNumberEdit");
        // Lets eventFilter see the arrow keys, which a line edit does not use for stepping a
        // number.
        number_->installEventFilter(this);
        number->addWidget(number_, 1);
        auto* arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        for (const auto& [name, arrow, step] : {std::tuple{"KwupNumberUp", Qt::UpArrow, 1},
                                                std::tuple{"KwupNumberDown", Qt::DownArrow, -1}}) {
            auto* button = new QToolButton;
            button->setObjectName(name);
            button->setArrowType(arrow);
            // Holding a button down repeats the click and so keeps stepping the number.
            button->setAutoRepeat(true);
            button->setFixedSize(16, 11);
            // The step is copied into the handler under a new name, because the loop's variable is
            // gone by the time the button is clicked.
            connect(button, &QToolButton::clicked, this, [this, s = step] { Step(s); });
            arrows->addWidget(button);
            upDown_.push_back(button);
        }
        number->addLayout(arrows);
        layout_->addLayout(number);
        replace_ = Add(new QRadioButton("Replace existing POU"), "KwupReplace");
        rename_ = Add(new QRadioButton("Rename imported POU (same as a POU copy)"), "KwupRename");
        backup_ = Add(new QCheckBox("&Create a backup copy of the project before importing element"), "KwupBackup");
        replace_->setChecked(true);
    }
    void initializePage() override {
        auto& job = sheet_.m_job;
        // The page has three forms: POUs get the choice between replacing and renaming, any other
        // element of an exchange file gets a name, and a resource file gets a name and a number.
        const bool pous = job.exchangeFile && job.elementKind == 3;
        // Titled after the element imported.
        setTitle(!job.exchangeFile      ? Kwup_Text(4459, "Import resource")
                 : job.elementKind == 3 ? (job.names.size() > 1 ? "Import POUs" : "Import POU")
                 : job.elementKind == 1 ? "Import configuration"
                                        : Kwup_Text(4459, "Import resource"));
        group_->setText(pous ? Kwup_Text(4498, "Select options for the imported element")
                             : Kwup_Text(4496, "Select attributes for the imported element"));
        description_->setText(
            pous ? Kwup_Text(4493, "If the imported element's name conflicts with the current project's element, select "
                                   "the desired operation:")
            : job.exchangeFile
                ? Kwup_Text(4460, "Now you can change the name of the element before including it in your "
                                  "project.\nImporting an element can either be used to update an existing element in "
                                  "your project, or to create a new one.")
                : Kwup_Text(4461, "Now you can change the name and the number of the resource for including it in "
                                  "your project.\nImporting a resource can either be used to update an existing "
                                  "resource in your project, or to create a new one."));
        replace_->setVisible(pous);
        rename_->setVisible(pous);
        name_->setVisible(!pous);
        number_->setVisible(!job.exchangeFile);
        for (QToolButton* button : upDown_) button->setVisible(!job.exchangeFile);
        if (job.exchangeFile) {
            // Elements other than POUs carry one name, so the last is also the first. For POUs the
            // field is filled but hidden.
            if (!job.names.empty()) name_->setText(plat::codepage::ToQString(job.names.back()));
            return;
        }
        // These defaults stand if the file's own values cannot be read, since ReadResourceInfo
        // writes its results on success only.
        std::string name = "Resource1";
        int32_t number = 1;
        sheet_.ReadResourceInfo(&name, &number);
        name_->setText(plat::codepage::ToQString(name));
        number_->setText(QString::number(number));
    }
    bool validatePage() override {
        auto& job = sheet_.m_job;
        // Taken over for all three forms of the page, before any of the returns below.
        job.backupFirst = backup_->isChecked();
        job.overwrite.clear();
        const std::string name = plat::codepage::GuardedBytes(name_->text());
        if (!job.exchangeFile) {
            bool ok = false;
            // Text that is empty, not a number or too large for an int clears ok. The arrows'
            // upper limit is not applied: 20000 typed in is accepted, 0 is refused.
            const int number = number_->text().toInt(&ok);
            if (LIT_CIdentifier(kMaxResourceName).Check(name) != LIT_ID_OK || !ok || number < 1) {
                Ask(Kwup_Text(4405, "Please enter valid name and number for the imported resource."), usermsg::MB_OK);
                return false;
            }
            job.resourceName = name;
            job.resourceNumber = number;
            return true;
        }
        if (job.elementKind == 3) {
            // The destination is empty if the project offered no resource to choose on the tree
            // page; a POU cannot be placed without one.
            if (job.destination.empty()) {
                Ask(Kwup_Text(4405, "Please enter valid name and number for the imported resource."), usermsg::MB_OK);
                return false;
            }
            job.overwrite = Kwup_NamePous(rename_->isChecked(), job.destination, job.names, sheet_.m_args.pous);
            return true;
        }
        if (name.empty()) {
            Ask(Kwup_Text(4405, "Please enter valid name and number for the imported resource."), usermsg::MB_OK);
            return false;
        }
        // The edited name replaces the one from the file. job.fileNames stays as the tree page set
        // it, so the element's document keeps its own name.
        job.names = {name};
        const bool exists = Kwup_ElementExists(job.elementKind, name, job.destination, sheet_.m_args.configurations,
                                               sheet_.m_args.resources);
        // The flag is passed on as text, one entry for the one name.
        job.overwrite = {exists ? "TRUE" : "FALSE"};
        if (!exists) return true;
        // Has a caption of its own, hence no use of Ask. Any answer but Yes stays on the page,
        // where another name can be typed.
        return usermsg::MessageBox(Kwup_Text(4448, "The name you have selected already exists in this project.\n\nDo "
                                                   "you want to overwrite the element?"),
                                   Kwup_Text(4492, "Duplicate Project Element name."),
                                   usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) == usermsg::IDYES;
    }

protected:
    // The arrow keys in the number step it as the up-down buttons do.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == number_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // The same Step as the buttons use, so keys and buttons keep to the same limits.
                // The key is consumed afterwards.
                Step(key == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
        return PageBase::eventFilter(watched, event);
    }

private:
    // The resource numbers the up-down buttons reach; a larger one may be typed.
    static constexpr int kFirstNumber = 1, kLastNumber = 16960;
    // Longest resource name that the identifier check in validatePage accepts.
    static constexpr int kMaxResourceName = 128;
    void Step(int by) {
        // Text that is no number reads as 0 and is first lifted to 1, so Up on an empty field
        // gives 2 and Down gives 1. With 20000 typed in, Down starts from 16960 and gives 16959.
        const int typed = std::clamp(number_->text().toInt(), kFirstNumber, kLastNumber);
        number_->setText(QString::number(std::clamp(typed + by, kFirstNumber, kLastNumber)));
    }
    QLabel *group_, *description_;
    QLineEdit *name_, *number_;
    std::vector<QToolButton*> upDown_;
    QRadioButton *replace_, *rename_;
    QCheckBox* backup_;
};

class ImportPage;
// The page whose import runs or ran last. The library's log callback is a plain function without a
// pointer to its page, so JalLog, like Kwup_CSheet::outputLine, finds the page here.
ImportPage* g_current = nullptr;

// Page 7: the import, run once the page shows.
class ImportPage : public PageBase {
public:
    explicit ImportPage(Kwup_CSheet& sheet) : PageBase(sheet, Kwup_Text(4450, "Import Exchange File.")) {
        what_ = Add(new QLabel, "KwupImportElement");
        log_ = Add(new QPlainTextEdit, "KwupLog");
        log_->setReadOnly(true);
        // Gives the page a Finish button; isComplete decides whether it can be pressed.
        setFinalPage(true);
    }
    ~ImportPage() override {
        // The global outlives the page, so it must not keep pointing to a page that is gone. The
        // test leaves alone a pointer that another page has set since.
        if (g_current == this) g_current = nullptr;
    }
    void initializePage() override {
        log_->clear();
        done_ = false;
        finish_ = false;
        const auto& job = sheet_.m_job;
        setTitle(job.exchangeFile ? Kwup_Text(4450, "Import Exchange File.") : Kwup_Text(4459, "Import resource"));
        what_->setText(plat::codepage::ToQString(WhatIsImported(job)));
        // initializePage runs before the page is visible, and the import blocks until it ends.
        // Starting it from the event loop lets the wizard finish the page change first.
        QTimer::singleShot(0, this, [this] { Run(); });
    }
    // Finish ends the wizard after a failed import or when the import
    // library is missing; after any other outcome the Cancel button, become
    // "Close", does.
    bool isComplete() const override { return done_ && finish_; }
    void Append(const std::string& line) {
        log_->appendPlainText(plat::codepage::Utf8ToQString(line));
    }
    static void JalLog(const char* text, int32_t) {
        // A line without a page to show it, or without text, is dropped.
        if (g_current && text) g_current->Append(text);
    }
    // A line of the import library as the log shows it: without the
    // sender's prefix and the closing semicolon. The start and the outcome
    // the page says itself are not said twice.
    void AppendLibraryLine(QString line) {
        // Traced with the English texts: "xml:Import failed.;" loses its first 4 characters and
        // then the semicolon, and "Import failed." equals one of the page's own lines and is not
        // added.
        if (line.startsWith("xml:") || line.startsWith("jal:")) line.remove(0, 4);
        if (line.endsWith(';')) line.chop(1);
        // Trimmed before the comparison, so that blanks around the text do not hide a match, and a
        // line of blanks counts as empty.
        line = line.trimmed();
        for (const char* own :
             {Kwup_Text(4485, "Starting import."), Kwup_Text(4393, "Import completed successfully."), Kwup_Text(4394, "Import failed.")})
            if (line.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) return;
        if (!line.isEmpty()) log_->appendPlainText(line);
    }

private:
    // The line above the log: the kind of element and its name, or that
    // several POUs come in at once.
    static std::string WhatIsImported(const Kwup_SImportJob& job) {
        if (!job.exchangeFile) return "Resource '" + job.resourceName + "'";
        if (job.elementKind == 3 && job.names.size() > 1) return Kwup_Text(4500, "Multiples POUs at same time.");
        // The position in this table is the element kind, so the order must not change. The empty
        // text holds place 4 and keeps the kinds from 5 on at their places.
        const char* const kinds[] = {Kwup_Text(4451, "Project"),
                                            Kwup_Text(4452, "Configuration"),
                                            Kwup_Text(4399, "Resource"),
                                            Kwup_Text(4453, "POU"),
                                            "",
                                            Kwup_Text(4488, "Updating Properties of resource "),
                                            Kwup_Text(4489, "Updating Devices instances of resource "),
                                            Kwup_Text(4490, "Updating Wirings of resource "),
                                            Kwup_Text(4491, "Updating External Bindings of resource "),
                                            Kwup_Text(4503, "Updating Global Variables of resource"),
                                            Kwup_Text(4504, "Updating Defined words for the project")};
        // A kind outside the table shows the quoted name alone.
        const bool known = job.elementKind >= 0 && job.elementKind < static_cast<int>(std::size(kinds));
        return std::string(known ? kinds[job.elementKind] : "") + " '" +
               (job.names.empty() ? std::string() : job.names.back()) + "'";
    }
    void Run() {
        // Has to be set before the import starts, or the library's lines would find no page.
        g_current = this;
        auto& job = sheet_.m_job;
        bool closeOffered = true;
        if (!sheet_.Jal()) {
            Append("The import and export library cannot be loaded: nothing is imported.");
            // A file given to the wizard is not imported: it closes again,
            // and the caller, told that no import ran, reloads nothing.
            if (sheet_.m_startedWithFile) return sheet_.reject();
            // No import ran, yet both buttons can end the wizard: Finish through this flag and
            // Close because closeOffered is still true.
            finish_ = true;
        } else {
            job.projectFolder = sheet_.m_args.projectFolder;
            job.settingsFolder = sheet_.m_args.settingsFolder;
            // The job gets addresses and no copies. These lists are the sheet's own members and so
            // last through the import.
            job.configurations = &sheet_.m_refConfigurations;
            job.resources = &sheet_.m_refResources;
            job.pous = &sheet_.m_refPous;
            // The progress window is shown for exchange files only; the call after the import has
            // the same condition and hides it again.
            if (job.exchangeFile) sheet_.ProgressBefore(job.elementCount);
            const Kwup_CImportResult result =
                Kwup_RunImport(sheet_.JalEntries(), job, [this](const std::string& line) { Append(line); }, &JalLog);
            if (job.exchangeFile) sheet_.ProgressAfter();
            // These three are what Kwup_Start reports to its caller after the wizard has closed.
            // m_noImportRan is cleared even when the import failed, because it did run.
            sheet_.m_importSucceeded = result.Succeeded();
            sheet_.m_reselect = result.Reselect();
            sheet_.m_noImportRan = false;
            finish_ = result.Result() == 0;
            closeOffered = !finish_;
        }
        done_ = true;
        emit completeChanged();
        // Follows completeChanged on purpose: that signal makes the wizard set its buttons again,
        // which could undo these states.
        sheet_.button(QWizard::BackButton)->setEnabled(false);
        // Cancel goes on to close by way of reject, even after a successful import. The caller is
        // therefore told of the outcome by m_importSucceeded and not by the dialog's result.
        sheet_.setButtonText(QWizard::CancelButton, plat::codepage::Utf8ToQString(Kwup_Text(4447, "Close")));
        sheet_.button(QWizard::CancelButton)->setEnabled(closeOffered);
        // Started with a file, the wizard closes by itself; after a failure it stays open so that
        // the log can be read.
        if (sheet_.m_startedWithFile && !finish_) sheet_.accept();
    }
    QLabel* what_;
    QPlainTextEdit* log_;
    // Set once Run has ended, whatever the outcome; until then Finish is off.
    bool done_ = false;
    bool finish_ = false;
};

}  // namespace

Kwup_CSheet::Kwup_CSheet(const std::string& arguments, bool uploadAllowed, intptr_t progressWindow, QWidget* parent)
    : QWizard(parent), m_args(Kwup_ReadArguments(arguments)), m_uploadAllowed(uploadAllowed) {
    setObjectName("KwupSheet");
    setWindowTitle(kCaption);
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::HaveHelpButton, false);
    // The import is given these copies by address, while the pages read the lists in m_args.
    m_refConfigurations = m_args.configurations;
    m_refResources = m_args.resources;
    m_refPous = m_args.pous;
    m_progressWindow = progressWindow;
    // Passed by way of QObject* for the same reason as the upload layer's window: the number has
    // to be the address of the QObject part.
    m_job.window = reinterpret_cast<intptr_t>(static_cast<QObject*>(this));
    // The wizard takes ownership of the pages. The ids are the values that nextId returns and
    // BackTo compares, and OnBack relies on TargetFiles being a TargetFilesPage.
    setPage(SelectSource, new SourcePage(*this));
    setPage(SelectFile, new FilePage(*this));
    setPage(TargetFiles, new TargetFilesPage(*this));
    setPage(LoadResource, new LoadPage(*this));
    setPage(XmlTree, new TreePage(*this));
    setPage(SelectConfig, new ConfigPage(*this));
    setPage(NameResource, new NamePage(*this));
    setPage(ImportResource, new ImportPage(*this));
    setStartId(SelectSource);
    // Back goes through OnBack, which may wait for the upload to stop.
    QAbstractButton* backButton = button(QWizard::BackButton);
    // Removes QWizard's own handling of the button. It has to come before the connect below, which
    // it would otherwise undo as well.
    disconnect(backButton, nullptr, this, nullptr);
    connect(backButton, &QAbstractButton::clicked, this, &Kwup_CSheet::OnBack);
}

void Kwup_CSheet::outputLine(const QString& line) {
    // The same line goes to the log, tidied, and unchanged to the progress window; either may be
    // absent.
    if (g_current) g_current->AppendLibraryLine(line);
    // The window is known here just as a QObject, so its slot is called by name. The direct
    // connection makes the call finish before the import continues.
    if (auto* window = reinterpret_cast<QObject*>(m_progressWindow))
        QMetaObject::invokeMethod(window, "outputLine", Qt::DirectConnection, Q_ARG(QString, line));
}

void Kwup_CSheet::ProgressBefore(int elementCount) {
    auto* window = reinterpret_cast<QObject*>(m_progressWindow);
    // A value of 0 means that the caller gave no progress window; the import then runs without
    // one.
    if (!window) return;
    QMetaObject::invokeMethod(window, "setTitleMsg", Qt::DirectConnection,
                              Q_ARG(QString, plat::codepage::Utf8ToQString(Kwup_Text(4463, "Importing Exchange File"))));
    QMetaObject::invokeMethod(window, "resetMsg", Qt::DirectConnection);
    // The range is two steps more than the elements: 3 POUs give 5. It is set after the reset and
    // before the window appears.
    QMetaObject::invokeMethod(window, "setOverallRangeMsg", Qt::DirectConnection, Q_ARG(int, elementCount + 2));
    QMetaObject::invokeMethod(window, "show", Qt::DirectConnection);
}

void Kwup_CSheet::ProgressAfter() {
    auto* window = reinterpret_cast<QObject*>(m_progressWindow);
    if (!window) return;
    QMetaObject::invokeMethod(window, "completeMsg", Qt::DirectConnection);
    QMetaObject::invokeMethod(window, "hide", Qt::DirectConnection);
}

Kwup_CSheet::~Kwup_CSheet() {
    // The connection ends before the layer is shut down, as both calls need the handle that exit
    // gives up.
    Disconnect();
    if (m_link.initialised) m_fizCalls.exit(m_link.handle);
    // The unpacked documents go with the wizard.
    if (!m_args.temporaryFolder.empty()) {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not let out. The test for an empty folder matters: the path would otherwise be a
        // "JalIMFiles" relative to the working directory.
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(m_args.temporaryFolder) / "JalIMFiles", ec);
    }
}

int Kwup_CSheet::nextId() const {
    // An exchange file goes from its page to the tree, the name and the import. A resource file
    // goes through the configuration to the name. An upload goes through the configuration, the
    // target's files and the transfer, and then joins one of the two. QWizard may ask at any time,
    // so nothing is changed here.
    switch (currentId()) {
        case SelectSource:
            return m_uploadFromTarget ? SelectConfig : SelectFile;
        case SelectFile:
        case LoadResource:
            // An uploaded resource file skips the choice of the configuration, which was already
            // made before the upload.
            return m_job.exchangeFile ? XmlTree : (currentId() == SelectFile ? SelectConfig : NameResource);
        case TargetFiles:
            return LoadResource;
        case XmlTree:
            // A whole project and the parts from kind 5 on are imported without a name being
            // chosen; configurations, resources and POUs pass through the name page.
            return m_job.elementKind == 0 || m_job.elementKind >= 5 ? ImportResource : NameResource;
        case SelectConfig:
            return m_uploadFromTarget ? TargetFiles : NameResource;
        case NameResource:
            return ImportResource;
        default:
            return -1;
    }
}

const Kwup_SFizEntries* Kwup_CSheet::Fiz() {
    // One attempt per wizard: a library that did not load the first time is not looked for again.
    if (!m_fizTried) {
        m_fizTried = true;
        m_fiz = plat::modules::Module::Load("Fiz");
        if (m_fiz) m_fizCalls = Kwup_BindFiz(*m_fiz);
    }
    // A library that lacks an entry counts as missing, so callers that get a pointer can use its
    // functions without testing them one by one.
    return m_fizCalls.Complete() ? &m_fizCalls : nullptr;
}

void Kwup_CSheet::uploadNotify(qint64 parameter) {
    // Before initialisation there is no handle to query, so the notification is dropped.
    if (!m_link.initialised) return;
    void* context = nullptr;
    // The parameter merely identifies the event; its contents are fetched into m_event. The pages
    // read them from there when the signal is emitted next.
    m_fizCalls.queryGet(m_link.handle, &m_event, static_cast<intptr_t>(parameter), &context);
    emit uploadEvent();
}

void Kwup_CSheet::reject() {
    // Cancel leads here. During a connection attempt it is just noted, and
    // TargetFilesPage::OnEvent calls reject again when the outcome is known.
    if (m_link.connecting) {
        m_link.cancelRequested = true;  // the connection's event ends the wizard
        return;
    }
    if (m_link.uploading && m_link.connected) {
        // Noted before the abort is asked for, so that the event finds the flag whenever it comes.
        // If the abort fails no such event is awaited, the flag is taken back and the wizard
        // closes at once.
        m_link.cancelRequested = true;  // the upload's aborted event closes the wizard
        if (AbortUpload()) return;
        m_link.cancelRequested = false;
    }
    Close();
}

void Kwup_CSheet::Close() {
    Disconnect();
    // Calls the base class by name: the override above could put the closing off again.
    QWizard::reject();
}

bool Kwup_CSheet::AbortUpload() {
    const int32_t status =
        m_fizCalls.abortUpload(m_link.handle, m_targetFiles[static_cast<size_t>(m_selectedTargetFile)].id, this);
    // True tells the caller to wait for the upload's end event. On statuses 5 and 6 the error is
    // shown and the upload counts as over, so the caller goes on by itself.
    if (status != 5 && status != 6) return true;
    Ask(status == 6 ? Kwup_Text(4407, "A timeout error occurs") : Kwup_Text(4408, "An internal error occurs"), usermsg::MB_OK | usermsg::MB_ICONERROR);
    m_link.uploading = false;
    return false;
}

void Kwup_CSheet::OnBack() {
    const int from = currentId();
    if (from == TargetFiles && m_link.connecting) return;  // the connection's event comes first
    if (from == LoadResource && m_link.connected && m_link.uploading) {
        // Works like Cancel in reject: LoadPage::OnEvent makes the step back once the upload has
        // stopped.
        m_link.backRequested = true;  // the upload's aborted event goes back
        if (AbortUpload()) return;
        m_link.backRequested = false;
    }
    back();
    // From the pages after an upload, Back leads to the target's files,
    // connected again (the upload's Next ended the connection).
    if ((from == XmlTree || from == NameResource) && currentId() == LoadResource) back();
    // The page's list is still shown, and it is fetched again after connecting only if
    // m_refreshNeeded is set.
    if (currentId() == TargetFiles && !m_link.connected && !m_link.connecting)
        static_cast<TargetFilesPage*>(page(TargetFiles))->Connect();
}

void Kwup_CSheet::Disconnect() {
    // Called from several places that may follow one another, such as an error and then the step
    // back. The second call finds the flags down and does not reach the layer.
    if (m_link.initialised && (m_link.connected || m_link.connecting)) m_fizCalls.disconnect(m_link.handle, this);
    m_link.connected = m_link.connecting = m_link.listing = m_link.uploading = false;
}

const plat::modules::Module* Kwup_CSheet::Jal() {
    // Like Fiz, tried once; a null result is kept and tells callers that the import library is
    // missing.
    if (!m_jalTried) m_jal = plat::modules::Module::Load("Jal");
    m_jalTried = true;
    return m_jal.get();
}

Kwup_SJalEntries Kwup_CSheet::JalEntries() {
    // Without the library the structure goes back as constructed. ImportPage::Run tests Jal()
    // first and does not start an import in that case.
    Kwup_SJalEntries e;
    if (const auto* jal = Jal()) {
        // The function type is taken from the structure's own member, so a signature is written in
        // one place and cannot differ here.
        e.importResourceWithName = jal->Entry<decltype(e.importResourceWithName)>("Jal_ImportResourceWithName");
        e.importProject = jal->Entry<decltype(e.importProject)>("Jal_ImportXMLProject");
        e.importConfig = jal->Entry<decltype(e.importConfig)>("Jal_ImportXMLConfig");
        e.importResource = jal->Entry<decltype(e.importResource)>("Jal_ImportXMLResource");
        e.importPou = jal->Entry<decltype(e.importPou)>("Jal_ImportXMLPOU");
        e.importSubData = jal->Entry<decltype(e.importSubData)>("Jal_ImportXMLResourceSubData");
    }
    return e;
}

bool Kwup_CSheet::ReadResourceInfo(std::string* name, int32_t* number) {
    using InfoFn = int32_t (*)(const char*, char*, int32_t*);
    const auto* jal = Jal();
    auto info = jal ? jal->Entry<InfoFn>("Jal_GetImportResourceInfo") : nullptr;
    char buffer[512] = {};
    int32_t value = 0;
    // The results are written after this test only, so on failure the caller's values stay, such
    // as "Resource1" and 1 in NamePage.
    if (!info || !info(m_job.file.c_str(), buffer, &value)) return false;
    *name = buffer;
    *number = value;
    return true;
}

bool Kwup_CSheet::ReadExchangeFile(std::string* why) {
    using UnpackFn = int32_t (*)(const char*, const char*, const char*, void*);
    const auto* jal = Jal();
    auto unpack = jal ? jal->Entry<UnpackFn>("Jal_GetXMLImportInfoFile") : nullptr;
    // The comma sets the reason and then yields false, which keeps each failure a single
    // statement.
    if (!unpack) return *why = "The import and export library cannot be loaded.", false;
    // The library unpacks the file into documents, of which info.xml describes the contents.
    // Anything but 1 is a failure, and the tree read before is then still in place.
    if (unpack(m_job.file.c_str(), m_args.projectFolder.c_str(), m_args.settingsFolder.c_str(), nullptr) != 1)
        return *why = m_job.file + " cannot be unpacked: it is not an exchange file or it is damaged.", false;
    // From here on the old tree is given up. Clearing m_treeFile makes sure that a failure below
    // is not mistaken later for a file already read.
    m_treeReload = true;
    m_treeFile.clear();
    QFile file(plat::codepage::Utf8ToQString(m_args.temporaryFolder + "/JalIMFiles/info.xml"));
    QXmlStreamReader reader;
    // If the document cannot be opened the reader has nothing to read, the tree stays empty and
    // the test after the loop refuses the file.
    if (file.open(QIODevice::ReadOnly)) reader.setDevice(&file);
    // Every element of the document, each below the one that holds it.
    m_tree = Kwup_CElementTree();
    // The elements whose end tag is still to come, innermost last. For a root holding two
    // children, the root is added with parent -1, the first child below it and removed at its end
    // tag, and the second again below the root.
    std::vector<int> open;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto text = [&](const char* attribute) {
                // Names and comments are the project's 8-bit texts.
                std::string bytes;
                // An attribute that is not there gives an empty text, which for the name leads to
                // the fallback below.
                plat::codepage::FromQString(reader.attributes().value(attribute).toString(), bytes);
                return bytes;
            };
            if (open.empty() && !m_tree.Elements().empty()) break;  // one root only
            const std::string fileName = text("fileName");
            std::string name = text("name");
            // The import library lists a resource's POUs by their document
            // alone ("<configuration>.<resource>.<POU>.xml").
            if (name.empty()) name = Kwup_NameOfDocument(fileName);
            open.push_back(m_tree.Add(open.empty() ? -1 : open.back(),
                                      plat::codepage::QStringToUtf8(reader.name().toString()), name,
                                      text("comment"), fileName));
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            open.pop_back();
        }
    }
    // A document that breaks off in the middle is refused as a whole, and so is one whose root is
    // of no importable kind. The tree is emptied so that no partial one can be shown.
    if (reader.hasError() || m_tree.Elements().empty() || m_tree.Elements().front().kind < 0) {
        m_tree = Kwup_CElementTree();
        return *why = m_job.file + " holds no element that can be imported.", false;
    }
    // Called once the last element is in.
    m_tree.Loaded();
    // Recorded on success only; FilePage compares it to decide whether the tree can be kept.
    m_treeFile = m_job.file;
    const Kwup_STreeElement& root = m_tree.Elements().front();
    // The job starts out with the whole root. TreePage::validatePage replaces this by what the
    // user marked.
    m_job.elementKind = root.kind;
    m_job.names = {root.name};
    m_job.fileNames = {root.fileName};
    return true;
}

namespace {
// Loading the library chooses its language module; unloading it frees it.
const struct KwupLanguageLoad {
    // Runs as a static object's constructor, that is, before the library's functions are called
    // from outside.
    KwupLanguageLoad() { Kwup_LoadLanguageModule(); }
} g_languageLoad;
}  // namespace

extern "C" int32_t Kwup_Start(const char* arguments, int32_t uploadAllowed, int32_t, int32_t* result1,
                              int32_t* result2, int32_t* reselect, int32_t* noImportRan, intptr_t progressWindow,
                              const char* file, const char*) {
    // Runs the wizard modally and returns when it has closed. The sheet is local, so its
    // destructor disconnects and removes the unpacked documents before the caller goes on.
    Kwup_CSheet sheet(arguments ? arguments : "", uploadAllowed != 0, progressWindow);
    // With a file given, no page asks anything: the file is taken as a resource file for the first
    // connection, under the name and number it carries, and the wizard starts on the import page.
    if (file && *file) {
        sheet.m_job.file = file;
        sheet.m_job.exchangeFile = false;
        sheet.m_startedWithFile = true;
        sheet.m_selectedConnection = sheet.m_args.connections.empty() ? nullptr : &sheet.m_args.connections.front();
        if (sheet.m_selectedConnection) sheet.m_job.connection = sheet.m_selectedConnection->GetName();
        sheet.ReadResourceInfo(&sheet.m_job.resourceName, &sheet.m_job.resourceNumber);
        // Has to be set before exec, which shows the start page.
        sheet.setStartId(Kwup_CSheet::ImportResource);
    }
    sheet.exec();
    // Each result pointer may be null. The values are written however the wizard ended, including
    // a cancel.
    if (result1) *result1 = sheet.m_job.results[0];
    if (result2) *result2 = sheet.m_job.results[1];
    if (reselect) *reselect = sheet.m_reselect ? 1 : 0;
    if (noImportRan) *noImportRan = sheet.m_noImportRan ? 1 : 0;
    // Tells of the import and not of the dialog: closing by Cancel after a successful import still
    // gives 1.
    return sheet.m_importSucceeded ? 1 : 0;
}
