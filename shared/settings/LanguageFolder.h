#pragma once
// The folder of the current user-interface language below the installation's
// "Lang" folder.
#include <string>

// The binaries folder (kind 10) with "Lang/" and the language's folder name
// ("English" for English and every language without a folder of its own);
// no trailing separator.
void GetLanguageFolder(std::string& out);

// Folder name of a Windows primary language number.
const char* GetLanguageFolderName(int language);
