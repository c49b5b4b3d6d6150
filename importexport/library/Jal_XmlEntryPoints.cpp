/*
 * Turns flat C calls into runs of one export or import job object, which lives on the stack for a
 * single call, so no state passes between calls in memory here. Null texts become "" through Text,
 * the void pointers are cast to their real types, and Guarded runs the job. Importing an element
 * takes two calls: Jal_GetXMLImportInfoFile unpacks the package into the project's import folder,
 * then an import function is given the name of the document found there. Jal_ImportXMLSubData
 * takes the package itself.
 */
#include "importexport/library/Jal_XmlEntryPoints.h"

#include "importexport/library/Jal_CXmlExport.h"
#include "importexport/library/Jal_CXmlImport.h"
#include "importexport/package/Jal_CModuleHeader.h"
#include "platform/trace/QzCTrace.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace jal_xmljob;

// Runs one job; an exception is traced and gives 0.
int32_t Guarded(const char* entry, const std::function<int32_t()>& job) {
    // By the time a handler runs, unwinding has already destroyed the job object, so its
    // destructor comes before the trace line.
    try {
        return job();
    } catch (const std::exception& error) {
        QzCTrace_CTrace().Trace(std::string("JAL : ") + entry + ": " + error.what());
    } catch (...) {
        QzCTrace_CTrace().Trace(std::string("JAL : ") + entry + ": failed");
    }
    // Reached only after a catch. The caller sees the same 0 as for a job that reports failure
    // itself; the trace alone tells them apart.
    return 0;
}

// These casts check nothing: the caller must pass exactly the type named here, built with the same
// standard library. A null pointer stays null.
const Jal_CodeList* Codes(void* list) { return static_cast<const Jal_CodeList*>(list); }
std::string* Content(void* list) { return static_cast<std::string*>(list); }

// No size is passed, so the caller's buffer must hold the whole name: both names have 20
// characters, 21 bytes with the terminating zero.
void CopyName(char* buffer, const char* name) {
    if (buffer) std::strcpy(buffer, name);
}

}  // namespace

