#pragma once
// The undo and redo lists of one architecture view. The project holds one
// for the hardware architecture and one for the link architecture; every
// save and every refresh empties them.
#include <memory>
#include <vector>

class Zam_CCommand;

class Zam_CUndoRedo {
public:
    Zam_CUndoRedo();
    ~Zam_CUndoRedo();
    Zam_CUndoRedo(const Zam_CUndoRedo&) = delete;
    Zam_CUndoRedo& operator=(const Zam_CUndoRedo&) = delete;

    // Deletes every command of both lists.
    void RemoveAll();
    bool IsUndoEmpty() const { return m_undo.empty(); }
    bool IsRedoEmpty() const { return m_redo.empty(); }

protected:
    std::vector<std::unique_ptr<Zam_CCommand>> m_undo;
    std::vector<std::unique_ptr<Zam_CCommand>> m_redo;
};
