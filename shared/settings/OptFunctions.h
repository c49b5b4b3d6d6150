#pragma once
// Settings and path functions: where each installation folder is (its
// default and its configured value), where "Tamberl.ini" is, what the
// installation-wide options and the per-user settings say, and how to read
// and write the product's machine-wide registry keys. They answer the same
// questions as OPT_CVelmoraSettings without needing one.
//
// Paths we build use '/'; stored paths may use '\' as well. Texts read from
// the registry or an ini file are limited to OPT_MAX_PATH - 1 characters,
// per-user values and option texts to OPT_MAX_TEXT - 1 characters.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

// Sizes of the buffers the values are read into (terminating zero included).
constexpr size_t OPT_MAX_PATH = 260;
constexpr size_t OPT_MAX_TEXT = 500;
// Longest user name that counts as obtained.
constexpr size_t OPT_MAX_USER_NAME = 256;

// Folder kinds (0 to 20 are known to these functions, 21 to 24 only to the
// settings object).
enum OPT_FolderKind : int {
    OPT_FOLDER_PRODUCT = 0,           // installation folder of the product
    OPT_FOLDER_PROJECTS = 1,          // projects folder
    OPT_FOLDER_APPDATA = 2,           // shared application data
    OPT_FOLDER_DOCDATA = 3,           // shared document data
    OPT_FOLDER_FORMER_PRODUCT = 4,    // former maker's product
    OPT_FOLDER_SARNEL_PRODUCT = 5,    // Sarnel product
    OPT_FOLDER_SARNEL_PROJECTS = 6,   // Sarnel projects
    OPT_FOLDER_ROOT = 7,              // root of the edition
    OPT_FOLDER_EDITION_DOCDATA = 8,   // document data of the edition
    OPT_FOLDER_EDITION_APPDATA = 9,   // application data of the edition
    OPT_FOLDER_BIN = 10,              // binaries
    OPT_FOLDER_APPDATA_BIN = 11,      // binaries under application data
    OPT_FOLDER_TMP = 12,              // temporary
    OPT_FOLDER_HELP = 13,             // help
    OPT_FOLDER_USER = 14,             // per-user ini files
    OPT_FOLDER_PROJECT = 15,          // project folder of the edition
    OPT_FOLDER_TEMPLATE = 16,         // templates
    OPT_FOLDER_SIMUL = 17,            // simulation
    OPT_FOLDER_APPDATA_SIMUL = 18,    // simulation under application data
    OPT_FOLDER_LIBRARY = 19,          // libraries
    OPT_FOLDER_BITMAPS = 20,          // bitmaps
    OPT_FOLDER_ALARMS_EVENTS = 21,    // alarms-and-events system folder
    OPT_FOLDER_NT_TARGET = 22,        // NT target
    OPT_FOLDER_STARWICK = 23,         // Starwick
    OPT_FOLDER_SYMBOL_LIBRARY = 24,   // symbol library
};

// Names used by the settings.
inline constexpr const char* OPT_INI_FILE_NAME = "Tamberl.ini";
inline constexpr const char* OPT_INI_SECTION_FOLDERS = "KV377";
inline constexpr const char* OPT_INI_SECTION_SETTINGS = "Settings";
inline constexpr const char* OPT_REG_PRODUCT_KEY = "SOFTWARE\\BrimsteadVelmora";
inline constexpr const char* OPT_REG_EDITION_KEY = "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2";
inline constexpr const char* OPT_PRODUCT_FOLDER_NAME = "Brimstead Velmora";
inline constexpr const char* OPT_EDITION_FOLDER_NAME = "Velmora 5.2";
inline constexpr const char* OPT_DEFAULT_USER_INI = "Default.ini";

// ---------------------------------------------------------------------------
// Ini file and ini values

// Finds "Tamberl.ini" by OPT_SearchFile with the configured application-data
// binaries folder (kind 11) as first candidate. 0 without searching when the
// edition key has no "VelmoraAppDta"; else 1 and the full path when found.
int OPT_FindIniFile(std::string& fullPath);
inline int OPT_GetIniFilePath(std::string& fullPath) { return OPT_FindIniFile(fullPath); }

// Tries the first folder (skipped when empty), then the folder of the running
// module. 1 and the full path of the first folder that holds the file.
int OPT_SearchFile(const std::string& fileName, const std::string& firstFolder, std::string& out);

