// The Equipment tab of the project content window: the controller plug-ins,
// the I/O data of each configuration with its I/O configuration document,
// the controller nodes of the tree and the selection pushed to the controls.
#include <dlfcn.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "shared/settings/OptFunctions.h"
#include "workbench/content/Zam_CFrameIOConfig.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/content/Zam_ContentParts.h"
#include "workbench/linkview/Zam_CFrameArchitecture.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "xml/Quenxml_CElement.h"
#include "xml/Quenxml_CIOConfigTree.h"

using namespace zam_qttext;
using namespace zam_content;

namespace {

// An attribute of a controller node as a decimal number (0 when missing or
// not a number).
int NumberAttribute(const Quenxml_CElement& element, const char* name) {
    const std::string text = element.GetAttribute(std::string(name));
    try {
        size_t used = 0;
        // stoi accepts a leading number, so "24x" gives 24; it throws on empty text, on text
        // without a number and on a value outside int, which the handler turns into 0.
        const int value = std::stoi(text, &used);
        return used > 0 ? value : 0;
    } catch (...) {
        return 0;
    }
}

Quenxml_CElement* IOTreeOf(Quenxml_CIOConfigTree& document) {
    Quenxml_CElement* root = document.GetRoot();
    return root ? root->GetElement("ioTree", 1, nullptr, nullptr, 0, 0) : nullptr;
}

// What the I/O configuration documents tell the user and the workbench: a
// file's wiring faults in message boxes, and each resource whose devices
// they rewrote, which version control then takes for locally modified.
class IOConfigNotices : public Quenxml_IOutput {
public:
    // Plain output lines are dropped; messages and modified resources are passed on.
    void OutputLine(const std::string&, int) override {}
    void ShowMessage(const std::string& text) override {
        plat::usermsg::MessageBox(text, Zam_AppCaption(), plat::usermsg::MB_OK | plat::usermsg::MB_ICONWARNING);
    }
    void ResourceModified(int32_t resource) override { ZAM_QESH(QeshNotifyVSCResourceModified, resource); }
};

// The documents are handed this object's address, so it has to outlive them; a function-local
// static lives until the program ends.
IOConfigNotices& Notices() {
    static IOConfigNotices notices;
    return notices;
}

}  // namespace

Zam_CMainFrame* zam_content::MainFrame() {
    CZamApp* app = Zam_GetApp();
    return app ? app->GetMainFrame() : nullptr;
}

// ---------------------------------------------------------------------------
// A plug-in's control and its frame

Zam_CFrameIOConfig* CControllerInfo::GetFrame() const {
    return qobject_cast<Zam_CFrameIOConfig*>(frame.data());
}

Zam_CControllerConfigurationView* CControllerInfo::GetView() const {
    return qobject_cast<Zam_CControllerConfigurationView*>(view.data());
}

// Null also tells callers that this plug-in's frame has not been opened, or that its control could
// not be made.
Zam_IController* CControllerInfo::GetControl() const {
    return GetView() ? GetView()->GetControl() : nullptr;
}

// Fits the window to the view again on each call, as the view may have been resized meanwhile, and
// raises it above the placeholder, which is its sibling. Does nothing before the control exists.
void CControllerInfo::ShowView() const {
    QWidget* window = GetView() ? GetView()->GetControlWindow() : nullptr;
    if (!window) return;
    window->setGeometry(view->rect());
    window->show();
    window->raise();
}

void CControllerInfo::HideView() const {
    if (QWidget* window = GetView() ? GetView()->GetControlWindow() : nullptr) window->hide();
}

void CControllerInfo::SetFrameSelection(int32_t configurationRef, int32_t itemId) const {
    if (Zam_CFrameIOConfig* ioFrame = GetFrame()) ioFrame->SetSelection(configurationRef, itemId);
}

CIOConfigTreeData::CIOConfigTreeData() = default;

// Writes changes that reached the document but not yet the file, such as the expand state that
// OnEquipmentExpanded sets without saving.
CIOConfigTreeData::~CIOConfigTreeData() { Save(); }

// False without a document, in which case no file is touched.
bool CIOConfigTreeData::Save() { return document && document->SaveToXML(filePath, 1, 0, 0) != 0; }

// ---------------------------------------------------------------------------
// Plug-ins

