#pragma once
// The constants module of a resource (DXI_CGenerateConstantFile, module
// kind 8): a header, the directory "__INITVAR" and the eight initial value
// tables of the resource's constants, and its module file
// "<resource>_Constants".
//
// Takes: two lists of the linker's variable records (borrowed), the build's
// error reporter and output sink. Leaves: the module in memory and its file
// and listing. An invalid initial value ends Generate with the collector's
// code (a build error line already reported) and the module is not
// written. Needs before: the generation sizes, memory model and header
// values of the image.
#include <cstdint>
#include <string>

#include "toolchain/image/Dxi_InitCollector.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"

// Runs an initial value collector over `variables` with the unit factor of
// the image, appending its tables to `tables`: 0, or its error code.
int32_t DXI_CollectInitialValues(dxi_CInitValueCollector& collector, dxi_CTableList& tables,
                                 const Dlk_VariableList* variables, ERR_CError* errors,
                                 Tov_IOutputSink* sink);

class DXI_CGenerateConstantFile : public dxi_CModuleGenerator {
public:
    // The records of both lists, the first list's first (either may be
    // absent).
    void SetVariables(const Dlk_VariableList* first, const Dlk_VariableList* second) {
        m_pFirst = first;
        m_pSecond = second;
    }
    void SetReporter(ERR_CError* errors, Tov_IOutputSink* sink) {
        m_pErrors = errors;
        m_pSink = sink;
    }

    // Builds the module in memory: 0, or the collector's code (no tables
    // but the header and "__INITVAR", neither created).
    int32_t Generate();
    // Writes "<folder>/<last name>_Constants.<extension>" and, with
    // `listing` 1, its listing; a dxi_CModuleGenerator::WriteModuleFile
    // result (DXI_MODULE_NOT_WRITTEN, traced, for a module not generated).
    int32_t CreateFile(const std::string& folder, const std::string& extension, int32_t listing);

private:
    const Dlk_VariableList* m_pFirst = nullptr;
    const Dlk_VariableList* m_pSecond = nullptr;
    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;
    bool m_bGenerated = false;
};
