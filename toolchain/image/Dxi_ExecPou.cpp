#include "toolchain/image/Dxi_ExecPou.h"

#include <charconv>
#include <iterator>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/image/Dxi_CodeModuleTables.h"
#include "toolchain/image/Dxi_KeptTables.h"
#include "toolchain/image/Dxi_PouCodeTable.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dxi_Header.h"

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

// Appends the value in lower-case hexadecimal without leading zeros, as
// "%x" prints it.
void AppendHex(std::string& text, uint32_t value) {
    char digits[2 * sizeof value];
    const char* const end = std::to_chars(digits, std::end(digits), value, 16).ptr;
    text.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace dxi_exec_pou

using namespace dxi_exec_pou;

// One POU's module as Generate makes it: where its header stands, and the
// data block it took from an earlier image, or the signature of the lists
// it is made from (its block is kept once made).
struct dxi_CExecPou::Module {
    size_t header = 0;
    dxi_kept_tables::KeptModulePtr kept;
    dxi_kept_tables::ModuleSignaturePtr signature;
};

int32_t dxi_CExecPou::_RelativeLink(const std::string& pouName) const {
    const cls_gclb0smb* block = m_pBlocks ? m_pBlocks->FindByName(pouName) : nullptr;
    return block && block->GetObject() == gclb::OBJ_B && block->HasIndex() ? 1 : 0;
}

void dxi_CExecPou::_AddPouTables(Dri_CObjectFile& pou, bool keptAlone) {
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
    code->SetKeptAlone(keptAlone);
    code->CreateFromList(pou.GetObjectList());
    AddTable(std::move(code));
    if (dri_CItemList* steps = pou.GetEndList(); !IsEmpty(steps)) {
        auto stepping = std::make_unique<dxi_CSteppingTable>();
        stepping->SetPouName(name);
        stepping->CreateFromList(*steps);
        AddTable(std::move(stepping));
    }
}

void dxi_CExecPou::_AddKeptModule(Dri_CObjectFile& pou, const dxi_kept_tables::KeptModulePtr& kept,
                                  int32_t relativeLink) {
    const std::string name = pou.GetName();
    AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER))->SetListed(false);
    for (const dxi_kept_tables::ModuleTable& part : kept->tables) {
        std::unique_ptr<dxi_CBinTable> table;
        if (part.kind == DXI_KIND_POU_MAIN) {
            auto main = std::make_unique<dxi_CCodeMainTable>();
            main->SetListed(false);
            table = std::move(main);
        } else if (part.kind == DXI_KIND_LINK) {
            auto link = std::make_unique<dxi_CLinkTable>();
            link->SetRelativeLink(relativeLink);
            table = std::move(link);
        } else if (part.kind == DXI_KIND_POU_CODE) {
            table = std::make_unique<dxi_CPouCodeTable>(DXI_KIND_POU_CODE, name, pou.GetPouNumber());
        } else if (part.kind == DXI_KIND_STEPPING) {
            auto stepping = std::make_unique<dxi_CSteppingTable>();
            stepping->SetPouName(name);
            table = std::move(stepping);
        } else {
            table = std::make_unique<dxi_CBinTable>(part.kind);
        }
        // The kept block's bytes, shown by the table while it lives (a kept
        // block does not change).
        table->SetSharedEncoded(std::shared_ptr<const std::vector<uint8_t>>(kept, &part.bytes),
                                part.writeTexts);
        AddTable(std::move(table));
    }
}

void dxi_CExecPou::_KeepModule(Module& module) const {
    const dxi_CTableList& tables = GetTables();
    std::vector<dxi_kept_tables::ModuleTable> block;
    const size_t end = ModuleEnd(tables, module.header);
    block.reserve(end - module.header - 1);
    for (size_t k = module.header + 1; k < end; ++k)
        block.push_back({tables[k]->GetKind(), tables[k]->GetWriteTexts(), tables[k]->GetBytes()});
    const auto& header = static_cast<const dxi_CModuleHeader&>(*tables[module.header]);
    dxi_CMadeHeader made;
    const bool madeWithoutList = header.GetMade(made);
    dxi_kept_tables::KeepModule(std::move(module.signature), std::move(block),
                                header.GetDataCheckSum(), madeWithoutList ? &made : nullptr);
}

