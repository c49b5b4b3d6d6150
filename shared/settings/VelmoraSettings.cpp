/*
 * Fills one object with folder paths, component numbers and options, then answers the getters from
 * those members. The constructor runs the load stages in a fixed order: computed defaults come
 * first, registry values replace them, and the ini file has the last word on the folders and
 * options it names. The stages share one registry key member, which each opens and closes again
 * before the next open. Folder and option numbers are turned into members through two lookup
 * tables that the loaders, the getters and the assignment have in common. Per-user values are not
 * kept here: each request reads them through the loaded user folder.
 */
#include "shared/settings/VelmoraSettings.h"

#include <cctype>
#include <limits>

#include "platform/paths/Paths.h"

namespace {

// For this product "MainDir" and "Component" are keys of their own, each opened separately; under
// kSarnelKey the same names are values of a single key.
constexpr const char* kFormerMainDirKey = "SOFTWARE\\Dornhale\\Velmora\\MainDir";
constexpr const char* kFormerComponentKey = "SOFTWARE\\Dornhale\\Velmora\\Component";
constexpr const char* kSarnelKey = "SOFTWARE\\Dornhale\\Sarnel 2000";

// Leading blanks, an optional sign, then digits up to the first other
// character; 0 when there are none. Saturates at the 32-bit limits.
int32_t ParseSignedDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // Either sign is consumed, but only one: "+-5" stops at the '-' and gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    // The cast keeps isdigit defined for bytes above 127 where char is signed.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping inside the loop to 2147483648, one above the largest int32_t, keeps the next
        // multiplication far from int64_t overflow however many digits follow. The extra one is
        // needed for the negative side: "-99999999999" ends as exactly -2147483648, while
        // "99999999999" is brought down to 2147483647 after the loop.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) value = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

std::string Derive(const std::string& base, const char* part) {
    // An empty base means the folder is unknown. Without this test AppendPathPart would turn ""
    // and "Bin" into "/Bin", a path that looks real.
    if (base.empty()) return std::string();
    std::string out = base;
    AppendPathPart(out, part);
    return out;
}

}  // namespace

// The position in the table is the folder kind, so the order must match the OPT_FOLDER_ numbers:
// index 7 gives m_Root, index 11 m_AppDataBin. Callers with a kind from outside must test for
// nullptr; the loaders use it directly because their kinds are fixed.
std::string OPT_CVelmoraSettings::*OPT_CVelmoraSettings::FolderMember(int kind) {
    using S = OPT_CVelmoraSettings;
    static std::string S::*const kMembers[] = {
        &S::m_ProductFolder,       &S::m_ProjectsFolder,       &S::m_AppDataFolder,
        &S::m_DocDataFolder,       &S::m_FormerProductFolder,  &S::m_SarnelFolder,
        &S::m_SarnelProjectsFolder, &S::m_Root,                &S::m_EditionDocData,
        &S::m_EditionAppData,      &S::m_Bin,                  &S::m_AppDataBin,
        &S::m_Tmp,                 &S::m_Help,                 &S::m_User,
        &S::m_Project,             &S::m_Template,             &S::m_Simul,
        &S::m_AppDataSimul,        &S::m_Library,              &S::m_Bitmaps,
        &S::m_AlarmsEvents,        &S::m_NTTarget,             &S::m_Starwick,
        &S::m_SymbolLibrary,
    };
    // Catches a forgotten or surplus entry, not two swapped ones. The 25 is repeated in the range
    // check below and in the loop of operator=, so a new kind changes all three.
    static_assert(sizeof(kMembers) / sizeof(kMembers[0]) == 25);
    if (kind < 0 || kind >= 25) return nullptr;
    return kMembers[kind];
}

int32_t OPT_CVelmoraSettings::*OPT_CVelmoraSettings::OptionMember(int option) {
    using S = OPT_CVelmoraSettings;
    // The array has OPT_OPTION_COUNT places whatever is listed; raising the count without adding a
    // member here would leave a null entry that still passes the range check.
    static int32_t S::*const kMembers[OPT_OPTION_COUNT] = {
        &S::m_bCopyDeviceInstances, &S::m_bTraceImportExport, &S::m_bFBDBehaviorMode,
        &S::m_bVelmora5,            &S::m_bEnglishOnly,
    };
    if (option < 0 || option >= OPT_OPTION_COUNT) return nullptr;
    return kMembers[option];
}

