#pragma once
// The import itself: the import library's call for the kind of element, one
// call per POU of a batch, and the lines the wizard's log shows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/kwup/Kwup_Import.h"

// The import library's entry points the wizard calls (any may be missing).
struct Kwup_SJalEntries {
    using Text = const char*;
    using Window = intptr_t;
    using LogFn = void (*)(Text, int32_t);
    int32_t (*importResourceWithName)(Text, Text, Text, Text, int32_t, int32_t, int32_t*, int32_t*, int32_t*, LogFn,
                                      Text) = nullptr;
    int32_t (*importProject)(Text, Text, Text, void*, int32_t, int32_t, Window, Text) = nullptr;
    int32_t (*importConfig)(Text, Text, Text, void*, Text, long*, int32_t, int32_t, Window, Text, void*, void*,
                            void*) = nullptr;
    int32_t (*importResource)(Text, Text, Text, void*, Text, Text, long*, int32_t, int32_t, Window, Text, void*, void*,
                              void*) = nullptr;
    int32_t (*importPou)(Text, Text, Text, void*, Text, Text, Text, long*, int32_t, int32_t, Window, Text, void*,
                         void*, void*) = nullptr;
    int32_t (*importSubData)(int32_t, Text, Text, Text, Text, void*, Window, Text) = nullptr;
};

// What is imported, and where.
struct Kwup_SImportJob {
    bool exchangeFile = true;  // false: a resource file
    int elementKind = 0;       // 0 project, 1 configuration, 2 resource, 3 POU, 5 to 10 resource parts
    std::string file, projectFolder, settingsFolder, destination;
    std::vector<std::string> names, fileNames, overwrite;
    std::string connection, resourceName;  // resource files
    int32_t resourceNumber = 0;
    bool backupFirst = false;
    // The elements imported: the POUs of a batch, else the chosen element
    // and all below it.
    int elementCount = 0;
    intptr_t window = 0;
    std::vector<std::string>*configurations = nullptr, *resources = nullptr, *pous = nullptr;
    int32_t results[3] = {0, 0, 0};  // written by the import of a resource file
};

// The configuration and resource of a resource entry "resource (configuration)".
void Kwup_SplitResourceEntry(const std::string& entry, std::string* configuration, std::string* resource);

// Runs the import of `job`; `log` receives the log's lines.
Kwup_CImportResult Kwup_RunImport(const Kwup_SJalEntries& jal, Kwup_SImportJob& job,
                                  const std::function<void(const std::string&)>& log,
                                  Kwup_SJalEntries::LogFn jalLog = nullptr);