int32_t dxi_CExecPou::Generate(int32_t maxModuleSize) {
    dxi_CTableList& tables = GetTables();
    std::vector<Module> modules;
    modules.reserve(m_pous.size());
    // What every module's block depends on besides its lists, by link kind:
    // made once for all the modules.
    const bool commentedSteps = dxi_CSteppingTable::GetCommentedListing();
    std::string openings[2];
    bool opened[2] = {false, false};
    for (Dri_CObjectFile* pou : m_pous) {
        if (!pou) continue;
        Module module;
        module.header = tables.size();
        if (m_bListed) {
            _AddPouTables(*pou, true);
        } else {
            // Signed before its tables put their titles and pad bytes into
            // the lists.
            const std::string name = pou->GetName();
            const int32_t relativeLink = _RelativeLink(name);
            std::string& opening = openings[relativeLink];
            if (!opened[relativeLink]) {
                opening = dxi_kept_tables::ModuleOpening(relativeLink, commentedSteps);
                opened[relativeLink] = true;
            }
            const dxi_kept_tables::ModuleSource source{dxi_CHeader::GetModuleName(),
                                                       name,
                                                       pou->GetObjectList(),
                                                       pou->GetLinkList(),
                                                       pou->GetEndList(),
                                                       relativeLink,
                                                       commentedSteps,
                                                       &opening};
            module.kept = dxi_kept_tables::FindModule(source);
            if (module.kept) {
                _AddKeptModule(*pou, module.kept, source.relativeLink);
            } else {
                module.signature = dxi_kept_tables::SignModule(source);
                _AddPouTables(*pou, module.signature == nullptr);
            }
        }
        modules.push_back(std::move(module));
    }
    for (const Module& module : modules) {
        const size_t main = module.header + 1;
        if (!module.kept && main < tables.size() && tables[main]->GetKind() == DXI_KIND_POU_MAIN)
            tables[main]->CreateInModule(tables, tables[main].get(), tables[module.header].get(),
                                         main);
    }
    for (const Module& module : modules) {
        const size_t header = module.header;
        const dxi_CPouCodeTable* code = CodeTableOf(tables, header, ModuleEnd(tables, header));
        const auto number = static_cast<uint32_t>(code ? code->GetNumber() : 0);
        if (module.kept) {
            auto& made = static_cast<dxi_CModuleHeader&>(*tables[header]);
            made.SetDataCheckSum(module.kept->checkSum);
            if (module.kept->hasHeader) made.SetMadeBefore(&module.kept->header);
        }
        const int32_t total =
            tables[header]->CreateHeader(number, DXI_MODULE_POU, tables, tables[header + 1].get());
        if (total > maxModuleSize) return 1;
    }
    for (Module& module : modules)
        if (module.signature) _KeepModule(module);
    return 0;
}

int32_t dxi_CExecPou::_CreatePOUs(const std::string& folder, const std::string& extension,
                                  int32_t listing, int32_t pouCount) {
    static const std::string kTrace = " dxi_CExecCode::_CreatePOUs 2 ; File could not be created";
    m_strCheckSum.clear();
    const dxi_CTableList& tables = GetTables();
    const std::vector<size_t> headers = HeaderPositions(tables);
    // Every POU module goes into the one folder: opened once for all.
    const dxi_module_generator::ResourceFolder opened(folder);
    int32_t result = DXI_FILE_WRITTEN;
    for (size_t i = 0; i < headers.size() && static_cast<int32_t>(i) < pouCount; ++i) {
        const size_t end = ModuleEnd(tables, headers[i]);
        const dxi_CPouCodeTable* code = CodeTableOf(tables, headers[i], end);
        const std::string suffix = "_Pou_" + (code ? code->GetName() : std::string());
        const int32_t written = WriteResourceModule(headers[i], end, opened, suffix, extension,
                                                    listing, kTrace, kTrace);
        if (written != DXI_MODULE_NOT_WRITTEN)
            AppendHex(m_strCheckSum, tables[headers[i]]->GetModuleCheckSum());
        if (result == DXI_FILE_WRITTEN) result = written;
    }
    return result;
}
