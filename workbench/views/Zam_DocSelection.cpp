// The architecture document's commands on what the user selected in the
// views: inserting into the selected box, deleting, renaming, descriptions,
// properties, cut, copy and paste, opening, zoom and unlocking a resource.
// Each update decides whether its command works now and, for the commands
// whose text follows the selection, keeps that text (GetCommandText).
#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QTreeWidget>
#include <QPointer>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "workbench/shell/Zam_QtText.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Pog/Pog.h"
#include "platform/Vok/Vok.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_CUndoRedo.h"
#include "projectmodel/Zam_CVariableGroup.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "workbench/archview/Zam_CBoxes.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CPointerActions.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/iowiring/Zam_IOWiring.h"
#include "workbench/linkview/Zam_CViewArchiLink.h"
#include "workbench/requests/Zam_CServicesRequests.h"
#include "workbench/dialogs/Zam_CDlgWorkbench.h"
#include "workbench/dialogs/Zam_CPropCodeGeneration.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_CMainMenu.h"
#include "workbench/shell/Zam_TextEditor.h"
#include "workbench/views/Zam_CDlgDescriptor.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CProperties.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;

namespace {

// The underlying type is int so that the ids compare directly with the `id` parameter of
// IsSelectionCommandEnabled and RunSelectionCommand. A command needs a case in both: the update
// answers nullopt and the handler false for an id it has no case for.
enum : int {
    ID_DELETE = 816,
    ID_OPEN = 907,
    ID_PROPERTIES = 911,
    ID_RESOURCE_PROPERTIES = 910,
    ID_CONFIGURATION_PROPERTIES = 941,
    ID_RENAME_PROJECT = 865,
    ID_RENAME_RESOURCE = 874,
    ID_RENAME_IN_TREE = 875,
    ID_RENAME_CONFIGURATION = 943,
    ID_PROJECT_DESCRIPTION = 801,
    ID_BOX_DESCRIPTION = 802,
    ID_DESCRIPTION = 956,
    ID_INSERT_CONFIGURATION = 818,
    ID_INSERT_CONFIGURATION_VIEW = 755,
    ID_INSERT_RESOURCE = 832,
    ID_INSERT_RESOURCE_VIEW = 860,
    ID_INSERT_NETWORK = 945,
    ID_INSERT_NETWORK_VIEW = 59394,
    ID_ADD_GROUP = 824,
    ID_ADD_ST = 836,
    ID_ADD_LD = 837,
    ID_ADD_FBD = 838,
    ID_ADD_IL = 839,
    ID_ADD_SFC = 840,
    ID_ADD_FC = 947,
    ID_ADD_CHILD = 751,
    ID_ADD_FBD_1499 = 998,
    ID_ADD_COMPOSITE_1499 = 999,
    ID_ADD_BASIC_1499 = 7099,
    ID_ZOOM = 923,
    ID_UNLOCK_RESOURCE = 771,
    ID_CUT = 57635,
    ID_COPY = 57634,
    ID_PASTE = 57637,
    ID_PRINT = 57607,
    ID_MOVE_LOWER = 879,
    ID_MOVE_UPPER = 880,
};

// Program languages.
enum : int32_t { LANG_SFC = 1, LANG_ST = 2, LANG_IL = 3, LANG_LD = 4, LANG_FBD = 5, LANG_FC = 7 };

// The commands of Insert > Program, each a language (or kind) of program.
bool IsAddProgramCommand(int id) {
    // ID_ADD_GROUP and ID_ADD_CHILD give false here, so CanAddProgramTo and AddProgramTo refuse
    // them. Those two reach AddProgramAt through AddProgramCommand instead.
    switch (id) {
        case ID_ADD_ST:
        case ID_ADD_LD:
        case ID_ADD_FBD:
        case ID_ADD_IL:
        case ID_ADD_SFC:
        case ID_ADD_FC:
        case ID_ADD_FBD_1499:
        case ID_ADD_COMPOSITE_1499:
        case ID_ADD_BASIC_1499:
            return true;
        default:
            return false;
    }
}

// The section of a title element, -1 for any other element.
int SectionOfTitle(Zam_CProjectElement* element) {
    // ProgramPlaceOf tests the result against the range from programs to function blocks, so the
    // value for an element that is no title has to lie outside that range.
    return element->GetType() == ZAM_TYPE_TITLE ? element->GetSectionNumber() : -1;
}

std::string Str(uint32_t id) { return Zam_GetDocString(id); }

// "Program", "Function" or "Function Block" by the program's section.
std::string ProgramKindName(Zam_CProjectElement* program) {
    // The element is used without a null test; callers pass one they have already looked at. A
    // section other than the two named here counts as a program.
    switch (program->GetTypeSection()) {
        case ZAM_SECTION_FUNCTIONS: return Str(ZAM_IDS_KIND_FUNCTION);
        case ZAM_SECTION_FUNCTION_BLOCKS: return Str(ZAM_IDS_KIND_FUNCTION_BLOCK);
        default: return Str(ZAM_IDS_KIND_PROGRAM);
    }
}

std::string ElementKindName(Zam_CProjectElement* element) {
    // A null element is switched on as 0xffff so that it ends in the default branch. It then gets
    // no kind name, just as a title or a resource link does.
    switch (element ? element->GetType() : 0xffff) {
        case ZAM_TYPE_CONFIGURATION: return Str(ZAM_IDS_KIND_CONFIGURATION);
        case ZAM_TYPE_RESOURCE: return Str(ZAM_IDS_KIND_RESOURCE);
        case ZAM_TYPE_VARIABLE_GROUP: return Str(ZAM_IDS_KIND_VARIABLE_GROUP);
        case ZAM_TYPE_PROGRAM: return ProgramKindName(element);
        case ZAM_TYPE_NETWORK: return Str(ZAM_IDS_KIND_NETWORK);
        case ZAM_TYPE_CONNECTION: return Str(ZAM_IDS_KIND_CONNECTION);
        default: return std::string();
    }
}

// One maximized box is enough. The zoom command and the layout command both ask this, and both are
// off while it holds.
bool HasMaximizedBox(const Zam_CViewArchitecture& view) {
    for (Zam_CGraphItem* item : view.GetItems())
        if (auto* box = dynamic_cast<Zam_CDlg1499Resource*>(item); box && box->IsMaximized()) return true;
    return false;
}

// The element under a section title stands for its resource.
Zam_CProjectElement* ParentOrResource(Zam_CProjectElement* element) {
    // Used to find what is marked as modified after a change. A child chart gives the program
    // above it; a function directly under its section title gives the resource, since the title
    // itself is not what gets marked.
    auto* parent = dynamic_cast<Zam_CProjectElement*>(element->GetParent());
    if (!parent || parent->GetType() == ZAM_TYPE_TITLE) return element->GetResource();
    return parent;
}

// The visible element just before `element` among its parent's children.
Zam_CProjectElement* PreviousSibling(Zam_CProjectElement* element) {
    // Walks the children in order and remembers the last one not deleted. With children A, B
    // (deleted) and C, the answer for C is A; for A it is nullptr.
    Zam_CNode* parent = element->GetParent();
    if (!parent) return nullptr;
    Zam_CProjectElement* previous = nullptr;
    for (Zam_CNode* child : parent->GetChildren()) {
        if (child == element) return previous;
        auto* sibling = dynamic_cast<Zam_CProjectElement*>(child);
        if (sibling && !sibling->IsDeletedState()) previous = sibling;
    }
    // Reached when the parent does not list the element among its children.
    return nullptr;
}

// The last visible child of `parent`, or none.
Zam_CProjectElement* LastChild(Zam_CNode* parent) {
    // Each visible child overwrites the one before, so the last one stays. The parent must not be
    // null. A move to the lower level uses the result as the element to go after, and nullptr
    // there means that the new parent has no visible child yet.
    Zam_CProjectElement* last = nullptr;
    for (Zam_CNode* child : parent->GetChildren())
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(child); element && !element->IsDeletedState())
            last = element;
    return last;
}

// Null is accepted, so the result of a failed cast can be passed straight in.
bool IsChart(Zam_CProgram* program) {
    return program && (program->GetLanguage() == LANG_SFC || program->GetLanguage() == LANG_FC);
}

// Move to lower level: an SFC or FC program whose previous sibling is a
// program of the same language goes under it.
Zam_CProgram* LowerParent(Zam_CProgram* program) {
    // The update and the handler of the move both call this, so the command is on just when there
    // is a parent to move to. With SFC A followed by SFC B, B goes under A; with an ST program
    // visible between them the answer for B is nullptr.
    if (!IsChart(program)) return nullptr;
    auto* previous = dynamic_cast<Zam_CProgram*>(PreviousSibling(program));
    return previous && previous->GetLanguage() == program->GetLanguage() ? previous : nullptr;
}

// `text` is written when the dialog is accepted and left alone otherwise, so the caller must test
// the result before using it. The dialog is told whether the workbench is locked; without an
// application it counts as not locked.
bool AskDescription(QWidget* parent, Zam_CProjectElement* element, const std::string& current, std::string& text) {
    CZamApp* app = Zam_GetApp();
    Zam_CDlgDescriptor dialog(element, app && app->IsWorkbenchLocked() != 0, parent);
    dialog.SetText(current);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.GetText();
    return true;
}

}  // namespace

// The name is handed to the services to ask about open files and to word the message about them. A
// language with no editor gives nullptr, which Zam_IsProgramSourceOpen takes as "not open".
const char* Zam_EditorProgramOf(const Zam_CProgram& program) {
    switch (program.GetLanguage()) {
        case LANG_SFC: return "Lyrsfc";
        case LANG_ST: case LANG_IL: case LANG_LD: case LANG_FBD: return "Vek";
        case LANG_FC: return "Orkfc";
        default: return nullptr;
    }
}

// The question is asked by file path: the program's folder, its name and the extension.
// OpenElement builds the path the same way when it opens the editor, and the two must stay alike
// or an open program would not be recognized here.
bool Zam_IsProgramSourceOpen(Zam_CProgram& program) {
    const char* editorProgram = Zam_EditorProgramOf(program);
    if (!editorProgram) return false;
    std::string folder;
    program.GetDir(folder);
    const std::string file = folder + "/" + program.GetName() + ".STF";
    return ZAM_QESH(QeshIsFileOpen, file.c_str(), editorProgram) != 0;
}

// True means that the caller has to stop. A null program gives false, so a cast result can be
// passed without a test. `show` adds the message, and `operation` is the verb in it: with "delete"
// and a program Main it ends "close it there to delete it."; with nullptr the sentence simply
// stops after the editor's title.
bool Zam_IsProgramOpenInEditor(Zam_CProgram* program, bool show, const char* operation) {
    if (!program || !Zam_IsProgramSourceOpen(*program)) return false;
    // The message names the document, where it is open and what was refused.
    if (show)
        usermsg::MessageBox(Str(ZAM_IDS_DOCUMENT_OPEN) + "\n\n" + program->GetName() + " is open in the " +
                                Zam_EditorProgramTitle(Zam_EditorProgramOf(*program)) +
                                (operation ? std::string(": close it there to ") + operation + " it." : std::string(".")),
                            Zam_DocCaption(), usermsg::MB_OK);
    return true;
}

// ---------------------------------------------------------------------------
// Selection helpers

namespace {

// The configuration a resource lies in, or nullptr.
const Zam_CConfiguration* ConfigurationOfPrinted(const Zam_CNode* node) {
    // The walk starts at the node itself, so a configuration gives itself. A null node gives
    // nullptr, and the callers then pass 0 as the configuration's reference.
    for (; node; node = node->GetParent())
        if (const auto* configuration = dynamic_cast<const Zam_CConfiguration*>(node)) return configuration;
    return nullptr;
}

}  // namespace

// The caller owns the interface and marks on it what is to be printed. This method sets the
// project folder and, for the document of a single resource, limits the printing to that resource
// and its configuration by name.
std::unique_ptr<Pog_CPrnInterface> Zam_CDocArchitecture::MakePrintInterface() {
    auto pog = std::make_unique<Pog_CPrnInterface>(m_pProject ? m_pProject->GetProjectFolder() : std::string());
    // The method serves the derived document too, so the object asks about its own type. For an
    // ordinary document the cast gives nullptr and no limit is set.
    if (auto* single = dynamic_cast<Zam_CDocSingleRes*>(this); single && single->GetCurrentResource()) {
        const Zam_CConfiguration* configuration = ConfigurationOfPrinted(single->GetCurrentResource());
        pog->SetSingleMode(configuration ? configuration->GetName() : std::string(),
                           single->GetCurrentResource()->GetName());
    }
    return pog;
}