void CZamIOConfigView::LoadControllerPlugins() {
    // CIOConfigTreeData::controller is an index into m_controllers, and each imageIndex is a
    // position in m_equipmentImages. Both lists are therefore rebuilt together, and their order
    // must stay fixed while I/O data refers to them.
    m_controllers.clear();
    m_equipmentImages.clear();
    // The program icons come first, so an index from GetProgramsImage can be used in this list
    // unchanged; the plug-ins' images follow.
    for (int i = 0; i < kResourceStrip; ++i) m_equipmentImages.push_back(ProgramsIcon(i));
    CZamApp* app = Zam_GetApp();
    Zam_CProjectStructure* structure = app ? app->GetProjectStructure() : nullptr;
    if (!structure) return;
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::path(structure->GetInstallValue(RUK_FOLDER_BINARIES)) / "Controllers";
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code a missing folder gives an empty loop instead of an exception, and the
    // list of plug-ins stays empty.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".so" && entry.is_regular_file(ec))
            files.push_back(entry.path());
    // Directory order is unspecified; sorting by path gives the same set of plug-ins the same
    // indexes and image positions each time.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The module is opened here to ask for its name and images. CreateControl opens modulePath
        // again when the control itself is needed.
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) continue;
        auto getClass =
            reinterpret_cast<Zam_GetControllerClassFn>(::dlsym(module, kZamGetControllerClass));
        char name[1000] = {};
        QImage bitmap;
        // The buffer is zeroed and one byte larger than the length passed, so a name filling all
        // 999 bytes is still terminated. A module without the entry point, or with a negative
        // result, is not listed.
        if (getClass && getClass(name, 999, &bitmap) >= 0) {
            CControllerInfo info;
            info.moduleName = file.stem().string();
            info.displayName = name;
            // Taken before this plug-in's images are appended, so it marks where they start. With
            // 20 icons in the list and a plug-in bringing 3, its imageIndex is 20 and the next
            // plug-in's is 23.
            info.imageIndex = static_cast<int>(m_equipmentImages.size());
            info.modulePath = file.string();
            // The strip's 24 x 24 images, white being transparent.
            for (int x = 0; x + kImageSize <= bitmap.width(); x += kImageSize) {
                // A partial image at the end of the strip is ignored: a width of 80 gives images
                // at 0, 24 and 48, as 72 + 24 exceeds 80. An empty bitmap gives none.
                QPixmap image = QPixmap::fromImage(bitmap.copy(x, 0, kImageSize, kImageSize));
                image.setMask(image.createMaskFromColor(Qt::white, Qt::MaskInColor));
                m_equipmentImages.push_back(QIcon(image));
            }
            m_controllers.push_back(std::move(info));
        }
        ::dlclose(module);
    }
}

// Compares the file name without its extension, case-sensitively, and not the display name. The
// pointer points into m_controllers, which CreateConfigData relies on to work out the index.
const CControllerInfo* CZamIOConfigView::FindController(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const CControllerInfo& controller : m_controllers)
        if (controller.moduleName == name) return &controller;
    return nullptr;
}

// The link between a configuration and its plug-in is the target's name: a configuration whose
// target is named T1 is served by T1.so. Null when the target is not in the project or no such
// module was listed.
const CControllerInfo* CZamIOConfigView::ControllerOf(Zam_CConfiguration* configuration) const {
    Zam_CProject* project = configuration ? configuration->GetProject() : nullptr;
    if (!project) return nullptr;
    for (auto* target : project->GetTargets().OfType<Ruk_CTTarget>())
        if (target->m_RefTarget == configuration->GetTargetRef())
            return FindController(target->m_Name);
    return nullptr;
}

// A negative index means that no plug-in serves the configuration. Callers test the null result
// instead of checking the index themselves.
CControllerInfo* CZamIOConfigView::ControllerOfData(const CIOConfigTreeData* data) {
    if (!data || data->controller < 0 || data->controller >= static_cast<int>(m_controllers.size()))
        return nullptr;
    return &m_controllers[static_cast<size_t>(data->controller)];
}

