// The relay of the generation-3 make tool's lines to the owner of the build.
#include "build/controller/Tov_Build.h"

namespace {

constexpr int32_t kToolModule = 18;

}  // namespace

void Tov_CBuild::_RelayVmo3Line(int32_t kind, const std::string& line) {
    ++m_nRelayedLines;
    if (Tov_GetShared(TOV_STOP_REQUESTED) || !m_pError) return;
    if (m_bLibReport) {
        _PostLine(kind, kToolModule, 0, line);
        return;
    }
    m_pError->kind = kind;
    std::string out;
    m_pError->WriteMessage(out, 0, kToolModule, std::string(), line);
    _PostLine(kind, kToolModule, 0, out);
}
