/*
 * Copies the display project's files into one flat export folder and spreads them out again on
 * import, steered by static paths and flags that all objects share. An export calls
 * InitExportPath, then creates an object, which derives its root folder from the static project
 * path, then calls ExportVelscopeFiles; RFind picks the files and _CopyFile flattens their paths.
 * An import calls InitImportPath and ImportVelscopeFiles, where RFindImport splits the flattened
 * names into folders. Without the matching init call neither walk copies anything.
 */
#include "xml/Quenxml_VelscopeDependencies.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"

namespace fs = std::filesystem;

std::string Quenxml_VelscopeDependencies::_m_strVelscopePrjPath;
std::string Quenxml_VelscopeDependencies::_m_strToDir;
std::string Quenxml_VelscopeDependencies::_m_strPrjGroupDir;
std::string Quenxml_VelscopeDependencies::_m_strFromDir;
Ruk_CDataServer* Quenxml_VelscopeDependencies::m_pDataServer = nullptr;
Quenxml_IOutput* Quenxml_VelscopeDependencies::m_pOutput = nullptr;
// RFind and RFindImport return at once while their flag is 0, so the init call of the direction
// wanted must come first.
int Quenxml_VelscopeDependencies::_m_bExportIniTilalized = 0;
int Quenxml_VelscopeDependencies::_m_bImportIniTilalized = 0;

void Quenxml_VelscopeDependencies::InitExportPath(const std::string& velscopeProjectPath,
                                                  const std::string& exportFolder, const std::string& groupFolder,
                                                  Quenxml_IOutput* output) {
    _m_strVelscopePrjPath = plat::paths::ToNative(velscopeProjectPath);
    _m_strToDir = exportFolder;
    _m_strPrjGroupDir = groupFolder;
    m_pOutput = output;
    _m_bExportIniTilalized = 1;
}

void Quenxml_VelscopeDependencies::InitImportPath(const std::string& projectFolder, const std::string& importFolder,
                                                  Ruk_CDataServer* dataServer) {
    m_pDataServer = dataServer;
    // The same static is the target folder of both directions: the export folder after
    // InitExportPath, the project folder after this call. Only one direction can therefore be set
    // up at a time.
    _m_strToDir = projectFolder;
    _m_strFromDir = importFolder;
    _m_bImportIniTilalized = 1;
}

void Quenxml_VelscopeDependencies::CleanPath() {
    _m_strVelscopePrjPath.clear();
    _m_strToDir.clear();
    _m_strPrjGroupDir.clear();
    _m_strFromDir.clear();
    _m_bExportIniTilalized = _m_bImportIniTilalized = 0;
    m_pDataServer = nullptr;
    m_pOutput = nullptr;
}

// The root is what stands before the first "/velscope/" in any letter case: "/p/Velscope/Main"
// gives "/p". It is taken once, here, so InitExportPath has to run before the object is created.
Quenxml_VelscopeDependencies::Quenxml_VelscopeDependencies() {
    if (!_m_bExportIniTilalized) return;
    const int at = _FindNoCase(_m_strVelscopePrjPath, "/velscope/");
    if (at >= 0) m_strRootFolder = _m_strVelscopePrjPath.substr(0, static_cast<size_t>(at));
}

Quenxml_VelscopeDependencies::~Quenxml_VelscopeDependencies() {
    m_pDataServer = nullptr;
    _m_strVelscopePrjPath.clear();
    _m_strToDir.clear();
    _m_strPrjGroupDir.clear();
    _m_bExportIniTilalized = _m_bImportIniTilalized = 0;
}