namespace {

// The element of the Programs tree of the Project Tree dock that File >
// Print takes: its current item while the tree has the focus, or while no
// box of a view is selected; none otherwise.
Zam_CProjectElement* PrintedTreeElement(bool viewSelected) {
    // The application, its frame, the content and the tree may each be missing, and a missing one
    // makes the later ones null too. The single test below then covers the whole chain.
    CZamApp* app = Zam_GetApp();
    Zam_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CZamIOConfigView* content = frame ? frame->GetProjectContent() : nullptr;
    QTreeWidget* tree = content ? content->GetProgramsTree() : nullptr;
    if (!tree || !tree->currentItem() || !tree->isVisible()) return nullptr;
    // With a box selected in a view, the tree counts while it has the focus. Without this test the
    // tree's current item, which stays set after the user moves on to a view, would win over the
    // box.
    if (viewSelected && !tree->hasFocus()) return nullptr;
    return CZamIOConfigView::ElementOf(tree->currentItem());
}

// Marks what an element of the project tree stands for, as the views mark
// their boxes: the project its configurations, a configuration or a
// resource their POUs, a program itself and the programs below it; any
// other item (a section, a title) what holds it. False when nothing was
// marked.
bool MarkTreeElement(Pog_CPrnInterface& pog, int32_t project, Zam_CNode* node) {
    // The loop climbs until it reaches a kind that can be marked. A variable group is none of the
    // four kinds, so the search goes on to its parent and further up, and its resource is what
    // gets marked. A null node gives false at once.
    for (; node; node = node->GetParent()) {
        if (auto* program = dynamic_cast<Zam_CProgram*>(node)) {
            const Zam_CResource* resource = program->GetResource();
            const Zam_CConfiguration* configuration = ConfigurationOfPrinted(program);
            // A stack replaces recursion over the programs below the chosen one. The chosen
            // program is on it first, so it is marked before its children.
            std::vector<Zam_CNode*> pending{program};
            while (!pending.empty()) {
                Zam_CNode* next = pending.back();
                pending.pop_back();
                if (auto* p = dynamic_cast<Zam_CProgram*>(next))
                    pog.CheckPOU(1, configuration ? configuration->GetReference() : 0,
                                 resource ? resource->GetReference() : 0, p->GetReference());
                // The children are pushed in reverse because the stack hands out the last one
                // first: children A and B go in as B, A and come out as A, B. Nodes that are not
                // programs are not marked, but what is below them is still visited.
                const std::vector<Zam_CNode*>& children = next->GetChildren();
                pending.insert(pending.end(), children.rbegin(), children.rend());
            }
            return true;
        }
        if (auto* resource = dynamic_cast<Zam_CResource*>(node)) {
            const Zam_CConfiguration* configuration = ConfigurationOfPrinted(resource);
            pog.CheckResource(project, configuration ? configuration->GetReference() : 0,
                              resource->GetReference());
            return true;
        }
        if (auto* configuration = dynamic_cast<Zam_CConfiguration*>(node)) {
            pog.CheckConfig(project, configuration->GetReference());
            return true;
        }
        // A project is marked through its configurations, one by one. If it has none the result is
        // false, and PrintSelection goes on to look at the selected box.
        if (auto* whole = dynamic_cast<Zam_CProject*>(node)) {
            bool marked = false;
            for (Zam_CNode* child : whole->GetChildren())
                if (auto* c = dynamic_cast<Zam_CConfiguration*>(child)) {
                    pog.CheckConfig(project, c->GetReference());
                    marked = true;
                }
            return marked;
        }
    }
    return false;
}

}  // namespace

// The first source that has something to print is used: the Project Tree, then a selected resource
// box, a configuration box, and a network. The dialog is shown even when nothing was marked.
void Zam_CDocArchitecture::PrintSelection() {
    // The print hook has to answer 1. With another answer neither the interface nor the dialog is
    // made.
    if (!m_pProject || ProHookOnPrint() != 1) return;
    const std::unique_ptr<Pog_CPrnInterface> interface = MakePrintInterface();
    Pog_CPrnInterface& pog = *interface;
    const int32_t project = m_pProject->GetReference();
    auto checkResource = [&](const Zam_CResource* resource) {
        const Zam_CConfiguration* configuration = ConfigurationOfPrinted(resource);
        pog.CheckResource(project, configuration ? configuration->GetReference() : 0, resource->GetReference());
    };
    // The marking happens inside the condition, which is why the branch below it is empty. When
    // MarkTreeElement marks nothing, the chain continues with the boxes as if the tree had no
    // current item.
    if (Zam_CProjectElement* element = PrintedTreeElement(m_pSelectedItem != nullptr);
        element && MarkTreeElement(pog, project, element)) {
    } else if (const Zam_CResource* resource = SelectedBoxResource()) {
        checkResource(resource);
    } else if (const Zam_CConfiguration* configuration = SelectedBoxConfiguration()) {
        // A resource picked in the tree of a configuration box narrows the printing to that
        // resource. With no such pick the whole configuration is marked.
        if (const auto* element = dynamic_cast<const Zam_CResource*>(SelectedTreeElement()))
            checkResource(element);
        else
            pog.CheckConfig(project, configuration->GetReference());
    } else if (m_pSelectedItem && m_pSelectedItem->GetItemKind() == ZAM_ITEM_NETWORK) {
        pog.CheckNetworks(project);
    }
    if (!ZAM_QESH(QeshIsFennrickMode)) pog.ActivateHistory();
    pog.PrnShowDialog(QApplication::activeWindow());
}

// nullptr has two meanings here: no resource or configuration box is selected, or nothing is
// selected in the tree of that box. Callers that must tell them apart ask for the box as well.
Zam_CProjectElement* Zam_CDocArchitecture::SelectedTreeElement() const {
    if (!m_pSelectedItem) return nullptr;
    const uint16_t kind = m_pSelectedItem->GetItemKind();
    return kind == ZAM_ITEM_RESOURCE || kind == ZAM_ITEM_CONFIGURATION ? m_pSelectedItem->GetSelectedElement()
                                                                       : nullptr;
}

// Gives the resource of a resource box alone. A resource picked in the tree of a configuration box
// is not found here; ChosenResource covers both cases.
Zam_CResource* Zam_CDocArchitecture::SelectedBoxResource() const {
    if (!m_pSelectedItem || m_pSelectedItem->GetItemKind() != ZAM_ITEM_RESOURCE) return nullptr;
    return dynamic_cast<Zam_CResource*>(m_pSelectedItem->GetElement());
}

Zam_CConfiguration* Zam_CDocArchitecture::SelectedBoxConfiguration() const {
    if (!m_pSelectedItem || m_pSelectedItem->GetItemKind() != ZAM_ITEM_CONFIGURATION) return nullptr;
    return dynamic_cast<Zam_CConfiguration*>(m_pSelectedItem->GetElement());
}

// The cast matters for a configuration box: a tree selection that is not a resource, or no
// selection, gives nullptr rather than an element of the wrong type.
Zam_CResource* Zam_CDocArchitecture::ChosenResource() const {
    if (Zam_CResource* resource = SelectedBoxResource()) return resource;
    if (SelectedBoxConfiguration()) return dynamic_cast<Zam_CResource*>(SelectedTreeElement());
    return nullptr;
}

// With a configuration box selected and no resource picked in it, the group goes to the resource
// that owns the configuration's variable group title. The result is nullptr when there is no such
// title.
Zam_CResource* Zam_CDocArchitecture::GroupResource() const {
    if (Zam_CResource* chosen = ChosenResource()) return chosen;
    Zam_CConfiguration* configuration = SelectedBoxConfiguration();
    Zam_CProjectElement* title =
        configuration ? configuration->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS) : nullptr;
    return title ? title->GetResource() : nullptr;
}

// This is the view's own list, not a copy: what a command adds or clears here changes the view's
// selection. It is nullptr without an active view, so test it before use.
std::vector<Zam_CProjectElement*>* Zam_CDocArchitecture::ActiveSelectionList() const {
    return m_pActiveView ? &m_pActiveView->GetCommandElements() : nullptr;
}

// The texts are a by-product of the update, so `update` runs IsCommandEnabled first to renew them.
// Without it the caller gets the text of the last update. A command that has kept none gives an
// empty string.
std::string Zam_CDocArchitecture::GetCommandText(int commandId, bool update) {
    if (update) IsCommandEnabled(commandId);
    auto found = m_CommandTexts.find(commandId);
    return found == m_CommandTexts.end() ? std::string() : found->second;
}

// The message names the element's class in small letters followed by the project's name. With a
// class name "Resource" and a project "Plant" the inserted words are "resource Plant".
void Zam_CDocArchitecture::ShowLockedByOther(Zam_CProjectElement* element) {
    std::string what = element ? element->GetClassNameA() : std::string();
    // The step through unsigned char is needed: std::tolower is undefined for a negative value,
    // which a char outside ASCII can be.
    for (char& c : what) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (m_pProject && !m_pProject->GetName().empty()) what += " " + m_pProject->GetName();
    usermsg::MessageBox(Zam_FormatDocString(ZAM_IDS_LOCKED_BY_OTHER, {what}), Zam_DocCaption(), usermsg::MB_OK);
}

// ---------------------------------------------------------------------------
// Inserting at a point and into the selected box

bool Zam_CDocArchitecture::CanInsertResource() {
    // With something selected, its own configuration decides; with no selection, the one the
    // project finds. A selected element that belongs to no configuration turns the command off,
    // since the project's configuration is not tried then.
    if (!m_pProject || IsReadOnly()) return false;
    Zam_CProjectElement* selected = GetSelectedElement();
    Zam_CConfiguration* configuration = selected ? selected->GetConfiguration() : m_pProject->FindConfig();
    return configuration && configuration->IsCanInsertNewResource();
}

Zam_CResource* Zam_CDocArchitecture::AddResourceAt(int32_t x, int32_t y) {
    // The test of the menu update is repeated because the method can be reached without an update
    // before it. All refusals return nullptr before anything in the project has changed.
    if (!CanInsertResource()) return nullptr;
    // The dictionary window shows the resources' rows: it is saved and
    // closed first, or nothing is inserted.
    if (!SaveAndCloseDictionary()) return nullptr;
    // A new resource starts a clean modification.
    if (IsModified() && SaveProjectDocument(0) == ZAM_SAVE_CANCELLED) return nullptr;
    // The selected configuration box counts in the hardware view (kind 0). In another view nullptr
    // is passed, even when a box is still selected.
    Zam_CConfiguration* inBox =
        m_pActiveView && m_pActiveView->GetViewKind() == 0 ? SelectedBoxConfiguration() : nullptr;
    Zam_CResource* resource = m_pProject->AddResource(Zam_SPoint{x, y}, inBox);
    if (!resource) return nullptr;
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    // The containers go along with the recorded command: the project first, then the configuration
    // that holds the new resource, if there is one.
    std::vector<Zam_CProjectElement*> containers{m_pProject};
    if (configuration) containers.push_back(configuration);
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_ADD, {resource}, 0, 0, &containers);
    if (configuration) configuration->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    if (m_pActiveView && m_pActiveView->GetViewKind() == 1 && m_pActiveView->GetLastCreatedItem())
        SelectItem(m_pActiveView->GetLastCreatedItem());
    Zam_GetWorkbench().OnElementAdded(resource);
    // SaveProjectDocument returns at once for a document that is not modified, so the flag must be
    // set after each change or the new element would not be written.
    SetModifiedFlag(1);
    RedrawAllViews();
    return resource;
}

