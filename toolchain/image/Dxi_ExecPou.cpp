#include "toolchain/image/Dxi_ExecPou.h"

#include <cstdio>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/image/Dxi_CodeModuleTables.h"
#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/linker/Dri_ObjectFile.h"

namespace dxi_exec_pou {

bool IsEmpty(const dri_CItemList* items) { return !items || items->empty(); }

// The positions of the module headers in the list, in list order.
std::vector<size_t> HeaderPositions(const dxi_CTableList& tables) {
    std::vector<size_t> positions;
    for (size_t k = 0; k < tables.size(); ++k)
        if (tables[k]->GetKind() == DXI_KIND_MODULE_HEADER) positions.push_back(k);
    return positions;
}

// The end of the module that begins at `header`: the next header or the end.
size_t ModuleEnd(const dxi_CTableList& tables, size_t header) {
    size_t end = header + 1;
    while (end < tables.size() && tables[end]->GetKind() != DXI_KIND_MODULE_HEADER) ++end;
    return end;
}

// The code table of the module [header, end) (null when it has none).
const dxi_CPouCodeTable* CodeTableOf(const dxi_CTableList& tables, size_t header, size_t end) {
    for (size_t k = header + 1; k < end; ++k)
        if (tables[k]->GetKind() == DXI_KIND_POU_CODE)
            return dynamic_cast<const dxi_CPouCodeTable*>(tables[k].get());
    return nullptr;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

}  // namespace dxi_exec_pou

using namespace dxi_exec_pou;

int32_t dxi_CExecPou::_RelativeLink(const std::string& pouName) const {
    const cls_gclb0smb* block = m_pBlocks ? m_pBlocks->FindByName(pouName) : nullptr;
    return block && block->GetObject() == gclb::OBJ_B && block->HasIndex() ? 1 : 0;
}

void dxi_CExecPou::_AddPouTables(Dri_CObjectFile& pou) {
    const std::string name = pou.GetName();
    AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER))->SetListed(m_bListed);
    AddTable(std::make_unique<dxi_CCodeMainTable>())->SetListed(m_bListed);
    if (dri_CItemList* links = pou.GetLinkList(); !IsEmpty(links)) {
        auto link = std::make_unique<dxi_CLinkTable>();
        link->SetRelativeLink(_RelativeLink(name));
        link->CreateFromObject(*links, name);
        AddTable(std::move(link));
    }
    auto code = std::make_unique<dxi_CPouCodeTable>(DXI_KIND_POU_CODE, name, pou.GetPouNumber());
    code->CreateFromList(pou.GetObjectList());
    AddTable(std::move(code));
    if (dri_CItemList* steps = pou.GetEndList(); !IsEmpty(steps)) {
        auto stepping = std::make_unique<dxi_CSteppingTable>();
        stepping->SetPouName(name);
        stepping->CreateFromList(*steps);
        AddTable(std::move(stepping));
    }
}

int32_t dxi_CExecPou::Generate(int32_t maxModuleSize) {
    for (Dri_CObjectFile* pou : m_pous)
        if (pou) _AddPouTables(*pou);
    dxi_CTableList& tables = GetTables();
    const std::vector<size_t> headers = HeaderPositions(tables);
    for (size_t header : headers) {
        const size_t main = header + 1;
        if (main < tables.size() && tables[main]->GetKind() == DXI_KIND_POU_MAIN)
            tables[main]->CreateInModule(tables, tables[main].get(), tables[header].get(), main);
    }
    for (size_t header : headers) {
        const dxi_CPouCodeTable* code = CodeTableOf(tables, header, ModuleEnd(tables, header));
        const auto number = static_cast<uint32_t>(code ? code->GetNumber() : 0);
        const int32_t total =
            tables[header]->CreateHeader(number, DXI_MODULE_POU, tables, tables[header + 1].get());
        if (total > maxModuleSize) return 1;
    }
    return 0;
}

int32_t dxi_CExecPou::_CreatePOUs(const std::string& folder, const std::string& extension,
                                  int32_t listing, int32_t pouCount) {
    static const std::string kTrace = " dxi_CExecCode::_CreatePOUs 2 ; File could not be created";
    m_strCheckSum.clear();
    const dxi_CTableList& tables = GetTables();
    const std::vector<size_t> headers = HeaderPositions(tables);
    int32_t result = DXI_FILE_WRITTEN;
    for (size_t i = 0; i < headers.size() && static_cast<int32_t>(i) < pouCount; ++i) {
        const size_t end = ModuleEnd(tables, headers[i]);
        const dxi_CPouCodeTable* code = CodeTableOf(tables, headers[i], end);
        const std::string suffix = "_Pou_" + (code ? code->GetName() : std::string());
        const int32_t written = WriteResourceModule(headers[i], end, folder, suffix, extension,
                                                    listing, kTrace, kTrace);
        if (written != DXI_MODULE_NOT_WRITTEN)
            m_strCheckSum += Hex(tables[headers[i]]->GetModuleCheckSum());
        if (result == DXI_FILE_WRITTEN) result = written;
    }
    return result;
}
