/*
 * Keeps edits as records on an undo and a redo list and moves them between the two as steps are
 * reversed or applied again. Push builds a record, and Step runs it and hands it to the other
 * list. Inserts and deletes take elements out of the diagram or put them back, while the other
 * kinds change them in place and leave the record ready for the opposite direction. Ownership
 * follows from kind and list: a delete waiting for undo and an insert waiting for redo hold
 * elements that are out of the diagram, and Empty frees just those.
 */
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"

#include <algorithm>
#include <unordered_set>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"

namespace {

// Exchange() reads one copy per element by index, and Undo() sends each kind without a case of its
// own there. A new kind handled that way has to be listed here, or m_copies stays empty and the
// index runs past its end.
bool KeepsCopies(int16_t kind) {
    return kind == EDFB_CMD_EXCHANGE || kind == EDFB_CMD_TEXTS || kind == EDFB_CMD_RESIZE ||
           kind == EDFB_CMD_SUBTYPE || kind == EDFB_CMD_COMMENT_MODE;
}

void Swap(EDFB_CElt& element, EDFB_CElt& copy, const std::string& (EDFB_CElt::*get)() const,
          void (EDFB_CElt::*set)(const std::string&)) {
    // The getter returns a reference, so the value is copied before the setter can overwrite what
    // it refers to.
    std::string value = (element.*get)();
    (element.*set)((copy.*get)());
    (copy.*set)(value);
}

}  // namespace

EDFB_CCommand::EDFB_CCommand(int16_t kind, const EDFB_CEltList& elements, EDFB_CDoc* document,
                             QPoint a, QPoint b, int32_t group, const std::string& text,
                             int32_t number)
    : m_nKind(kind),
      m_elements(elements),
      m_pDocument(document),
      m_a(a),
      m_b(b),
      m_nGroup(group),
      m_nNumber(number) {
    // The clones are patched with the values passed in, so that they hold the state to go back to.
    // Where nothing is passed, as for an exchange or a comment mode, the copy stays as Clone made
    // it when the record was built.
    if (!KeepsCopies(kind)) return;
    for (EDFB_CElt* element : elements) {
        EDFB_CElt* copy = element->Clone(1);
        if (kind == EDFB_CMD_RESIZE) {
            copy->SetPosition(a);
            copy->SetSize(QSize(b.x(), b.y()));
        } else if (kind == EDFB_CMD_SUBTYPE) {
            if (auto* contact = dynamic_cast<EDFB_CEltContact*>(copy)) contact->SetVariant(a.x());
        } else if (kind == EDFB_CMD_TEXTS && !text.empty()) {
            copy->SetName(text);
        }
        // Keeps m_copies parallel to m_elements: Exchange() pairs them by position.
        m_copies.push_back(copy);
    }
}

// Frees only the copies. The elements may still be in the diagram, so they are left to
// FreeElements(), which Empty() calls for the owning kind.
EDFB_CCommand::~EDFB_CCommand() {
    for (EDFB_CElt* copy : m_copies) delete copy;
}

void EDFB_CCommand::FreeElements() {
    // The links an element took along when it left the diagram go with it.
    std::unordered_set<EDFB_CElt*> owned(m_elements.begin(), m_elements.end());
    owned.insert(m_takenOut.begin(), m_takenOut.end());
    for (EDFB_CElt* element : owned) delete element;
    m_elements.clear();
    m_takenOut.clear();
}

// Compares the addresses of the two lists: a context that shows another element list counts as
// none, and the callers then work on the document's list directly or skip the notice.
EDFBCtx* EDFB_CCommand::DiagramContext() const {
    EDFBCtx* ctx = m_pDocument->GetContext();
    return ctx && ctx->GetElementList() == &m_pDocument->GetElements() ? ctx : nullptr;
}

void EDFB_CCommand::TakeOut() {
    EDFB_CEltList& diagram = m_pDocument->GetElements();
    // Starts afresh on every take-out, since an element can leave the diagram repeatedly through
    // undo and redo.
    m_takenOut.clear();
    // The context finds the elements through its index and keeps it.
    if (EDFBCtx* ctx = DiagramContext()) return ctx->TakeOutOfDiagram(m_elements, m_takenOut);
    for (EDFB_CElt* element : m_elements) element->TransferConnected(diagram, m_takenOut);
}