// 1 and the file's full path when the folder exists and holds the file (the
// file name compared without case), else 0 and `out` unchanged.
int OPT_FindFileInFolder(const std::string& folder, const std::string& fileName, std::string& out);

// Reads a key (empty default); 0 and `out` untouched when the value is empty
// or missing, else 1 and the value cut to `maxChars` - 1 characters.
int OPT_ReadIniString(const std::string& iniPath, const std::string& section,
                      const std::string& key, std::string& out, size_t maxChars);
int OPT_ReadIniValue(const std::string& iniPath, const std::string& section,
                     const std::string& key, std::string& out);

// ---------------------------------------------------------------------------
// Folders

// Default of a folder kind (see the table of folder kinds). Unless `noCreate`
// is set, each level of the chain is created when its path is not empty.
// Kinds 4, 5, 6, 19 and kinds outside 0 to 20 give the empty text. A level
// whose base is unknown (no shell folder) gives the empty text too.
void OPT_GetDefaultFolder(int kind, std::string& out, bool noCreate);
// The same without creating anything.
void OPT_GetDefaultFolderPath(int kind, std::string& out);

// The default (not created), then the configured value of the kind; 1 when a
// configured value was read (kinds 1, 2, 3 always), else 0 with the default.
int OPT_GetFolder(int kind, std::string& out);
inline int OPT_GetFolderPath(int kind, std::string& out) { return OPT_GetFolder(kind, out); }

// Stores a configured folder (registry for kinds 0-3, 8 and 9; "Tamberl.ini"
// for 7, 10, 12-17 and 19). Derived kinds 11, 18 and 20 give 1 without
// storing; other kinds 0.
int OPT_SetFolder(int kind, const std::string& path);

// The configured rules of kinds 1, 2 and 3: registry values that name an
// existing folder, else the common folder. Always 1.
int OPT_GetProjectsFolder(std::string& out, bool noCreate);
int OPT_GetAppDataFolder(std::string& out, bool noCreate);
int OPT_GetDocDataFolder(std::string& out, bool noCreate);

// The shell folder plus "Brimstead Velmora"; the final folder is created
// unless `noCreate`. 0 and the empty text when the shell folder is unknown.
// The common application-data folder is the platform's shell folder of that
// kind as it stands: there is no system version here that would move it
// under a public documents folder.
int OPT_GetProgramFilesFolder(std::string& out, bool noCreate);
int OPT_GetCommonDocumentsFolder(std::string& out, bool noCreate);
int OPT_GetCommonAppDataFolder(std::string& out, bool noCreate);

// Creates the folder and its parents; 1 when it exists afterwards.
int OPT_PrepareFolder(const std::string& path);

// ---------------------------------------------------------------------------
// Options 0 to 4 of "Tamberl.ini"

constexpr int OPT_OPTION_COUNT = 5;
enum OPT_Option : int {
    OPT_OPTION_COPY_DEVICE_INSTANCES = 0,
    OPT_OPTION_TRACE_IMPORT_EXPORT = 1,
    OPT_OPTION_FBD_BEHAVIOR_MODE = 2,
    OPT_OPTION_VELMORA5 = 3,
    OPT_OPTION_ENGLISH_ONLY = 4,
};

// Section and key of an option; false for an option outside 0 to 4.
bool OPT_GetOptionKey(int option, std::string& section, std::string& key);

// Option 0 gives 1, options 1 to 4 give 0; others leave `out` unchanged.
void OPT_GetDefaultOption(int option, int32_t& out);
// The default as "1" or "0"; the empty text outside 0 to 4.
void OPT_GetDefaultOptionText(int option, std::string& out);
inline void OPT_GetDefaultOptionString(int option, std::string& out) {
    OPT_GetDefaultOptionText(option, out);
}
// The default text, replaced by the ini value when one is read; 1 only when
// a value was read.
int OPT_GetOptionText(int option, std::string& out);
inline int OPT_GetOptionString(int option, std::string& out) { return OPT_GetOptionText(option, out); }
// 0 outside 0 to 4 or when no value was read; else 1 and the parsed value.
int OPT_GetOptionValue(int option, int32_t& out);
// Writes the option's key; 0 when the ini file is not found or the option
// is outside 0 to 4.
int OPT_SetOptionText(int option, const std::string& text);
// Option 4 (0 when it cannot be read).
int OPT_IsEnglishOnly();

