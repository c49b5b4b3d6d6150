// The HMI data server's command line.
#include "hmi/server/Qordts_CommandLine.h"

#include <strings.h>

#include <cstdlib>

namespace qordts {

namespace {

std::string Unquote(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// A port is a decimal number from 1 to 65535 and nothing else.
std::optional<uint16_t> PortNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long port = std::strtol(text.c_str(), nullptr, 10);
    if (port < 1 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
}

}  // namespace

const char* const kUsage =
    "usage: qordts [-PrjPath=FOLDER] [-DtaPrjPath=FOLDER] [-Port=N] [-PollingPeriod=MS] [-?]\n"
    "  serves the variables of the project's targets to HMI clients over TCP (on 127.0.0.1,\n"
    "  or the address \"ListenAddress\" of the settings' section HSS)\n"
    "  -PrjPath=FOLDER      the data folder: variable lists (.hpf) and recorders (.hrf)\n"
    "  -DtaPrjPath=FOLDER   the project folder whose resources are read (also -QipPrjPath)\n"
    "  -Port=N              the TCP port, 1 to 65535 (default: \"Port\" of section HSS, else 6001)\n"
    "  -PollingPeriod=MS    the period of the polling loop (default 11)\n"
    "  -?                   start, open the port and end at once (a check of the set-up)\n"
    "  stops on SIGINT or SIGTERM\n";

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (const std::string& arg : args) {
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(1, equals == std::string::npos ? std::string::npos : equals - 1);
        const std::string value = equals == std::string::npos ? std::string() : Unquote(arg.substr(equals + 1));
        auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
        if (is("?")) {
            line.initOnly = true;
        } else if (is("-help") || is("help")) {
            line.help = true;
        } else if (is("PrjPath")) {
            line.dataFolder = value;
        } else if (is("DtaPrjPath") || is("QipPrjPath")) {
            line.projectFolder = value.substr(0, 260);
        } else if (is("PollingPeriod")) {
            const long period = std::strtol(value.c_str(), nullptr, 0);
            if (period > 0) line.pollingPeriodMs = static_cast<uint32_t>(period);
        } else if (is("Port")) {
            line.port = PortNumber(value);
            if (!line.port && line.error.empty())
                line.error = "the port \"" + value + "\" of -Port is not a number from 1 to 65535";
        }
    }
    return line;
}

}  // namespace qordts
