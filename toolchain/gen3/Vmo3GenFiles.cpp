#include "toolchain/gen3/Vmo3GenFiles.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/paths/Paths.h"

namespace fs = std::filesystem;

namespace {

char Fold(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string Vmo3_Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Fold(c);
    return out;
}

bool Vmo3_MatchPattern(std::string_view pattern, std::string_view name) {
    // Greedy matching with one back-track point: linear in practice.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void ClearFolderFiles(const std::string& folder, const std::string& pattern) {
    const std::string native = plat::paths::ToNative(folder);
    std::error_code ec;
    if (!fs::is_directory(native, ec)) {
        fs::create_directory(native, ec);
        return;
    }
    std::string_view wanted = pattern;
    while (!wanted.empty() && plat::paths::IsSeparator(wanted.front())) wanted.remove_prefix(1);
    std::vector<fs::path> doomed;
    for (const auto& item : fs::directory_iterator(native, ec)) {
        if (item.is_regular_file(ec) && Vmo3_MatchPattern(wanted, item.path().filename().string()))
            doomed.push_back(item.path());
    }
    for (const auto& path : doomed) fs::remove(path, ec);
}

bool Vmo3_ReadLines(const std::string& path, std::vector<std::string>& lines, size_t maxLine) {
    std::ifstream in(plat::paths::ToNative(path), std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (maxLine == 0 || line.size() <= maxLine) {
            lines.push_back(line);
            continue;
        }
        for (size_t at = 0; at < line.size(); at += maxLine) lines.push_back(line.substr(at, maxLine));
    }
    return true;
}

std::string Vmo3_CrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

bool Vmo3_WriteText(const std::string& path, std::string_view text) {
    const std::string native = plat::paths::ToNative(path);
    std::error_code ec;
    fs::remove(native, ec);
    std::FILE* file = std::fopen(native.c_str(), "wb");
    if (!file) return false;
    const std::string bytes = Vmo3_CrLf(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string Vmo3_ReplaceNoCase(const std::string& line, std::string_view name,
                               std::string_view replacement) {
    if (name.empty()) return line;
    const std::string upper = Vmo3_Upper(line);
    const std::string wanted = Vmo3_Upper(name);
    std::string out;
    size_t from = 0;
    for (size_t at = upper.find(wanted); at != std::string::npos; at = upper.find(wanted, from)) {
        out.append(line, from, at - from);
        out += replacement;
        from = at + wanted.size();
    }
    out.append(line, from, std::string::npos);
    return out;
}
