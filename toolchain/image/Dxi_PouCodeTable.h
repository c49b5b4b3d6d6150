#pragma once
// Tables made straight from an item list: the code table of a POU module
// (dxi_CPouCodeTable, kind 27 in a POU module: the POU's code items behind
// the title "****** __<POU>_CODE ******", laid out and emitted without data
// texts) and the plain item-list tables of the symbols module
// (dxi_CItemListTable: the list emitted as it stands, data texts written,
// its builder having placed any padding).
//
// Takes: the item list, borrowed or owned as the table's kind says
// (dxi_CBinTable::IsItemOwner); a borrowed list must outlive the table.
// Leaves: the table's bytes; the code table's list gets its title at its
// head and the pad bytes of its layout. Needs before: the generation sizes
// and the memory model of the image.
#include <cstdint>
#include <string>

#include "toolchain/image/Dxi_BinTable.h"

class dxi_CPouCodeTable : public dxi_CBinTable {
public:
    dxi_CPouCodeTable(uint8_t kind, std::string pouName, int32_t pouNumber)
        : dxi_CBinTable(kind), m_strName(std::move(pouName)), m_lNumber(pouNumber) {}

    int32_t CreateFromList(dri_CItemList& items) override;
    // Whether the table's bytes are kept on their own for later images (the
    // default), or only with its module's data block.
    void SetKeptAlone(bool alone) { m_bKeptAlone = alone; }

    const std::string& GetName() const { return m_strName; }
    int32_t GetNumber() const { return m_lNumber; }

private:
    std::string m_strName;
    int32_t m_lNumber;
    bool m_bKeptAlone = true;
};

class dxi_CItemListTable : public dxi_CBinTable {
public:
    explicit dxi_CItemListTable(uint8_t kind) : dxi_CBinTable(kind) {}

    int32_t CreateFromList(dri_CItemList& items) override;
};
