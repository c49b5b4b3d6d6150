#pragma once
// The folder of the current user-interface language below the installation's
// "Lang" folder.
#include <memory>
#include <string>

#include "platform/modules/Module.h"

// The binaries folder (kind 10) with "Lang/" and the language's folder name
// ("English" for English and every language without a folder of its own);
// no trailing separator.
void GetLanguageFolder(std::string& out);

// Folder name of a Windows primary language number.
const char* GetLanguageFolderName(int language);

// The language module of the current user-interface language for a base
// name ("<bin>/Lang/German/<base>DEU" and so on); nullptr for English and
// every language without a module of its own, or when the module cannot be
// loaded (the caller then keeps its own texts).
std::unique_ptr<plat::modules::Module> LoadLanguageResourceDll(const std::string& baseName);

// The path LoadLanguageResourceDll looks at, "" when the language has no
// module of its own.
std::string GetLanguageResourceDllPath(const std::string& baseName);