// Makes the frame, then the control in its view, and records both in the controller entry once the
// control exists. After a failure GetControl therefore still returns null.
bool CZamIOConfigView::OpenControllerFrame(CControllerInfo& controller) {
    CZamApp* app = Zam_GetApp();
    auto* docTemplate =
        app ? dynamic_cast<Zam_CMultiDocTemplate*>(app->GetCurrentTemplate()) : nullptr;
    if (!docTemplate || !docTemplate->GetArchitectureDocument()) return false;
    docTemplate->SetFrameFactory(Zam_CMultiDocTemplate::kIOConfigResource,
                                 [](Zam_CDocArchitecture& document, uint32_t) -> CChildFrame* {
                                     auto* frame = new Zam_CFrameIOConfig(document);
                                     frame->PreCreateWindow();
                                     return frame;
                                 });
    auto* frame = qobject_cast<Zam_CFrameIOConfig*>(
        app->CreateDocumentFrame(Zam_CMultiDocTemplate::kIOConfigResource));
    if (!frame) return false;
    frame->setWindowTitle(Db(controller.displayName));
    Zam_CControllerConfigurationView* view = frame->GetControllerView();
    if (!view || !view->CreateControl(controller.modulePath, m_pEvents.get())) {
        // OpenIOConfiguration reads this flag, so that a plug-in that failed once is not tried
        // again each time a configuration's data is requested.
        controller.controlFailed = true;
        // A control that cannot be made closes its frame.
        QMetaObject::invokeMethod(
            frame,
            [frame] {
                // Runs from the event loop, after this method has returned to its callers. As the
                // frame is the context object, Qt drops the call if the frame is destroyed first.
                frame->CloseFromProgram();
                frame->deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }
    controller.frame = frame;
    controller.view = view;
    // The content window is connected and the hold lifted only now that the control exists. An
    // activation during the frame's creation has thus not switched tabs or tried to show a
    // controller. Nothing is selected yet, hence the placeholder.
    frame->SetContentWindow(this);
    frame->SetHoldTabSwitch(false);
    frame->ShowPlaceholder();
    frame->OnUpdateFrameTitle(true);
    return true;
}

void CZamIOConfigView::OpenAllControllerFrames() {
    // A newly opened frame can take the activation, so the frame that was active is noted here and
    // brought back after the loop.
    QMdiSubWindow* active = ActiveFrame();
    for (CControllerInfo& controller : m_controllers) {
        if (controller.GetControl()) continue;
        // An exception from one plug-in is swallowed so that the remaining ones still get their
        // frames.
        try {
            OpenControllerFrame(controller);
        } catch (...) {
        }
    }
    BringToTop(active);
}

QMdiSubWindow* CZamIOConfigView::ActiveFrame() const {
    Zam_CMainFrame* mainFrame = MainFrame();
    QMdiArea* area = mainFrame ? mainFrame->GetMdiArea() : nullptr;
    return area ? area->activeSubWindow() : nullptr;
}

void CZamIOConfigView::BringToTop(QMdiSubWindow* frame) {
    Zam_CMainFrame* mainFrame = MainFrame();
    QMdiArea* area = mainFrame ? mainFrame->GetMdiArea() : nullptr;
    // The frame may have been closed since the caller noted the pointer. Looking it up in the list
    // compares addresses without dereferencing it, so this test must come before any use.
    if (!area || !frame || !area->subWindowList().contains(frame)) return;
    if (area->activeSubWindow() != frame) area->setActiveSubWindow(frame);
}

// ---------------------------------------------------------------------------
// The I/O data of the configurations

CIOConfigTreeData* CZamIOConfigView::GetConfigData(int32_t configurationRef, bool create) {
    // Asking with create set does more than look up: CreateConfigData can open the plug-in's
    // frame, load or create the document, and makes this configuration the current one. Callers
    // that need the former m_pCurrentData must save or reset it themselves.
    if (create) CreateConfigData(configurationRef, true);
    for (const auto& data : m_ioData)
        if (data->configurationRef == configurationRef) return data.get();
    return nullptr;
}

CIOConfigTreeData* CZamIOConfigView::GetConfigDataByName(const std::string& name) {
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    Zam_CProjectElement* configuration =
        project ? project->FindElement(name, ZAM_TYPE_CONFIGURATION) : nullptr;
    return configuration ? GetConfigData(configuration->GetReference(), true) : nullptr;
}

// Can be called repeatedly: an existing record is reused, and whatever it still lacks, the plug-in
// or the document, is tried again. Nothing is created in single-resource mode or without a
// project.
void CZamIOConfigView::CreateConfigData(int32_t configurationRef, bool openFrame) {
    CZamApp* app = Zam_GetApp();
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    if ((app && app->IsSingleResource()) || !project) return;
    auto* configuration = dynamic_cast<Zam_CConfiguration*>(
        project->FindElement(configurationRef, ZAM_TYPE_CONFIGURATION));
    if (!configuration) return;
    CIOConfigTreeData* data = nullptr;
    for (const auto& each : m_ioData)
        if (each->configurationRef == configurationRef) data = each.get();
    if (!data) {
        // The records are held by unique_ptr so that m_pCurrentData and other raw pointers to them
        // stay valid when the vector grows.
        m_ioData.push_back(std::make_unique<CIOConfigTreeData>());
        data = m_ioData.back().get();
        data->configurationRef = configurationRef;
        // For the project folder /p, configuration folder Cfg and name Main, this gives
        // /p/Cfg/Main_IOConfig.xml.
        data->filePath = project->GetProjectFolder() + "/" + configuration->GetFolderName() + "/" +
                         configuration->GetName() + "_IOConfig.xml";
    }
    if (data->controller < 0)
        if (const CControllerInfo* controller = ControllerOf(configuration)) {
            // ControllerOf returns a pointer into m_controllers, so the difference is its index:
            // the third entry gives 2.
            data->controller = static_cast<int>(controller - m_controllers.data());
            controller->SetFrameSelection(configurationRef, -1);
        }
    OpenIOConfiguration(*data, openFrame);
    m_pCurrentData = data;
}

// One control serves all configurations of its plug-in, so it must be given the right document
// root before it is asked to select a node; node ids are looked up per document. Does nothing
// while either the control or the document is absent.
void CZamIOConfigView::PutRoot(CIOConfigTreeData& data) {
    CControllerInfo* controller = ControllerOfData(&data);
    Zam_IController* control = controller ? controller->GetControl() : nullptr;
    Quenxml_CElement* root = data.document ? data.document->GetRoot() : nullptr;
    if (control && root && root->GetDOMNode()) control->PutXMLRoot(root->GetDOMNode());
}

// The document is made once, and not before the plug-in's control exists, because a new document
// is filled by the control. Without a control the record stays without a document, and a later
// call can complete it.
void CZamIOConfigView::OpenIOConfiguration(CIOConfigTreeData& data, bool openFrame) {
    CControllerInfo* controller = ControllerOfData(&data);
    if (!controller) return;
    if (!controller->GetControl() && openFrame && !controller->controlFailed) {
        // Opening the plug-in's frame must not take the user away from the frame being worked in,
        // so the activation is restored afterwards.
        QMdiSubWindow* active = ActiveFrame();
        OpenControllerFrame(*controller);
        BringToTop(active);
    }
    Zam_IController* control = controller->GetControl();
    if (!control) return;
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    auto* configuration = project ? dynamic_cast<Zam_CConfiguration*>(project->FindElement(
                                        data.configurationRef, ZAM_TYPE_CONFIGURATION))
                                  : nullptr;
    CZamApp* app = Zam_GetApp();
    Zam_CProjectStructure* structure = app ? app->GetProjectStructure() : nullptr;
    if (!data.document && configuration && structure) {
        // Whether a loaded document writes its devices and wiring to the
        // database at once.
        std::string ini;
        // Off when there is no ini file or the key is missing.
        const int synchronize =
            OPT_GetIniFilePath(ini)
                ? plat::profile::GetInt(ini, "Settings", "SyncIODevicesOnOpen", 0)
                : 0;
        const std::string folder = project->GetProjectFolder();
        const std::string target = folder + "/" + configuration->GetFolderName();
        const std::string bin = structure->GetInstallValue(RUK_FOLDER_BINARIES);
        std::error_code ec;
        if (std::filesystem::exists(data.filePath, ec)) {
            data.document = std::make_unique<Quenxml_CIOConfigTree>(
                folder, target, bin, project->GetDataServer(), data.configurationRef, synchronize,
                data.filePath.c_str(), &Notices());
        } else {
            // A null file path starts a new document instead of loading one.
            data.document = std::make_unique<Quenxml_CIOConfigTree>(
                folder, target, bin, project->GetDataServer(), data.configurationRef, synchronize,
                nullptr, &Notices());
            if (Quenxml_CElement* root = data.document->GetRoot(); root && root->GetDOMNode()) {
                // FillXMLTree takes no argument and works on the root handed over just before, so
                // these two calls must keep their order.
                control->PutXMLRoot(root->GetDOMNode());
                control->FillXMLTree();
            }
            // Saved at once, so that the next opening finds the file and takes the loading branch.
            data.document->SaveToXML(data.filePath, 1, 0, 1);
        }
    }
    if (data.document) {
        // Repeated for a document that was already open, because the shared control may still hold
        // another configuration's root.
        PutRoot(data);
        control->PutLanguageId(OPT_GetUILanguage());
    }
}

// ---------------------------------------------------------------------------
// The Equipment tree

CTreeItemData* CZamIOConfigView::ItemDataOf(const QTreeWidgetItem* item) {
    // The item holds just the address; m_itemData owns the object. Whoever removes one must remove
    // the other or keep the slots from running in between. The project root has no data and gives
    // null.
    return item ? reinterpret_cast<CTreeItemData*>(item->data(0, kTreeDataRole).value<quintptr>())
                : nullptr;
}

// Climbs from a node to the configuration above it, so a module deep in the tree yields its
// configuration item and the project root yields null. On tab 0 the item is returned as it is.
QTreeWidgetItem* CZamIOConfigView::GetConfigurationItem(QTreeWidgetItem* item) const {
    if (m_nCurrentTab == 0) return item;
    for (; item; item = item->parent())
        if (item->data(0, kElementRole).toInt() == kConfigurationItem) return item;
    return nullptr;
}

CIOConfigTreeData* CZamIOConfigView::DataOfConfigurationItem(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    for (const auto& data : m_ioData)
        if (data->configurationItem == item) return data.get();
    return nullptr;
}

// An id identifies a node within one configuration's document, so the configuration above the item
// is compared as well; node 3 of one configuration is not mistaken for node 3 of another.
CTreeItemData* CZamIOConfigView::FindItemData(const CIOConfigTreeData* data, int32_t id) const {
    if (!data) return nullptr;
    for (const auto& itemData : m_itemData)
        if (itemData->id == id && GetConfigurationItem(itemData->item) == data->configurationItem)
            return itemData.get();
    return nullptr;
}

// Looks in the XML document, whereas FindItemData looks in the tree widget. The id is compared as
// decimal text, so 12 is searched as "12".
Quenxml_CElement* CZamIOConfigView::FindNodeElement(CIOConfigTreeData& data, int32_t id) const {
    Quenxml_CElement* tree = data.document ? IOTreeOf(*data.document) : nullptr;
    const std::string text = std::to_string(id);
    return tree ? tree->GetElement("treeItem", 1, "id", text.c_str(), 0, 0) : nullptr;
}

void CZamIOConfigView::BuildEquipmentTree() {
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProject* project = document ? document->GetProject() : nullptr;
    if (project && m_nCurrentTab == 1 && m_bInitialised) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Clearing the widget can emit selection signals while items still carry addresses of data
        // already freed. The flag makes OnEquipmentSelChanged and OnEquipmentExpanded return
        // before they read them.
        m_bRefreshing = true;
        m_itemData.clear();
        m_pEquipment->clear();
        m_pLastSelected = nullptr;
        // These pointed to items the clear has just deleted; they are set again as each
        // configuration is added.
        for (const auto& data : m_ioData) data->configurationItem = nullptr;
        m_bRefreshing = false;
        m_pEquipment->setIconSize(QSize(kImageSize, kImageSize));
        auto* root = new QTreeWidgetItem(m_pEquipment, QStringList(Db(project->GetName())));
        root->setData(0, kElementRole, kRootItem);
        if (!m_equipmentImages.empty()) root->setIcon(0, m_equipmentImages[0]);
        for (auto* configuration :
             Zam_ChildrenOfType<Zam_CConfiguration>(*project, ZAM_TYPE_CONFIGURATION)) {
            if (configuration->IsDeletedState()) continue;
            const int image = GetProgramsImage(configuration, false, false);
            // Requested before the label is made, because this call is what assigns the plug-in
            // whose display name the label shows.
            CIOConfigTreeData* data = GetConfigData(configuration->GetReference(), true);
            const CControllerInfo* controller = ControllerOfData(data);
            // Gives "Main (Bus)" for a configuration Main served by a plug-in displayed as Bus;
            // without a plug-in the configuration's comment stands in the brackets.
            const std::string label =
                configuration->GetName() + " (" +
                (controller ? controller->displayName : configuration->GetSingleLineComment()) +
                ")";
            auto* item = new QTreeWidgetItem(root, QStringList(Db(label)));
            item->setData(0, kElementRole, kConfigurationItem);
            if (image < static_cast<int>(m_equipmentImages.size()))
                item->setIcon(0, m_equipmentImages[image]);
            auto itemData = std::make_unique<CTreeItemData>();
            itemData->item = item;
            itemData->text = label;
            itemData->tab = 1;
            itemData->image = image;
            itemData->expand = 1;
            // The address stays valid after the move below: moving the unique_ptr transfers
            // ownership and leaves the object where it is.
            item->setData(0, kTreeDataRole,
                          QVariant::fromValue(reinterpret_cast<quintptr>(itemData.get())));
            m_itemData.push_back(std::move(itemData));
            if (!data) continue;
            data->configurationItem = item;
            // RefreshControllerItems works on m_pCurrentData and hangs the nodes under
            // configurationItem, so both are set before the call. After the loop the current data
            // is reset, as nothing is selected in the new tree.
            m_pCurrentData = data;
            RefreshControllerItems(nullptr);
            item->setExpanded(true);
        }
        root->setExpanded(true);
        m_pCurrentData = nullptr;
        QApplication::restoreOverrideCursor();
    }
    UpdateEquipmentTab(HasControllers());
}

// Gathers the data of all descendants first, since it is reached through the items, then deletes
// the items and last the data. The item itself and its data are kept.
void CZamIOConfigView::DeleteChildItems(QTreeWidgetItem* item) {
    std::unordered_set<const CTreeItemData*> doomed;
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < item->childCount(); ++i) pending.push_back(item->child(i));
    while (!pending.empty()) {
        QTreeWidgetItem* child = pending.back();
        pending.pop_back();
        if (const CTreeItemData* data = ItemDataOf(child)) doomed.insert(data);
        // Otherwise a new item allocated at the same address could be taken for the last selected
        // one.
        if (child == m_pLastSelected) m_pLastSelected = nullptr;
        for (int i = 0; i < child->childCount(); ++i) pending.push_back(child->child(i));
    }
    qDeleteAll(item->takeChildren());
    std::erase_if(m_itemData, [&](const auto& data) { return doomed.count(data.get()) != 0; });
}

