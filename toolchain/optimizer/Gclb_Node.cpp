/*
 * Links nodes in both directions, walks them depth first and turns them into trace text. Edges and
 * operands both record the using node in the used node's Pred, so the link methods change the two
 * sides together. Nodes hold plain pointers; the graph list alone deletes them. A walk passes one
 * cursor through Traverse, which asks ActionGo before descending and calls ActionBack after the
 * successors, both choosing their work by the cursor's action.
 */
#include "toolchain/optimizer/Gclb_Node.h"

#include "toolchain/core/Gclb_Symbol.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

void GCLB_OptTrace(const std::string& text) { cls_gclb0smb::Trace(text); }

std::string GCLB_Format(const char* format, ...) {
    // Text beyond 511 characters is cut, since vsnprintf keeps the last byte for the terminator.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// ---------------------------------------------------------------- links

void cls_gclb0nod::AddEdge(cls_gclb0nod* y) {
    // Parallel edges are kept: adding the same y twice gives two entries in Succ and two in y's
    // Pred.
    if (!y) return;
    Succ.push_back(y);
    y->Pred.push_back(this);
}

namespace {
void EraseAll(GCLB_NodeList& list, const cls_gclb0nod* node) {
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
}
// Drops a single entry, because a node using the same operand left and right stands twice in that
// operand's Pred; clearing one side must leave the entry of the other.
void EraseFirst(GCLB_NodeList& list, const cls_gclb0nod* node) {
    auto it = std::find(list.begin(), list.end(), node);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void cls_gclb0nod::RemoveEdge(cls_gclb0nod* y) {
    if (!y) return;
    EraseAll(Succ, y);
    EraseAll(y->Pred, this);
}

void cls_gclb0nod::SetOperand(cls_gclb0nod*& slot, cls_gclb0nod* q) {
    if (!q) {
        if (slot) EraseFirst(slot->Pred, this);
        slot = nullptr;
        return;
    }
    slot = q;
    q->Pred.push_back(this);
}

void cls_gclb0nod::Unlink(cls_gclb0nod* replacement) {
    // With A linked here twice, Pred is {A, A}: the first visit redirects both slots and adds A
    // twice to the replacement's Pred, the second finds nothing left to change.
    const GCLB_NodeList preds = Pred;
    for (cls_gclb0nod* p : preds) {
        if (!p) continue;
        if (replacement) {
            for (cls_gclb0nod*& s : p->Succ) {
                if (s != this) continue;
                // Overwriting the slot keeps its position in Succ, which GetFirstSucc and
                // GetSecondSucc depend on.
                s = replacement;
                replacement->Pred.push_back(p);
            }
        } else {
            EraseAll(p->Succ, this);
        }
    }
    for (cls_gclb0nod* s : Succ)
        if (s) EraseAll(s->Pred, this);
    // Only Succ links were redirected; a node that holds this one as left or right operand still
    // points here.
    Pred.clear();
    Succ.clear();
}

void cls_gclb0nod::Detach() {
    Unlink(nullptr);
    Reset();
}

cls_gclb0nod* cls_gclb0nod::GetSecondSucc() const {
    if (Succ.size() < 2) {
        GCLB_OptTrace(GCLB_Format("Error : %03d : this node (%s) has less two child (%ld)", 602,
                                  Id().c_str(), static_cast<long>(Succ.size())));
        return nullptr;
    }
    return Succ.back();
}

std::string cls_gclb0nod::Id() const {
    return GCLB_Format("%lx", reinterpret_cast<unsigned long>(this));
}

void cls_gclb0nod::Dump() const {
    GCLB_OptTrace("NOD<" + Id() + ">");
    if (!Pred.empty()) GCLB_OptTrace("   Pred< " + NodeIds(Pred) + ">");
    if (!Succ.empty()) GCLB_OptTrace("   Succ< " + NodeIds(Succ) + ">");
}

void cls_gclb0nod::FreeContents() {
    Succ.clear();
    Pred.clear();
}

// ---------------------------------------------------------------- graph list

cls_gclb0gra::~cls_gclb0gra() { Clear(); }

void cls_gclb0gra::Clear() {
    // Every node drops its links before the first one is deleted, so an override of FreeContents
    // can still reach other nodes. Called from the destructor, Clear is this class's version, not
    // a derived override.
    for (auto& node : m_nodes) node->FreeContents();
    m_nodes.clear();
}

bool cls_gclb0gra::Contains(const cls_gclb0nod* node) const {
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [&](const auto& n) { return n.get() == node; });
}

cls_gclb0gra::Nodes::iterator cls_gclb0gra::Find(const cls_gclb0nod* node) {
    return std::find_if(m_nodes.begin(), m_nodes.end(),
                        [&](const auto& n) { return n.get() == node; });
}

bool AppendOnce(GCLB_NodeList& list, cls_gclb0nod* node) {
    if (std::find(list.begin(), list.end(), node) != list.end()) return false;
    list.push_back(node);
    return true;
}

// The starting node never goes through ActionGo by itself, so a preorder collection omits it
// unless a link leads back to it, while a postorder collection appends it last.
void cls_gclb0gra::Traverse(GCLB_Cursor& cursor) {
    cls_gclb0nod* n = cursor.current;
    if (!n) return;
    if (n->HasSucc()) {
        // A copy: actions may not change the walk under way.
        const GCLB_NodeList successors = n->Succ;
        for (cls_gclb0nod* s : successors) {
            cursor.current = s;
            if (ActionGo(cursor) == 0) Traverse(cursor);
        }
        // The loop left the cursor on the last successor; without this, ActionBack would collect
        // that child instead of n.
        cursor.current = n;
    }
    ActionBack(cursor);
}

int cls_gclb0gra::ActionGo(GCLB_Cursor& cursor) {
    auto* list = static_cast<GCLB_NodeList*>(cursor.data);
    switch (cursor.action) {
        case GRA_COLLECT_PREORDER: {
            // A node already in the list stops the descent, which ends the walk on cycles and
            // shared successors.
            if (!list || !AppendOnce(*list, cursor.current)) return 1;
            return cursor.current->HasSucc() ? 0 : 1;
        }
        case GRA_COLLECT_POSTORDER:
            // Descends without looking at the list, so the links walked must be free of cycles; a
            // shared successor is walked again but appended once.
            return 0;
        default:
            GCLB_OptTrace(GCLB_Format("gclb0gra : ActionGo : case not managed %d", cursor.action));
            return 1;
    }
}

void cls_gclb0gra::ActionBack(GCLB_Cursor& cursor) {
    auto* list = static_cast<GCLB_NodeList*>(cursor.data);
    switch (cursor.action) {
        case GRA_COLLECT_PREORDER:
            break;
        case GRA_COLLECT_POSTORDER:
            if (list) AppendOnce(*list, cursor.current);
            break;
        default:
            GCLB_OptTrace(
                GCLB_Format("gclb0gra : ActionBack : case not managed %d", cursor.action));
    }
}

// ---------------------------------------------------------------- texts

void LstToStr(const std::vector<int64_t>& values, std::string& text, int choice) {
    text.clear();
    for (int64_t v : values) {
        char item[32];
        if (choice == LST_DECIMAL) {
            std::snprintf(item, sizeof item, "%ld ", static_cast<long>(v));
        } else if (choice == LST_HEX) {
            std::snprintf(item, sizeof item, "%lx ", static_cast<unsigned long>(v));
        } else {
            GCLB_OptTrace(GCLB_Format("gclb0gra : LstToStr : choix (%d) not managed", choice));
            continue;
        }
        // Each value fits a 16-character buffer in the trace's format.
        const std::string piece = std::string(item).substr(0, 15);
        // A value that does not fit is skipped, not the rest, so a shorter one may still follow.
        // With 13-character pieces, 19 make 247 and the twentieth would reach 260.
        if (text.size() + piece.size() > 254) {
            GCLB_OptTrace("gclb0gra : LstToStr : string too long");
            continue;
        }
        text += piece;
    }
}

std::string NodeIds(const GCLB_NodeList& nodes) {
    std::vector<int64_t> values;
    for (const cls_gclb0nod* n : nodes)
        values.push_back(static_cast<int64_t>(reinterpret_cast<intptr_t>(n)));
    std::string text;
    LstToStr(values, text, LST_HEX);
    return text;
}
