#pragma once
// The download order module (dxiCGenerateDwlOrderTables, kind 10): its
// header, carrying the resource check sum handed over by the build driver,
// and "__DWL_ORDER_INFO", which tells the target in which order to take
// the module files of the resource; written as "<resource>_DwlOrder".
//
// Takes: the download order list and the resource check sum (set before
// Generate). Leaves: the module's tables, the resource check sum of the
// header values, the module file and its listing, or a failure result with
// no file of that name. Needs before: the generation sizes, the memory
// model and the header values of the image.
#include <cstdint>
#include <string>

#include "toolchain/image/Dxi_CodeModuleTables.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"

class dxiCGenerateDwlOrderTables : public dxi_CModuleGenerator {
public:
    void SetDwlOrderList(dxi_CDwlOrderList files) { m_files = std::move(files); }
    const dxi_CDwlOrderList& GetDwlOrderList() const { return m_files; }
    void SetResourceCheckSum(uint32_t checkSum) { m_ulResourceCheckSum = checkSum; }
    // Whether the module will be listed (the default): without, its tables
    // are made without the listing comments of their fields.
    void SetListed(bool listed) { m_bListed = listed; }

    // Builds the module; returns its total size in bytes.
    int32_t Generate();
    // Writes the module file into the resource folder: DXI_FILE_WRITTEN or
    // the failure of the module file or its listing.
    int32_t CreateDwlOrder(const std::string& folder, const std::string& extension,
                           int32_t listing);

private:
    dxi_CDwlOrderList m_files;
    uint32_t m_ulResourceCheckSum = 0;
    bool m_bListed = true;
};
