/*
 * Reads a resource's data files into readers owned by Drb_CResourceData, fills in values known
 * from the link, and gives the image bare pointers to the readers. LoadDataFiles goes on after a
 * failed file, so one run reports every unreadable one, and m_bFailed carries the failure to its
 * return value. The hierarchy and the binding are patched after they are read and before the image
 * gets them. LoadNetwork is a separate path with one reader for the project and one for the
 * configuration. The memory model has to be set before anything is read.
 */
#include "toolchain/linker/Drb_ResourceData.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/linker/Dlk_BindingLetters.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dxi_ResourceImage.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

// The first link variable of that upper-case name whose owner is accepted.
template <typename OwnerTest>
Dlk_CVariable* FindVariable(const Dlk_VariableList& main, const std::string& name,
                            OwnerTest ownerAccepted) {
    // The first match in list order wins. The comparison is exact, which is why callers convert
    // the name to upper case first.
    for (Dlk_CVariable* v : main)
        if (v->m_strName == name && ownerAccepted(v->m_strOwner)) return v;
    return nullptr;
}

std::string SymbolName(const dri_CItem& item) {
    const cls_gclb0smb* symbol = item.GetSymbol();
    // An item without a symbol yields an empty name, not an error.
    return symbol ? plat::text::ToUpperAscii(symbol->GetName()) : std::string();
}

// Use letters: the first link variable of the name declared by the POU
// of the table (a global for none).
void ReadUseLetters(dri_CObjectFileWithManyTAndL& binding, const Dlk_VariableList& main) {
    Dlk_ForEachBoundVariable(
        binding, [&](const std::string& table, const cls_gclb0smb& symbol, char letter) {
            const std::string name = plat::text::ToUpperAscii(symbol.GetName());
            // The list is const but its variables are not: the letter goes into the link's own
            // variable. A name with no match is passed over silently.
            if (Dlk_CVariable* v =
                    FindVariable(main, name, [&](const std::string& o) { return o == table; }))
                v->m_cKindLetter = letter;
        });
}

