#pragma once
// The working folders of the import and export jobs. They keep their names
// (JalEXFiles, JalEXGroup, JalIMFiles) but live in a folder of the user's
// own, mode 0700, below the installation's temporary folder; one job at a
// time holds its lock.
#include <string>
#include <vector>

class Jal_CJobFolders {
public:
    // The folder that holds the working folders: "Jal-<uid>" below `temporary`,
    // made with mode 0700. Empty when it cannot be made or is not a folder of
    // this user with that mode (a link is not followed).
    static std::string UserFolder(const std::string& temporary);
    // The temporary folder of the jobs: the settings' temporary folder, else
    // TMP, else TEMP, else the project folder.
    static std::string Temporary(const std::string& settingsTemporary, const std::string& projectFolder);

    Jal_CJobFolders() = default;
    ~Jal_CJobFolders();
    Jal_CJobFolders(const Jal_CJobFolders&) = delete;
    Jal_CJobFolders& operator=(const Jal_CJobFolders&) = delete;

    // Takes the job lock of the user folder below `temporary`; false when the
    // folder cannot be made or another job holds the lock.
    bool Lock(const std::string& temporary);
    const std::string& Folder() const { return m_strFolder; }
    // A working folder below the user folder, made when missing (a link in
    // its place is refused); empty on failure.
    std::string Working(const std::string& name) const;

private:
    std::string m_strFolder;
    int m_nLock = -1;
};

// The POU sources of a folder ("*.stf" in any case), in name order.
std::vector<std::string> Jal_SourceFiles(const std::string& folder);
// Deletes every file of a folder (not its sub-folders); links are removed,
// never followed.
void Jal_DeleteFilesOf(const std::string& folder);
// Deletes the files of a folder, then the folder.
void Jal_RemoveFolder(const std::string& folder);
