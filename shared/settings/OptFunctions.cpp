/*
 * Finds the installation's folders, options and per-user settings. Base folders come from the
 * registry; other folders and the options come from an ini file, which is itself located through
 * one of the registry folders. Most folder queries first put a computed default into the result
 * and then try to replace it, so a return of 0 can still come with a usable path. User settings
 * are looked up in the user's own file, then in a shared default file, then in a built-in table.
 * The small path and number helpers at the end serve all of these.
 */
#include "shared/settings/OptFunctions.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/folders/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"
#include "platform/text/Text.h"

namespace {

using plat::registry::Hive;
namespace paths = plat::paths;

// The size counts a terminating zero, as for a character buffer: size 5 keeps 4 characters. Size 0
// means no limit.
std::string Cut(std::string text, size_t bufferSize) {
    if (bufferSize > 0 && text.size() > bufferSize - 1) text.resize(bufferSize - 1);
    return text;
}

// Reads a string value of the machine-wide hive that fits the path buffer.
bool ReadRegString(const std::string& subKey, const std::string& valueName, std::string& out) {
    // A failure at any step leaves out as it was, which lets callers keep a default in it.
    plat::registry::Key key;
    if (OPT_OpenRegKey(key, subKey, false) != plat::registry::kSuccess) return false;
    std::string value;
    int32_t rc = OPT_QueryRegString(key, valueName, value);
    key.Close();
    if (rc != plat::registry::kSuccess) return false;
    out = value;
    return true;
}

// A registry value that names an existing folder.
bool ReadRegFolder(const std::string& valueName, std::string& out) {
    std::string value;
    if (!ReadRegString(OPT_REG_PRODUCT_KEY, valueName, value) || value.empty()) return false;
    // A value that names a folder no longer there is treated like a missing one, so the caller
    // goes on to its next source.
    if (!paths::IsDirectory(value)) return false;
    out = value;
    return true;
}

// The shell folder plus the product folder name.
int ShellProductFolder(plat::folders::ShellFolder which, std::string& out, bool noCreate) {
    std::string shell = plat::folders::GetShellFolder(which, true);
    if (shell.empty()) {
        out.clear();
        return 0;
    }
    AppendPathPart(shell, OPT_PRODUCT_FOLDER_NAME);
    // The result of the creation is not looked at: the path is handed back even when the folder
    // could not be made.
    if (!noCreate) OPT_PrepareFolder(shell);
    out = shell;
    return 1;
}

// Derived folder: base + part, empty when the base is unknown.
std::string Derive(const std::string& base, const std::string& part) {
    // An empty base has to be caught here, because AppendPathPart would turn it and "Bin" into
    // "/Bin", a folder at the root of the file system.
    if (base.empty()) return std::string();
    std::string out = base;
    AppendPathPart(out, part);
    return out;
}

// Names the ini key of the folder kinds that are stored in the ini file. Null for the others, for
// which OPT_GetFolder and OPT_SetFolder then return 0 unless they handled the kind before.
const char* FolderIniKey(int kind) {
    switch (kind) {
        case OPT_FOLDER_ROOT: return "Pyx";
        case OPT_FOLDER_BIN: return "PyxBin";
        case OPT_FOLDER_TMP: return "PyxTmp";
        case OPT_FOLDER_HELP: return "PyxHelp";
        case OPT_FOLDER_USER: return "PyxUser";
        case OPT_FOLDER_PROJECT: return "PyxPrj";
        case OPT_FOLDER_TEMPLATE: return "PyxTpl";
        case OPT_FOLDER_SIMUL: return "PyxSimul";
        case OPT_FOLDER_LIBRARY: return "PyxLib";
        default: return nullptr;
    }
}

// Where one user setting is stored, and the text used when neither ini file has it.
struct UserValueKey {
    const char* section;
    const char* key;
    const char* def;
};

// Indexed directly by the value number, so the rows must stay in the order of those numbers.
constexpr UserValueKey kUserValues[OPT_USER_VALUE_COUNT] = {
    {"Workspace", "UILanguage", "9"},
    {"COLOR_FONT", "FBDFontName", "Arial"},
    {"COLOR_FONT", "FBDFontSize", "10"},
    {"COLOR_FONT", "LDFontName", "Arial"},
    {"COLOR_FONT", "LDFontSize", "10"},
};

// The file when it exists under another letter case, else the path as built.
std::string ExistingOrAsBuilt(const std::string& path) {
    if (auto found = paths::FindNoCase(path)) return *found;
    return path;
}

bool MatchNoCase(const char* pattern, const char* text) {
    // Case-blind match of '*' and '?' wildcards.
    const char* starP = nullptr;
    const char* starT = nullptr;
    while (*text) {
        // Remembers the star and the text position it was met at, and first lets the star stand
        // for nothing.
        if (*pattern == '*') {
            starP = pattern++;
            starT = text;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) ==
                       std::tolower(static_cast<unsigned char>(*text))) {
            ++pattern;
            ++text;
        } else if (starP) {
            // Mismatch after a star: the star takes one more character and the rest is tried
            // again. For "*.ini" and "a.b.ini" the first '.' matches, 'i' fails against 'b', and
            // the retries reach the second '.'. Only the latest star needs to be remembered.
            pattern = starP + 1;
            text = ++starT;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
// Ini file and ini values

int OPT_FindIniFile(std::string& fullPath) {
    // The folder asked for here must be one that OPT_GetFolder finds without the ini file; a kind
    // stored in the file would call back into this function without end. When its registry value
    // is missing the search ends at once, and the module's folder is not tried either.
    std::string first;
    if (!OPT_GetFolder(OPT_FOLDER_APPDATA_BIN, first)) return 0;
    return OPT_SearchFile(OPT_INI_FILE_NAME, first, fullPath);
}

// The platform's Windows and System folders have no counterpart here; the
// search ends with the module's folder.
int OPT_SearchFile(const std::string& fileName, const std::string& firstFolder, std::string& out) {
    // The given folder wins; the module's folder is only searched when the file is not there.
    if (!firstFolder.empty() && OPT_FindFileInFolder(firstFolder, fileName, out)) return 1;
    return OPT_FindFileInFolder(paths::ModuleDir(), fileName, out);
}

int OPT_FindFileInFolder(const std::string& folder, const std::string& fileName, std::string& out) {
    if (folder.empty() || fileName.empty() || !paths::IsDirectory(folder)) return 0;
    std::string candidate = paths::ToNative(folder);
    AddTrailingBackslash(candidate);
    candidate += fileName;
    // An exact match is taken before any name that differs in case. On a file system that tells
    // cases apart, "A.ini" and "a.ini" can exist side by side.
    if (paths::IsFile(candidate)) {
        out = candidate;
        return 1;
    }
    // Only the file name is looked up without case; the folder stands as given.
    DIR* dir = ::opendir(paths::ToNative(folder).c_str());
    if (!dir) return 0;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        if (plat::text::EqualsNoCase(e->d_name, fileName)) {
            std::string path = paths::ToNative(folder);
            AddTrailingBackslash(path);
            path += e->d_name;
            // A directory of the same name is passed over and the search goes on.
            if (paths::IsFile(path)) {
                found = path;
                break;
            }
        }
    }
    ::closedir(dir);
    if (!found) return 0;
    out = *found;
    return 1;
}

int OPT_ReadIniString(const std::string& iniPath, const std::string& section,
                      const std::string& key, std::string& out, size_t maxChars) {
    if (iniPath.empty()) return 0;
    // The empty default makes a missing key and an empty value look the same: both return 0 and
    // leave out untouched. A longer value is cut to maxChars - 1 characters, not refused.
    std::string value = Cut(plat::profile::GetString(paths::ToNative(iniPath), section, key, ""),
                            maxChars);
    if (value.empty()) return 0;
    out = value;
    return 1;
}

int OPT_ReadIniValue(const std::string& iniPath, const std::string& section,
                     const std::string& key, std::string& out) {
    return OPT_ReadIniString(iniPath, section, key, out, OPT_MAX_PATH);
}

// ---------------------------------------------------------------------------
// Folders

int OPT_GetProgramFilesFolder(std::string& out, bool noCreate) {
    return ShellProductFolder(plat::folders::ShellFolder::ProgramFiles, out, noCreate);
}

int OPT_GetCommonDocumentsFolder(std::string& out, bool noCreate) {
    return ShellProductFolder(plat::folders::ShellFolder::CommonDocuments, out, noCreate);
}

int OPT_GetCommonAppDataFolder(std::string& out, bool noCreate) {
    return ShellProductFolder(plat::folders::ShellFolder::CommonAppData, out, noCreate);
}

int OPT_GetProjectsFolder(std::string& out, bool noCreate) {
    // Two registry values are tried in this order, and each counts only if its folder exists.
    // After that the common documents folder is used. The result is 1 in every case, so a folder
    // that cannot be determined shows only as an empty out.
    if (ReadRegFolder("BrimsteadNewProjectsPath", out) || ReadRegFolder("BrimsteadProjectsPath", out))
        return 1;
    OPT_GetCommonDocumentsFolder(out, noCreate);
    return 1;
}

int OPT_GetAppDataFolder(std::string& out, bool noCreate) {
    if (ReadRegFolder("BrimsteadAppDta", out)) return 1;
    OPT_GetCommonAppDataFolder(out, noCreate);
    return 1;
}

int OPT_GetDocDataFolder(std::string& out, bool noCreate) {
    if (ReadRegFolder("BrimsteadDocDta", out)) return 1;
    OPT_GetCommonDocumentsFolder(out, noCreate);
    return 1;
}

int OPT_PrepareFolder(const std::string& path) {
    return paths::CreateDirectories(path) ? 1 : 0;
}

// Computes the folder from the shell folders alone, without registry values or the ini file, by
// calling itself for the parent kind. The template folder, for example, goes through project,
// edition documents and documents, giving the common documents folder, product name, edition name,
// "Prj" and "Tpl". An unknown shell folder makes the whole chain empty, and so does an unknown
// kind.
void OPT_GetDefaultFolder(int kind, std::string& out, bool noCreate) {
    // Each derived kind computes its base with the same flag, so a chain
    // creates every level in turn.
    auto derived = [&](int base, const std::string& part) {
        std::string b;
        OPT_GetDefaultFolder(base, b, noCreate);
        std::string r = Derive(b, part);
        if (!noCreate && !r.empty()) OPT_PrepareFolder(r);
        return r;
    };
    switch (kind) {
        case OPT_FOLDER_PRODUCT: OPT_GetProgramFilesFolder(out, noCreate); break;
        case OPT_FOLDER_PROJECTS:
        case OPT_FOLDER_DOCDATA: OPT_GetCommonDocumentsFolder(out, noCreate); break;
        case OPT_FOLDER_APPDATA: OPT_GetCommonAppDataFolder(out, noCreate); break;
        case OPT_FOLDER_ROOT: out = derived(OPT_FOLDER_PRODUCT, OPT_EDITION_FOLDER_NAME); break;
        case OPT_FOLDER_EDITION_DOCDATA: out = derived(OPT_FOLDER_DOCDATA, OPT_EDITION_FOLDER_NAME); break;
        case OPT_FOLDER_EDITION_APPDATA: out = derived(OPT_FOLDER_APPDATA, OPT_EDITION_FOLDER_NAME); break;
        case OPT_FOLDER_BIN: out = derived(OPT_FOLDER_ROOT, "Bin"); break;
        case OPT_FOLDER_APPDATA_BIN: out = derived(OPT_FOLDER_EDITION_APPDATA, "Bin"); break;
        case OPT_FOLDER_TMP: out = derived(OPT_FOLDER_EDITION_APPDATA, "Tmp"); break;
        case OPT_FOLDER_HELP: {
            std::string shared = derived(OPT_FOLDER_PRODUCT, "Shared");
            out = Derive(shared, "Help 5.2/English");
            if (!noCreate && !out.empty()) OPT_PrepareFolder(out);
            break;
        }
        case OPT_FOLDER_USER: out = derived(OPT_FOLDER_EDITION_APPDATA, "User"); break;
        case OPT_FOLDER_PROJECT: out = derived(OPT_FOLDER_EDITION_DOCDATA, "Prj"); break;
        case OPT_FOLDER_TEMPLATE: out = derived(OPT_FOLDER_PROJECT, "Tpl"); break;
        case OPT_FOLDER_SIMUL: out = derived(OPT_FOLDER_ROOT, "Simul"); break;
        case OPT_FOLDER_APPDATA_SIMUL: out = derived(OPT_FOLDER_EDITION_APPDATA, "Simul"); break;
        case OPT_FOLDER_BITMAPS: out = derived(OPT_FOLDER_EDITION_DOCDATA, "Bitmaps"); break;
        default: out.clear(); break;
    }
}

void OPT_GetDefaultFolderPath(int kind, std::string& out) { OPT_GetDefaultFolder(kind, out, true); }

int OPT_GetFolder(int kind, std::string& out) {
    // The default goes in first, and the branches below overwrite it only when they find
    // something. The return value therefore tells whether the folder was configured, not whether
    // out is filled. The flag true keeps a query from creating folders.
    OPT_GetDefaultFolder(kind, out, true);
    switch (kind) {
        case OPT_FOLDER_PRODUCT: {
            std::string value;
            // Unlike the projects and data folders, this value is accepted without checking that
            // the folder exists.
            if (ReadRegString(OPT_REG_PRODUCT_KEY, "BrimsteadNewProductPath", value) && !value.empty()) {
                out = value;
                return 1;
            }
            return 0;
        }
        case OPT_FOLDER_PROJECTS: return OPT_GetProjectsFolder(out, true);
        case OPT_FOLDER_APPDATA: return OPT_GetAppDataFolder(out, true);
        case OPT_FOLDER_DOCDATA: return OPT_GetDocDataFolder(out, true);
        case OPT_FOLDER_EDITION_DOCDATA:
        // The two edition kinds share the code and differ only in the value name. They are the
        // base of the derived kinds below, and the ini file is found through the application data
        // one.
        case OPT_FOLDER_EDITION_APPDATA: {
            std::string value;
            const char* name = kind == OPT_FOLDER_EDITION_DOCDATA ? "VelmoraDocDta" : "VelmoraAppDta";
            if (ReadRegString(OPT_REG_EDITION_KEY, name, value) && !value.empty()) {
                out = value;
                return 1;
            }
            return 0;
        }
        case OPT_FOLDER_APPDATA_BIN:
        case OPT_FOLDER_APPDATA_SIMUL:
        case OPT_FOLDER_BITMAPS: {
            int base = kind == OPT_FOLDER_BITMAPS ? OPT_FOLDER_EDITION_DOCDATA : OPT_FOLDER_EDITION_APPDATA;
            const char* part = kind == OPT_FOLDER_APPDATA_BIN ? "Bin"
                               : kind == OPT_FOLDER_APPDATA_SIMUL ? "Simul"
                                                                  : "Bitmaps";
            std::string b;
            int rc = OPT_GetFolder(base, b);
            // When the base is not configured, out keeps the default computed at the top, and the
            // 0 is passed on.
            if (rc) out = Derive(b, part);
            return rc;
        }
        default: break;
    }
    const char* iniKey = FolderIniKey(kind);
    if (!iniKey) return 0;
    std::string ini;
    // From here on the kinds depend on the ini file. When the file or the key is missing, the
    // default stays in out.
    if (!OPT_FindIniFile(ini)) return 0;
    return OPT_ReadIniValue(ini, OPT_INI_SECTION_FOLDERS, iniKey, out);
}

// Writes to the place OPT_GetFolder reads first for the same kind. The path is not checked here: a
// projects or data folder that does not exist is stored, but reading passes over it until it does.
int OPT_SetFolder(int kind, const std::string& path) {
    switch (kind) {
        case OPT_FOLDER_PRODUCT: return OPT_WriteRegString(OPT_REG_PRODUCT_KEY, "BrimsteadNewProductPath", path);
        case OPT_FOLDER_PROJECTS: return OPT_WriteRegString(OPT_REG_PRODUCT_KEY, "BrimsteadNewProjectsPath", path);
        case OPT_FOLDER_APPDATA: return OPT_WriteRegString(OPT_REG_PRODUCT_KEY, "BrimsteadAppDta", path);
        case OPT_FOLDER_DOCDATA: return OPT_WriteRegString(OPT_REG_PRODUCT_KEY, "BrimsteadDocDta", path);
        case OPT_FOLDER_EDITION_DOCDATA: return OPT_WriteRegString(OPT_REG_EDITION_KEY, "VelmoraDocDta", path);
        case OPT_FOLDER_EDITION_APPDATA: return OPT_WriteRegString(OPT_REG_EDITION_KEY, "VelmoraAppDta", path);
        // These three follow their edition folder and have no entry of their own, so the call
        // succeeds without storing anything.
        case OPT_FOLDER_APPDATA_BIN:
        case OPT_FOLDER_APPDATA_SIMUL:
        case OPT_FOLDER_BITMAPS: return 1;
        default: break;
    }
    const char* iniKey = FolderIniKey(kind);
    if (!iniKey) return 0;
    std::string ini;
    // The ini file is not created here; without an existing one the path cannot be stored.
    if (!OPT_FindIniFile(ini)) return 0;
    return plat::profile::WriteString(ini, OPT_INI_SECTION_FOLDERS, iniKey, path) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Options

bool OPT_GetOptionKey(int option, std::string& section, std::string& key) {
    // Indexed by the option number, each row holding section and key, so the order of the rows
    // must match the numbers.
    static constexpr const char* kKeys[OPT_OPTION_COUNT][2] = {
        {"KV377", "PyxCopyDeviceInst"},
        {"KV377", "PyxTraceImportExport"},
        {"Settings", "FBDBehaviorModeEnable"},
        {"Settings", "Velmora5"},
        {"Settings", "EnglishOnly"},
    };
    if (option < 0 || option >= OPT_OPTION_COUNT) return false;
    section = kKeys[option][0];
    key = kKeys[option][1];
    return true;
}

void OPT_GetDefaultOption(int option, int32_t& out) {
    // An unknown option leaves out alone here, while the text variant below clears it.
    if (option < 0 || option >= OPT_OPTION_COUNT) return;
    out = option == OPT_OPTION_COPY_DEVICE_INSTANCES ? 1 : 0;
}

void OPT_GetDefaultOptionText(int option, std::string& out) {
    if (option < 0 || option >= OPT_OPTION_COUNT) {
        out.clear();
        return;
    }
    out = option == OPT_OPTION_COPY_DEVICE_INSTANCES ? "1" : "0";
}

int OPT_GetOptionText(int option, std::string& out) {
    // The default is already in out when a later step returns 0, since OPT_ReadIniString changes
    // out only on success.
    OPT_GetDefaultOptionText(option, out);
    std::string section, key, ini;
    if (!OPT_GetOptionKey(option, section, key)) return 0;
    if (!OPT_FindIniFile(ini)) return 0;
    return OPT_ReadIniString(ini, section, key, out, OPT_MAX_TEXT);
}

int OPT_GetOptionValue(int option, int32_t& out) {
    std::string text;
    if (option < 0 || option >= OPT_OPTION_COUNT) return 0;
    // An option missing from the ini file returns 0 with out untouched. The default text is not
    // converted, so a caller that wants it has to set out beforehand, for instance with
    // OPT_GetDefaultOption.
    if (!OPT_GetOptionText(option, text)) return 0;
    out = OPT_ParseBool(text, 0);
    return 1;
}

int OPT_SetOptionText(int option, const std::string& text) {
    std::string section, key, ini;
    if (!OPT_GetOptionKey(option, section, key)) return 0;
    if (!OPT_FindIniFile(ini)) return 0;
    return plat::profile::WriteString(ini, section, key, text) ? 1 : 0;
}

int OPT_IsEnglishOnly() {
    // Off unless the ini file has a value that starts with '1'.
    int32_t value = 0;
    if (!OPT_GetOptionValue(OPT_OPTION_ENGLISH_ONLY, value)) return 0;
    return value;
}

// ---------------------------------------------------------------------------
// Per-user settings

bool OPT_GetCurrentUserName(std::string& out) {
    std::optional<std::string> name = plat::folders::UserName();
    // A name that is too long is refused, not shortened, because a cut name could point to another
    // user's file.
    if (!name || name->empty() || name->size() > OPT_MAX_USER_NAME) return false;
    out = *name;
    return true;
}

void OPT_GetDefaultUserValue(int value, std::string& out) {
    if (value < 0 || value >= OPT_USER_VALUE_COUNT) return;
    out = kUserValues[value].def;
}

// Looks a setting up in three steps: the user's ini file, the default ini file in the same folder,
// and the built-in text. An entry that is present but empty counts as missing. For a valid value
// number, 0 is returned only when no folder is known.
int OPT_GetUserValue(int value, std::string& out, const std::string& userName,
                     const std::string& folder) {
    if (value < 0 || value >= OPT_USER_VALUE_COUNT) return 0;
    std::string dir;
    // A given folder that does not exist is ignored in favour of the user folder. That one has to
    // be configured; the default path that OPT_GetFolder leaves in dir is not used.
    if (!folder.empty() && paths::IsDirectory(folder)) {
        dir = folder;
    } else if (!OPT_GetFolder(OPT_FOLDER_USER, dir)) {
        return 0;
    }
    const UserValueKey& k = kUserValues[value];
    std::string text;
    std::string userFile = dir;
    AppendPathPart(userFile, userName + ".ini");
    if (!OPT_ReadIniString(ExistingOrAsBuilt(userFile), k.section, k.key, text, OPT_MAX_TEXT)) {
        std::string defaultFile = dir;
        AppendPathPart(defaultFile, OPT_DEFAULT_USER_INI);
        if (!OPT_ReadIniString(ExistingOrAsBuilt(defaultFile), k.section, k.key, text, OPT_MAX_TEXT))
            text = k.def;
    }
    out = text;
    return 1;
}

int OPT_GetUserNumber(int value, int32_t& out, const std::string& userName,
                      const std::string& folder) {
    // Only these settings hold numbers; a font name is refused before out is touched.
    if (value != OPT_USER_UI_LANGUAGE && value != OPT_USER_FBD_FONT_SIZE &&
        value != OPT_USER_LD_FONT_SIZE)
        return 0;
    std::string text;
    int rc = OPT_GetUserValue(value, text, userName, folder);
    // out is written even when the lookup failed. The text is then empty and gives 0, so callers
    // have to check the result before using the number.
    out = static_cast<int32_t>(OPT_ParseUnsigned(text, 0));
    return rc;
}

int OPT_GetUserIniName(std::string& out) {
    std::string user;
    if (!OPT_GetCurrentUserName(user)) return 0;
    out = user + ".ini";
    return 1;
}

// Needs both a configured user folder and a known user name; out is set only when both are there.
int OPT_GetUserIniPath(std::string& out) {
    std::string dir, name;
    if (!OPT_GetFolder(OPT_FOLDER_USER, dir) || !OPT_GetUserIniName(name)) return 0;
    AppendPathPart(dir, name);
    out = dir;
    return 1;
}

int OPT_GetDefaultUserIniPath(std::string& out) {
    std::string dir, name;
    if (!OPT_GetFolder(OPT_FOLDER_USER, dir) || !OPT_GetUserIniName(name)) return 0;
    AppendPathPart(dir, OPT_DEFAULT_USER_INI);
    out = dir;
    return 1;
}

int OPT_GetUILanguage() {
    std::string user;
    int32_t language = 9;
    if (!OPT_GetCurrentUserName(user)) return 9;
    // The return value decides, not the 9 set above, because a failed lookup overwrites language
    // with 0. GetLanguageFolderName maps 9 to "English" through its default case.
    if (!OPT_GetUserNumber(OPT_USER_UI_LANGUAGE, language, user, "")) return 9;
    return language;
}

int OPT_GetBinFolderAndUILanguage(std::string& binFolder) {
    // The result is not checked: without a configured folder, binFolder holds the default path.
    OPT_GetFolder(OPT_FOLDER_BIN, binFolder);
    return OPT_GetUILanguage();
}

// ---------------------------------------------------------------------------
// Registry

int32_t OPT_OpenRegKey(plat::registry::Key& holder, const std::string& subKey, bool forWriting) {
    plat::registry::Key key;
    int32_t rc = key.Open(Hive::LocalMachine, subKey, forWriting);
    // A failed open for writing gets a second try with the last flag set as well; reading makes do
    // with one.
    if (rc != plat::registry::kSuccess && forWriting)
        rc = key.Open(Hive::LocalMachine, subKey, true, true);
    if (rc != plat::registry::kSuccess) return rc;
    // The caller's key is closed only after the new one is open, so a failure leaves it as it was.
    holder.Close();
    holder = key;
    return plat::registry::kSuccess;
}

int32_t OPT_QueryRegString(const plat::registry::Key& holder, const std::string& valueName,
                           std::string& out) {
    // The limit leaves room for a terminating zero in a path buffer.
    return holder.QueryString(valueName, out, OPT_MAX_PATH - 1);
}

int OPT_WriteRegString(const std::string& subKey, const std::string& valueName,
                       const std::string& text) {
    plat::registry::Key key;
    if (OPT_OpenRegKey(key, subKey, true) != plat::registry::kSuccess) return 0;
    int32_t rc = key.SetString(valueName, text);
    key.Close();
    // The key is closed before this point whether or not the write succeeded; only the result of
    // the write counts.
    return rc == plat::registry::kSuccess ? 1 : 0;
}

int OPT_ReadRegValue(const std::string& subKey, const std::string& valueName, std::string& out) {
    return ReadRegString(subKey, valueName, out) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Utilities

int OPT_ParseBool(const std::string& text, int def) {
    if (text.empty()) return def;
    // Looks at the first character only: "1" and "10" give 1, while "true" and " 1" give 0.
    return text[0] == '1' ? 1 : 0;
}

// Reads the number at the start of the text and ignores what follows: " +42px" gives 42. Without a
// digit after the blanks and the optional '+' the default is returned, so "-5" gives def.
uint32_t OPT_ParseUnsigned(const std::string& text, uint32_t def) {
    if (text.empty()) return def;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < text.size() && text[i] == '+') ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return def;
    uint64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Limiting inside the loop keeps a long row of digits from overflowing the 64 bits: the
        // next step reaches at most ten times the 32-bit maximum plus 9. "99999999999" ends at
        // 4294967295.
        if (value > UINT32_MAX) value = UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

void AddTrailingBackslash(std::string& path) {
    // Either kind of separator that IsSeparator accepts counts as present; the one added is '/'.
    // An empty path becomes "/".
    if (path.empty() || !paths::IsSeparator(path.back())) path += '/';
}

void AppendPathPart(std::string& path, const std::string& part) {
    AddTrailingBackslash(path);
    // A part that is just a separator adds nothing more: "a" and "/" give "a/". A longer part is
    // appended as it is, so "a" and "/b" give "a//b".
    if (part.size() == 1 && paths::IsSeparator(part[0])) return;
    path += part;
}

void ListFilesByExtension(const std::string& extension, const std::string& folder,
                          std::vector<std::string>& list) {
    // "*.*" matches every name, with or without a dot, as the platform's
    // file search did.
    std::string pattern = extension == "*" ? std::string("*") : "*." + extension;
    DIR* dir = ::opendir(paths::ToNative(folder).c_str());
    // A folder that cannot be opened adds nothing and is not reported.
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (MatchNoCase(pattern.c_str(), name.c_str())) names.push_back(name);
    }
    ::closedir(dir);
    // readdir returns names in no defined order, so they are sorted, ignoring case, to give a
    // predictable list. Names that differ only in case compare as equal, and their order among
    // themselves is not fixed.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return plat::text::ToLowerAscii(a) < plat::text::ToLowerAscii(b);
    });
    // The paths are appended; what list held before stays in front and is not sorted in.
    for (const std::string& name : names) list.push_back(paths::Join(folder, name));
}
