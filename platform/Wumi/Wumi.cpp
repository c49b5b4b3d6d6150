#include "platform/Wumi/Wumi.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace paths = plat::paths;

namespace {

// Limits of the text files this module reads: anything larger is refused as
// malformed rather than read.
constexpr std::streamoff kMaxListFile = 64 * 1024;
constexpr std::streamoff kMaxScriptFile = 4 * 1024 * 1024;
constexpr size_t kMaxText = WUMI_VERSION_BUFFER - 1;

struct PatchStep {
    std::string from;
    std::string to;
    std::string script;
};

struct PatchList {
    std::string folder;  // where the scripts lie
    std::string installed;
    std::vector<PatchStep> steps;
};

using Aliases = std::map<std::string, std::string>;  // lower-case stored text -> version

std::optional<std::string> ReadFile(const std::string& path, std::streamoff maxSize) {
    auto real = paths::FindNoCase(path);
    if (!real || !paths::IsFile(*real)) return std::nullopt;
    std::ifstream in(*real, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > maxSize) return std::nullopt;
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(text.data(), size)) return std::nullopt;
    return text;
}

using plat::text::Trim;

// A version is 1 to 8 numbers of 1 to 9 digits separated by dots.
std::optional<std::vector<int32_t>> ParseVersion(const std::string& text) {
    std::vector<int32_t> parts;
    std::string number;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (number.empty() || number.size() > 9 || parts.size() >= 8) return std::nullopt;
            parts.push_back(static_cast<int32_t>(std::stol(number)));
            number.clear();
        } else if (text[i] >= '0' && text[i] <= '9') {
            number += text[i];
        } else {
            return std::nullopt;
        }
    }
    return parts;
}

// <0, 0, >0; missing trailing numbers count as 0 ("5.2" equals "5.2.0").
int Compare(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        int32_t x = i < a.size() ? a[i] : 0;
        int32_t y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool SameVersion(const std::string& a, const std::string& b) {
    auto x = ParseVersion(a);
    auto y = ParseVersion(b);
    return x && y && Compare(*x, *y) == 0;
}

// A script is named by a plain file name beside the patch list.
bool IsPlainFileName(const std::string& name) {
    return plat::paths::CheckName(name) == plat::paths::NameFault::None && name.find(':') == std::string::npos;
}

// Splits into meaningful lines: trimmed, without blank lines and comments.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        lines.push_back(line);
    }
    return lines;
}

bool SplitKey(const std::string& line, std::string& key, std::string& value) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = plat::text::ToLowerAscii(Trim(line.substr(0, eq)));
    value = Trim(line.substr(eq + 1));
    return true;
}

std::optional<PatchList> LoadPatchList(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto text = ReadFile(path, kMaxListFile);
    if (!text) return std::nullopt;
    PatchList list;
    list.folder = paths::DirName(path);
    for (const std::string& line : Lines(*text)) {
        std::string key, value;
        if (!SplitKey(line, key, value)) return std::nullopt;
        if (key == "version") {
            if (!list.installed.empty() || !ParseVersion(value) || value.size() > kMaxText)
                return std::nullopt;
            list.installed = value;
        } else if (key == "step") {
            PatchStep step;
            size_t a = value.find(';');
            size_t b = a == std::string::npos ? a : value.find(';', a + 1);
            if (b == std::string::npos) return std::nullopt;
            step.from = Trim(value.substr(0, a));
            step.to = Trim(value.substr(a + 1, b - a - 1));
            step.script = Trim(value.substr(b + 1));
            if (!ParseVersion(step.from) || !ParseVersion(step.to) || !IsPlainFileName(step.script))
                return std::nullopt;
            list.steps.push_back(step);
        } else {
            return std::nullopt;
        }
    }
    if (list.installed.empty()) return std::nullopt;
    return list;
}

// The version finder; a missing file means no aliases when `required` is
// false.
std::optional<Aliases> LoadAliases(const std::string& path, bool required) {
    auto text = path.empty() ? std::nullopt : ReadFile(path, kMaxListFile);
    if (!text) return required ? std::nullopt : std::optional<Aliases>(Aliases{});
    Aliases aliases;
    for (const std::string& line : Lines(*text)) {
        std::string key, value;
        size_t eq = line.find('=');
        if (eq == std::string::npos) return std::nullopt;
        key = plat::text::ToLowerAscii(Trim(line.substr(0, eq)));
        value = Trim(line.substr(eq + 1));
        if (!ParseVersion(value)) return std::nullopt;
        aliases.emplace(key, value);  // the first line for a text wins
    }
    return aliases;
}

std::string Resolve(const std::string& stored, const Aliases& aliases) {
    auto it = aliases.find(plat::text::ToLowerAscii(Trim(stored)));
    return it != aliases.end() ? it->second : Trim(stored);
}

// The steps from `version` up to the installed version; nullopt when the
// list gives no way there.
std::optional<std::vector<PatchStep>> Chain(const PatchList& list, const std::string& version) {
    std::vector<PatchStep> chain;
    std::string current = version;
    while (!SameVersion(current, list.installed)) {
        if (chain.size() >= list.steps.size()) return std::nullopt;  // a loop in the list
        const PatchStep* next = nullptr;
        for (const PatchStep& step : list.steps) {
            if (SameVersion(step.from, current)) {
                next = &step;
                break;
            }
        }
        if (!next) return std::nullopt;
        chain.push_back(*next);
        current = next->to;
    }
    return chain;
}

