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

}  // namespace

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
        } else if (is("PrjPath")) {
            line.dataFolder = value;
        } else if (is("DtaPrjPath") || is("QipPrjPath")) {
            line.projectFolder = value.substr(0, 260);
        } else if (is("PollingPeriod")) {
            const long period = std::strtol(value.c_str(), nullptr, 0);
            if (period > 0) line.pollingPeriodMs = static_cast<uint32_t>(period);
        } else if (is("Port")) {
            const long port = std::strtol(value.c_str(), nullptr, 0);
            if (port >= 0 && port <= 65535) line.port = static_cast<uint16_t>(port);
        }
    }
    return line;
}

}  // namespace qordts
