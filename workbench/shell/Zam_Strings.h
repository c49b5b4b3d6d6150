#pragma once
// The workbench program's string table and its language module.
//
// English is built in. A language module of the user's language, found below
// the installation's "Lang" folder, replaces any text it knows: it is a
// shared library exporting
//     int32_t Zam_GetLanguageString(uint32_t id, char* buffer, int32_t size)
// which copies the text of `id` (zero-terminated, cut to `size`) and returns
// non-zero when it has one.
#include <cstdint>
#include <memory>
#include <string>

namespace plat::modules {
class Module;
}

// Texts of this program that have no number in the string table.
constexpr uint32_t ZAM_IDS_REGISTRATION_FAILED = 60000;

// The text of a string id: the language module's when one is loaded and
// knows it, else the built-in English text, else the project model's text
// of that id (empty when nobody knows it).
std::string Zam_GetAppString(uint32_t id);
// The built-in English text of the program (empty for an unknown id).
std::string Zam_GetEnglishString(uint32_t id);

// Loads the language module of the user's language for the base name of the
// program's modules ("Zam"); nullptr for English, for a language without a
// module, or when the module cannot be loaded.
std::unique_ptr<plat::modules::Module> Zam_LoadLanguageModule(const std::string& baseName);
// The user's language folder below "Lang" of the bin folder.
std::string Zam_GetLanguageFolder();
// The name of the user's language ("English" for every language without a
// folder of its own).
std::string Zam_GetLanguageName();
// The module path for a language number and base name ("" when English or
// unknown); the bin folder ends with a separator.
std::string Zam_LanguageModulePath(int language, const std::string& binFolder, const std::string& baseName);

// Makes `module` the source of translated texts (nullptr: English only), and
// hands the same loader to the project model.
void Zam_SetLanguageModule(const plat::modules::Module* module);
