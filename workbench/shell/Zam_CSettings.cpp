/*
 * Option values are copied from the options object into public members, which the rest of the
 * program can read directly. Load must run first: it stores the data server, makes the options
 * object and fills the members, and each successful edit reads them all again. The HMI project
 * name comes from the first project row of the data server instead. Zam_CColor is independent of
 * this and takes one colour from the application's palette.
 */
#include "workbench/shell/Zam_CSettings.h"

#include <QApplication>
#include <QPalette>
#include <array>

#include "database/server/Ruk_CDataServer.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/settings/OptionsDll.h"

// Defined here because deleting the unique_ptr's object needs the complete OPT_COptionsDll, which
// the header only declares.
Zam_CSettings::Zam_CSettings() = default;
Zam_CSettings::~Zam_CSettings() = default;

int Zam_CSettings::HasOptionsModule() const { return m_pOptions && m_pOptions->IsLoaded() ? 1 : 0; }

int Zam_CSettings::Load(const std::string& iniFile, const std::string& userFile, const std::string& defaultFile,
                        Ruk_CDataServer* dataServer, int fresh) {
    (void)iniFile;
    // Stored before ReadOptions, which uses it to fetch the HMI project name.
    m_pDataServer = dataServer;
    if (fresh == 1 || !m_pOptions) {
        // The old object is destroyed before the new one is constructed, so the two never exist
        // together.
        m_pOptions.reset();
        m_pOptions = std::make_unique<OPT_COptionsDll>(userFile.c_str(), defaultFile.c_str());
        if (!m_pOptions) return 0;
    }
    m_pOptions->SaveOptionsAs(userFile.c_str());
    // The read has to come before the override below, or option 6 could replace it.
    ReadOptions();
    // Without the options module nobody can switch the reopening of the last
    // project on, so the workbench reopens it: a first start opens what the
    // previous run left open.
    if (!HasOptionsModule()) m_bReopenLastProject = 1;
    return 1;
}

void Zam_CSettings::ReadOptions() {
    if (m_pOptions) {
        OPT_COptionsDll& o = *m_pOptions;
        // A reader that fails writes nothing: the member keeps its value.
        o.GetOptionDWORD(4, &m_dwRecentFileCount);
        o.GetOptionBOOL(6, &m_bReopenLastProject);
        o.GetOptionBOOL(67, &m_bConfirmSave);
        o.GetOptionBOOL(111, &m_bHmiViewerOn);
        o.GetOptionBOOL(113, &m_bHmiScreenBuildOn);
        // The position gives the colour's index: option 47 fills m_DictionaryColours[4].
        const int32_t colourOptions[6] = {13, 14, 15, 16, 47, 48};
        for (int i = 0; i < 6; ++i) o.GetOptionCOLORREF(colourOptions[i], &m_DictionaryColours[i]);
        // One byte more than the 256 passed on, so the terminator written at the end cuts off
        // nothing.
        std::array<char, 257> face{};
        if (o.GetOptionString(10, face.data(), 256) != OPT_COptionsDll::kMissingEntry) {
            face.back() = '\0';
            m_strDictionaryFontFace = face.data();
        }
        o.GetOptionDWORD(11, &m_dwDictionaryFontValue);
        o.GetOptionBOOL(12, &m_bDictionaryFontFlag);
        o.GetOptionCOLORREF(68, &m_Iec61499LinkColour);
        o.GetOptionCOLORREF(69, &m_MixedLinkColour);
        o.GetOptionCOLORREF(71, &m_DistributionRowColour);
    }
    // Also runs without an options object, as the name doesn't depend on it.
    m_strHmiProjectName = ReadHmiProjectName();
}

int Zam_CSettings::EditOptions(uintptr_t parentWindow) {
    if (!m_pOptions || m_pOptions->ModifyOptions(parentWindow, 0) == 0) return 0;
    ReadOptions();
    return 1;
}

int Zam_CSettings::SetOptionWithoutDialog(uint32_t option, uintptr_t value, uintptr_t secondValue) {
    if (!m_pOptions || m_pOptions->NoDlgModifyOptions(option, value, 1, secondValue) == 0) return 0;
    ReadOptions();
    return 1;
}

// Empty when there is no server, database or project row, or when the first row has no name.
std::string Zam_CSettings::ReadHmiProjectName() {
    if (!m_pDataServer || !m_pDataServer->GetDatabase()) return std::string();
    Ruk_CObList rows;
    m_pDataServer->DsGetProjects(rows);
    auto* first = rows.GetAt<Ruk_CTProject>(0);
    if (first && !first->m_Name.empty()) return first->m_VelscopeProjectName;
    return std::string();
}

void Zam_CSettings::StoreHmiProjectName(std::string& name) {
    if (!m_pDataServer || !m_pDataServer->GetDatabase()) return;
    Ruk_CObList rows;
    m_pDataServer->DsGetProjects(rows);
    auto* first = rows.GetAt<Ruk_CTProject>(0);
    if (!first || first->m_Name.empty()) return;
    // "Plant.had" is found at 5 and becomes "Plant", also in the caller's string; ".had" alone is
    // kept. The early returns above leave `name` uncut.
    const size_t at = plat::text::ToUpperAscii(name).find(".HAD");
    if (at != std::string::npos && at > 0) name.resize(at);
    first->m_VelscopeProjectName = name;
    m_strHmiProjectName = name;
    m_pDataServer->DsPutInfoProject(*first);
}

Zam_CColor::Zam_CColor() {
    // The system's button-face colour (the palette's button colour).
    QColor face(240, 240, 240);
    // The palette needs an application object; without one the light grey above stays. The colour
    // is read once, so later palette changes don't reach this object.
    if (QApplication::instance()) face = QApplication::palette().color(QPalette::Button);
    m_BackNormal = Zam_RGB(static_cast<uint32_t>(face.red()), static_cast<uint32_t>(face.green()),
                           static_cast<uint32_t>(face.blue()));
}
