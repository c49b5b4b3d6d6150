#pragma once
// The library's entry points for exchange packages of XML documents and its
// trace file names. Plain C functions bound by name; no exception leaves
// them. An export answers 1 when the package was written; an import 1, or 3
// when it wrote an IEC 61499 program, 0 when it failed. The content list of
// an import is a std::string, its code lists std::vector<std::string> (each
// may be null).
#include <cstdint>

extern "C" {

// The progress window of an entry point: a QObject (or 0). Each line
// ("jal:" or "xml:", the text, ";") is handed to its invokable
// outputLine(QString).
using Jal_ProgressWindow = intptr_t;

int32_t Jal_ExportProject(const char* package, const char* projectFolder, const char* binFolder,
                          const char* document, int32_t project, int32_t ignored, int32_t checksum,
                          int32_t resource, Jal_ProgressWindow window, const char* connection,
                          const char* displayProject);
int32_t Jal_ExportConfig(const char* package, const char* projectFolder, const char* binFolder,
                         const char* document, int32_t configuration, int32_t ignored, int32_t checksum,
                         int32_t resource, Jal_ProgressWindow window, const char* connection);
int32_t Jal_ExportResource(const char* package, const char* projectFolder, const char* binFolder,
                           const char* document, int32_t resource, int32_t ignored, int32_t checksum,
                           int32_t headerResource, int32_t withTarget, Jal_ProgressWindow window,
                           const char* connection);
int32_t Jal_ExportPOU(const char* package, const char* projectFolder, const char* binFolder, const char* document,
                      int32_t pou, int32_t ignored, int32_t checksum, int32_t pouResource,
                      const char* configuration, const char* resourceName, int32_t headerResource,
                      Jal_ProgressWindow window, const char* connection);
int32_t Jal_ExportXMLSubData(int32_t scope, int32_t kind, int32_t resource, const char* package,
                             const char* projectFolder, Jal_ProgressWindow window, const char* connection);

// 1 when the package's header says it holds XML documents, else 0.
int32_t Jal_GetIsPXFImportFile(const char* package);
int32_t Jal_GetXMLImportInfoFile(const char* package, const char* projectFolder, const char* binFolder,
                                 void* contentList);
int32_t Jal_ImportXMLProject(const char* xmlFile, const char* projectFolder, const char* binFolder,
                             void* contentList, int32_t ignored, int32_t keepBackups, Jal_ProgressWindow window,
                             const char* connection);
int32_t Jal_ImportXMLConfig(const char* xmlFile, const char* projectFolder, const char* binFolder,
                            void* contentList, const char* configuration, long* configurationOut,
                            int32_t keepBackups, int32_t replace, Jal_ProgressWindow window, const char* connection,
                            void* configurations, void* resources, void* pous);
int32_t Jal_ImportXMLResource(const char* xmlFile, const char* projectFolder, const char* binFolder,
                              void* contentList, const char* configuration, const char* resourceName,
                              long* resourceOut, int32_t keepBackups, int32_t replace, Jal_ProgressWindow window,
                              const char* connection, void* configurations, void* resources, void* pous);
int32_t Jal_ImportXMLPOU(const char* xmlFile, const char* projectFolder, const char* binFolder, void* contentList,
                         const char* configuration, const char* resourceName, const char* pouName, long* pouOut,
                         int32_t keepBackups, int32_t replace, Jal_ProgressWindow window, const char* connection,
                         void* configurations, void* resources, void* pous);
int32_t Jal_ImportXMLSubData(int32_t resource, const char* package, const char* projectFolder,
                             Jal_ProgressWindow window, const char* connection);
int32_t Jal_ImportXMLResourceSubData(int32_t kind, const char* resourceName, const char* configuration,
                                     const char* xmlFile, const char* projectFolder, void* contentList,
                                     Jal_ProgressWindow window, const char* connection);

// Copy "Jal_EXPORT_TRACE.TXT" / "Jal_IMPORT_TRACE.TXT" into the buffer
// unless it is null.
void Jal_GetExportLogFileName(char* buffer);
void Jal_GetImportLogFileName(char* buffer);
}
