// The simulator program's arguments.
#include "simulator/server/Sim_Arguments.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "simulator/server/Sim_Kernel.h"
#include "simulator/server/Sim_TcpServer.h"

namespace sim_arguments {

// The option's value when `arg` is `name` followed by "=" (case ignored).
bool Value(const std::string& arg, const std::string& name, std::string* value) {
    if (arg.size() <= name.size() || arg[name.size()] != '=') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(arg[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    *value = arg.substr(name.size() + 1);
    return true;
}

bool SameName(const std::string& arg, const std::string& name) {
    return arg.size() == name.size() &&
           std::equal(arg.begin(), arg.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The resource list "n1,n2,..." (may be empty); false with `error`.
bool Numbers(const std::string& text, std::vector<uint16_t>* out, std::string* error) {
    if (text.empty()) return true;
    std::set<uint32_t> seen;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        if (item.empty() || item.size() > 5 || !std::all_of(item.begin(), item.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            *error = "-s: \"" + item + "\" is not a resource number";
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(std::stoul(item));
        if (n > 0xFFFF || n == SIM_TARGET_CMG || n == SIM_TARGET_DOWNLOAD) {
            *error = "-s: " + item + " cannot be a resource number";
            return false;
        }
        if (!seen.insert(n).second) {
            *error = "-s: resource " + item + " is listed twice";
            return false;
        }
        out->push_back(static_cast<uint16_t>(n));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// The project folder from argument i on: quotation marks removed; a folder
// whose opening mark has its closing one in a later argument takes the
// arguments between, joined with blanks. `i` moves to the last one used.
bool Folder(const std::string& first, int argc, const char* const argv[], int* i,
            std::string* folder, std::string* error) {
    std::string text = first;
    if (!text.empty() && text.front() == '"') {
        while (text.size() < 2 || text.back() != '"') {
            if (*i + 1 >= argc) {
                *error = "-prjpath: the folder's closing quotation mark is missing";
                return false;
            }
            text += ' ';
            text += argv[++*i];
        }
        text = text.substr(1, text.size() - 2);
    }
    if (text.empty()) {
        *error = "-prjpath: no project folder";
        return false;
    }
    if (text.find('"') != std::string::npos) {
        *error = "-prjpath: stray quotation mark in \"" + text + "\"";
        return false;
    }
    *folder = text;
    return true;
}

}  // namespace sim_arguments

using namespace sim_arguments;

Sim_Arguments Sim_ParseArguments(int argc, const char* const argv[]) {
    Sim_Arguments a;
    bool havePath = false, haveList = false, haveMode = false, havePassword = false;
    auto fail = [&](const std::string& text) {
        a.error = text;
        return a;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        if (SameName(arg, "-simul")) {
            if (a.simulation) return fail("-simul is given twice");
            a.simulation = true;
        } else if (Value(arg, "-prjpath", &value)) {
            if (havePath) return fail("-prjpath is given twice");
            if (!Folder(value, argc, argv, &i, &a.projectFolder, &a.error)) return a;
            havePath = true;
        } else if (Value(arg, "-stgMode", &value)) {
            if (haveMode) return fail("-stgMode is given twice");
            if (value != "0") return fail("-stgMode=" + value + ": only 0 is known");
            a.singleResource = haveMode = true;
        } else if (Value(arg, "-s", &value)) {
            if (haveList) return fail("-s is given twice");
            if (!Numbers(value, &a.resources, &a.error)) return a;
            haveList = true;
        } else if (Value(arg, "-tcp", &value)) {
            if (a.tcp) return fail("-tcp is given twice");
            if (!Sim_ParseTcpEndpoint(value, &a.tcpAddress, &a.tcpPort, &a.error)) return a;
            a.tcp = true;
        } else if (Value(arg, "-passwordFile", &value)) {
            if (havePassword) return fail("-passwordFile is given twice");
            if (value.empty()) return fail("-passwordFile: no file");
            a.passwordFile = value;
            havePassword = true;
        } else {
            return fail("unknown argument \"" + arg + "\"");
        }
    }
    if (!havePath) return fail("-prjpath=\"<project folder>\" is missing");
    if (!haveList) return fail("-s=<resource numbers> is missing");
    if (a.singleResource && a.resources.size() != 1)
        return fail("-stgMode=0 takes exactly one resource number in -s");
    return a;
}

bool Sim_ReadPasswordFile(const std::string& path, std::string* password, std::string* error) {
    auto fail = [&](const std::string& why) {
        *error = "-passwordFile: \"" + path + "\" " + why;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("is not a regular file");
    }
    if (st.st_uid != ::geteuid()) {
        ::close(fd);
        return fail("belongs to another user");
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        return fail("may be read or written by others: give it mode 0600");
    }
    char buffer[64];
    ssize_t n = 0;
    size_t got = 0;
    while (got < sizeof buffer && (n = ::read(fd, buffer + got, sizeof buffer - got)) > 0)
        got += static_cast<size_t>(n);
    ::close(fd);
    const size_t end = std::find_if(buffer, buffer + got, [](char c) { return c == '\n' || c == '\r'; }) - buffer;
    const bool whole = end < got || got < sizeof buffer;
    std::string text(buffer, end);
    std::memset(buffer, 0, sizeof buffer);
    if (n < 0) return fail("cannot be read");
    if (text.empty()) return fail("holds no password");
    if (text.find('\0') != std::string::npos) {
        std::fill(text.begin(), text.end(), '\0');
        return fail("holds a NUL character in its password");
    }
    if (!whole || text.size() > SIM_PASSWORD_MAX) {
        std::fill(text.begin(), text.end(), '\0');
        return fail("holds a password longer than " + std::to_string(SIM_PASSWORD_MAX) + " characters");
    }
    *password = std::move(text);
    return true;
}