// Adds the configuration first and shows its property sheet afterwards. Cancelling the sheet keeps
// the configuration, which has already been added and recorded by then. A nullptr result can also
// mean that the project was reloaded from the sheet.
Zam_CConfiguration* Zam_CDocArchitecture::AddConfigurationAt(int32_t x, int32_t y) {
    if (!m_pProject || IsReadOnly()) return nullptr;
    // As for a resource, earlier changes are saved before the insertion, and a cancelled save
    // stops it. The save comes before the question about the dictionary here; AddResourceAt has
    // them the other way round.
    if (IsModified() && SaveProjectDocument(0) == ZAM_SAVE_CANCELLED) return nullptr;
    if (!SaveAndCloseDictionary()) return nullptr;
    const Zam_SPoint point{x, y};
    Zam_CConfiguration* configuration = m_pProject->AddConfig(&point);
    if (!configuration) return nullptr;
    std::vector<Zam_CProjectElement*> containers{m_pProject};
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_ADD, {configuration}, 0, 0, &containers);
    SetModifiedFlag(1);
    if (m_pActiveView && m_pActiveView->GetLastCreatedItem()) SelectItem(m_pActiveView->GetLastCreatedItem());
    m_pProject->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 0);
    CreateProperties(configuration,
                     Str(ZAM_IDS_KIND_CONFIGURATION) + " " + Str(ZAM_IDS_PROPERTIES), m_pActiveView, 1);
    int reloaded = 0;
    const int result = ShowProperties(&reloaded);
    if (reloaded) return nullptr;  // the document is closed
    // The sheet can replace the element it was shown for. From here the replacement is what
    // counts, so `configuration` is switched to it before the page is applied, the workbench is
    // told and the pointer is returned.
    Zam_CProjectElement* replaced = result == 1 ? ReplacedSheetElement() : nullptr;
    if (auto* now = dynamic_cast<Zam_CConfiguration*>(replaced)) configuration = now;
    if (result == 1) ApplyConfigurationProperties(configuration);
    // Comes after ApplyConfigurationProperties, so that what the general page changed is already
    // in the model when the save runs.
    if (replaced) SaveAfterReplacedElement();
    Zam_GetWorkbench().OnElementAdded(configuration);
    RedrawAllViews();
    return configuration;
}

// Inserts a network, gives it a kind the project really has, and opens its properties if the view
// made a box for it.
Zam_CProjectElement* Zam_CDocArchitecture::AddNetworkAt(int32_t x, int32_t y) {
    if (!m_pProject || IsReadOnly()) return nullptr;
    // A network stands for one of the project's kinds of network: without
    // any there is nothing it could be, and none is made.
    const auto kinds = m_pProject->GetNetworks().OfType<Ruk_CTNetwork>();
    // Tested before AddNetwork, so a refusal leaves the project untouched. The code below also
    // relies on it: `kinds.front()` needs a list that is not empty.
    if (kinds.empty()) {
        usermsg::MessageBox(
            "No network was inserted: the project has no kind of network (none of its targets offers one).",
            Zam_DocCaption(), usermsg::MB_OK | usermsg::MB_ICONEXCLAMATION);
        return nullptr;
    }
    const Zam_SPoint point{x, y};
    Zam_CNetwork* network = m_pProject->AddNetwork(&point);
    // The kind is checked below against the project's list. If the kinds are 4 and 7 and the new
    // network carries 2, it becomes 4; if it carries 7, it stays.
    if (!network) return nullptr;
    // The default kind when the project has it, else its first one.
    if (std::none_of(kinds.begin(), kinds.end(),
                     [network](const Ruk_CTNetwork* kind) { return kind->m_RefNet == network->GetNetworkRef(); }))
        network->SetNetworkRef(kinds.front()->m_RefNet);
    std::vector<Zam_CProjectElement*> containers{m_pProject};
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_ADD, {network}, 0, 0, &containers);
    m_pProject->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    SetModifiedFlag(1);
    // The box is selected first because ShowElementProperties works on the selected item. Without
    // a new box there would be nothing, or the wrong element, to show.
    if (m_pActiveView && m_pActiveView->GetLastCreatedItem()) {
        SelectItem(m_pActiveView->GetLastCreatedItem());
        ShowElementProperties(ID_PROPERTIES);
    }
    RedrawAllViews();
    return network;
}

Zam_CDocArchitecture::ProgramPlace Zam_CDocArchitecture::ProgramPlaceOf(
    Zam_CProjectElement* element) {
    // Turns an element of the Project Tree into a place for a program. An element without a
    // resource, or a null one, returns the place as it was created, and CanAddProgramAt refuses a
    // place that has no resource.
    ProgramPlace place;
    place.resource = element ? element->GetResource() : nullptr;
    if (!place.resource) return place;
    place.fromProjectTree = true;
    const int section = SectionOfTitle(element);
    // A program or one of the section titles for programs, functions and function blocks is kept
    // as the exact spot. For another element, such as a variable group or the resource itself,
    // just the resource is known and CanAddProgramAt falls back to it.
    if (element->GetType() == ZAM_TYPE_PROGRAM ||
        (section >= ZAM_SECTION_PROGRAMS && section <= ZAM_SECTION_FUNCTION_BLOCKS))
        place.where = element;
    return place;
}

Zam_CDocArchitecture::ProgramPlace Zam_CDocArchitecture::InsertProgramPlace() const {
    // Two selections compete: the one in the views and the one in the Project Tree dock. The
    // views' choice is the element picked in the resource box's tree, or else the box's resource.
    Zam_CResource* box = SelectedBoxResource();
    Zam_CProjectElement* tree = box ? SelectedTreeElement() : nullptr;
    Zam_CProjectElement* inViews = tree ? tree : box;
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    // The frame is given the views' choice and answers with the element the command should take.
    // An answer that differs came from the dock and is turned into a place by ProgramPlaceOf; the
    // same element, or none, keeps the views' place.
    Zam_CProjectElement* chosen = frame ? frame->CommandElement(inViews) : inViews;
    if (chosen && chosen != inViews) return ProgramPlaceOf(chosen);
    // The box may be nullptr here. The place then has no resource and the insert commands are off.
    return ProgramPlace{box, tree, false};
}

bool Zam_CDocArchitecture::CanAddProgramAt(int id, const ProgramPlace& place) {
    // The target decides which languages it takes, in which section.
    Zam_CResource* resource = place.resource;
    // A locked resource takes no programs, whichever section is meant. The null test has to come
    // before IsLocked.
    if (IsReadOnly() || !resource || resource->IsLocked()) return false;
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    if (!configuration) return false;
    Zam_CProjectElement* where = place.where ? place.where : resource;
    // A section number that is not positive counts as the programs section, so a place that names
    // no section of its own is judged as if the program went there.
    const int section =
        where->GetTypeSection() > 0 ? where->GetTypeSection() : ZAM_SECTION_PROGRAMS;
    // The three IEC 61499 commands and the plain FBD command share LANG_FBD; the flags below tell
    // them apart. ID_ADD_COMPOSITE_1499 asks with FBD, composite 1, basic 0 and 61499 set, while
    // ID_ADD_ST asks with ST and all three flags 0.
    const int32_t language = id == ID_ADD_ST    ? LANG_ST
                             : id == ID_ADD_LD  ? LANG_LD
                             : id == ID_ADD_IL  ? LANG_IL
                             : id == ID_ADD_SFC ? LANG_SFC
                             : id == ID_ADD_FC  ? LANG_FC
                                                : LANG_FBD;
    const bool iec61499 =
        id == ID_ADD_FBD_1499 || id == ID_ADD_COMPOSITE_1499 || id == ID_ADD_BASIC_1499;
    return Ruk_CDataServer::DsIsAvailablePOULanguage(
               configuration->IsConfigurationVelmora3(), section, language,
               id == ID_ADD_COMPOSITE_1499 ? 1 : 0, id == ID_ADD_BASIC_1499 ? 1 : 0,
               iec61499 ? 1 : 0, &configuration->GetTargetFeatures()) != 0;
}

// The answer is for a given element and does not depend on the current selection, unlike the menu
// update, which goes through InsertProgramPlace.
bool Zam_CDocArchitecture::CanAddProgramTo(int id, Zam_CProjectElement* element) {
    return m_pProject && !m_bClosed && IsAddProgramCommand(id) &&
           CanAddProgramAt(id, ProgramPlaceOf(element));
}

// The tests of CanAddProgramTo are repeated, so a call without asking first is refused with
// nullptr. The dictionary window is not closed and no label is edited here; AddProgramCommand does
// both around its own call.
Zam_CProjectElement* Zam_CDocArchitecture::AddProgramTo(int id, Zam_CProjectElement* element) {
    const ProgramPlace place = ProgramPlaceOf(element);
    if (!m_pProject || m_bClosed || !IsAddProgramCommand(id) || !CanAddProgramAt(id, place))
        return nullptr;
    return AddProgramAt(id, place);
}

Zam_CProjectElement* Zam_CDocArchitecture::AddProgramAt(int id, const ProgramPlace& place) {
    // Does the insertion itself for groups and for programs of all kinds. Whether the target takes
    // the language is not asked here: the update or AddProgramTo must have done that. nullptr
    // means that nothing was added.
    Zam_CResource* resource = place.resource;
    if (!resource || !m_pProject) return nullptr;
    Zam_CProjectElement* selected = place.where;
    Zam_CProjectElement* added = nullptr;
    // What will be marked as modified: the resource, unless a child chart is added, in which case
    // it is the program above the child.
    Zam_CProjectElement* marked = resource;
    std::vector<Zam_CProjectElement*> containers;
    if (id == ID_ADD_GROUP) {
        added = m_pProject->AddGroup(resource);
        if (!added) return nullptr;
        containers = {m_pProject, resource->GetConfiguration(), resource};
    } else {
        // FBD is the starting value, so the plain FBD command needs no case. The basic and the
        // composite commands both set the 61499 flag, and the composite one adds its own flag.
        int32_t language = LANG_FBD;
        int iec61499 = 0, composite = 0;
        switch (id) {
            case ID_ADD_ST: language = LANG_ST; break;
            case ID_ADD_LD: language = LANG_LD; break;
            case ID_ADD_IL: language = LANG_IL; break;
            case ID_ADD_SFC: language = LANG_SFC; break;
            case ID_ADD_FC: language = LANG_FC; break;
            case ID_ADD_FBD_1499: case ID_ADD_BASIC_1499: iec61499 = 1; break;
            case ID_ADD_COMPOSITE_1499: iec61499 = 1, composite = 1; break;
            default: break;
        }
        // A child takes the language of the program it goes under, so the selection must be a
        // program; with a title or nothing selected the call ends without a change.
        if (id == ID_ADD_CHILD) {
            auto* parent = dynamic_cast<Zam_CProgram*>(selected);
            if (!parent) return nullptr;
            language = parent->GetLanguage();
            // The 61499 flag passes to a child just when all three conditions hold: the parent has
            // a 61499 kind, lies in the function blocks section and is an SFC. An FC parent, or an
            // SFC in the programs section, gives 0.
            iec61499 = parent->GetIEC61499Kind() != 0 && parent->GetSection() == ZAM_SECTION_FUNCTION_BLOCKS &&
                               language == LANG_SFC
                           ? 1
                           : 0;
        } else if ((id == ID_ADD_SFC || id == ID_ADD_FC) && selected && selected->GetType() == ZAM_TYPE_PROGRAM) {
            // A chart goes under the section title, not under a program.
            selected = selected->GetTitle();
        }
        added = m_pProject->AddProgram(language, resource, selected, iec61499, composite);
        if (!added) return nullptr;
        // Needs the program that was just added, so it cannot move before AddProgram. For a group
        // the containers were set by hand above.
        Zam_AppendContainers(added, containers);
        if (id == ID_ADD_CHILD) marked = ParentOrResource(added);
    }
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_ADD, {added}, 0, 0, &containers);
    if (marked) marked->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    SetModifiedFlag(1);
    // The Project Tree dock shows it at once, not only once it is saved.
    Zam_GetWorkbench().OnElementAdded(added);
    RedrawAllViews();
    return added;
}

