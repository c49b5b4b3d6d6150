#pragma once
// The two command-line forms of the target definition tool.
// "--help" (or "-h") alone asks for the usage.
//
// Legacy form (the workbench): the project folder, then "-F" (import) or
// "-O" (import in device-update mode) and the definition file, with no
// blank required between them; the folder alone asks for the file.
// Switch form (chosen when "-D" occurs after the first character, in any
// case): "-I", "-E", "-D<folder>", "-F<file>", "-R<number or name>".
#include <cstdint>
#include <string>
#include <vector>

struct Mavi_SRun {
    enum Kind { Window, Import, Export, AskFile, Nothing, Help };
    Kind kind = Window;
    std::string folder;
    std::string file;
    int mode = 0;  // 1: device-update import
    int32_t number = -1;
    std::string name;
};

// `arguments`: the program's arguments without the program name.
Mavi_SRun Mavi_ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text printed for "--help".
extern const char* const kMaviUsage;
