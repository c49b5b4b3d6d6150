#include "projectmodel/Zam_CSaveJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths/Paths.h"

namespace fs = std::filesystem;
namespace paths = plat::paths;

namespace {

constexpr const char* kHeader = "velmora-save ";

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Zam_CSaveJournal::~Zam_CSaveJournal() {
    // A journal still open here belongs to a save that neither committed
    // nor failed cleanly: its changes are undone.
    if (IsOpen()) Discard();
}

bool Zam_CSaveJournal::Begin(const std::string& projectFolder, int32_t generation) {
    m_strPath = paths::Join(projectFolder, kFileName);
    m_Entries.clear();
    m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) return false;
    if (!WriteAll(m_fd, kHeader + std::to_string(generation) + "\n")) {
        _Close(true);
        return false;
    }
    return true;
}

bool Zam_CSaveJournal::_Append(const Entry& entry) {
    if (!IsOpen()) return false;
    // One entry a line: names with a line break or a tab cannot be told
    // apart again, and such a change is refused.
    for (const std::string* text : {&entry.first, &entry.second})
        if (text->find_first_of("\t\n") != std::string::npos) return false;
    std::string line(1, static_cast<char>(entry.kind));
    line += ' ' + entry.first;
    if (entry.kind != Kind::CreatedFolder) line += '\t' + entry.second;
    line += '\n';
    if (!WriteAll(m_fd, line)) return false;
    m_Entries.push_back(entry);
    return true;
}

bool Zam_CSaveJournal::LogCreatedFolder(const std::string& folder) {
    return _Append({Kind::CreatedFolder, folder, {}});
}

bool Zam_CSaveJournal::LogRename(const std::string& from, const std::string& to) {
    return _Append({Kind::Renamed, from, to});
}

bool Zam_CSaveJournal::RemoveAfterCommit(const std::string& path) {
    if (!Exists(path)) return true;
    const std::string base = paths::Join(paths::DirName(path), kAsidePrefix + paths::FileName(path));
    std::string aside = base;
    for (int n = 1; Exists(aside); ++n) aside = base + "." + std::to_string(n);
    if (!_Append({Kind::PutAside, path, aside})) return false;
    if (::rename(path.c_str(), aside.c_str()) != 0) return false;
    return true;
}

bool Zam_CSaveJournal::Seal() { return IsOpen() && ::fdatasync(m_fd) == 0; }

void Zam_CSaveJournal::Finish() {
    _Finish(m_Entries);
    _Close(true);
}

void Zam_CSaveJournal::Discard() {
    _Undo(m_Entries);
    _Close(true);
}

void Zam_CSaveJournal::_Close(bool remove) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (remove && !m_strPath.empty()) ::unlink(m_strPath.c_str());
    m_Entries.clear();
}

void Zam_CSaveJournal::_Finish(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries)
        if (entry.kind == Kind::PutAside) RemoveTree(entry.second);
}

void Zam_CSaveJournal::_Undo(const std::vector<Entry>& entries) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        switch (it->kind) {
            case Kind::CreatedFolder:
                RemoveTree(it->first);
                break;
            case Kind::Renamed:
                // Only a rename that happened is taken back.
                if (Exists(it->second) && !Exists(it->first)) ::rename(it->second.c_str(), it->first.c_str());
                break;
            case Kind::PutAside:
                if (Exists(it->second) && !Exists(it->first)) ::rename(it->second.c_str(), it->first.c_str());
                break;
        }
    }
}

bool Zam_CSaveJournal::_Read(const std::string& path, int32_t& generation, std::vector<Entry>& entries) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    size_t at = 0;
    bool headerRead = false;
    // Only whole lines count: the last one may have been cut by the kill.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        if (!headerRead) {
            if (line.rfind(kHeader, 0) != 0) return false;
            try {
                generation = std::stoi(line.substr(std::char_traits<char>::length(kHeader)));
            } catch (const std::exception&) {
                return false;
            }
            headerRead = true;
            continue;
        }
        if (line.size() < 3 || line[1] != ' ') continue;
        Entry entry{static_cast<Kind>(line[0]), line.substr(2), {}};
        if (entry.kind == Kind::Renamed || entry.kind == Kind::PutAside) {
            const size_t tab = entry.first.find('\t');
            if (tab == std::string::npos) continue;
            entry.second = entry.first.substr(tab + 1);
            entry.first.resize(tab);
        } else if (entry.kind != Kind::CreatedFolder) {
            continue;
        }
        entries.push_back(entry);
    }
    return headerRead;
}

bool Zam_CSaveJournal::Recover(const std::string& projectFolder, int32_t databaseGeneration) {
    const std::string path = paths::Join(projectFolder, kFileName);
    if (!Exists(path)) return false;
    int32_t generation = 0;
    std::vector<Entry> entries;
    if (_Read(path, generation, entries)) {
        if (generation == databaseGeneration)
            _Finish(entries);
        else
            _Undo(entries);
    }
    ::unlink(path.c_str());
    return true;
}