void EDFB_CCommand::PutBack() {
    if (EDFBCtx* ctx = DiagramContext()) return ctx->PutBackIntoDiagram(m_elements);
    EDFB_CEltList& diagram = m_pDocument->GetElements();
    for (EDFB_CElt* element : m_elements) element->RegisterWithLinks(diagram);
}

void EDFB_CCommand::NoteChanged() {
    if (EDFBCtx* ctx = DiagramContext()) ctx->NoteChanged(m_elements);
}

namespace {

// The links of the element's pins end (or start) on those pins again.
void ReattachPinLinks(EDFB_CElt& element) {
    for (EDFB_CElt* pin : element.InputPins())
        for (Lyrsf_CNode* node : std::vector<Lyrsf_CNode*>(pin->GetUpstreamList())) {
            EDFB_CElt* link = EDFB_CElt::Of(node);
            if (EDFB_CElt* old = link->FirstDownstream(); old && old != pin)
                link->RemoveDownstream(old);
            link->AddDownstream(pin);
        }
    for (EDFB_CElt* pin : element.OutputPins())
        for (Lyrsf_CNode* node : std::vector<Lyrsf_CNode*>(pin->GetDownstreamList())) {
            EDFB_CElt* link = EDFB_CElt::Of(node);
            if (EDFB_CElt* old = link->FirstUpstream(); old && old != pin)
                link->RemoveUpstream(old);
            link->AddUpstream(pin);
        }
}

// A block and its saved copy exchange their content: type, texts, size and
// pins with their links. Both keep their identities.
void ExchangeBlock(EDFB_CElt& element, EDFB_CElt& copy, EDFBCtx* ctx) {
    auto* block = dynamic_cast<EDFB_CEltFB*>(&element);
    auto* saved = dynamic_cast<EDFB_CEltFB*>(&copy);
    if (!block || !saved) return;
    std::unique_ptr<EDFB_CElt> temporary(block->Clone(1));
    auto* before = dynamic_cast<EDFB_CEltFB*>(temporary.get());
    if (!before) return;
    saved->CopyInto(*block);
    before->CopyInto(*saved);
    ReattachPinLinks(*block);
    if (ctx) block->UpdateLinks(*ctx);
}

}  // namespace

// Swapping makes the operation its own inverse. With "New" in the element and "Old" in the copy,
// undo leaves "Old" in the element and "New" in the copy, and redo swaps them back.
void EDFB_CCommand::Exchange() {
    EDFBCtx* ctx = m_pDocument->GetContext();
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        EDFB_CElt& element = *m_elements[i];
        EDFB_CElt& copy = *m_copies[i];
        switch (m_nKind) {
            case EDFB_CMD_EXCHANGE:
                ExchangeBlock(element, copy, ctx);
                break;
            case EDFB_CMD_TEXTS: {
                const std::string name = element.GetName();
                element.SetName(copy.GetName());
                copy.SetName(name);
                Swap(element, copy, &EDFB_CElt::GetComment, &EDFB_CElt::SetComment);
                Swap(element, copy, &EDFB_CElt::GetIOComment, &EDFB_CElt::SetIOComment);
                Swap(element, copy, &EDFB_CElt::GetCommentOverride, &EDFB_CElt::SetCommentOverride);
                break;
            }
            case EDFB_CMD_RESIZE: {
                QPoint position, copyPosition;
                QSize size, copySize;
                element.GetPosition(position);
                element.GetSize(size);
                copy.GetPosition(copyPosition);
                copy.GetSize(copySize);
                // The size first: placing the element lays its pins out
                // for the size it has then.
                element.SetSize(copySize);
                element.SetPosition(copyPosition);
                copy.SetSize(size);
                copy.SetPosition(position);
                if (ctx) element.UpdateLinks(*ctx);
                break;
            }
            case EDFB_CMD_SUBTYPE: {
                auto* contact = dynamic_cast<EDFB_CEltContact*>(&element);
                auto* saved = dynamic_cast<EDFB_CEltContact*>(&copy);
                // Elements that are not contacts are passed over and keep their content.
                if (!contact || !saved) break;
                const int32_t variant = contact->GetVariant();
                contact->SetVariant(saved->GetVariant());
                saved->SetVariant(variant);
                break;
            }
            case EDFB_CMD_COMMENT_MODE:
                Swap(element, copy, &EDFB_CElt::GetCommentOverride, &EDFB_CElt::SetCommentOverride);
                break;
            default:
                break;
        }
    }
}

