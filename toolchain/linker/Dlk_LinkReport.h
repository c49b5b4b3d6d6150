#pragma once
// The on-line change link report of a resource ("<resource>_MdfLinkReport.mtc"):
// which on-line change checks passed, whether the link can be downloaded on
// line, and the checksum, date and version of the image at its first
// download, on the target and now. The debugger client keeps a ".s." copy
// after each download; the next build reads its "new" values as "old".
//
// Takes: the build folder, the object-file extension, the check results in
// the order they ran, the result, the image values. Leaves: the report (CR
// LF lines). A report that cannot be created is an error of the build when
// an on-line change was asked for (message 901 of module 1).
#include <cstdint>
#include <cstdio>
#include <string>

class Dlk_CMessageOutput;

// Check numbers of the report.
enum : int32_t {
    DLK_CHECK_TYPE = 0,
    DLK_CHECK_POU = 1,
    DLK_CHECK_IO = 2,
    DLK_CHECK_LEVEL1 = 3,
    DLK_CHECK_RETAIN = 4,
    DLK_CHECK_VARDEF = 5,
    DLK_CHECK_LAST_VA = 6,
    DLK_CHECK_ADD_DEL = 7,
    DLK_CHECK_VARSIZE = 8,
    DLK_CHECK_INIT_INST = 10,
    DLK_CHECK_INSTDEF = 12,
    DLK_CHECK_IO_DEF = 13,
};

// Reads one value of a section of a text file written as "[SECTION]" and
// "KEY=value" lines (section and key letter case ignored).
class Dlk_CReportReader {
public:
    explicit Dlk_CReportReader(std::string path) : m_strPath(std::move(path)) {}
    bool GetValue(const std::string& section, const std::string& key, std::string& value) const;

private:
    std::string m_strPath;
};

class Dlk_CLinkReport {
public:
    ~Dlk_CLinkReport() { Close(); }

    // The report's path: folder + resource + "_MdfLinkReport.mtc".
    static std::string ReportPath(const std::string& folder, const std::string& copy = "");
    // Creates the report and writes "[MODIF]". When it cannot be created
    // and `onLineWanted` is set, one error and message 901 with the path.
    bool OpenReport(const std::string& folder, const std::string& extension, bool onLineWanted,
                    Dlk_CMessageOutput& output);
    void ReportCheck(int32_t check, bool passed);
    // "[RESULT]", "ON_LINE=" and "TBL_CONF=".
    void ReportResult(bool onLine);
    // The eleven image lines, then the report is closed.
    int ReportImage(const std::string& checksum, const std::string& date, const std::string& version,
                    const std::string& overall);
    bool IsOpen() const { return m_pFile != nullptr; }

private:
    void Line(const std::string& text);
    void Close();

    std::FILE* m_pFile = nullptr;
    std::string m_strFolder;
    std::string m_strExtension;
};
