#pragma once
// Undo and redo of FBD edits. Every change is recorded as an operation on
// the elements concerned, not as a picture of the diagram: a record of what
// was added, deleted, moved, resized or renamed, with a copy of each
// element where its content changed. Undo takes the newest record (and the
// records grouped with it) off the undo list and reverses it; Redo applies
// it again.
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFB_CElt.h"

class EDFB_CDoc;
class EDFBCtx;

// The kinds of change a record holds.
enum EDFB_ECommand : int16_t {
    EDFB_CMD_INSERT = 1,
    EDFB_CMD_DELETE = 2,
    EDFB_CMD_EXCHANGE = 3,
    EDFB_CMD_TEXTS = 4,
    EDFB_CMD_MOVE = 5,
    EDFB_CMD_RESIZE = 6,
    EDFB_CMD_SUBTYPE = 7,
    EDFB_CMD_COMMENT_MODE = 8,
    EDFB_CMD_SEGMENT = 9,
    EDFB_CMD_NEGATE = 10,  // a link's negation toggled (its own inverse)
};

class EDFB_CCommand {
public:
    // `a` and `b`: kind 5 the offset (a), kind 6 the position (a) and size
    // (b) before the change, kind 7 the subtype before it (a.x), kind 9 the
    // new (a) and the old (b) midpoint of the moved segment and its hit
    // code (`number`). Kind 4 with a `text`: the name before the change.
    EDFB_CCommand(int16_t kind, const EDFB_CEltList& elements, EDFB_CDoc* document, QPoint a = {},
                  QPoint b = {}, int32_t group = 0, const std::string& text = {},
                  int32_t number = -1);
    ~EDFB_CCommand();
    EDFB_CCommand(const EDFB_CCommand&) = delete;
    EDFB_CCommand& operator=(const EDFB_CCommand&) = delete;

    void Undo();
    void Redo();
    // Deletes the elements of the record (they are out of the diagram).
    void FreeElements();

    int16_t GetKind() const { return m_nKind; }
    int32_t GetGroup() const { return m_nGroup; }
    const EDFB_CEltList& GetElements() const { return m_elements; }
    QPoint GetOffset() const { return m_a; }

private:
    // The document's context when it shows the document's diagram: the
    // changes run through it, which keeps its element index in step.
    EDFBCtx* DiagramContext() const;
    void TakeOut();
    void PutBack();
    void Exchange();
    // The context's index learns that the elements changed their shape.
    void NoteChanged();

    int16_t m_nKind;
    EDFB_CEltList m_elements;
    // One copy per element for the kinds that exchange content; owned.
    EDFB_CEltList m_copies;
    // What the last take-out moved out of the diagram: the elements and
    // the links they took along.
    EDFB_CEltList m_takenOut;
    EDFB_CDoc* m_pDocument;
    QPoint m_a;
    QPoint m_b;
    int32_t m_nGroup;
    int32_t m_nNumber;
};

class EDFB_CUndoRedo {
public:
    explicit EDFB_CUndoRedo(EDFB_CDoc* document) : m_pDocument(document) {}
    ~EDFB_CUndoRedo();
    EDFB_CUndoRedo(const EDFB_CUndoRedo&) = delete;
    EDFB_CUndoRedo& operator=(const EDFB_CUndoRedo&) = delete;

    // Records a change that has just been made; empties the redo list.
    void Push(int16_t kind, const EDFB_CEltList& elements, QPoint a = {}, QPoint b = {},
              int32_t group = 0, const std::string& text = {}, int32_t number = -1);
    // Reverses one step (the newest record and those grouped before it);
    // the number of records left to undo.
    int32_t Undo();
    // Applies one step again; the number of records left to redo.
    int32_t Redo();
    // Discards both lists, deleting the elements that only a record holds.
    void Clear();

    std::size_t UndoCount() const { return m_undo.size(); }
    std::size_t RedoCount() const { return m_redo.size(); }

private:
    using List = std::vector<std::unique_ptr<EDFB_CCommand>>;
    static void Empty(List& list, int16_t owningKind);
    // Reverses (undo) or applies again one step of `from` and hands its
    // records to `to`; the number of records left on `from`.
    static int32_t Step(List& from, List& to, bool undo);

    EDFB_CDoc* m_pDocument;
    List m_undo;
    List m_redo;
};
