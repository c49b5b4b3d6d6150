// Grouping the exported files into one group file and taking them out again.
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_StdioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kGroupMagic[8] = {'@', 'K', 'W', 'R', 'g', '0', '1', '@'};
constexpr uint8_t kMemberMarker = 1;
constexpr uint8_t kEndMarker = 0;
constexpr size_t kMaxItemLength = 260;
constexpr size_t kMaxNameBytes = 259;  // with its NUL
constexpr size_t kCopyBlock = 4096;

using jal_package::File;

bool IsItemSeparator(char c) { return c == '\n' || c == '\r' || c == '|' || c == '+'; }

std::vector<std::string> SplitItems(const std::string& list) {
    std::vector<std::string> items;
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsItemSeparator(list[i])) ++i;
        const size_t start = i;
        while (i < list.size() && !IsItemSeparator(list[i])) ++i;
        if (i > start) items.push_back(list.substr(start, std::min(i - start, kMaxItemLength)));
    }
    return items;
}

// The entries of the pattern's folder whose names match its last part, in
// name order, without those beginning with ".".
std::vector<std::string> MatchingPaths(const std::string& pattern) {
    const size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        if (fnmatch(namePattern.c_str(), entry->d_name, FNM_CASEFOLD) == 0) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (auto& name : names) name = folder + name;
    return names;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void PutWord(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Adds one member: marker, size, name, content.
int32_t AddMember(std::FILE* group, const std::string& path) {
    // A folder, a device or a file too large for the size word is not a
    // member that can be read back.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return JAL_GROUP_CANNOT_READ_INPUT;
    File in(fdopen(fd, "rb"));
    struct stat st{};
    if (!in) {
        close(fd);
        return JAL_GROUP_CANNOT_READ_INPUT;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(UINT32_MAX))
        return JAL_GROUP_CANNOT_READ_INPUT;
    const uint32_t size = static_cast<uint32_t>(st.st_size);
    uint8_t head[5];
    head[0] = kMemberMarker;
    PutWord(head + 1, size);
    if (std::fwrite(head, 1, sizeof head, group) != sizeof head) return JAL_GROUP_WRITE_FAILED;
    const std::string name = BaseName(path);
    if (std::fwrite(name.c_str(), 1, name.size() + 1, group) != name.size() + 1)
        return JAL_GROUP_WRITE_FAILED;
    int32_t status = JAL_GROUP_OK;
    uint8_t block[kCopyBlock];
    for (uint32_t left = size; left > 0;) {
        const size_t want = std::min<size_t>(left, kCopyBlock);
        const size_t got = std::fread(block, 1, want, in.get());
        if (got != want) return JAL_GROUP_INPUT_CORRUPTED;  // the file shrank while grouped
        if (std::fwrite(block, 1, got, group) != got) status = JAL_GROUP_WRITE_FAILED;
        left -= static_cast<uint32_t>(got);
    }
    return status;
}

// A member name is a plain file name: no folder, no drive, no way up.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of("/\\:") != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

}  // namespace

const char* Jal_CGroupFile::StatusText(int32_t code) {
    switch (code) {
    case JAL_GROUP_OK: return "Ok";
    case JAL_GROUP_ERROR: return "Error";
    case JAL_GROUP_NO_FILE: return "No file matches the group list.";
    case JAL_GROUP_CANNOT_CREATE: return "Cannot create group file.";
    case JAL_GROUP_CANNOT_READ_INPUT: return "Cannot read input file. May be read protected.";
    case JAL_GROUP_WRITE_FAILED: return "Error writing in group file. Disk may be full.";
    case JAL_GROUP_CANNOT_READ_GROUP: return "Cannot read group file. May be read protected.";
    case JAL_GROUP_NOT_A_GROUP: return "Invalid file. This is not a group.";
    case JAL_GROUP_CORRUPTED: return "Invalid group file. File may be corrupted.";
    case JAL_GROUP_CANNOT_CREATE_MEMBER: return "Cannot create filr from group. Disk may be full.";
    case JAL_GROUP_MEMBER_WRITE_FAILED: return "Error extracting grouped file. Disk may be full.";
    case JAL_GROUP_COMPRESS_FAILED: return "Error while compressing file.";
    case JAL_GROUP_DECOMPRESS_FAILED: return "Error while decompressing file.";
    case JAL_GROUP_INPUT_CORRUPTED: return "Error reading input file. File may be currupted.";
    default: return "???";
    }
}

int32_t Jal_CGroupFile::Group(const std::string& fileList, const std::string& groupPath) {
    File group = jal_package::CreatePrivate(groupPath);
    if (!group) return JAL_GROUP_CANNOT_CREATE;
    int32_t status = std::fwrite(kGroupMagic, 1, sizeof kGroupMagic, group.get()) == sizeof kGroupMagic
                         ? JAL_GROUP_OK
                         : JAL_GROUP_WRITE_FAILED;
    size_t members = 0;
    for (const auto& item : SplitItems(fileList)) {
        if (status != JAL_GROUP_OK) break;
        for (const auto& path : MatchingPaths(item)) {
            ++members;
            status = AddMember(group.get(), path);
            if (status != JAL_GROUP_OK) break;
        }
    }
    if (status == JAL_GROUP_OK && members == 0) status = JAL_GROUP_NO_FILE;
    const uint8_t end = kEndMarker;
    if (std::fwrite(&end, 1, 1, group.get()) != 1 && status == JAL_GROUP_OK) status = JAL_GROUP_WRITE_FAILED;
    if (std::fclose(group.release()) != 0 && status == JAL_GROUP_OK) status = JAL_GROUP_WRITE_FAILED;
    return status;
}

int32_t Jal_CGroupFile::Ungroup(const std::string& groupPath, const std::string& targetFolder) {
    File group(std::fopen(groupPath.c_str(), "rb"));
    if (!group) return JAL_GROUP_CANNOT_READ_GROUP;
    uint8_t head[sizeof kGroupMagic + 1];
    if (std::fread(head, 1, sizeof head, group.get()) != sizeof head ||
        std::memcmp(head, kGroupMagic, sizeof kGroupMagic) != 0)
        return JAL_GROUP_NOT_A_GROUP;
    const std::string folder =
        targetFolder.empty() || targetFolder.back() == '/' ? targetFolder : targetFolder + "/";
    uint8_t marker = head[sizeof kGroupMagic];
    while (marker != kEndMarker) {
        uint8_t sizeBytes[4];
        if (std::fread(sizeBytes, 1, 4, group.get()) != 4) return JAL_GROUP_CORRUPTED;
        const uint32_t size = sizeBytes[0] | (sizeBytes[1] << 8) | (sizeBytes[2] << 16) |
                              (static_cast<uint32_t>(sizeBytes[3]) << 24);
        std::string name;
        bool ended = false;
        for (size_t i = 0; i < kMaxNameBytes; ++i) {
            const int c = std::fgetc(group.get());
            if (c == EOF || c == 0xFF) return JAL_GROUP_CORRUPTED;
            if (c == 0) {
                ended = true;
                break;
            }
            name.push_back(static_cast<char>(c));
        }
        if (!ended || !IsPlainName(name)) return JAL_GROUP_CORRUPTED;
        const std::string path = folder + name;
        if (path.size() >= PATH_MAX) return JAL_GROUP_CANNOT_CREATE_MEMBER;
        File out = jal_package::CreatePrivate(path);
        if (!out) return JAL_GROUP_CANNOT_CREATE_MEMBER;
        int32_t status = JAL_GROUP_OK;
        uint8_t block[kCopyBlock];
        for (uint32_t left = size; left > 0;) {
            const size_t want = std::min<size_t>(left, kCopyBlock);
            const size_t got = std::fread(block, 1, want, group.get());
            if (got != want) {
                status = JAL_GROUP_CORRUPTED;
                break;  // nothing further can be read
            }
            if (std::fwrite(block, 1, got, out.get()) != got) status = JAL_GROUP_MEMBER_WRITE_FAILED;
            left -= static_cast<uint32_t>(got);
        }
        if (std::fclose(out.release()) != 0 && status == JAL_GROUP_OK) status = JAL_GROUP_MEMBER_WRITE_FAILED;
        if (status != JAL_GROUP_OK) return status;
        const int next = std::fgetc(group.get());
        if (next == EOF) return JAL_GROUP_CORRUPTED;  // the end byte is missing
        marker = static_cast<uint8_t>(next);
    }
    return JAL_GROUP_OK;
}