int Quenxml_VelscopeDependencies::_FindNoCase(const std::string& text, const std::string& part) {
    const size_t at = plat::text::ToLowerAscii(text).find(plat::text::ToLowerAscii(part));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void Quenxml_VelscopeDependencies::ExportVelscopeFiles() {
    if (_m_strVelscopePrjPath.empty()) return;
    // The ".had" files first: the folder of the last one found is the one
    // the second pass searches.
    m_bHadPass = 1;
    RFind(_m_strVelscopePrjPath);
    m_bHadPass = 0;
    RFind(_m_strVelscopePrjPath);
}

// Walks one folder and, by recursion, its subfolders, doing the work of the pass that m_bHadPass
// selects.
void Quenxml_VelscopeDependencies::RFind(const std::string& folder) {
    if (!_m_bExportIniTilalized) return;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) entries.push_back(entry);
    // Directory iteration has no defined order. Sorting fixes which ".had" file counts as the last
    // one found.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        // The first pass sees only the entries that match "*.had".
        const bool had = name.size() >= 4 && _FindNoCase(name.substr(name.size() - 4), ".had") == 0;
        if (m_bHadPass && !had) continue;
        if (entry.is_directory(error)) RFind(entry.path().string());
        if (_BFindNoCase(name, ".had") && m_bHadPass) {
            _m_strVelscopePrjPath = folder;
            _CopyFile(entry.path().string());
        } else if (_BFindNoCase(name, ".gif") || _BFindNoCase(name, ".jpg") || _BFindNoCase(name, ".RCP") ||
                   _BFindNoCase(name, ".HSL")) {
            // The screen scripts (".HSL", below "hgapp/Script") travel too:
            // without them the imported display project has nothing for the
            // viewer to run.
            _CopyFile(entry.path().string());
        }
    }
}

// Cuts off the root folder and its slash, then turns slashes into points. With root "/p", the file
// "/p/velscope/P/S/F.gif" becomes "velscope.P.S.F.gif".
void Quenxml_VelscopeDependencies::_CopyFile(const std::string& path) {
    std::string relative = path;
    if (path.size() > m_strRootFolder.size()) relative = path.substr(m_strRootFolder.size() + 1);
    std::replace(relative.begin(), relative.end(), '/', '.');
    std::error_code error;
    // With copy_options::none an existing target counts as a failure, so a file already in the
    // export folder is kept and the error line is written if there is an output.
    if (!fs::copy_file(path, plat::paths::Join(_m_strToDir, relative), fs::copy_options::none, error) && m_pOutput)
        m_pOutput->OutputLine("xml: File copy error;", Quenxml_IOutput::kErrorLine);
}

void Quenxml_VelscopeDependencies::ImportVelscopeFiles() { RFindImport(_m_strFromDir); }

// Looks only at the regular files directly in the folder, since the export puts everything on one
// level.
void Quenxml_VelscopeDependencies::RFindImport(const std::string& folder) {
    if (!_m_bImportIniTilalized) return;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        if (!_BFindNoCase(name, "velscope") || std::count(name.begin(), name.end(), '.') < 2) continue;
        // Every point but the last separates a folder. Each part must stand
        // as one name below the project folder.
        const size_t last = name.rfind('.');
        std::vector<std::string> parts;
        size_t from = 0;
        // For "velscope.P.S.F.gif" the loop collects "velscope", "P" and "S" and stops at the last
        // point, which leaves "F.gif" as the file name.
        for (size_t at = name.find('.'); at < last; at = name.find('.', from)) {
            parts.push_back(name.substr(from, at - from));
            from = at + 1;
        }
        const std::string file = name.substr(from);
        std::string target = _m_strToDir;
        bool valid = true;
        for (const std::string& part : parts) {
            const auto joined = plat::paths::JoinName(target, part);
            if (!joined) {
                valid = false;
                break;
            }
            target = *joined;
        }
        const auto destination = valid ? plat::paths::JoinName(target, file) : std::nullopt;
        if (!destination) continue;
        // The folders must exist before the copy. An existing project file is replaced, and a
        // failure goes into the error code, so the loop continues with the next file.
        fs::create_directories(target, error);
        fs::copy_file(entry.path(), *destination, fs::copy_options::overwrite_existing, error);
    }
}