bool Zam_CDocArchitecture::SaveAndCloseDictionary() {
    // True means that the caller may go on: no dictionary was open, or the user agreed to save and
    // close it. On false the caller has to stop before it changes anything.
    if (!Zam_IsDictionaryOpen()) return true;
    if (usermsg::MessageBox(Str(ZAM_IDS_SAVE_CLOSE_DICTIONARY), Zam_DocCaption(),
                            usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) != usermsg::IDYES)
        return false;
    // The view and the selection are noted before the close, because the closing and the frame
    // activation below can change them. The tree element must be read now too: SelectedTreeElement
    // depends on the selected item.
    const bool link = m_pActiveView && m_pActiveView == GetLinkView();
    Zam_CGraphItem* selected = m_pSelectedItem;
    Zam_CProjectElement* treeElement = SelectedTreeElement();
    Zam_CloseDictionary(1);
    // The architecture the user was working in comes back to the top first and the selection is
    // restored after it. The other way round, the activation could drop the selection again.
    if (link)
        ActivateLinkFrame();
    else
        ActivateHardwareFrame();
    if (selected) {
        // The box first, then the element in its tree. Commands such as DeleteSelection and
        // EditCut look at the selection after this method returns and need both back.
        SelectItem(selected);
        if (treeElement) selected->SelectElement(treeElement);
    }
    return true;
}

void Zam_CDocArchitecture::AddProgramCommand(int id) {
    // Comes before the place is worked out, so the place is read from the selection as it stands
    // once the dictionary is closed.
    if (!SaveAndCloseDictionary()) return;
    // A group and a child chart go where the resource box's tree says.
    const bool followsProjectTree = id != ID_ADD_GROUP && id != ID_ADD_CHILD;
    // A group can also go to the resource that GroupResource finds for a configuration box. A
    // child chart needs a resource box, with its parent program picked in the tree.
    const ProgramPlace place =
        followsProjectTree ? InsertProgramPlace()
                           : ProgramPlace{id == ID_ADD_GROUP ? GroupResource() : SelectedBoxResource(),
                                          SelectedTreeElement(), false};
    Zam_CProjectElement* added = AddProgramAt(id, place);
    if (!added) return;
    // The label is edited where the user made the choice. For a place from the dock the selection
    // in the views is left as it is.
    if (place.fromProjectTree) {
        // The Project Tree dock shows the new program and edits its label.
        Zam_CMainFrame* frame = Zam_GetMainFrame();
        if (CZamIOConfigView* content = frame ? frame->GetProjectContent() : nullptr)
            content->EditNewElement(added);
        return;
    }
    // The tree shows the new element and edits its label in place.
    if (m_pSelectedItem) m_pSelectedItem->SelectElement(added);
    // Just this type of box has the tree whose label can be edited; with another selected item the
    // cast gives nullptr and the new element keeps its given name.
    if (auto* box = dynamic_cast<Zam_CDlg1499Resource*>(m_pSelectedItem))
        box->GetResourceTree().EditLastInsertedLabel();
}

// ---------------------------------------------------------------------------
// Deleting

bool Zam_CDocArchitecture::DeleteSelection() {
    // Works on what is already in the active view's list and does not fill it: RunSelectionCommand
    // collects the elements and checks the user locks before it calls this. False means that
    // nothing was deleted.
    std::vector<Zam_CProjectElement*>* list = ActiveSelectionList();
    if (!m_pProject || !list || list->empty() || IsReadOnly()) return false;
    if (ZAM_QESH(QeshIsFennrickMode)) {
        // In this mode configurations and resources are taken out of the view's list, and the
        // other elements are still deleted. If nothing is left the command ends here.
        std::erase_if(*list, [](Zam_CProjectElement* element) {
            return element->GetType() == ZAM_TYPE_CONFIGURATION || element->GetType() == ZAM_TYPE_RESOURCE;
        });
        if (list->empty()) return false;
    }
    // The dictionary shows the rows of what goes (a link's bindings, a
    // group's variables): it is saved and closed first, or nothing goes.
    if (!SaveAndCloseDictionary() || list->empty()) return false;
    // The kind of the first element in the list picks the question or the refusal: groups ask, an
    // open program refuses, and a configuration or resource refuses while an editor or the
    // dictionary is open.
    Zam_CProjectElement* first = list->front();
    switch (first->GetType()) {
        case ZAM_TYPE_VARIABLE_GROUP:
            if (usermsg::MessageBox(Str(ZAM_IDS_DELETE_GROUP), Zam_DocCaption(),
                                    usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) != usermsg::IDYES)
                return false;
            break;
        case ZAM_TYPE_PROGRAM:
            if (Zam_IsProgramOpenInEditor(dynamic_cast<Zam_CProgram*>(first), true, "delete")) return false;
            break;
        case ZAM_TYPE_CONFIGURATION:
        case ZAM_TYPE_RESOURCE:
            if (Zam_IsEditorOrDictionaryOpen(0)) {
                Zam_ShowOpenDocumentsRefusal(
                    Str(ZAM_IDS_DOCUMENT_OPEN) + "\n\nClose these windows to delete " + first->GetName() + ":",
                    Zam_DocCaption());
                return false;
            }
            break;
        default:
            break;
    }
    // The containers are gathered while the elements are still in their places, since their
    // parents are read here. For a resource R in configuration C the entries are C, the project
    // and then R itself.
    std::vector<Zam_CProjectElement*> containers;
    for (Zam_CProjectElement* element : *list) {
        switch (element->GetType()) {
            case ZAM_TYPE_CONFIGURATION:
                // Configurations and resources are announced to the workbench one by one before
                // the delete command is recorded, while the element can still be looked at.
                Zam_GetWorkbench().OnElementRemoved(element);
                containers.push_back(m_pProject);
                break;
            case ZAM_TYPE_RESOURCE:
                Zam_GetWorkbench().OnElementRemoved(element);
                if (element->GetConfiguration()) containers.push_back(element->GetConfiguration());
                containers.push_back(m_pProject);
                break;
            case ZAM_TYPE_RESOURCE_LINK:
                if (auto* link = dynamic_cast<Zam_CResourceLink*>(element); link && link->GetDestinationResource())
                    containers.push_back(link->GetDestinationResource());
                break;
            case ZAM_TYPE_VARIABLE_GROUP:
            case ZAM_TYPE_PROGRAM:
                Zam_AppendContainers(element, containers);
                break;
            case ZAM_TYPE_CONNECTION:
                if (auto* connection = dynamic_cast<Zam_CConnection*>(element);
                    connection && connection->GetConfigurationEnd())
                    containers.push_back(connection->GetConfigurationEnd());
                containers.push_back(m_pProject);
                break;
            default:
                break;
        }
        containers.push_back(element);
    }
    // The command and the marking below work on this copy, so neither depends on the view's live
    // list, which is emptied at the end.
    const std::vector<Zam_CProjectElement*> deleted = *list;
    m_pProject->AddCommand(GetCommandViewKind(), ZAM_CMD_DELETE, deleted, 0, 0, &containers);
    for (Zam_CProjectElement* element : deleted) {
        // What counts as changed differs by kind: a connection marks its configuration end, a link
        // its destination resource, and another element its parent or resource. Nothing is marked
        // when that is nullptr.
        Zam_CProjectElement* marked = nullptr;
        if (auto* connection = dynamic_cast<Zam_CConnection*>(element))
            marked = connection->GetConfigurationEnd();
        else if (auto* link = dynamic_cast<Zam_CResourceLink*>(element))
            marked = link->GetDestinationResource();
        else
            marked = ParentOrResource(element);
        if (marked) marked->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    }
    // The list belongs to the view. Left filled, it would hand the deleted elements to the next
    // command.
    list->clear();
    SetModifiedFlag(1);
    RedrawAllViews();
    return true;
}

// ---------------------------------------------------------------------------
// Cut, copy and paste

bool Zam_CDocArchitecture::TakeClipboardElement(bool forCopy) {
    // Makes sure that the view's list holds what is cut or copied, and notes its kind in
    // m_clipboardKind for the later paste. True also tells the caller that there is an active
    // view, so the list can be used without another test.
    std::vector<Zam_CProjectElement*>* list = ActiveSelectionList();
    if (!list) return false;
    // Several elements caught in the view are taken as they stand. The kind is not set on this
    // path.
    if (!list->empty()) return true;
    Zam_CProjectElement* tree = SelectedTreeElement();
    if (Zam_CResource* resource = SelectedBoxResource()) {
        if (auto* program = dynamic_cast<Zam_CProgram*>(tree)) {
            // A cut program moves on its paste, away from the file its editor holds.
            if (Zam_IsProgramOpenInEditor(program, true, forCopy ? "copy" : "cut")) return false;
            const bool child = dynamic_cast<Zam_CProgram*>(program->GetParent()) != nullptr;
            const int section = program->GetSection();
            // The kinds match the table of names in the Paste update: 1 program, 2 child chart, 3
            // child chart of a function block, 4 variable group, 5 resource, 6 function, 7
            // function block. A child SFC in the function blocks section gives 3, a function under
            // its title 6. Change both places together.
            m_clipboardKind = child ? (section == ZAM_SECTION_FUNCTION_BLOCKS ? 3 : 2)
                                    : section == ZAM_SECTION_FUNCTIONS         ? 6
                                    : section == ZAM_SECTION_FUNCTION_BLOCKS   ? 7
                                                                               : 1;
            list->push_back(program);
        } else if (tree && tree->GetType() == ZAM_TYPE_VARIABLE_GROUP) {
            m_clipboardKind = 4;
            list->push_back(tree);
        } else {
            // Asked for a copy of a whole resource, where an editor open on anything stops it. A
            // single program above is held back just by its own editor.
            if (forCopy && ZAM_QESH(QeshIsEditorOpen, 0)) {
                usermsg::MessageBox(Str(ZAM_IDS_DOCUMENT_OPEN) + "\n\nClose the open editors to copy " +
                                        resource->GetName() + ".",
                                    Zam_DocCaption(), usermsg::MB_OK);
                return false;
            }
            m_clipboardKind = 5;
            list->push_back(resource);
        }
    } else if (SelectedBoxConfiguration() && tree && tree->GetType() == ZAM_TYPE_RESOURCE) {
        m_clipboardKind = 5;
        list->push_back(tree);
    }
    // Still empty when a configuration box is selected without a resource picked in it, or when a
    // network or nothing is selected. The command then does nothing.
    return !list->empty();
}

// Read-only is tested first, so the user is not asked about the dictionary for a cut that cannot
// happen. The later steps depend on TakeClipboardElement having filled the list.
bool Zam_CDocArchitecture::EditCut() {
    // The dictionary window shows rows the change moves: it is saved and
    // closed first (Cut, Copy and Paste alike).
    if (!m_pProject || IsReadOnly() || !SaveAndCloseDictionary() || !TakeClipboardElement(false)) return false;
    std::vector<Zam_CProjectElement*>& list = *ActiveSelectionList();
    if (m_pActiveView->GetViewKind() == 0) {
        for (Zam_CProjectElement* element : list) {
            // One element that cannot be moved stops the cut as a whole. The list is cleared on
            // the way out, because TakeClipboardElement would otherwise find it filled the next
            // time and take the same elements again.
            if (!element->IsCanChangeDisposition()) {
                ShowLockedByOther(element);
                list.clear();
                return false;
            }
        }
        // The hardware view must keep at least one configuration. Two selected configurations out
        // of two boxes are refused, and so is one out of one; one out of two is allowed. A single
        // resource skips the count.
        const bool single = list.size() == 1 && list.front()->GetType() != ZAM_TYPE_CONFIGURATION;
        size_t selected = 0, boxes = 0;
        for (Zam_CProjectElement* element : list) selected += element->GetType() == ZAM_TYPE_CONFIGURATION;
        for (Zam_CGraphItem* item : m_pActiveView->GetItems()) boxes += item && item->GetItemKind() == ZAM_ITEM_CONFIGURATION;
        if (!single && selected == boxes) {
            usermsg::MessageBox(Str(ZAM_IDS_LAST_CONFIGURATION), Zam_DocCaption(), usermsg::MB_OK);
            list.clear();
            return false;
        }
    }
    // The elements are handed over before the list is cleared, and the document is marked as
    // modified although the paste is still to come.
    m_pProject->EditCut(list);
    list.clear();
    SetModifiedFlag(1);
    RedrawAllViews();
    // The Project Tree shows the cut programs with their cut look.
    Zam_RefreshContentStates();
    return true;
}

