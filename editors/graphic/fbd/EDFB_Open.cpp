#include "editors/graphic/fbd/EDFB_Open.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <algorithm>
#include <memory>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CChildFrame.h"
#include "editors/graphic/Vek_CDocLD.h"
#include "editors/graphic/Vek_CViewIL.h"
#include "editors/graphic/Vek_CEdit.h"
#include "editors/graphic/Vek_Dlgs.h"
#include "editors/graphic/Vek_CMainFrame.h"
#include "editors/graphic/Vek_COptionBar.h"
#include "editors/graphic/fbd/EDFB_CChildFrame.h"
#include "editors/graphic/fbd/EDFB_CDiagramView.h"
#include "platform/Qesh/Qesh.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_CViewMonitor.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "debugger/debug/Wib_CDebug.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "database/server/Ruk_CDataServer.h"
#include "controls/Yim/Yim_CTextDebugList.h"
#include "controls/Zoph/Zoph.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "selectors/Tuvy/Tuvy_CInterface.h"
#include "toolchain/controller/Tov_Exports.h"

namespace {

// The program's one paste action, shared by every FBD view; it goes with the
// main frame.
EDFB_CPAPaste* PasteAction(QObject* mainFrame) {
    static std::unique_ptr<EDFB_CPAPaste> paste;
    if (!paste) {
        paste = std::make_unique<EDFB_CPAPaste>();
        QObject::connect(mainFrame, &QObject::destroyed, [] { paste.reset(); });
    }
    return paste.get();
}

// The main frame's FBD display settings as the view takes them.
EDFB_SDisplaySettings DisplaySettingsOf(const Vek_CMainFrame& frame) {
    EDFB_SDisplaySettings s;
    for (int slot = 1; slot <= 13; ++slot) s.colours[slot - 1] = frame.m_colorsFBD.GetColor(slot);
    s.fontFace = frame.m_fontFBD.family().toStdString();
    if (frame.m_fontFBD.pointSize() > 0) s.fontSize = frame.m_fontFBD.pointSize() * 10;
    s.shadowX = frame.m_nShadowOffsetX;
    s.shadowY = frame.m_nShadowOffsetY;
    return s;
}

// The project's data types by number; the first of a number wins.
std::map<int32_t, std::string> TypeNames(Ruk_CDataServer& server) {
    std::map<int32_t, std::string> names;
    Ruk_CObList rows;
    if (!server.DsGetTypes(rows, nullptr)) return names;
    for (const auto* row : rows.OfType<Ruk_CTDefinitionType>()) names.emplace(row->m_RefDefType, row->m_Name);
    return names;
}

// The type of a declared variable (a local, a parameter of the POU, a
// global of its resource) by the name before any member or index; with a
// member after the first ".", the type of the structure's field of that
// name when there is one.
std::string VariableTypeOf(EDFB_CDoc& doc, const EDFB_CView& view, const std::string& name) {
    Bosk_CListVar& list = doc.GetListVar();
    const std::string base = name.substr(0, name.find_first_of(".["));
    int32_t type = 0, library = 0;
    if (const Ruk_SymbolMembers* local = list.GetLocalVar(base)) {
        type = local->m_RefDefType, library = local->m_RefLibrary;
    } else if (const Ruk_CQParameterOfFFB* parameter = list.GetParameter(base)) {
        type = parameter->m_RefDefType, library = parameter->m_RefLibrary;
    } else if (const Ruk_SymbolMembers* global = list.GetGlobalVar(base)) {
        type = global->m_RefDefType, library = global->m_RefLibrary;
    } else {
        return {};
    }
    const size_t dot = name.find('.');
    Vek_CApp* app = Vek_CApp::Get();
    if (dot != std::string::npos && app) {
        const std::string field = plat::text::ToUpperAscii(name.substr(dot + 1));
        Ruk_CObList rows;
        if (library == 0)
            app->GetDataServer().DsGetFieldsOfStructure(rows, type);
        else
            app->GetDataServer().DsGetFieldsOfStructureForLib(rows, library, type);
        for (const auto* row : rows.OfType<Ruk_CTFields>())
            if (plat::text::ToUpperAscii(row->m_Name) == field) return view.GetTypeName(row->m_RefDefType1);
    }
    return view.GetTypeName(type);
}

// The comments the declarations give a base variable name: a parameter's
// comment is internal; a local or global input or output variable's is its
// I/O comment, any other's internal; a defined word's is internal.
bool DeclaredCommentsOf(EDFB_CDoc& doc, const std::string& name, std::string& internal, std::string& io) {
    Bosk_CListVar& list = doc.GetListVar();
    internal.clear();
    io.clear();
    if (const Ruk_CQParameterOfFFB* parameter = list.GetParameter(name)) {
        internal = parameter->m_SingleTextLine;
        return true;
    }
    const Ruk_SymbolMembers* variable = list.GetLocalVar(name);
    if (variable == nullptr) variable = list.GetGlobalVar(name);
    if (variable != nullptr) {
        const bool inOut = variable->m_RefDirection == 1 || variable->m_RefDirection == 2;
        (inOut ? io : internal) = variable->m_SingleTextLine;
        return true;
    }
    if (const Ruk_CTDefines* word = list.GetDefinedWord(name)) {
        internal = word->m_SingleTextLine;
        return true;
    }
    return false;
}

// The program's settings the diagram follows.
void TakeAppSettings(EDFB_SSettings& settings, const Vek_CApp& app, const Vek_CMainFrame& frame) {
    settings.showIOVariableComments = app.m_nShowIOVariableComments;
    settings.showInternalVariableComments = app.m_nShowInternalVariableComments;
    settings.showVariableCommentsMinimumWidth = app.m_nShowVariableCommentsMinimumWidth;
    settings.showWiringIntersectDots = app.m_nShowWiringIntersectDots;
    settings.showMonitoring = frame.m_bShowMonitoring;
    settings.maximumHorizontalScrollingDistance = frame.GetMaxHorizontalScroll();
}

// ---- the debug commands of an FBD view ----

constexpr int kCmdSpySelection = 873;
constexpr int kCmdDebugFB = 829;
constexpr int kCmdOutputValues = 894;
constexpr int kCmdShowSpyList = 763;
constexpr int kCmdFbdPrint = 57607;
constexpr int kCmdGuidelineAreas = 893;

bool IsTestModeOn() {
    Vek_CApp* app = Vek_CApp::Get();
    return app && app->m_nTestModeFlag != 0;
}

bool IsNamedInstance(const EDFB_CElt& e) {
    const auto* block = dynamic_cast<const EDFB_CEltFB*>(&e);
    return block && e.GetKind() == EDFB_KIND_BLOCK && block->GetCategory() == EDFB_CEltFB::kInstance &&
           !e.GetName().empty();
}

// Spy selection: the selected variables go to the spy list, and the first
// selected block instance, which ends the walk; the list then shows.
void SpySelection(EDFB_CDoc& doc, EDFB_CView& view) {
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    if (!frame || !frame->GetSpyList()) return;
    for (EDFB_CElt* e : view.Context().GetSelection()) {
        const bool instance = IsNamedInstance(*e);
        if (e->GetKind() != EDFB_KIND_VARIABLE && !instance) continue;
        _s_spy record;
        record.lConfRef = doc.m_lRefConfiguration;
        record.lPouRef = doc.GetPOURef();
        record.lResRef = doc.m_lRefResource;
        record.strConfName = doc.GetConfigurationName();
        record.strInstance = doc.m_strInstance;
        record.strPouName = doc.GetPOUName();
        record.strProjectPath = app->m_strProjectFolder;
        record.strResName = doc.GetResourceRow() ? doc.GetResourceRow()->m_Name : std::string();
        record.strVarName = e->GetName();
        frame->GetSpyList()->InitAndAddVariable(record, doc.m_lRefLibrary);
        if (instance) break;
    }
    if (frame->GetSpyList()->isHidden()) frame->RouteCommand(kCmdShowSpyList);
}

// Debug FB: the block's instance opens for debugging in the editor of the
// block's POU; nothing for a block without a POU of the project.
void DebugBlock(EDFB_CDoc& doc, EDFB_CElt& element) {
    Vek_CApp* app = Vek_CApp::Get();
    auto* block = dynamic_cast<EDFB_CEltFB*>(&element);
    if (!app || !block) return;
    Bosk_CListVar& list = doc.GetListVar();
    int32_t library = 0, type = 0;
    std::string instance = block->GetName();
    if (block->GetCategory() == EDFB_CEltFB::kInstance) {
        const Ruk_SymbolMembers* symbol = list.GetLocalVar(instance);
        if (!symbol) symbol = list.GetGlobalVar(instance);
        const Ruk_CQParameterOfFFB* parameter = symbol ? nullptr : list.GetParameter(instance);
        if (symbol) library = symbol->m_RefLibrary, type = symbol->m_RefDefType;
        else if (parameter) library = parameter->m_RefLibrary, type = parameter->m_RefDefType;
        else return;
    } else if (list.GetFB(block->GetName(), library, type)) {
        // The instance the compiler makes for a block of a type.
        std::string upper = block->GetName();
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        instance = "__INST" + std::to_string(block->GetNumber()) + upper;
    } else {
        return;
    }
    const std::string path = doc.GetPOUPath(library, type);
    if (path.empty() || !QeshExistFBPath(path.c_str())) return;
    int32_t kind = 0;
    const int32_t info = Zoph_CInterface::Zoph_GetInfo(&app->GetDataServer(), library, path, kind);
    doc.EditFB(info, path, Vek_CViewIL::QualifiedInstance(instance, doc.m_strInstance, doc.GetPOUName()));
}

// Show or Hide Output Values: the program's flag flips and every FBD view
// follows it.
void ToggleOutputValues(Vek_CMainFrame& frame) {
    frame.ToggleShowMonitoring();
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    for (Vek_CBaseDocument* document : app->GetDocuments())
        for (QWidget* widget : document->GetViews())
            if (auto* other = dynamic_cast<EDFB_CView*>(widget)) {
                other->Context().Settings().showMonitoring = frame.m_bShowMonitoring;
                other->InvalidateView();
            }
}

constexpr int kCmdUndo = 57643, kCmdRedo = 57644;

// Undo and Redo: of the typing while a text is edited in place, else of the
// document's last diagram action.
bool UndoCommand(EDFB_CDoc& doc, EDFB_CView& view, int id) {
    if (id != kCmdUndo && id != kCmdRedo) return false;
    if (auto* line = qobject_cast<QLineEdit*>(view.InPlaceEditor())) {
        id == kCmdUndo ? line->undo() : line->redo();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(view.InPlaceEditor())) {
        id == kCmdUndo ? text->undo() : text->redo();
    } else if (doc.IsCommandEnabled(id)) {
        doc.OnCommand(id);
    }
    return true;
}

int UndoCommandState(EDFB_CDoc& doc, const EDFB_CView& view, int id) {
    if (auto* line = qobject_cast<QLineEdit*>(view.InPlaceEditor()))
        return (id == kCmdUndo ? line->isUndoAvailable() : line->isRedoAvailable()) ? 1 : 0;
    if (auto* text = qobject_cast<QPlainTextEdit*>(view.InPlaceEditor()))
        return (id == kCmdUndo ? text->document()->isUndoAvailable() : text->document()->isRedoAvailable()) ? 1
                                                                                                           : 0;
    return doc.IsCommandEnabled(id) ? 1 : 0;
}

bool ProgramCommand(EDFB_CDoc& doc, EDFB_CView& view, int id) {
    if (UndoCommand(doc, view, id)) return true;
    Vek_CApp* app = Vek_CApp::Get();
    Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    bool dint = false;
    int32_t value = 0;
    if (Vek_DisplayFormatOfCommand(id, dint, value)) {
        if (!IsTestModeOn()) return true;
        doc.SetDisplayFormats(dint ? value : doc.GetDintBase(), dint ? doc.GetRealFormat() : value);
        if (frame) frame->SetNumericalDisplay(doc.GetDintBase(), doc.GetRealFormat());
        return true;
    }
    const EDFB_CEltList& selection = view.Context().GetSelection();
    switch (id) {
        case kCmdSpySelection:
            SpySelection(doc, view);
            return true;
        case kCmdDebugFB:
            if (view.CurrentAction() == &view.DragAction()) view.SelectTool();
            if (IsTestModeOn() && selection.size() == 1) DebugBlock(doc, *selection.front());
            return true;
        case kCmdOutputValues:
            if (frame) ToggleOutputValues(*frame);
            return true;
        case EDFB_CDiagramView::kCmdZoomIn:
        case EDFB_CDiagramView::kCmdZoomOut:
            // The zoom box takes the step and hands it back to the view.
            if (frame && frame->GetOptionBar())
                id == EDFB_CDiagramView::kCmdZoomIn ? frame->GetOptionBar()->ZoomIn() : frame->GetOptionBar()->ZoomOut();
            return true;
        case kCmdGuidelineAreas:
            // The same dialog as a right click on the area titles.
            if (auto* frame = dynamic_cast<EDFB_CChildFrame*>(doc.GetFrame())) frame->OnAreasCommand();
            return true;
        case kCmdFbdPrint:
            // The guideline areas are kept before the print module shows
            // its dialog.
            doc.PrintAsShown(frame, [] { return QeshIsFennrickMode() != 0; }, [app] {
                if (app) app->SaveGuidelines();
            });
            return true;
        default:
            return false;
    }
}

int ProgramCommandState(EDFB_CDoc& doc, EDFB_CView& view, int id) {
    if (id == kCmdUndo || id == kCmdRedo) return UndoCommandState(doc, view, id);
    Vek_CApp* app = Vek_CApp::Get();
    const Vek_CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    const bool test = IsTestModeOn();
    const EDFB_CEltList& selection = view.Context().GetSelection();
    bool dint = false;
    int32_t value = 0;
    if (Vek_DisplayFormatOfCommand(id, dint, value))
        return (test ? 1 : 0) | ((dint ? doc.GetDintBase() : doc.GetRealFormat()) == value ? 2 : 0);
    switch (id) {
        case kCmdSpySelection:
            return test && std::any_of(selection.begin(), selection.end(), [](const EDFB_CElt* e) {
                       return e->GetKind() == EDFB_KIND_VARIABLE || IsNamedInstance(*e);
                   }) ? 1 : 0;
        case kCmdDebugFB:
            return test && selection.size() == 1 &&
                           (selection.front()->GetKind() == EDFB_KIND_BLOCK ||
                            selection.front()->GetKind() == EDFB_KIND_BLOCK1499)
                       ? 1 : 0;
        case kCmdOutputValues: {
            const EDFB_CViewMonitor* monitor = doc.GetMonitor();
            if (!monitor || !monitor->IsMonitoring() || view.Context().GetGeneration3Target()) return 0;
            return 1 | (frame && frame->m_bShowMonitoring ? 2 : 0);
        }
        case kCmdFbdPrint:
        case kCmdGuidelineAreas:
        case EDFB_CDiagramView::kCmdZoomIn:
        case EDFB_CDiagramView::kCmdZoomOut:
            return 1;
        default:
            return -1;
    }
}

// A block's type from the program's block selector, started from the
// block's input count and hidden parameter values; the IEC 61499 selector
// makes an instance in the block's resource. Nothing when the project may
// not be saved first or the user cancels.
Tuvy_CObBlock* ChooseBlockType(EDFB_CDoc& doc, const EDFB_SBlockChoice& choice) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !doc.SaveModifiedProject()) return nullptr;
    Tuvy_CObBlock description;
    description.AssignNbInputParameter(choice.inputs);
    for (size_t i = 0; i < choice.hidden.size(); ++i) {
        auto* parameter = new Tuvy_CObParameter;
        parameter->AssignOrder(choice.hidden[i].first);
        parameter->AssignInitValue(choice.hidden[i].second);
        description.AddParam(parameter, int(i));
    }
    Tuvy_CInterface& selector = choice.iec61499 ? app->GetBlockSelector1499() : app->GetBlockSelector();
    if (choice.iec61499) {
        selector.SetRefResource(choice.resource);
        selector.SetRefConfig(choice.configuration);
    }
    selector.SetMustCreateInstance(choice.iec61499 ? 1 : 0);
    std::string name = choice.name;
    if (selector.Tuvy_ShowDialog(name, doc.GetPathName(), &description, 1) != 1) return nullptr;
    return selector.GetBlock();
}