OPT_CVelmoraSettings::OPT_CVelmoraSettings() { Load(); }

OPT_CVelmoraSettings::~OPT_CVelmoraSettings() { CloseKey(); }

OPT_CVelmoraSettings& OPT_CVelmoraSettings::operator=(const OPT_CVelmoraSettings& other) {
    if (this == &other) return *this;
    // Going through the lookup table means a folder added there is copied without a change here.
    for (int kind = 0; kind < 25; ++kind) this->*FolderMember(kind) = other.*FolderMember(kind);
    for (int option = 0; option < OPT_OPTION_COUNT; ++option)
        this->*OptionMember(option) = other.*OptionMember(option);
    // These members have no kind or option number, so the loops miss them; a new member of this
    // sort must be added by hand.
    m_FormerComponent = other.m_FormerComponent;
    m_SarnelProductName = other.m_SarnelProductName;
    m_SarnelComponent = other.m_SarnelComponent;
    m_EditionComponent = other.m_EditionComponent;
    return *this;
}

void OPT_CVelmoraSettings::GetFolder(int kind, std::string& out) const {
    if (auto member = FolderMember(kind)) out = this->*member;
}

int32_t OPT_CVelmoraSettings::GetOption(int option) const {
    auto member = OptionMember(option);
    return member ? this->*member : 0;
}

int OPT_CVelmoraSettings::FindIniFile(std::string& out) const {
    return OPT_SearchFile(OPT_INI_FILE_NAME, m_AppDataBin, out);
}

void OPT_CVelmoraSettings::GetUserIniPath(const std::string& name, std::string& out) const {
    out = m_User;
    AppendPathPart(out, name + ".ini");
}

void OPT_CVelmoraSettings::GetDefaultUserIniPath(std::string& out) const {
    out = m_User;
    AppendPathPart(out, OPT_DEFAULT_USER_INI);
}

int OPT_CVelmoraSettings::GetUserValue(int kind, const std::string& userName, std::string& out) const {
    return OPT_GetUserValue(kind, out, userName, m_User);
}

int OPT_CVelmoraSettings::GetCurrentUserValue(int kind, std::string& out) const {
    std::string user;
    // Without a user name the result is 0 and `out` is left alone.
    if (!OPT_GetCurrentUserName(user)) return 0;
    return GetUserValue(kind, user, out);
}

int OPT_CVelmoraSettings::GetCurrentUserNumber(int kind, int32_t& out) const {
    std::string text;
    int rc = GetCurrentUserValue(kind, text);
    // Runs whatever the read returned. If there was no user name the text is still empty and `out`
    // becomes 0, so only the returned code tells that apart from a stored "0".
    out = ParseSignedDecimal(text);
    return rc;
}

uint32_t OPT_CVelmoraSettings::GetUILanguageOf(const std::string& userName) const {
    std::string text;
    GetUserValue(OPT_USER_UI_LANGUAGE, userName, text);
    // The result of the read is dropped: text without a leading number gives 0, the same as a
    // stored "0".
    return OPT_ParseUnsigned(text, 0);
}

// ---------------------------------------------------------------------------
// Registry access

int32_t OPT_CVelmoraSettings::OpenKey(const std::string& subKey, bool forWriting) {
    // A failed open leaves a previously opened key in place, so callers must go by the result code
    // and not by whether m_Key is open.
    return OPT_OpenRegKey(m_Key, subKey, forWriting);
}

int32_t OPT_CVelmoraSettings::QueryString(const std::string& valueName, std::string& out) {
    return OPT_QueryRegString(m_Key, valueName, out);
}

int32_t OPT_CVelmoraSettings::QueryDWORD(uint32_t& out, const std::string& valueName) {
    return m_Key.QueryDword(valueName, out);
}

int32_t OPT_CVelmoraSettings::SetDWORD(uint32_t value, const std::string& valueName) {
    return m_Key.SetDword(valueName, value);
}

// The text comes first and the name second, the reverse of Key::SetString. Both are strings, so
// swapped arguments would compile.
int32_t OPT_CVelmoraSettings::SetString(const std::string& text, const std::string& valueName) {
    return m_Key.SetString(valueName, text);
}