bool Zam_CDocArchitecture::EditCopy() {
    // No read-only test here: copying changes nothing in the project, so neither the modified flag
    // nor a redraw follows. Locks are left to the update of the command.
    if (!m_pProject || !SaveAndCloseDictionary() || !TakeClipboardElement(true)) return false;
    std::vector<Zam_CProjectElement*>& list = *ActiveSelectionList();
    m_pProject->EditCopy(list);
    list.clear();
    return true;
}

bool Zam_CDocArchitecture::EditPaste() {
    // The clipboard is tested before the dictionary, so the user is not asked to close it when
    // there is nothing to paste.
    if (!m_pProject || IsReadOnly() || m_pProject->GetCopyPaste().IsEmpty() || !SaveAndCloseDictionary())
        return false;
    Zam_CResource* resource = nullptr;
    Zam_CProjectElement* target = nullptr;
    // A resource goes into a configuration. The target is the selected element, or the document's
    // current configuration when no box is selected. If the selection is itself a resource, the
    // paste goes beside it: `resource` keeps it and the target becomes its configuration.
    if (m_clipboardKind == 5) {
        target = m_pSelectedItem ? GetSelectedElement() : m_pCurrentConfiguration;
        if (auto* beside = dynamic_cast<Zam_CResource*>(target)) {
            resource = beside;
            target = beside->GetConfiguration();
        }
    } else if ((resource = SelectedBoxResource())) {
        // The other kinds go into the selected resource box. A program pasted while a program is
        // picked goes to that program's section title, next to it. Kinds 2 and 3 are child charts
        // and keep the picked program as their parent.
        target = SelectedTreeElement();
        if (target && target->GetType() == ZAM_TYPE_PROGRAM && m_clipboardKind != 2 && m_clipboardKind != 3)
            target = target->GetTitle();
    } else if (Zam_CConfiguration* configuration = SelectedBoxConfiguration()) {
        target = configuration;
    }
    QPoint point = m_pActiveView ? m_pActiveView->GetLastMouseDocumentPoint() : QPoint();
    // The selected resource box's tree shows what the paste adds to it.
    auto* box = m_clipboardKind != 5 ? dynamic_cast<Zam_CDlg1499Resource*>(m_pSelectedItem) : nullptr;
    // Kept as a plain address to compare with afterwards, not to be followed. A different address
    // after the paste shows that the box's tree gained an item.
    const void* lastBefore = box ? box->GetResourceTree().GetLastInsertedItem() : nullptr;
    if (!m_pProject->EditPaste(Zam_SPoint{point.x(), point.y()}, resource, target)) return false;
    // A title or a group is not marked itself; the resource it belongs to stands in for it. With
    // no target nothing is marked.
    Zam_CProjectElement* marked = target;
    if (target && (target->GetType() == ZAM_TYPE_TITLE || target->GetType() == ZAM_TYPE_VARIABLE_GROUP))
        marked = target->GetResource();
    if (marked) marked->SetVSCStatus(ZAM_VSC_LOCALLY_MODIFIED, 0, 1);
    SetModifiedFlag(1);
    // The label is edited below just when the box is still the selected one and its tree has a new
    // last item. Otherwise an older item would be opened for editing.
    RedrawAllViews();
    // The pasted element is selected in the box's tree and its label edited.
    if (box && m_pSelectedItem == box && box->GetResourceTree().GetLastInsertedItem() &&
        box->GetResourceTree().GetLastInsertedItem() != lastBefore)
        box->GetResourceTree().EditLastInsertedLabel();
    return true;
}

// ---------------------------------------------------------------------------
// Properties

void Zam_CDocArchitecture::ApplyConfigurationProperties(Zam_CConfiguration* configuration) {
    // Reads the choices from the property sheet, so it must run while m_pProperties is still
    // there. It does nothing for a null configuration.
    if (!configuration || !m_pProperties) return;
    // Follows the bitmap look, which is what the views draw. A change of the IEC 61850 choice sets
    // the flags for saving but causes no redraw by itself.
    bool changed = false;
    // Brought to 0 or 1 so that the comparison with the stored number finds real changes. Without
    // a change neither flag is set, and OK on an untouched sheet leaves the document unmodified.
    const int useBitmap = m_pProperties->GetUseBitmap() ? 1 : 0;
    if (useBitmap != configuration->UseBitmap()) {
        configuration->SetUseBitmap(useBitmap);
        configuration->SetDirtyFlag(1);
        SetModifiedFlag(1);
        changed = true;
    }
    const int support = m_pProperties->GetSupportIEC61850() ? 1 : 0;
    if (support != configuration->SupportIEC61850()) {
        configuration->SetSupportIEC61850(support);
        configuration->SetDirtyFlag(1);
        SetModifiedFlag(1);
    }
    if (m_pProperties->IsBitmapFileChanged()) {
        // A stored configuration keeps its bitmap in its folder; a new one
        // keeps the chosen file until it is stored.
        const std::string chosen = m_pProperties->GetChosenBitmapFile();
        // No folder name yet means that the configuration has not been stored, so the path of the
        // chosen file is remembered instead of copying it.
        if (configuration->GetFolderName().empty()) {
            configuration->SetBitmapFile(chosen);
        } else if (m_pProject) {
            // The file gets a fixed name whatever the chosen one was called, and a later choice
            // overwrites it.
            const std::filesystem::path target = std::filesystem::path(m_pProject->GetProjectFolder()) /
                                                 configuration->GetFolderName() / "Config.bmp";
            // With an error code given, the file system calls report a failure through it instead
            // of throwing. The message below uses its text together with the chosen path.
            std::error_code error;
            std::filesystem::create_directories(target.parent_path(), error);
            if (!std::filesystem::copy_file(chosen, target, std::filesystem::copy_options::overwrite_existing, error))
                usermsg::MessageBox(error.message() + ": " + chosen, Zam_DocCaption(),
                                    usermsg::MB_OK | usermsg::MB_ICONERROR);
        }
        configuration->SetDirtyFlag(1);
        SetModifiedFlag(1);
    }
    if (changed || m_pProperties->IsBitmapFileChanged()) RedrawAllViews();
}

void Zam_CDocArchitecture::ShowElementProperties(int id) {
    if (!m_pSelectedItem) return;
    // A guarded pointer, because the widget can be destroyed while the sheet is open. It then
    // turns null and the focus is not restored at the end.
    QPointer<QWidget> focus = QApplication::focusWidget();
    // The box's element is the starting choice. The two commands with a fixed kind replace it, and
    // the general command prefers what is picked in the box's tree.
    Zam_CProjectElement* element = m_pSelectedItem->GetElement();
    Zam_CProjectElement* tree = SelectedTreeElement();
    std::string title;
    if (id == ID_RESOURCE_PROPERTIES) {
        element = ChosenResource();
        title = Str(ZAM_IDS_KIND_RESOURCE) + " " + Str(ZAM_IDS_PROPERTIES);
    } else if (id == ID_CONFIGURATION_PROPERTIES) {
        element = SelectedBoxConfiguration();
        title = Str(ZAM_IDS_KIND_CONFIGURATION) + " " + Str(ZAM_IDS_PROPERTIES);
    } else {
        // A section title in a resource box has no properties of its own here, so the sheet shows
        // the resource. A program, a group or a resource picked in the tree is shown itself.
        if (tree && !(SelectedBoxResource() && tree->GetType() == ZAM_TYPE_TITLE)) element = tree;
        title = ElementKindName(element) + " - " + Str(ZAM_IDS_PROPERTIES);
        if (auto* connection = dynamic_cast<Zam_CConnection*>(element); connection && !connection->IsValid()) {
            usermsg::MessageBox(Str(ZAM_IDS_CONNECTION_INVALID), Zam_DocCaption(), usermsg::MB_OK);
            return;
        }
    }
    // ChosenResource and SelectedBoxConfiguration give nullptr when the selection does not fit the
    // command. Nothing has been created at this point.
    if (!element) return;
    CreateProperties(element, title, m_pActiveView, 0);
    int reloaded = 0;
    const int result = ShowProperties(&reloaded);
    if (reloaded) return;  // the document is closed
    if (result == 1) {
        // A replaced element must take over before the message is sent and the configuration is
        // applied, since both work through this pointer.
        Zam_CProjectElement* replaced = ReplacedSheetElement();
        if (replaced) element = replaced;
        element->SendMessageA(1030, element->GetType(), element, 1);
        // A configuration's sheet shown from any of its commands applies all
        // of its general page: the bitmap look and the IEC 61850 choice
        // alike, so that no choice made with OK is dropped.
        if (id != ID_RESOURCE_PROPERTIES && element->GetType() == ZAM_TYPE_CONFIGURATION)
            ApplyConfigurationProperties(dynamic_cast<Zam_CConfiguration*>(element));
        // Last, so that the message and the general page have already done their changes to the
        // new element.
        if (replaced) SaveAfterReplacedElement();
    }
    if (focus) focus->setFocus();
}

int Zam_CDocArchitecture::ShowCodeSettings(Zam_CProgram* program) {
    // An existing sheet is not disturbed: the call returns 0 while m_pProperties is set. The
    // result is otherwise that of ShowProperties, with 1 for OK.
    if (!program || m_pProperties) return 0;
    CreateProperties(program, ElementKindName(program) + " - " + Str(ZAM_IDS_PROPERTIES), m_pActiveView, 0);
    const auto& pages = m_pProperties->GetPages();
    // Looks for the page by its type, so its position among the pages may change freely. If no
    // page is of this type, the sheet opens on the page it chose itself.
    for (size_t i = 0; i < pages.size(); ++i)
        if (dynamic_cast<Zam_CPropCodeGeneration*>(pages[i])) m_pProperties->SetActivePage(static_cast<int>(i));
    int reloaded = 0;
    const int result = ShowProperties(&reloaded);
    if (reloaded) return result;  // the document is closed
    if (result == 1) program->SendMessageA(1030, program->GetType(), program, 1);
    // Taken down here because a sheet left behind would make the next call return 0 at the top.
    // After a reload the method has already left above.
    DestroyProperties();
    return result;
}

// ---------------------------------------------------------------------------
// Opening, finding boxes and unlocking

