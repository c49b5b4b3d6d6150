#pragma once
// A visible element of the project tree: type, database reference, names,
// modified flags, version-control status and the display state that drives
// the views.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "projectmodel/Zam_CNode.h"

class Zam_IProjectObserver;

// Element type codes.
enum : uint16_t {
    ZAM_TYPE_PROJECT = 0,
    ZAM_TYPE_CONFIGURATION = 1,
    ZAM_TYPE_RESOURCE = 2,
    ZAM_TYPE_RESOURCE_LINK = 3,
    ZAM_TYPE_TITLE = 4,
    ZAM_TYPE_VARIABLE_GROUP = 5,
    ZAM_TYPE_PROGRAM = 6,
    ZAM_TYPE_NETWORK = 7,
    ZAM_TYPE_CONNECTION = 8,
};

// Display states.
enum : int16_t {
    ZAM_STATE_CONSTRUCTED = 0,
    ZAM_STATE_SHOWN = 1,
    ZAM_STATE_DELETED = 2,
    ZAM_STATE_DELETED_WITH_ANCESTOR = 3,
    ZAM_STATE_PROPERTIES_CHANGED = 4,
    ZAM_STATE_PENDING_ALL_VIEWS = 8,
    ZAM_STATE_PENDING_ONE_VIEW = 9,
};

// Version-control status (stored as "N", "L" and "U").
enum : uint16_t {
    ZAM_VSC_NONE = 0,
    ZAM_VSC_LOCALLY_MODIFIED = 1,
    ZAM_VSC_UNCHANGED = 2,
};

// The stored text of a version-control status.
inline const char* Zam_VscText(uint16_t status) {
    switch (status) {
        case ZAM_VSC_LOCALLY_MODIFIED: return "L";
        case ZAM_VSC_UNCHANGED: return "U";
        default: return "N";
    }
}

// Result of GetAccessibilityStatus.
enum CAccessibilityStatus : int {
    ZAM_ACCESS_FREE = 0,
    ZAM_ACCESS_READ_ONLY = 1,
    ZAM_ACCESS_LOCKED_BY_USER = 2,
    ZAM_ACCESS_PASSWORD_UNLOCKED = 3,
    ZAM_ACCESS_LOCKED_BY_PASSWORD = 4,
};

// Texts of the running program's string table. The workbench installs the
// loader of its language module; without one the English texts are used.
using Zam_StringLoader = std::function<std::string(uint32_t id)>;
void Zam_SetStringLoader(Zam_StringLoader loader);
std::string Zam_LoadString(uint32_t id);
// The built-in English text of a string id (empty for an unknown id).
std::string Zam_DefaultString(uint32_t id);
// The string telling that an element's name cannot be a path component
// (takes the element's kind and its name).
constexpr uint32_t ZAM_STR_UNUSABLE_NAME = 2360;
// Messages of a project save that wrote nothing.
constexpr uint32_t ZAM_STR_SAVE_FAILED = 2363;
constexpr uint32_t ZAM_STR_SAVE_LOCKED = 2364;
constexpr uint32_t ZAM_STR_SAVED_ELSEWHERE = 2365;

// The path of the file or folder `name` + `suffix` inside `folder`, built by
// the checked join of plat::paths. A name that cannot be one path component
// (read from a damaged or foreign project, an import or a command line) is
// reported to the user once, naming the kind of element ("Configuration")
// and the name, and nothing is returned: the caller then creates, renames,
// moves or deletes nothing through it.
std::optional<std::string> Zam_JoinName(const std::string& folder, const std::string& name, const std::string& kind,
                                        std::string_view suffix = {});

class Zam_CProjectElement : public Zam_CNode {
public:
    Zam_CProjectElement(Zam_CNode* parent, int32_t reference, const std::string& name,
                        const std::string& singleLineComment, const std::string& description, uint16_t type);
    // The name is the string-table text up to its first line feed.
    Zam_CProjectElement(Zam_CNode* parent, int32_t reference, uint32_t stringId, uint16_t type);
    // Keeps the parent; neither the folder name, the source path nor the
    // children are copied.
    Zam_CProjectElement(const Zam_CProjectElement& other);
    // Destroys every child. A resource link hanging under two resources must
    // be detached from one of them first.
    ~Zam_CProjectElement() override;
    Zam_CProjectElement& operator=(const Zam_CProjectElement&) = delete;

