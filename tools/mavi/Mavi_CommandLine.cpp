#include "tools/mavi/Mavi_CommandLine.h"

#include <cctype>
#include <cstdlib>

#include "tools/mavi/Mavi_Lines.h"

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

// The folder of a legacy line: blanks at the end removed, a trailing
// database file name cut off. Paths keep their case.
std::string LegacyFolder(const std::string& text) {
    std::string folder = TrimRight(text);
    const size_t database = mavi::Upper(folder).find("PRJLIBRARY.MDB");
    if (database != std::string::npos) folder = TrimRight(folder.substr(0, database));
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

}  // namespace

const char* const kMaviUsage =
    "usage: mavi                                  the window \"Plc Import Utility\"\n"
    "       mavi FOLDER [-F FILE | -O FILE]       import FILE into the project in FOLDER\n"
    "                                             (-O: update the devices of the target);\n"
    "                                             without a file, a file dialog asks for it\n"
    "       mavi -I -D FOLDER -F FILE             import FILE into the project in FOLDER\n"
    "       mavi -E -D FOLDER -F FILE -R TARGET   export the target (number or name) to FILE\n"
    "       mavi --help                           this text\n"
    "exit code: 1 done, 0 imported with lines in the log, 2 failed\n";

Mavi_SRun Mavi_ParseCommandLine(const std::vector<std::string>& arguments) {
    Mavi_SRun run;
    if (arguments.empty()) return run;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        run.kind = Mavi_SRun::Help;
        return run;
    }
    // The arguments arrive split: a switch is an argument of its own, so a
    // folder whose name holds "-d" or "-f" is never taken for one.
    const auto startsNoCase = [](const std::string& text, char letter) {
        return text.size() >= 2 && text[0] == '-' && std::toupper(static_cast<unsigned char>(text[1])) == letter;
    };
    bool switchForm = false;
    for (size_t i = 1; i < arguments.size(); ++i) switchForm = switchForm || startsNoCase(arguments[i], 'D');
    if (!switchForm) {
        // The folder is every argument before the first "-F" one, or
        // without one before the first "-O" one (a folder with blanks may
        // come in pieces, one of them "-O..."); the file follows.
        const auto first = [&](char letter) {
            size_t at = 1;
            while (at < arguments.size() && !startsNoCase(arguments[at], letter)) ++at;
            return at;
        };
        size_t at = first('F');
        if (at == arguments.size()) at = first('O');
        std::string folder;
        for (size_t i = 0; i < at && i < arguments.size(); ++i) folder += (i ? " " : "") + arguments[i];
        run.folder = LegacyFolder(folder);
        if (at < arguments.size()) {
            run.mode = startsNoCase(arguments[at], 'O') ? 1 : 0;
            std::string file = arguments[at].substr(2);
            for (size_t i = at + 1; i < arguments.size(); ++i) file += (file.empty() ? "" : " ") + arguments[i];
            run.file = mavi::Trim(file);
        }
        run.kind = run.file.empty() ? Mavi_SRun::AskFile : Mavi_SRun::Import;
        return run;
    }
    bool exportFlag = false;
    // A switch begins with "-" only: an argument beginning with "/" is a
    // path here (such as "-D" "/Data/p"), never the switch "/D".
    for (const std::string& argument : arguments) {
        if (argument.size() < 2 || argument[0] != '-') continue;
        const char letter = argument[1];
        const std::string rest = argument.substr(2);
        if (letter == 'E' && rest.empty()) exportFlag = true;
        else if (letter == 'D' && !rest.empty()) run.folder = rest;
        else if (letter == 'F' && !rest.empty()) run.file = rest;
        else if (letter == 'R' && !rest.empty()) {
            if (std::isdigit(static_cast<unsigned char>(rest[0])))
                run.number = static_cast<int32_t>(std::strtol(rest.c_str(), nullptr, 10));
            else
                run.name = rest;
        }
    }
    // "-D", "-F" and "-R" may also stand apart from their text.
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const std::string& next = arguments[i + 1];
        if (a == "-D" && run.folder.empty()) run.folder = next;
        else if (a == "-F" && run.file.empty()) run.file = next;
        else if (a == "-R" && run.number == -1 && run.name.empty()) {
            if (!next.empty() && std::isdigit(static_cast<unsigned char>(next[0])))
                run.number = static_cast<int32_t>(std::strtol(next.c_str(), nullptr, 10));
            else
                run.name = next;
        }
    }
    if (run.file.empty())
        run.kind = Mavi_SRun::AskFile;
    else if (!exportFlag)
        run.kind = Mavi_SRun::Import;
    else
        run.kind = run.folder.empty() ? Mavi_SRun::Nothing : Mavi_SRun::Export;
    return run;
}
