// What the controls ask of the workbench (saves, the variable selector, the
// spy list, output lines, another configuration, their drawing for the
// print) and what the workbench tells them (renames, unwired variables,
// resources added and removed, the save of the project, read-only mode).
#include <QApplication>
#include <QMdiSubWindow>
#include <filesystem>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "selectors/Gwi/Gwi_CInterface.h"
#include "workbench/archview/Zam_CTreeCtrl.h"
#include "workbench/content/Zam_CFrameIOConfig.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/content/Zam_ContentParts.h"
#include "workbench/debugmode/Zam_SpyRequest.h"
#include "workbench/dialogs/Zam_CDlgWorkbench.h"
#include "workbench/dictionary/Zam_DicWindow.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"
#include "xml/Quenxml_CElement.h"
#include "xml/Quenxml_CIOConfigTree.h"

namespace usermsg = plat::usermsg;
using namespace zam_qttext;
using namespace zam_content;

namespace {

// The output line kind of the controls' messages.
constexpr int kControllerOutput = 10;

}  // namespace

// The events of the controls reach the window.
class CZamIOConfigView::ControllerEvents : public Zam_IControllerEvents {
public:
    // The object keeps a reference to the view, not a share in it, so it must be released before
    // the view is destroyed.
    explicit ControllerEvents(CZamIOConfigView& owner) : m_owner(owner) {}
    void OnTreeItemModified(int32_t itemId) override { m_owner.OnControllerItemChanged(itemId); }
    // The reply is 1 in every case, also when no document is current and nothing was written.
    int32_t OnSaveRequested() override {
        m_owner.SaveCurrentIOConfiguration();
        return 1;
    }
    // The two texts travel as one string joined with "/", and ShowVariableSelector cuts it again
    // at the first slash: "Res1" and "Main" go as "Res1/Main". The first text must therefore hold
    // no slash, while one in the second survives. Only the low 16 bits of the kind are kept, so
    // 0x00010003 arrives as 3.
    void OnShowVariableSelector(const std::string& a, const std::string& b,
                                uint32_t kind) override {
        m_owner.ShowVariableSelector(a + "/" + b, static_cast<uint16_t>(kind & 0xFFFF));
    }
    void OnSelectTreeItem(int32_t itemId) override { m_owner.SelectControllerItem(itemId); }
    void OnAddToSpyList(const Zam_VariableRows& variables) override {
        m_owner.AddVariablesToSpyList(variables);
    }
    void OnOutputMessage(const std::string& text, const std::string& context) override {
        m_owner.ShowControllerMessage(text, context);
    }
    void OnConfigurationChanged(const std::string& configurationName) override {
        m_owner.SetCurrentConfiguration(configurationName);
    }

private:
    CZamIOConfigView& m_owner;
};

// The caller owns the returned object. It is bound to this view, so a control that still holds it
// must not call it after the view is gone.
std::unique_ptr<Zam_IControllerEvents> CZamIOConfigView::MakeControllerEvents() {
    return std::make_unique<ControllerEvents>(*this);
}

// Writes the document of the current configuration to the path kept beside it. With no current
// configuration or no document it does nothing.
void CZamIOConfigView::SaveCurrentIOConfiguration() {
    if (!m_pCurrentData || !m_pCurrentData->document) return;
    // Qt stacks override cursors, so this call needs exactly one matching restoreOverrideCursor; a
    // return added between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pCurrentData->document->SaveToXML(m_pCurrentData->filePath, 1, 0, 1);
    QApplication::restoreOverrideCursor();
}