extern "C" {

// The unnamed parameters are ignored but must keep their places: callers bind by name through
// their own function pointer types, so a changed list would still link and shift the arguments.
// Only this export hands on a display project.
int32_t Jal_ExportProject(const char* package, const char* projectFolder, const char* binFolder,
                          const char* document, int32_t project, int32_t, int32_t checksum, int32_t,
                          Jal_ProgressWindow window, const char* connection, const char* displayProject) {
    // Capturing by reference holds because Guarded runs the lambda before it returns, while the
    // parameters still exist.
    return Guarded("Jal_ExportProject", [&] {
        Jal_CXmlExport job(package, projectFolder, binFolder, displayProject, checksum, window, connection);
        return job.ExportProject(Text(document), project);
    });
}

int32_t Jal_ExportConfig(const char* package, const char* projectFolder, const char* binFolder,
                         const char* document, int32_t configuration, int32_t, int32_t checksum, int32_t,
                         Jal_ProgressWindow window, const char* connection) {
    return Guarded("Jal_ExportConfig", [&] {
        Jal_CXmlExport job(package, projectFolder, binFolder, nullptr, checksum, window, connection);
        return job.ExportConfig(Text(document), configuration);
    });
}

// Here the eighth argument, headerResource, is handed on, whereas the project and configuration
// exports ignore theirs.
int32_t Jal_ExportResource(const char* package, const char* projectFolder, const char* binFolder,
                           const char* document, int32_t resource, int32_t, int32_t checksum,
                           int32_t headerResource, int32_t withTarget, Jal_ProgressWindow window,
                           const char* connection) {
    return Guarded("Jal_ExportResource", [&] {
        Jal_CXmlExport job(package, projectFolder, binFolder, nullptr, checksum, window, connection);
        return job.ExportResource(Text(document), resource, headerResource, withTarget);
    });
}

// pouResource and headerResource are separate numbers and reach the job in that order, with the
// two names between them.
int32_t Jal_ExportPOU(const char* package, const char* projectFolder, const char* binFolder, const char* document,
                      int32_t pou, int32_t, int32_t checksum, int32_t pouResource, const char* configuration,
                      const char* resourceName, int32_t headerResource, Jal_ProgressWindow window,
                      const char* connection) {
    return Guarded("Jal_ExportPOU", [&] {
        Jal_CXmlExport job(package, projectFolder, binFolder, nullptr, checksum, window, connection);
        return job.ExportPou(Text(document), pou, pouResource, Text(configuration), Text(resourceName),
                             headerResource);
    });
}

// Takes no document name: scope, kind and resource select what is written. For example, 2, 4, 1
// exports the global variables of resource 1, and 0, 5, 0 the project's defined words.
int32_t Jal_ExportXMLSubData(int32_t scope, int32_t kind, int32_t resource, const char* package,
                             const char* projectFolder, Jal_ProgressWindow window, const char* connection) {
    return Guarded("Jal_ExportXMLSubData", [&] {
        Jal_CXmlExport job(package, projectFolder, nullptr, nullptr, 0, window, connection);
        return job.ExportSubData(scope, kind, resource);
    });
}

int32_t Jal_GetIsPXFImportFile(const char* package) {
    // Tested before the file is opened, because fopen must not be given a null path.
    if (!package) return 0;
    return Guarded("Jal_GetIsPXFImportFile", [&] {
        std::FILE* file = std::fopen(package, "rb");
        if (!file) return 0;
        Jal_CModuleHeaderRecord record;
        const int32_t read = Jal_CModuleHeader().Read(file, record);
        std::fclose(file);
        // The comparisons bind tighter than the conditional, so 1 needs both a header read without
        // error and a content flag of 1. A text package, whose flag differs, gives 0 just like an
        // unreadable header.
        return read == 0 && record.m_nContentFlag == 1 ? 1 : 0;
    });
}

// Leaves info.xml in the import folder; its fileName attribute holds the document name to pass to
// the import that follows. The last argument is ignored, and with window 0 no progress lines are
// shown.
int32_t Jal_GetXMLImportInfoFile(const char* package, const char* projectFolder, const char* binFolder, void*) {
    return Guarded("Jal_GetXMLImportInfoFile", [&] {
        Jal_CXmlImport job(projectFolder, binFolder, nullptr, 1, 0, 0, nullptr);
        return job.UnpackPackage(Text(package));
    });
}

// xmlFile names a document already unpacked, not a package. The replace flag is fixed at 0 and no
// code lists are given.
int32_t Jal_ImportXMLProject(const char* xmlFile, const char* projectFolder, const char* binFolder,
                             void* contentList, int32_t, int32_t keepBackups, Jal_ProgressWindow window,
                             const char* connection) {
    return Guarded("Jal_ImportXMLProject", [&] {
        Jal_CXmlImport job(projectFolder, binFolder, Content(contentList), keepBackups, 0, window, connection);
        return job.ImportProject(Text(xmlFile));
    });
}

int32_t Jal_ImportXMLConfig(const char* xmlFile, const char* projectFolder, const char* binFolder,
                            void* contentList, const char* configuration, long* configurationOut,
                            int32_t keepBackups, int32_t replace, Jal_ProgressWindow window, const char* connection,
                            void* configurations, void* resources, void* pous) {
    // Cleared before the job starts, so that a failure on the way does not leave the caller's old
    // value looking like a new number. The target must really be a long, whose width differs
    // between platforms.
    if (configurationOut) *configurationOut = 0;
    return Guarded("Jal_ImportXMLConfig", [&] {
        // The code lists supply the codes written to the content list: with "CONFIG2AB" among the
        // configurations, Config2 is listed as "Config2AB", while an element without a matching
        // entry gets "11".
        Jal_CXmlImport job(projectFolder, binFolder, Content(contentList), keepBackups, replace, window, connection,
                           Codes(configurations), Codes(resources), Codes(pous));
        return job.ImportConfig(Text(xmlFile), Text(configuration), configurationOut);
    });
}

int32_t Jal_ImportXMLResource(const char* xmlFile, const char* projectFolder, const char* binFolder,
                              void* contentList, const char* configuration, const char* resourceName,
                              long* resourceOut, int32_t keepBackups, int32_t replace, Jal_ProgressWindow window,
                              const char* connection, void* configurations, void* resources, void* pous) {
    // Zero still stands here after an import that was refused, for instance for a document name
    // leading out of the import folder.
    if (resourceOut) *resourceOut = 0;
    return Guarded("Jal_ImportXMLResource", [&] {
        Jal_CXmlImport job(projectFolder, binFolder, Content(contentList), keepBackups, replace, window, connection,
                           Codes(configurations), Codes(resources), Codes(pous));
        return job.ImportResource(Text(xmlFile), Text(configuration), Text(resourceName), resourceOut);
    });
}

// Without replace, a POU whose name already exists in the resource is refused, ignoring case:
// "SCALE" collides with "Scale", the answer is 0 and pouOut stays 0.
int32_t Jal_ImportXMLPOU(const char* xmlFile, const char* projectFolder, const char* binFolder, void* contentList,
                         const char* configuration, const char* resourceName, const char* pouName, long* pouOut,
                         int32_t keepBackups, int32_t replace, Jal_ProgressWindow window, const char* connection,
                         void* configurations, void* resources, void* pous) {
    if (pouOut) *pouOut = 0;
    return Guarded("Jal_ImportXMLPOU", [&] {
        Jal_CXmlImport job(projectFolder, binFolder, Content(contentList), keepBackups, replace, window, connection,
                           Codes(configurations), Codes(resources), Codes(pous));
        return job.ImportPou(Text(xmlFile), Text(configuration), Text(resourceName), Text(pouName), pouOut);
    });
}

// Works on the package directly, so no unpacking call comes first. The resource must exist in the
// target project; an unknown number gives 0 and a message in the window.
int32_t Jal_ImportXMLSubData(int32_t resource, const char* package, const char* projectFolder,
                             Jal_ProgressWindow window, const char* connection) {
    return Guarded("Jal_ImportXMLSubData", [&] {
        Jal_CXmlImport job(projectFolder, nullptr, nullptr, 1, 0, window, connection);
        return job.ImportSubData(Text(package), resource);
    });
}

// Unlike Jal_ImportXMLSubData, this expects the name of a document already unpacked. The resource
// name comes before the configuration, the reverse of the other imports; swapping them would still
// compile.
int32_t Jal_ImportXMLResourceSubData(int32_t kind, const char* resourceName, const char* configuration,
                                     const char* xmlFile, const char* projectFolder, void* contentList,
                                     Jal_ProgressWindow window, const char* connection) {
    return Guarded("Jal_ImportXMLResourceSubData", [&] {
        Jal_CXmlImport job(projectFolder, nullptr, Content(contentList), 1, 0, window, connection);
        // Only the low 16 bits of the kind are significant.
        return job.ImportSubDocument(Text(xmlFile), kind & 0xFFFF, Text(resourceName), Text(configuration));
    });
}

// Runs without Guarded, since copying a literal throws nothing.
void Jal_GetExportLogFileName(char* buffer) { CopyName(buffer, "Jal_EXPORT_TRACE.TXT"); }

void Jal_GetImportLogFileName(char* buffer) { CopyName(buffer, "Jal_IMPORT_TRACE.TXT"); }
}
