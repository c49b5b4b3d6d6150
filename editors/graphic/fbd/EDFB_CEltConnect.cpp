/*
 * Implements the pin that joins an element to its links. The pin is a node in a chain: an input
 * has its links upstream and its owner downstream, an output the other way round, and finding the
 * owner, testing for a free input and relinking all depend on this order. For drawing, the pin
 * takes its colour from the owner, the incoming link or its own state, depending on the kind of
 * owner and on debug mode. Relinking passes control from the pin to its links, which carry on from
 * there.
 */
#include "editors/graphic/fbd/EDFB_CEltConnect.h"

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"
#include "platform/text/Text.h"

EDFB_CEltConnect::EDFB_CEltConnect() {
    m_nWidth = kLength;
    m_nHeight = 5;
}

// The owner is not stored but read as the first neighbour on the pin's inner side, so it must come
// first in that list. A pin not yet attached has no owner, and callers have to check for null.
EDFB_CElt* EDFB_CEltConnect::GetOwner() const { return IsInput() ? FirstDownstream() : FirstUpstream(); }

int EDFB_CEltConnect::GetExtent(EDFB_SRect& rect) const {
    EDFB_CElt* owner = GetOwner();
    if (owner == nullptr) return EDFB_CElt::GetExtent(rect);
    return owner->GetExtent(rect);
}

// m_x is the end of the pin at the element; links attach at the outer end, m_nWidth to the left
// for the listed inputs and to the right for the listed outputs. Other kinds, corner pins among
// them, connect at their own position.
int EDFB_CEltConnect::GetConnectionPoint(EDFB_CElt*, QPoint& point) const {
    switch (m_nKind) {
    case EDFB_KIND_INPUT:
    case EDFB_KIND_EVENT_INPUT:
    case EDFB_KIND_PAR7_INPUT:
        point = QPoint(m_x - m_nWidth, m_y);
        break;
    case EDFB_KIND_OUTPUT:
    case EDFB_KIND_EVENT_OUTPUT:
    case EDFB_KIND_PAR8_OUTPUT:
        point = QPoint(m_x + m_nWidth, m_y);
        break;
    default:
        point = QPoint(m_x, m_y);
        break;
    }
    return 1;
}

// An output may feed several links, so this search does not ask whether one is attached already.
// The tolerance sets only the height and is halved as an integer: 5 gives 2 units up and down,
// while the width stays 10 each way. found and attach are written only on a hit.
int EDFB_CEltConnect::FindOutputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int, EDFBCtx&,
                                      int tolerance) {
    if (!EDFB_IsOutputKind(m_nKind)) return 0;
    const EDFB_SRect area{m_x - 10, m_y - tolerance / 2, m_x + 10, m_y + tolerance / 2};
    if (!area.Contains(point)) return 0;
    found = this;
    attach = QPoint(m_x + m_nWidth, m_y);
    return 1;
}

int EDFB_CEltConnect::FindFreeInputPinAt(EDFB_CElt*& found, QPoint point, QPoint& attach, int, EDFBCtx&,
                                         int tolerance) {
    // An input takes a single link, so one with an upstream neighbour counts as occupied and is
    // passed over.
    if (!EDFB_IsInputKind(m_nKind) || FirstUpstream() != nullptr) return 0;
    const EDFB_SRect area{m_x - 10, m_y - tolerance / 2, m_x + 10, m_y + tolerance / 2};
    if (!area.Contains(point)) return 0;
    found = this;
    attach = QPoint(m_x - m_nWidth, m_y);
    return 1;
}

std::string EDFB_CEltConnect::GetToolTip(EDFBCtx& ctx, int x, int y) {
    // The area reaches 8 units towards the element, where the name stands, and 3 units outwards.
    // An input at (40, 20) answers from (37, 19) to (48, 21); an output is the mirror image.
    const EDFB_SRect hot = IsInput() ? EDFB_SRect{m_x - 3, m_y - 1, m_x + 8, m_y + 1}
                                     : EDFB_SRect{m_x - 8, m_y - 1, m_x + 3, m_y + 1};
    if (!hot.Contains(QPoint(x, y))) return {};
    std::string tip = ctx.GetTypeName(m_nReference);
    if (!m_strDescription.empty()) tip += "\n" + m_strDescription;
    return tip;
}

