#include "workbench/shell/Zam_CAppCommandLine.h"

#include <cstdio>

#include "workbench/shell/Zam_Strings.h"
#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "platform/text/Text.h"

namespace {

std::string Format(const std::string& pattern, const std::string& value) {
    std::string out;
    const size_t at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    out = pattern.substr(0, at) + value + pattern.substr(at + 2);
    return out;
}

}  // namespace

void Zam_CCommandLineInfo::ParseParam(const std::string& param, bool flag, bool last) {
    (void)last;
    if (flag) {
        if (plat::text::EqualsNoCase(param, "readonly"))
            m_bReadOnly = 1;
        else if (!m_bEnhancedHooks && plat::text::EqualsNoCase(param, "res"))
            m_bSingleResource = 1;
        else
            m_OtherSwitches.push_back(param);
        return;
    }
    // Plain parameters: the project path first, then the resource.
    if (m_strFileName.empty())
        m_strFileName = param;
    else if (m_strResource.empty())
        m_strResource = param;
}

void Zam_CCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool last = i + 1 == arguments.size();
        // A lone "/" or "-" is a plain parameter; so is an absolute path such
        // as "/home/user/project" (a switch has no further slash).
        const bool marker = argument.size() > 1 && (argument[0] == '-' || argument[0] == '/') &&
                            argument.find('/', 1) == std::string::npos;
        if (marker)
            ParseParam(argument.substr(1), true, last);
        else
            ParseParam(argument, false, last);
    }
}

namespace {

// The class library's own switches: accepted, and none changes anything.
bool IsLibrarySwitch(const std::string& name) {
    for (const char* known : {"pt", "p", "dde", "automation", "embedding", "nologo", "regserver", "register",
                              "unregserver", "unregister"})
        if (plat::text::EqualsNoCase(name, known)) return true;
    return false;
}

void Tell(const std::string& text) { plat::usermsg::MessageBox(text, "Velmora", plat::usermsg::MB_OK); }

}  // namespace

int Zam_CCommandLineInfo::Validate() {
    for (const std::string& name : m_OtherSwitches)
        if (!IsLibrarySwitch(name)) {
            Tell("Unknown switch \"-" + name + "\". \"Zam --help\" lists the switches.");
            return 0;
        }
    if (!m_strFileName.empty()) {
        if (!plat::paths::Exists(m_strFileName)) {
            // The workbench opens without a project (not the last one either):
            // the user asked for another.
            Tell(Format(Zam_GetAppString(258), m_strFileName));
            m_strFileName.clear();
            m_strResource.clear();
            m_bSingleResource = 0;
            m_bNoStartProject = 1;
            return 1;
        }
        // Single-resource mode without a resource asks the user for one
        // once the project is open.
        return 1;
    }
    if (m_bSingleResource) {
        Tell(Zam_GetAppString(455));
        return 0;
    }
    return 1;
}

const char* Zam_CommandLineUsage() {
    return "usage: Zam [-readonly] [-res] [<project> [<resource>]]\n"
           "\n"
           "Starts the workbench and opens <project> (a project folder or its\n"
           "PrjLibrary.mdb); without one, the last project when the settings ask for it.\n"
           "\n"
           "  -readonly    open the project read-only\n"
           "  -res         single-resource mode: open only <resource> (name or number);\n"
           "               without one, the workbench asks which resource to open\n"
           "  -h, --help   show this text and exit\n"
           "\n"
           "Switches may also be written with a slash (/readonly, /res).\n";
}

bool Zam_WantsUsage(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument == "--help" || argument == "-h" || argument == "-help" || argument == "/?") return true;
    return false;
}
