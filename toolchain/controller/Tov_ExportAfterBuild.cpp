// The exports after a build: every resource of the build whose export was
// asked for is exported to its exchange file "RUV.Pxf" once per export item
// the resource builder gave, through the import and export library "Jal",
// loaded by name. The exports do not change the build's result: the library
// reports its own errors to the progress window, and the build says in one
// line each that the library cannot be loaded, that it lacks an entry point
// or that an export did not succeed.
#include "toolchain/controller/Tov_Build.h"
#include "platform/paths/Paths.h"
#include "platform/trace/QzCTrace.h"

namespace {

constexpr const char* kExportLibrary = "Jal";
constexpr const char* kExchangeFile = "RUV.Pxf";
constexpr const char* kProjectElement = "Project";
constexpr int32_t kMsgExportUnavailable = 903;  // module 3
constexpr int32_t kMsgExportEntryMissing = 904;
constexpr int32_t kMsgExportFailed = 905;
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

std::string& ExportLibrary() {
    static std::string module = kExportLibrary;
    return module;
}

// One line about the exports: to the trace, and to the owner of the build
// in progress (a synchronous build) when there is one.
void Report(int32_t message, const std::string& trace, const std::vector<std::string>& values) {
    QzCTrace_CTrace().Trace("TOV : " + trace);
    Tov_CBuild* build = nullptr;
    {
        Tov_CVmo3Lock relay;
        build = g_pCurrentBuild;
    }
    if (!build || !build->m_pError) return;
    build->m_pError->sourceName.clear();
    if (values.size() == 1)
        build->_ReportMessage(message, values[0]);
    else
        build->_ReportMessage2(message, values[0], values[1]);
}

void ReportUnavailable() {
    Report(kMsgExportUnavailable, std::string("exporting is not available, ") + kExportLibrary + " cannot be loaded",
           {kExportLibrary});
}

void ReportMissingEntry(const char* entry) {
    Report(kMsgExportEntryMissing, std::string("exporting is not available, ") + kExportLibrary + " has no " + entry,
           {kExportLibrary, entry});
}

// The library answered 0: it said why on its progress window; the build
// says that the export did not happen.
void ReportResult(int32_t result, const std::string& element, const std::string& file) {
    if (result != 0) return;
    Report(kMsgExportFailed, "the export of " + element + " to " + file + " did not succeed", {element, file});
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
            constexpr const char* kEntry = "Jal_ExportConfig";
            if (auto fn = jal.Entry<ExportConfigFn>(kEntry))
                ReportResult(fn(file.c_str(), folder.c_str(), dbText.c_str(), entry.m_strConfigName.c_str(),
                                entry.m_nConfigRef, kExportFlag, item, entry.m_nResourceRef, progressWindow,
                                nullptr),
                             entry.m_strConfigName, file);
            else
                ReportMissingEntry(kEntry);
        } else if (entry.m_nExportKind == kExportProject) {
            constexpr const char* kEntry = "Jal_ExportProject";
            if (auto fn = jal.Entry<ExportProjectFn>(kEntry))
                ReportResult(fn(file.c_str(), folder.c_str(), dbText.c_str(), kProjectElement,
                                kProjectReference, kExportFlag, item, entry.m_nResourceRef, progressWindow,
                                nullptr, nullptr),
                             kProjectElement, file);
            else
                ReportMissingEntry(kEntry);
        } else {
            constexpr const char* kEntry = "Jal_ExportResource";
            const std::string element = entry.m_strConfigName + "." + entry.m_strResourceName;
            if (auto fn = jal.Entry<ExportResourceFn>(kEntry))
                ReportResult(fn(file.c_str(), folder.c_str(), dbText.c_str(), element.c_str(),
                                entry.m_nResourceRef, kExportFlag, item, entry.m_nResourceRef, kResourceValue,
                                progressWindow, nullptr),
                             element, file);
            else
                ReportMissingEntry(kEntry);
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
    // The library is loaded only for an export to run: with none asked for,
    // the walk of the queue does nothing, and a load of the library and of
    // what it links is a large part of an incremental build.
    if (errors == 0 && ExportsAsked(queue)) {
        if (const auto jal = plat::modules::Module::Load(ExportLibrary()))
            Tov_RunQueuedExports(*jal);
        else
            ReportUnavailable();
    }
    queue.clear();
}

std::string Tov_SetExportLibrary(std::string module) {
    Tov_CBuildLock lock;
    std::swap(ExportLibrary(), module);
    return module;
}