// Rebuilds the part of the tree below one node, or below the whole configuration when itemData is
// null or its node is no longer in the document. It works on m_pCurrentData and also saves the
// document.
void CZamIOConfigView::RefreshControllerItems(CTreeItemData* itemData) {
    CIOConfigTreeData* data = m_pCurrentData;
    if (m_nCurrentTab != 1 || !data || !data->document) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bRefreshing = true;
    m_pEquipment->setUpdatesEnabled(false);
    Quenxml_CElement* tree = IOTreeOf(*data->document);
    if (tree) data->document->VerifyTree(tree);
    QTreeWidgetItem* item = data->configurationItem;
    Quenxml_CElement* element = tree;
    bool selectionLost = false;
    if (itemData)
        if (Quenxml_CElement* node = FindNodeElement(*data, itemData->id)) {
            item = itemData->item;
            element = node;
        }
    const CControllerInfo* controller = ControllerOfData(data);
    if (item && element) {
        // A selected node below the item is selected again once rebuilt
        // (when it is still there).
        int32_t reselect = -2;
        // Climbs from the current item to see whether it lies below the item being rebuilt. With A
        // being rebuilt and A/B/C selected, C's parent is B, then B's parent is A, so C's id is
        // kept. The value -2 means nothing to reselect, since -1 already stands for the
        // configuration itself.
        for (QTreeWidgetItem* up = m_pEquipment->currentItem(); up; up = up->parent())
            if (up->parent() == item) {
                const CTreeItemData* selected = ItemDataOf(m_pEquipment->currentItem());
                reselect = selected ? selected->id : -2;
                break;
            }
        // Must follow the search above, as it frees the selected node's data from which the id was
        // read.
        DeleteChildItems(item);
        // When the rebuild fell back to the whole configuration, the element is the ioTree and not
        // a treeItem. This block is then skipped, and itemData, which may have just been deleted
        // with the old nodes, is not touched.
        if (element->GetTag() == "treeItem" && controller) {
            const std::string text = element->GetAttribute(std::string("displayName"));
            // imgIndex counts within the plug-in's own strip: 2 with an imageIndex of 20 selects
            // image 22. An index outside the list leaves the icon unchanged.
            const int image = NumberAttribute(*element, "imgIndex") + controller->imageIndex;
            item->setText(0, Db(text));
            if (image >= 0 && image < static_cast<int>(m_equipmentImages.size()))
                item->setIcon(0, m_equipmentImages[static_cast<size_t>(image)]);
            if (itemData) {
                itemData->text = text;
                itemData->id = NumberAttribute(*element, "id");
                itemData->image = image;
                itemData->tab = NumberAttribute(*element, "tab");
                itemData->parentId = NumberAttribute(*element, "parentID");
            }
        }
        for (Quenxml_CElement* child : element->GetChildList())
            if (child->GetTag() == "treeItem") InsertControllerItems(item, child);
        if (reselect != -2) {
            // The old items are gone, so the node is looked up again by its id among the new ones.
            if (CTreeItemData* again = FindItemData(data, reselect)) {
                m_pEquipment->setCurrentItem(again->item);
                // Set by hand, because OnEquipmentSelChanged ignores the change of current item
                // while m_bRefreshing is set.
                m_pLastSelected = again->item;
            } else {
                // Its node is gone: the item that took the selection is
                // given to the control below.
                selectionLost = true;
            }
        }
    }
    data->document->SaveToXML(data->filePath, 0, 0, 0);
    m_bRefreshing = false;
    m_pEquipment->setUpdatesEnabled(true);
    m_pEquipment->viewport()->update();
    QApplication::restoreOverrideCursor();
    if (selectionLost) {
        // Without the reset, the handler could take the item for the one already selected. The
        // call has to wait until m_bRefreshing is cleared, or it would return at once.
        m_pLastSelected = nullptr;
        OnEquipmentSelChanged(m_pEquipment->currentItem());
    }
}

