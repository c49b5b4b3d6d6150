#pragma once
// The viewer's command line: the project folder, and optionally the switch
// "res" ("/res" or "-res", any case, anywhere) with a resource number
// behind the folder that keeps only that resource.
#include <string>
#include <vector>

struct NUV_CCommandLineInfo {
    std::string fileName;  // the first plain argument: the project folder
    int m_bResource = 0;
    std::string m_strResource = "-1";
    int m_nResource = -1;

    // One argument; `isSwitch` with its "/" or "-" removed.
    void ParseParam(const std::string& param, bool isSwitch, bool isLast);
    void Parse(const std::vector<std::string>& args);  // without the program
    // The resource filter of the tree model: the number, or -2 for all.
    int ResourceFilter() const { return m_bResource ? m_nResource : -2; }
};

// The project path (upper case, as given) and its last component ("None"
// when empty).
std::string NUV_ProjectPath(const std::string& fileName);
std::string NUV_ProjectName(const std::string& projectPath);
// "I/O Panel Simulation - <name>[ - <resource>]".
std::string NUV_MainTitle(const NUV_CCommandLineInfo& info);
