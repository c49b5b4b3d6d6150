/*
 * Stores a list of spied variables as tab-separated text and reads it back. Writing fills a
 * temporary file beside the real one and renames it over the old list only once the data has gone
 * out, so a failed write leaves the previous list in place. Reading requires the exact header
 * line, then splits and parses line by line, dropping those that do not fit. Writer and parser
 * share nothing but the field order, so the two must change together.
 */
#include "controls/Yim/Yim_SpyFile.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/paths/Paths.h"

namespace yim {

namespace {

constexpr const char* kHeader = "VelmoraSpyList 1";
constexpr char kSeparator = '\t';
// Five texts and four references; a line with more or fewer fields is rejected whole.
constexpr size_t kFieldCount = 9;

// The format has no escaping: a tab would shift the later fields and a line break would cut the
// record in two.
bool Storable(const std::string& text) { return text.find_first_of("\t\r\n") == std::string::npos; }

bool Storable(const SpyVariable& v) {
    return Storable(v.configuration) && Storable(v.resource) && Storable(v.pou) &&
           Storable(v.name) && Storable(v.text);
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(kSeparator, start);
        // Empty fields are kept, so "a\t\tb" gives "a", "" and "b"; a variable without a POU
        // relies on this.
        fields.push_back(line.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

bool ParseNumber(const std::string& text, int32_t& number) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, number);
    // The whole field must be a number that fits: "-5" passes, while "12x", an empty field or an
    // out-of-range value fails.
    return error == std::errc() && at == end;
}

std::optional<SpyVariable> ParseLine(const std::string& line) {
    const std::vector<std::string> f = Split(line);
    if (f.size() != kFieldCount || f[3].empty()) return std::nullopt;
    SpyVariable v{f[0], f[1], f[2], f[3], f[4]};
    if (!ParseNumber(f[5], v.configurationRef) || !ParseNumber(f[6], v.resourceRef) ||
        !ParseNumber(f[7], v.pouRef) || !ParseNumber(f[8], v.libraryRef))
        return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> SpyFilePath(const std::string& projectFolder) {
    if (projectFolder.empty()) return std::nullopt;
    return plat::paths::Join(plat::paths::ToNative(projectFolder), kSpyFileName);
}

bool WriteSpyFile(const std::string& projectFolder, const std::vector<SpyVariable>& variables) {
    const std::optional<std::string> path = SpyFilePath(projectFolder);
    if (!path || !plat::paths::IsDirectory(plat::paths::DirName(*path))) return false;
    const std::string temporary = *path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << kHeader << '\n';
        for (const SpyVariable& v : variables) {
            if (!Storable(v)) continue;
            out << v.configuration << kSeparator << v.resource << kSeparator << v.pou << kSeparator
                << v.name << kSeparator << v.text << kSeparator << v.configurationRef << kSeparator
                << v.resourceRef << kSeparator << v.pouRef << kSeparator << v.libraryRef << '\n';
        }
        // Forces buffered data out so that a write error, such as a full disk, shows before the
        // rename.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, *path, error);
    if (!error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

std::vector<SpyVariable> ReadSpyFile(const std::string& projectFolder) {
    std::vector<SpyVariable> variables;
    const std::optional<std::string> path = SpyFilePath(projectFolder);
    if (!path) return variables;
    std::ifstream in(*path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return variables;
    // Binary mode keeps the '\r' of a CRLF line end, which would make the header comparison fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kHeader) return variables;
    // Skipped lines do not count towards the limit.
    while (variables.size() < kMaxSpyVariables && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (std::optional<SpyVariable> v = ParseLine(line)) variables.push_back(std::move(*v));
    }
    return variables;
}

}  // namespace yim
