#pragma once
// The XML export of one element of a project (the project, a configuration,
// a resource, a POU, a sub-document of a resource or the project's defined
// words): the XML documents and "info.xml" in the export working folder,
// grouped, compressed and wrapped in a module header as one package.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "importexport/library/Jal_XmlJob.h"
#include "importexport/package/Jal_WorkFolders.h"
#include "importexport/text/Jal_ResourceInfo.h"

class Ruk_CDataServer;

class Jal_CXmlExport {
public:
    Jal_CXmlExport(const char* package, const char* projectFolder, const char* binFolder,
                   const char* displayProject, int32_t checksum, Jal_ProgressWindow window, const char* connection);
    virtual ~Jal_CXmlExport();
    Jal_CXmlExport(const Jal_CXmlExport&) = delete;
    Jal_CXmlExport& operator=(const Jal_CXmlExport&) = delete;

    // Each gives 1 when the package was written, else 0.
    int32_t ExportProject(const std::string& document, int32_t project);
    int32_t ExportConfig(const std::string& document, int32_t configuration);
    int32_t ExportResource(const std::string& document, int32_t resource, int32_t headerResource, int withTarget);
    int32_t ExportPou(const std::string& document, int32_t pou, int32_t resource, const std::string& configuration,
                      const std::string& resourceName, int32_t headerResource);
    // Scope 2: kinds 0 to 4 of the resource's sub-documents; scope 0 kind 5:
    // the defined words. 1 also for a kind that exports nothing.
    int32_t ExportSubData(int32_t scope, int32_t kind, int32_t resource);

private:
    using Document = std::unique_ptr<Quenxml_CWBTree>;
    // The common run of an element: start, header look-up (with a header
    // resource), build, save, the step after the save, info and package.
    int32_t Export(int kind, int32_t headerResource, const std::string& file, const std::function<Document()>& make,
                   const std::function<int(Quenxml_CWBTree&)>& build,
                   const std::function<void(Quenxml_CWBTree&)>& afterSave = nullptr);
    template <typename Tree>
    int32_t ExportSubDocument(const std::string& file, int32_t resource);
    bool Start();
    bool ReadResourceInfo(int32_t headerResource);
    void WriteInfo(Quenxml_CWBTree& document, const std::string& file);
    bool Finish(bool built);
    // 0 (JAL_GROUP_OK) or the status of the step that failed.
    int32_t WritePackage();
    void Trace(int number);

    std::string m_strPackage, m_strProjectFolder, m_strBinFolder, m_strDisplayProject, m_strConnection;
    int32_t m_nChecksum;
    Jal_ProgressWindow m_Window;
    Jal_CWindowOutput m_Output;
    Jal_CJobSettings m_Settings;
    Jal_CJobFolders m_Folders;
    std::string m_strWorkFolder, m_strGroupFolder;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
    bool m_bConnected = false;
    Jal_CResourceInfo m_Info;  // empty for a package without resource
    std::FILE* m_pTrace = nullptr;
};