int32_t OPT_CVelmoraSettings::CloseKey() {
    // Makes closing harmless when nothing is open, which the destructor relies on.
    if (m_Key.IsOpen()) m_Key.Close();
    return plat::registry::kSuccess;
}

bool OPT_CVelmoraSettings::ReadValue(const std::string& valueName, std::string& out) {
    // The value goes through a local so that `out` keeps what it held when the value cannot be
    // read or is empty. The loaders depend on this: they put the default into the field first and
    // then call ReadValue on it.
    std::string value;
    if (QueryString(valueName, value) != plat::registry::kSuccess || value.empty()) return false;
    out = value;
    return true;
}

// ---------------------------------------------------------------------------
// Loading

void OPT_CVelmoraSettings::Load() {
    // The order matters: LoadIni looks for the ini file in m_AppDataBin and builds missing folders
    // from m_Root, m_Project and m_EditionAppData, all set by LoadEdition.
    LoadSharedFolders();
    LoadFormerProduct();
    LoadSarnel();
    LoadEdition();
    LoadIni();
    LoadOtherProducts();
}

void OPT_CVelmoraSettings::LoadSharedFolders() {
    // The fallbacks of the shared folders create them.
    OPT_GetProjectsFolder(m_ProjectsFolder, false);
    OPT_GetAppDataFolder(m_AppDataFolder, false);
    OPT_GetDocDataFolder(m_DocDataFolder, false);
    OPT_GetDefaultFolderPath(OPT_FOLDER_PRODUCT, m_ProductFolder);
    if (OpenKey(OPT_REG_PRODUCT_KEY, false) == plat::registry::kSuccess) {
        ReadValue("BrimsteadNewProductPath", m_ProductFolder);
        CloseKey();
    }
}

void OPT_CVelmoraSettings::LoadFormerProduct() {
    m_FormerProductFolder.clear();
    m_FormerComponent = 0;
    if (OpenKey(kFormerMainDirKey, false) == plat::registry::kSuccess) {
        ReadValue("", m_FormerProductFolder);
        CloseKey();
    }
    if (OpenKey(kFormerComponentKey, false) == plat::registry::kSuccess) {
        std::string text;
        // This component number is stored as text; the other two are read as DWORD values.
        if (ReadValue("", text)) m_FormerComponent = OPT_ParseUnsigned(text, 0);
        CloseKey();
    }
}

void OPT_CVelmoraSettings::LoadSarnel() {
    m_SarnelFolder.clear();
    m_SarnelProjectsFolder.clear();
    m_SarnelProductName.clear();
    m_SarnelComponent = 0;
    if (OpenKey(kSarnelKey, false) != plat::registry::kSuccess) return;
    ReadValue("MainDir", m_SarnelFolder);
    ReadValue("ProjectsDir", m_SarnelProjectsFolder);
    ReadValue("Product Name", m_SarnelProductName);
    uint32_t component = 0;
    // The local keeps m_SarnelComponent at 0 if the query fails, whatever it wrote to its output.
    if (QueryDWORD(component, "Component") == plat::registry::kSuccess) m_SarnelComponent = component;
    CloseKey();
}

void OPT_CVelmoraSettings::LoadEdition() {
    for (int kind : {OPT_FOLDER_ROOT, OPT_FOLDER_EDITION_DOCDATA, OPT_FOLDER_EDITION_APPDATA,
                     OPT_FOLDER_APPDATA_BIN, OPT_FOLDER_APPDATA_SIMUL, OPT_FOLDER_PROJECT,
                     OPT_FOLDER_BITMAPS})
        OPT_GetDefaultFolderPath(kind, this->*FolderMember(kind));
    m_EditionComponent = 0;
    if (OpenKey(OPT_REG_EDITION_KEY, false) != plat::registry::kSuccess) return;
    ReadValue("MainDir", m_Root);
    uint32_t component = 0;
    if (QueryDWORD(component, "Component") == plat::registry::kSuccess) m_EditionComponent = component;
    ReadValue("ProjectsDir", m_Project);
    // The dependent folder is rebuilt only when its base was really read; otherwise the default
    // from the loop above stays. A value "/doc" gives "/doc/Bitmaps".
    if (ReadValue("VelmoraDocDta", m_EditionDocData)) m_Bitmaps = Derive(m_EditionDocData, "Bitmaps");
    if (ReadValue("VelmoraAppDta", m_EditionAppData)) {
        m_AppDataBin = Derive(m_EditionAppData, "Bin");
        m_AppDataSimul = Derive(m_EditionAppData, "Simul");
    }
    CloseKey();
}