int Zam_CDocArchitecture::OpenElement(Zam_CProjectElement* element, QWidget* from) {
    (void)from;
    // The result is 1 when the request counts as served and 0 when it does not, but the two
    // architecture titles return 0 although they bring up their view. A null element, as from an
    // empty tree selection, gives 0.
    if (!element) return 0;
    // The element's box is selected before anything opens. An element that has no box in the
    // present views leaves the selection alone.
    if (Zam_CGraphItem* box = FindElementBox(element)) SelectItem(box);
    CZamApp* app = Zam_GetApp();
    switch (element->GetType()) {
        case ZAM_TYPE_TITLE: {
            const int section = element->GetSectionNumber();
            if (section == ZAM_SECTION_LINK_ARCHITECTURE || section == ZAM_SECTION_HARDWARE_ARCHITECTURE) {
                if (app && app->GetMainFrame())
                    app->GetMainFrame()->RouteCommand(section == ZAM_SECTION_LINK_ARCHITECTURE ? 868 : 869);
                return 0;
            }
            Zam_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
            if (!frame) return 0;
            // The wiring folder is told from the others in its section by its displayed name, so
            // the element's name and the text resource have to agree. The defined words below are
            // found the same way.
            if (section == ZAM_SECTION_PARAMETERS && element->GetName() == Str(ZAM_IDS_IO_WIRING)) {
                Zam_CResource* resource = element->GetResource();
                if (!resource) return 0;
                // With controllers the user may choose their configuration instead.
                if (CZamIOConfigView* content = frame->GetProjectContent();
                    content && !content->ChooseIOTool(resource))
                    return 1;
                // As the I/O Wiring command: the dictionary and the project
                // are saved first, the target and the user hook asked.
                OpenIoWiring(resource);
                return 1;
            }
            if (section == ZAM_SECTION_BINDING_LIST) {
                // The project's binding list is the link architecture's.
                frame->RouteCommand(ZAM_CMD_LINK_ARCHITECTURE);
                return frame->RouteCommand(ZAM_CMD_INTERNAL_BINDING_LIST) ? 1 : 0;
            }
            if (element->GetName() == Str(ZAM_IDS_DEFINED_WORDS))
                OpenDictionaryOn(ZAM_DIC_SCOPE_DEFINED_WORDS, app->m_strDictionaryScopeResource, std::string());
            return 1;
        }
        case ZAM_TYPE_VARIABLE_GROUP: {
            // The dictionary on the group's variables.
            Zam_CResource* resource = element->GetResource();
            OpenDictionaryOn(ZAM_DIC_SCOPE_VARIABLES, resource ? Zam_DictionaryResourceLabel(*resource) : std::string(),
                             element->GetName());
            return 1;
        }
        case ZAM_TYPE_PROGRAM: {
            // The order matters: unlock, save, then the special case of a function block in
            // debugging, and the ordinary editor last.
            auto* program = dynamic_cast<Zam_CProgram*>(element);
            // A program locked by its password is asked for it (one only
            // read opens without); it opens once the password unlocked it.
            bool mayOpen = true;
            if (program->IsLockedByPassword() && !program->IsReadOnly(1)) {
                if (Zam_CMainFrame* frame = Zam_GetMainFrame()) frame->UnlockProtectedProgram(program);
                mayOpen = !program->IsLockedByPassword();
            }
            // The editor is given a file path, not the model, so pending changes are written out
            // first. The save does not ask, and it runs even if the program stayed locked.
            if (IsModified()) SaveProjectDocument(0);
            if (!mayOpen) return 0;
            // True means that the request was dealt with as a function block instance, also when
            // the user cancelled the choice. The plain source is not opened then.
            if (EditFunctionBlockInstance(program)) return 0;
            std::string folder;
            program->GetDir(folder);
            const std::string path = folder + "/" + program->GetName() + ".STF";
            const std::string password = program->IsPasswordProtected() ? program->GetPassword() : std::string();
            // Sent before each opening, with 0 as well as 1, so that the editor service has the
            // value for this program. It is 1 for a 61499 function block written in ST or FBD.
            ZAM_QESH(QeshSet1499CompositeFB, program->GetIEC61499Kind() != 0 &&
                                                     program->GetSection() == ZAM_SECTION_FUNCTION_BLOCKS &&
                                                     (program->GetLanguage() == LANG_ST ||
                                                      program->GetLanguage() == LANG_FBD)
                                                 ? 1
                                                 : 0);
            if (ZAM_QESH(QeshEdit, program->GetLanguage(), path.c_str(), password.empty() ? nullptr : password.c_str()))
                return 1;
            // Without the language's editor the text editor shows the
            // source (never a protected one: its file is not clear text).
            if (program->IsPasswordProtected()) return 0;
            // The path is built from names in the project, and the file on disk may differ in
            // upper and lower case. If no such file is found, the path is passed on as built.
            return zam_frame::OpenInTextEditor(plat::paths::FindNoCase(path).value_or(path)) ? 1 : 0;
        }
        default:
            return 0;
    }
}

// Handles opening a function block while debugging, where one of its instances has to be chosen.
// False lets OpenElement go on to the ordinary editor; true ends the opening, even if no instance
// exists or the dialog was cancelled.
bool Zam_CDocArchitecture::EditFunctionBlockInstance(Zam_CProgram* program) {
    CZamApp* app = Zam_GetApp();
    if (!program || !app || app->GetDebugState() == 0) return false;
    if (!program->GetParent() || program->GetSection() != ZAM_SECTION_FUNCTION_BLOCKS) return false;
    Zam_CResource* resource = program->GetResource();
    Ruk_CDataServer* server = m_pProject ? m_pProject->GetDataServer() : nullptr;
    if (!resource || !server) return false;
    std::string folder;
    program->GetDir(folder);
    const std::string source = folder + "/" + program->GetName() + ".STF";
    // The instances are looked up for the outermost program, so a child chart climbs to the
    // function block it belongs to. The file opened is still the child's own.
    Zam_CProgram* top = program;
    while (auto* parent = dynamic_cast<Zam_CProgram*>(top->GetParent())) top = parent;
    // The rows read from the database are used through pointers into this list, so it has to
    // outlive the loop.
    Ruk_CObList rows;
    server->DsGetAllInstanceOfPOUForResource(rows, top->GetReference(), resource->GetReference());
    QStringList instances;
    for (Ruk_CQAllInstanceOfPOU* row : rows.OfType<Ruk_CQAllInstanceOfPOU>()) {
        if (row->m_RefLibrary != 0) continue;  // the project's own instances only
        // The program that holds the instance is added after an @ when it is known: an instance
        // Timer1 declared in Main is listed as "Timer1@Main".
        std::string text = row->m_Name;
        if (!row->m_POUName.empty()) text += "@" + row->m_POUName;
        instances << zam_qttext::Db(text);
    }
    if (instances.isEmpty()) {
        usermsg::MessageBox(Str(ZAM_IDS_NO_FB_INSTANCE), Zam_DocCaption(), usermsg::MB_OK);
        return true;
    }
    Zam_CDlgInstancesFB dialog(m_pActiveView);
    dialog.m_instances = instances;
    // The chosen text is passed to the editor in the same form as it was listed, together with the
    // resource's dummy file.
    if (dialog.exec() == QDialog::Accepted && !dialog.m_selected.empty()) {
        const std::string dummy = resource->GetDummySTFPath();
        ZAM_QESH(QeshEditFB, program->GetLanguage(), source.c_str(), dummy.c_str(), dialog.m_selected.c_str());
    }
    return true;
}

Zam_CGraphItem* Zam_CDocArchitecture::FindElementBox(Zam_CProjectElement* element) {
    if (!element) return nullptr;
    // An element inside a resource is looked for in the link view, and without that in the
    // single-resource view. If the link view exists, its answer is final, even nullptr. The single
    // view is asked for the resource, the link view for the element itself.
    if (Zam_CResource* resource = element->GetResource()) {
        if (Zam_CViewArchitecture* link = GetLinkView()) return link->FindBox(element);
        if (Zam_CViewArchitecture* single = GetSingleResourceView()) return single->FindBox(resource);
        return nullptr;
    }
    // What lies in no resource is shown by its configuration's box in the hardware view. An
    // element without a configuration, such as the project, has no box here.
    Zam_CViewArchitecture* hardware = GetHardwareView();
    Zam_CConfiguration* configuration = element->GetConfiguration();
    return hardware && configuration ? hardware->FindBox(configuration) : nullptr;
}

Zam_CGraphItem* Zam_CDocArchitecture::ShowElementBox(Zam_CProjectElement* element) {
    if (!element) return nullptr;
    // Found before any frame is activated, because the kind of the box decides which frame that
    // is.
    Zam_CGraphItem* box = FindElementBox(element);
    if (box) {
        // The frame of the box's architecture comes to the top, then the box
        // is selected (the activation deselects what another view had).
        if (box->GetItemKind() == ZAM_ITEM_CONFIGURATION)
            ActivateHardwareFrame();
        else
            ActivateLinkFrame();
        SelectItem(box);
        return box;
    }
    // The two architecture titles have no box but stand for a view, so their frame comes to the
    // top. The result is still nullptr, which tells the caller that no box was selected.
    if (element->GetType() == ZAM_TYPE_TITLE) {
        const int section = element->GetSectionNumber();
        if (section == ZAM_SECTION_LINK_ARCHITECTURE) ActivateLinkFrame();
        if (section == ZAM_SECTION_HARDWARE_ARCHITECTURE) ActivateHardwareFrame();
    }
    return nullptr;
}

int Zam_CDocArchitecture::UnlockResource(Zam_CResource* resource, int save) {
    // Each way out returns 1, so the result does not tell whether there was a resource.
    if (!resource) return 1;
    // The lock of the other user is released first and the resource then locked for this one. Both
    // change the model, hence the modified flag; without it the save below would return at once.
    resource->UnlockFromUser(1);
    resource->LockToUser();
    SetModifiedFlag(1);
    if (save) {
        // SaveProjectDocument asks the user just when the application's save request is set, so it
        // is set right before the call. Without it the save would run without asking.
        if (CZamApp* app = Zam_GetApp()) app->SetSaveRequest(1);
        SaveProjectDocument(1);
    }
    RedrawAllViews();
    Zam_RefreshContentStates();
    return 1;
}

// ---------------------------------------------------------------------------
// Updates and handlers

bool Zam_CDocArchitecture::ProjectTreeSelection(Zam_CGraphItem*& item, Zam_CProjectElement*& tree) const {
    // On false the two parameters are untouched and keep the views' selection that the caller put
    // there. On true they describe the Project Tree, and a null item then means that the chosen
    // element is nothing the command can take.
    Zam_CMainFrame* frame = Zam_GetMainFrame();
    Zam_CProjectElement* chosen = frame ? frame->FocusedProjectTreeElement() : nullptr;
    if (!chosen) return false;
    item = m_pActiveView ? m_pActiveView->FindBox(chosen) : nullptr;
    // `tree` is filled when the chosen element lies inside the box. If it is the box's own
    // element, nullptr says "the box itself", the same meaning SelectedTreeElement has.
    tree = item && item->GetElement() != chosen ? chosen : nullptr;
    // A section folder is nothing these commands take (not its resource).
    const uint16_t type = tree ? tree->GetType() : 0;
    if (tree && type != ZAM_TYPE_PROGRAM && type != ZAM_TYPE_VARIABLE_GROUP && type != ZAM_TYPE_RESOURCE)
        item = nullptr, tree = nullptr;
    return true;
}

bool Zam_CDocArchitecture::FollowProjectTree() {
    // Carries the Project Tree's selection over to the views, so that Delete, Cut and Copy can
    // work on the view's selection as usual. True means go ahead, also when the tree does not have
    // the keys; false means that the command must not run.
    Zam_CGraphItem* item = nullptr;
    Zam_CProjectElement* tree = nullptr;
    if (!ProjectTreeSelection(item, tree)) return true;
    if (!item) return false;
    // Elements still caught in the view would otherwise be taken instead of the one chosen in the
    // tree, since the commands prefer a filled list.
    if (std::vector<Zam_CProjectElement*>* list = ActiveSelectionList()) list->clear();
    if (item != m_pSelectedItem) SelectItem(item);
    if (tree) return item->SelectElement(tree) != 0;
    // The box itself was chosen. If something is still picked inside its tree, the pick moves to
    // the box's own element, so that a program there is not deleted in place of its resource.
    return SelectedTreeElement() == nullptr || item->SelectElement(item->GetElement()) != 0;
}

