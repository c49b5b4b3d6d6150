#pragma once
// The on-line modification module "MDFUPD_MODULE" (module kind 9) of a
// resource rebuilt for an on-line change (DXI_CGenerateMdfUpdateFile): what
// the running target takes over beyond the new code. Its tables, in module
// order: the header, "__MDF_MAIN", "__MDF_UPDSTDFBL" when standard function
// block classes are new or get new instances, "__MDF_UPDINITVAR" and the
// eight "__INIT_*" tables when variables are to be initialised,
// "__MDF_IOPARAM" when I/O drivers or devices changed. The module file is
// "<resource>_MdfUpdate.<extension>" in the resource's build folder.
//
// Takes: the linker's results of the on-line change (borrowed: they must
// live until BuildModule ends), the types that hold STRING leaves, the
// build's error reporter and output sink. Leaves: the module's tables,
// owned; the module file and its listing, or a result that says which is
// missing. A module whose initial values are refused is not built: its file
// is not written, and a file of an earlier build under its names is
// removed. Needs before: the generation sizes, the memory model and the
// header values of the image.
#include <cstdint>
#include <string>

#include "toolchain/image/Dxi_LookingType.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"
#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

class ERR_CError;
class Tov_IOutputSink;

class DXI_CGenerateMdfUpdateFile : public dxi_CModuleGenerator {
public:
    // The linker's results of the change; any may be absent.
    void SetInitVariables(const Dlk_VariableList* variables) { m_pVariables = variables; }
    void SetNewClassMap(const dxi_BlockTypeMap* classes) { m_pNewClasses = classes; }
    void SetInstanceMap(const dxi_BlockTypeMap* classes) { m_pInstances = classes; }
    void SetModifiedDrivers(const dxi_NumberMap* drivers) { m_pDrivers = drivers; }
    void SetModifiedComplexDevices(const dxi_NumberMap* devices) { m_pComplexDevices = devices; }
    void SetModifiedSimpleDevices(const dxi_NumberMap* devices) { m_pSimpleDevices = devices; }
    // The six from the link values of the image.
    void SetLinkResults(const dxi_CResourceImage::LinkValues& link);

    // For the initial values: the types that hold STRING leaves, the error
    // reporter and output sink of the build (any may be absent).
    void SetStringTypes(const DXI_TypeList* types) { m_pStringTypes = types; }
    void SetReporter(ERR_CError* errors, Tov_IOutputSink* sink) {
        m_pErrors = errors;
        m_pSink = sink;
    }

    // Builds, fills and encodes every table of the module (tables of an
    // earlier call are dropped). 0, or the initial value collector's code
    // (already reported as a build error): then neither "__MDF_MAIN" nor
    // the header is created.
    int32_t BuildModule();
    // Writes the module file and, when `listing` is 1, its listing into the
    // build folder. DXI_FILE_WRITTEN, DXI_LISTING_NOT_WRITTEN, or
    // DXI_MODULE_NOT_WRITTEN, also when the module was not built.
    int32_t CreateFile(const std::string& folder, const std::string& extension, int32_t listing);

    static std::string GetModuleFileName(const std::string& folder, const std::string& extension);
    static std::string GetListingFileName(const std::string& folder, const std::string& extension);

private:
    // The directory and the eight tables of the variables to initialise.
    int32_t AddInitialValues();

    const Dlk_VariableList* m_pVariables = nullptr;
    const dxi_BlockTypeMap* m_pNewClasses = nullptr;
    const dxi_BlockTypeMap* m_pInstances = nullptr;
    const dxi_NumberMap* m_pDrivers = nullptr;
    const dxi_NumberMap* m_pComplexDevices = nullptr;
    const dxi_NumberMap* m_pSimpleDevices = nullptr;
    const DXI_TypeList* m_pStringTypes = nullptr;
    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;
    bool m_bBuilt = false;
};
