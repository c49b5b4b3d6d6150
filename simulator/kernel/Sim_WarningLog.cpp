#include "simulator/kernel/Sim_WarningLog.h"

#include <algorithm>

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
