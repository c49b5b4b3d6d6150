#include "platform/profile/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace plat::profile {
namespace {

struct Line {
    std::string text;  // without its line ending
    std::string eol;   // "\r\n", "\n" or "" for a last line without one
};

// Ini lines are trimmed of spaces and tabs only.
std::string Trim(const std::string& s) { return text::Trim(s, text::kSpaceTab); }

bool ReadLines(const std::string& file, std::vector<Line>& lines) {
    std::ifstream in(paths::ToNative(file), std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string data = buf.str();
    size_t start = 0;
    while (start < data.size()) {
        size_t nl = data.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back({data.substr(start), ""});
            break;
        }
        size_t end = nl;
        const bool crlf = end > start && data[end - 1] == '\r';
        if (crlf) --end;
        lines.push_back({data.substr(start, end - start), crlf ? "\r\n" : "\n"});
        start = nl + 1;
    }
    return true;
}

// "[name]" gives name; anything else nullopt.
std::optional<std::string> SectionOf(const std::string& text) {
    std::string t = Trim(text);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

bool IsComment(const std::string& t) { return !t.empty() && (t[0] == ';' || t[0] == '#'); }

// Splits "key=value"; false for lines that hold no key.
bool KeyValueOf(const std::string& text, std::string& key, std::string& value) {
    std::string t = Trim(text);
    if (t.empty() || IsComment(t) || t[0] == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return !key.empty();
}

// Index range [begin, end) of the lines of the first matching section, or
// begin == npos when the section is missing. `header` gets the header index.
struct Range {
    size_t header = std::string::npos;
    size_t begin = std::string::npos;
    size_t end = std::string::npos;
};

Range FindSection(const std::vector<Line>& lines, const std::string& section) {
    Range r;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionOf(lines[i].text);
        if (!name) continue;
        if (r.begin != std::string::npos) {
            r.end = i;
            return r;
        }
        if (plat::text::EqualsNoCase(*name, section)) {
            r.header = i;
            r.begin = i + 1;
        }
    }
    if (r.begin != std::string::npos) r.end = lines.size();
    return r;
}

std::string DefaultEol(const std::vector<Line>& lines) {
    for (const Line& l : lines)
        if (!l.eol.empty()) return l.eol;
    return "\r\n";
}

bool WriteLines(const std::string& file, const std::vector<Line>& lines) {
    std::string native = paths::ToNative(file);
    std::string tmp = native + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        for (const Line& l : lines) out << l.text << l.eol;
        out.flush();
        if (!out) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), native.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// The exclusive lock of the folder of an ini file, held for one
// read-change-write so that writers in other threads and processes never
// work on the same old contents. The file itself cannot carry the lock: it
// is replaced by a rename on every write. The kernel releases the lock when
// the process dies.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int rc;
        do rc = ::flock(fd_, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        held_ = rc == 0;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// One read-change-write of `file` under its folder's lock: `change` edits
// the lines read and answers whether there is anything to write. With
// `needFile`, a missing file makes the change fail; otherwise the file and
// its folders are created.
template <typename Fn>
bool Modify(const std::string& file, bool needFile, Fn change) {
    const std::string native = paths::ToNative(file);
    std::string dir = paths::DirName(native);
    if (dir.empty()) dir.push_back('.');
    if (!needFile && !paths::IsDirectory(dir) && !paths::CreateDirectories(dir)) return false;
    FolderLock lock(dir);
    if (!lock.Held()) return false;
    std::vector<Line> lines;
    if (!ReadLines(file, lines) && needFile) return false;
    return !change(lines) || WriteLines(file, lines);
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// True when the entry would read back as written: no line breaks, no "]"
// in a section name, no "=" in a key and no key that reads as a comment or
// a section header.
bool WritableEntry(const std::string& section, const std::string& key, const std::string& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (section.find(']') != std::string::npos || key.find('=') != std::string::npos) return false;
    const std::string k = Trim(key);
    return !k.empty() && !IsComment(k) && k[0] != '[';
}

}  // namespace

std::optional<std::string> Find(const std::string& file, const std::string& section,
                                const std::string& key) {
    std::vector<Line> lines;
    if (!ReadLines(file, lines)) return std::nullopt;
    Range r = FindSection(lines, section);
    if (r.begin == std::string::npos) return std::nullopt;
    for (size_t i = r.begin; i < r.end; ++i) {
        std::string k, v;
        if (KeyValueOf(lines[i].text, k, v) && plat::text::EqualsNoCase(k, key)) return v;
    }
    return std::nullopt;
}

std::string GetString(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& def) {
    auto v = Find(file, section, key);
    return v ? *v : def;
}

int GetInt(const std::string& file, const std::string& section, const std::string& key, int def) {
    auto v = Find(file, section, key);
    if (!v || v->empty()) return def;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (end == v->c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return def;
    return static_cast<int>(n);
}

bool WriteString(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& value) {
    if (section.empty() || !WritableEntry(section, key, value)) return false;
    return Modify(file, false, [&](std::vector<Line>& lines) {
        const std::string eol = DefaultEol(lines);
        Range r = FindSection(lines, section);
        if (r.begin == std::string::npos) {
            if (!lines.empty() && lines.back().eol.empty()) lines.back().eol = eol;
            lines.push_back({"[" + section + "]", eol});
            lines.push_back({key + "=" + value, eol});
            return true;
        }
        size_t insertAt = r.begin;
        for (size_t i = r.begin; i < r.end; ++i) {
            std::string k, v;
            if (KeyValueOf(lines[i].text, k, v) && plat::text::EqualsNoCase(k, key)) {
                lines[i].text = k + "=" + value;
                return true;
            }
            if (!Trim(lines[i].text).empty()) insertAt = i + 1;
        }
        if (insertAt > 0 && lines[insertAt - 1].eol.empty()) lines[insertAt - 1].eol = eol;
        lines.insert(lines.begin() + static_cast<long>(insertAt), Line{key + "=" + value, eol});
        return true;
    });
}

bool DeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    return Modify(file, true, [&](std::vector<Line>& lines) {
        Range r = FindSection(lines, section);
        if (r.begin == std::string::npos) return false;
        if (key.empty()) {
            lines.erase(lines.begin() + static_cast<long>(r.header), lines.begin() + static_cast<long>(r.end));
            return true;
        }
        for (size_t i = r.begin; i < r.end; ++i) {
            std::string k, v;
            if (KeyValueOf(lines[i].text, k, v) && plat::text::EqualsNoCase(k, key)) {
                lines.erase(lines.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    });
}

bool DeleteSections(const std::string& file, const std::function<bool(const std::string&)>& doomed) {
    return Modify(file, true, [&](std::vector<Line>& lines) {
        std::vector<Line> kept;
        kept.reserve(lines.size());
        bool dropping = false;
        for (Line& l : lines) {
            if (auto name = SectionOf(l.text)) dropping = doomed(*name);
            if (!dropping) kept.push_back(std::move(l));
        }
        const bool changed = kept.size() != lines.size();
        lines = std::move(kept);
        return changed;
    });
}

std::vector<std::string> SectionNames(const std::string& file) {
    std::vector<Line> lines;
    std::vector<std::string> out;
    if (!ReadLines(file, lines)) return out;
    for (const Line& l : lines)
        if (auto name = SectionOf(l.text)) out.push_back(*name);
    return out;
}

std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& file,
                                                                 const std::string& section) {
    std::vector<Line> lines;
    std::vector<std::pair<std::string, std::string>> out;
    if (!ReadLines(file, lines)) return out;
    Range r = FindSection(lines, section);
    if (r.begin == std::string::npos) return out;
    for (size_t i = r.begin; i < r.end; ++i) {
        std::string k, v;
        if (KeyValueOf(lines[i].text, k, v)) out.emplace_back(k, v);
    }
    return out;
}

}  // namespace plat::profile