void OPT_CVelmoraSettings::LoadIni() {
    for (int kind : {OPT_FOLDER_BIN, OPT_FOLDER_TMP, OPT_FOLDER_HELP, OPT_FOLDER_USER,
                     OPT_FOLDER_TEMPLATE, OPT_FOLDER_SIMUL})
        OPT_GetDefaultFolderPath(kind, this->*FolderMember(kind));
    // No default is asked for this folder; only "PyxLib" in the ini file can fill it.
    m_Library.clear();
    for (int option = 0; option < OPT_OPTION_COUNT; ++option)
        OPT_GetDefaultOption(option, this->*OptionMember(option));

    // Folders the defaults could not name follow the edition's folders
    // once those exist.
    if (plat::paths::IsDirectory(m_Root) && plat::paths::IsDirectory(m_Project) &&
        plat::paths::IsDirectory(m_EditionAppData)) {
        auto fill = [](std::string& field, const std::string& base, const char* part) {
            // A default that was found is kept; only an empty field is built from its base, for
            // example "/r" and "Bin" to "/r/Bin".
            if (field.empty()) field = Derive(base, part);
        };
        fill(m_Bin, m_Root, "Bin");
        fill(m_Tmp, m_EditionAppData, "Tmp");
        fill(m_User, m_EditionAppData, "User");
        fill(m_Template, m_Project, "Tpl");
        fill(m_Simul, m_Root, "Simul");
    }

    std::string ini;
    if (!FindIniFile(ini)) return;
    // "Pyx" and "PyxPrj" replace the registry's root and project folders. Folders already built
    // from those are not built again; they change only through their own keys.
    static constexpr struct {
        int kind;
        const char* key;
    } kIniFolders[] = {
        {OPT_FOLDER_ROOT, "Pyx"},       {OPT_FOLDER_BIN, "PyxBin"},     {OPT_FOLDER_TMP, "PyxTmp"},
        {OPT_FOLDER_HELP, "PyxHelp"},   {OPT_FOLDER_USER, "PyxUser"},   {OPT_FOLDER_PROJECT, "PyxPrj"},
        {OPT_FOLDER_TEMPLATE, "PyxTpl"}, {OPT_FOLDER_SIMUL, "PyxSimul"}, {OPT_FOLDER_LIBRARY, "PyxLib"},
    };
    for (const auto& entry : kIniFolders)
        OPT_ReadIniValue(ini, OPT_INI_SECTION_FOLDERS, entry.key, this->*FolderMember(entry.kind));

    for (int option = 0; option < OPT_OPTION_COUNT; ++option) {
        std::string section, key, text;
        OPT_GetOptionKey(option, section, key);
        // An option that is not read keeps its default. Text counts as 1 only if it starts with
        // '1': "10" is 1, "01" and "true" are 0.
        if (OPT_ReadIniValue(ini, section, key, text))
            this->*OptionMember(option) = OPT_ParseBool(text, 0);
    }
}

void OPT_CVelmoraSettings::LoadOtherProducts() {
    static constexpr struct {
        int kind;
        const char* key;
        const char* value;
    } kOthers[] = {
        {OPT_FOLDER_ALARMS_EVENTS, "SOFTWARE\\BrimsteadVelmora\\AlarmsEvents", "System Directory"},
        {OPT_FOLDER_NT_TARGET, "SOFTWARE\\BrimsteadVelmora\\NTTarget", "MainDir"},
        {OPT_FOLDER_STARWICK, "SOFTWARE\\BrimsteadVelmora\\Starwick", "MainDir"},
        {OPT_FOLDER_SYMBOL_LIBRARY, "SOFTWARE\\BrimsteadVelmora\\SymbolLibrary", "MainDir"},
    };
    for (const auto& other : kOthers) {
        std::string& field = this->*FolderMember(other.kind);
        // There is no computed default, so an absent product leaves the folder empty.
        field.clear();
        if (OpenKey(other.key, false) == plat::registry::kSuccess) {
            ReadValue(other.value, field);
            CloseKey();
        }
    }
}