// Runs the modal selector for the current configuration and hands the chosen symbol to that
// configuration's control. If the project or configuration cannot be found, the dialog is skipped,
// but the main window is still brought forward.
void CZamIOConfigView::ShowVariableSelector(const std::string& text, uint16_t kind) {
    std::string first;
    std::string second;
    // A text without a slash leaves both parts empty; the whole text is not used as the first
    // part.
    if (const size_t slash = text.find('/'); slash != std::string::npos) {
        first = text.substr(0, slash);
        second = text.substr(slash + 1);
    }
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    Zam_CProjectElement* configuration =
        m_pCurrentData && project
            ? project->FindElement(m_pCurrentData->configurationRef, ZAM_TYPE_CONFIGURATION)
            : nullptr;
    if (configuration) {
        // The selector is created and initialised on first use, then kept, so later calls skip
        // Gwi_Init.
        if (!m_pVariableSelector) {
            m_pVariableSelector = std::make_unique<Gwi_CInterface>();
            m_pVariableSelector->Gwi_Init(0);
        }
        const int chosen = m_pVariableSelector->Gwi_ShowConfigModalDialog(
            project->GetDataServer(), std::string(), project->GetName(), configuration->GetName(),
            first, 0, static_cast<short>(kind), second.c_str(), 0, 0, 0);
        // The current data is read afresh here because a modal dialog runs its own event loop, and
        // the view's state can change before it returns. Any result other than 1 leaves the
        // control untouched.
        if (chosen == 1 && m_pCurrentData)
            if (CControllerInfo* controller = ControllerOfData(m_pCurrentData))
                if (Zam_IController* control = controller->GetControl())
                    control->PutVarName(m_pVariableSelector->Gwi_GetSelectedSymbolResource(),
                                        m_pVariableSelector->Gwi_GetSelectedSymbolPOU(),
                                        m_pVariableSelector->Gwi_GetSelectedSymbolName());
    }
    // This runs whatever the dialog's outcome, so that the main window is in front and active
    // again once the selector has closed.
    if (Zam_CMainFrame* mainFrame = MainFrame()) {
        mainFrame->raise();
        mainFrame->activateWindow();
    }
}

// Sends one spy request per row to the main window. It works only while debugging, and the rows
// are looked up in the current configuration. A row holds the resource name, the program name and
// the variable name, in that order.
void CZamIOConfigView::AddVariablesToSpyList(const Zam_VariableRows& rows) {
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    Zam_CMainFrame* mainFrame = MainFrame();
    if (!Zam_IsDebugging() || !m_pCurrentData || !project || !mainFrame) return;
    Zam_CProjectElement* configuration =
        project->FindElement(m_pCurrentData->configurationRef, ZAM_TYPE_CONFIGURATION);
    if (!configuration) return;
    try {
        for (const auto& row : rows) {
            Zam_CProjectElement* resource = configuration->FindElement(row[0], ZAM_TYPE_RESOURCE);
            // A row whose resource is not in the configuration is skipped, and the rows after it
            // are still handled.
            if (!resource) continue;
            Zam_CProjectElement* program = resource->FindElement(row[1], ZAM_TYPE_PROGRAM);
            Zam_SSpyRequest request;
            request.strText1 = row[1];
            request.strText2 = project->GetProjectFolder();
            request.strText3 = configuration->GetName();
            request.strText4 = resource->GetName();
            request.lNumber1 = resource->GetReference();
            // A missing program does not drop the row: the request then carries program reference
            // 0 along with the text from the row, which is how a variable that belongs to the
            // resource itself gets through.
            request.lNumber2 = program ? program->GetReference() : 0;
            request.lNumber3 = configuration->GetReference();
            request.strVariable1 = row[2];
            mainFrame->OnSpyVariable(&request);
        }
    } catch (const std::exception&) {
    }
}

// Only the message text reaches the output window; the context is accepted because the event
// interface passes it, and is dropped.
void CZamIOConfigView::ShowControllerMessage(const std::string& text, const std::string& context) {
    (void)context;
    if (Zam_CMainFrame* mainFrame = MainFrame())
        mainFrame->OnOutputLine(kControllerOutput, Db(text));
}

// Makes the named configuration current and gives its document root to the control. An unknown
// name returns before anything is saved or switched.
void CZamIOConfigView::SetCurrentConfiguration(const std::string& name) {
    CIOConfigTreeData* previous = m_pCurrentData;
    CIOConfigTreeData* data = GetConfigDataByName(name);
    if (!data) return;
    // The outgoing document is saved before m_pCurrentData moves on, since after the switch the
    // view no longer points at it.
    if (previous && previous->document) previous->document->SaveToXML(previous->filePath, 1, 1, 1);
    m_pCurrentData = data;
    PutRoot(*data);
}

