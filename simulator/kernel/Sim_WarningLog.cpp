#include "simulator/kernel/Sim_WarningLog.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

std::string Sim_WarningText(const Sim_KernelWarning& warning) {
    struct Known {
        uint32_t first, last;
        const char* text;
    };
    static constexpr Known kKnown[] = {
        {SIM_WNG_DIVZ, SIM_WNG_LREAL_DIVZ, "a division by zero"},
        {SIM_WNG_BOUNDS, SIM_WNG_BOUNDS, "an array index out of its bounds"},
        {SIM_WNG_FUNCTION, SIM_WNG_FUNCTION, "a standard function that refused its arguments"},
        {SIM_WNG_BLOCK, SIM_WNG_BLOCK, "a standard block that refused its instance"},
        {SIM_WNG_CODE, SIM_WNG_CODE, "code the simulator cannot run"},
        {SIM_WNG_CYCLE_OVERFLOW, SIM_WNG_CYCLE_OVERFLOW, "a cycle longer than the cycle time"},
    };
    const auto* known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const Known& k) {
        return warning.number >= k.first && warning.number <= k.last;
    });
    std::string text;
    if (known != std::end(kKnown)) {
        text = known->text;
    } else {
        char number[32];
        std::snprintf(number, sizeof number, "warning 0x%X", warning.number);
        text = number;
    }
    if (!warning.component.empty()) text += " in " + warning.component;
    return text;
}

void Sim_CWarningLog::Add(Sim_KernelWarning warning) {
    if (warning.component.size() > 13) warning.component.resize(13);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_entries.size() == m_capacity) m_entries.pop_front();
    m_entries.push_back(std::move(warning));
}

std::vector<Sim_KernelWarning> Sim_CWarningLog::Peek(size_t maximum, size_t* more) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    const size_t n = std::min(maximum, m_entries.size());
    if (more) *more = m_entries.size() - n;
    return {m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(n)};
}

void Sim_CWarningLog::Drop(size_t count) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, m_entries.size())));
}

void Sim_CWarningLog::Flush() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.clear();
}

size_t Sim_CWarningLog::Size() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_entries.size();
}
