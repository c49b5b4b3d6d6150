#pragma once
// The installation settings that every import and export job reads once:
// its temporary folder, the bin folder and the trace level.
#include <cstdint>
#include <string>

struct Jal_CJobSettings {
    // The jobs' temporary folder: the settings' one, else TMP, else TEMP,
    // else the project folder.
    std::string m_strTemporary;
    std::string m_strBinFolder;
    int32_t m_nTraceLevel = 0;
    bool m_bRead = false;  // the settings could be read
    explicit Jal_CJobSettings(const std::string& projectFolder);
};

// The import working folder of the XML jobs ("JalIMFiles" in the user's own
// folder of the jobs), where an unpacked package's "info.xml" lies; empty
// when that folder cannot be used.
std::string Jal_XmlImportFolder(const std::string& projectFolder);
