// Requests whose steps are not built yet: each says so in an error line,
// counts a project error and ends its request finished, so that a build
// never reports success for work it did not do.
#include "toolchain/controller/Tov_Build.h"

namespace {

constexpr int32_t kNotBuiltMessage = 900;  // module 3: "%s is not built yet"

}  // namespace

// Reports that `step` is not built yet as an error of the project and ends
// the request (no steps run).
static void NotBuiltYet(Tov_CBuild& build, Tov_IBuildObserver* owner, const std::string& step) {
    Tov_CBuildLock lock;
    if (owner) build.m_hOwnerWnd = owner;
    if (!build.m_pProjectError) {
        build.m_pProjectError = Tov_CBuild::_NewErrorReporter().release();
        build.m_pError = build.m_pProjectError;
    }
    build.m_pError->sourceName.clear();
    build._ReportMessage(kNotBuiltMessage, step);
    ++build.m_nPrjErrors;
    build.m_cState = TOV_BUILD_FINISHED;
}

int32_t Tov_CBuild::_PrepareCleanVmo3(Tov_IBuildObserver* owner, const std::string&) {
    NotBuiltYet(*this, owner, "The generation-3 clean");
    return 1;
}

void Tov_CBuild::_CleanVmo3Resource() { NotBuiltYet(*this, nullptr, "The generation-3 clean"); }
