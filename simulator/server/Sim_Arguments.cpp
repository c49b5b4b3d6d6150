// The simulator program's arguments.
#include "simulator/server/Sim_Arguments.h"

#include "platform/VmoSys/VmoSysSecrets.h"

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
    // The length test comes first so that arg[name.size()] exists. Requiring "=" right there keeps
    // "-s" from matching "-stgMode=0", whose third character is "t". "-s=" does match and gives an
    // empty value.
    if (arg.size() <= name.size() || arg[name.size()] != '=') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(arg[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    *value = arg.substr(name.size() + 1);
    return true;
}

// The size comparison has to come first: std::equal gets no end for name and would read past a
// shorter one.
bool SameName(const std::string& arg, const std::string& name) {
    return arg.size() == name.size() &&
           std::equal(arg.begin(), arg.end(), name.begin(), [](char a, char b) {
               // The casts matter because tolower is undefined for a negative char, which a
               // non-ASCII byte can be.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// The resource list "n1,n2,..." (may be empty); false with `error`.
bool Numbers(const std::string& text, std::vector<uint16_t>* out, std::string* error) {
    if (text.empty()) return true;
    // Holds numbers, not spellings, so "7,007" counts as a duplicate.
    std::set<uint32_t> seen;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // Without a further comma the count is npos minus start, which substr clips to the end of
        // the text. After a trailing comma, as in "1,", start equals the text's size; substr
        // allows that and gives an empty item, refused below.
        const std::string item = text.substr(start, comma - start);
        // Five digits at most keep stoul from throwing on overflow; leading zeros are accepted.
        if (item.empty() || item.size() > 5 || !std::all_of(item.begin(), item.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            })) {
            *error = "-s: \"" + item + "\" is not a resource number";
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(std::stoul(item));
        // The range test must precede the narrowing to uint16_t below: 70000 would otherwise turn
        // into 4464.
        if (n > 0xFFFF || n == SIM_TARGET_CMG || n == SIM_TARGET_DOWNLOAD) {
            *error = "-s: " + item + " cannot be a resource number";
            return false;
        }
        if (!seen.insert(n).second) {
            *error = "-s: resource " + item + " is listed twice";
            return false;
        }
        // Numbers accepted before a bad item stay in the list, so it means nothing after a
        // failure.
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
        // The size test stops a lone opening mark from also counting as the closing one. For
        // example, the value "C:\My followed by the argument Projects" becomes "C:\My Projects".
        while (text.size() < 2 || text.back() != '"') {
            if (*i + 1 >= argc) {
                *error = "-prjpath: the folder's closing quotation mark is missing";
                return false;
            }
            text += ' ';
            // Advancing the caller's index keeps the parse loop from reading the joined pieces as
            // options.
            text += argv[++*i];
        }
        text = text.substr(1, text.size() - 2);
    }
    if (text.empty()) {
        *error = "-prjpath: no project folder";
        return false;
    }
    // Only the outer pair was removed, so a mark inside the folder, or one in a folder that did
    // not start with a mark, ends up here.
    if (text.find('"') != std::string::npos) {
        *error = "-prjpath: stray quotation mark in \"" + text + "\"";
        return false;
    }
    *folder = text;
    return true;
}

}  // namespace sim_arguments

using namespace sim_arguments;

// Stops at the first problem and returns the result with error set; fields filled until then keep
// their values, so callers must test Ok() before using any of them.
Sim_Arguments Sim_ParseArguments(int argc, const char* const argv[]) {
    Sim_Arguments a;
    // Separate flags are needed because a value alone does not show that its option was given:
    // "-s=" leaves the list as empty as no -s at all. For -simul and -tcp the result's own flags
    // serve this purpose.
    bool havePath = false, haveList = false, haveMode = false, havePassword = false;
    auto fail = [&](const std::string& text) {
        a.error = text;
        return a;
    };
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty string and is refused as an unknown argument.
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
    // Checked after the loop, so the options may come in any order. A missing -simul is no error
    // here; it just leaves simulation false.
    if (!havePath) return fail("-prjpath=\"<project folder>\" is missing");
    if (!haveList) return fail("-s=<resource numbers> is missing");
    // This also refuses an empty list together with -stgMode=0.
    if (a.singleResource && a.resources.size() != 1)
        return fail("-stgMode=0 takes exactly one resource number in -s");
    return a;
}

bool Sim_ReadPasswordFile(const std::string& path, std::string* password, std::string* error) {
    std::string why;
    // The reason is collected apart so that the message can name the option and the path in front
    // of it.
    if (vmosys::ReadSecretFile(path, SIM_PASSWORD_MAX, password, &why)) return true;
    *error = "-passwordFile: \"" + path + "\" " + why;
    return false;
}
