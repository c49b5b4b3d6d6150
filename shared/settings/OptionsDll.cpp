#include "shared/settings/OptionsDll.h"

#include "platform/folders/Folders.h"

OPT_COptionsDll::OPT_COptionsDll() { Load(); }

OPT_COptionsDll::OPT_COptionsDll(const char* userIni, const char* defaultIni) {
    Load();
    if (userIni || defaultIni) Init(userIni, defaultIni);
}

OPT_COptionsDll::~OPT_COptionsDll() {
    Exit();
    m_Module.reset();
}

void OPT_COptionsDll::Load() {
    m_Module = plat::modules::Module::Load(kModuleName);
    if (!m_Module) return;
    m_pInit = m_Module->Entry<OPT_PFN_Init>("OPT_Init");
    m_pExit = m_Module->Entry<OPT_PFN_Exit>("OPT_Exit");
    m_pSaveOptionsAs = m_Module->Entry<OPT_PFN_SaveOptionsAs>("OPT_SaveOptionsAs");
    m_pModifyOptions = m_Module->Entry<OPT_PFN_ModifyOptions>("OPT_ModifyOptions");
    m_pNoDlgModifyOptions = m_Module->Entry<OPT_PFN_NoDlgModifyOptions>("OPT_NoDlgModifyOptions");
    m_pGetOptionBOOL = m_Module->Entry<OPT_PFN_GetOptionBOOL>("OPT_GetOptionBOOL");
    m_pGetOptionDWORD = m_Module->Entry<OPT_PFN_GetOptionDWORD>("OPT_GetOptionDWORD");
    m_pGetOptionCOLORREF = m_Module->Entry<OPT_PFN_GetOptionCOLORREF>("OPT_GetOptionCOLORREF");
    m_pGetOptionString = m_Module->Entry<OPT_PFN_GetOptionString>("OPT_GetOptionString");
}

int32_t OPT_COptionsDll::Init(const char* userIni, const char* defaultIni) {
    m_Initialised = 1;
    return m_pInit ? m_pInit(userIni, defaultIni) : 0;
}

int32_t OPT_COptionsDll::Exit() {
    int32_t rc = 0;
    if (m_Initialised && m_pExit) rc = m_pExit();
    m_Initialised = 0;
    return rc;
}

int32_t OPT_COptionsDll::SaveOptionsAs(const char* iniPath) {
    return m_pSaveOptionsAs ? m_pSaveOptionsAs(iniPath) : 0;
}

bool OPT_COptionsDll::HasOptionsDialog() const {
    return m_Module && m_Module->Entry<OPT_PFN_ModifyOptions>("OPT_ModifyOptions") != nullptr;
}

intptr_t OPT_COptionsDll::ModifyOptions(uintptr_t a, uintptr_t b) {
    // Resolved again before each call, from the module that is loaded now.
    m_pModifyOptions = m_Module ? m_Module->Entry<OPT_PFN_ModifyOptions>("OPT_ModifyOptions") : nullptr;
    return m_pModifyOptions ? m_pModifyOptions(a, b) : 0;
}

int32_t OPT_COptionsDll::NoDlgModifyOptions(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d) {
    return m_pNoDlgModifyOptions ? m_pNoDlgModifyOptions(a, b, c, d) : 0;
}

int32_t OPT_COptionsDll::GetOptionBOOL(int32_t option, int32_t* flag) {
    return m_pGetOptionBOOL ? m_pGetOptionBOOL(option, flag) : kMissingEntry;
}

int32_t OPT_COptionsDll::GetOptionDWORD(int32_t option, uint32_t* value) {
    return m_pGetOptionDWORD ? m_pGetOptionDWORD(option, value) : kMissingEntry;
}

int32_t OPT_COptionsDll::GetOptionCOLORREF(int32_t option, uint32_t* colour) {
    return m_pGetOptionCOLORREF ? m_pGetOptionCOLORREF(option, colour) : kMissingEntry;
}

int32_t OPT_COptionsDll::GetOptionString(int32_t option, char* buffer, uint32_t third) {
    return m_pGetOptionString ? m_pGetOptionString(option, buffer, third) : kMissingEntry;
}

OPT_COptionsDll& OPT_COptionsDll::OpenUserOptions(std::unique_ptr<OPT_COptionsDll>& options,
                                                 const std::string& folder) {
    const std::string userFile = folder + "/" + plat::folders::UserName().value_or("User") + ".INI";
    const std::string defaultFile = folder + "/Default.INI";
    if (!options) {
        options = std::make_unique<OPT_COptionsDll>(userFile.c_str(), defaultFile.c_str());
        options->SaveOptionsAs(userFile.c_str());
    } else {
        options->SaveOptionsAs(userFile.c_str());
        options->Init(userFile.c_str(), defaultFile.c_str());
    }
    return *options;
}
