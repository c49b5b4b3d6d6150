#pragma once
// The configuration module of a resource (dxi_CExecCode, module kind 1):
// the tables that describe the resource to the target kernel, built in two
// steps around the POU modules, and its module file "<resource>_Conf".
// It also cuts the device types and devices out of the I/O data for the
// symbols modules.
//
// Takes: the link's values and the configuration data files' item lists,
// each by a setter of its own (the lists are borrowed and changed in place:
// they must live until the module is written), the variables to
// initialise, the STRING types of the debug symbols, the build's error
// reporter and output sink. Leaves: the module in memory (Build, then
// Complete with the POU modules' tables), its file and listing, and the
// check-sum text of the file written. An invalid initial value ends Build
// with the collector's code (a build error line already reported). Needs
// before: the generation sizes, memory model and header values of the
// image.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_ClassTables.h"
#include "toolchain/image/Dxi_LookingType.h"
#include "toolchain/image/Dxi_ModuleGenerator.h"
#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dxi_ResourceImage.h"

class ERR_CError;
class Tov_IOutputSink;

// Results of the configuration module besides 0 and the collector's codes.
enum : int32_t {
    DXI_CONF_NOT_BUILT = -2,  // Complete or the file before a successful Build
    DXI_CONF_NO_IO = -3,      // "__DEFIO" could not be created from its I/O data
};

// Flags of the hierarchy data (SetHierarchy).
enum : int32_t {
    DXI_HIERARCHY_DEPTH_IGNORED = 0,
    DXI_HIERARCHY_DEPTH_TAKEN = 1,  // its last two values give the call stack depth
};

class dxi_CExecCode : public dxi_CModuleGenerator {
public:
    dxi_CExecCode();
    ~dxi_CExecCode() override;

    // ---- inputs
    // "__RES_BLKS_ALLOC": the numbers of POUs and of data blocks, the data
    // blocks' sizes in memory units.
    void SetBlocks(int32_t pous, int32_t blocks, std::vector<uint32_t> blockSizes);
    // "__DEFVAR": the variable area, the steps and transitions blocks and
    // their numbers over all POUs.
    void SetVariableArea(uint32_t firstVa, uint32_t lastVaLimit, uint32_t stepsVa,
                         uint32_t transitionsVa, uint32_t steps, uint32_t transitions);
    // "__DEFVAR": the POU status and stepping information areas.
    void SetPouAreas(uint32_t pouStatusVa, uint32_t steppingInfoVa, uint32_t pouStatusSize,
                     uint32_t steppingInfoSize);
    void SetResourceDefinition(dri_CItemList* items) { m_lists[RESOURCE] = items; }
    void SetUsedFunctions(const dxi_FunctionMap* standard, const dxi_FunctionMap* user);
    void SetUsedClasses(const dxi_BlockTypeMap* standard, const dxi_BlockTypeMap* user);
    void SetConversionFunctions(dri_CItemList* items) { m_lists[CONVERSION] = items; }
    // The last two values of the list are taken off; with
    // DXI_HIERARCHY_DEPTH_TAKEN the one before the last is the number of
    // functions and the last the highest function block nesting level.
    void SetHierarchy(dri_CItemList* items, int32_t depthFlag);
    void SetPrograms(dri_CItemList* items) { m_lists[PROGRAMS] = items; }
    void SetBindings(dri_CItemList* items) { m_lists[BINDINGS] = items; }
    // None: the resource has no I/O and its module no "__DEFIO".
    void SetIoData(dri_CItemList* items) { m_pIoData = items; }
    // "__RETAIN": the retained blocks (none: null) and the memory location
    // description.
    void SetRetained(const std::vector<Dlk_CAddressRange>* blocks, std::string description);
    void SetVariables(const Dlk_VariableList* variables) { m_pVariables = variables; }
    void SetStringTypes(const DXI_TypeList* types) { m_pStringTypes = types; }
    void SetReporter(ERR_CError* errors, Tov_IOutputSink* sink) {
        m_pErrors = errors;
        m_pSink = sink;
    }

    // Moves the device types ("[DEVTYP]" and what follows it up to
    // "[DEVICE]") and the devices ("[DEVICE]" and the rest) out of the I/O
    // data to the ends of the two lists, each opened by its section text;
    // the numbers written after the two texts are given back and dropped.
    // The size of the I/O tables that ends the I/O data stays there.
    // Without I/O data or "[DEVTYP]" nothing moves and both numbers are 0.
    void SplitDevices(dri_CItemList& deviceTypes, dri_CItemList& devices, int32_t& nbDeviceTypes,
                      int32_t& nbDevices);

    // The module's tables but those that depend on the POU modules: 0, or
    // the initial value collector's code.
    int32_t Build();
    // After the POU modules: "__RES_BLKS_ALLOC", "__INITVAR", "__MAIN",
    // "__DEFIO" and the header. 0, DXI_CONF_NOT_BUILT or DXI_CONF_NO_IO.
    int32_t Complete(const dxi_CTableList& pouTables);
    // Writes "<folder>/<last name>_Conf.<extension>" and, with `listing` 1,
    // its listing; a dxi_CModuleGenerator::WriteModuleFile result
    // (DXI_MODULE_NOT_WRITTEN, traced, for a module never completed). The
    // check-sum text is the written header's module check sum.
    int32_t _CreateConfX(const std::string& folder, const std::string& extension, int32_t listing);

    // ---- results
    dxi_CDefUsfTable* GetDefUsfTable() const;
    dxi_CDefFblTable* GetDefFblTable() const;
    // The module check sum of the file written ("%x"; empty before).
    const std::string& GetCheckSumText() const { return m_strCheckSum; }
    int32_t GetNbFunctions() const { return m_lNbFunctions; }
    int32_t GetMaxFbLevel() const { return m_lMaxFbLevel; }

private:
    // The configuration data files' lists a table frames.
    enum DataList { RESOURCE, CONVERSION, HIERARCHY, PROGRAMS, BINDINGS, kDataLists };
    // A list handed over, or an empty one of the generator's for none.
    dri_CItemList& ListOf(DataList which) {
        return m_lists[which] ? *m_lists[which] : m_absent[which];
    }
    bool HasIo() const { return m_pIoData && !m_pIoData->empty(); }

    void AddClassTables();
    void AddDefVar();
    int32_t CollectInitialValues();
    void AddListTables();

    // Inputs.
    int32_t m_lNbPous = 0;
    int32_t m_lNbBlocks = 0;
    std::vector<uint32_t> m_blockSizes;
    // First Va, Va limit, steps and transitions blocks, their numbers.
    std::array<uint32_t, 6> m_area{};
    uint32_t m_ulPouStatusVa = 0;
    uint32_t m_ulSteppingInfoVa = 0;
    uint32_t m_ulPouStatusSize = 0;
    uint32_t m_ulSteppingInfoSize = 0;
    int32_t m_lNbFunctions = 0;
    int32_t m_lMaxFbLevel = 0;
    const dxi_FunctionMap* m_functions[2] = {};
    const dxi_BlockTypeMap* m_classes[2] = {};
    dri_CItemList* m_lists[kDataLists] = {};
    dri_CItemList m_absent[kDataLists];
    dri_CItemList* m_pIoData = nullptr;
    const std::vector<Dlk_CAddressRange>* m_pRetained = nullptr;
    std::string m_strMemoryDescription;
    const Dlk_VariableList* m_pVariables = nullptr;
    const DXI_TypeList* m_pStringTypes = nullptr;
    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;

    // State of the module.
    bool m_bBuilt = false;
    bool m_bComplete = false;
    std::string m_strCheckSum;
};
