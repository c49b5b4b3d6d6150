#pragma once
// MAVI_CExport: writes one target of a project database, chosen by number
// or by name, into a target definition file: the target with its codes,
// its resource parameters, the structure and array types that its POUs and
// devices use (each after the types it is made of), its POUs, its I/O
// devices and networks with their parameters, the description blocks and
// the set list. The file is written under a
// temporary name and renamed, so a failed export leaves no partial file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_CInitFile.h"

class Ruk_CDataServer;

class MAVI_CExport {
public:
    // `number` -1: the target is the one named `name` (exact).
    MAVI_CExport(int32_t number, const std::string& name, Ruk_SettingsHandle* settings = nullptr);
    ~MAVI_CExport();

    void SetFile(const std::string& path) { m_strFile = path; }
    void SetProjectFolder(const std::string& folder) { m_strProject = folder; }

    // 1 written; 0 with `GetFailure` telling why (no connection, no such
    // target, the file cannot be written).
    int StartExport();
    const std::string& GetFailure() const { return m_strFailure; }

    // The text of a description block after its header line.
    static std::string DescriptionBlockText(const std::string& text);

private:
    int32_t m_lNumber;
    std::string m_strName;
    std::string m_strFile;
    std::string m_strProject;
    std::string m_strFailure;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
};
