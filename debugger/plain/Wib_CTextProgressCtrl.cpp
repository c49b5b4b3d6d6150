#include "debugger/plain/Wib_CTextProgressCtrl.h"

#include <algorithm>

void Wib_CTextProgressCtrl::SetRange(int32_t lower, int32_t upper) {
    m_lower = lower;
    m_upper = upper;
    SetPos(m_position);
}

void Wib_CTextProgressCtrl::GetRange(int32_t& lower, int32_t& upper) const {
    lower = m_lower;
    upper = m_upper;
}

void Wib_CTextProgressCtrl::SetPos(int32_t position) {
    m_position = std::clamp(position, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void Wib_CTextProgressCtrl::Paint(Wib_IProgressPainter& painter, const Wib_SRect& client) const {
    // Bounds that are equal leave the bar empty.
    const double span = static_cast<double>(m_upper) - m_lower;
    const double fraction = span == 0 ? 0.0 : (static_cast<double>(m_position) - m_lower) / span;
    Wib_SRect filled = client;
    filled.right = client.left + static_cast<int32_t>(client.Width() * fraction);
    Wib_SRect empty = client;
    empty.left = filled.right;

    if (!filled.IsEmpty()) painter.FillRect(filled, m_bar);
    if (!empty.IsEmpty()) painter.FillRect(empty, m_background);
    if (!filled.IsEmpty()) painter.DrawCentredText(m_text, client, filled, WIB_COLOUR_WHITE);
    if (!empty.IsEmpty()) painter.DrawCentredText(m_text, client, empty, WIB_COLOUR_BLACK);
}