// Adds the node and then, recursively, its treeItem children; other elements are skipped. The
// plug-in's image base is found through the configuration item above the parent, so that item must
// already be linked to its data.
void CZamIOConfigView::InsertControllerItems(QTreeWidgetItem* parent, Quenxml_CElement* element) {
    if (!parent || !element) return;
    const CControllerInfo* controller =
        ControllerOfData(DataOfConfigurationItem(GetConfigurationItem(parent)));
    const int base = controller ? controller->imageIndex : 0;
    auto itemData = std::make_unique<CTreeItemData>();
    itemData->text = element->GetAttribute(std::string("displayName"));
    itemData->tab = NumberAttribute(*element, "tab");
    itemData->id = NumberAttribute(*element, "id");
    itemData->parentId = NumberAttribute(*element, "parentID");
    itemData->image = NumberAttribute(*element, "imgIndex") + base;
    itemData->expand = NumberAttribute(*element, "expand");
    auto* item = new QTreeWidgetItem(parent, QStringList(Db(itemData->text)));
    if (itemData->image >= 0 && itemData->image < static_cast<int>(m_equipmentImages.size()))
        item->setIcon(0, m_equipmentImages[static_cast<size_t>(itemData->image)]);
    item->setData(0, kElementRole, kControllerNode);
    item->setData(0, kTreeDataRole,
                  QVariant::fromValue(reinterpret_cast<quintptr>(itemData.get())));
    itemData->item = item;
    // Copied out because itemData is empty after the move on the next line, while the expand state
    // is applied after the children.
    const bool expand = itemData->expand != 0;
    m_itemData.push_back(std::move(itemData));
    for (Quenxml_CElement* child : element->GetChildList())
        if (child->GetTag() == "treeItem") InsertControllerItems(item, child);
    item->setExpanded(expand);
}

