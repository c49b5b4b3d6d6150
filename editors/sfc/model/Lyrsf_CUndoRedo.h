#pragma once
// Edit commands of a chart with undo and redo. A command holds the elements
// it concerns; an element that is out of the chart belongs to the command
// that took it out: a deletion while it is in the undo list, an insertion
// while it is in the redo list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/sfc/model/Lyrsf_Geom.h"

class Lyrsf_CCtx;

class Lyrsf_CCommand {
public:
    enum : int16_t {
        KIND_INSERT = 0,
        KIND_DELETE = 1,
        KIND_RENAME = 2,
        KIND_MOVE = 3,
        KIND_REPLACE_DIV = 4,
        // A link or jump drawn into the chart, with the connect-form
        // convergence its target step took for it, when it took one: undone,
        // the convergence leaves and the step is joined to what stood above it
        // again, so that the chart is the one before the link.
        KIND_INSERT_LINK = 5,
    };

    // `offset` (kind 3) is the offset that takes the move back.
    // `positions` (kind 1): where each element stood in the chart, so that
    // restoring puts it back in its place and the chart writes the same text.
    Lyrsf_CCommand(int16_t kind, Lyrsf_CCtx* context, const Lyrsf_CEltList& elements,
                   const Lyrsf_Point* offset = nullptr, const std::vector<size_t>* positions = nullptr);
    ~Lyrsf_CCommand();
    Lyrsf_CCommand(const Lyrsf_CCommand&) = delete;
    Lyrsf_CCommand& operator=(const Lyrsf_CCommand&) = delete;

    void Undo();
    void Redo();
    // Deletes the elements this command owns in the list it stands in.
    void FreeOwned(bool inUndoList);

    int16_t GetKind() const { return m_nKind; }
    const Lyrsf_CEltList& GetElements() const { return m_elements; }
    const std::string& GetSavedName() const { return m_strName; }
    Lyrsf_Point GetOffset() const { return {m_nDx, m_nDy}; }
    void SetContext(Lyrsf_CCtx* context) { m_pContext = context; }

private:
    void Remove();
    void Restore();
    void ExchangeName();
    void Move();
    void ExchangeDivergence();
    void RemoveLink();
    void RestoreLink();

    int16_t m_nKind;
    Lyrsf_CEltList m_elements;
    Lyrsf_CCtx* m_pContext;
    std::string m_strName;
    int32_t m_nDx = 0;
    int32_t m_nDy = 0;
    Lyrsf_CEltList m_saved;
    std::vector<size_t> m_positions;
};

class Lyrsf_CUndoRedo {
public:
    Lyrsf_CUndoRedo() = default;
    ~Lyrsf_CUndoRedo() { Clear(); }
    Lyrsf_CUndoRedo(const Lyrsf_CUndoRedo&) = delete;
    Lyrsf_CUndoRedo& operator=(const Lyrsf_CUndoRedo&) = delete;

    // Records a command. The redo list is cleared first (its insertions'
    // elements freed): a command that was undone and then superseded must
    // not share an element with the new one.
    int32_t Add(Lyrsf_CCtx* context, int16_t kind, const Lyrsf_CEltList& elements,
                const Lyrsf_Point* offset = nullptr, const std::vector<size_t>* positions = nullptr);
    int32_t Undo();
    int32_t Redo();
    void Clear();

    int32_t GetUndoCount() const { return int32_t(m_undo.size()); }
    int32_t GetRedoCount() const { return int32_t(m_redo.size()); }
    const Lyrsf_CCommand* LastUndo() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }

private:
    static void FreeList(std::vector<std::unique_ptr<Lyrsf_CCommand>>& list, bool undoList);

    std::vector<std::unique_ptr<Lyrsf_CCommand>> m_undo;
    std::vector<std::unique_ptr<Lyrsf_CCommand>> m_redo;
};
