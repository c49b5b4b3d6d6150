// The exports after a build: every resource of the build whose export was
// asked for is exported to its exchange file "RUV.Pxf" once per export item
// the resource builder gave, through the import and export library "Jal",
// loaded by name. The exports do not change the build's result: the library
// reports its own errors, and a library that cannot be loaded skips them
// with one line that says so.
#include "toolchain/controller/Tov_Build.h"
#include "platform/paths/Paths.h"
#include "platform/trace/QzCTrace.h"

namespace {

constexpr const char* kExportLibrary = "Jal";
constexpr const char* kExchangeFile = "RUV.Pxf";
constexpr const char* kProjectElement = "Project";
constexpr int32_t kMsgExportUnavailable = 903;  // module 3
constexpr int32_t kProjectReference = 1;
constexpr int32_t kExportFlag = 1;
constexpr int32_t kResourceValue = 1;

enum : int32_t { kExportProject = 0, kExportConfiguration = 1 };

// The library's entry points (narrow texts and integers).
using ExportProjectFn = int32_t (*)(const char* file, const char* projectFolder,
                                    const char* dbText, const char* element, int32_t reference,
                                    int32_t flag, int32_t item, int32_t resource,
                                    intptr_t window, const char* text1, const char* text2);
using ExportConfigFn = int32_t (*)(const char* file, const char* projectFolder,
                                   const char* dbText, const char* configuration,
                                   int32_t reference, int32_t flag, int32_t item,
                                   int32_t resource, intptr_t window, const char* text);
using ExportResourceFn = int32_t (*)(const char* file, const char* projectFolder,
                                     const char* dbText, const char* element, int32_t reference,
                                     int32_t flag, int32_t item, int32_t resource, int32_t value,
                                     intptr_t window, const char* text);

bool ExportsAsked(const Tov_ResourceQueue& queue) {
    for (const auto& entry : queue)
        if (entry->m_bExportAfterBuild && !entry->m_ExportItems.empty()) return true;
    return false;
}

// Says once that the exports cannot run: to the trace, and to the owner of
// the build in progress (a synchronous build) when there is one.
void ReportUnavailable() {
    QzCTrace_CTrace().Trace(std::string("TOV : exporting is not available, ") + kExportLibrary +
                            " cannot be loaded");
    Tov_CBuild* build = nullptr;
    {
        Tov_CVmo3Lock relay;
        build = g_pCurrentBuild;
    }
    if (!build || !build->m_pError) return;
    build->m_pError->sourceName.clear();
    build->_ReportMessage(kMsgExportUnavailable, kExportLibrary);
}

}  // namespace

int32_t Tov_ExportQueuedResource(const plat::modules::Module& jal,
                                 const Tov_CQueuedResource& entry, intptr_t progressWindow) {
    Tov_CBuildLock lock;
    const std::string folder = g_strProjectPath;
    const std::string dbText = g_strDbText;
    for (const int32_t item : entry.m_ExportItems) {
        const std::string file = plat::paths::Join(entry.m_strResourcePath, kExchangeFile);
        if (entry.m_nExportKind == kExportConfiguration) {
            if (auto fn = jal.Entry<ExportConfigFn>("Jal_ExportConfig"))
                fn(file.c_str(), folder.c_str(), dbText.c_str(), entry.m_strConfigName.c_str(),
                   entry.m_nConfigRef, kExportFlag, item, entry.m_nResourceRef, progressWindow,
                   nullptr);
        } else if (entry.m_nExportKind == kExportProject) {
            if (auto fn = jal.Entry<ExportProjectFn>("Jal_ExportProject"))
                fn(file.c_str(), folder.c_str(), dbText.c_str(), kProjectElement,
                   kProjectReference, kExportFlag, item, entry.m_nResourceRef, progressWindow,
                   nullptr, nullptr);
        } else if (auto fn = jal.Entry<ExportResourceFn>("Jal_ExportResource")) {
            const std::string element = entry.m_strConfigName + "." + entry.m_strResourceName;
            fn(file.c_str(), folder.c_str(), dbText.c_str(), element.c_str(), entry.m_nResourceRef,
               kExportFlag, item, entry.m_nResourceRef, kResourceValue, progressWindow, nullptr);
        }
    }
    return 1;
}

void Tov_RunQueuedExports(const plat::modules::Module& jal) {
    Tov_ResourceQueue& queue = Tov_GetResourceQueue();
    for (const auto& entry : queue)
        if (entry->m_bExportAfterBuild) Tov_ExportQueuedResource(jal, *entry, g_hExportProgressWnd);
    queue.clear();
}

void Tov_RunPostBuildExports(int32_t errors) {
    Tov_CBuildLock lock;
    Tov_ResourceQueue& queue = Tov_GetResourceQueue();
    if (errors == 0 && !queue.empty()) {
        if (const auto jal = plat::modules::Module::Load(kExportLibrary))
            Tov_RunQueuedExports(*jal);
        else if (ExportsAsked(queue))
            ReportUnavailable();
    }
    queue.clear();
}
