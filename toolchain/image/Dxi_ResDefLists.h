#pragma once
// The resource definition tables of the configuration module that frame a
// list read from a configuration data file: the resource definition
// (dxi_CDefResTable, "__DEFRES"), the conversion functions
// (dxi_CDefFcnvTable, "__DEFFCNV"), the kernel variable bindings
// (dxi_CKvbTable, "__KVB" with its production and consumption tables), the
// I/O configuration (dxi_CDefIoTable, "__DEFIO"), the POU hierarchy
// (dxi_CDefHieTable, "__DEFHIE") and the programs (dxi_CDefProgTable,
// "__DEFPROG"). Each puts its title at the list's head where the file has
// none, says which texts are data and which are listing comments, adds its
// pads and terminators and patches the values only the image knows.
//
// Takes: the item lists of the data file readers, borrowed (they must
// outlive the tables; the items a table adds belong to the list). Leaves:
// the lists changed in place and each table's bytes. Needs before:
// InitSizes and the memory model of the image.
#include <cstdint>

#include "toolchain/image/Dxi_ResDefItems.h"

class dxi_CDefResTable : public dxi_CResDefTable {
public:
    dxi_CDefResTable() : dxi_CResDefTable(DXI_KIND_DEFRES) {}
    int32_t CreateFromList(dri_CItemList& items) override;
};

class dxi_CDefFcnvTable : public dxi_CResDefTable {
public:
    dxi_CDefFcnvTable() : dxi_CResDefTable(DXI_KIND_DEFFCNV) {}
    int32_t CreateFromList(dri_CItemList& items) override;
};

class dxi_CKvbTable : public dxi_CResDefTable {
public:
    dxi_CKvbTable() : dxi_CResDefTable(DXI_KIND_KVB) {}
    int32_t CreateFromList(dri_CItemList& items) override;
};

class dxi_CDefIoTable : public dxi_CResDefTable {
public:
    dxi_CDefIoTable() : dxi_CResDefTable(DXI_KIND_DEFIO) {}

    // The I/O data becomes the table's list; its last item, the size of
    // the I/O tables in memory units, is taken off and gives the table's
    // size.
    void SetIoData(dri_CItemList& items);
    // The size of the I/O tables in bytes, known before the table is built.
    size_t GetSize() const override { return m_ulSize; }
    // `address`: the table's byte address in its module. -1 when the I/O
    // data is empty.
    int32_t CreateFromValue(uint32_t address) override;

private:
    size_t m_ulSize = 0;
};

class dxi_CDefHieTable : public dxi_CResDefTable {
public:
    // The entry alignment and address class of the image's memory model.
    dxi_CDefHieTable();
    int32_t CreateFromList(dri_CItemList& items) override;
    // The number of functions and function blocks the list gave.
    uint16_t GetNbFunctions() const { return m_usNbFunctions; }

private:
    uint16_t m_usNbFunctions = 0;
    uint32_t m_ulEntryAlign;
};

class dxi_CDefProgTable : public dxi_CResDefTable {
public:
    dxi_CDefProgTable();
    int32_t CreateFromList(dri_CItemList& items) override;

private:
    uint32_t m_ulEntryAlign;
};
