/*
 * Reads the installation settings through a short-lived data server and settles the jobs'
 * temporary folder, from which the working folder of the XML import is derived.
 */
#include "importexport/text/Jal_JobSettings.h"

#include "database/server/Ruk_CDataServer.h"
#include "importexport/package/Jal_WorkFolders.h"

Jal_CJobSettings::Jal_CJobSettings(const std::string& projectFolder) {
    Ruk_CDataServer settings(1, nullptr);
    std::string out, root, library, help, user, project, templates, simulation;
    if (settings.DsInitialization(out) == 1) {
        m_bRead = true;
        settings.DsGetInfoInitFile(root, m_strBinFolder, library, m_strTemporary, help, user, project, templates,
                                   simulation);
        if (!settings.DsGetTraceInfoInitFile(m_nTraceLevel)) m_nTraceLevel = 0;
    }
    // Also runs when initialization failed: the setting is then empty and the folder is chosen
    // from the fallbacks.
    m_strTemporary = Jal_CJobFolders::Temporary(m_strTemporary, projectFolder);
}

std::string Jal_XmlImportFolder(const std::string& projectFolder) {
    const std::string user = Jal_CJobFolders::UserFolder(Jal_CJobSettings(projectFolder).m_strTemporary);
    return user.empty() ? user : user + "/JalIMFiles";
}
