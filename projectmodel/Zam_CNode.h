#pragma once
// The bare node of the project tree: a parent, ordered children, and the
// questions every node answers by asking its parent (or its children).
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class Zam_IDocument;
class Ruk_CDataServer;
class Zam_CProjectElement;
class Zam_CProject;
class Zam_CConfiguration;
class Zam_CResource;
class Zam_CTreeTitle;
class Zam_CProgram;
class Zam_CProtectedElement;

class Zam_CNode {
public:
    explicit Zam_CNode(Zam_CNode* parent);
    // Frees the list of children only; a project element deletes its children.
    virtual ~Zam_CNode();
    Zam_CNode(const Zam_CNode&) = delete;
    Zam_CNode& operator=(const Zam_CNode&) = delete;

    virtual const char* GetRuntimeClassName() const { return "Zam_CNode"; }

    virtual void AddChildren(Zam_CNode* node);
    // The first resource of that number found among the children, depth first.
    virtual Zam_CProjectElement* FindResourceNb(int32_t number);
    virtual int IsEqual(uint16_t type, const std::string& name) const;
    virtual int IsLocked();
    virtual int IsLockedByPassword();
    virtual int IsLockedByUser();
    virtual int IsCanChangeDisposition();
    virtual int IsCanDropElement(const Zam_CProjectElement* dragged, int checkDragged);
    virtual int IsReadOnly(int inherit);
    virtual int IsAnyChildReadOnly();
    virtual void DeclareDirty(int flag);
    virtual void ReflectAttributesToQesh();
    virtual void RetrieveAttributesFromQesh();
    virtual Zam_IDocument* GetDocument();
    virtual Ruk_CDataServer* GetDataServer();
    virtual Zam_CProject* GetProject();
    virtual Zam_CConfiguration* GetConfiguration();
    virtual Zam_CResource* GetResource();
    virtual Zam_CTreeTitle* GetTitle();
    virtual Zam_CProgram* GetProgram();
    virtual Zam_CProtectedElement* GetProtectedElement();
    virtual Zam_CProtectedElement* GetProtectedParent();
    virtual std::string GetClassNameA();
    virtual int GetAccessibilityStatus(int process);
    virtual void SelectConfigurations(std::vector<Zam_CConfiguration*>& configurations);
    virtual int IsArchitectureViewTreeTitle();
    virtual int IsProjectViewTreeTitle();
    // Announcements travel up the tree; the project hands them to its views.
    // Nothing happens at the root.
    virtual void SendMessageA(int message, uint32_t wParam, Zam_CProjectElement* element, int allViews);
    // The same for an announcement that carries a text (1029).
    virtual void SendTextMessage(int message, uint32_t wParam, const std::string& text, int allViews);

    // Removes the node from the children when present (does not delete it).
    void RemoveChildren(Zam_CNode* node);
    // Removes every child that is one of `nodes`, in one pass.
    void RemoveChildren(const std::unordered_set<const Zam_CNode*>& nodes);
    // Puts the child `node` just before the child `next`; nothing when either
    // is not a child.
    void MoveChildBefore(Zam_CNode* node, const Zam_CNode* next);
    // 1 plus the visible (not deleted) children before the node.
    int FindIndexChild(const Zam_CNode* node) const;
    // This node, then every child's hierarchy, depth first.
    void GetEqualizedHierarchy(std::vector<Zam_CNode*>* list);
    Zam_CNode* FindNode(uint16_t type, const std::string& name);
    int IsProcessReadOnly(int process);
    int IsProjectReadOnly();
    int IsResourceReadOnly();
    int IsTargetVelmora3();

    Zam_CNode* GetParent() const { return m_pParent; }
    // Moves the node under another parent; the caller puts it among the new
    // parent's children.
    void SetParent(Zam_CNode* parent) { m_pParent = parent; }
    const std::vector<Zam_CNode*>& GetChildren() const { return m_children; }

protected:
    // The nearest element of the type at or above this node, or null.
    Zam_CProjectElement* FindAncestorOfType(uint16_t type);

    std::vector<Zam_CNode*> m_children;
    Zam_CNode* m_pParent;
};
