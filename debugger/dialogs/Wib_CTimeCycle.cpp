#include "debugger/dialogs/Wib_CTimeCycle.h"

#include <atomic>
#include <cstdlib>

namespace {

Wib_ITimeCycleView g_headlessView;
std::atomic<Wib_ITimeCycleView*> g_view{nullptr};

}  // namespace

void Wib_SetTimeCycleView(Wib_ITimeCycleView* view) { g_view = view; }

Wib_ITimeCycleView& Wib_GetTimeCycleView() {
    Wib_ITimeCycleView* view = g_view.load();
    return view ? *view : g_headlessView;
}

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
