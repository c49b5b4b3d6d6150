// The HMI project of the open project and the two programs that run it
// while debugging: the HMI viewer (the display product's java viewer) and
// the HMI data server that feeds it.
//
// The viewer's jar is run by the java run time named in [Programs] of the
// workbench's ini file:
//   HmiViewer=  the java run time that runs the HMI viewer's jar
// The HMI data server "qordts" is looked for in the binaries folder of the
// settings, then beside the workbench.
#include <dirent.h>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/buildcmds/Zam_BuildChain.h"
#include "workbench/launch/Zam_LaunchNames.h"
#include "workbench/shell/Zam_CApp.h"

namespace usermsg = plat::usermsg;

std::string CZamApp::GetHmiProjectName() {
    if (zam_build::g_bHmiNameRefresh) m_strHmiProjectNameCache = m_WorkbenchSettings.ReadHmiProjectName();
    return m_strHmiProjectNameCache;
}

void CZamApp::SetHmiProjectName(const std::string& name) {
    std::string stored = name;
    m_WorkbenchSettings.StoreHmiProjectName(stored);
}

std::string CZamApp::GetHmiProjectFolder() {
    const std::string name = GetHmiProjectName();
    // The name comes from the project's database: it names one folder.
    if (name.empty() || plat::paths::CheckName(name) != plat::paths::NameFault::None) return {};
    return plat::paths::Join(plat::paths::Join(GetProjectFolder(), "Velscope"), name);
}

std::string CZamApp::GetHmiApplicationFile() {
    const std::string folder = GetHmiProjectFolder();
    if (folder.empty()) return {};
    return plat::paths::Join(folder, GetHmiProjectName() + ".HAD");
}

std::string CZamApp::GetViewerJarPath() {
    return plat::paths::Join(GetViewerBinPath(), "Java/animated/Velscope.jar");
}

void CZamApp::FindHmiScript() {
    const std::string folder = GetHmiProjectFolder();
    if (folder.empty()) return;
    const std::string scripts = plat::paths::Join(folder, "hgapp/Script");
    DIR* dir = ::opendir(scripts.c_str());
    if (!dir) return;
    std::string first;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && plat::text::ToUpperAscii(name.substr(name.size() - 4)) == ".HSL" &&
            plat::paths::IsFile(plat::paths::Join(scripts, name)) && (first.empty() || name < first))
            first = name;
    }
    ::closedir(dir);
    if (!first.empty()) m_strHmiScriptName = first;
}

int CZamApp::RunHmiViewer(int force) {
    if (!m_WorkbenchSettings.m_bHmiViewerOn && !force) return 0;
    const std::string folder = GetHmiProjectFolder();
    if (folder.empty()) return 0;
    FindHmiScript();
    const std::string script = plat::text::ToUpperAscii(m_strHmiScriptName);
    std::string title = script;
    if (title.size() >= 4 && title.compare(title.size() - 4, 4, ".HSL") == 0) title.resize(title.size() - 4);
    TerminateProcessAndWait(m_piHmiViewer);
    const std::string java = GetProgramSetting(kHmiViewerKey, "HMI viewer");
    if (java.empty()) return 0;
    const std::vector<std::string> arguments{"-DscriptName=" + script,
                                             "-DscriptType=STR_ASCII",
                                             "-Dtitle=Velscope - " + title,
                                             "-Dwidth=1000",
                                             "-Dheight=1000",
                                             "-jar",
                                             GetViewerJarPath()};
    Zam_SStartOptions options;
    options.workingFolder = plat::paths::Join(folder, "hgapp");
    options.quietOutput = true;
    std::string error;
    if (!zam_process::Start(java, arguments, options, m_piHmiViewer, &error)) {
        usermsg::MessageBox(std::string(kCantLoad) + java + " (" + error + ")", m_strTrademark,
                            usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    return 1;
}

int CZamApp::StartHmiDataServer() {
    const std::string folder = GetHmiProjectFolder();
    if (folder.empty()) return 0;
    TerminateProcessAndWait(m_piHmiDataServer);
    const std::string program = GetSystemProgram(kHmiDataServerProgram);
    const std::vector<std::string> arguments{"-PrjPath=" + plat::paths::Join(folder, "hds"),
                                             "-QipPrjPath=" + GetProjectFolder()};
    std::string error;
    if (!zam_process::Start(program, arguments, {}, m_piHmiDataServer, &error)) {
        usermsg::MessageBox(std::string(kCantLoad) + program + " (" + error + ")", m_strTrademark,
                            usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    return 1;
}

void CZamApp::ForgetScreenBuilderProcess(int flag) {
    if (flag) m_piScreenBuilder = {};
}