// ---------------------------------------------------------------------------
// Per-user settings

constexpr int OPT_USER_VALUE_COUNT = 5;
enum OPT_UserValue : int {
    OPT_USER_UI_LANGUAGE = 0,
    OPT_USER_FBD_FONT_NAME = 1,
    OPT_USER_FBD_FONT_SIZE = 2,
    OPT_USER_LD_FONT_NAME = 3,
    OPT_USER_LD_FONT_SIZE = 4,
};

// The logged-on user's name; false when it cannot be obtained (or is longer
// than OPT_MAX_USER_NAME).
bool OPT_GetCurrentUserName(std::string& out);

// Built-in default ("9", "Arial", "10", "Arial", "10"); other values leave
// `out` unchanged.
void OPT_GetDefaultUserValue(int value, std::string& out);
// The per-user file of `userName` in `folder` (or, when that is empty or
// missing, the configured user folder), then "Default.ini", then the
// built-in default. 1 and the text when a folder was found, else 0.
int OPT_GetUserValue(int value, std::string& out, const std::string& userName,
                     const std::string& folder);
inline int OPT_GetUserValueString(int value, std::string& out, const std::string& userName,
                                  const std::string& folder) {
    return OPT_GetUserValue(value, out, userName, folder);
}
// Values 0, 2 and 4 as unsigned decimal numbers; the read's result.
int OPT_GetUserNumber(int value, int32_t& out, const std::string& userName,
                      const std::string& folder);
// "<user name>.ini"; 0 when the user name cannot be obtained.
int OPT_GetUserIniName(std::string& out);
// Configured user folder plus "<user name>.ini" or "Default.ini".
int OPT_GetUserIniPath(std::string& out);
int OPT_GetDefaultUserIniPath(std::string& out);
// User-interface language of the logged-on user (9 when nothing is read).
int OPT_GetUILanguage();
// The configured binaries folder (kind 10), and the user-interface language.
int OPT_GetBinFolderAndUILanguage(std::string& binFolder);

// ---------------------------------------------------------------------------
// Registry (machine-wide hive)

// Opens a sub-key into `holder` (for writing: read-write, created when it
// cannot be opened). On success the holder's previous key is closed and the
// new one kept. 0 or the error code.
int32_t OPT_OpenRegKey(plat::registry::Key& holder, const std::string& subKey, bool forWriting);
// Reads a string value of at most OPT_MAX_PATH - 1 characters (empty name:
// the key's default value). The store's result code.
int32_t OPT_QueryRegString(const plat::registry::Key& holder, const std::string& valueName,
                           std::string& out);
// Opens (creating) the sub-key, writes the text, closes; 1 on success.
int OPT_WriteRegString(const std::string& subKey, const std::string& valueName,
                       const std::string& text);
// Opens the sub-key for reading, reads the value; 1 on success.
int OPT_ReadRegValue(const std::string& subKey, const std::string& valueName, std::string& out);

// ---------------------------------------------------------------------------
// Utilities
//
// The object lists and arrays of this code own their objects (Ruk_CObList
// and containers of std::unique_ptr delete them), so no helper empties a
// list or an array by deleting its items.

// The default for an empty text, else whether the text starts with '1'.
int OPT_ParseBool(const std::string& text, int def);
// The default for an empty text, else the unsigned decimal number at the
// start of the text (blanks skipped; the default when there is none; values
// beyond 32 bits saturate).
uint32_t OPT_ParseUnsigned(const std::string& text, uint32_t def);

// Appends a separator unless the path ends with one ('/' or '\'); an empty
// path becomes "/".
void AddTrailingBackslash(std::string& path);
// Makes the path end with a separator, then appends `part`; a part that is a
// lone separator adds nothing more. The part is taken as it is.
void AppendPathPart(std::string& path, const std::string& part);
inline void AppendPathPartA(std::string& path, const char* part) {
    AppendPathPart(path, part ? std::string(part) : std::string());
}

// Appends the full path of every entry of `folder` whose name matches
// "*.<extension>" (letter case ignored; '*' and '?' wildcards allowed in the
// extension), sorted by name without regard to case.
void ListFilesByExtension(const std::string& extension, const std::string& folder,
                          std::vector<std::string>& list);
