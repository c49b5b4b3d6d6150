// The exchange document of a whole project (kind 0, "urn:project"): the
// project row, a file header, its libraries, all its own data types, its
// configurations (each in a configuration document of its own,
// "<configuration>.xml") and its defined words.
//
// Export: MakeFromDatabase and SaveToXML. Import: LoadFromXML and
// WriteToDatabase into the open project, inside a backup of its database.
// The alarm and trend columns of the project row travel with it; the
// workbench networks travel with the connections of the configuration
// documents.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "xml/Quenxml_CWBTree.h"

namespace dao {
class Recordset;
}

class Quenxml_CProjectTree : public Quenxml_CWBTree {
public:
    Quenxml_CProjectTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                         Quenxml_IOutput* output, Ruk_CDataServer* dataServer, int import);
    // The same for the project sub-documents, of their own kinds.
    Quenxml_CProjectTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                         uint16_t documentType, Quenxml_IOutput* output, Ruk_CDataServer* dataServer, int import);

    int MakeFromDatabase(int32_t projectRef, int withNestedDocuments, int dependentFiles);
    // The project reference on success, 0 on failure (the project is then
    // as before).
    int32_t WriteToDatabase(int32_t projectRef, int replace, const char* projectName, int dependentFiles);
    const std::string& GetPassword() const { return m_strPassword; }
    // Folders move nowhere for a project document.
    int RenameDir(const std::string&, const std::string&) override { return 1; }

    struct AlarmColumn;

private:
    // The alarm product's settings of the project row, with the product's
    // tables only; a database error is reported and leaves them out.
    void MakeAlarmSettings(Quenxml_CElement* root, int32_t projectRef);
    void WriteAlarmSettings(Quenxml_CElement* root, int32_t projectRef);
    void WithAlarmColumns(int32_t projectRef, const std::function<void(dao::Recordset&, const AlarmColumn&)>& each,
                          bool edit);
    int MakeConfigurationsFromDatabase(Quenxml_CElement* root, int withNestedDocuments, int dependentFiles);
    // Deletes the workbench networks no configuration the import keeps is
    // connected to.
    void DeleteUnusedNetworks(int replace);
    int WriteConfigurationsToDatabase(Quenxml_CElement* root, int32_t projectRef, int replace, int dependentFiles);

    // The targets' I/O devices and the parameters of the targets' functions
    // and blocks that have a user-defined type, with the type's name, kept
    // before the import writes and deletes types; after it each is given
    // the type that bears that name then (none when the import removed it).
    void BackupTargetData();
    void RestoreTargetData();

    std::string m_strPassword;
    std::string m_strProductVersion;
    std::vector<std::pair<int32_t, std::string>> m_deviceTypes;     // device, type name
    std::vector<std::pair<int32_t, std::string>> m_parameterTypes;  // parameter, type name
};