// Records the state in the document so that the next rebuild restores it; the file is written with
// the next save. Expansion during a rebuild is ignored, as it merely replays the stored state.
// Items with a negative id have no node to record it in.
void CZamIOConfigView::OnEquipmentExpanded(QTreeWidgetItem* item, bool expanded) {
    if (m_nCurrentTab != 1 || m_bRefreshing) return;
    CTreeItemData* itemData = ItemDataOf(item);
    CIOConfigTreeData* data = DataOfConfigurationItem(GetConfigurationItem(item));
    if (!itemData || !data || !data->document || itemData->id < 0) return;
    Quenxml_CElement* node = FindNodeElement(*data, itemData->id);
    if (!node) return;
    itemData->expand = expanded ? 1 : 0;
    data->document->CreateAttribute(node, "expand", expanded ? "1" : "0");
}

// ---------------------------------------------------------------------------
// The selection of the Equipment tab and the controls

void CZamIOConfigView::OnEquipmentSelChanged(QTreeWidgetItem* item) {
    // An item below a configuration with a plug-in is passed to that plug-in's control. The
    // project root, or a configuration without a plug-in, deactivates the current control and
    // leaves no current data. Changes made by a rebuild are ignored.
    if (m_bRefreshing || m_nCurrentTab != 1) return;
    if (item && item != m_pLastSelected) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTreeWidgetItem* configurationItem = GetConfigurationItem(item);
        QMdiSubWindow* active = ActiveFrame();
        if (configurationItem) {
            CIOConfigTreeData* data = DataOfConfigurationItem(configurationItem);
            CTreeItemData* itemData = ItemDataOf(item);
            // The control being left is told first, while m_pCurrentData still names it; it gets 1
            // when the selection stays within the same configuration and 0 when it moves
            // elsewhere.
            if (CControllerInfo* current = ControllerOfData(m_pCurrentData))
                if (Zam_IController* control = current->GetControl())
                    control->TreeItemLosingFocus(data == m_pCurrentData ? 1 : 0);
            if (CControllerInfo* controller = ControllerOfData(data)) {
                if (data != m_pCurrentData) {
                    // The control needs the new root before SelectInController sends it a node id.
                    // When both configurations share a plug-in, the window hidden here is the same
                    // one that is shown again once m_pCurrentData has changed.
                    PutRoot(*data);
                    if (CControllerInfo* current = ControllerOfData(m_pCurrentData))
                        current->HideView();
                    m_pCurrentData = data;
                }
                SelectInController(controller, itemData);
            } else if (m_pCurrentData) {
                // Deactivation and the reset of the frame's selection both find the plug-in
                // through m_pCurrentData, so that pointer is cleared last.
                DeactivateCurrentController();
                m_nSelectedControllerItem = -1;
                if (CControllerInfo* current = ControllerOfData(m_pCurrentData))
                    current->SetFrameSelection(m_pCurrentData->configurationRef, -1);
                m_pCurrentData = nullptr;
            }
        } else {
            DeactivateCurrentController();
            m_nSelectedControllerItem = -1;
            if (CControllerInfo* current = ControllerOfData(m_pCurrentData))
                current->SetFrameSelection(m_pCurrentData->configurationRef, -1);
            m_pCurrentData = nullptr;
        }
        if (active) {
            ShowCurrentController();
            m_pEquipment->viewport()->update();
        }
        m_pLastSelected = item;
        QApplication::restoreOverrideCursor();
    }
    m_pEquipment->setFocus();
}

