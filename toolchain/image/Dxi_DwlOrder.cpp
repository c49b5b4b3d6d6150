#include "toolchain/image/Dxi_DwlOrder.h"

#include <algorithm>

namespace dxi_dwl_order {

// The tables the listing shows: the header and "__DWL_ORDER_INFO".
constexpr size_t kListedTables = 2;

}  // namespace dxi_dwl_order

int32_t dxiCGenerateDwlOrderTables::Generate() {
    auto* header = AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    auto* info = AddTable(std::make_unique<dxi_CDwlOrderInfoTable>());
    header->SetListed(m_bListed);
    info->SetListed(m_bListed);
    info->CreateFromList(m_files);
    dxi_CModuleHeader::SetResourceCheckSum(m_ulResourceCheckSum);
    return header->CreateHeader(0, DXI_MODULE_DOWNLOAD_ORDER, GetTables(), info);
}

int32_t dxiCGenerateDwlOrderTables::CreateDwlOrder(const std::string& folder,
                                                   const std::string& extension, int32_t listing) {
    const size_t listed = std::min(dxi_dwl_order::kListedTables, GetTables().size());
    return WriteResourceModule(
        0, listed, folder, "_DwlOrder", extension, listing,
        "dxiCGenerateDwlOrderTables::CreateDwlOrder 1 ; File could not be created",
        "dxiCGenerateDwlOrderTables::CreateDwlOrder 2 ; File could not be created");
}