std::optional<bool> Zam_CDocArchitecture::IsSelectionCommandEnabled(int id) {
    // What the commands take: the views' selection, or what the Project
    // Tree shows selected while it has the keys.
    Zam_CGraphItem* selectedItem = m_pSelectedItem;
    // These two start as the views' selection; ProjectTreeSelection overwrites both when the tree
    // has the keys. Paste is not among the three commands and stays with the views.
    Zam_CProjectElement* tree = SelectedTreeElement();
    const bool fromProjectTree =
        (id == ID_DELETE || id == ID_CUT || id == ID_COPY) && ProjectTreeSelection(selectedItem, tree);
    const bool readOnly = IsReadOnly() != 0;
    Zam_CProjectElement* element = selectedItem ? selectedItem->GetElement() : nullptr;
    std::vector<Zam_CProjectElement*>* list = ActiveSelectionList();
    // With the Project Tree in charge the view's list counts as empty, because FollowProjectTree
    // clears it before the command runs. The update and the handler thus see the same thing.
    const bool listEmpty = fromProjectTree || !list || list->empty();
    const uint16_t selectedKind = selectedItem ? selectedItem->GetItemKind() : 0;
    auto* boxResource = selectedKind == ZAM_ITEM_RESOURCE ? dynamic_cast<Zam_CResource*>(element) : nullptr;
    auto* boxConfiguration =
        selectedKind == ZAM_ITEM_CONFIGURATION ? dynamic_cast<Zam_CConfiguration*>(element) : nullptr;
    CZamApp* app = Zam_GetApp();
    // Without an application to ask, the document's own read-only state stands in.
    const bool workbenchLocked = app ? app->IsWorkbenchLocked() != 0 : readOnly;
    const bool single = IsSingleResourceMode() != 0;
    switch (id) {
        case ID_DELETE: {
            std::string kind;
            bool enabled = !readOnly && !IsTreeDragInProgress();
            // For one selected box the kind is named and the locks are looked at now. For elements
            // caught in the view the text stays a plain "Delete", and RunSelectionCommand tests
            // their user locks when the command runs.
            if (listEmpty) {
                if (!selectedItem) enabled = false;
                const uint16_t item = selectedKind;
                if (item == ZAM_ITEM_RESOURCE) {
                    // A program in the programs section whose POU group is -1 is named as a
                    // program group; other programs go by their section.
                    auto* program = dynamic_cast<Zam_CProgram*>(tree);
                    kind = program ? (program->GetSection() == ZAM_SECTION_PROGRAMS && program->GetPOUGroup() == -1
                                          ? Str(ZAM_IDS_KIND_PROGRAM_GROUP)
                                          : ProgramKindName(program))
                           : tree && tree->GetType() == ZAM_TYPE_VARIABLE_GROUP ? Str(ZAM_IDS_KIND_VARIABLE_GROUP)
                                                                                : Str(ZAM_IDS_KIND_RESOURCE);
                } else if (item == ZAM_ITEM_CONFIGURATION) {
                    kind = Str(tree ? ZAM_IDS_KIND_RESOURCE : ZAM_IDS_KIND_CONFIGURATION);
                } else if (item == ZAM_ITEM_NETWORK) {
                    kind = Str(ZAM_IDS_KIND_NETWORK);
                } else if (item == ZAM_ITEM_CONNECTION) {
                    kind = Str(ZAM_IDS_KIND_CONNECTION);
                }
                const bool treeKind = tree && (tree->GetType() == ZAM_TYPE_PROGRAM ||
                                               tree->GetType() == ZAM_TYPE_VARIABLE_GROUP);
                // A group is refused when it or its user lock says so, but it can be deleted in
                // the single-resource mode. A program cannot be deleted in that mode.
                if (treeKind) {
                    if (tree->IsLockedByUser()) enabled = false;
                    if (tree->GetType() == ZAM_TYPE_VARIABLE_GROUP && tree->IsLocked()) enabled = false;
                    if (tree->GetType() != ZAM_TYPE_VARIABLE_GROUP && single) enabled = false;
                } else {
                    if (single || (element && element->IsLockedByUser())) enabled = false;
                }
                if (ZAM_QESH(QeshIsFennrickMode) &&
                    (kind == Str(ZAM_IDS_KIND_RESOURCE) || kind == Str(ZAM_IDS_KIND_CONFIGURATION)))
                    enabled = false;
            }
            // The part after the tab is the shortcut shown at the right of the menu line. The text
            // is kept even when the command is off, so the menu still names what is selected.
            m_CommandTexts[id] = Str(ZAM_IDS_DELETE) + (listEmpty ? " " + kind : std::string()) + "\tDEL";
            return enabled;
        }
        case ID_CUT:
        case ID_COPY:
        case ID_PASTE: {
            const bool text = listEmpty && !readOnly && selectedItem;
            std::string kind;
            if (id == ID_PASTE) {
                // Indexed by m_clipboardKind, so the order must follow the numbers that
                // TakeClipboardElement assigns. Entry 0 stands for no kind, and the test below
                // keeps the index between 1 and 7.
                static const uint32_t kNames[] = {0, ZAM_IDS_KIND_PROGRAM, ZAM_IDS_KIND_PROGRAM,
                                                  ZAM_IDS_KIND_FUNCTION_BLOCK, ZAM_IDS_KIND_VARIABLE_GROUP,
                                                  ZAM_IDS_KIND_RESOURCE, ZAM_IDS_KIND_FUNCTION,
                                                  ZAM_IDS_KIND_FUNCTION_BLOCK};
                // A copied resource pasted in the hardware view needs a configuration box to go
                // into. Without one the kind is not named, and with nothing selected that also
                // turns the command off.
                const bool hardwareResource = m_clipboardKind == 5 && m_pActiveView &&
                                              m_pActiveView->GetViewKind() == 0 && !SelectedBoxConfiguration();
                if (!readOnly && m_clipboardKind > 0 && m_clipboardKind < 8 && !hardwareResource &&
                    m_pProject && !m_pProject->GetCopyPaste().IsEmpty())
                    kind = Str(kNames[m_clipboardKind]);
                m_CommandTexts[id] = Str(ZAM_IDS_PASTE) + " " + kind + "\tCtrl+V";
                if (IsTreeDragInProgress() || readOnly || !m_pProject || m_pProject->GetCopyPaste().IsEmpty()) return false;
                Zam_CProjectElement* selected = GetSelectedElement();
                // The selected element decides whether it takes the clipboard. It is shown the
                // copied element when there is exactly one; for several it gets nullptr and has to
                // answer without seeing them.
                if (selected) {
                    const auto& buffer = m_pProject->GetCopyPaste().GetBuffer();
                    return selected->IsCanDropElement(buffer.size() == 1 ? buffer.front().get() : nullptr, 1) != 0;
                }
                return !kind.empty();
            }
            // Without a usable selection the text of the last update stays, and the command is
            // refused just below.
            if (text) {
                if (boxResource) {
                    kind = tree && tree->GetType() == ZAM_TYPE_PROGRAM          ? ProgramKindName(tree)
                           : tree && tree->GetType() == ZAM_TYPE_VARIABLE_GROUP ? Str(ZAM_IDS_KIND_VARIABLE_GROUP)
                                                                                : Str(ZAM_IDS_KIND_RESOURCE);
                } else if (boxConfiguration && tree) {
                    kind = Str(ZAM_IDS_KIND_RESOURCE);
                }
                m_CommandTexts[id] = Str(id == ID_CUT ? ZAM_IDS_CUT : ZAM_IDS_COPY) + " " + kind +
                                     (id == ID_CUT ? "\tCtrl+X" : "\tCtrl+C");
            }
            if (!text || IsTreeDragInProgress()) return false;
            // Only what Cut and Copy can take from the selection.
            if (!boxResource && !(boxConfiguration && tree)) return false;
            const bool treeElement =
                tree && (tree->GetType() == ZAM_TYPE_PROGRAM || tree->GetType() == ZAM_TYPE_VARIABLE_GROUP);
            // For a program or a group a lock by another user stops both commands, while a lock of
            // its own stops Cut alone: copying leaves the element as it is.
            if (treeElement) {
                if (tree->IsLockedByUser()) return false;
                if (id == ID_CUT && tree->IsLocked()) return false;
            } else {
                if (single || (element && element->IsLockedByUser())) return false;
            }
            return true;
        }
        case ID_OPEN: {
            std::string text = Str(ZAM_IDS_OPEN);
            bool can = false;
            // With several elements caught in the view there is no single one to open, so the
            // command is off and its text names no kind.
            const bool rubberBand = !listEmpty;
            if (!rubberBand) {
                text += " ";
                if (SelectedBoxResource() && tree) {
                    if (tree->GetType() == ZAM_TYPE_PROGRAM) {
                        text += ProgramKindName(tree);
                        can = true;
                    } else if (tree->GetType() == ZAM_TYPE_VARIABLE_GROUP) {
                        // Variable groups open in the dictionary window.
                        text += Str(ZAM_IDS_KIND_VARIABLE_GROUP);
                        can = true;
                    } else if (tree->GetType() == ZAM_TYPE_TITLE) {
                        // So do the defined words; the wiring has its window.
                        can = tree->GetName() == Str(ZAM_IDS_DEFINED_WORDS) ||
                              tree->GetName() == Str(ZAM_IDS_IO_WIRING);
                    }
                }
            }
            m_CommandTexts[id] = text + "\tAlt+N";
            return can;
        }
        case ID_RENAME_PROJECT:
        case ID_RENAME_CONFIGURATION:
            // The project can be renamed without a selection; a configuration needs its box
            // selected.
            if (id == ID_RENAME_CONFIGURATION && !SelectedBoxConfiguration()) return false;
            return !workbenchLocked && !readOnly;
        // The resource may come from its own box or from the tree of a configuration box, and
        // another user's lock on it refuses the change.
        case ID_RENAME_RESOURCE:
            if (IsTreeDragInProgress() || readOnly || !ChosenResource()) return false;
            return !(ChosenResource()->IsLockedByUser());
        case ID_RENAME_IN_TREE: {
            if (IsTreeDragInProgress() || readOnly || !m_pSelectedItem || !tree) return false;
            if (tree->GetType() == ZAM_TYPE_PROGRAM)
                m_CommandTexts[id] = Str(ZAM_IDS_RENAME) + " " + ProgramKindName(tree);
            else if (tree->GetType() == ZAM_TYPE_VARIABLE_GROUP)
                m_CommandTexts[id] = Str(ZAM_IDS_RENAME) + " " + Str(ZAM_IDS_KIND_VARIABLE_GROUP);
            else
                return false;
            return !tree->IsLockedByUser();
        }
        // A project only read shows the description without letting it
        // change (the dialog is read-only then).
        case ID_PROJECT_DESCRIPTION:
            return true;
        case ID_BOX_DESCRIPTION:
            return element != nullptr;
        case ID_DESCRIPTION:
            // For a resource box the description is the resource's or that of a program picked in
            // its tree. A group or a title picked there has none to show.
            if (SelectedBoxResource()) return !tree || tree->GetType() == ZAM_TYPE_PROGRAM;
            return SelectedBoxConfiguration() != nullptr;
        case ID_RESOURCE_PROPERTIES:
            return ChosenResource() != nullptr;
        case ID_CONFIGURATION_PROPERTIES:
            return SelectedBoxConfiguration() != nullptr;
        case ID_PROPERTIES: {
            if (!element) return false;
            // A program that is locked refuses its properties unless it is read-only. With no
            // program picked in the tree, having a box selected is enough.
            auto* program = dynamic_cast<Zam_CProgram*>(tree);
            return !(program && !program->IsReadOnly(1) && program->IsLocked());
        }
        case ID_INSERT_CONFIGURATION:
        case ID_INSERT_CONFIGURATION_VIEW:
        case ID_INSERT_NETWORK:
        case ID_INSERT_NETWORK_VIEW:
            return !readOnly;
        case ID_INSERT_RESOURCE:
        case ID_INSERT_RESOURCE_VIEW:
            return CanInsertResource();
        case ID_ADD_GROUP: {
            if (readOnly) return false;
            Zam_CResource* resource = GroupResource();
            return resource && !resource->IsLocked();
        }
        case ID_ADD_ST: case ID_ADD_LD: case ID_ADD_FBD: case ID_ADD_IL: case ID_ADD_SFC: case ID_ADD_FC:
        case ID_ADD_FBD_1499:
        case ID_ADD_COMPOSITE_1499:
        case ID_ADD_BASIC_1499:
            // Into the selected resource box where its tree selection says,
            // or where the Project Tree dock's selection says.
            return CanAddProgramAt(id, InsertProgramPlace());
        case ID_ADD_CHILD: {
            if (workbenchLocked) return false;
            auto* parent = dynamic_cast<Zam_CProgram*>(SelectedBoxResource() ? tree : nullptr);
            if (!parent || (parent->GetLanguage() != LANG_SFC && parent->GetLanguage() != LANG_FC)) return false;
            m_CommandTexts[id] = Str(parent->GetLanguage() == LANG_SFC ? ZAM_IDS_ADD_CHILD_SFC : ZAM_IDS_ADD_FC_SUBPROGRAM);
            // Refused when the parent is both locked and read-only; one of the two alone still
            // lets the command through.
            return !(parent->IsLocked() && parent->IsReadOnly(1));
        }
        case ID_ZOOM:
            return m_pActiveView && m_pActiveView->GetViewKind() == 1 && !HasMaximizedBox(*m_pActiveView) &&
                   m_pActiveView->GetZoom() != 3.0f;
        case ID_UNLOCK_RESOURCE: {
            // Offered for a resource held by another user, outside the single-resource mode. Its
            // protected parent must exist and must not be locked by its password. The text names
            // the resource and the user who holds it.
            Zam_CProjectElement* selected = GetSelectedElement();
            Zam_CResource* resource = selected ? selected->GetResource() : nullptr;
            if (!resource || !resource->IsLockedByUser() || single || IsProcessReadOnly(1)) return false;
            Zam_CProtectedElement* parent = resource->GetProtectedParent();
            if (!parent || parent->IsLockedByPassword()) return false;
            m_CommandTexts[id] =
                Zam_FormatDocString(ZAM_IDS_UNLOCK_RESOURCE, {resource->GetName(), resource->GetLockUser()});
            return true;
        }
        case ID_MOVE_LOWER:
            // The hardware view is left out, since its boxes show no programs to move. LowerParent
            // then decides whether there is a chart of the same language just above.
            if (readOnly || !m_pSelectedItem || !m_pActiveView || m_pActiveView->GetViewKind() == 0) return false;
            return SelectedBoxResource() && LowerParent(dynamic_cast<Zam_CProgram*>(tree)) != nullptr;
        case ID_MOVE_UPPER: {
            auto* program = dynamic_cast<Zam_CProgram*>(SelectedBoxResource() ? tree : nullptr);
            // A chart can move up when it lies under another program. One that is directly under
            // its section title is already at the top.
            return !readOnly && IsChart(program) && dynamic_cast<Zam_CProgram*>(program->GetParent()) != nullptr;
        }
        case ID_PRINT:
            return m_pProject != nullptr;
        default:
            // No value means that the command does not belong to the selection, which differs from
            // false, a command that is known but off now.
            return std::nullopt;
    }
}