    const char* GetRuntimeClassName() const override { return "Zam_CProjectElement"; }

    int IsEqual(uint16_t type, const std::string& name) const override;
    std::string GetClassNameA() override;

    // Visitor hook of FindChild: true ends the walk of that level.
    virtual bool OnFindChild(unsigned code, Zam_CProjectElement* child);
    virtual void Add();
    virtual void AddChild();
    virtual void AddAllType(uint16_t type);
    virtual void Create();
    virtual void Delete();
    virtual void SaveElement(Zam_CProject* project, bool a, bool b);
    virtual void RemoveElement(Zam_CProject* project, bool a, bool b);
    virtual void RenameElement(Zam_CProject* project);
    virtual void Clean(Zam_CProject* project);
    virtual void SetInPlaceState(bool inPlace);
    virtual std::string GetAbsoluteDirectory();

    // Answers of the subclasses the base needs: the section number of a
    // section title (-1 otherwise), the ordering number of a program, the
    // generation-3 flag of a configuration.
    virtual int GetSectionNumber() const { return -1; }
    virtual int32_t GetOrderingNumber() const { return 0; }
    virtual int IsConfigurationVelmora3() { return 0; }

    void Load() { m_nState = ZAM_STATE_SHOWN; }
    uint16_t GetType() const { return m_nType; }
    int GetTypeSection();
    Zam_CProjectElement* GetToplevelSource();

    Zam_CProjectElement* FindTitleType(int section);
    Zam_CProjectElement* FindElement(int32_t reference, uint16_t type);
    Zam_CProjectElement* FindElement(const std::string& name, uint16_t type);
    Zam_CProjectElement* FindElement(const std::string& name);
    Zam_CProjectElement* FindElementByIndex(int& n, uint16_t type);
    Zam_CProjectElement* FindResourceA(const std::string& name, int32_t number, int checkName);
    Zam_CProjectElement* FindResourceA(const std::string& name);
    void FindAllElementsOfType(uint16_t type, std::vector<Zam_CProjectElement*>* list);
    void FindChild(unsigned code, Zam_CProjectElement* visitor);

    void Modify(const std::string* name, const std::string* singleLineComment);
    void ModifyDescriptor(const std::string* description);
    void ModifyExpand(int expanded);

    void Save(uint16_t type, Zam_CProject* project);
    void SaveEltInProject(Zam_CProject* project, uint16_t type, bool a, bool b);
    void RemoveEltInProject(Zam_CProject* project, uint16_t type, bool a, bool b);
    void RenameDelElt(Zam_CProject* project, uint16_t type);
    int VerifyEltInProject(uint16_t type);

    void SetDirtyFlag(int flag);
    void SetVSCStatus(uint16_t status, int children, int parents);
    void SetFollowingChildrenVSCStatus(uint16_t status);
    void SetFollowingChildrenDirty(Zam_CProjectElement* from, int position);
    int IsAnyChildVSCLocallyModified();
    int IsAnyChildUnderVSC();
    int GetChildCount();

    void AddChildInView();
    void RefreshAllType(uint16_t type, Zam_IProjectObserver* view);
    void RefreshAllChild();
    void RefreshAllLinks(Zam_CProjectElement* from);
    void DeleteChild();
    void RemoveDeleteItem();
    int GetChild();
    void AddChildSort(Zam_CProjectElement* program);
    // The same for `programs` one after the other, in one sort when the
    // children are elements in ordering order already.
    void AddChildrenSort(const std::vector<Zam_CProjectElement*>& programs);

    int GetNameControlCode(int withDatabase);
    bool IsValidName(const std::string& name, int withDatabase, Ruk_CDataServer* server);
    void ShrinkName(std::string& name);

