#pragma once
// The tables of a POU code module besides its code table: "__MAIN" with the
// addresses of the module's tables (dxi_CCodeMainTable, kind 32), the link
// or relative link table (dxi_CLinkTable, kind 26) and the stepping table
// (dxi_CSteppingTable, kind 52); and the one table of the download order
// module, "__DWL_ORDER_INFO" (dxi_CDwlOrderInfoTable, kind 53): which module
// files the target takes, in which order.
//
// Takes: the linker's link and stepping lists of a POU (borrowed: they must
// outlive the tables), the module's table list with its code table, the
// download order list. Leaves: each table's bytes and listing; the link and
// stepping lists get their title (and the stepping list its comments) at
// their head; a relative link table changes places with the code table.
// Needs before: the generation sizes and the memory model of the image; for
// "__MAIN", the tables behind it encoded and the header values set.
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_BinTable.h"
#include "toolchain/image/Dxi_ModuleHeader.h"

// Table kind of the download order information.
enum : uint8_t { DXI_KIND_DWL_ORDER = 53 };

// The alignment of a list table's entries: the maximum alignment when the
// memory model asks that entries be aligned on it, else `usual`.
uint32_t DXI_EntryAlignment(uint32_t usual);

// Fields of the list tables, appended to an item list: a value of the short
// or long size followed by its listing comment (the value item is returned
// so that a placeholder can be filled in later), a data text of `chars`
// characters, a listing comment.
namespace dxi_fields {
dri_CItem* AddShort(dri_CItemList& items, uint32_t value, const std::string& comment);
dri_CItem* AddLong(dri_CItemList& items, uint32_t value, const std::string& comment);
void AddText(dri_CItemList& items, const std::string& text, size_t chars);
void AddNote(dri_CItemList& items, const std::string& text);
// The offset raised to the alignment (nothing appended).
uint32_t Aligned(uint32_t offset, uint32_t alignment);
// The alignments of the memory model of the image (1 without one).
uint32_t AlignShort();
uint32_t AlignLong();
uint32_t AlignByte();
}  // namespace dxi_fields

// A module file of the download order: its name and its order number.
struct dxi_CDwlOrderFile {
    std::string name;
    int32_t order = 0;
};
using dxi_CDwlOrderList = std::vector<dxi_CDwlOrderFile>;

class dxi_CDwlOrderInfoTable : public dxi_CFieldTable {
public:
    // Fixes the entry alignment from the memory model of the image.
    dxi_CDwlOrderInfoTable();

    using dxi_CBinTable::CreateFromList;
    // A table made without its listing comments (SetListed) refers to
    // `files` to list them later: the list must then outlive the table and
    // stay as it was.
    int32_t CreateFromList(const dxi_CDwlOrderList& files);

    uint32_t GetEntryAlignment() const { return m_ulEntryAlign; }

protected:
    void AddFieldItems(dri_CItemList& items, bool withComments) const override;
    // The bytes of the list without comments, taken from a table made of
    // the same files under the same memory model and generation sizes
    // (dxi_kept_tables::FindWhole), else encoded through the list and kept.
    bool EncodeWithoutList() override;

private:
    uint32_t m_ulEntryAlign;
    const dxi_CDwlOrderList* m_pFiles = nullptr;
};

class dxi_CCodeMainTable : public dxi_CFieldTable {
public:
    dxi_CCodeMainTable() : dxi_CFieldTable(DXI_KIND_POU_MAIN) {}

    // The four addresses of the module whose "__MAIN" stands at `position`
    // of `tables` (this table); the tables behind it are encoded. A relative
    // link table behind "__MAIN" changes places with the code table first.
    int32_t CreateInModule(dxi_CTableList& tables, dxi_CBinTable* table, dxi_CBinTable* header,
                           size_t position) override;

    // The size of "__MAIN" in memory units: four long fields, raised to the
    // maximum alignment.
    static uint32_t GetMainUnits();

protected:
    void AddFieldItems(dri_CItemList& items, bool withComments) const override;

private:
    std::string m_strPouName;
    uint32_t m_values[4] = {};
    bool m_bStepping = false;  // the third field is the stepping table's address
};

class dxi_CLinkTable : public dxi_CBinTable {
public:
    dxi_CLinkTable() : dxi_CBinTable(DXI_KIND_LINK) {}

    // 1: the POU is an SFC block, its links are relative (set before the
    // table is created).
    void SetRelativeLink(int32_t relative) { m_lRelativeLink = relative; }
    int32_t GetRelativeLink() const { return m_lRelativeLink; }

    // The POU's link list behind its title, as the linker built it.
    int32_t CreateFromObject(dri_CItemList& links, const std::string& pouName) override;

private:
    int32_t m_lRelativeLink = 0;
};

class dxi_CSteppingTable : public dxi_CBinTable {
public:
    dxi_CSteppingTable() : dxi_CBinTable(DXI_KIND_STEPPING) {}

    // The build's switch for listing comments on each stepping point (set by
    // the build driver before the image is generated; off until then).
    static void SetCommentedListing(bool on) { s_bCommented = on; }
    static bool GetCommentedListing() { return s_bCommented; }

    // Set before the table is created.
    void SetPouName(std::string name) { m_strPouName = std::move(name); }
    const std::string& GetPouName() const { return m_strPouName; }

    // The POU's stepping list behind its title; data texts left out.
    int32_t CreateFromList(dri_CItemList& steps) override;

private:
    static bool s_bCommented;
    std::string m_strPouName;
};
