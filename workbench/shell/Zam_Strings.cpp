// The program's string table (English) and the language module.
#include "workbench/shell/Zam_Strings.h"

#include <array>
#include <mutex>

#include "projectmodel/Zam_CProjectElement.h"
#include "platform/modules/Module.h"
#include "shared/settings/LanguageFolder.h"
#include "shared/settings/OptFunctions.h"

namespace {

struct Entry {
    uint32_t id;
    const char* text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {251, "\"UK\""},
    {258, "The project \"%s\" does not exist."},
    {290, "The selected POU is not accessible. It may be defined using an invalid library."},
    {296, "De&bug Target"},
    {309, "Save current modifications?"},
    {377, "Cannot perform this operation.\nDictionary is currently open."},
    {378, "Cannot perform this operation.\nI/O Wiring is currently open."},
    {394, "Project/Library files (prjlibrary.mdb)|prjlibrary.mdb||"},
    {404, "Do you want to open the %s project in read-only mode ?"},
    {405, "The application cannot open %s in read-only mode."},
    {453, "Stop Si&mulation"},
    {454, "Stop De&bug Target"},
    {455, "The project pathname and the resource name or number must be specified in single resource mode."},
    {464, "Si&mulation"},
    {524, "Operation Progress"},
    {649, "Open in &single-resource mode"},
    {650, "Open with &advanced options"},
    {861, "&New Project/Library\tCtrl+N"},
    {862, "&Open Project/Library\tCtrl+O"},
    {7127, "Get News from Velmora"},
    {60000, "The workbench cannot start: it could not register with the workbench services under the name "
            "\"Zam\".\nAnother workbench may already be running in this session."},
};

std::mutex g_mutex;
using LanguageEntry = int32_t (*)(uint32_t, char*, int32_t);
// A bare function pointer that does not keep the module loaded: it has to be reset through
// Zam_SetLanguageModule(nullptr) before the library is unloaded.
LanguageEntry g_languageEntry = nullptr;

std::string FromLanguageModule(uint32_t id) {
    LanguageEntry entry;
    {
        // The lock covers the copy alone. The module's function runs outside it, so a slow module
        // blocks no other thread here.
        std::lock_guard<std::mutex> lock(g_mutex);
        entry = g_languageEntry;
    }
    if (!entry) return std::string();
    std::array<char, 4096> buffer{};
    if (entry(id, buffer.data(), static_cast<int32_t>(buffer.size())) == 0) return std::string();
    // Ends the text at 4095 bytes at the latest, even when the module filled the whole buffer
    // without a terminating zero.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

// Null for a language without a module, English among them; Zam_LanguageModulePath then gives an
// empty path and nothing is loaded.
const char* LanguageSuffix(int language) {
    switch (language) {
        case 4: return "CHS";
        case 7: return "DEU";
        case 10: return "ESP";
        case 12: return "FRA";
        case 16: return "ITA";
        case 17: return "JPN";
        case 25: return "RUS";
        default: return nullptr;
    }
}

std::string BinFolderWithSeparator() {
    std::string folder;
    OPT_GetFolderPath(OPT_FOLDER_BIN, folder);
    // An empty folder stays empty: adding the separator to it would turn the relative "Lang/..."
    // into a path from the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace

std::string Zam_GetEnglishString(uint32_t id) {
    // Binary search over the half-open range [low, high), so an entry added out of order can be
    // missed. Id 455 is found among the 21 entries by visiting indexes 10, 16, 13 and 12.
    size_t low = 0, high = std::size(kStrings);
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (kStrings[middle].id == id) return kStrings[middle].text;
        if (kStrings[middle].id < id)
            low = middle + 1;
        else
            high = middle;
    }
    return std::string();
}

std::string Zam_GetAppString(uint32_t id) {
    std::string text = FromLanguageModule(id);
    // An empty text counts as not known, so a module that reports success with an empty string
    // still falls through to English.
    if (!text.empty()) return text;
    text = Zam_GetEnglishString(id);
    if (!text.empty()) return text;
    return Zam_DefaultString(id);
}

// Language 7 with base name "Zam" gives the file name "libZamDEU.so" in that language's folder.
// `binFolder` is joined as it stands, hence the separator it must end with.
std::string Zam_LanguageModulePath(int language, const std::string& binFolder, const std::string& baseName) {
    const char* suffix = LanguageSuffix(language);
    if (!suffix) return std::string();
    // The module of base name B in the language's folder: lib<B><suffix>.so.
    return binFolder + "Lang/" + GetLanguageFolderName(language) + "/lib" + baseName + suffix + ".so";
}

std::unique_ptr<plat::modules::Module> Zam_LoadLanguageModule(const std::string& baseName) {
    const std::string path = Zam_LanguageModulePath(OPT_GetUILanguage(), BinFolderWithSeparator(), baseName);
    if (path.empty()) return nullptr;
    return plat::modules::Module::Load(path);
}

std::string Zam_GetLanguageFolder() {
    return BinFolderWithSeparator() + "Lang/" + GetLanguageFolderName(OPT_GetUILanguage());
}

std::string Zam_GetLanguageName() { return GetLanguageFolderName(OPT_GetUILanguage()); }

void Zam_SetLanguageModule(const plat::modules::Module* module) {
    {
        // The lock ends before the loader is handed over: the loader takes the same non-recursive
        // mutex through FromLanguageModule and would deadlock if it were called while this one was
        // held.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_languageEntry = module ? module->Entry<LanguageEntry>("Zam_GetLanguageString") : nullptr;
    }
    if (module)
        Zam_SetStringLoader([](uint32_t id) { return Zam_GetAppString(id); });
    else
        Zam_SetStringLoader(nullptr);
}
