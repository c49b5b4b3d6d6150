#pragma once
// The folders of the generation-3 make tool and its ini file "VMO.INI".
//
// The tool works with short paths of limited length. Before a generation-3
// build, Ruk_CVmoIni takes the tool's folders from the workbench ini file
// ("PyxBin", "PyxTmp" of section "KV377") and the project folder, takes the
// short form of each (the normalised path of an existing folder), stands a
// substituted drive in for a project or library folder whose short form is
// still too long, makes the folders, writes "VMO.INI" and stores its path in
// the user's registry, where the tool looks for it.
//
// A substituted drive is a symbolic link named by its letter in a folder of
// the user ("vd" in the user's runtime folder, plat::folders::RuntimeFolder),
// standing for the folder; the drive's text is the link's path.
#include <cstdint>
#include <optional>
#include <string>

#include "toolchain/gen3/Vmo3GenReport.h"

class Ruk_CVmoIni : public Vmo3GenCReporter {
public:
    Ruk_CVmoIni();
    Ruk_CVmoIni(ERR_CError* error, Tov_IBuildObserver* window);

    // Works out and makes the folders, writes the tool ini file and its
    // registry value; adds this object's errors to `errorCount`. Non-zero
    // when at least one key of the tool ini file was written.
    int32_t WriteInitFile(const std::string& projectFolder, int32_t* errorCount,
                          const std::string& libraryFolderSetting);

    static std::string GetAplFolder();
    static std::string GetLibFolder();
    static std::string GetExeFolder();
    static std::string GetTmpFolder();
    static int32_t IsReady();

    // Makes the folder and every missing folder above it.
    static void CreateFolderPath(const std::string& path);
    // The short form of an existing path: normalised, without a trailing
    // separator; none when the path does not exist.
    static std::optional<std::string> ShortForm(const std::string& path);
    // The folder of the substituted drives; empty when it is not the
    // user's own (another user could write into it).
    static std::string DriveFolder();

private:
    int32_t _LocateFolders(const std::string& projectFolder, std::string& toolIni,
                           const std::string& librarySetting);
    int32_t _ReadInitFile(std::string projectFolder, const std::string& iniPath,
                          const std::string& librarySetting);
    void _SubstituteLongPath(std::string& path, const std::string& iniPath, const char* key);
    void _DefineSubstDrive(std::string& path, const std::string& iniPath, const char* key);
    void _ReportFolderError(const std::string& kind, int32_t number, const std::string& path);
    void _ReportInfo(int32_t number, const std::string& first, const std::string& second);
};

// The registry value that tells the make tool where "VMO.INI" is: the
// default value of "SOFTWARE\BrimsteadVelmora\VelmoraPRO" of the user.
int32_t SetToolIniRegistry(const std::string& path);
int32_t ClearToolIniRegistry();
