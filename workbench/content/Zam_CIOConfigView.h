#pragma once
// The project content window, docked at the left of the main frame: the
// open project as a tree on the "Programs" tab (configurations, resources,
// their sections and programs, the architecture titles), and one entry per
// configuration with the I/O configuration of its controller plug-in on the
// "Equipment" tab, shown only when some configuration has a controller.
// From the Programs tree the user opens, finds and renames elements.
#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "workbench/archview/Zam_TreeMenus.h"
#include "workbench/content/Zam_IController.h"

class QMdiSubWindow;
class QPainter;
class QTabWidget;
class QTreeWidgetItem;
class Zam_CDocArchitecture;
class Zam_CConfiguration;
class Zam_CProjectElement;

class Zam_CFrameIOConfig;
class Zam_CControllerConfigurationView;

// A controller plug-in found in the installation's "Controllers" folder.
struct CControllerInfo {
    // The file's name without folder and extension: the name of the
    // targets it serves, and of its help file.
    std::string moduleName;
    std::string displayName;
    // Its first image in the Equipment images.
    int imageIndex = -1;
    // The file the control is made from.
    std::string modulePath;
    // Its control could not be made: it is not tried again for the project.
    bool controlFailed = false;
    // The I/O configuration frame that shows the plug-in's view, and the
    // view that holds its control (made once and shared by every
    // configuration it serves); none until the frame is opened.
    QPointer<QWidget> frame;
    QPointer<QWidget> view;
    // The control, or none.
    Zam_IController* GetControl() const;
    // The control's window is shown in (or hidden from) its frame.
    void ShowView() const;
    void HideView() const;
    // The frame's selection: a configuration reference and a node id.
    void SetFrameSelection(int32_t configurationRef, int32_t itemId) const;
    Zam_CFrameIOConfig* GetFrame() const;
    Zam_CControllerConfigurationView* GetView() const;
};

// An item of the Equipment tree: a configuration (id and parent id -1) or
// a node of a controller's tree, as the I/O configuration document
// describes it.
struct CTreeItemData {
    QTreeWidgetItem* item = nullptr;
    std::string text;
    int tab = 0;
    int id = -1;
    int parentId = -1;
    // Index into the Equipment images.
    int image = 0;
    int expand = 0;
};

// What the print of a configuration asks its controller to draw.
struct Zam_SControllerRender {
    int32_t configurationRef = 0;
    QPainter* painter = nullptr;
    int32_t values[8] = {};
    QRect rect;
    // The controller's answer (0 without one).
    int32_t result = 0;
};

// A variable of the project database as the renamed and unwired notices
// name it: its name and its owner (kind 1 resource, 2 program).
struct Zam_SVariableNotice {
    std::string name;
    int32_t ownerRef = 0;
    int32_t ownerKind = 0;
};

class Gwi_CInterface;
class Zam_CHookMenu;
class Zam_CHookMenuItem;
class Zam_CProjectStructure;
class Zam_IHookMenuContext;
class Quenxml_CElement;
class Quenxml_CIOConfigTree;

// The I/O data of one configuration: its I/O configuration document
// ("<project>/<configuration folder>/<name>_IOConfig.xml") and the plug-in
// that edits it. Destruction writes the document.
struct CIOConfigTreeData {
    int32_t configurationRef = 0;
    // Its item in the Equipment tree while the tree shows it.
    QTreeWidgetItem* configurationItem = nullptr;
    std::string filePath;
    std::unique_ptr<Quenxml_CIOConfigTree> document;
    // Index into the content window's controllers; -1 for none.
    int controller = -1;
    CIOConfigTreeData();
    ~CIOConfigTreeData();
    // Writes the document (with the database brought in step); false when
    // there is none or the write failed.
    bool Save();
};

class CZamIOConfigView : public QWidget {
    Q_OBJECT
public:
    explicit CZamIOConfigView(QWidget* parent = nullptr);
    ~CZamIOConfigView() override;

