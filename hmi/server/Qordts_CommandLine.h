#pragma once
// The command line of the HMI data server: "-Name=value" arguments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qordts {

struct CommandLine {
    std::string dataFolder;     // -PrjPath=
    std::string projectFolder;  // -DtaPrjPath= or -QipPrjPath=
    uint32_t pollingPeriodMs = 11;
    std::optional<uint16_t> port;  // -Port= over the setting
    bool initOnly = false;         // -?
    bool help = false;             // --help
    // What the line asks that cannot be served, one fault each, in the order
    // of the arguments; the port among them means the server cannot listen.
    std::vector<std::string> faults;
    bool portFault = false;
};

// What "--help" prints.
extern const char* const kUsage;

// Names compare without regard to case; values may stand in double quotes.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// A port is a decimal number from 1 to 65535 and nothing else (on the
// command line and in the settings alike).
std::optional<uint16_t> PortNumber(const std::string& text);
// Why a port text is refused.
std::string PortFault(const std::string& text, const char* where);

}  // namespace qordts
