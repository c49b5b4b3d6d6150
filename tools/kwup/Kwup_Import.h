#pragma once
// The decisions of the import wizard that touch the project or the disk: the
// result of a batch of imports, the project backup made before an import and
// the local file an upload from a target is written to.
#include <cstdint>
#include <string>

// The results of the import library's calls of one import, combined: a 0
// (failed), a 2 (ended without a result) or any other value that is not a
// success wins over 1 and 3, whatever order the calls come in; a 3 asks for
// the function block instances to be reselected, which is kept apart.
class Kwup_CImportResult {
public:
    void Add(int32_t result);
    // 1 when every call succeeded, else the first failing result.
    int32_t Result() const { return m_result; }
    bool Succeeded() const { return m_result == 1; }
    bool Reselect() const { return m_reselect; }

private:
    int32_t m_result = 1;
    bool m_reselect = false;
};

// Why `name` cannot name the backup folder beside the project in `folder`,
// "" when it can: it must be one folder name (no separator, not "." or
// "..") that names nothing yet.
std::string Kwup_CheckBackupName(const std::string& folder, const std::string& name);

// Copies the project folder `project` to `folder`/`name` through a temporary
// folder that is renamed once the copy is whole; false with `why` when the
// name is refused or any step fails (the temporary copy is then removed and
// nothing is left under the name).
bool Kwup_BackupProject(const std::string& project, const std::string& folder, const std::string& name,
                        std::string* why);

// The local file that the target's file `targetName` is uploaded to, in the
// folder of configuration `configuration` of the project: the last component
// of the name (with ".pxf" added when the name does not hold ".PXF"). False
// when the name holds a "..", is an absolute or drive path, or its last
// component is no plain file name.
bool Kwup_LocalUploadPath(const std::string& projectFolder, const std::string& configuration,
                          const std::string& targetName, std::string* path, std::string* elementName);
