#pragma once
// The text export of one resource: the exchange text "Jal_RES.TXT" with the
// resource's POU sources, grouped, compressed and wrapped in a module header.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "importexport/package/Jal_WorkFolders.h"
#include "importexport/text/Jal_ResourceInfo.h"
#include "importexport/text/Jal_TextWriters.h"

using Jal_ProgressFn = void (*)(const char* text, int32_t value);

class Jal_CTextExport {
public:
    Jal_CTextExport(std::string packagePath, std::string projectFolder, int32_t resource, int withTarget,
                    Jal_ProgressFn progress, std::string connection);
    virtual ~Jal_CTextExport();

    // 1 when the package was written, else 0.
    int32_t Run();

    // Where the job works (valid once Run has taken the folders).
    const std::string& WorkingFolder() const { return m_strWorkFolder; }

private:
    bool Extract();
    bool WriteText();
    bool ReadResourceInfo();
    bool CopySources();
    bool WritePackage();
    void Trace(int number);
    void Cleanup();

    std::string m_strPackagePath, m_strProjectFolder, m_strConnection;
    int32_t m_lRefResource;
    int m_nWithTarget;
    Jal_ProgressFn m_pProgress;
    std::string m_strTemporary, m_strBinFolder;
    int32_t m_nTraceLevel = 0;
    Jal_CJobFolders m_Folders;
    std::string m_strWorkFolder, m_strGroupFolder;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
    Jal_CVersionWriter m_Version;
    std::unique_ptr<Jal_CTypeWriter> m_pTypes;
    std::unique_ptr<Jal_CDefineWriter> m_pDefines;
    std::unique_ptr<Jal_CResWriter> m_pResource;
    Jal_CUsedTypes m_UsedTypes;
    Jal_CResourceInfo m_Info;
    bool m_bConnected = false;
    std::FILE* m_pTrace = nullptr;
};