    // Fills the tabs and trees for the open project; nothing when already
    // filled (until OnProjectClosed).
    void OnProjectOpened();
    // Empties everything (the project's document closes).
    void OnProjectClosed();
    bool IsInitialised() const { return m_bInitialised; }
    // Shows tab 0 (Programs) or 1 (Equipment); `quiet` keeps the frames as
    // they are.
    void SelectTab(int tab, bool quiet);
    int GetCurrentTab() const { return m_nCurrentTab; }
    // The labels and images again after debug, lock, access or
    // version-control states changed.
    void RefreshStates();
    // The model's notifications.
    void OnElementAdded(Zam_CProjectElement* element);
    void OnElementRemoved(Zam_CProjectElement* element);
    // `kind`: 3 configuration, 0 resource, 1 program of the programs
    // section, 4 any other program, 2 a variable (the former text is then
    // "name" or "name@program").
    void OnElementRenamed(int kind, Zam_CProjectElement* element, const std::string& formerName);
    // The end of a label edit: the typed "name (* comment *)" checked and
    // applied as a rename of the document (an element whose label shows no
    // comment keeps its own when none is typed). True to accept the new label.
    bool RenameFromLabel(const std::string& text, Zam_CDocArchitecture& document,
                         Zam_CProjectElement* element);
    // Label editing is refused while the workbench is read-only.
    void SetReadOnly(bool readOnly);
    // Shows or hides the Equipment tab (never in single-resource mode).
    void UpdateEquipmentTab(bool show);
    // Whether some configuration has a controller plug-in (0 in
    // single-resource mode).
    bool HasControllers() const;

    // Requests of the controls and of the print of a configuration.
    // Without a controller plug-in for the configuration there is nothing
    // to save, select or draw (the size queries answer 0).
    void SaveCurrentIOConfiguration();
    // `text`: "first/second" (the first part is the resource); `kind` is
    // the control's.
    void ShowVariableSelector(const std::string& text, uint16_t kind);
    void AddVariablesToSpyList(const Zam_VariableRows& rows);
    void ShowControllerMessage(const std::string& text, const std::string& context);
    // The control switched to another configuration.
    void SetCurrentConfiguration(const std::string& name);
    int GetControllerHeight(Zam_CProjectElement* configuration);
    int GetControllerWidth(Zam_CProjectElement* configuration);
    // `request`: a Zam_SControllerRender.
    void RenderController(void* request);
    void SetControllerReadOnly(bool readOnly);
    void SaveCurrentController();
    // The resource's devices and wiring from its configuration's document
    // to the database. Always 1.
    int SynchronizeResourceDevices(int32_t resourceRef);
    // Command "I/O Wiring" on the resource: with controllers the user picks
    // the wiring window or the controller configuration. True when the
    // wiring window is to open; the resource's devices are then in step with
    // its configuration's I/O configuration.
    bool ChooseIOTool(Zam_CProjectElement* resource);
    // `variable`: a Zam_SVariableNotice.
    void OnVariableUnwired(void* variable);
    void OnVariableRenamed(void* variable, const std::string& formerText);
    void OpenAllControllerFrames();

    // The plug-ins of the installation's "Controllers" folder, asked once per
    // project (in the order of their file names), and the Equipment images:
    // the project and configuration images, then each plug-in's strip.
    void LoadControllerPlugins();
    const std::vector<CControllerInfo>& GetControllers() const { return m_controllers; }
    const std::vector<QIcon>& GetEquipmentImages() const { return m_equipmentImages; }
    // The plug-in whose module name is `name` (case counts), or none.
    const CControllerInfo* FindController(const std::string& name) const;
    // The plug-in that serves the configuration's target, or none.
    const CControllerInfo* ControllerOf(Zam_CConfiguration* configuration) const;
    // Opens the I/O configuration frame of a plug-in, which makes its
    // control; false when it could not.
    bool OpenControllerFrame(CControllerInfo& controller);
    // The I/O data of a configuration (made, with its document loaded or
    // created, and made current, when `create` is set), or none.
    CIOConfigTreeData* GetConfigData(int32_t configurationRef, bool create);
    CIOConfigTreeData* GetConfigDataByName(const std::string& name);
    CIOConfigTreeData* GetCurrentConfigData() const { return m_pCurrentData; }
    // The plug-in of a configuration's data, or none.
    CControllerInfo* ControllerOfData(const CIOConfigTreeData* data);
    // The Equipment tree: the project and one item per configuration,
    // "name (controller)" or, without controller, "name (comment)", with
    // the nodes of its controller's tree below it.
    void BuildEquipmentTree();
    // The nodes below the item (none: the current configuration's item) as
    // the document holds them now.
    void RefreshControllerItems(CTreeItemData* itemData);
    const std::vector<std::unique_ptr<CTreeItemData>>& GetItemData() const { return m_itemData; }
    // The node id last given to a control; -1 for none.
    int32_t GetSelectedControllerItem() const { return m_nSelectedControllerItem; }
    // Selects the node (-1: the configuration) of the current configuration.
    void SelectControllerItem(int32_t id);
    void SelectConfigurationItem(int32_t configurationRef, int32_t id);
    // The control tells that the node's subtree changed.
    void OnControllerItemChanged(int32_t id);
    void RestoreEquipmentSelection();
    void ShowCurrentController();
    void DeactivateCurrentController();
    void ShowView(const CIOConfigTreeData& data);
    // The module name of the plug-in of the selected Equipment item's
    // configuration; empty for none.
    std::string GetSelectedControllerName() const;
    // The title of an I/O configuration frame for its selection.
    std::string GetIOConfigFrameTitle(int32_t configurationRef, int32_t id) const;
    // The configuration of the architecture document's selection, or none.
    Zam_CConfiguration* GetSelectedConfiguration() const;

