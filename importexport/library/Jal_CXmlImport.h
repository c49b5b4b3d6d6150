#pragma once
// The XML import: an exchange package unpacked into the import working
// folder, then one of its documents written into the project database by
// the XML document layer; after a successful import the caller's content
// list describes the project.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "importexport/library/Jal_XmlJob.h"
#include "importexport/package/Jal_WorkFolders.h"

class Ruk_CDataServer;

// The caller's lists as they cross the entry points: the content list is a
// std::string, each code list a std::vector<std::string> (may be null).
using Jal_CodeList = std::vector<std::string>;

class Jal_CXmlImport {
public:
    Jal_CXmlImport(const char* projectFolder, const char* binFolder, std::string* contentList, int keepBackups,
                   int replace, Jal_ProgressWindow window, const char* connection,
                   const Jal_CodeList* configurations = nullptr, const Jal_CodeList* resources = nullptr,
                   const Jal_CodeList* pous = nullptr);
    virtual ~Jal_CXmlImport();
    Jal_CXmlImport(const Jal_CXmlImport&) = delete;
    Jal_CXmlImport& operator=(const Jal_CXmlImport&) = delete;

    // The import working folder (empty when it cannot be used).
    const std::string& WorkingFolder() const { return m_strWorkFolder; }

    // 1 when the package was unpacked into the working folder, else 0.
    int32_t UnpackPackage(const std::string& package);
    // 0 failed, 1 done, 3 done with an IEC 61499 program among the POUs.
    int32_t ImportProject(const std::string& xmlFile);
    int32_t ImportConfig(const std::string& xmlFile, const std::string& configuration, long* reference);
    int32_t ImportResource(const std::string& xmlFile, const std::string& configuration,
                           const std::string& resource, long* reference);
    int32_t ImportPou(const std::string& xmlFile, const std::string& configuration, const std::string& resource,
                      const std::string& pou, long* reference);
    // Kinds 5 to 10; 1 or 0 (another kind imports nothing and gives 1).
    int32_t ImportSubDocument(const std::string& xmlFile, int32_t kind, const std::string& resource,
                              const std::string& configuration);
    int32_t ImportSubData(const std::string& package, int32_t resource);

    // The code of a name in a code list: the last two characters of the
    // first entry that matches, "11" when none does.
    static std::string ConfigurationCode(const Jal_CodeList* list, const std::string& name);
    static std::string PouCode(const Jal_CodeList* list, const std::string& name);

private:
    void Begin();
    int32_t End(int32_t result);
    void BuildContentList();
    void Trace(int number);
    std::string DocumentPath(const std::string& xmlFile) const;
    void Prepare(Quenxml_CWBTree& document);
    static int32_t Done(const Quenxml_CWBTree& document);

    std::string m_strProjectFolder, m_strBinFolder, m_strConnection;
    std::string* m_pContentList;
    int m_bKeepBackups, m_bReplace;
    Jal_ProgressWindow m_Window;
    const Jal_CodeList *m_pConfigurations, *m_pResources, *m_pPous;
    Jal_CWindowOutput m_Output;
    Jal_CJobSettings m_Settings;
    Jal_CJobFolders m_Folders;
    std::string m_strWorkFolder;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
    bool m_bConnected = false;
    std::FILE* m_pTrace = nullptr;
};
