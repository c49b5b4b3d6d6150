#pragma once
// The undo and redo lists of one architecture view. The project holds one
// for the hardware architecture and one for the link architecture; every
// save and every refresh empties them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Zam_CNode;
class Zam_CProject;
class Zam_CProjectElement;

// Command kinds.
enum : uint16_t {
    ZAM_CMD_ADD = 1,                 // elements were added
    ZAM_CMD_DELETE = 2,              // elements are deleted
    ZAM_CMD_RENAME = 4,              // name and text changed (numbers: new name, new text)
    ZAM_CMD_MOVE = 5,                // element moved to another parent (numbers: parent, neighbour)
    ZAM_CMD_MOVE_RESOURCE_GRAPH = 6, // resource box moved (numbers: former position)
    ZAM_CMD_MOVE_PROGRAM = 7,        // program moved within its resource (numbers: parent, neighbour)
    ZAM_CMD_MOVE_NETWORK = 10,
    ZAM_CMD_MOVE_CONFIGURATIONS = 11,
    ZAM_CMD_DESCRIPTOR = 12,         // descriptor changed (number: new text)
    ZAM_CMD_RESOURCE_NUMBER = 13,    // resource number changed, not kept
    ZAM_CMD_MOVE_CONNECTION = 14,    // connection moved along its network (number: new position)
    ZAM_CMD_GROUP_BEGIN = 15,
    ZAM_CMD_GROUP_END = 16,
};

// What a command keeps of one element to swap a change of name or place
// back and forth: each swap leaves in the item what it replaced.
class Zam_CCommandItem {
public:
    Zam_CCommandItem(Zam_CProjectElement* element, intptr_t first, intptr_t second);
    virtual ~Zam_CCommandItem() = default;

    void SwapName();
    void SwapDescription();
    void SwapPlace();
    void SwapGraphPosition();
    void SwapNetworkPosition();
    void SwapConfigurationPosition();
    void SwapConnectionPosition();

    Zam_CProjectElement* m_pElement;
    Zam_CNode* m_pParent;
    std::string m_strName;
    std::string m_strText;
    std::string m_strDescription;
    int m_nPlace;
    float m_fValueB = 0.0f;
    float m_fValueA = 0.0f;
};

// One recorded change. The command owns its items and its snapshots; the
// elements belong to the tree.
class Zam_CCommand {
public:
    Zam_CCommand(uint16_t kind, const std::vector<Zam_CProjectElement*>& elements, Zam_CProject* project,
                 intptr_t first, intptr_t second, const std::vector<Zam_CProjectElement*>* hierarchy);
    virtual ~Zam_CCommand();
    Zam_CCommand(const Zam_CCommand&) = delete;
    Zam_CCommand& operator=(const Zam_CCommand&) = delete;

    // The kind's action when the command is recorded.
    void Do(intptr_t first, intptr_t second);
    void Undo();
    void Redo();

    uint16_t GetKind() const { return m_nKind; }
    Zam_CProject* GetProject() const { return m_pProject; }
    // The elements, for the kinds that keep no per-element data.
    const std::vector<Zam_CProjectElement*>& GetElements() const { return m_Elements; }
    const std::vector<std::unique_ptr<Zam_CCommandItem>>& GetItems() const { return m_Items; }
    // Copies of the hierarchy given with the command: the workbench swaps
    // their version-control status with the live elements after an undo or
    // a redo.
    const std::vector<std::unique_ptr<Zam_CProjectElement>>& GetSnapshots() const { return m_Snapshots; }
    // Exchanges each snapshot's version-control status with that of the
    // live element of the same reference and type.
    void ExchangeSnapshotStatus();
    // Whether the command acts on one of `elements`.
    bool ActsOn(const std::vector<Zam_CProjectElement*>& elements) const;

private:
    void AddBack();
    void DeleteAll();
    void SwapAll();
    void MoveResource(intptr_t first, intptr_t second);

    uint16_t m_nKind;
    std::vector<Zam_CProjectElement*> m_Elements;
    std::vector<std::unique_ptr<Zam_CCommandItem>> m_Items;
    std::vector<std::unique_ptr<Zam_CProjectElement>> m_Snapshots;
    Zam_CProject* m_pProject;
};

class Zam_CUndoRedo {
public:
    Zam_CUndoRedo();
    ~Zam_CUndoRedo();
    Zam_CUndoRedo(const Zam_CUndoRedo&) = delete;
    Zam_CUndoRedo& operator=(const Zam_CUndoRedo&) = delete;

    // Records a command and runs its action (kinds 2, 4, 5, 7, 12, 13 and
    // 14 change the model here; a kind-13 command is not kept). The redo
    // list is left as it is.
    void AddCommand(uint16_t kind, const std::vector<Zam_CProjectElement*>& elements, Zam_CProject* project,
                    intptr_t first, intptr_t second, const std::vector<Zam_CProjectElement*>* hierarchy);
    // Undoes one step (a group 15 ... 16 is one step); with `keep` the
    // commands go to the redo list, otherwise they are deleted. The number
    // of commands left on the undo list.
    int Undo(int keep);
    // Redoes one step; the number of commands left on the redo list.
    int Redo();

    // Deletes every command of both lists.
    void RemoveAll();
    // Deletes the commands of both lists that act on one of `elements`
    // (elements about to be destroyed at once, not through a save).
    void RemoveCommandsOf(const std::vector<Zam_CProjectElement*>& elements);
    bool IsUndoEmpty() const { return m_undo.empty(); }
    bool IsRedoEmpty() const { return m_redo.empty(); }
    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
    const std::vector<std::unique_ptr<Zam_CCommand>>& GetUndoList() const { return m_undo; }
    const std::vector<std::unique_ptr<Zam_CCommand>>& GetRedoList() const { return m_redo; }

protected:
    using CommandList = std::vector<std::unique_ptr<Zam_CCommand>>;
    // Takes one step from the end of `from`: the last command, or the whole
    // group it ends (read backwards, a group starts at `groupOpener` and
    // ends at `groupCloser`). Each command runs `action`, then goes to `to`
    // (deleted when `to` is null).
    static void TakeStep(CommandList& from, CommandList* to, uint16_t groupOpener, uint16_t groupCloser,
                         void (Zam_CCommand::*action)());

    std::vector<std::unique_ptr<Zam_CCommand>> m_undo;
    std::vector<std::unique_ptr<Zam_CCommand>> m_redo;
};