EDFB_CElt* EDFB_CEltConnect::Clone(int keepLinks) const {
    auto* copy = new EDFB_CEltConnect;
    copy->m_nKind = m_nKind;
    copy->m_x = m_x;
    copy->m_y = m_y;
    copy->m_nWidth = m_nWidth;
    copy->m_nHeight = m_nHeight;
    copy->m_strName = m_strName;
    copy->m_nReference = m_nReference;
    copy->m_nState = m_nState;
    copy->m_strValueText = m_strValueText;
    copy->m_strDescription = m_strDescription;
    copy->m_strMonitorName = m_strMonitorName;
    // One of the two lists holds the owner, so a copy made without links has none, and its Draw
    // returns at once until it is attached.
    if (keepLinks) {
        for (Lyrsf_CNode* n : GetUpstreamList()) copy->AddUpstream(Of(n));
        for (Lyrsf_CNode* n : GetDownstreamList()) copy->AddDownstream(Of(n));
    }
    return copy;
}

namespace {

// The state an owner that is a variable, contact or coil gives its pins.
int32_t OwnerState(const EDFB_CElt* owner) {
    // The cast is unchecked, so call this only for owners that IsMonitoredOwner has accepted.
    const auto* monitored = static_cast<const EDFB_CEltMonitor*>(owner);
    const int32_t state = monitored->GetState();
    // The pins of a selected owner are coloured as normal ones.
    return state == EDFB_CEltMonitor::kSelected ? EDFB_CEltMonitor::kNormal : state;
}

bool IsBlock(const EDFB_CElt* owner) {
    return owner->GetKind() == EDFB_KIND_BLOCK || owner->GetKind() == EDFB_KIND_BLOCK1499;
}

// A function's result is the parameter named as the function: the block's
// own label names it already.
bool IsFunctionResult(const EDFB_CElt* owner, const std::string& pin) {
    // For other kinds, BLOCK1499 included, block stays null and the pin name is drawn.
    const auto* block = owner->GetKind() == EDFB_KIND_BLOCK ? dynamic_cast<const EDFB_CEltFB*>(owner) : nullptr;
    return block &&
           (block->GetCategory() == EDFB_CEltFB::kStandardFunction || block->GetCategory() == EDFB_CEltFB::kFunction) &&
           plat::text::EqualsNoCase(pin, owner->GetName());
}

bool IsMonitoredOwner(const EDFB_CElt* owner) {
    return owner->GetKind() == EDFB_KIND_VARIABLE || owner->GetKind() == EDFB_KIND_CONTACT;
}

}  // namespace

