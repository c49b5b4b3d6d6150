// The files of a project's display project ("velscope" folder: its ".had"
// files, its ".gif", ".jpg" and ".RCP" files and its screen scripts, ".HSL")
// travel with an export under flattened names ("velscope.P.S.F.gif" for
// P/S/F.gif below the folder that holds "velscope") and come back into the
// project folder, with their folders, on import. The paths are process-wide:
// the import and export library sets them before an export or import and
// clears them after; destroying any object of the class ends the export or
// import state.
#pragma once

#include <string>

class Ruk_CDataServer;
class Quenxml_IOutput;

class Quenxml_VelscopeDependencies {
public:
    // `output` receives a failed copy's report; it may be null.
    static void InitExportPath(const std::string& velscopeProjectPath, const std::string& exportFolder,
                               const std::string& groupFolder, Quenxml_IOutput* output = nullptr);
    static void InitImportPath(const std::string& projectFolder, const std::string& importFolder,
                               Ruk_CDataServer* dataServer);
    static void CleanPath();

    Quenxml_VelscopeDependencies();
    Quenxml_VelscopeDependencies(const Quenxml_VelscopeDependencies& other) = default;
    Quenxml_VelscopeDependencies& operator=(const Quenxml_VelscopeDependencies& other) = default;
    ~Quenxml_VelscopeDependencies();

    void ExportVelscopeFiles();
    void ImportVelscopeFiles();

    // The position of `part` in `text`, both compared in lower case, or -1.
    static int _FindNoCase(const std::string& text, const std::string& part);
    static bool _BFindNoCase(const std::string& text, const std::string& part) { return _FindNoCase(text, part) >= 0; }

private:
    void RFind(const std::string& folder);
    void RFindImport(const std::string& folder);
    void _CopyFile(const std::string& path);

    int m_bHadPass = 0;
    std::string m_strRootFolder;

    static std::string _m_strVelscopePrjPath, _m_strToDir, _m_strPrjGroupDir, _m_strFromDir;
    static Ruk_CDataServer* m_pDataServer;
    static Quenxml_IOutput* m_pOutput;
    static int _m_bExportIniTilalized, _m_bImportIniTilalized;
};
