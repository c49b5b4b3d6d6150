// Requests whose steps are not built yet: each says so in an error line,
// counts a project error and ends its request finished, so that a build
// never reports success for work it did not do.
#include "build/controller/Tov_Build.h"
#include "platform/trace/QzCTrace.h"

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

int32_t Tov_CBuild::_PrepareCheckPOU(Tov_IBuildObserver* owner, const std::string&, int32_t) {
    NotBuiltYet(*this, owner, "The POU check");
    return 1;
}

int32_t Tov_CBuild::_PrepareBuildPOUResNb(const std::string&, int32_t, const std::string&) {
    NotBuiltYet(*this, nullptr, "The POU compilation");
    return 1;
}

void Tov_CBuild::_BuildPOU() { NotBuiltYet(*this, nullptr, "The POU compilation"); }

int32_t Tov_CBuild::_PrepareCleanVmo3(Tov_IBuildObserver* owner, const std::string&) {
    NotBuiltYet(*this, owner, "The generation-3 clean");
    return 1;
}

void Tov_CBuild::_CleanVmo3Resource() { NotBuiltYet(*this, nullptr, "The generation-3 clean"); }

int32_t Tov_CBuild::_ComputeFbdOrder(const std::string&, const std::string&, int32_t*, int32_t*,
                                     int32_t, int32_t*) {
    NotBuiltYet(*this, nullptr, "The FBD execution order");
    return 0;
}

void Tov_RunPostBuildExports(int32_t errors) {
    Tov_CBuildLock lock;
    Tov_ResourceQueue& queue = Tov_GetResourceQueue();
    if (errors == 0) {
        for (const auto& entry : queue) {
            if (entry->m_bExportAfterBuild)
                QzCTrace_CTrace().Trace("TOV : the export after build of " +
                                        entry->m_strResourceName + " is not built yet");
        }
    }
    queue.clear();
}
