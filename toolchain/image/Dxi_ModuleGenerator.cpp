#include "toolchain/image/Dxi_ModuleGenerator.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>

#include "platform/paths/Paths.h"

namespace dxi_module_generator {

// Removes the file of the name relative to the folder descriptor `at`, or
// the empty folder of the name, as std::remove does.
void RemoveAt(int at, const std::string& name) {
    if (::unlinkat(at, name.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM))
        ::unlinkat(at, name.c_str(), AT_REMOVEDIR);
}

// Gives the file written beside its name the name when it was written
// whole (`written`); otherwise removes it and any file of an earlier build
// under the name. Both names are taken relative to the folder descriptor
// `at`. Whether the file stands under its name.
bool NameOrRemoveAt(int at, bool written, const std::string& part, const std::string& name) {
    const bool named = written && ::renameat(at, part.c_str(), at, name.c_str()) == 0;
    if (!named) {
        RemoveAt(at, part);
        RemoveAt(at, name);
    }
    return named;
}

bool NameOrRemove(bool written, const std::string& part, const std::string& path) {
    return NameOrRemoveAt(AT_FDCWD, written, part, path);
}

// Writes a file through `write` beside its name ("<path>.part") and gives
// it the name when every byte reached it. On any failure nothing stays
// under the name: neither the part written nor a file of an earlier build.
bool WriteWhole(const std::string& path, const std::function<bool(std::FILE*)>& write) {
    const std::string part = path + ".part";
    bool ok = false;
    if (std::FILE* file = std::fopen(part.c_str(), "wb")) {
        ok = write(file);
        ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    return NameOrRemove(ok, part, path);
}

// Writes every byte of the blocks into the open file: false when the file
// refused one. A write may take fewer bytes than asked, and at most IOV_MAX
// blocks go into one.
bool WriteAllBlocks(int fd, std::vector<iovec> blocks) {
    size_t next = 0;
    while (next < blocks.size()) {
        const auto count = static_cast<int>(std::min<size_t>(blocks.size() - next, IOV_MAX));
        const ssize_t written = ::writev(fd, blocks.data() + next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        auto left = static_cast<size_t>(written);
        while (next < blocks.size() && left >= blocks[next].iov_len) left -= blocks[next++].iov_len;
        if (left > 0) {
            blocks[next].iov_base = static_cast<uint8_t*>(blocks[next].iov_base) + left;
            blocks[next].iov_len -= left;
        }
    }
    return true;
}

// WriteWholeBlocks for the file `name` relative to the folder descriptor
// `at`, its part beside it.
bool WriteWholeBlocksAt(int at, const std::string& name,
                        const std::function<void(BlockList&)>& collect) {
    const std::string part = name + ".part";
    bool ok = false;
    const int fd = ::openat(at, part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        BlockList blocks;
        collect(blocks);
        std::vector<iovec> vectors;
        vectors.reserve(blocks.size());
        for (std::span<const uint8_t> block : blocks)
            if (!block.empty())
                vectors.push_back({const_cast<uint8_t*>(block.data()), block.size()});
        ok = WriteAllBlocks(fd, std::move(vectors));
        ok = ::close(fd) == 0 && ok;
    }
    return NameOrRemoveAt(at, ok, part, name);
}

bool WriteWholeBlocks(const std::string& path, const std::function<void(BlockList&)>& collect) {
    return WriteWholeBlocksAt(AT_FDCWD, path, collect);
}

ResourceFolder::ResourceFolder(std::string folder)
    : m_path(std::move(folder)),
      m_descriptor(::open(m_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      m_open(m_descriptor >= 0) {
    if (!m_open) m_descriptor = AT_FDCWD;
}

ResourceFolder::~ResourceFolder() {
    if (m_open) ::close(m_descriptor);
}

std::string ResourceFolder::Reach(const std::string& name) const {
    return m_open ? name : plat::paths::Join(m_path, name);
}

// The name of the resource folder's file made of the folder's last name,
// the suffix and the extension (empty when that is no file name of the
// folder).
std::string ResourceFileName(const std::string& folder, const std::string& suffix,
                             const std::string& extension) {
    // The folder's last name, as the last of its components (a generator
    // names every module of its folder, so the folder is not split).
    size_t end = folder.size();
    while (end > 0 && plat::paths::IsSeparator(folder[end - 1])) --end;
    size_t begin = end;
    while (begin > 0 && !plat::paths::IsSeparator(folder[begin - 1])) --begin;
    if (begin == end) return {};
    std::string name;
    name.reserve(end - begin + suffix.size() + 1 + extension.size());
    name.append(folder, begin, end - begin).append(suffix).append(".").append(extension);
    if (plat::paths::CheckName(name) != plat::paths::NameFault::None) return {};
    return name;
}

// The whole path of that file (empty when it is none).
std::string ResourceFile(const std::string& folder, const std::string& suffix,
                         const std::string& extension) {
    const std::string name = ResourceFileName(folder, suffix, extension);
    return name.empty() ? name : plat::paths::Join(folder, name);
}

}  // namespace dxi_module_generator

dxi_CBinTable* dxi_CModuleGenerator::FindTable(uint8_t kind) const {
    for (const auto& table : m_tables)
        if (table->GetKind() == kind) return table.get();
    return nullptr;
}

int32_t dxi_CModuleGenerator::WriteModuleFile(size_t first, size_t last,
                                              const std::string& modulePath,
                                              const std::string& listingPath,
                                              const std::string& moduleTrace,
                                              const std::string& listingTrace) {
    return _WriteModuleFileAt(first, last, AT_FDCWD, modulePath, listingPath, moduleTrace,
                              listingTrace);
}

int32_t dxi_CModuleGenerator::_WriteModuleFileAt(size_t first, size_t last, int at,
                                                 const std::string& module,
                                                 const std::string& listingPath,
                                                 const std::string& moduleTrace,
                                                 const std::string& listingTrace) {
    last = std::min(last, m_tables.size());
    const bool written = dxi_module_generator::WriteWholeBlocksAt(
        at, module, [&](dxi_module_generator::BlockList& blocks) {
            for (size_t k = first; k < last; ++k) blocks.emplace_back(m_tables[k]->BytesToWrite());
        });
    // A module that could not be written still has its listing: what the
    // build made is there to be read, and no listing of an earlier build
    // stays beside it.
    if (!written) DXI_TraceText(moduleTrace);
    if (listingPath.empty()) return written ? DXI_FILE_WRITTEN : DXI_MODULE_NOT_WRITTEN;
    const int32_t addressBytes = dxi_CBinTable::GetAddressNbBytes();
    const bool listed = dxi_module_generator::WriteWhole(listingPath, [&](std::FILE* file) {
        uint32_t address = 0;
        bool ok = true;
        for (size_t k = first; k < last; ++k)
            ok = m_tables[k]->WriteListing(file, address, addressBytes) && ok;
        return ok;
    });
    if (!listed) DXI_TraceText(listingTrace);
    if (!written) return DXI_MODULE_NOT_WRITTEN;
    return listed ? DXI_FILE_WRITTEN : DXI_LISTING_NOT_WRITTEN;
}

std::string dxi_CModuleGenerator::ModuleFileName(const std::string& folder,
                                                 const std::string& suffix,
                                                 const std::string& extension) {
    return dxi_module_generator::ResourceFile(folder, suffix, extension);
}

std::string dxi_CModuleGenerator::ListingFileName(const std::string& folder,
                                                  const std::string& suffix,
                                                  const std::string& extension) {
    const size_t keep = std::min<size_t>(extension.size(), 2);
    return dxi_module_generator::ResourceFile(folder, suffix,
                                              std::string("t").append(extension, extension.size() - keep));
}

int32_t dxi_CModuleGenerator::WriteResourceModule(size_t first, size_t last,
                                                  const std::string& folder,
                                                  const std::string& suffix,
                                                  const std::string& extension, int32_t listing,
                                                  const std::string& moduleTrace,
                                                  const std::string& listingTrace) {
    return WriteResourceModule(first, last, dxi_module_generator::ResourceFolder(folder), suffix,
                               extension, listing, moduleTrace, listingTrace);
}

int32_t dxi_CModuleGenerator::WriteResourceModule(
    size_t first, size_t last, const dxi_module_generator::ResourceFolder& folder,
    const std::string& suffix, const std::string& extension, int32_t listing,
    const std::string& moduleTrace, const std::string& listingTrace) {
    const std::string name =
        dxi_module_generator::ResourceFileName(folder.GetPath(), suffix, extension);
    if (name.empty()) {
        DXI_TraceText(moduleTrace);
        return DXI_MODULE_NOT_WRITTEN;
    }
    const std::string listingPath = listing == DXI_WITH_LISTING
                                        ? ListingFileName(folder.GetPath(), suffix, extension)
                                        : std::string();
    return _WriteModuleFileAt(first, last, folder.GetDescriptor(), folder.Reach(name), listingPath,
                              moduleTrace, listingTrace);
}
