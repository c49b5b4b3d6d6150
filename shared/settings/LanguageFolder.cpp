#include "shared/settings/LanguageFolder.h"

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
    out = folder + "Lang/" + GetLanguageFolderName(OPT_GetUILanguage());
}
