// The viewer's command line (see NUV_CommandLine.h).
#include "tools/nuv/NUV_CommandLine.h"

#include <cstdlib>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "tools/nuv/NUV_Strings.h"

void NUV_CCommandLineInfo::ParseParam(const std::string& param, bool isSwitch, bool isLast) {
    if (isSwitch) {
        if (plat::text::EqualsNoCase(param, "res")) m_bResource = 1;
        return;
    }
    if (isLast && !fileName.empty()) {
        m_strResource = param;
        m_nResource = std::atoi(param.c_str());
    }
    if (fileName.empty()) fileName = param;
}

void NUV_CCommandLineInfo::Parse(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-x", or "/x" that is no absolute path ("/res", not "/home/p",
        // nor a folder right under the root such as "/tmp").
        const bool isSwitch =
            a.size() > 1 &&
            (a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos && !plat::paths::Exists(a)));
        ParseParam(isSwitch ? a.substr(1) : a, isSwitch, i + 1 == args.size());
    }
}

// The folder is kept as given: paths are never upper-cased to be stored.
std::string NUV_ProjectPath(const std::string& fileName) { return fileName; }

std::string NUV_ProjectName(const std::string& projectPath) {
    const size_t slash = projectPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? projectPath : projectPath.substr(slash + 1);
    name = plat::text::ToUpperAscii(name);
    return name.empty() ? NUV_Str(NUV_IDS_NONE) : name;
}

std::string NUV_MainTitle(const NUV_CCommandLineInfo& info) {
    std::string title =
        NUV_Str(NUV_IDS_TITLE) + " - " + NUV_ProjectName(NUV_ProjectPath(info.fileName));
    if (info.m_bResource) title += " - " + info.m_strResource;
    return title;
}
