/*
 * Writes a sectioned text report of KEY=value lines and reads single values back from such a file.
 * The writer keeps one file open across calls: OpenReport creates it, ReportCheck and ReportResult
 * append to it, and ReportImage adds the last lines and closes it. While no file is open the
 * writing calls do nothing, so callers need not test for a failed open. The image lines join three
 * sources: a debug symbols file, the "s." copy of an earlier report read through
 * Dlk_CReportReader, and the caller's arguments.
 */
#include "toolchain/linker/Dlk_LinkReport.h"

#include <cinttypes>
#include <fstream>

#include "toolchain/linker/Dlk_Messages.h"
#include "platform/paths/Paths.h"
#include "shared/symbols/SymbolFile.h"

namespace {

// The reader opens the file in binary mode, so the CR of a CR LF pair is still on the line here.
// Spaces are kept.
std::string Trimmed(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string LastComponent(const std::string& folder) {
    const auto parts = plat::paths::Components(folder);
    return parts.empty() ? std::string() : parts.back();
}

std::string LastTwo(const std::string& extension) {
    return extension.size() >= 2 ? extension.substr(extension.size() - 2) : extension;
}

}  // namespace

// value is emptied before anything else, so a default set by the caller is lost when the key is
// not found; defaults have to be set after a false return, as ReportImage does.
bool Dlk_CReportReader::GetValue(const std::string& section, const std::string& key, std::string& value) const {
    value.clear();
    std::ifstream in(m_strPath, std::ios::binary);
    if (!in.is_open()) return false;
    const std::string header = "[" + section + "]";
    std::string wanted = key;
    // Keys may be given as written in the file: "CRC_NEW=" is compared as "CRC_NEW".
    if (!wanted.empty() && wanted.back() == '=') wanted.pop_back();
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (!inside) {
            inside = SameNoCase(line, header);
            continue;
        }
        // The next header ends the search, so a second section of the same name is not read.
        if (!line.empty() && line[0] == '[') return false;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (SameNoCase(line.substr(0, eq), wanted)) {
            value = line.substr(eq + 1);
            return true;
        }
    }
    return false;
}

std::string Dlk_CLinkReport::ReportPath(const std::string& folder, const std::string& copy) {
    return plat::paths::Join(folder, LastComponent(folder) + "_MdfLinkReport." + copy + "mtc");
}

bool Dlk_CLinkReport::OpenReport(const std::string& folder, const std::string& extension, bool onLineWanted,
                                 Dlk_CMessageOutput& output) {
    Close();
    m_strFolder = folder;
    m_strExtension = extension;
    const std::string path = ReportPath(folder);
    // Binary mode keeps the CR LF of Line as written, and an earlier report at this path is
    // emptied.
    m_pFile = std::fopen(path.c_str(), "wb");
    if (!m_pFile) {
        if (onLineWanted) {
            output.CountError();
            output._MessageFormat(dlk_msg::REPORT_CREATE, path);
        }
        return false;
    }
    Line("[MODIF]");
    return true;
}

void Dlk_CLinkReport::Line(const std::string& text) {
    if (!m_pFile) return;
    std::fputs(text.c_str(), m_pFile);
    std::fputs("\r\n", m_pFile);
}

void Dlk_CLinkReport::Close() {
    if (m_pFile) std::fclose(m_pFile);
    // The null pointer lets ReportImage and the destructor both close.
    m_pFile = nullptr;
}

void Dlk_CLinkReport::ReportCheck(int32_t check, bool passed) {
    static const struct {
        int32_t check;
        const char* key;
    } kKeys[] = {{DLK_CHECK_TYPE, "TYPE="},       {DLK_CHECK_POU, "POU="},          {DLK_CHECK_IO, "IO="},
                 {DLK_CHECK_LEVEL1, "LEVEL1="},   {DLK_CHECK_RETAIN, "RETAIN="},    {DLK_CHECK_VARDEF, "VARDEF="},
                 {DLK_CHECK_LAST_VA, "LAST_VA="}, {DLK_CHECK_ADD_DEL, "ADD_DEL="},  {DLK_CHECK_VARSIZE, "VARSIZE="},
                 {DLK_CHECK_INIT_INST, "INIT_INST="}, {DLK_CHECK_INSTDEF, "INSTDEF="}, {DLK_CHECK_IO_DEF, "IO_DEF="}};
    // A number without a row, such as 9 or 11, writes nothing; check 2 failed writes "IO=N".
    for (const auto& k : kKeys)
        if (k.check == check) Line(std::string(k.key) + (passed ? "Y" : "N"));
}

void Dlk_CLinkReport::ReportResult(bool onLine) {
    if (!m_pFile) return;
    Line("");
    Line("[RESULT]");
    Line(std::string("ON_LINE=") + (onLine ? "Y" : "N"));
    Line("TBL_CONF=Y");
}

int Dlk_CLinkReport::ReportImage(const std::string& checksum, const std::string& date, const std::string& version,
                                 const std::string& overall) {
    if (!m_pFile) return 1;
    // At the first download: the ".d." copy of the debug symbols.
    std::string crcOrg = "0x0", datOrg = "0", verOrg = "0";
    const std::string resource = LastComponent(m_strFolder);
    if (plat::paths::Components(m_strFolder).size() >= 2) {
        SYM_CSymbolFile first;
        const std::string path =
            plat::paths::Join(m_strFolder, resource + "_SymbolsDebug.d.x" + LastTwo(m_strExtension));
        if (first.OpenPath(path, SYM_CSymbolFile::kLoadMainOnly) == 1) {
            uint32_t stamp = 0, info1 = 0, info2 = 0;
            first.GetMainInfo(stamp, info1, info2);
            char buffer[32];
            // Upper case without padding: a stamp of 171 gives "0xAB".
            std::snprintf(buffer, sizeof buffer, "0x%" PRIX32, stamp);
            crcOrg = buffer;
            datOrg = std::to_string(static_cast<int32_t>(info1));
            verOrg = std::to_string(static_cast<int32_t>(info2));
        }
    }
    // On the target: the "new" values of the report's copy.
    const Dlk_CReportReader copy(ReportPath(m_strFolder, "s."));
    std::string crcOld, datOld, verOld, allOld;
    // A checksum not found stays empty, giving a bare "CRC_OLD=", while date and version fall back
    // to "0".
    copy.GetValue("RESULT", "CRC_NEW=", crcOld);
    if (!copy.GetValue("RESULT", "DAT_NEW=", datOld)) datOld = "0";
    if (!copy.GetValue("RESULT", "VER_NEW=", verOld)) verOld = "0";
    copy.GetValue("RESULT", "CRC_ALL_NEW=", allOld);

    Line("CRC_ORG=" + crcOrg);
    Line("CRC_OLD=" + crcOld);
    // The prefix is added here, so checksum comes without it; overall is written as given.
    Line("CRC_NEW=0x" + checksum);
    Line("DAT_ORG=" + datOrg);
    Line("DAT_OLD=" + datOld);
    Line("DAT_NEW=" + date);
    Line("VER_ORG=" + verOrg);
    Line("VER_OLD=" + verOld);
    Line("VER_NEW=" + version);
    Line("CRC_ALL_OLD=" + allOld);
    Line("CRC_ALL_NEW=" + overall);
    Close();
    return 1;
}