int EDFB_CEltConnect::Draw(EDFBCtx& ctx, int) {
    EDFB_CElt* owner = GetOwner();
    if (owner == nullptr) return 1;
    const int selected = ctx.IsSelected(owner);
    const bool corner = m_nKind == EDFB_KIND_CORNER_INPUT || m_nKind == EDFB_KIND_CORNER_OUTPUT;
    if (!corner) {
        int32_t state = 0;
        if (IsInput()) {
            if (IsMonitoredOwner(owner)) {
                state = OwnerState(owner);
            } else if (IsBlock(owner) && FirstUpstream() != nullptr && ctx.IsDebugMode()) {
                const auto* link = static_cast<const EDFB_CLnk*>(FirstUpstream());
                state = link->GetDrawState();
                // The input shows the value after negation: a negated link that is true colours
                // the pin as false. States other than true and false pass unchanged.
                if (link->IsNegated() && (state == kTrue || state == kFalse)) state = state == kTrue ? kFalse : kTrue;
            }
            ctx.DrawLine(m_x - m_nWidth, m_y, m_x, m_y, EDFB_Color(state), 0);
            if (!m_strName.empty())
                ctx.DrawTextInRect(m_strName, m_x + 1, m_y - 1, m_x + 11, m_y + 4, selected, EDFB_CDraw::kLeft,
                                   ctx.GetZoom(), selected, 0, -1, 0);
        } else {
            if (IsMonitoredOwner(owner)) {
                state = OwnerState(owner);
                // A contact whose variant is above 4 and whose output has no link gets a short
                // upright line at the free end of the pin, from y - 1 to y + 1.
                const auto* contact = dynamic_cast<const EDFB_CEltContact*>(owner);
                if (contact && contact->GetVariant() > 4 && FirstDownstream() == nullptr)
                    ctx.DrawLine(m_x + m_nWidth, m_y - 1, m_x + m_nWidth, m_y + 1, EDFB_Color(state), 0);
            } else if (IsBlock(owner) && ctx.IsDebugMode()) {
                // A block's output is coloured by its own state, whereas a block's input reads the
                // state of its link.
                state = m_nState;
            }
            ctx.DrawLine(m_x, m_y, m_x + m_nWidth, m_y, EDFB_Color(state), 0);
            if (!m_strName.empty() && !IsFunctionResult(owner, m_strName))
                ctx.DrawTextInRect(m_strName, m_x - 10, m_y - 1, m_x, m_y + 4, selected, EDFB_CDraw::kRight,
                                   ctx.GetZoom(), selected, 0, -1, 0);
        }
    }
    DrawMonitor(ctx);
    return 1;
}

void EDFB_CEltConnect::DrawOutputValue(EDFBCtx& ctx) {
    EDFB_CElt* owner = IsInput() ? nullptr : GetOwner();
    if (owner == nullptr || !IsBlock(owner) || !ctx.IsDebugMode() || !ctx.Settings().showMonitoring ||
        ctx.GetGeneration3Target())
        return;
    if (m_nState == kNormal)
        ctx.DrawValueBox(m_strValueText, m_x, m_y, m_nValueBoxWidth, m_nShowEmpty, ctx.GetZoom());
    // Set for any state once the conditions above are met, so it does not tell whether a value box
    // was drawn.
    m_bOutputDrawn = 1;
}

void EDFB_CEltConnect::RelinkDownstream(const Enter& enter) {
    // Loops over a copy of the list, since AddUpstream and the recursion may change the links
    // meanwhile.
    const NodeList down = GetDownstreamList();
    for (Lyrsf_CNode* n : down) {
        EDFB_CElt* next = Of(n);
        // Neighbours that are not links, such as the owner, are passed over, so relinking does not
        // run on into the elements.
        if (next->GetKind() != EDFB_KIND_LINK) continue;
        next->AddUpstream(this);
        next->RelinkDownstream(enter);
    }
}

// The mirror of RelinkDownstream: each upstream link gets this pin as its downstream neighbour and
// then continues upstream itself.
void EDFB_CEltConnect::RelinkUpstream(const Enter& enter) {
    const NodeList up = GetUpstreamList();
    for (Lyrsf_CNode* n : up) {
        EDFB_CElt* previous = Of(n);
        if (previous->GetKind() != EDFB_KIND_LINK) continue;
        previous->AddDownstream(this);
        previous->RelinkUpstream(enter);
    }
}

// Hands over every downstream neighbour without the link filter used in RelinkDownstream; for an
// input this includes its owner.
void EDFB_CEltConnect::AppendSuccessorsTo(EDFB_CEltMonitor& other) const {
    for (Lyrsf_CNode* n : GetDownstreamList()) other.AddDownstream(Of(n));
}

void EDFB_CEltConnect::AppendPredecessorsTo(EDFB_CEltMonitor& other) const {
    for (Lyrsf_CNode* n : GetUpstreamList()) other.AddUpstream(Of(n));
}