// Finds the control for a configuration and loads that configuration's document into it, or
// returns null if the control, the document or its root node is missing. Loading is a lasting side
// effect: the control keeps this root after the call, even when the caller only wanted a size.
Zam_IController* CZamIOConfigView::ControlWithDocument(int32_t configurationRef) {
    CIOConfigTreeData* data = GetConfigData(configurationRef, true);
    CControllerInfo* controller = ControllerOfData(data);
    Zam_IController* control = controller ? controller->GetControl() : nullptr;
    Quenxml_CElement* root = data && data->document ? data->document->GetRoot() : nullptr;
    if (!control || !root || !root->GetDOMNode()) return nullptr;
    control->PutXMLRoot(root->GetDOMNode());
    return control;
}

// The height belongs to the document of the given configuration, because ControlWithDocument loads
// it before the control is asked. It is 0 when there is no configuration or no usable control.
int CZamIOConfigView::GetControllerHeight(Zam_CProjectElement* configuration) {
    Zam_IController* control = configuration ? ControlWithDocument(configuration->GetReference()) : nullptr;
    return control ? control->GetHeight() : 0;
}

int CZamIOConfigView::GetControllerWidth(Zam_CProjectElement* configuration) {
    Zam_IController* control = configuration ? ControlWithDocument(configuration->GetReference()) : nullptr;
    return control ? control->GetWidth() : 0;
}

// The request must point to a Zam_SControllerRender, as the cast from void* checks nothing. The
// outcome goes back in its result field.
void CZamIOConfigView::RenderController(void* request) {
    auto* render = static_cast<Zam_SControllerRender*>(request);
    if (!render) return;
    // Cleared first, so a request without a control or a painter reports 0 instead of whatever the
    // field held before.
    render->result = 0;
    Zam_IController* control = ControlWithDocument(render->configurationRef);
    if (control && render->painter)
        render->result = control->Render(*render->painter, render->values, render->rect);
}

// Reaches only the control of the current configuration, and does nothing if there is none.
void CZamIOConfigView::SetControllerReadOnly(bool readOnly) {
    if (CControllerInfo* controller = ControllerOfData(m_pCurrentData))
        if (Zam_IController* control = controller->GetControl())
            control->SetReadOnly(readOnly ? 1 : 0);
}

void CZamIOConfigView::SaveCurrentController() {
    if (CControllerInfo* controller = ControllerOfData(m_pCurrentData))
        if (Zam_IController* control = controller->GetControl()) control->Save();
}

// Has the configuration's document check the devices of one resource. It returns 1 on every path,
// so the value does not tell whether the resource or its document was found. The document is not
// saved here.
int CZamIOConfigView::SynchronizeResourceDevices(int32_t resourceRef) {
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    Zam_CProjectElement* resource =
        project ? project->FindElement(resourceRef, ZAM_TYPE_RESOURCE) : nullptr;
    Zam_CConfiguration* configuration = resource ? resource->GetConfiguration() : nullptr;
    CIOConfigTreeData* data =
        configuration ? GetConfigData(configuration->GetReference(), true) : nullptr;
    // The resource needs no null test of its own: data can be non-null only if the resource and
    // its configuration were found above.
    if (data && data->document) data->document->VerifyResourceDevices(resource->GetName().c_str());
    return 1;
}

