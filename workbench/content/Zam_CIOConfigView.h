#pragma once
// The project content window, docked at the left of the main frame: the
// open project as a tree on the "Programs" tab (configurations, resources,
// their sections and programs, the architecture titles), and one entry per
// configuration with the I/O configuration of its controller plug-in on the
// "Equipment" tab, shown only when some configuration has a controller.
// From the Programs tree the user opens, finds and renames elements.
#include <QIcon>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "workbench/content/Zam_IController.h"

class QTabWidget;
class QTreeWidgetItem;
class Zam_CDocArchitecture;
class Zam_CConfiguration;
class Zam_CProjectElement;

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
    // The plug-in's control, made once from the file and shared by every
    // configuration it serves (the module stays loaded while it lives).
    struct Control;
    std::shared_ptr<Control> control;
    Zam_IController* GetControl() const;
};

class Quenxml_CIOConfigTree;

// The I/O data of one configuration: its I/O configuration document
// ("<project>/<configuration folder>/<name>_IOConfig.xml") and the plug-in
// that edits it. Destruction writes the document.
struct CIOConfigTreeData {
    int32_t configurationRef = 0;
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
    // applied as a rename of the document. True to accept the new label.
    bool RenameFromLabel(const std::string& text, Zam_CDocArchitecture& document,
                         Zam_CProjectElement* element);
    // Label editing is refused while the workbench is read-only.
    void SetReadOnly(bool readOnly);
    // Shows or hides the Equipment tab (never in single-resource mode).
    void UpdateEquipmentTab(bool show);
    // Whether some configuration has a controller plug-in (0 in
    // single-resource mode).
    bool HasControllers() const;

    // The controller side, asked by the controller view and the print of a
    // configuration through the main frame. Without a controller plug-in
    // for the configuration there is nothing to save, select or draw.
    void SaveCurrentIOConfiguration();
    void ShowVariableSelector(const std::string& text, uint16_t value);
    int GetControllerHeight(Zam_CProjectElement* configuration) const;
    int GetControllerWidth(Zam_CProjectElement* configuration) const;
    void RenderController(void* request);
    void OnVariableUnwired(void* variable);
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
    // The I/O data of a configuration (made, with its document loaded or
    // created, when `create` is set), or none.
    CIOConfigTreeData* GetConfigData(int32_t configurationRef, bool create);
    CIOConfigTreeData* GetCurrentConfigData() const { return m_pCurrentData; }
    // The Equipment tree: the project and one item per configuration,
    // "name (controller)" or, without controller, "name (comment)".
    void BuildEquipmentTree();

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

    // Whether a label edit of the item may start (the refusals say why
    // where the user needs to know).
    bool MayBeginLabelEdit(QTreeWidgetItem* item);

signals:
    // The Programs tree was built again (tests and the views wait for it).
    void programsTreeBuilt();

private:
    void BuildProgramsTree();
    QTreeWidgetItem* InsertElementItem(QTreeWidgetItem* parent, Zam_CProjectElement* element,
                                       bool withChildren);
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
    void CreateConfigData(int32_t configurationRef);
    // A resource added to or removed from a configuration gets or loses
    // its entry in the configuration's I/O configuration document.
    void UpdateResourceEntries(Zam_CProjectElement* resource, bool added);
    // A renamed configuration's document takes the new name, and its file
    // moves to the new name.
    void MoveIOConfiguration(Zam_CProjectElement* configuration, const std::string& formerName);
    void OpenIOConfiguration(CIOConfigTreeData& data);
    class ControllerEvents;
    std::unique_ptr<ControllerEvents> m_pEvents;
    std::vector<std::unique_ptr<CIOConfigTreeData>> m_ioData;
    CIOConfigTreeData* m_pCurrentData = nullptr;
    std::vector<CControllerInfo> m_controllers;
    std::vector<QIcon> m_equipmentImages;
    bool m_bFilter = false;
    int32_t m_lFilterResource = 0;
    int32_t m_lFilterConfiguration = 0;
};
