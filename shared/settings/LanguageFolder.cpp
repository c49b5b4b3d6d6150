/*
 * Turns the number of the user-interface language into a folder below "Lang" and into the path of
 * a language module there. The folder falls back to "English", whereas the module path is empty
 * for a language without a suffix, and the loader then returns null.
 */
#include "shared/settings/LanguageFolder.h"

#include <filesystem>
#include <system_error>

#include "shared/settings/OptFunctions.h"

const char* GetLanguageFolderName(int language) {
    switch (language) {
        case 4: return "Chinese Simplified";
        case 7: return "German";
        case 10: return "Spanish";
        case 12: return "French";
        case 16: return "Italian";
        case 17: return "Japanese";
        case 25: return "Russian";
        default: return "English";
    }
}

void GetLanguageFolder(std::string& out) {
    std::string folder;
    OPT_GetFolderPath(OPT_FOLDER_BIN, folder);
    AddTrailingBackslash(folder);
    // With the binaries in "/x/Bin" and language 7 this gives "/x/Bin/Lang/German".
    out = folder + "Lang/" + GetLanguageFolderName(OPT_GetUILanguage());
}

std::string GetLanguageResourceDllPath(const std::string& baseName) {
    const char* suffix = nullptr;
    const int language = OPT_GetUILanguage();
    // These numbers must agree with those in GetLanguageFolderName; one known only here would look
    // for its module in the English folder.
    switch (language) {
        case 4: suffix = "CHS"; break;
        case 7: suffix = "DEU"; break;
        case 10: suffix = "ESP"; break;
        case 12: suffix = "FRA"; break;
        case 16: suffix = "ITA"; break;
        case 17: suffix = "JPN"; break;
        case 25: suffix = "RUS"; break;
        default: return std::string();
    }
    std::string folder;
    OPT_GetFolderPath(OPT_FOLDER_BIN, folder);
    AddTrailingBackslash(folder);
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder + "Lang/" + GetLanguageFolderName(language) + "/lib" + baseName + suffix + ".so";
}

std::unique_ptr<plat::modules::Module> LoadLanguageResourceDll(const std::string& baseName) {
    const std::string path = GetLanguageResourceDllPath(baseName);
    if (path.empty()) return nullptr;
    std::error_code ec;
    // The error code overload reports a failure without throwing, so an unreadable path also ends
    // in nullptr.
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return nullptr;
    return plat::modules::Module::Load(path);
}
