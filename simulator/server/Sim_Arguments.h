// The simulator program's arguments, as the workbench starts it:
//   -simul -prjpath="<project folder>" -s=<n1,n2,...>
//   -simul -prjpath="<project folder>" -stgMode=0 -s=<n>
// (the list may be empty: a project whose resources all run elsewhere),
// each optionally followed by
//   -tcp=[address:]port     serve the TCP/IP driver's frames there too
//                           (address 127.0.0.1 unless given; port 0: a free one)
//   -passwordFile=<file>    the configuration password, the first line of a
//                           file that only its owner may read (mode 0600);
//                           with -tcp and without it, one is drawn for the
//                           run and kept in the endpoint's file of the
//                           runtime folder (vmosys::TcpPasswordFile)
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
    bool tcp = false;                 // -tcp
    std::string tcpAddress;
    uint16_t tcpPort = 0;
    std::string passwordFile;         // -passwordFile, empty: none
    // Empty when the arguments are good; otherwise what is wrong, one line.
    std::string error;
    bool Ok() const { return error.empty(); }
};

Sim_Arguments Sim_ParseArguments(int argc, const char* const argv[]);

// The longest configuration password.
inline constexpr size_t SIM_PASSWORD_MAX = 8;

// Reads the configuration password from the first line of `path` (a line
// end, CR LF too, is not part of it). False with `error` when the file is
// not a regular file of this user, may be read or written by others (group
// or world), or holds no password or one longer than SIM_PASSWORD_MAX; the
// error never holds the password.
bool Sim_ReadPasswordFile(const std::string& path, std::string* password, std::string* error);