    // The architecture document of the open project, or none.
    Zam_CDocArchitecture* GetDocument() const;
    QTabWidget* GetTabs() const { return m_pTabs; }
    QTreeWidget* GetProgramsTree() const { return m_pPrograms; }
    QTreeWidget* GetEquipmentTree() const { return m_pEquipment; }
    // The Programs item of an element, or none.
    QTreeWidgetItem* FindItem(const Zam_CProjectElement* element) const;
    static Zam_CProjectElement* ElementOf(const QTreeWidgetItem* item);

    // The label of an element's item: its name, and for a program with a
    // comment "name (* comment *)".
    static std::string GetElementLabel(Zam_CProjectElement* element);
    // The index of the element's image in the Programs images (253: none).
    static int GetProgramsImage(Zam_CProjectElement* element, bool debugging, bool versionControl);
    // The Programs image of an index (0 to 252); a null icon past them.
    static QIcon ProgramsIcon(int index);

    // What an element offers from the tree: 1 Open, 2 Find (or both).
    static int GetOpenFindCapabilities(Zam_CProjectElement* element);
    // Double click, Enter and the context menu: Open or Find of the element.
    void OpenElement(Zam_CProjectElement* element);
    void FindElement(Zam_CProjectElement* element);

    // The insert submenus the context menu offers on an element: on the
    // Programs, Functions and Function blocks folders of a resource, the
    // languages of program its target takes there; none elsewhere.
    static std::vector<Zam_SMenuEntry> GetInsertEntries(Zam_CProjectElement* element);
    // Adds a program of that command's language where the element says,
    // and edits its label.
    void InsertProgram(int commandId, Zam_CProjectElement* where);
    // A program just added: its item is selected and its label edited.
    void EditNewElement(Zam_CProjectElement* element);

    // Ends a label edit under way, taking what was typed (before a save).
    void FinishLabelEdit();