// Expects m_pCurrentData to be the configuration of this item already. The frame's stored
// selection is updated before the frame is shown, and the control is told last, with the cursor
// position for a possible context menu.
void CZamIOConfigView::SelectInController(CControllerInfo* controller, CTreeItemData* itemData) {
    if (!controller || !itemData) return;
    m_nSelectedControllerItem = itemData->id;
    controller->SetFrameSelection(m_pCurrentData ? m_pCurrentData->configurationRef : 0,
                                  itemData->id);
    // Passes false because the selection comes from this window; with true the frame could compare
    // it with its stored one and select back into the tree.
    if (Zam_CFrameIOConfig* frame = controller->GetFrame()) frame->ShowController(false);
    if (Zam_IController* control = controller->GetControl()) {
        const QPoint at = QCursor::pos();
        control->SelectTreeItem(itemData->id, m_bRightClick ? 1 : 0, at.x(), at.y());
        Zam_CMainFrame* mainFrame = MainFrame();
        // Sent with each selection, so a change of the main frame's read-only state reaches the
        // control at the next one.
        control->SetReadOnly(mainFrame && mainFrame->IsReadOnly() ? 1 : 0);
    }
    // A right click counts for one selection; the next one starts as a plain selection again.
    m_bRightClick = false;
}

void CZamIOConfigView::OnEquipmentContextMenu(const QPoint& at) {
    if (m_nCurrentTab != 1) return;
    QTreeWidgetItem* item = m_pEquipment->itemAt(at);
    if (item) m_pEquipment->setCurrentItem(item);
    m_bRightClick = true;
    // Once OnEquipmentSelChanged has handled the item, m_pLastSelected equals it. The node is then
    // selected once more, this time with the right-click flag set.
    if (item && item == m_pLastSelected && m_pCurrentData)
        SelectInController(ControllerOfData(m_pCurrentData), ItemDataOf(item));
}

// Leaves m_pCurrentData alone: some callers still need it afterwards and clear it themselves,
// while the frame's HideController keeps the selection for its next activation.
void CZamIOConfigView::DeactivateCurrentController() {
    CControllerInfo* controller = ControllerOfData(m_pCurrentData);
    if (!controller) return;
    if (Zam_IController* control = controller->GetControl()) control->TreeItemLosingFocus(0);
    controller->HideView();
    if (Zam_CFrameIOConfig* frame = controller->GetFrame()) frame->ShowPlaceholder();
}

void CZamIOConfigView::ShowCurrentController() {
    if (CControllerInfo* controller = ControllerOfData(m_pCurrentData)) controller->ShowView();
}

void CZamIOConfigView::ShowView(const CIOConfigTreeData& data) {
    if (CControllerInfo* controller = ControllerOfData(&data)) controller->ShowView();
}

void CZamIOConfigView::RestoreEquipmentSelection() {
    if (m_nCurrentTab != 1) return;
    // A node id of -1 means that just a configuration, or nothing, was chosen; the first
    // configuration is then selected instead.
    if (m_pRememberedData && m_nSelectedControllerItem != -1) {
        m_pCurrentData = m_pRememberedData;
        // Its control comes to the front with the node chosen before.
        if (CControllerInfo* controller = ControllerOfData(m_pCurrentData))
            BringToTop(controller->GetFrame());
        SelectControllerItem(m_nSelectedControllerItem);
    } else {
        m_pCurrentData = nullptr;
        if (!m_ioData.empty()) {
            CIOConfigTreeData* first = m_ioData.front().get();
            if (CControllerInfo* controller = ControllerOfData(first);
                controller && controller->GetFrame()) {
                BringToTop(controller->GetFrame());
                controller->GetFrame()->ShowController(true);
            }
            if (first->configurationItem) m_pEquipment->setCurrentItem(first->configurationItem);
        }
    }
    m_pEquipment->viewport()->update();
}

