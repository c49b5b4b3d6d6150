/*
 * Wraps the export and import of text resource packages as plain C calls. C strings, which may be
 * null, become std::string and go into a job object that lives for one call. Both imports share
 * RunImport, which connects the job to the import dialogs and copies its results to the optional
 * output pointers. An exception becomes the result 0, so the calls with outputs clear them before
 * the work starts.
 */
#include "importexport/entry/Jal_TextEntryPoints.h"

#include "importexport/dialogs/Jal_ImportDialogs.h"
#include "importexport/import/Jal_CResourceImport.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/text/Jal_CTextExport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Room for 256 characters and the terminating NUL. The caller's buffer must really be this large,
// because its size is not passed in.
constexpr size_t kResourceNameRoom = 257;

std::string Text(const char* text) { return text ? text : ""; }

void Put(int32_t* out, int32_t value) {
    if (out) *out = value;
}

int32_t RunImport(Jal_CResourceImport& job, int32_t* configuration, int32_t* resource, int32_t* replaced) {
    // The job is given only the address of this object, so it has to live until Run has returned.
    Jal_CDialogQuestions questions;
    job.SetQuestions(&questions);
    int32_t config = 0, res = 0, repl = 0;
    const int32_t result = job.Run(config, res, repl);
    // The numbers are handed out whatever the result is, so a cancelled import reports what Run
    // left in them too.
    Put(configuration, config);
    Put(resource, res);
    Put(replaced, repl);
    return result;
}

}  // namespace

extern "C" {

int32_t Jal_ExportRXFResource(const char* package, const char* projectFolder, int32_t resource, int32_t withTarget,
                              Jal_EntryProgressFn progress, const char* connection) {
    try {
        Jal_CTextExport job(Text(package), Text(projectFolder), resource, withTarget, progress, Text(connection));
        return job.Run();
    } catch (...) {
        return 0;
    }
}

int32_t Jal_ImportResource(const char* package, const char* projectFolder, int32_t configuration, int32_t backup,
                           int32_t* resource, int32_t* replaced, Jal_EntryProgressFn progress,
                           const char* connection) {
    Put(resource, 0);
    Put(replaced, 0);
    try {
        Jal_CResourceImport job(Text(package), Text(projectFolder), configuration, backup, progress,
                                Text(connection));
        return RunImport(job, nullptr, resource, replaced);
    } catch (...) {
        return 0;
    }
}

int32_t Jal_ImportResourceWithName(const char* package, const char* projectFolder, const char* configuration,
                                   const char* resourceName, int32_t resourceNumber, int32_t backup,
                                   int32_t* configurationOut, int32_t* resource, int32_t* replaced,
                                   Jal_EntryProgressFn progress, const char* connection) {
    Put(configurationOut, 0);
    Put(resource, 0);
    Put(replaced, 0);
    try {
        Jal_CResourceImport job(Text(package), Text(projectFolder), Text(configuration), Text(resourceName),
                                resourceNumber, backup, progress, Text(connection));
        return RunImport(job, configurationOut, resource, replaced);
    } catch (...) {
        return 0;
    }
}

int32_t Jal_GetImportResourceInfo(const char* package, char* resourceName, int32_t* resourceNumber) {
    if (resourceName) resourceName[0] = '\0';
    Put(resourceNumber, 0);
    try {
        // A null path ends in the same return as a file that cannot be opened.
        std::FILE* file = package ? std::fopen(package, "rb") : nullptr;
        if (!file) return 0;
        Jal_CModuleHeaderRecord header;
        const int32_t read = Jal_CModuleHeader().Read(file, header);
        // Closed before the header is judged, so the returns below need no clean-up.
        std::fclose(file);
        if (read != 0 || header.m_strModuleName != Jal_CModuleHeader::kModuleName) return 0;
        // The path ends with the resource's name.
        const size_t slash = header.m_strPath.find_last_of('\\');
        // For example "PROJ\CONFIG1\RES1" gives "RES1"; a path without a backslash is taken whole,
        // and an empty path gives an empty name.
        const std::string name = slash == std::string::npos ? header.m_strPath : header.m_strPath.substr(slash + 1);
        if (resourceName) {
            // A name of 300 characters is cut to 256, with the NUL at index 256.
            const size_t length = std::min(name.size(), kResourceNameRoom - 1);
            std::memcpy(resourceName, name.data(), length);
            resourceName[length] = '\0';
        }
        Put(resourceNumber, static_cast<int32_t>(header.m_nModuleId));
        return 1;
    } catch (...) {
        return 0;
    }
}
}