    // Whether a label edit of the item may start (the refusals say why
    // where the user needs to know).
    bool MayBeginLabelEdit(QTreeWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The Programs tree was built again (tests and the views wait for it).
    void programsTreeBuilt();

private:
    void BuildProgramsTree();
    // The commands of the user-hook module for the project window, as
    // items after the project (only once the window is filled: the first
    // tree after opening has none), and their removal.
    void AddHookItems();
    void RemoveHookItems();
    // Where the element's item goes among the items under `parent`.
    int PlaceAmongItems(QTreeWidgetItem* parent, const Zam_CProjectElement* element) const;
    // `place`: the index among the items under `parent` (-1: last).
    QTreeWidgetItem* InsertElementItem(QTreeWidgetItem* parent, Zam_CProjectElement* element,
                                       bool withChildren, int place = -1);
    void InsertChildren(QTreeWidgetItem* item, Zam_CProjectElement* element);
    bool IsFilteredOut(Zam_CProjectElement* element) const;
    void AddElementItem(Zam_CProjectElement* element);
    void UpdateElementItem(QTreeWidgetItem* item, bool labels);
    void ForgetItem(QTreeWidgetItem* item);
    void ShowContextMenu(const QPoint& at);
    bool IsDebugging() const;
    bool IsVersionControlled() const;

    QTabWidget* m_pTabs = nullptr;
    QTreeWidget* m_pPrograms = nullptr;
    QTreeWidget* m_pEquipment = nullptr;
    std::unordered_map<const Zam_CProjectElement*, QTreeWidgetItem*> m_items;
    int m_nCurrentTab = 0;
    bool m_bInitialised = false;
    bool m_bReadOnly = false;
    void CreateConfigData(int32_t configurationRef, bool openFrame);
    void OnTabChanged(int tab);
    void OnEquipmentSelChanged(QTreeWidgetItem* item);
    void OnEquipmentContextMenu(const QPoint& at);
    void OnEquipmentExpanded(QTreeWidgetItem* item, bool expanded);
    void SelectInController(CControllerInfo* controller, CTreeItemData* itemData);
    void InsertControllerItems(QTreeWidgetItem* parent, Quenxml_CElement* element);
    void DeleteChildItems(QTreeWidgetItem* item);
    QTreeWidgetItem* GetConfigurationItem(QTreeWidgetItem* item) const;
    CIOConfigTreeData* DataOfConfigurationItem(const QTreeWidgetItem* item) const;
    CTreeItemData* FindItemData(const CIOConfigTreeData* data, int32_t id) const;
    static CTreeItemData* ItemDataOf(const QTreeWidgetItem* item);
    void BringToTop(QMdiSubWindow* frame);
    QMdiSubWindow* ActiveFrame() const;
    // The node's element of the document's controller tree, or none.
    Quenxml_CElement* FindNodeElement(CIOConfigTreeData& data, int32_t id) const;
    // The control of the data's plug-in gets the document's root.
    void PutRoot(CIOConfigTreeData& data);
    // The control of the configuration's plug-in with the root of its
    // document; none without control, document or root.
    Zam_IController* ControlWithDocument(int32_t configurationRef);
    // A resource added to or removed from a configuration gets or loses
    // its entry in the configuration's I/O configuration document.
    void UpdateResourceEntries(Zam_CProjectElement* resource, bool added);
    // A renamed configuration's document takes the new name, and its file
    // moves to the new name.
    void MoveIOConfiguration(Zam_CProjectElement* configuration, const std::string& formerName);
    void OpenIOConfiguration(CIOConfigTreeData& data, bool openFrame);
    // A resource or program renamed (kind 0 or 1), or a variable (kind 2):
    // the control of its configuration renames its wiring.
    void RenameInController(int kind, Zam_CProjectElement* owner, const std::string& text1,
                            const std::string& text3, const std::string& text4);
    class ControllerEvents;
    std::unique_ptr<Zam_IControllerEvents> MakeControllerEvents();
    std::unique_ptr<Zam_IControllerEvents> m_pEvents;
    std::vector<std::unique_ptr<CIOConfigTreeData>> m_ioData;
    CIOConfigTreeData* m_pCurrentData = nullptr;
    std::vector<CControllerInfo> m_controllers;
    std::vector<QIcon> m_equipmentImages;
    std::vector<std::unique_ptr<CTreeItemData>> m_itemData;
    CIOConfigTreeData* m_pRememberedData = nullptr;
    int32_t m_nSelectedControllerItem = -1;
    bool m_bRefreshing = false;
    bool m_bRightClick = false;
    QTreeWidgetItem* m_pLastSelected = nullptr;
    QPointer<QMdiSubWindow> m_pRememberedFrame;
    // Set while a tab is being chosen: frames activated meanwhile do not
    // choose another.
    bool m_bSettingTab = false;
    QMetaObject::Connection m_frameActivation;
    void OnFrameActivated(QMdiSubWindow* frame);
    std::unique_ptr<Gwi_CInterface> m_pVariableSelector;
    std::unique_ptr<Zam_IHookMenuContext> m_pHookContext;
    std::unique_ptr<Zam_CHookMenu> m_pHookMenu;
    std::vector<std::unique_ptr<Zam_CHookMenuItem>> m_hookItems;
    Zam_CProjectStructure* m_pHookStructure = nullptr;
    bool m_bFilter = false;
    int32_t m_lFilterResource = 0;
    int32_t m_lFilterConfiguration = 0;
};

// The main window's project content window recomputes its labels and images
// (nothing without one).
void Zam_RefreshContentStates();