// Returns true when the caller can carry on: there is no resource, there are no controllers, or
// choice 0 was handled here. It returns false when the dialog is cancelled or when the user is
// sent to the controller tab instead.
bool CZamIOConfigView::ChooseIOTool(Zam_CProjectElement* resource) {
    if (!resource || !HasControllers()) return true;
    Zam_CDlgIOTool dialog(resource->IsLockedByUser() ? 0 : 1, 1, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (dialog.m_choice == 0) {
        Zam_CWaitCursor wait;
        SynchronizeResourceDevices(resource->GetReference());
        return true;
    }
    // The dictionary's changes are saved before the controller tab is opened, so the order of
    // these two steps matters.
    if (CZamApp* app = Zam_GetApp())
        if (DIC_CChildFrame* dictionary = Zam_GetDictionaryFrame(*app)) dictionary->GetDocument().SaveModified();
    auto* frame = qobject_cast<Zam_CFrameIOConfig*>(ActiveFrame());
    // The tab is selected only if the active window is not already showing a controller.
    if (!frame || !frame->IsControllerShown()) SelectTab(1, true);
    return false;
}

// ---------------------------------------------------------------------------
// The model's notices

void CZamIOConfigView::UpdateResourceEntries(Zam_CProjectElement* resource, bool added) {
    Zam_CConfiguration* configuration = resource->GetConfiguration();
    CIOConfigTreeData* data =
        configuration ? GetConfigData(configuration->GetReference(), true) : nullptr;
    if (!data || !data->document) return;
    // Remembered before PutRoot, so that a change in the model does not leave another window in
    // front of the one the user was working in.
    QMdiSubWindow* active = ActiveFrame();
    if (added)
        data->document->AddResource(resource->GetName());
    else
        data->document->RemoveResource(resource->GetName());
    data->document->SaveToXML(data->filePath, 0, 0, 0);
    PutRoot(*data);
    BringToTop(active);
}

// The tree entry is refreshed for any kind of element. Beyond that, kind 3 is a configuration and
// moves its file, while 0 (resource) and 1 (program) are passed on to the control; other kinds end
// with the tree.
void CZamIOConfigView::OnElementRenamed(int kind, Zam_CProjectElement* element,
                                        const std::string& formerName) {
    if (!element) return;
    if (QTreeWidgetItem* item = FindItem(element)) UpdateElementItem(item, true);
    switch (kind) {
        case 3:
            MoveIOConfiguration(element, formerName);
            break;
        case 0:
            RenameInController(0, element, formerName, std::string(), std::string());
            break;
        case 1:
            RenameInController(1, element, formerName, element->GetName(), std::string());
            break;
        default:
            break;
    }
}

// Turns a rename notice into the arguments of RenameInController. The former text may be
// "Level@Main", which gives the name "Level" and the program "Main".
void CZamIOConfigView::OnVariableRenamed(void* variable, const std::string& formerText) {
    const auto* notice = static_cast<const Zam_SVariableNotice*>(variable);
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    if (!notice || !project) return;
    std::string formerName = formerText;
    std::string formerProgram;
    // The search runs from the end, so "A@B@C" splits into "A@B" and "C". An "@" in first place
    // does not count as a separator, and the text is then kept whole as the name.
    if (const size_t at = formerText.rfind('@'); at != std::string::npos && at >= 1) {
        formerName = formerText.substr(0, at);
        formerProgram = formerText.substr(at + 1);
    }
    std::string name = notice->name;
    Zam_CProjectElement* owner = nullptr;
    // Owner kind 2 is a program, whose name is appended to the new name as "@Main"; kind 1 is a
    // resource, and the name stays bare. Any other kind leaves the owner null and ends the call.
    if (notice->ownerKind == 2) {
        owner = project->FindElement(notice->ownerRef, ZAM_TYPE_PROGRAM);
        if (owner) name += "@" + owner->GetName();
    } else if (notice->ownerKind == 1) {
        owner = project->FindElement(notice->ownerRef, ZAM_TYPE_RESOURCE);
    }
    if (!owner) return;
    RenameInController(2, owner, name, formerProgram, formerName);
}

void CZamIOConfigView::RenameInController(int kind, Zam_CProjectElement* owner,
                                          const std::string& text1, const std::string& text3,
                                          const std::string& text4) {
    Zam_CResource* resource = owner->GetResource();
    Zam_CConfiguration* configuration = owner->GetConfiguration();
    if (!resource || !configuration) return;
    QMdiSubWindow* active = ActiveFrame();
    // This must come before RenameItem: it loads the owner's configuration into the control, which
    // may have been holding another one, and the save below then writes that same configuration's
    // document.
    Zam_IController* control = ControlWithDocument(configuration->GetReference());
    CIOConfigTreeData* data = GetConfigData(configuration->GetReference(), false);
    if (!control || !data) return;
    // A resource: its former and new name; a program: its former name, its
    // resource and its new name; a variable: its new name, its owner's
    // resource, its former program part and its former name.
    if (kind == 0)
        control->RenameItem(0, text1, resource->GetName(), std::string(), std::string());
    else if (kind == 1)
        control->RenameItem(1, text1, resource->GetName(), text3, std::string());
    else
        control->RenameItem(2, text1, resource->GetName(), text3, text4);
    data->document->SaveToXML(data->filePath, 0, 0, 0);
    BringToTop(active);
}

// Brings the document, the file on disk and the tree label in line with a configuration's new
// name. The configuration already carries the new name, so the former one has to be passed in.
void CZamIOConfigView::MoveIOConfiguration(Zam_CProjectElement* configuration,
                                           const std::string& formerName) {
    CIOConfigTreeData* data = GetConfigData(configuration->GetReference(), true);
    Zam_CProject* project = configuration->GetProject();
    if (!data || !data->document || !project) return;
    const std::string folder = project->GetProjectFolder() + "/" + configuration->GetFolderName();
    if (Quenxml_CElement* root = data->document->GetRoot()) {
        // The document's path is written with "\" before the folder name
        // like when it is made; it is read with either separator.
        data->document->ReplaceAttribute(root, "path",
                                         project->GetProjectFolder() + "\\" + configuration->GetFolderName());
        data->document->ReplaceAttribute(root, "configName", configuration->GetName());
    }
    namespace fs = std::filesystem;
    // With "Config1" renamed to "Line2", Config1_IOConfig.xml becomes Line2_IOConfig.xml in the
    // same folder.
    const fs::path former = fs::path(folder) / (formerName + "_IOConfig.xml");
    const fs::path renamed = fs::path(folder) / (configuration->GetName() + "_IOConfig.xml");
    std::error_code ec;
    // The error_code overloads do not throw on file system errors; a failed check counts as "not
    // there". Without a former file, the stored path and the label stay as they are.
    if (!fs::exists(former, ec)) return;
    fs::rename(former, renamed, ec);
    if (ec) {
        usermsg::MessageBox("The I/O configuration file " + former.string() +
                                " cannot be renamed to " + renamed.string() + ": " + ec.message(),
                            Zam_DocCaption(), usermsg::MB_OK | usermsg::MB_ICONWARNING);
        return;
    }
    // The path changes only after the rename has succeeded, so a failure leaves filePath naming
    // the old file. Later saves use this path.
    data->filePath = renamed.string();
    // The label is the name with the controller's display name in brackets, such as "Line2
    // (Rack)", or with the configuration's comment if it has no controller. The item's own data
    // gets the same text, to keep the two in step.
    if (m_nCurrentTab == 1 && data->configurationItem) {
        const CControllerInfo* controller = ControllerOfData(data);
        const std::string label =
            configuration->GetName() + " (" +
            (controller ? controller->displayName : configuration->GetSingleLineComment()) + ")";
        data->configurationItem->setText(0, Db(label));
        if (CTreeItemData* itemData = ItemDataOf(data->configurationItem)) itemData->text = label;
    }
}

// Tells the control that a variable is no longer wired, then saves the document. The owner is
// resolved to a configuration, a resource name and, for a program's variable only, a program name;
// for a resource's variable the program name stays empty.
void CZamIOConfigView::OnVariableUnwired(void* variable) {
    const auto* notice = static_cast<const Zam_SVariableNotice*>(variable);
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    if (!notice || !project) return;
    int32_t configurationRef = 0;
    std::string resourceName;
    std::string programName;
    if (notice->ownerKind == 2) {
        Zam_CProjectElement* program = project->FindElement(notice->ownerRef, ZAM_TYPE_PROGRAM);
        if (!program || !program->GetResource() || !program->GetConfiguration()) return;
        configurationRef = program->GetConfiguration()->GetReference();
        resourceName = program->GetResource()->GetName();
        programName = program->GetName();
    } else if (notice->ownerKind == 1) {
        Zam_CProjectElement* resource = project->FindElement(notice->ownerRef, ZAM_TYPE_RESOURCE);
        if (!resource || !resource->GetConfiguration()) return;
        configurationRef = resource->GetConfiguration()->GetReference();
        resourceName = resource->GetName();
    } else {
        return;
    }
    if (configurationRef <= 0) return;
    CIOConfigTreeData* data = GetConfigData(configurationRef, true);
    CControllerInfo* controller = ControllerOfData(data);
    Zam_IController* control = controller ? controller->GetControl() : nullptr;
    if (!control || !data->document) return;
    QMdiSubWindow* active = ActiveFrame();
    // The root is set before UnwireVar so that the control works on the document of the variable's
    // configuration, which need not be the current one.
    PutRoot(*data);
    control->UnwireVar(Zam_VariableRows{{resourceName, programName, notice->name}});
    data->document->SaveToXML(data->filePath, 0, 0, 0);
    BringToTop(active);
}