bool Zam_CDocArchitecture::IsLayoutEnabled() const {
    // Not offered in the single-resource view. Without an active view, or with one that is not a
    // link view, it is on.
    if (GetSingleResourceView()) return false;
    if (!m_pActiveView || m_pActiveView->GetViewKind() != 1) return true;
    // A link view: not while a box is maximized in it, nor while its zoom
    // action is the pointer's.
    if (HasMaximizedBox(*m_pActiveView)) return false;
    const Zam_CPA* action = m_pActiveView->GetCurrentAction();
    return !action || action != m_pActiveView->GetZoomAction();
}

bool Zam_CDocArchitecture::RunSelectionCommand(int id) {
    const std::string caption = Zam_DocCaption();
    // True means that the id was dealt with here, even if the command was refused or had nothing
    // to work on. False is left for ids without a case.
    switch (id) {
        case ID_PRINT:
            PrintSelection();
            return true;
        case ID_DELETE: {
            if (!FollowProjectTree()) return true;
            // The view's own selection, or what the selected box stands for.
            std::vector<Zam_CProjectElement*>* list = ActiveSelectionList();
            if (!list) return true;
            // An empty list is filled from the selected box. The active view can be used without a
            // test because the list came from it.
            if (list->empty()) m_pActiveView->CollectCommandElements();
            // One element locked by another user stops the whole deletion. The list is cleared so
            // that the collected elements do not stay selected for the next command.
            for (Zam_CProjectElement* element : *list) {
                if (element->IsLockedByUser()) {
                    ShowLockedByOther(element);
                    list->clear();
                    return true;
                }
            }
            DeleteSelection();
            return true;
        }
        case ID_CUT:
            if (FollowProjectTree()) EditCut();
            return true;
        case ID_COPY:
            if (FollowProjectTree()) EditCopy();
            return true;
        case ID_PASTE:
            EditPaste();
            return true;
        case ID_OPEN:
            OpenElement(SelectedTreeElement(), m_pActiveView);
            return true;
        case ID_RENAME_PROJECT:
        case ID_RENAME_CONFIGURATION:
        case ID_RENAME_RESOURCE: {
            // Renaming changes paths and names that editors and the dictionary work with, so all
            // of them have to be closed first.
            if (Zam_IsEditorOrDictionaryOpen(0)) {
                Zam_ShowOpenDocumentsRefusal(Str(ZAM_IDS_CLOSE_BEFORE_RENAME), caption);
                return true;
            }
            Zam_CProjectElement* element = m_pProject;
            if (id == ID_RENAME_RESOURCE) element = ChosenResource();
            if (id == ID_RENAME_CONFIGURATION) element = SelectedBoxConfiguration();
            if (!element) return true;
            // A resource is left out of this test; its update looks at the user lock instead.
            if (id != ID_RENAME_RESOURCE && !element->IsCanChangeDisposition()) {
                ShowLockedByOther(element);
                return true;
            }
            const std::string title =
                id == ID_RENAME_PROJECT ? std::string()
                                        : Str(ZAM_IDS_RENAME) + " " +
                                              Str(id == ID_RENAME_RESOURCE ? ZAM_IDS_KIND_RESOURCE
                                                                           : ZAM_IDS_KIND_CONFIGURATION);
            RenameElement(element, title);
            return true;
        }
        case ID_RENAME_IN_TREE: {
            Zam_CProjectElement* tree = SelectedTreeElement();
            if (!tree) return true;
            // For an element in a box's tree the dictionary must be closed, but just the program's
            // own editor matters. A variable group gives a null cast there, which counts as not
            // open.
            if (Zam_IsDictionaryOpen()) {
                Zam_ShowOpenDocumentsRefusal(Str(ZAM_IDS_CLOSE_BEFORE_RENAME), caption);
                return true;
            }
            if (Zam_IsProgramOpenInEditor(dynamic_cast<Zam_CProgram*>(tree), true, "rename")) return true;
            RenameElement(tree, std::string());
            return true;
        }
        case ID_PROJECT_DESCRIPTION:
        case ID_BOX_DESCRIPTION:
        case ID_DESCRIPTION: {
            Zam_CProjectElement* element = m_pProject;
            if (id == ID_BOX_DESCRIPTION) element = m_pSelectedItem ? m_pSelectedItem->GetElement() : nullptr;
            if (id == ID_DESCRIPTION) {
                // Changes are saved first, with the user being asked, and a result other than
                // "done" ends the command. The row read below then belongs to a stored program.
                if (SaveProjectDocument(1) != ZAM_SAVE_DONE) return true;
                Zam_CProjectElement* tree = SelectedTreeElement();
                // The element picked in the tree comes first, then the resource box, then the
                // configuration box.
                element = tree;
                if (!element && SelectedBoxResource()) element = SelectedBoxResource();
                if (!element) element = SelectedBoxConfiguration();
            }
            if (!element) return true;
            // A program's description is also kept in its POU row: the row
            // may be newer than the model.
            Ruk_CDataServer* server = m_pProject ? m_pProject->GetDataServer() : nullptr;
            // `row` points to an entry of this list, so the list must stay alive until the row is
            // written back below.
            Ruk_CObList rows;
            Ruk_CTPOU* row = nullptr;
            if (id == ID_DESCRIPTION && element->GetType() == ZAM_TYPE_PROGRAM && server &&
                server->DsGetAPOU(rows, element->GetReference())) {
                auto found = rows.OfType<Ruk_CTPOU>();
                row = found.empty() ? nullptr : found.front();
                // The model takes over the text of the row before the dialog opens, so the user
                // edits the newer one.
                if (row && row->m_Comment != element->GetDescription()) element->ModifyDescriptor(&row->m_Comment);
            }
            std::string text;
            if (!AskDescription(m_pActiveView, element, element->GetDescription(), text)) return true;
            // The address of `text` is passed as a number, so it is valid just until the end of
            // this case. The command must be finished with it by then.
            RecordCommand(ZAM_CMD_DESCRIPTOR, {element}, reinterpret_cast<intptr_t>(&text), 0);
            // The same text goes into the row, so that model and database agree the next time the
            // two are compared.
            if (row) {
                row->m_Comment = text;
                int32_t check = 0, resourceReference = 0;
                std::string checkText;
                server->DsPutPOUs(*row, check, checkText, resourceReference);
            }
            return true;
        }
        case ID_RESOURCE_PROPERTIES:
        case ID_CONFIGURATION_PROPERTIES:
        case ID_PROPERTIES:
            ShowElementProperties(id);
            return true;
        case ID_ADD_GROUP: case ID_ADD_ST: case ID_ADD_LD: case ID_ADD_FBD: case ID_ADD_IL: case ID_ADD_SFC:
        case ID_ADD_FC: case ID_ADD_CHILD: case ID_ADD_FBD_1499: case ID_ADD_COMPOSITE_1499: case ID_ADD_BASIC_1499:
            AddProgramCommand(id);
            return true;
        case ID_ZOOM:
            if (m_pActiveView) m_pActiveView->ZoomCommand(1);
            return true;
        case ID_INSERT_CONFIGURATION:
        case ID_INSERT_CONFIGURATION_VIEW:
        case ID_INSERT_RESOURCE:
        case ID_INSERT_RESOURCE_VIEW:
        case ID_INSERT_NETWORK:
        case ID_INSERT_NETWORK_VIEW: {
            // The view's own menu inserts at the last point of the mouse in
            // the view; the Insert menu at the element's default place (the
            // pointer only crossed the view on its way to the menu).
            const bool atMouse =
                id == ID_INSERT_CONFIGURATION_VIEW || id == ID_INSERT_RESOURCE_VIEW || id == ID_INSERT_NETWORK_VIEW;
            // The point (-1, -1) stands for "no point given". The three commands of the view's
            // menu pass the mouse position instead, provided there is an active view.
            const QPoint at =
                atMouse && m_pActiveView ? m_pActiveView->GetLastMouseDocumentPoint() : QPoint(-1, -1);
            if (id == ID_INSERT_CONFIGURATION || id == ID_INSERT_CONFIGURATION_VIEW)
                AddConfigurationAt(at.x(), at.y());
            else if (id == ID_INSERT_RESOURCE || id == ID_INSERT_RESOURCE_VIEW)
                AddResourceAt(at.x(), at.y());
            else
                AddNetworkAt(at.x(), at.y());
            return true;
        }
        case ID_MOVE_LOWER:
        case ID_MOVE_UPPER: {
            auto* program = dynamic_cast<Zam_CProgram*>(SelectedTreeElement());
            if (!program) return true;
            // A collapsed box first opens, so that the moved program stays
            // in sight in its tree.
            if (auto* box = dynamic_cast<Zam_CDlgResource*>(m_pSelectedItem)) box->AutoExpand();
            Zam_CProjectElement* parent = nullptr;
            Zam_CProjectElement* after = nullptr;
            // Moving down makes the program the last child of the chart above it. If A is followed
            // by B, and A holds C, B ends up under A after C.
            if (id == ID_MOVE_LOWER) {
                parent = LowerParent(program);
                if (parent) after = LastChild(parent);
            } else if (auto* current = dynamic_cast<Zam_CProgram*>(program->GetParent())) {
                // Moving up puts the program into its grandparent, right after its former parent.
                // If A holds C and is followed by B, C lands between A and B.
                parent = dynamic_cast<Zam_CProjectElement*>(current->GetParent());
                after = current;
            }
            // No parent was found, for instance because the selection changed since the update.
            // Nothing is recorded then.
            if (!parent) return true;
            // The new parent and the element to go after travel as numbers through the general
            // command interface. `after` may be 0, when the new parent has no visible children.
            RecordCommand(ZAM_CMD_MOVE, {program}, reinterpret_cast<intptr_t>(parent),
                          reinterpret_cast<intptr_t>(after));
            // Picks the program again at its new place, so that the next move or rename works on
            // the same one.
            if (m_pSelectedItem) m_pSelectedItem->SelectElement(program);
            return true;
        }
        case ID_UNLOCK_RESOURCE: {
            Zam_CProjectElement* selected = GetSelectedElement();
            Zam_CResource* resource = selected ? selected->GetResource() : nullptr;
            if (!resource || !m_pProject) return true;
            const std::string question =
                Zam_FormatDocString(ZAM_IDS_UNLOCK_QUESTION, {m_pProject->GetName(), resource->GetName()});
            // The second button is the default, so Enter answers No and a lock is not taken away
            // by accident. On Yes the resource is unlocked and the project saved.
            if (usermsg::MessageBox(question, caption,
                                    usermsg::MB_YESNO | usermsg::MB_ICONWARNING | usermsg::MB_DEFBUTTON2) ==
                usermsg::IDYES)
                UnlockResource(resource, 1);
            return true;
        }
        default:
            return false;
    }
}
