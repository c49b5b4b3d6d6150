// The simulator program's arguments, as the workbench starts it:
//   -simul -prjpath="<project folder>" -s=<n1,n2,...>
//   -simul -prjpath="<project folder>" -stgMode=0 -s=<n>
// (the list may be empty: a project whose resources all run elsewhere).
// Option names are compared without regard to case; a folder in quotation
// marks that was split at its blanks into several arguments is joined again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Sim_Arguments {
    bool simulation = false;          // -simul
    std::string projectFolder;        // -prjpath, without its quotation marks
    bool singleResource = false;      // -stgMode=0
    std::vector<uint16_t> resources;  // -s, in the given order
    // Empty when the arguments are good; otherwise what is wrong, one line.
    std::string error;
    bool Ok() const { return error.empty(); }
};

Sim_Arguments Sim_ParseArguments(int argc, const char* const argv[]);
