// The version-control commands of the document. A check-in writes the
// project, a configuration, a resource or a POU as its XML documents (with
// their companion files) into the working folder "<project>/VSC" and hands
// them to the version-control module, which keeps them in the project's
// repository under a tag of the element's kind and version. The history of
// an element lets the user pick a version; its documents are fetched into
// the working folder and written back into the project database, and the
// project is opened again.
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "database/server/Ruk_CDataServer.h"
#include "platform/Vok/Vok.h"
#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "toolchain/controller/Tov_Exports.h"
#include "workbench/dialogs/Zam_CDlgVersionControl.h"
#include "workbench/dialogs/Zam_Ciro.h"
#include "workbench/dialogs/Zam_HistoryLog.h"
#include "workbench/dialogs/Zam_VersionTrees.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_CPOUTree.h"
#include "xml/Quenxml_CProjectTree.h"
#include "xml/Quenxml_CResourceTree.h"

namespace {

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;

// Turns the check-in and history commands into calls of the version-control module. An id is
// resolved to a kind, the kind to an element of the selection, and that element goes to CheckIn or
// GetFromHistory. Both first call PrepareVersionControl, whose empty result stops them, and both
// pass XML documents through "<project>/VSC" with a tree made for the kind: a check-in fills it
// from the database and saves it, a get loads it and writes it back. The progress dialog is
// registered with the module meanwhile and must be unregistered before the command ends. A get
// finishes by reloading the project.
enum : int {
    ID_CHECK_IN_PROJECT = 990,
    ID_CHECK_IN_CONFIGURATION = 991,
    ID_CHECK_IN_RESOURCE = 992,
    ID_CHECK_IN_POU = 993,
    // The history ids repeat the check-in ids' order of kinds, four higher. KindOfCommand and
    // ChooseVersionControlCommand compute with these distances, so the eight numbers must stay
    // consecutive and in this order.
    ID_HISTORY_PROJECT = 994,
    ID_HISTORY_CONFIGURATION = 995,
    ID_HISTORY_RESOURCE = 996,
    ID_HISTORY_POU = 997,
    // These two stand for whichever of the eight commands fits the selection. They lie outside the
    // range 990 to 997 and must be resolved by ChooseVersionControlCommand before KindOfCommand
    // sees them.
    ID_CHECK_IN = 7048,
    ID_HISTORY = 7049,
};

constexpr const char* kCloseDocuments = "Please close all documents before Check in!";
constexpr const char* kCheckInCancelled = "Check in cancelled by user.";
constexpr const char* kCheckInFailed = "Check in failed.";
constexpr const char* kGetFailed = "Get failed.";
constexpr const char* kImportError = "Error: An error occured while importing XML data.";

// g_enabled means something only once g_enabledKnown is true; until then the module has not been
// asked.
bool g_enabledKnown = false;
bool g_enabled = false;

// The one-letter kind code of check-in comments and tags.
std::string KindCode(int kind) {
    switch (kind) {
        case ZAM_TYPE_PROJECT: return "P";
        case ZAM_TYPE_CONFIGURATION: return "C";
        case ZAM_TYPE_RESOURCE: return "R";
        case ZAM_TYPE_PROGRAM: return "O";
        default: return "";
    }
}

// Makes a version label usable in tags and check-in comments: "1.12" becomes "1-12".
std::string DotsToDashes(std::string text) {
    for (char& c : text)
        if (c == '.') c = '-';
    return text;
}

// The workbench version: the about module's version text up to its first
// blank; empty without the module.
std::string WorkbenchVersion() {
    const auto about = plat::modules::Module::Load("Cebabout");
    auto number = about ? about->Entry<int (*)(char*, int32_t)>("GetVersionNumber") : nullptr;
    if (!number) return {};
    char text[256] = {};
    number(text, static_cast<int32_t>(sizeof text));
    // Ends the text even if the module filled all 256 bytes.
    text[sizeof text - 1] = '\0';
    const std::string version = text;
    // Without a blank, find returns npos and the whole text is kept; "5.2 build 7" gives "5.2".
    return version.substr(0, version.find(' '));
}

// A document's lines and progress on the progress dialog; its questions
// go to the user in message boxes and the resource number dialog, and its
// clean request to the main window.
class ProgressOutput : public Quenxml_IOutput {
public:
    explicit ProgressOutput(Zam_CDlgProgress* progress) : m_progress(progress) {}
    void OutputLine(const std::string& line, int kind) override {
        if (m_progress) m_progress->OnOutputLine(kind, line);
    }
    void Progress(int message, int value) override {
        if (!m_progress) return;
        // An update with value 0 is passed on as a step of 0; other values, however large, count
        // as one step.
        if (message == QUENXML_PROGRESS_UPDATE) m_progress->StepIt(value == 0 ? 0 : 1);
        if (message == QUENXML_PROGRESS_SET) m_progress->OnSetCurrentRangeMsg(value);
        if (message == QUENXML_PROGRESS_STEP) m_progress->OnExtendCurrentRangeMsg(value);
    }
    // The answer is the button's own number: Yes 6, No 7; OK 1, Cancel 2.
    int AskYesNo(const std::string& question) override {
        return usermsg::MessageBox(question, Zam_AppCaption(), usermsg::MB_YESNO | usermsg::MB_ICONQUESTION);
    }
    int AskOkCancel(const std::string& question) override {
        return usermsg::MessageBox(question, Zam_AppCaption(), usermsg::MB_OKCANCEL | usermsg::MB_ICONQUESTION);
    }
    // The resource number dialog: 1 with the number typed and OK, 0 when it
    // was closed.
    int AskNumber(const std::string& message, int32_t& number) override {
        // The dialog starts with the caller's number, which is overwritten on OK only, so closing
        // it leaves the argument as it was.
        Zam_CDlgResourceNumber dialog(message, number, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return 0;
        number = dialog.m_number;
        return 1;
    }
    // Without a main window nothing is cleaned.
    void CleanProjectFiles() override {
        if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->OnCleanProject();
    }

private:
    // Not owned, and may be null: lines and progress are then dropped, while the questions still
    // reach the user.
    Zam_CDlgProgress* m_progress;
};

void ProgressLine(Zam_CDlgProgress* progress, const std::string& text, int kind = 0) {
    if (progress) progress->OnOutputLine(kind, "doc:" + text + ".");
}

// The element a command acts on: the project, or the configuration, the
// resource or the program of the selected element; null when it has none.
Zam_CProjectElement* CommandElement(Zam_CDocArchitecture& doc, int kind) {
    // The project needs no selection, so its commands work with nothing selected.
    if (kind == ZAM_TYPE_PROJECT) return doc.GetProject();
    Zam_CProjectElement* selected = doc.GetSelectedElement();
    if (!selected) return nullptr;
    switch (kind) {
        case ZAM_TYPE_CONFIGURATION: return selected->GetConfiguration();
        case ZAM_TYPE_RESOURCE: return selected->GetResource();
        // The configuration and the resource are asked of the selected element, but a program must
        // itself be the selection; an element of another type gives null.
        case ZAM_TYPE_PROGRAM: return selected->GetType() == ZAM_TYPE_PROGRAM ? selected : nullptr;
        default: return nullptr;
    }
}

// Both groups map onto the same four kinds: 993 gives 3, the program, and 996 gives 6 % 4 = 2, the
// resource. The id must lie in 990 to 997; 7048 would also yield an index, but a meaningless one,
// so the callers check the range first.
int KindOfCommand(int id) {
    static const int kinds[] = {ZAM_TYPE_PROJECT, ZAM_TYPE_CONFIGURATION, ZAM_TYPE_RESOURCE, ZAM_TYPE_PROGRAM};
    return kinds[(id - ID_CHECK_IN_PROJECT) % 4];
}

// The file name of an element's documents: "Project", the configuration's
// name, or the names of configuration, resource and POU joined by points.
std::string ElementFileName(Zam_CProjectElement* element, int kind) {
    // Either may be null, as for the project itself; its name then counts as empty. A POU "Pump"
    // in resource "Res1" of "Config1" becomes "Config1.Res1.Pump", the base name of its .xml and
    // .stf files.
    Zam_CConfiguration* configuration = element->GetConfiguration();
    Zam_CResource* resource = element->GetResource();
    const std::string c = configuration ? configuration->GetName() : std::string();
    const std::string r = resource ? resource->GetName() : std::string();
    switch (kind) {
        case ZAM_TYPE_PROJECT: return "Project";
        case ZAM_TYPE_CONFIGURATION: return c;
        case ZAM_TYPE_RESOURCE: return c + "." + r;
        case ZAM_TYPE_PROGRAM: return c + "." + r + "." + element->GetName();
        default: return {};
    }
}

void ShowEmptyOutputBar(Zam_CMainFrame* frame) {
    if (!frame || !frame->GetBuildBar()) return;
    frame->GetBuildBar()->show();
    frame->GetBuildBar()->ClearOutput();
}

// Replaces `destination` by `source` when the source exists.
// Centres a dialog over the main window, kept on the main window's screen.
void PlaceOverMainWindow(QDialog& dialog, QWidget* main) {
    if (!main) return;
    // Settles the size first, since the centring below computes with it before the dialog is
    // shown.
    dialog.adjustSize();
    const QRect over = main->frameGeometry();
    QRect placed(QPoint(0, 0), dialog.frameGeometry().size());
    placed.moveCenter(over.center());
    if (const QScreen* screen = main->screen()) {
        const QRect area = screen->availableGeometry();
        // Right and bottom are limited before left and top, so the upper left corner wins when the
        // dialog is larger than the screen. With a screen from 0 to 1919 and a dialog 2000 wide,
        // the right edge moves to 1919, which puts the left at -80, and the last steps bring it
        // back to 0.
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
    }
    dialog.move(placed.topLeft());
}

// Replaces the destination when the source is a regular file. A missing source leaves the
// destination untouched, so a version without that companion file keeps the one in the project. A
// missing destination is no obstacle, because the error codes of the first two steps are not
// looked at.
void ReplaceFile(const std::string& source, const std::string& destination) {
    std::error_code error;
    if (!fs::is_regular_file(source, error)) return;
    fs::permissions(destination, fs::perms::owner_write, fs::perm_options::add, error);
    fs::remove(destination, error);
    fs::copy_file(source, destination, error);
}

}  // namespace

// Asks the module on the first call or on a refresh and answers from the stored flag otherwise,
// which keeps the frequent enabling checks cheap. Without a project structure the program's own
// folder takes the place of the installed binaries folder. The answer stands until a refresh, even
// if the structure becomes available later.
bool Zam_IsVersionControlEnabled(bool refresh) {
    if (!g_enabledKnown || refresh) {
        CZamApp* app = Zam_GetApp();
        Zam_CProjectStructure* structure = app ? app->GetProjectStructure() : nullptr;
        const std::string bin = structure ? structure->GetInstallValue(RUK_FOLDER_BINARIES) : plat::paths::ModuleDir();
        g_enabled = Zam_CiroIsEnabled(bin) != 0;
        g_enabledKnown = true;
    }
    return g_enabled;
}

void Zam_CDocArchitecture::DeleteFolderTree(const std::string& folder, int recurse, int remove) {
    Zam_CProject::DeleteDir(folder, recurse, remove);
}

// Makes the destination an exact copy instead of merging into it: what was there is deleted first.
// CheckIn relies on this when it restores the repository. The source must not lie inside the
// destination, or it would be deleted before it is copied.
void Zam_CDocArchitecture::CopyFolderTree(const std::string& source, const std::string& destination) {
    DeleteFolderTree(destination, 1, 1);
    std::error_code error;
    fs::create_directories(destination, error);
    Zam_CProject::CopyFolderTree(source, destination);
}

void Zam_CDocArchitecture::ShowOutputLine(const std::string& text) {
    if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->OnOutputLine(0, QString::fromStdString("doc:" + text));
}

// Returns the repository's path, or an empty string when the command must not go on: no project,
// no path, an open editor or dictionary, or a save cancelled by the user. Callers treat empty as a
// quiet stop, since the user has been told or has chosen it.
std::string Zam_CDocArchitecture::PrepareVersionControl() {
    if (!m_pProject) return {};
    // A project that already has a repository path keeps it; the default under the working folder
    // is set only for an empty one.
    if (m_pProject->GetVSCRepositoryPathRaw().empty()) {
        m_pProject->SetVSCRepositoryName("repository");
        m_pProject->SetVSCRepositoryPath(ProjectFolder() + "/VSC", 0);
    }
    std::error_code error;
    fs::create_directories(ProjectFolder() + "/VSC", error);
    std::string repository = m_pProject->GetVSCRepositoryPath(1);
    if (repository.empty()) return {};
    if (Zam_IsEditorOrDictionaryOpen(0)) {
        Zam_ShowOpenDocumentsRefusal(kCloseDocuments, Zam_AppCaption());
        return {};
    }
    // Only a cancelled save stops the command; an unmodified document is not saved at all.
    if (IsModified() && SaveProjectDocument(0) == ZAM_SAVE_CANCELLED) return {};
    return repository;
}

// No value means the id is not one of these commands; false means it is, but cannot run now. For
// the two general ids the call also updates the menu text in m_CommandTexts, so it has a side
// effect beyond its answer.
std::optional<bool> Zam_CDocArchitecture::IsVersionControlCommandEnabled(int id) {
    if (id == ID_CHECK_IN || id == ID_HISTORY) {
        const int chosen = ChooseVersionControlCommand(id);
        // The entry names the kind it stands for: "Check-in POU", "View
        // Resource History".
        const std::string kind = chosen != 0 ? Zam_VersionKindWord(KindOfCommand(chosen)) : std::string();
        if (kind.empty())
            m_CommandTexts.erase(id);
        else
            m_CommandTexts[id] = id == ID_CHECK_IN ? "Check-in " + kind : "View " + kind + " History";
        // The recursion goes one level deep, because a chosen id is always one of the eight
        // specific ones.
        return chosen != 0 && IsVersionControlCommandEnabled(chosen).value_or(false);
    }
    if (id < ID_CHECK_IN_PROJECT || id > ID_HISTORY_POU) return std::nullopt;
    if (!m_pProject || Tov_IsThreadRunning() != 0 || !Zam_IsVersionControlEnabled(false)) return false;
    const bool checkIn = id <= ID_CHECK_IN_POU;
    // A read-only document bars the check-in commands but leaves the history commands to the
    // checks below.
    if (checkIn && IsReadOnly()) return false;
    const int kind = KindOfCommand(id);
    // In single resource mode just the resource and POU commands remain.
    if ((kind == ZAM_TYPE_PROJECT || kind == ZAM_TYPE_CONFIGURATION) && IsSingleResourceMode()) return false;
    return CommandElement(*this, kind) != nullptr;
}

// Picks the specific id for a general one, or 0 when none fits. The kind's place is added to the
// first id of its group: the history of a selected resource is 994 + 2 = 996.
int Zam_CDocArchitecture::ChooseVersionControlCommand(int id) {
    const int base = id == ID_CHECK_IN ? ID_CHECK_IN_PROJECT : ID_HISTORY_PROJECT;
    const std::vector<Zam_CProjectElement*>* list = ActiveSelectionList();
    // A selection list with entries has no single element to act on, so no command is offered.
    if (list && !list->empty()) return 0;
    Zam_CGraphItem* item = GetSelectedItem();
    // Nothing selected stands for the project, whose command is the first of its group.
    if (!item) return base;
    Zam_CProjectElement* selected = GetSelectedElement();
    if (!selected) return 0;
    switch (selected->GetType()) {
        case ZAM_TYPE_PROGRAM: return base + 3;
        case ZAM_TYPE_RESOURCE: return base + 2;
        case ZAM_TYPE_CONFIGURATION: return base + 1;
        // Any other element stands for the resource it belongs to; outside a resource there is no
        // command.
        default: return selected->GetResource() ? base + 2 : 0;
    }
}

// True says the id belongs here, not that something was done: a missing element, a cancelled
// dialog and a failed check-in also give true. The read-only state, a running toolchain thread and
// single resource mode are tested in IsVersionControlCommandEnabled and not again here, so callers
// ask that first.
std::optional<bool> Zam_CDocArchitecture::RunVersionControlCommand(int id) {
    if (id == ID_CHECK_IN || id == ID_HISTORY) {
        const int chosen = ChooseVersionControlCommand(id);
        if (chosen != 0) RunVersionControlCommand(chosen);
        return true;
    }
    if (id < ID_CHECK_IN_PROJECT || id > ID_HISTORY_POU) return std::nullopt;
    if (!m_pProject || !Zam_IsVersionControlEnabled(false)) return true;
    const int kind = KindOfCommand(id);
    Zam_CProjectElement* element = CommandElement(*this, kind);
    if (!element) return true;
    if (id <= ID_CHECK_IN_POU)
        CheckIn(element, kind);
    else
        GetFromHistory(element, kind);
    return true;
}

// Returns 1 after a successful check-in, and also when an unchanged element is skipped by the
// user's option; 0 stands for a refusal, a cancel or a failure.
int Zam_CDocArchitecture::CheckIn(Zam_CProjectElement* element, int kind) {
    if (!element || !m_pProject || !m_pStructure) return 0;
    const std::string repository = PrepareVersionControl();
    if (repository.empty()) return 0;
    const std::string projectFolder = ProjectFolder();
    const std::string working = projectFolder + "/VSC";
    const std::string bin = m_pStructure->GetInstallValue(RUK_FOLDER_BINARIES);
    // The documents of the last check-in or get go; the repository stays.
    DeleteFolderTree(working, 0, 0);
    {
        // The options object is built just to read the stored setting and is not shown; the inner
        // block ends it before the check-in dialog opens.
        Zam_CDlgVSCOptions options(projectFolder);
        if (options.m_alwaysCheckInOnlyModified && element->GetVSCStatus() == ZAM_VSC_UNCHANGED) return 1;
    }
    Zam_CDlgCheckIn dialog(element, Zam_GetMainFrame());
    if (dialog.exec() != QDialog::Accepted) {
        ShowOutputLine(kCheckInCancelled);
        return 0;
    }
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    ShowEmptyOutputBar(frame);
    // The repository is kept aside in a private folder of our own until the
    // check-in has succeeded, and put back when it fails.
    std::string backupBase = plat::profile::GetString(m_pStructure->GetSettingsFile(), "KV377", "PyxTmp", "");
    if (backupBase.empty()) backupBase = fs::temp_directory_path().string();
    std::string pattern = backupBase + "/VSC-XXXXXX";
    // mkdtemp creates the folder and replaces the X's in the pattern itself, so the pattern then
    // holds the real path. On failure it returns null and the backup path stays empty.
    const std::string backup = ::mkdtemp(pattern.data()) ? pattern : std::string();
    // Without a backup a failed check-in could not be undone, so the command ends here. No
    // progress dialog is open yet, which is why a plain return is enough.
    if (backup.empty()) {
        ShowOutputLine(std::string(kCheckInFailed) + " The repository cannot be backed up in " + backupBase + ".");
        return 0;
    }
    CopyFolderTree(repository, backup);
    const std::string title = "Check in of " + element->GetName();
    ShowOutputLine(title);
    const std::string version = WorkbenchVersion();
    const std::string logPath = projectFolder + "/Ciro.log";
    Zam_CDlgProgress* progress = Zam_OpenProgressDialog(title, logPath, element->GetChildCount() + 4, frame);
    Zam_CiroSetProgressOutput(progress, logPath.c_str());
    ProgressLine(progress, "Exporting data to XML");

    // Declared before the tree, which is given its address; locals are destroyed in reverse order,
    // so the output outlives the tree.
    ProgressOutput output(progress);
    std::unique_ptr<Quenxml_CWBTree> tree =
        Zam_MakeVersionTree(kind, element, projectFolder, working, bin, &output, m_pStructure->GetDataServer());
    const std::string fileName = ElementFileName(element, kind);
    const std::string document = working + "/" + fileName + ".xml";
    // Once the progress dialog is registered, each way out goes through this: it completes the
    // dialog and takes it away from the module, which would otherwise keep a pointer to it.
    auto finish = [&](int result, const std::string& line) {
        ProgressLine(progress, line);
        progress->StepIt(1);
        progress->Complete();
        Zam_CiroSetProgressOutput(nullptr, nullptr);
        if (CZamApp* app = Zam_GetApp()) app->RefreshAllViews();
        return result;
    };
    // The three steps depend on each other and stop at the first failure. The repository has not
    // been touched yet, so the backup is dropped without being copied back.
    if (!tree || !Zam_MakeVersionTreeFromDatabase(*tree, kind, element) || !tree->SaveToXML(document, 1, 1)) {
        DeleteFolderTree(backup, 1, 1);
        return finish(0, kCheckInFailed);
    }
    std::vector<std::string> files = tree->GetFileList();
    if (kind == ZAM_TYPE_PROGRAM) {
        // The cast holds because Zam_MakeVersionTree was given this same kind. A POU's source goes
        // in front of the other companions, and only if CopySTF reports success.
        if (static_cast<Quenxml_CPOUTree&>(*tree).CopySTF(fileName)) files.insert(files.begin(), working + "/" + fileName + ".stf");
    } else if (kind == ZAM_TYPE_CONFIGURATION) {
        const std::string bitmap = projectFolder + "/" + element->GetFolderName() + "/Config.bmp";
        std::error_code error;
        // The bitmap is optional: a configuration without a folder or without the picture is
        // checked in all the same, as is one whose copy fails.
        if (!element->GetFolderName().empty() && fs::is_regular_file(bitmap, error) &&
            fs::copy_file(bitmap, working + "/Config.bmp", fs::copy_options::overwrite_existing, error))
            files.insert(files.begin(), working + "/Config.bmp");
    }
    // Each file once, the element's document first.
    std::vector<std::string> ordered = {document};
    // Drops repeats, including the document itself if the tree lists it. The loop over the
    // companions below starts at index 1 and relies on the document standing at 0.
    for (const std::string& file : files)
        if (std::find(ordered.begin(), ordered.end(), file) == ordered.end()) ordered.push_back(file);

    progress->SetRange(0, 6);
    ProgressLine(progress, "Performing Check in");
    const std::string code = KindCode(kind);
    std::string label;
    // A protected element's log records a check value of the password in
    // force: a POU protected by its resource's or its project's password has
    // a plain document but a scrambled source, which a later comparison
    // unscrambles once the user typed that password. The log never holds
    // the key itself.
    std::string password;
    // Stays empty for an element without password protection and for one whose type does not
    // derive from the protected element.
    if (auto* guarded = dynamic_cast<Zam_CProtectedElement*>(element); guarded && guarded->IsPasswordProtected())
        password = Zam_CheckInPasswordField(guarded->GetPassword());
    // The element's document goes first because this call yields the label from which the
    // companions' comment and the common tag are built. If it fails, no companion is checked in.
    bool done = Zam_CiroCheckIn(repository, document, Zam_CheckInMessage(version, password, code, dialog.m_comment), false,
                                label, working) != 0;
    if (done) {
        // For a POU with label "1.3" this is "O:1-3", the field where the document's own comment
        // has just "O"; the tag added at the end is "O1-3". The companions' comments thus name the
        // element version they belong to.
        const std::string tagText = code + ":" + DotsToDashes(label);
        const std::string comment = Zam_CheckInMessage(version, " ", tagText, dialog.m_comment);
        std::vector<std::string> collected;
        for (size_t i = 1; i < ordered.size() && done; ++i) {
            // A protected source is checked in on its own with the flag set to true, while the
            // remaining files are collected for one joint call. Its label goes into a separate
            // variable, so the element's label stays intact for the tag.
            const bool source = ordered[i].size() > 4 && ordered[i].compare(ordered[i].size() - 4, 4, ".stf") == 0;
            if (source && Zam_IsProtectedFile(ordered[i])) {
                std::string single;
                done = Zam_CiroCheckIn(repository, ordered[i], comment, true, single, working) != 0;
            } else {
                collected.push_back(ordered[i]);
            }
        }
        if (done && !collected.empty()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            done = Zam_CiroCheckInMultiple(repository, collected, comment, working) != 0;
            QApplication::restoreOverrideCursor();
        }
        // The tag covers the document and its companions alike, which joins files with revisions
        // of their own into one version of the element.
        if (done) done = Zam_CiroAddTag(repository, code + DotsToDashes(label), ordered, working) != 0;
    }
    std::string line;
    if (done) {
        line = "Checked-in " + fileName + " into source control.";
        // The status is set and the document marked modified before saving, so that the save has a
        // change to store and the element is known as unchanged from now on.
        element->SetVSCStatus(ZAM_VSC_UNCHANGED, 1, 0);
        SetModifiedFlag(1);
        SaveProjectDocument(0);
        DeleteFolderTree(backup, 1, 1);
    } else {
        line = kCheckInFailed;
        // Replaces the whole repository, not just the files that failed: if the document went in
        // but a companion did not, neither revision remains.
        CopyFolderTree(backup, repository);
        DeleteFolderTree(backup, 1, 1);
    }
    ShowOutputLine(line);
    RedrawAllViews();
    return finish(done ? 1 : 0, line);
}

// Returns 0 only when the command could not begin; closing the history without a choice, and a
// failed load or import, also return 1. The caller's element must not be used afterwards, because
// the project is reopened.
int Zam_CDocArchitecture::GetFromHistory(Zam_CProjectElement* element, int kind) {
    if (!element || !m_pProject || !m_pStructure) return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        // Restores the cursor on every return, including the early ones below.
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    const std::string repository = PrepareVersionControl();
    if (repository.empty()) return 0;
    const std::string kindWord = Zam_VersionKindWord(kind);
    const std::string fileName = ElementFileName(element, kind);
    if (kindWord.empty()) return 0;
    const std::string projectFolder = ProjectFolder();
    const std::string working = projectFolder + "/VSC";
    const std::string bin = m_pStructure->GetInstallValue(RUK_FOLDER_BINARIES);
    // A project got from the history brings the password it had then.
    const std::string oldPassword = kind == ZAM_TYPE_PROJECT ? m_pProject->GetPassword() : std::string();
    std::string newPassword = oldPassword;
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    ShowEmptyOutputBar(frame);
    // Three access states count as locked. The flag is handed to the history dialog and has no
    // other use here.
    const int access = element->GetAccessibilityStatus(1);
    const int locked = access == ZAM_ACCESS_READ_ONLY || access == ZAM_ACCESS_LOCKED_BY_USER ||
                       access == ZAM_ACCESS_LOCKED_BY_PASSWORD;
    const std::string title = "Getting " + element->GetName() + " from history";
    const std::string logPath = projectFolder + "/Ciro.log";
    Zam_CDlgProgress* progress = Zam_OpenProgressDialog(title, logPath, 0, frame);
    // The dialog is needed already as the parent of the history dialog and as the module's output,
    // but has no progress to show before a version is chosen.
    progress->hide();
    // The working folder keeps only the repository.
    DeleteFolderTree(working, 0, 1);
    std::error_code error;
    fs::create_directories(working, error);
    Zam_CiroSetProgressOutput(progress, logPath.c_str());

    bool fetched = false;
    {
        // The dialog goes before its parent, the progress dialog, which sits
        // hidden at the main window's lower right: it is shown over the
        // middle of the main window instead.
        Zam_CDlgViewHistory history(element, repository, projectFolder, working, bin, fileName, kindWord, locked,
                                    progress);
        PlaceOverMainWindow(history, frame);
        fetched = history.exec() == QDialog::Accepted;
    }
    if (!fetched) {
        // The module lets go of the dialog before it is deleted. Deleting it by hand belongs to
        // this path only, since Complete is not reached.
        Zam_CiroSetProgressOutput(nullptr, nullptr);
        delete progress;
        if (CZamApp* app = Zam_GetApp()) app->RefreshAllViews();
        return 1;
    }
    // From here on nothing may return early: the matching ProHookEnable stands after the reload.
    ProHookDisable();
    progress->show();
    int documents = 0;
    // Counts the documents for the progress range. For a project each .xml file counts, otherwise
    // those whose names begin with the element's: "Config1.Res1" takes in "Config1.Res1.xml" and
    // "Config1.Res1.Pump.xml". The prefix also matches "Config1.Res10.xml", which merely lengthens
    // the range. If the folder cannot be read, the loop is empty and the range is 4.
    for (const fs::directory_entry& entry : fs::directory_iterator(working, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0 &&
            (kind == ZAM_TYPE_PROJECT || name.compare(0, fileName.size(), fileName) == 0))
            ++documents;
    }
    progress->SetSubRange(0, documents + 4);
    progress->StepIt(0);
    ShowOutputLine(title);

    ProgressOutput output(progress);
    Ruk_CDataServer* server = m_pStructure->GetDataServer();
    std::unique_ptr<Quenxml_CWBTree> tree = Zam_MakeVersionTree(kind, element, projectFolder, working, bin, &output, server);
    const std::string document = working + "/" + fileName + ".xml";
    bool loaded = tree && tree->LoadFromXML(document, 0, 1) != 0;
    bool written = false;
    if (!loaded) {
        ProgressLine(progress, kGetFailed);
    } else {
        const int32_t ref = element->GetReference();
        const int32_t projectRef = m_pProject->GetReference();
        switch (kind) {
            case ZAM_TYPE_PROJECT: {
                auto& project = static_cast<Quenxml_CProjectTree&>(*tree);
                written = project.WriteToDatabase(ref, 1, nullptr, 0) != 0;
                // Taken over only after a successful write, because the reload below must open the
                // database with the password it now has.
                if (written) newPassword = project.GetPassword();
                break;
            }
            case ZAM_TYPE_CONFIGURATION:
                written = static_cast<Quenxml_CConfigTree&>(*tree).WriteToDatabase(ref, projectRef, 1, nullptr, 0) != 0;
                if (written && !element->GetFolderName().empty()) {
                    const std::string folder = projectFolder + "/" + element->GetFolderName();
                    // Both files belong in the configuration's own folder, the second under a name
                    // like "Config1_IOConfig.xml".
                    ReplaceFile(working + "/Config.bmp", folder + "/Config.bmp");
                    const std::string io = fileName + "_IOConfig.xml";
                    ReplaceFile(working + "/" + io, folder + "/" + io);
                }
                break;
            case ZAM_TYPE_RESOURCE:
                written = static_cast<Quenxml_CResourceTree&>(*tree).WriteToDatabase(ref, projectRef, 1, nullptr,
                                                                                      nullptr, 0) != 0;
                break;
            case ZAM_TYPE_PROGRAM: {
                Zam_CResource* resource = element->GetResource();
                auto& pou = static_cast<Quenxml_CPOUTree&>(*tree);
                written = pou.WriteToDatabase(ref, resource ? resource->GetReference() : 0, fileName, 1, 0, 0,
                                              nullptr, 0) != 0;
                // The source follows only once the POU itself is in the database, so a failed
                // write leaves the project's source alone.
                if (written) pou.RestoreSTF(fileName, nullptr, nullptr);
                break;
            }
            default:
                break;
        }
    }
    progress->StepIt(1);
    if (loaded && written) {
        element->SetVSCStatus(ZAM_VSC_UNCHANGED, 1, 0);
    } else {
        // A failed load has been reported above, so this line is for documents that were read but
        // could not be written.
        if (loaded) ProgressLine(progress, kImportError, 3);
        newPassword = oldPassword;
    }
    // The tree was built on this element and the structure's data server, so it goes before the
    // reload closes the project under it.
    tree.reset();
    ProgressLine(progress, "Reloading Project");
    progress->SetRange(0, 1);
    // Reopening closes this document: nothing of it is used afterwards.
    ShowOutputLine("Get from history done.");
    ProgressLine(progress, "Get from history done");
    progress->Complete();
    Zam_CiroSetProgressOutput(nullptr, nullptr);
    // The project is reloaded even after a failure. Passwords are passed only if the fetched
    // project brought a different one; both strings are locals and so outlive the document that
    // the call closes.
    if (newPassword != oldPassword)
        ReloadProject(1, &oldPassword, &newPassword, progress);
    else
        ReloadProject(1, nullptr, nullptr, progress);
    // The hooks stay off until the project is open again.
    ProHookEnable();
    if (CZamApp* app = Zam_GetApp()) app->RefreshAllViews();
    return 1;
}
