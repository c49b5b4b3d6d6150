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
    std::string error;             // why the line cannot be served, or empty
};

// What "--help" prints.
extern const char* const kUsage;

// Names compare without regard to case; values may stand in double quotes.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace qordts
