#pragma once
// The import of a text resource package: unpack it, read its exchange text
// into a working copy of the project database, and put the copy and the
// resource's sources in place only when everything was read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "importexport/import/Jal_CImportDatabase.h"

class Jal_IImportQuestions;

class Jal_CResourceImport {
public:
    // Into the configuration of that reference.
    Jal_CResourceImport(std::string package, std::string projectFolder, int32_t configuration, int backup,
                        Jal_TraceFn progress, std::string connection);
    // Into the configuration of that name, under the given resource name and number.
    Jal_CResourceImport(std::string package, std::string projectFolder, std::string configuration,
                        std::string resourceName, int32_t resourceNumber, int backup, Jal_TraceFn progress,
                        std::string connection);

    // The questions of the reading (message boxes when none is given).
    void SetQuestions(Jal_IImportQuestions* questions) { m_pQuestions = questions; }
    ~Jal_CResourceImport();
    Jal_CResourceImport(const Jal_CResourceImport&) = delete;
    Jal_CResourceImport& operator=(const Jal_CResourceImport&) = delete;

    // 1 done, 2 cancelled by the user, 0 failed.
    int32_t Run(int32_t& configuration, int32_t& resource, int32_t& replaced);

private:
    bool Unpack();
    bool PrepareDatabase();
    // The sources into the resource's folder, then the working database over
    // the project's; the folder of a replaced resource is moved aside first
    // and put back when a copy fails.
    bool PutInPlace(const std::string& resourceName, const std::string& replacedConfiguration, bool replaced);
    // The old folder of a replaced resource: moved aside, then, once the
    // import is in place, kept as its backup or deleted.
    std::string MoveAsideReplacedFolder(const std::string& oldFolder);
    void ReplaceResourceFolder(const std::string& oldFolder, const std::string& aside);
    void Trace(int number);

    std::string m_strPackage, m_strProjectFolder, m_strConnection;
    int32_t m_lRefConfiguration = 0;
    std::string m_strConfigurationName, m_strResourceName;
    int32_t m_nResourceNumber = 0;
    bool m_bWithName = false;
    int m_nBackup;
    Jal_TraceFn m_pProgress;
    Jal_IImportQuestions* m_pQuestions = nullptr;
    std::string m_strTemporary, m_strWorkFolder;
    // "Jal_IMPORT_TRACE.TXT" of the run, when the settings' trace level is
    // not 0; the working folder then stays after the run.
    std::FILE* m_pTrace = nullptr;
};