// The resource the IEC 61499 selector chose last, named as the database
// names it among its configuration's resources.
void ChosenResourceOf(int32_t& resource, int32_t& configuration, std::string& name) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app) return;
    Tuvy_CInterface& selector = app->GetBlockSelector1499();
    resource = selector.GetRefResource();
    configuration = selector.GetRefConfig();
    Ruk_CObList rows;
    if (!app->GetDataServer().DsGetResources(rows, configuration)) return;
    for (const auto* row : rows.OfType<Ruk_CTResource>())
        if (row->m_RefResource == resource) name = row->m_Name;
}

}  // namespace

bool EDFB_CommentSettingCommand(int id) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || (id != 891 && id != 892 && id != 904 && id != 905)) return false;
    const bool io = id == 891 || id == 892;
    const int shown = id == 891 || id == 904 ? 1 : 0;
    (io ? app->m_nShowIOVariableComments : app->m_nShowInternalVariableComments) = shown;
    plat::profile::WriteString(app->m_strSettingsFile, "Settings",
                               io ? "ShowIOVariableComments" : "ShowInternalVariableComments", shown ? "1" : "0");
    for (Vek_CBaseDocument* document : app->GetDocuments())
        for (QWidget* widget : document->GetViews())
            if (auto* view = dynamic_cast<EDFB_CView*>(widget)) {
                EDFB_SSettings& settings = view->Context().Settings();
                (io ? settings.showIOVariableComments : settings.showInternalVariableComments) = shown;
                view->InvalidateView();
            }
    return true;
}

