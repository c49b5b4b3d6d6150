/*
 * Drops repeated error-list lines before they reach the target, remembering their texts in a
 * Tov_CCheckLines that must outlive the observer.
 */
#include "toolchain/controller/Tov_CheckLines.h"

namespace {

// The build library's own lines, and the one naming the error list.
constexpr int32_t kBuildModule = 3;
constexpr int32_t kErrorListNumber = 21;

}  // namespace

bool Tov_CCheckLines::Show(const Tov_OutputLine& line) {
    if (line.kind != TOV_KIND_MESSAGE || line.module != kBuildModule || line.number != kErrorListNumber)
        return true;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The insert succeeds only for a new text, so the same list gives true, then false.
    return m_shownErrorLists.insert(line.text).second;
}

void Tov_CCheckObserver::OnOutputLine(const Tov_OutputLine& line) {
    // Testing the target first keeps a line nobody received from being recorded as shown.
    if (m_pTarget && m_lines.Show(line)) m_pTarget->OnOutputLine(line);
}

void Tov_CCheckObserver::OnBuildEnd(uint32_t message, uint32_t counts) {
    if (m_pTarget) m_pTarget->OnBuildEnd(message, counts);
}

void Tov_CCheckObserver::OnStateChange(const CCompilationInformation& info) {
    if (m_pTarget) m_pTarget->OnStateChange(info);
}