std::string DatabaseFile(const std::string& folderOrFile) {
    if (plat::text::EqualsNoCase(paths::Extension(folderOrFile), ".mdb") && paths::IsFile(folderOrFile))
        return folderOrFile;
    std::string path = paths::Join(folderOrFile, "PrjLibrary.mdb");
    auto real = paths::FindNoCase(path);
    return real ? *real : path;
}

std::optional<std::string> ReadDatabaseVersion(dao::Database& db) {
    dao::Recordset rs(&db);
    rs.OpenTable("Project");
    if (rs.IsEOF()) return std::nullopt;
    const dao::Value& v = rs.GetFieldValue("DBVersion");
    return v.IsNull() ? std::string() : v.AsText();
}

void Fill(char* buffer, const std::string& text) {
    if (!buffer) return;
    std::snprintf(buffer, WUMI_VERSION_BUFFER, "%s", text.substr(0, kMaxText).c_str());
}

// The version stored in the database, read without writing. A program
// killed while it committed leaves a hot journal that only a writable
// connection can roll back: then the file is opened for writing, which
// rolls it back as every later open of the project would.
std::optional<std::string> ReadStoredVersion(const std::string& file) {
    try {
        dao::Database db;
        db.Open(file, dao::kOpenReadOnly);
        return ReadDatabaseVersion(db);
    } catch (const dao::Exception& e) {
        if ((e.Code() & 0xFF) != SQLITE_READONLY || ::access(file.c_str(), W_OK) != 0) throw;
    }
    dao::Database db;
    db.Open(file);
    return ReadDatabaseVersion(db);
}

int32_t IsUpToDate(const char* folder, const char* patchListPath, char* projectVersion,
                   char* installedVersion) {
    Fill(projectVersion, "");
    Fill(installedVersion, "");
    if (!folder || !patchListPath) return WUMI_CANNOT_UPDATE;
    auto list = LoadPatchList(patchListPath);
    if (!list) return WUMI_CANNOT_UPDATE;
    Fill(installedVersion, list->installed);
    auto aliases =
        LoadAliases(paths::Join(paths::DirName(patchListPath), "FindPatchVersion.txt"), false);
    if (!aliases) return WUMI_CANNOT_UPDATE;

    std::optional<std::string> stored;
    try {
        stored = ReadStoredVersion(DatabaseFile(folder));
    } catch (const dao::Exception&) {
        return WUMI_CANNOT_UPDATE;
    }
    if (!stored) return WUMI_CANNOT_UPDATE;
    Fill(projectVersion, *stored);

    auto version = ParseVersion(Resolve(*stored, *aliases));
    auto installed = ParseVersion(list->installed);
    if (!version || !installed) return WUMI_CANNOT_UPDATE;
    int order = Compare(*version, *installed);
    if (order == 0) return WUMI_UP_TO_DATE;
    if (order > 0) return WUMI_NEWER;
    return Chain(*list, Resolve(*stored, *aliases)) ? WUMI_OUT_OF_DATE : WUMI_CANNOT_UPDATE;
}

int32_t Patch(const char* folder, const char* patchListPath, const char* versionFinderPath) {
    if (!folder || !patchListPath || !versionFinderPath) return 1;
    auto list = LoadPatchList(patchListPath);
    auto aliases = LoadAliases(versionFinderPath, true);
    if (!list || !aliases) return 1;

    dao::Database db;
    db.Open(DatabaseFile(folder));
    auto stored = ReadDatabaseVersion(db);
    if (!stored) return 1;
    const std::string version = Resolve(*stored, *aliases);
    auto parsed = ParseVersion(version);
    auto installed = ParseVersion(list->installed);
    if (!parsed || !installed || Compare(*parsed, *installed) > 0) return 1;
    if (Compare(*parsed, *installed) == 0 && *stored == list->installed) return 0;
    auto chain = Chain(*list, version);
    if (!chain) return 1;

    // Every script is read before anything is changed.
    std::vector<std::string> scripts;
    for (const PatchStep& step : *chain) {
        auto sql = ReadFile(paths::Join(list->folder, step.script), kMaxScriptFile);
        if (!sql) return 1;
        scripts.push_back(*sql);
    }
    dao::Transaction transaction(db);
    for (const std::string& sql : scripts)
        if (!Trim(sql).empty()) db.Execute(sql);
    db.Execute("UPDATE \"Project\" SET \"DBVersion\" = :Version", {{"Version", list->installed}});
    transaction.Commit();
    return 0;
}

}  // namespace

extern "C" WUMI_API int32_t Wumi_IsUpToDate(const char* databaseFolder, const char* patchListPath,
                                            char* projectVersion, char* installedVersion,
                                            const char* password) {
    (void)password;
    try {
        return IsUpToDate(databaseFolder, patchListPath, projectVersion, installedVersion);
    } catch (...) {
        return WUMI_CANNOT_UPDATE;
    }
}

extern "C" WUMI_API int32_t Wumi_PatchDataBase(const char* const* databaseFolder,
                                               const char* const* password, int32_t mode,
                                               const char* patchListPath,
                                               const char* versionFinderPath, int32_t option1,
                                               int32_t option2) {
    (void)password, (void)mode, (void)option1, (void)option2;
    if (!databaseFolder) return 1;
    try {
        return Patch(*databaseFolder, patchListPath, versionFinderPath);
    } catch (...) {
        // A failed statement rolled the transaction back.
        return 1;
    }
}