Vek_CBaseDocument* EDFB_OpenDocument(const std::string& path) {
    Vek_CApp* app = Vek_CApp::Get();
    if (!app || !app->GetMainFrame()) return nullptr;
    auto document = std::make_unique<EDFB_CDoc>();
    if (!document->OnOpenDocument(path)) return nullptr;
    EDFB_CDoc* doc = document.get();
    Vek_CMainFrame* mainFrame = app->GetMainFrame();
    const std::string profile = mainFrame->GetProfileFile();
    auto* view = new EDFB_CDiagramView(nullptr, std::clamp(plat::profile::GetInt(profile, "Layout", "Zoom", 100), 50, 300));
    TakeAppSettings(view->Context().Settings(), *app, *mainFrame);
    // A generation-3 target: no Debug FB, and its own connection rules.
    view->Context().SetGeneration3Target(doc->IsGeneration3Target() ? 1 : 0);
    // The workbench's mode decides whether comments with text hide their
    // frame (shown again while one is edited).
    view->Context().SetCommentOption(QeshIsFennrickMode() != 0 ? 1 : 0);
    view->SetTypeNames(TypeNames(app->GetDataServer()));
    view->SetVariableTypeLookup([doc, view](const std::string& name) { return VariableTypeOf(*doc, *view, name); });
    view->SetCommentLookup([doc](const std::string& name, std::string& internal, std::string& io) {
        return DeclaredCommentsOf(*doc, name, internal, io);
    });
    // Activated: the FBD bar in place of the other language bars, this
    // view's zoom in the option bar, the POU's build messages.
    view->SetActivateHook([doc, view, frame = QPointer<Vek_CMainFrame>(mainFrame)] {
        if (!frame) return;
        frame->ShowViewBars(VEK_LANG_FBD, view->GetZoom());
        if (frame->GetOutputBar() && frame->GetOutputBar()->isVisible())
            if (Vek_CApp* program = Vek_CApp::Get())
                program->ShowBuildMessagesOf(doc, doc->GetSourcePath(), VEK_LANG_FBD);
    });
    view->SetParameterReader([doc](std::vector<EDFB_SPouParameter>& parameters) { return doc->ReadParameters(parameters); });
    view->SetTypeMapper([doc](int32_t reference, int32_t library) { return doc->MapParameterType(reference, library); });
    view->SetDefinedWordLookup([doc](const std::string& name, std::string* definition) {
        const Ruk_CTDefines* word = doc->GetListVar().GetDefinedWord(name);
        if (word != nullptr && definition != nullptr) *definition = word->m_Define;
        return word != nullptr;
    });
    view->SetEditCursorMaker(Vek_MakeEditCursor);
    view->SetGridHook([profile](bool shown) { plat::profile::WriteString(profile, "FBD", "ShowGrid", shown ? "1" : "0"); });
    if ((plat::profile::GetInt(profile, "FBD", "ShowGrid", 1) != 0) != (view->GetGridStyle() != 0)) view->ToggleGrid();
    doc->SetContext(&view->Context());
    view->SetReadOnly(doc->IsReadOnlyNow());
    view->SetElementList(&doc->GetElements());
    view->SetUndoHook([doc](int kind, const EDFB_CEltList& list, QPoint a, QPoint b, int group,
                            const std::string& text) {
        doc->GetUndoRedo().Push(static_cast<int16_t>(kind), list, a, b, group, text);
    });
    view->SetModifiedHook([doc] { doc->SetModifiedFlag(true); });
    view->SetSaveHook([doc] { doc->OnFileSave(); });
    view->SetFindDialogHook([doc, frame = QPointer<Vek_CMainFrame>(mainFrame)](const std::string& proposal) {
        if (!frame) return;
        // The scope: the source path cut after the project's path in it.
        const std::string& path = doc->GetPathName();
        const size_t at = doc->m_strProjectPath.empty() ? std::string::npos : path.find(doc->m_strProjectPath);
        const std::string scope = at == std::string::npos ? std::string() : path.substr(0, at + doc->m_strProjectPath.size());
        const std::string resource = doc->GetResourceRow() ? doc->GetResourceRow()->m_Name : std::string();
        QeshShowFindReplaceDialog(scope.c_str(), doc->GetConfigurationName().c_str(), resource.c_str(),
                                  doc->GetPOUName().c_str(), proposal.c_str(), 3, static_cast<intptr_t>(frame->window()->winId()));
    });
    // The program's entries of the context menu are the main frame's
    // commands, enabled as the frame's are.
    for (const auto& [text, id] : {std::pair<const char*, int>{"&Spy Selection", 873},
                                   {"Debug FB", 829},
                                   {"&Browser", 830},
                                   {"&Full screen\tCtrl+1", 911}}) {
        const QPointer<Vek_CMainFrame> target(mainFrame);
        view->SetContextCommand(
            text,
            [target, id = id] {
                if (target) target->RouteCommand(id);
            },
            [target, id = id] { return target && target->IsCommandEnabled(id); });
    }
    // The programs that its IEC 61499 blocks added go to the workbench's
    // resource tree when the program says all is saved.
    view->SetAnnounceHook([doc] { doc->AddPending1499Programs(); });
    view->SetExecutionOrderHook([doc] { doc->ComputeExecutionOrder(); });
    view->SetIec61499(doc->IsIec61499());
    // Inside a composite IEC 61499 block its interface rules decide the
    // links, and its blocks need not name their resource.
    view->Context().SetComposite1499(doc->IsIec61499CompositeBlock() ? 1 : 0);
    view->SetPasteAction(PasteAction(mainFrame));
    view->SetStatusHook([frame = QPointer<Vek_CMainFrame>(mainFrame)](const std::string& text) {
        if (frame) frame->SetPaneText(1, QString::fromStdString(text));
    });
    view->SetDisplaySettingsSource([frame = QPointer<Vek_CMainFrame>(mainFrame)] {
        return frame ? DisplaySettingsOf(*frame) : EDFB_SDisplaySettings{};
    });
    view->SetClipboardHooks([doc](const EDFB_CEltList& list) { return doc->WriteElements(list); },
                            [doc](const std::vector<std::string>& lines, EDFB_CEltList& list) {
                                doc->ReadElements(lines, list);
                            });
    auto* frame = new EDFB_CChildFrame(std::move(document), view, app->m_guidelines);
    QPointer<EDFB_CAreaTitlesView> titles = frame->GetAreaTitles();
    // The dividers stay while the POU may not be edited, while the program
    // debugs and while a build runs.
    titles->SetRightClickHook([frame] { frame->OnAreasCommand(); });
    titles->SetLockedTest(
        [app, doc] { return doc->IsReadOnlyNow() || app->m_nTestModeFlag != 0 || Tov_IsThreadRunning(); });
    view->SetGuidelineAreas([titles] { return titles ? titles->ShownWidths() : std::vector<int>(); });
    view->SetAreaTitlesFollower([titles](int scrollX, QSize scale) {
        if (!titles) return;
        titles->SetScale(scale.width(), scale.height());
        titles->FillItems();
        titles->FollowScroll(scrollX);
    });
    auto monitor = std::make_unique<EDFB_CViewMonitor>(*doc, *view);
    EDFB_CViewMonitor* live = monitor.get();
    view->SetShownAreaHook([live] { live->RegisterVisibleVariables(); });
    view->SetZoomShownHook([view, frame = QPointer<Vek_CMainFrame>(mainFrame)](int zoom) {
        if (frame && frame->GetOptionBar() && frame->GetActiveView() == view)
            frame->GetOptionBar()->ShowZoom(zoom);
    });
    view->SetForceHook([live](EDFB_CElt& element) { live->ForceVariable(element); });
    view->SetOpenBlockHook([doc](EDFB_CElt& block) {
        if (IsTestModeOn()) DebugBlock(*doc, block);
    });
    // Names come from the variable selector unless the user chose Manual
    // Input; the selector answers later.
    view->SetNameChooserHook([doc, view, frame = QPointer<Vek_CMainFrame>(mainFrame)](EDFB_CElt& element) {
        Vek_CApp* program = Vek_CApp::Get();
        if (!program || !frame || frame->m_bManualInput) return false;
        if (!doc->SaveModifiedProject()) return true;
        Gwi_CInterface& selector = program->GetVariableSelector();
        selector.OnSymbolSelected = [](QWidget* owner, int cancelled, Gwi_CInterface* chosen) {
            if (auto* target = qobject_cast<EDFB_CView*>(owner)) target->OnVariableChosen(cancelled != 0, chosen);
        };
        selector.Gwi_ShowDialog(&program->GetDataServer(), view, doc->IsGeneration3Configuration() ? 1 : 0,
                                element.GetName(), doc->GetPathName(), 0, 0, 0, 0, doc->GetTargetFeatures());
        return true;
    });
    view->SetLabelChooserHook([view](const std::vector<std::string>& names, std::string& label) {
        QStringList labels;
        for (const std::string& name : names) labels.push_back(plat::codepage::ToQString(name));
        Vek_CDlgJump dialog(labels, view);
        dialog.m_strLabel = plat::codepage::ToQString(label);
        if (dialog.exec() != QDialog::Accepted) return false;
        // The dialog's edit is guarded: its text fits the code page.
        return plat::codepage::FromQString(dialog.m_strLabel, label);
    });
    view->SetUndoLastHook([doc] { doc->OnEditUndo(); });
    view->SetDataServer(&app->GetDataServer());
    // A block given its type here names its watched outputs after the POU,
    // and an IEC 61499 block placed anew belongs to the POU's resource.
    view->Context().SetPouName(doc->GetPOUName());
    view->Context().SetDocumentReferences(doc->GetPOURef(), doc->m_lRefResource, doc->m_lRefConfiguration);
    view->SetBlockChooserHook([doc](const EDFB_SBlockChoice& choice) { return ChooseBlockType(*doc, choice); });
    view->SetChosenResourceHook(&ChosenResourceOf);
    view->SetAutoInputSource([frame = QPointer<Vek_CMainFrame>(mainFrame)] { return frame && frame->m_bAutoInput != 0; });
    view->SetDocument(doc);
    view->SetProgramCommands([doc, view](int id) { return ProgramCommand(*doc, *view, id); },
                             [doc, view](int id) { return ProgramCommandState(*doc, *view, id); });
    // The debugger of the main frame tells the resource's locked variables.
    live->SetLockedListHook([live, doc] {
        Vek_CApp* program = Vek_CApp::Get();
        Wib_CDebug* debugger = program && program->GetMainFrame() ? program->GetMainFrame()->GetDebugger() : nullptr;
        const Ruk_CTResource* resource = doc->GetResourceRow();
        if (debugger == nullptr || resource == nullptr) return;
        Wib_CStringList names;
        if (debugger->GetIOLockVarList(doc->GetConfigurationName(), resource->m_Name, &names, 0) == 22) return;
        live->UpdateLockedVariables(names);
    });
    doc->SetMonitor(std::move(monitor));
    doc->SetFrame(frame);
    app->GetMainFrame()->AddDocumentFrame(frame);
    doc->SetTitle(doc->m_strTitle);
    // Opened while debugging (the program opened after the mode came, as
    // after a restart of the simulator): it goes on line at once.
    if (IsTestModeOn()) doc->UpdateAllViews(nullptr, 0, nullptr);
    return doc;
}

void EDFB_InstallOpener() { Vek_CDocTemplate::SetFbdOpener(&EDFB_OpenDocument); }
