#pragma once
// Undo and redo of the changes made to the rows of a dictionary list before
// they are saved. A command remembers the rows a change concerned and, for a
// modification, their values before it; the rows stay owned by the list.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "dictionary/data/Kejdata_Api.h"
#include "dictionary/data/Kejdata_CValue.h"

class Kejdata_CList;
class Ruk_CRowInfo;

class KEJDATA_API Kejdata_CCommand : public Ruk_CObject {
public:
    uint16_t m_nKind = 0;                 // Kejdata_ECommand
    std::vector<Ruk_CRowInfo*> m_Rows;    // not owned
    Kejdata_CList* m_pList = nullptr;
    Ruk_CObList m_Touched;                // project elements the change touched (owned)
    // Modify: one value list per row of m_Rows, same order (a null entry for
    // a row that gives no values); empty for the other kinds.
    std::vector<std::unique_ptr<KejdataCObList>> m_pOldValues;
};

class KEJDATA_API Kejdata_CUndoRedo {
public:
    Kejdata_CUndoRedo() = default;
    virtual ~Kejdata_CUndoRedo();
    Kejdata_CUndoRedo(const Kejdata_CUndoRedo&) = delete;
    Kejdata_CUndoRedo& operator=(const Kejdata_CUndoRedo&) = delete;

    // Records a command over copies of both lists; a modify command reads
    // the rows' values now, so callers record before they write. The
    // touched elements are moved into the command. The redo stack stays.
    void AddCommand(uint16_t kind, const std::vector<Ruk_CRowInfo*>& rows, Kejdata_CList* list,
                    Ruk_CObList&& touched);
    // 0 when nothing was undone, else the number of commands left to undo
    // (0 also after the last one).
    int Undo();
    // The same for redo.
    int Redo();
    int CanUndo() const { return m_UndoStack.empty() ? 0 : 1; }
    int CanRedo() const { return m_RedoStack.empty() ? 0 : 1; }
    void RemoveAll();

    size_t UndoCount() const { return m_UndoStack.size(); }
    // The command the last Undo took back (the next to redo) and the one the
    // last Redo ran again (the next to undo); null when none.
    Kejdata_CCommand* GetNextRedo() const { return m_RedoStack.empty() ? nullptr : m_RedoStack.back().get(); }
    Kejdata_CCommand* GetNextUndo() const { return m_UndoStack.empty() ? nullptr : m_UndoStack.back().get(); }
    // 1 when the next command to undo is a modification of that row alone.
    int LastModifiesOnly(const Ruk_CRowInfo* row) const;
    size_t RedoCount() const { return m_RedoStack.size(); }
    // 1 while an undo or redo puts rows back: what the views do on the
    // notifications it sends then is no new change of the user's.
    int IsApplying() const { return m_bApplying; }

private:
    static void Apply(Kejdata_CCommand& command, bool undo);
    void Applying(Kejdata_CCommand& command, bool undo);  // Apply with IsApplying set
    static void ExchangeValues(Kejdata_CCommand& command);

    std::vector<std::unique_ptr<Kejdata_CCommand>> m_UndoStack;  // most recent at the back
    std::vector<std::unique_ptr<Kejdata_CCommand>> m_RedoStack;
    int m_bApplying = 0;
};
