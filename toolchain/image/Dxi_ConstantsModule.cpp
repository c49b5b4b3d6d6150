#include "toolchain/image/Dxi_ConstantsModule.h"

#include <memory>

#include "toolchain/image/Dxi_ModuleHeader.h"

int32_t DXI_CollectInitialValues(dxi_CInitValueCollector& collector, dxi_CTableList& tables,
                                 const Dlk_VariableList* variables, ERR_CError* errors,
                                 Tov_IOutputSink* sink) {
    collector.SetOutputTables(&tables);
    collector.SetVariables(variables);
    collector.SetUnitFactor(static_cast<uint8_t>(dxi_CBinTable::GetUnitFactor()));
    collector.SetReporter(errors, sink);
    return collector.Run();
}

int32_t DXI_CGenerateConstantFile::Generate() {
    m_bGenerated = false;
    auto* header = AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    auto* directory = AddTable(std::make_unique<dxi_CInitVarTable>());

    Dlk_VariableList variables;
    for (const Dlk_VariableList* list : {m_pFirst, m_pSecond})
        if (list) variables.insert(variables.end(), list->begin(), list->end());
    dxi_CConstantsInitCollector collector;
    const int32_t result =
        DXI_CollectInitialValues(collector, GetTables(), &variables, m_pErrors, m_pSink);
    if (result != DXI_INIT_DONE) return result;

    directory->CreateFromPair(GetTables(), DXI_MODULE_CONSTANTS);
    header->CreateHeader(0, DXI_MODULE_CONSTANTS, GetTables(), directory);
    m_bGenerated = true;
    return result;
}

int32_t DXI_CGenerateConstantFile::CreateFile(const std::string& folder,
                                              const std::string& extension, int32_t listing) {
    if (!m_bGenerated) {
        DXI_TraceText(" DXI_CGenerateConstantFile::CreateFile ; module not generated");
        return DXI_MODULE_NOT_WRITTEN;
    }
    return WriteResourceModule(
        0, GetTables().size(), folder, "_Constants", extension, listing,
        " DXI_CGenerateConstantFile::CreateFile1 ; File could not be created",
        " DXI_CGenerateConstantFile::CreateFile 2 ; File could not be created");
}
