#pragma once
// The base of the module generators (dxi_CModuleGenerator): the tables a
// generator builds, owned by it, each module beginning with its header; and
// the writing of one module's tables into its module file and listing.
//
// Takes: the tables, encoded. Leaves: a module file holding every byte of
// its tables, and its listing, or a result that says which file is missing:
// a file that could not be written whole is removed, so that no file of an
// earlier build stands under its name. Needs before: the tables encoded.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_BinTable.h"

// Results of dxi_CModuleGenerator::WriteModuleFile.
enum : int32_t {
    DXI_FILE_WRITTEN = 0,
    DXI_MODULE_NOT_WRITTEN = 1,   // the module file is not there (its listing is, when asked and written)
    DXI_LISTING_NOT_WRITTEN = 2,  // the module file is there, its listing is not
};

// The listing flag of the module writers.
enum : int32_t {
    DXI_NO_LISTING = 0,
    DXI_WITH_LISTING = 1,
};

namespace dxi_module_generator {
// Writes a file through `write` beside its name and gives it the name when
// every byte reached it; on failure nothing stays under the name.
bool WriteWhole(const std::string& path, const std::function<bool(std::FILE*)>& write);
// The byte blocks of a file, in file order (each must stay alive until the
// file is written).
using BlockList = std::vector<std::span<const uint8_t>>;
// WriteWhole for a file made of byte blocks: `collect` gives the blocks once
// the file beside the name is open, and they reach it in one system write,
// without a stream buffer between.
bool WriteWholeBlocks(const std::string& path, const std::function<void(BlockList&)>& collect);

// A resource folder opened once, so that the many module files of one
// resource are made, named and removed relative to it and the system does
// not walk the folder's whole path for each of them. When the folder cannot
// be opened its files are reached by their whole paths, as without it, and
// fail as they would.
class ResourceFolder {
public:
    explicit ResourceFolder(std::string folder);
    ~ResourceFolder();
    ResourceFolder(const ResourceFolder&) = delete;
    ResourceFolder& operator=(const ResourceFolder&) = delete;

    const std::string& GetPath() const { return m_path; }
    // The descriptor the file names below are taken relative to.
    int GetDescriptor() const { return m_descriptor; }
    // How the file `name` of the folder is reached through the descriptor:
    // its name when the folder is open, its whole path otherwise.
    std::string Reach(const std::string& name) const;

private:
    std::string m_path;
    int m_descriptor;
    bool m_open;
};
}  // namespace dxi_module_generator

class dxi_CModuleGenerator {
public:
    dxi_CModuleGenerator() = default;
    virtual ~dxi_CModuleGenerator() = default;
    dxi_CModuleGenerator(const dxi_CModuleGenerator&) = delete;
    dxi_CModuleGenerator& operator=(const dxi_CModuleGenerator&) = delete;

    dxi_CTableList& GetTables() { return m_tables; }
    const dxi_CTableList& GetTables() const { return m_tables; }
    // Appends a table and returns it.
    template <typename Table>
    Table* AddTable(std::unique_ptr<Table> table) {
        Table* added = table.get();
        m_tables.push_back(std::move(table));
        return added;
    }
    // The first table of the kind (null when there is none).
    dxi_CBinTable* FindTable(uint8_t kind) const;

    // Writes the tables [first, last) of the list into the module file at
    // `modulePath` and, when `listingPath` is not empty, their listing (the
    // running address from 0, addresses of the class-7 size). Each file is
    // written beside its name and takes the name only when whole. A module
    // file that cannot be written traces `moduleTrace` and removes the file
    // of that name, and the listing is still written; a listing that cannot
    // be written traces `listingTrace` and removes the listing of that name.
    int32_t WriteModuleFile(size_t first, size_t last, const std::string& modulePath,
                            const std::string& listingPath, const std::string& moduleTrace,
                            const std::string& listingTrace);

    // The module file of a resource: folder + "/" + the folder's last name
    // + suffix + "." + extension; its listing takes the extension "t" and
    // the extension's last two letters. Empty when the name cannot be a
    // file of the folder (a separator or a dot name in it).
    static std::string ModuleFileName(const std::string& folder, const std::string& suffix,
                                      const std::string& extension);
    static std::string ListingFileName(const std::string& folder, const std::string& suffix,
                                       const std::string& extension);
    // WriteModuleFile into the module file of the resource folder named
    // above, with its listing when `listing` is DXI_WITH_LISTING; a name
    // that cannot be a file of the folder traces `moduleTrace` and writes
    // nothing (DXI_MODULE_NOT_WRITTEN).
    int32_t WriteResourceModule(size_t first, size_t last, const std::string& folder,
                                const std::string& suffix, const std::string& extension,
                                int32_t listing, const std::string& moduleTrace,
                                const std::string& listingTrace);
    // WriteResourceModule into a folder opened once for many modules.
    int32_t WriteResourceModule(size_t first, size_t last,
                                const dxi_module_generator::ResourceFolder& folder,
                                const std::string& suffix, const std::string& extension,
                                int32_t listing, const std::string& moduleTrace,
                                const std::string& listingTrace);

private:
    // WriteModuleFile with the module file `module` taken relative to the
    // folder descriptor `at` (AT_FDCWD: a path as it is).
    int32_t _WriteModuleFileAt(size_t first, size_t last, int at, const std::string& module,
                               const std::string& listingPath, const std::string& moduleTrace,
                               const std::string& listingTrace);

    dxi_CTableList m_tables;
};
