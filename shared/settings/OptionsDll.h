#pragma once
// Binds the outside options module "OPT.DLL" by name and gives every caller
// a safe call of its nine entry points: a missing module or entry point
// answers a fixed code (0, null, or -5 for the option readers).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/modules/Module.h"

// Entry points of the options module (C calling convention).
extern "C" {
typedef int32_t (*OPT_PFN_Init)(const char* userIni, const char* defaultIni);
typedef int32_t (*OPT_PFN_Exit)();
typedef int32_t (*OPT_PFN_SaveOptionsAs)(const char* iniPath);
typedef intptr_t (*OPT_PFN_ModifyOptions)(uintptr_t a, uintptr_t b);
typedef int32_t (*OPT_PFN_NoDlgModifyOptions)(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
typedef int32_t (*OPT_PFN_GetOptionBOOL)(int32_t option, int32_t* flag);
typedef int32_t (*OPT_PFN_GetOptionDWORD)(int32_t option, uint32_t* value);
typedef int32_t (*OPT_PFN_GetOptionCOLORREF)(int32_t option, uint32_t* colour);
typedef int32_t (*OPT_PFN_GetOptionString)(int32_t option, char* buffer, uint32_t third);
}

class OPT_COptionsDll {
public:
    // Result of an option reader whose entry point is missing.
    static constexpr int32_t kMissingEntry = -5;
    static constexpr const char* kModuleName = "OPT.DLL";

    // Loads the module and resolves its entry points; no initialisation.
    OPT_COptionsDll();
    // The same, then Init with both paths when either is not null.
    OPT_COptionsDll(const char* userIni, const char* defaultIni);
    virtual ~OPT_COptionsDll();
    OPT_COptionsDll(const OPT_COptionsDll&) = delete;
    OPT_COptionsDll& operator=(const OPT_COptionsDll&) = delete;

    int IsLoaded() const { return m_Module ? 1 : 0; }
    // The loaded module offers the options dialog.
    bool HasOptionsDialog() const;
    int IsInitialised() const { return m_Initialised; }

    int32_t Init(const char* userIni, const char* defaultIni);
    int32_t Exit();
    int32_t SaveOptionsAs(const char* iniPath);
    intptr_t ModifyOptions(uintptr_t a, uintptr_t b);
    int32_t NoDlgModifyOptions(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d);
    int32_t GetOptionBOOL(int32_t option, int32_t* flag);
    int32_t GetOptionDWORD(int32_t option, uint32_t* value);
    int32_t GetOptionCOLORREF(int32_t option, uint32_t* colour);
    int32_t GetOptionString(int32_t option, char* buffer, uint32_t third);

    // An editor's options of the user's file "<folder>/<login>.INI" over
    // "<folder>/Default.INI": made and saved the first time, saved and read
    // again each time after.
    static OPT_COptionsDll& OpenUserOptions(std::unique_ptr<OPT_COptionsDll>& options, const std::string& folder);

private:
    void Load();

    std::unique_ptr<plat::modules::Module> m_Module;
    int m_Initialised = 0;
    OPT_PFN_Init m_pInit = nullptr;
    OPT_PFN_Exit m_pExit = nullptr;
    OPT_PFN_SaveOptionsAs m_pSaveOptionsAs = nullptr;
    OPT_PFN_ModifyOptions m_pModifyOptions = nullptr;
    OPT_PFN_NoDlgModifyOptions m_pNoDlgModifyOptions = nullptr;
    OPT_PFN_GetOptionBOOL m_pGetOptionBOOL = nullptr;
    OPT_PFN_GetOptionDWORD m_pGetOptionDWORD = nullptr;
    OPT_PFN_GetOptionCOLORREF m_pGetOptionCOLORREF = nullptr;
    OPT_PFN_GetOptionString m_pGetOptionString = nullptr;
};