    // Field access.
    int IsStored() const { return m_bStored; }
    int16_t GetState() const { return m_nState; }
    void SetState(int16_t state) { m_nState = state; }
    bool IsDeletedState() const {
        return m_nState == ZAM_STATE_DELETED || m_nState == ZAM_STATE_DELETED_WITH_ANCESTOR;
    }
    int32_t GetReference() const { return m_lReference; }
    void SetReference(int32_t reference) { m_lReference = reference; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetSingleLineComment() const { return m_strSingleLineComment; }
    const std::string& GetDescription() const { return m_strDescription; }
    // The description as another program stored it (not a change to save).
    void SetDescription(const std::string& description) { m_strDescription = description; }
    int IsModified() const { return m_bModified; }
    void SetModified(int modified) { m_bModified = modified; }
    int IsPositionModified() const { return m_bPositionModified; }
    void SetPositionModified(int modified) { m_bPositionModified = modified; }
    // Zam_JoinName for a file or folder named after this element (or after
    // `name`, a former or wanted name of it).
    std::optional<std::string> JoinName(const std::string& folder, std::string_view suffix = {});
    std::optional<std::string> JoinName(const std::string& folder, const std::string& name, std::string_view suffix);
    const std::string& GetFolderName() const { return m_strFolderName; }
    void SetFolderName(const std::string& folder) { m_strFolderName = folder; }
    int IsExpanded() const { return m_bExpanded; }
    Zam_CProjectElement* GetSourceElement() const { return m_pSourceElement; }
    int32_t GetSourceReference() const { return m_lSourceReference; }
    void SetSource(Zam_CProjectElement* source, int32_t reference) {
        m_pSourceElement = source;
        m_lSourceReference = reference;
    }
    const std::string& GetSourcePath() const { return m_strSourcePath; }
    void SetSourcePath(const std::string& path) { m_strSourcePath = path; }
    uint16_t GetVSCStatus() const { return m_nVSCStatus; }

    // added for undo
    // Puts back a version-control status word as it was (the swaps of undo
    // and redo keep an element's status across the change they reverse).
    void RestoreVSCStatusWord(uint16_t status);

    // added for save
    // What a save changes of an element: kept before the save and put back
    // when the save is not kept, so that the element is saved again later.
    struct SaveState {
        int stored = 0;
        int modified = 0;
        int positionModified = 0;
        int32_t reference = 0;
        std::string name;
        std::string folder;
        std::string sourcePath;
        uint16_t vscStatus = 0;
    };
    SaveState GetSaveState() const {
        return {m_bStored, m_bModified, m_bPositionModified, m_lReference, m_strName, m_strFolderName,
                m_strSourcePath, m_nVSCStatus};
    }
    void PutSaveState(const SaveState& state) {
        m_bStored = state.stored;
        m_bModified = state.modified;
        m_bPositionModified = state.positionModified;
        m_lReference = state.reference;
        m_strName = state.name;
        m_strFolderName = state.folder;
        m_strSourcePath = state.sourcePath;
        m_nVSCStatus = state.vscStatus;
    }

protected:
    void CommonConstruct(int32_t reference, const std::string& name, const std::string& singleLineComment,
                         const std::string& description, uint16_t type);
    Zam_CProjectElement* ParentElement() const;
    void MarkDeleted(int16_t state);

    uint16_t m_nType = 0;
    int m_bStored = 1;
    int16_t m_nState = ZAM_STATE_CONSTRUCTED;
    int32_t m_lReference = 0;
    std::string m_strName;
    std::string m_strSingleLineComment;
    std::string m_strDescription;
    int m_bModified = 0;
    int m_bPositionModified = 0;
    std::string m_strFolderName;
    int m_bExpanded = 0;
    Zam_CProjectElement* m_pSourceElement = nullptr;
    int32_t m_lSourceReference = 0;
    std::string m_strSourcePath;
    uint16_t m_nVSCStatus = ZAM_VSC_NONE;
};

// The direct children of `node` that are elements of `type`, in order, as
// T (children of that type but of another class are skipped). A copy:
// callers may change the children while they walk it.
template <class T = Zam_CProjectElement>
std::vector<T*> Zam_ChildrenOfType(const Zam_CNode& node, uint16_t type) {
    std::vector<T*> out;
    for (Zam_CNode* child : node.GetChildren()) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (element && element->GetType() == type)
            if (auto* typed = dynamic_cast<T*>(element)) out.push_back(typed);
    }
    return out;
}

// Calls `f` with each of `children` that is a project element, in order.
template <typename F>
void Zam_ForEachElement(const std::vector<Zam_CNode*>& children, F f) {
    for (Zam_CNode* child : children)
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(child)) f(element);
}
