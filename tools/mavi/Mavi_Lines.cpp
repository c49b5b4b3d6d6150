/*
 * Takes definition file lines apart with plain string searches and does the file work that
 * surrounds an import. A line that passes IsUsefulLine gets its key from KeyOf, and ValueOf,
 * SectionNameOf or DescriptionTextOf then cuts out the matching remainder. No state is kept
 * between calls. A missing part comes back as an empty string or 0, and the two file functions
 * report refusal through their result.
 */
#include "tools/mavi/Mavi_Lines.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <system_error>

namespace mavi {

namespace fs = std::filesystem;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Printf(const char* format, const std::string& a, const std::string& b) {
    // The first pass writes nothing and returns the length, so the string is sized exactly.
    // Passing b to a format with a single %s is allowed: C ignores surplus arguments.
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
    return out;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string KeyOf(const std::string& line) {
    // A description text travels as it stands: an "=" in it is text.
    if (line.rfind(";$$<", 0) == 0) return ";$$<";
    // The "=" is looked for before the bracket, and the bracket may stand anywhere: "Type=BOOL"
    // gives "Type", ";$$[end]" gives "[end]", and ":$$>Default" gives an empty key.
    const size_t equal = line.find('=');
    if (equal != std::string::npos) return line.substr(0, equal);
    const size_t open = line.find('[');
    if (open != std::string::npos && line.find(";$$<") == std::string::npos) {
        const size_t close = line.find(']', open);
        if (close == std::string::npos) return std::string();
        return line.substr(open, close - open + 1);
    }
    if (line.find(";$$<") != std::string::npos) return ";$$<";
    return std::string();
}

std::string ValueOf(const std::string& line) {
    const size_t equal = line.find('=');
    return equal == std::string::npos ? std::string() : Trim(line.substr(equal + 1));
}

std::string SectionNameOf(const std::string& line) {
    const size_t close = line.find(']');
    return close == std::string::npos ? std::string() : Trim(line.substr(close + 1));
}

int32_t NumberOf(const std::string& value) {
    // Reading stops at the first character that is not a digit, so "16 channels" gives 16 and "x"
    // gives 0.
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

bool YesNoOf(const std::string& value) { return SameNoCase(value, "Yes"); }

std::string DescriptionTextOf(const std::string& line) {
    const size_t lt = line.find('<');
    return lt == std::string::npos ? std::string() : line.substr(lt + 1);
}

bool IsUsefulLine(const std::string& line) {
    if (line.empty()) return false;
    if (line[0] != ';') return true;
    return line.find(";$$[$desc]") != std::string::npos || line.find(";$$<") != std::string::npos ||
           line.find(";$$[end]") != std::string::npos;
}

std::optional<std::string> ReadNamedTextFile(const std::string& definitionFolder, const std::string& name,
                                             std::string& why) {
    std::string relative = name;
    // Backslashes become slashes first, so that "..\x.txt" splits into components and the ".."
    // check below sees it on a platform where a backslash is an ordinary character.
    for (char& c : relative)
        if (c == '\\') c = '/';
    const fs::path path(relative);
    if (relative.empty() || path.is_absolute() || path.has_root_name() || relative[0] == '/' ||
        (relative.size() > 1 && relative[1] == ':')) {
        why = "is not a path inside the definition file's folder";
        return std::nullopt;
    }
    for (const auto& part : path)
        if (part == "..") {
            why = "leaves the definition file's folder";
            return std::nullopt;
        }
    const fs::path full = fs::path(definitionFolder) / path;
    std::error_code error;
    if (!fs::is_regular_file(full, error)) {
        why = "cannot be read";
        return std::nullopt;
    }
    const uintmax_t size = fs::file_size(full, error);
    if (error || size > kMaxTextFileSize) {
        why = "is larger than " + std::to_string(kMaxTextFileSize) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return std::nullopt;
    }
    std::string text, line;
    while (std::getline(in, line)) {
        // The CR is dropped before CR LF is added, so files with LF and with CR LF line ends give
        // the same text. "a\nb" becomes "a\r\nb\r\n", and an empty file gives an empty text, which
        // is not a refusal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line + "\r\n";
    }
    return text;
}

bool BackUpProjectDatabase(const std::string& project) {
    const std::string database = project + "/PrjLibrary.mdb";
    const std::string backup = project + "/Prjlibrary.bak";
    std::error_code error;
    if (!fs::exists(database, error)) return false;
    // The temporary name lies in the same folder as the backup, so the rename stays within one
    // file system and replaces the older copy in one step.
    const std::string temporary = backup + ".tmp";
    fs::remove(temporary, error);
    if (!fs::copy_file(database, temporary, fs::copy_options::overwrite_existing, error)) return false;
    fs::rename(temporary, backup, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

}  // namespace mavi
