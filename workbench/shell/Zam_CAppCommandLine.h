#pragma once
// The workbench's command line: the switches "readonly" and "res" (behind a
// slash or a minus), the project path, and in single-resource mode the
// resource name or number. The application keeps one object for the whole
// run; its two flags are the workbench's read-only and single-resource modes.
#include <string>
#include <vector>

class Zam_CCommandLineInfo {
public:
    Zam_CCommandLineInfo() = default;
    virtual ~Zam_CCommandLineInfo() = default;

    // One parameter. `flag`: it was written behind '/' or '-' (the marker
    // already removed); `last`: it is the last parameter. The switch "res"
    // counts only while the enhanced user hooks are not loaded.
    virtual void ParseParam(const std::string& param, bool flag, bool last);
    // Parses every argument after the program's name.
    void ParseCommandLine(const std::vector<std::string>& arguments);
    // 1 when the command line can be used; 0 after a message that says why.
    // A project that does not exist is said and forgotten: the workbench
    // starts without a project.
    int Validate();

    // Whether the enhanced user hooks are loaded (asked at start-up; the
    // application sets it before parsing).
    void SetEnhancedHooksLoaded(int loaded) { m_bEnhancedHooks = loaded; }

    // The project path (the first plain parameter).
    std::string m_strFileName;
    int m_bReadOnly = 0;
    int m_bSingleResource = 0;
    // Resource name or number for the single-resource document, which uses
    // it once and empties it.
    std::string m_strResource;
    // Password handed to the next project opening (used and emptied there).
    std::string m_strPassword;
    // The same already in stored form (a password entered earlier in the
    // session, as the services module keeps it); used when no clear one is
    // given.
    std::string m_strStoredPassword;
    // The other switches that were seen: the class library's own are
    // accepted (none changes the workbench's behaviour), any other is refused.
    std::vector<std::string> m_OtherSwitches;
    // The project named could not be found: no project is opened at start-up.
    int m_bNoStartProject = 0;

private:
    int m_bEnhancedHooks = 0;
};

// The program's usage text ("Zam --help").
const char* Zam_CommandLineUsage();
// True when the arguments ask for the usage text ("--help", "-h", "/?").
bool Zam_WantsUsage(const std::vector<std::string>& arguments);
