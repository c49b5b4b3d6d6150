// The HMI data server's command line.
#include "hmi/server/Qordts_CommandLine.h"

#include <strings.h>

#include <cstdlib>

namespace qordts {

namespace {

// Turns the program's arguments into a CommandLine of settings and faults. ParseCommandLine goes
// through them once, splits each option at its first equals sign, strips a pair of quotes from the
// value and hands periods and ports to the two number checks. A bad argument adds a fault and the
// parsing goes on, so one run can report several; nothing here prints or ends the program.
std::string Unquote(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// The polling period: a whole number of milliseconds, at most an hour.
constexpr long kLongestPeriodMs = 3600000;
std::optional<uint32_t> PeriodMs(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // Base 0 lets strtol take hexadecimal and octal too: 0x10 is 16 ms and 010 is 8 ms. Text left
    // after the number, as in 11ms, refuses it, and an overflowing number comes back as an extreme
    // long that fails the range check.
    const long period = std::strtol(text.c_str(), &end, 0);
    if (*end != 0 || period < 1 || period > kLongestPeriodMs) return std::nullopt;
    return static_cast<uint32_t>(period);
}

}  // namespace

std::optional<uint16_t> PortNumber(const std::string& text) {
    // Only digits pass, since strtol itself would also take a sign or leading blanks, and five of
    // them cannot overflow a long. 99999 passes here and fails the range below; 000080 is refused
    // for its length.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long port = std::strtol(text.c_str(), nullptr, 10);
    if (port < 1 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
}

std::string PortFault(const std::string& text, const char* where) {
    return "the port \"" + text + "\" of " + where + " is not a number from 1 to 65535";
}

const char* const kUsage =
    "usage: qordts [-PrjPath=FOLDER] [-DtaPrjPath=FOLDER] [-Port=N] [-PollingPeriod=MS] [-?]\n"
    "  serves the variables of the project's targets to HMI clients over TCP (on 127.0.0.1,\n"
    "  or the address \"ListenAddress\" of the settings' section HSS)\n"
    "  -PrjPath=FOLDER      the data folder: variable lists (.hpf) and recorders (.hrf)\n"
    "  -DtaPrjPath=FOLDER   the project folder whose resources are read (also -QipPrjPath)\n"
    "  -Port=N              the TCP port, 1 to 65535 (default: \"Port\" of section HSS, else 6001)\n"
    "  -PollingPeriod=MS    the period of the polling loop, 1 to 3600000 (default 11)\n"
    "  -?                   start, open the port and end at once (a check of the set-up)\n"
    "  stops on SIGINT or SIGTERM; a line it cannot serve is told a fault a line, and it ends with 1\n";

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (const std::string& arg : args) {
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) {
            line.faults.push_back("the argument \"" + arg + "\" is not an option (-Name=value, see --help)");
            continue;
        }
        const size_t equals = arg.find('=');
        // For -Port=80 the equals sign is at 5, so the name is the 4 characters from 1. --help
        // keeps its second dash and is matched as -help.
        const std::string name = arg.substr(1, equals == std::string::npos ? std::string::npos : equals - 1);
        const std::string value = equals == std::string::npos ? std::string() : Unquote(arg.substr(equals + 1));
        auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
        const bool valued = is("PrjPath") || is("DtaPrjPath") || is("QipPrjPath") || is("PollingPeriod") || is("Port");
        // Only a missing equals sign counts as a missing value: -PrjPath= goes on with an empty
        // one.
        if (valued && equals == std::string::npos) {
            line.faults.push_back("the option " + arg + " needs a value (" + arg + "=...)");
            line.portFault = line.portFault || is("Port");
        } else if (is("?")) {
            line.initOnly = true;
        } else if (is("-help") || is("help")) {
            line.help = true;
        } else if (is("PrjPath")) {
            line.dataFolder = value;
        } else if (is("DtaPrjPath") || is("QipPrjPath")) {
            line.projectFolder = value.substr(0, 260);
        } else if (is("PollingPeriod")) {
            if (const std::optional<uint32_t> period = PeriodMs(value))
                line.pollingPeriodMs = *period;
            else
                line.faults.push_back("the period \"" + value + "\" of -PollingPeriod is not a number of "
                                      "milliseconds from 1 to " + std::to_string(kLongestPeriodMs));
        } else if (is("Port")) {
            // The last -Port decides the port, but portFault stays set once raised, even if a
            // valid one follows.
            line.port = PortNumber(value);
            if (!line.port) {
                line.faults.push_back(PortFault(value, "-Port"));
                line.portFault = true;
            }
        } else {
            line.faults.push_back("the option -" + name + " is not one of the server's (see --help)");
        }
    }
    return line;
}

}  // namespace qordts
