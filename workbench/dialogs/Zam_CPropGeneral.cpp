/*
 * Edits the name and comment of a project element, along with the fields that only a resource or a
 * configuration has. OnInitDialog loads the element and hides the fields that do not apply, and
 * OnSetActive locks them when the page is read-only. OnKillActive checks the input and keeps
 * accepted texts and the number in members with flags for what changed; SaveData later writes what
 * is flagged. The bitmap and 61850 boxes take another way: SaveData does not write them, and their
 * state is read through getters.
 */
#include "workbench/dialogs/Zam_CPropGeneral.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Vok/Vok.h"
#include "database/server/Ruk_CDataServer.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CStepDebug.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

using namespace plat::usermsg;

namespace {

// QString::fromStdString reads UTF-8, which suits the document strings and paths used here. Names
// and comments of elements go through zam_qttext instead.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// The data check of a comment (at most 255 characters).
constexpr int kCommentCheckCode = 8;

// Names and comments are database texts; their edits are guarded.
std::string Trimmed(const QLineEdit* edit) { return zam_qttext::DbBytes(edit->text().trimmed()); }

}  // namespace

Zam_CPropGeneral::Zam_CPropGeneral() : Zam_CPropertyPage(Text(Zam_GetDocString(ZAM_IDS_PAGE_GENERAL))) {
    setObjectName("ZamPropGeneral");
    auto* form = new QFormLayout(this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName("ZamGeneralName");
    form->addRow("Name:", m_pName);
    plat::codepage::Guard(m_pName);
    m_pComment = new QLineEdit(this);
    m_pComment->setObjectName("ZamGeneralComment");
    form->addRow("Comment:", m_pComment);
    plat::codepage::Guard(m_pComment);
    m_pNumberLabel = new QLabel("Resource number:", this);
    m_pNumber = new QLineEdit(this);
    m_pNumber->setObjectName("ZamGeneralResourceNumber");
    m_pNumber->setMaxLength(4);
    // The validator only filters typing, and an empty or partly typed field can still be left, so
    // OnKillActive parses the number again and checks its range.
    m_pNumber->setValidator(new QIntValidator(0, 9999, m_pNumber));
    form->addRow(m_pNumberLabel, m_pNumber);
    m_pUseBitmap = new QCheckBox(Text(Zam_GetDocString(ZAM_IDS_USE_BITMAP)), this);
    m_pUseBitmap->setObjectName("ZamUseBitmap");
    auto* bitmapButton = new QPushButton("...", this);
    bitmapButton->setObjectName("ZamGeneralBitmap");
    form->addRow(m_pUseBitmap, bitmapButton);
    m_pBitmapsDisabled = new QLabel(Text(Zam_GetDocString(ZAM_IDS_DLG_BITMAPS_DISABLED_LABEL)), this);
    m_pBitmapsDisabled->setObjectName("ZamGeneralBitmapsDisabled");
    m_pBitmapsDisabled->setToolTip(Text(Zam_GetDocString(ZAM_IDS_DLG_ENABLE_BITMAPS_TIP)));
    form->addRow(m_pBitmapsDisabled);
    // The clicked signal comes from the user's clicks and not from setChecked, so OnInitDialog and
    // ChooseBitmap can set the box without opening a dialog.
    connect(m_pUseBitmap, &QCheckBox::clicked, this, [this] { OnUseBitmapClicked(); });
    connect(bitmapButton, &QPushButton::clicked, this, [this] { ChooseBitmap(); });
    m_pSupport61850 = new QCheckBox(Text(Zam_GetDocString(ZAM_IDS_SUPPORT_61850)), this);
    m_pSupport61850->setObjectName("ZamSupport61850");
    form->addRow(m_pSupport61850);
    m_pHook = new QPushButton("...", this);
    m_pHook->setObjectName("ZamGeneralHook");
    form->addRow("Edit configuration:", m_pHook);
    connect(m_pHook, &QPushButton::clicked, this, [this] { OnEditHook(); });
}

void Zam_CPropGeneral::OnInitDialog() {
    Zam_CProjectElement* element = GetElement();
    if (!element) return;
    m_strName = element->GetName();
    m_strComment = element->GetSingleLineComment();
    m_pName->setText(zam_qttext::Db(m_strName));
    m_pComment->setText(zam_qttext::Db(m_strComment));
    auto* resource = dynamic_cast<Zam_CResource*>(element);
    if (resource) {
        m_nResourceNumber = resource->GetResourceNumber();
        m_pNumber->setText(QString::number(m_nResourceNumber));
    }
    m_pNumberLabel->setVisible(resource != nullptr);
    m_pNumber->setVisible(resource != nullptr);
    auto* configuration = dynamic_cast<Zam_CConfiguration*>(element);
    if (configuration) {
        Zam_CProject* project = configuration->GetProject();
        // A configuration with a folder of its own has its bitmap at a fixed place: project folder
        // "/p" and folder name "Conf1" give "/p/Conf1/Config.bmp". Without a folder name the
        // stored bitmap path is used.
        m_strBitmapPath = configuration->GetFolderName().empty()
                              ? configuration->GetBitmapFile()
                              : (project ? project->GetProjectFolder() : std::string()) + "/" +
                                    configuration->GetFolderName() + "/Config.bmp";
        std::error_code error;
        // The box shows checked only if the setting is on and the file is really there. With the
        // error code passed in, a failed look at the disk counts as no file instead of throwing.
        m_pUseBitmap->setChecked(configuration->UseBitmap() != 0 && !m_strBitmapPath.empty() &&
                                 std::filesystem::exists(m_strBitmapPath, error));
        m_pSupport61850->setChecked(configuration->SupportIEC61850() != 0);
    }
    m_pUseBitmap->setVisible(configuration != nullptr);
    // This callback may be unset, so it is tested before it is called; unset, the note stays
    // hidden.
    const auto& hidden = Zam_GetPropertyEnvironment().isHardwareViewHidingBitmaps;
    m_pBitmapsDisabled->setVisible(configuration != nullptr && hidden && hidden());
    // The button has no member and is found by its object name, which must match the one set in
    // the constructor. OnSetActive looks it up the same way.
    findChild<QPushButton*>("ZamGeneralBitmap")->setVisible(configuration != nullptr);
    m_pSupport61850->setVisible(configuration != nullptr);
    // A result of 0 is taken to mean that the hook function is there.
    const bool hook = configuration && ProHookExistFunction("ProHookEditConfig") == 0;
    m_pHook->setVisible(hook);
    // addRow made the label from a plain string, so the layout is the only way to reach it. Hiding
    // just the button would leave its caption standing.
    if (auto* form = qobject_cast<QFormLayout*>(layout()))
        if (QWidget* label = form->labelForField(m_pHook)) label->setVisible(hook);
}

// A resource is held back by a user lock or by single resource mode, other elements by
// IsElementLocked. A busy workbench or a read-only project locks the page for both.
int Zam_CPropGeneral::IsPageReadOnly() {
    Zam_CProjectElement* element = GetElement();
    if (IsWorkbenchBusy() || IsOpenProjectReadOnly()) return 1;
    if (element && element->GetType() == ZAM_TYPE_RESOURCE) {
        const auto& singleResource = Zam_GetPropertyEnvironment().isSingleResourceMode;
        return IsElementLockedByUser() || (singleResource && singleResource());
    }
    return IsElementLocked();
}

// The state is worked out anew at each activation, since locks can change while the sheet is open.
// The two text fields become read-only rather than disabled, so their text can still be selected
// and copied.
int Zam_CPropGeneral::OnSetActive() {
    const bool readOnly = IsPageReadOnly() != 0;
    m_pName->setReadOnly(readOnly);
    m_pComment->setReadOnly(readOnly);
    m_pNumber->setEnabled(!readOnly);
    m_pUseBitmap->setEnabled(!readOnly);
    findChild<QPushButton*>("ZamGeneralBitmap")->setEnabled(!readOnly);
    m_pSupport61850->setEnabled(!readOnly);
    m_pHook->setEnabled(!readOnly);
    return 1;
}

// Returns the reason for a refusal, or an empty string when both texts are accepted. Only changed
// texts are checked, so an element may keep an old name or comment that the check would now
// refuse.
std::string Zam_CPropGeneral::CheckNameAndComment(const std::string& name, const std::string& comment) {
    Zam_CProjectElement* element = GetElement();
    Zam_CDocArchitecture* document = FindArchitectureDocument();
    if (!element || !document) return std::string();
    if (name != element->GetName())
        if (std::string refused = document->CheckElementName(element, name); !refused.empty()) return refused;
    if (comment == element->GetSingleLineComment()) return std::string();
    return document->CheckElementText(comment, kCommentCheckCode);
}

// Why a rename must wait ("" when it need not): a program open in its
// editor; for a project, configuration or resource any editor program or an
// open dictionary; for a program or variable group an open dictionary.
std::string Zam_CPropGeneral::RenameBlockedReason() {
    const Zam_PropertyEnvironment& environment = Zam_GetPropertyEnvironment();
    Zam_CProjectElement* element = GetElement();
    // An unset callback counts as nothing open.
    const auto open = [](const std::function<int()>& ask) { return ask && ask(); };
    switch (element ? element->GetType() : 0xFFFF) {
        case ZAM_TYPE_PROGRAM:
            if (environment.isProgramOpenInEditor &&
                environment.isProgramOpenInEditor(dynamic_cast<Zam_CProgram*>(element)))
                return Zam_GetDocString(ZAM_IDS_DOCUMENT_OPEN);
            [[fallthrough]];
        case ZAM_TYPE_VARIABLE_GROUP:
            return open(environment.isDictionaryOpen) ? Zam_GetDocString(ZAM_IDS_CLOSE_BEFORE_RENAME) : std::string();
        case ZAM_TYPE_PROJECT:
        case ZAM_TYPE_CONFIGURATION:
        case ZAM_TYPE_RESOURCE:
            return open(environment.isEditorOpen) || open(environment.isDictionaryOpen)
                       ? Zam_GetDocString(ZAM_IDS_CLOSE_BEFORE_RENAME)
                       : std::string();
        default:
            return std::string();
    }
}

// Returns 0 after a message when the input is refused, and 1 when it is accepted. The name,
// comment, number and flags kept for SaveData change only after the last check has passed, so a
// refusal leaves the earlier accepted values in place.
int Zam_CPropGeneral::OnKillActive() {
    Zam_CProjectElement* element = GetElement();
    if (!element) return 1;
    const std::string name = Trimmed(m_pName);
    if (name.empty()) {
        Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_NAME_EMPTY), MB_OK | MB_ICONERROR);
        return 0;
    }
    // Shows the name as it will be stored, without the spaces around it.
    m_pName->setText(zam_qttext::Db(name));
    // Unlike the name, the comment is not trimmed and may be empty.
    const std::string comment = zam_qttext::DbBytes(m_pComment->text());
    if (const std::string refused = CheckNameAndComment(name, comment); !refused.empty()) {
        Zam_DlgMessage(refused, MB_OK | MB_ICONERROR);
        return 0;
    }
    auto* resource = dynamic_cast<Zam_CResource*>(element);
    // For an element that is not a resource the kept number passes through unchanged.
    int number = m_nResourceNumber;
    if (resource) {
        bool ok = false;
        number = m_pNumber->text().toInt(&ok);
        if (!ok || number < kMinResourceNumber || number > kMaxResourceNumber) {
            Zam_DlgMessage(Zam_FormatDocString(ZAM_IDS_DLG_INTEGER_RANGE, {std::to_string(kMinResourceNumber),
                                                                           std::to_string(kMaxResourceNumber)}),
                           MB_OK | MB_ICONEXCLAMATION);
            m_pNumber->setFocus();
            return 0;
        }
    }
    if (name != element->GetName() || comment != element->GetSingleLineComment()) {
        std::string refusal;
        // Only a new name needs IsCanChangeDisposition. If that does not refuse,
        // RenameBlockedReason decides, and it holds back a change of the comment alone as well.
        if (name != element->GetName() && !element->IsCanChangeDisposition()) {
            std::string what = QString::fromStdString(element->GetClassNameA()).toLower().toStdString();
            // The message names the element by its class in lower case and its name, such as
            // "resource R1". The name is converted to UTF-8 so that both parts share one encoding.
            if (!element->GetName().empty()) what.append(1, ' ').append(plat::codepage::ToUtf8(element->GetName()));
            refusal = Zam_FormatDocString(ZAM_IDS_LOCKED_BY_OTHER, {what});
        } else {
            refusal = RenameBlockedReason();
        }
        if (!refusal.empty()) {
            Zam_DlgMessage(refusal, MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        m_bRenamePending = 1;
        SetDataModified(1);
    } else {
        // Typing the old name and comment again after an accepted change withdraws the pending
        // rename.
        m_bRenamePending = 0;
    }
    m_strName = name;
    m_strComment = comment;
    // Compared with the resource itself, because m_nResourceNumber may already hold an edit. With
    // a resource numbered 3, leaving the page with 5 sets the flag, leaving it again with 5 keeps
    // it set, and going back to 3 clears it.
    m_bNumberChanged = resource && number != resource->GetResourceNumber();
    m_nResourceNumber = number;
    if (m_bNumberChanged) SetDataModified(1);
    return 1;
}

// Needs an earlier OnKillActive, which fills the members written here. A failed rename returns 0
// with its flag still set and the number unwritten, so a later call tries both again.
int Zam_CPropGeneral::SaveData() {
    Zam_CProjectElement* element = GetElement();
    Zam_CDocArchitecture* document = FindArchitectureDocument();
    if (!element || !document) return 0;
    if (m_bRenamePending) {
        if (!document->RenameElementTo(element, m_strName, m_strComment)) return 0;
        // Each flag is cleared once its change is done, so saving twice does not rename or record
        // the command a second time.
        m_bRenamePending = 0;
        document->SetModifiedFlag(1);
    }
    RemoveUndebuggedBreakpoint();
    if (m_bNumberChanged) {
        document->RecordCommand(ZAM_CMD_RESOURCE_NUMBER, {element}, m_nResourceNumber, 0);
        m_bNumberChanged = 0;
        document->SetModifiedFlag(1);
    }
    return 1;
}

// A textual program of a resource without debug information keeps no step
// breakpoint.
void Zam_CPropGeneral::RemoveUndebuggedBreakpoint() {
    auto* program = dynamic_cast<Zam_CProgram*>(GetElement());
    // Elements that are not programs, and programs that do generate debug information, need
    // nothing removed.
    if (!program || program->GetGenerateDebugInfo()) return;
    const int32_t language = program->GetLanguage();
    // Only language codes 2, 3 and 4 go on from here.
    if (language < 2 || language > 4) return;
    auto* resource = dynamic_cast<Zam_CResource*>(program->GetProtectedParent());
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    Zam_CProject* project = program->GetProject();
    Zam_CStepDebug* debug = project ? project->GetStepDebug() : nullptr;
    // A null resource gives a null configuration, so this test also covers the resource
    // dereferenced below.
    if (!configuration || !debug) return;
    Zam_SBreakPoint pattern;
    pattern.lConfigRef = configuration->GetReference();
    pattern.lResourceRef = resource->GetReference();
    pattern.lPOURef = program->GetReference();
    debug->RemoveBreakpoint(pattern);
}

// The hooks module may edit the configuration's name and comment, and may
// load the project again: the configuration is then looked up by its name.
void Zam_CPropGeneral::OnEditHook() {
    if (Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_EDIT_HOOK_RELOAD), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // One block carries both texts to the hook: the name field at offset 0 and the comment field
    // at kHookNameSize, each of fixed size.
    std::vector<char> buffer(kHookNameSize + kHookCommentSize, '\0');
    const std::string name = Trimmed(m_pName);
    const std::string comment = zam_qttext::DbBytes(m_pComment->text());
    // A field of n bytes takes at most n - 1 bytes of text. The buffer starts out all zeros, so a
    // longer text is cut and still ends in a terminator.
    std::memcpy(buffer.data(), name.data(), std::min(name.size(), kHookNameSize - 1));
    std::memcpy(buffer.data() + kHookNameSize, comment.data(), std::min(comment.size(), kHookCommentSize - 1));
    // Any result but 0 leaves the page and the element as they were.
    if (ProHookEditConfig(buffer.data()) != 0) return;
    // The hook's texts stay within their fields whatever it wrote.
    buffer[kHookNameSize - 1] = '\0';
    buffer.back() = '\0';
    m_pComment->setText(zam_qttext::Db(std::string(buffer.data() + kHookNameSize)));
    Zam_CProjectElement* element = GetElement();
    Zam_CProject* project = element ? element->GetProject() : nullptr;
    Zam_CProjectElement* found = project ? project->FindElement(name, ZAM_TYPE_CONFIGURATION) : nullptr;
    // Only a different object found under the name is handed to the sheet.
    if (found && found != element && GetSheet()) {
        GetSheet()->ReplaceElement(found);
        m_bElementReplaced = 1;
    }
}

// Checking the box without a bitmap asks for one; unchecking it offers to
// delete the configuration's bitmap file at once.
void Zam_CPropGeneral::OnUseBitmapClicked() {
    std::error_code error;
    const bool exists = !m_strBitmapPath.empty() && std::filesystem::exists(m_strBitmapPath, error);
    if (m_pUseBitmap->isChecked()) {
        // If the user picks nothing, ChooseBitmap takes the check mark away again.
        if (!exists) ChooseBitmap();
    } else if (exists &&
               Zam_DlgMessage(Zam_GetDocString(ZAM_IDS_DLG_DELETE_BITMAP), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The deletion does not wait for SaveData, so leaving the sheet without saving does not
        // bring the file back. The path is kept, and the next check of the box finds no file there
        // and asks for a new one.
        std::filesystem::remove(m_strBitmapPath, error);
    }
}

void Zam_CPropGeneral::ChooseBitmap() {
    // The installation's bitmaps lie beside its binaries.
    std::string folder;
    Zam_CProjectElement* element = GetElement();
    Zam_CProject* project = element ? element->GetProject() : nullptr;
    // Without a project or server the folder stays empty, and the choice opens with no folder
    // suggested.
    if (Ruk_CDataServer* server = project ? project->GetDataServer() : nullptr) {
        // The call fills nine folders at once, of which only the binaries folder is used.
        std::string root, binaries, library, temporary, help, user, projects, templates, simulation;
        server->DsGetInfoInitFile(root, binaries, library, temporary, help, user, projects, templates, simulation);
        std::string lower = QString::fromStdString(binaries).toLower().toStdString();
        // The last "/bin" is replaced: "C:/App/Bin" is lowered to "c:/app/bin" and becomes
        // "c:/app/bitmaps". Lowering the text first lets the search find any spelling. Without a
        // match the binaries folder itself is tried.
        if (const size_t at = lower.rfind("/bin"); at != std::string::npos) lower.replace(at, 4, "/bitmaps");
        std::error_code error;
        if (std::filesystem::is_directory(lower, error)) folder = lower;
    }
    // A callback set in the environment takes the place of the file dialog. From either one an
    // empty result means that nothing was chosen.
    const auto& choose = Zam_GetPropertyEnvironment().chooseBitmapFile;
    const std::string chosen =
        choose ? choose(folder)
               : QFileDialog::getOpenFileName(this, QString(), Text(folder),
                                              Text(Zam_GetDocString(ZAM_IDS_DLG_BITMAP_FILTER)))
                     .toStdString();
    if (chosen.empty()) {
        // Without a bitmap the box cannot stay checked.
        std::error_code error;
        // If the configuration's bitmap file is there, the box keeps its state when the choice is
        // cancelled.
        if (m_strBitmapPath.empty() || !std::filesystem::exists(m_strBitmapPath, error))
            m_pUseBitmap->setChecked(false);
        return;
    }
    // Only the choice is remembered here; no file is copied, and m_strBitmapPath still names the
    // old place.
    m_strChosenBitmap = chosen;
    m_bBitmapChosen = 1;
    // The "..." button leads here as well, so choosing a file also turns the bitmap on.
    m_pUseBitmap->setChecked(true);
}

// Gives the box as it stands now, whether or not OnKillActive has accepted the page.
bool Zam_CPropGeneral::GetUseBitmap() const { return m_pUseBitmap->isChecked(); }
bool Zam_CPropGeneral::GetSupportIEC61850() const { return m_pSupport61850->isChecked(); }
