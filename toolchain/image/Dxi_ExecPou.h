#pragma once
// The POU code modules of a resource (dxi_CExecPou, kind 4): for every POU
// of the linker's POU list a module of its header, "__MAIN", its link
// table, its code table and its stepping table, each module written as
// "<resource>_Pou_<POU>" with its listing; and the check-sum text of the
// modules written (their module check sums in "%x", one after the other).
//
// Takes: the linker's POU object files in list order (name, number, code,
// link and stepping lists; borrowed: they get their titles, comments and
// pads, each marked as inserted, and must outlive the generator), the table of the resource's blocks that
// tells an SFC block (optional: without it no link is relative), the
// maximum module size. Leaves: the modules' tables, their files, the
// check-sum text. Needs before: the generation sizes, the memory model and
// the header values of the image.
//
// An unlisted module whose lists, model, sizes and names are those of a
// module of an earlier image in the process takes that module's data block
// (dxi_kept_tables::FindModule) and makes only its header anew; its tables
// then show the kept block's bytes (held while they live) without item
// lists, and its lists are left as they were handed over. The listing switch of _CreatePOUs must be the one given
// to SetListed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_ModuleGenerator.h"

class Dri_CObjectFile;
class cls_gclb0tsy;
namespace dxi_kept_tables {
struct KeptModule;
}

class dxi_CExecPou : public dxi_CModuleGenerator {
public:
    void SetPouList(std::vector<Dri_CObjectFile*> pous) { m_pous = std::move(pous); }
    void SetBlockTable(const cls_gclb0tsy* blocks) { m_pBlocks = blocks; }
    // Whether the modules will be listed (the default): without, their
    // headers and "__MAIN" are made without the listing comments of their
    // fields.
    void SetListed(bool listed) { m_bListed = listed; }

    // Builds one module per POU: 0, or 1 when a module's total size is
    // greater than `maxModuleSize` bytes (the later headers are not made).
    int32_t Generate(int32_t maxModuleSize);
    // Writes the files of the first `pouCount` modules: DXI_FILE_WRITTEN, or
    // the first failure (the other modules are written all the same).
    int32_t _CreatePOUs(const std::string& folder, const std::string& extension, int32_t listing,
                        int32_t pouCount);

    const std::string& GetCheckSumText() const { return m_strCheckSum; }

private:
    struct Module;

    // The tables of the POU's module, made from its lists; a code table
    // not `keptAlone` is kept only with its module's data block.
    void _AddPouTables(Dri_CObjectFile& pou, bool keptAlone);
    // The module's header and the tables of the kept data block.
    void _AddKeptModule(Dri_CObjectFile& pou,
                        const std::shared_ptr<const dxi_kept_tables::KeptModule>& kept,
                        int32_t relativeLink);
    // Keeps the data block of a module made anew.
    void _KeepModule(Module& module) const;
    // 1 when the POU is an SFC block: its links are relative.
    int32_t _RelativeLink(const std::string& pouName) const;

    std::vector<Dri_CObjectFile*> m_pous;
    const cls_gclb0tsy* m_pBlocks = nullptr;
    std::string m_strCheckSum;
    bool m_bListed = true;
};
