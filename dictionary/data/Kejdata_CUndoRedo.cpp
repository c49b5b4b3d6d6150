// Undo and redo stacks of the dictionary list.
#include "dictionary/data/Kejdata_CUndoRedo.h"

#include "dictionary/data/Kejdata_CList.h"

// Keeps two stacks and moves commands between them: Undo takes the newest command, applies it
// backwards and puts it on the redo stack, and Redo does the reverse. Additions and deletions are
// replayed through the list's DeleteLine and AddListOfLine, modifications by swapping kept and
// present values, so one command serves both directions. Commands hold plain pointers to the list
// and its rows, which must stay valid while a command can be applied.
Kejdata_CUndoRedo::~Kejdata_CUndoRedo() { RemoveAll(); }

void Kejdata_CUndoRedo::AddCommand(uint16_t kind, const std::vector<Ruk_CRowInfo*>& rows, Kejdata_CList* list,
                                   Ruk_CObList&& touched) {
    auto command = std::make_unique<Kejdata_CCommand>();
    command->m_nKind = kind;
    command->m_Rows = rows;
    command->m_pList = list;
    command->m_Touched = std::move(touched);
    // One entry is pushed per row, null ones included, so that ExchangeValues can pair rows and
    // values by index.
    if (kind == KEJDATA_CMD_MODIFY && list)
        for (Ruk_CRowInfo* row : rows) command->m_pOldValues.push_back(list->GetRowData(row));
    m_UndoStack.push_back(std::move(command));
}

int Kejdata_CUndoRedo::LastModifiesOnly(const Ruk_CRowInfo* row) const {
    const Kejdata_CCommand* last = GetNextUndo();
    return last && last->m_nKind == KEJDATA_CMD_MODIFY && last->m_Rows.size() == 1 && last->m_Rows[0] == row ? 1 : 0;
}

void Kejdata_CUndoRedo::ExchangeValues(Kejdata_CCommand& command) {
    Kejdata_CList& list = *command.m_pList;
    for (size_t i = 0; i < command.m_Rows.size() && i < command.m_pOldValues.size(); ++i) {
        Ruk_CRowInfo* row = command.m_Rows[i];
        auto& kept = command.m_pOldValues[i];
        // A row that gives no values (hidden by the internal-state rule) has
        // nothing to exchange and is left as it is.
        if (!kept) continue;
        // Read before the row is overwritten. If a change took 5 to 7, undo writes 5 and keeps 7,
        // and redo then writes 7 and keeps 5.
        auto present = list.GetRowData(row);
        if (!present) continue;
        list.SetInfoInRowList(*kept, *row, 0);
        kept = std::move(present);
        list.PostMessageA(KEJDATA_MSG_REFRESH_ROW, 0, row);
    }
}

void Kejdata_CUndoRedo::Apply(Kejdata_CCommand& command, bool undo) {
    Kejdata_CList* list = command.m_pList;
    if (!list) return;
    switch (command.m_nKind) {
        case KEJDATA_CMD_MODIFY: ExchangeValues(command); break;
        case KEJDATA_CMD_ADD:
            if (undo) list->DeleteLine(command.m_Rows, 0);
            else list->AddListOfLine(command.m_Rows);
            break;
        case KEJDATA_CMD_DELETE:
            if (undo) list->AddListOfLine(command.m_Rows);
            else list->DeleteLine(command.m_Rows, 0);
            break;
        default: break;
    }
    list->PostMessageA(KEJDATA_MSG_INIT_LIST, list->GetCurrentTab(), list);
}

void Kejdata_CUndoRedo::Applying(Kejdata_CCommand& command, bool undo) {
    // Raised for the whole of Apply, because the messages it posts can make views act on the list.
    m_bApplying = 1;
    Apply(command, undo);
    m_bApplying = 0;
}

int Kejdata_CUndoRedo::Undo() {
    if (m_UndoStack.empty()) return 0;
    // Off the stack before it is applied, so GetNextUndo meanwhile shows the command before it.
    // With three commands recorded, the first Undo returns 2.
    std::unique_ptr<Kejdata_CCommand> command = std::move(m_UndoStack.back());
    m_UndoStack.pop_back();
    Applying(*command, true);
    m_RedoStack.push_back(std::move(command));
    return static_cast<int>(m_UndoStack.size());
}

int Kejdata_CUndoRedo::Redo() {
    if (m_RedoStack.empty()) return 0;
    std::unique_ptr<Kejdata_CCommand> command = std::move(m_RedoStack.back());
    m_RedoStack.pop_back();
    Applying(*command, false);
    m_UndoStack.push_back(std::move(command));
    return static_cast<int>(m_RedoStack.size());
}

void Kejdata_CUndoRedo::RemoveAll() {
    m_UndoStack.clear();
    m_RedoStack.clear();
}