// Addresses of the variables the "__KVB" tables refer to.
void ReadAddresses(dri_CObjectFileWithManyTAndL& binding, const Dlk_VariableList& main) {
    const dri_CItemList& items = binding.GetObjectList();
    uint32_t offset = 0;
    std::string owner;
    bool named = false;
    // The items form a sequence in which a table index and an offset apply to the next symbol
    // reference. With table MAIN, offset 8 and a reference to X, where MAIN's X lies at 0x1000,
    // the reference item receives 0x1008.
    for (const auto& item : items) {
        switch (item->GetTag()) {
            case DRI_TAG_TABLE_INDEX:
                owner = plat::text::ToUpperAscii(binding.GetTableName(item->GetShort()));
                named = true;
                break;
            case DRI_TAG_VA_OFFSET:
                offset = item->GetLong();
                break;
            case DRI_TAG_SYMBOL_REF: {
                const std::string name = SymbolName(*item);
                // Without a preceding table index any owner is accepted, so the first variable of
                // that name is taken.
                Dlk_CVariable* v = FindVariable(
                    main, name, [&](const std::string& o) { return !named || o == owner; });
                if (v) item->SetValue(v->m_ulAddress + offset);
                // Both are reset even when no variable was found; otherwise the offset and owner
                // would leak into the next reference.
                offset = 0;
                named = false;
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

Drb_CResourceData::Drb_CResourceData()
    : m_pHierarchy(std::make_unique<dri_CObjectFileWithSymb>()),
      m_pHeader(std::make_unique<dri_CDataFile>()),
      m_pParameters(std::make_unique<dri_CDataFileParOEM>()),
      m_pProgramDefinitions(std::make_unique<dri_CDataFile>()),
      m_pProjectNetwork(std::make_unique<dri_CObjectFileWithSymb>()),
      m_pConfigurationNetwork(std::make_unique<dri_CObjectFileWithSymb>()),
      m_pBinding(std::make_unique<dri_CObjectFileWithManyTAndL>()),
      m_pConversion(std::make_unique<dri_CDataFile>()) {}

Drb_CResourceData::~Drb_CResourceData() = default;

void Drb_CResourceData::SetMemoryModel(const DDM_CMemoryModel* model) {
    // The list type is spelled out because the pointers have different classes and a bare braced
    // list could not deduce their common base.
    for (Dri_CObjectFile* reader : std::initializer_list<Dri_CObjectFile*>{
             m_pHierarchy.get(), m_pHeader.get(), m_pParameters.get(), m_pProgramDefinitions.get(),
             m_pProjectNetwork.get(), m_pConfigurationNetwork.get(), m_pBinding.get(),
             m_pConversion.get()})
        reader->SetMemoryModel(model);
}

bool Drb_CResourceData::Read(Dri_CObjectFile& reader, const std::string& path,
                             Dlk_CMessageOutput& output) {
    if (reader.GetObjectFile(path) == DRI_READ_OK) return true;
    // Stays set through later successful reads; LoadDataFiles resets it at its start.
    m_bFailed = true;
    output.CountError();
    output._MessageFormat(dlk_msg::DATA_FILE_UNREADABLE, path);
    return false;
}

void Drb_CResourceData::NumberHierarchy(dri_CItemList& items,
                                        const std::vector<Dri_CObjectFile*>& pouFiles) {
    // Names are compared exactly and the first POU file that matches gives the number. An item
    // without a match keeps the value it was read with.
    for (const auto& item : items) {
        if (item->GetTag() != DRI_TAG_SYMBOL_REF || !item->GetSymbol()) continue;
        const std::string& name = item->GetSymbol()->GetName();
        for (const Dri_CObjectFile* pou : pouFiles) {
            if (pou->GetName() != name) continue;
            item->SetValue(static_cast<uint32_t>(pou->GetPouNumber()));
            break;
        }
    }
}

void Drb_CResourceData::BindVariables(dri_CObjectFileWithManyTAndL& binding,
                                      const Dlk_VariableList& main) {
    ReadUseLetters(binding, main);
    ReadAddresses(binding, main);
}

bool Drb_CResourceData::LoadDataFiles(dxi_CResourceImage& image, const std::string& folder,
                                      const std::vector<Dri_CObjectFile*>& pouFiles,
                                      const Dlk_VariableList& main, const std::string& suffix,
                                      const std::vector<Dri_CObjectFile*>& ioFiles,
                                      Dlk_CMessageOutput& output) {
    m_bFailed = false;
    auto path = [&](const char* name, const std::string& ending) {
        return plat::paths::Join(folder, name + ending);
    };
    // The reader is handed over even if the read failed, so a caller must not generate from the
    // image after a false return; GenerateImage leaves at that point.
    Read(*m_pHeader, path("Header", suffix), output);
    image.SetDataFile(dxi_CResourceImage::HEADER, m_pHeader.get());
    // This file and DefProg.cnf have fixed names; the others take the suffix, so ".rtc" gives
    // "Header.rtc".
    Read(*m_pParameters, path("ResPar.cnf", ""), output);
    image.SetDataFile(dxi_CResourceImage::PARAMETERS, m_pParameters.get());
    // Numbers are filled in only after a good read, and before generation uses the items.
    if (Read(*m_pHierarchy, path("Hierarchy", suffix), output))
        NumberHierarchy(m_pHierarchy->GetObjectList(), pouFiles);
    image.SetDataFile(dxi_CResourceImage::HIERARCHY, m_pHierarchy.get());
    Read(*m_pProgramDefinitions, path("DefProg.cnf", ""), output);
    image.SetDataFile(dxi_CResourceImage::PROGRAM_DEFINITIONS, m_pProgramDefinitions.get());
    // The addresses come from the link's variable list, so this load has to follow the link.
    if (Read(*m_pBinding, path("Binding", suffix), output)) BindVariables(*m_pBinding, main);
    image.SetDataFile(dxi_CResourceImage::BINDING, m_pBinding.get());
    // Only the first I/O file reaches the image, or null if there is none. It belongs to the link,
    // not to this object.
    image.SetDataFile(dxi_CResourceImage::IO, ioFiles.empty() ? nullptr : ioFiles.front());
    Read(*m_pConversion, path("CnvFct", suffix), output);
    image.SetDataFile(dxi_CResourceImage::CONVERSION, m_pConversion.get());
    return !m_bFailed;
}

bool Drb_CResourceData::LoadNetwork(const std::string& path, dxi_CResourceImage& image,
                                    int32_t rebuildAll, bool project, Dlk_CMessageOutput& output) {
    dri_CObjectFileWithSymb& reader = project ? *m_pProjectNetwork : *m_pConfigurationNetwork;
    if (!Read(reader, path, output)) return false;
    image.SetRebuildAll(rebuildAll);
    // Any code other than DXI_GENERATED is reported as one error with the same message, whatever
    // the cause.
    if (image.GenerateNetwork(path, reader, project) == DXI_GENERATED) return true;
    output.CountError();
    output._Message(dlk_msg::IMAGE_NOT_GENERATED);
    return false;
}

void Drb_CResourceData::HandFunctionMaps(dxi_CResourceImage& image, const dxi_BlockTypeMap& standardBlocks,
                                         const dxi_BlockTypeMap& iecAndCBlocks,
                                         const dxi_FunctionMap& standardFunctions,
                                         const dxi_FunctionMap& cFunctions) {
    // Passes addresses, so the caller's four maps must outlive the image's use of them.
    image.SetFunctionMaps(&standardBlocks, &iecAndCBlocks, &standardFunctions, &cFunctions);
}