// Called by the frame to restore its stored selection. The current data must be set before
// SelectControllerItem, which looks up the id within it.
void CZamIOConfigView::SelectConfigurationItem(int32_t configurationRef, int32_t id) {
    if (CIOConfigTreeData* data = GetConfigData(configurationRef, true)) {
        m_pCurrentData = data;
        SelectControllerItem(id);
    }
}

void CZamIOConfigView::SelectControllerItem(int32_t id) {
    if (m_nCurrentTab != 1) return;
    // A rebuild of a subtree ends first.
    QElapsedTimer waited;
    waited.start();
    // Handles events in steps of up to 50 ms and waits about ten seconds at most; after that it
    // goes on even if the flag is still set.
    while (m_bRefreshing && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    // Selects the configuration's own item, or the project root when there is no current
    // configuration or it has no item.
    if (id == -1) {
        QTreeWidgetItem* item = m_pCurrentData && m_pCurrentData->configurationItem
                                    ? m_pCurrentData->configurationItem
                                    : m_pEquipment->topLevelItem(0);
        if (item) m_pEquipment->setCurrentItem(item);
        return;
    }
    CTreeItemData* itemData = FindItemData(m_pCurrentData, id);
    if (!itemData) return;
    // Setting an item that is already current emits no change signal, so the control is called
    // directly in that case.
    if (m_pEquipment->currentItem() == itemData->item)
        SelectInController(ControllerOfData(m_pCurrentData), itemData);
    else
        m_pEquipment->setCurrentItem(itemData->item);
}

// Rebuilds the changed node, or the whole configuration if the id is not in the tree. If another
// node is selected, the control is pointed back to it: a change of node 5 while 8 is selected ends
// with SelectTreeItem for 8.
void CZamIOConfigView::OnControllerItemChanged(int32_t id) {
    if (m_nCurrentTab != 1) return;
    RefreshControllerItems(FindItemData(m_pCurrentData, id));
    // Read after the rebuild, which may have replaced the selected item and its data.
    QTreeWidgetItem* selected = m_pEquipment->currentItem();
    CTreeItemData* selectedData = ItemDataOf(selected);
    if (!selectedData || selectedData->id == id) return;
    CControllerInfo* controller =
        ControllerOfData(DataOfConfigurationItem(GetConfigurationItem(selected)));
    if (Zam_IController* control = controller ? controller->GetControl() : nullptr) {
        const QPoint at = QCursor::pos();
        control->SelectTreeItem(selectedData->id, m_bRightClick ? 1 : 0, at.x(), at.y());
    }
}

// Gives the module's file name without extension, not the name displayed to the user; empty for
// the project root or a configuration without a plug-in.
std::string CZamIOConfigView::GetSelectedControllerName() const {
    QTreeWidgetItem* item = m_pEquipment->currentItem();
    const CIOConfigTreeData* data = DataOfConfigurationItem(GetConfigurationItem(item));
    if (!data || data->controller < 0 || data->controller >= static_cast<int>(m_controllers.size()))
        return {};
    return m_controllers[static_cast<size_t>(data->controller)].moduleName;
}

// Falls back step by step: an unknown configuration gives the general title, an unknown node gives
// its configuration's label. A known node gives, for example, "Main (Bus) - Rack 1".
std::string CZamIOConfigView::GetIOConfigFrameTitle(int32_t configurationRef, int32_t id) const {
    std::string title = DbBytes(Text(7132, "IO Configuration Tool"));
    const CIOConfigTreeData* data = nullptr;
    for (const auto& each : m_ioData)
        if (each->configurationRef == configurationRef) data = each.get();
    if (!data) return title;
    QTreeWidgetItem* item = data->configurationItem;
    if (id != -1)
        if (const CTreeItemData* itemData = FindItemData(data, id)) item = itemData->item;
    if (!item) return title;
    QTreeWidgetItem* configurationItem = GetConfigurationItem(item);
    if (!configurationItem) return title;
    title = DbBytes(configurationItem->text(0));
    if (item != configurationItem) title += " - " + DbBytes(item->text(0));
    return title;
}

// Works from the document's selected element, not from the Equipment tree. An element inside a
// configuration yields the configuration it belongs to; the project itself yields null.
Zam_CConfiguration* CZamIOConfigView::GetSelectedConfiguration() const {
    Zam_CDocArchitecture* document = GetDocument();
    Zam_CProjectElement* element = document ? document->GetSelectedElement() : nullptr;
    if (!element) return nullptr;
    if (element->GetType() == ZAM_TYPE_CONFIGURATION)
        return dynamic_cast<Zam_CConfiguration*>(element);
    if (element->GetType() == ZAM_TYPE_PROJECT) return nullptr;
    return element->GetConfiguration();
}
