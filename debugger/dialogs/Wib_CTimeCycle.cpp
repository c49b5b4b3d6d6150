#include "debugger/dialogs/Wib_CTimeCycle.h"

#include <cstdlib>

#include "debugger/dialogs/Wib_ViewSlot.h"

namespace {
Wib_CViewSlot<Wib_ITimeCycleView> g_view;
}  // namespace

void Wib_SetTimeCycleView(Wib_ITimeCycleView* view) { g_view.Set(view); }
Wib_ITimeCycleView& Wib_GetTimeCycleView() { return g_view.Get(); }

const std::string& Wib_CTimeCycle::OnInitDialog() {
    m_strEnteredTime = m_strInitialTime;
    return m_strEnteredTime;
}

const std::string& Wib_CTimeCycle::OnDeltaposSpintime(int32_t delta) {
    int64_t value = std::strtoll(m_strEnteredTime.c_str(), nullptr, 10);
    value += static_cast<int64_t>(delta) * kSpinStep;
    if (value < 0) value = 0;
    m_strEnteredTime = std::to_string(value);
    return m_strEnteredTime;
}

bool Wib_CTimeCycle::DoModal() { return Wib_GetTimeCycleView().ShowTimeCycle(*this); }
