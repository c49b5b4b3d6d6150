#pragma once
// The workbench settings: the user's options read through the options module
// "OPT.DLL", and the HMI project name of the open project.
#include <cstdint>
#include <memory>
#include <string>

class Ruk_CDataServer;
class OPT_COptionsDll;

// Colour word: red in the low byte, then green, then blue.
using Zam_COLORREF = uint32_t;
constexpr Zam_COLORREF Zam_RGB(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

class Zam_CSettings {
public:
    Zam_CSettings();
    virtual ~Zam_CSettings();
    Zam_CSettings(const Zam_CSettings&) = delete;
    Zam_CSettings& operator=(const Zam_CSettings&) = delete;

    // `iniFile` is passed through only. With `fresh` (or without an options
    // object yet) a new options object is made on the user file and the
    // default file; the options are then saved to the user file and read.
    int Load(const std::string& iniFile, const std::string& userFile, const std::string& defaultFile,
             Ruk_CDataServer* dataServer, int fresh);
    void ReadOptions();
    // The options dialog of the module, with `parentWindow` as its parent.
    int EditOptions(uintptr_t parentWindow = 0);
    int SetOptionWithoutDialog(uint32_t option, uintptr_t value, uintptr_t secondValue);
    std::string ReadHmiProjectName();
    // Keeps the part of `name` before ".HAD" (any case, not at the start).
    void StoreHmiProjectName(std::string& name);

    // Whether the options module could be loaded (the values are then the
    // module's; otherwise the ones set at construction).
    int HasOptionsModule() const;
    const OPT_COptionsDll* GetOptionsObject() const { return m_pOptions.get(); }

    Ruk_CDataServer* m_pDataServer = nullptr;
    uint32_t m_dwRecentFileCount = 9;     // option 4
    int32_t m_bReopenLastProject = 0;     // option 6
    int32_t m_bConfirmSave = 1;           // option 67
    int32_t m_bHmiViewerOn = 1;           // option 111
    int32_t m_bHmiScreenBuildOn = 1;      // option 113
    std::string m_strHmiProjectName;
    Zam_COLORREF m_DictionaryColours[6] = {Zam_RGB(0, 0, 0),     Zam_RGB(255, 255, 255), Zam_RGB(0, 255, 255),
                                           Zam_RGB(255, 255, 128), Zam_RGB(255, 0, 0),   Zam_RGB(0, 0, 255)};
    std::string m_strDictionaryFontFace;  // option 10
    uint32_t m_dwDictionaryFontValue = 0; // option 11
    int32_t m_bDictionaryFontFlag = 0;    // option 12
    Zam_COLORREF m_Iec61499LinkColour = Zam_RGB(146, 192, 164);  // option 68
    Zam_COLORREF m_MixedLinkColour = Zam_RGB(255, 0, 0);         // option 69
    Zam_COLORREF m_RegularLinkColour = Zam_RGB(0, 0, 0);
    Zam_COLORREF m_DistributionRowColour = Zam_RGB(189, 210, 221);  // option 71

private:
    std::unique_ptr<OPT_COptionsDll> m_pOptions;
};

// The fixed colours of the architecture diagrams.
class Zam_CColor {
public:
    Zam_CColor();
    virtual ~Zam_CColor() = default;

    Zam_COLORREF GetBackColor(int selected) const { return selected ? m_BackSelected : m_BackNormal; }
    Zam_COLORREF GetTextColor(int selected) const { return selected ? m_TextSelected : m_TextNormal; }
    Zam_COLORREF GetAltBackColor(int selected) const { return selected ? m_AltBackSelected : m_AltBackNormal; }
    Zam_COLORREF GetLineColor() const { return m_Line; }

private:
    Zam_COLORREF m_BackNormal;
    Zam_COLORREF m_TextNormal = Zam_RGB(0, 0, 0);
    Zam_COLORREF m_AltBackNormal = Zam_RGB(255, 0, 0);
    Zam_COLORREF m_BackSelected = Zam_RGB(0, 0, 128);
    Zam_COLORREF m_TextSelected = Zam_RGB(255, 255, 255);
    Zam_COLORREF m_AltBackSelected = Zam_RGB(180, 0, 0);
    Zam_COLORREF m_Line = Zam_RGB(128, 128, 128);
};