void EDFB_CCommand::Undo() {
    switch (m_nKind) {
        case EDFB_CMD_INSERT:
            TakeOut();
            break;
        case EDFB_CMD_DELETE:
            PutBack();
            break;
        case EDFB_CMD_MOVE: {
            EDFBCtx* ctx = m_pDocument->GetContext();
            if (!ctx) break;
            // The stored offset is applied as it stands, so it must be the one that leads back: a
            // move from x 10 to 30 is recorded as -20. All elements move before any links are
            // updated, so that links between two moved elements see both final positions. The sign
            // is then flipped for redo, here to +20.
            for (EDFB_CElt* element : m_elements) element->MoveBy(m_a.x(), m_a.y());
            for (EDFB_CElt* element : m_elements) element->UpdateLinks(*ctx);
            NoteChanged();
            m_a = -m_a;
            break;
        }
        case EDFB_CMD_NEGATE:
            for (EDFB_CElt* element : m_elements)
                if (auto* link = dynamic_cast<EDFB_CLnk*>(element)) link->SetNegated(link->IsNegated() ? 0 : 1);
            NoteChanged();
            break;
        case EDFB_CMD_SEGMENT: {
            EDFBCtx* ctx = m_pDocument->GetContext();
            for (EDFB_CElt* element : m_elements) {
                if (!ctx) break;
                element->InsertBendPoint(m_a.x(), m_a.y(), m_b.x(), m_b.y(), *ctx);
                element->UpdateLinks(*ctx);
            }
            NoteChanged();
            // The next run, in the other direction, finds the two points in exchanged roles.
            std::swap(m_a, m_b);
            break;
        }
        default:
            Exchange();
            NoteChanged();
            break;
    }
}

// Only insert and delete need their directions told apart. The other kinds toggle, swap or flip
// their stored data in Undo(), so running it again applies the change.
void EDFB_CCommand::Redo() {
    switch (m_nKind) {
        case EDFB_CMD_INSERT:
            PutBack();
            break;
        case EDFB_CMD_DELETE:
            TakeOut();
            break;
        default:
            Undo();
            break;
    }
}

// ---- the lists ---------------------------------------------------------------------------

EDFB_CUndoRedo::~EDFB_CUndoRedo() { Clear(); }

// Records of other kinds may still point to elements freed here. That does no harm while they are
// being dropped, because their destructor touches only the copies.
void EDFB_CUndoRedo::Empty(List& list, int16_t owningKind) {
    while (!list.empty()) {
        if (list.back()->GetKind() == owningKind) list.back()->FreeElements();
        list.pop_back();
    }
}

void EDFB_CUndoRedo::Push(int16_t kind, const EDFB_CEltList& elements, QPoint a, QPoint b,
                          int32_t group, const std::string& text, int32_t number) {
    m_undo.push_back(
        std::make_unique<EDFB_CCommand>(kind, elements, m_pDocument, a, b, group, text, number));
    m_pDocument->SetCanUndo(true);
    // A new change ends the redo history. Its undone inserts are out of the diagram and held by
    // their records alone, so their elements are deleted with them.
    Empty(m_redo, EDFB_CMD_INSERT);
    m_pDocument->SetCanRedo(false);
}

int32_t EDFB_CUndoRedo::Step(List& from, List& to, bool undo) {
    if (from.empty()) return 0;
    // The newest record and the records grouped with it, newest first.
    List work;
    // The first record is taken whatever its group; after that the loop goes on while the next one
    // has a nonzero group. With A (0), B (1), C (1), D (0) on the list, one step takes D, C and B
    // and stops at A. Both directions run the records in this order.
    do {
        work.push_back(std::move(from.back()));
        from.pop_back();
        if (undo)
            work.back()->Undo();
        else
            work.back()->Redo();
    } while (!from.empty() && from.back()->GetGroup());
    // Handed over in reverse so that D is again last on the other list. In the order D, C, B the
    // next step would start at B and stop before D, splitting the group.
    for (auto it = work.rbegin(); it != work.rend(); ++it) to.push_back(std::move(*it));
    return static_cast<int32_t>(from.size());
}

int32_t EDFB_CUndoRedo::Undo() { return Step(m_undo, m_redo, true); }

int32_t EDFB_CUndoRedo::Redo() { return Step(m_redo, m_undo, false); }

// Each list has its own owning kind. Exchanging the two would delete elements that are still in
// the diagram.
void EDFB_CUndoRedo::Clear() {
    Empty(m_undo, EDFB_CMD_DELETE);
    Empty(m_redo, EDFB_CMD_INSERT);
}
