#pragma once
// The binding compiler (dbiCBindingCompiler): the groups of variables that a
// resource produces and consumes on each network, laid out in the "__KVB"
// tables of the kernel and written into the resource's binding data file.
//
// Takes: the target's sizes and alignments (in target units), the drivers,
// groups and variables the build controller adds from the project's
// bindings, the resource's symbol table (variables) and type table, and for
// a consumed group whose producer lays data out differently the producer's
// memory model. Leaves: the binding data file ("BINDING": the symbols of the
// bound kernel variables, their use letters, the "__KVB" tables with every
// field at its aligned offset and pad records in every gap) and a result:
// 0 written, 1 or 4 error-variable conflicts, 50 file not created, 51 file
// not fully written, 60 a type that cannot be laid out, 61 a bound variable
// or error variable without a symbol, 62 an OEM parameter of an unknown
// format. Every
// failure is also a numbered message of the bindings module when the
// compiler has a compile context. Needs before: the resource's variables
// and types compiled; the hierarchy data file written.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gclb_Table.h"

// Layout helpers of the binding compiler and its file writer.
namespace dbi_layout {
// `value` raised to a multiple of `alignment` (unchanged for 0 or 1).
inline int32_t RoundUp(int32_t value, int32_t alignment) {
    if (alignment <= 1 || value % alignment == 0) return value;
    return value + alignment - value % alignment;
}
// Whether a type is a structure or an array.
inline bool IsStructured(const cls_gclb0smb* t) {
    return t && (t->GetObject() == gclb::OBJ_S || t->GetObject() == gclb::OBJ_A);
}
}  // namespace dbi_layout

class cls_gclb0ctx;
class dri_CObjectFileWithManyTables;
class dbiCBindingCompiler;

// Results of dbiCBindingCompiler::Compile.
enum : int {
    DBI_OK = 0,
    DBI_ERROR_VARIABLE_SHARED = 1,
    DBI_ERROR_VARIABLE_CONSUMED = 4,
    DBI_DEFAULT_NOT_OF_TYPE = 5,
    DBI_DEFAULT_TOO_LONG = 6,
    DBI_FILE_NOT_CREATED = 50,
    DBI_FILE_NOT_WRITTEN = 51,
    DBI_TYPE_NOT_LAID_OUT = 60,
    DBI_SYMBOL_NOT_FOUND = 61,
    DBI_OEM_FORMAT_UNKNOWN = 62,
};

// The target's values that the binding tables are laid out with, all in
// target units.
struct dbiCBindingSettings {
    int32_t size16 = 2;       // UINT16Size
    int32_t size32 = 4;       // UINT32Size
    int32_t size8 = 1;        // UCHARSize
    int32_t sizeAddress = 2;  // UINT32Size with 32-bit addresses, else UINT16Size
    int32_t align16 = 2;
    int32_t align32 = 4;
    int32_t align64 = 4;
    int32_t align8 = 1;
    int32_t alignAddress = 2;
    int32_t quantum = 1;  // the unit factor: bytes per unit
    int32_t addressWidth = 16;
    bool strictAlign = false;
    int32_t maxAlign = 4;
    bool legacyBindings = true;

    int32_t Size64() const { return 2 * size32; }
    // The sizes and alignments OEM parameters are laid out with.
    DopCOemSizes OemSizes() const;
    // Every table entry is filled up to it.
    int32_t TableAlign() const { return strictAlign ? maxAlign : align32; }
    // Sizes and alignments of a memory model (the address width decides the
    // address size), with the strict-alignment switch and maximum alignment.
    static dbiCBindingSettings FromModel(const DDM_CMemoryModel& model, bool legacyBindings);
};

// One leaf of a flattened type: an elementary value at an offset.
struct dbiCLeaf {
    std::string typeName;
    std::string path;    // "" for an elementary type, ".FIELD", "[i]" ...
    int32_t offset = 0;  // units from the start of the variable
    int32_t size = 0;    // units
};

// A default value of a consumed variable. The OEM parameters of groups and
// variables are DopCOemParameter: one table of formats for every
// configuration file.
class dbiCBindingItem {
public:
    std::string m_strName;
    std::string m_strValue;
    std::string m_strTypeName;
};

class dbiCBindingVariable {
public:
    virtual ~dbiCBindingVariable() = default;
    bool IsConsumed() const { return m_bConsumedKind; }
    // Takes part in the layout of this resource's buffers.
    bool IsBound() const { return !m_bConsumedKind || m_bConsumedFlag; }
    // An OEM parameter, kept in call order: 0 when a string value had to be
    // cut to 15 characters, else 1.
    int AddOemItem(int32_t format, const std::string& value, const std::string& name);

    std::string m_strName;
    int32_t m_lRef = 0;  // the caller's reference, then the symbol's number in the binding file
    int32_t m_lKernelIndex = -1;
    std::string m_strTypeName;
    const cls_gclb0smb* m_pSymbol = nullptr;
    const cls_gclb0smb* m_pType = nullptr;  // the type symbol (the consumer's)
    int32_t m_lAttribute = 1;
    std::string m_strOwnerTable;
    uint8_t m_ucOption = 0;
    int32_t m_lSize = 0;
    int32_t m_lPosition = 0;
    int32_t m_lStringSize = 0;  // declared length + 3 for a STRING
    int32_t m_lAlign = 1;
    std::vector<std::pair<int32_t, int32_t>> m_bounds;
    std::vector<DopCOemParameter> m_oemItems;
    int32_t m_lOemOffset = 0;

protected:
    bool m_bConsumedKind = false;
    bool m_bConsumedFlag = true;
    friend class dbiCBindingGroup;
};

class dbiCBindingVariableP : public dbiCBindingVariable {};

class dbiCBindingVariableC : public dbiCBindingVariable {
public:
    // Flag 1: no default value. Otherwise the value text is checked against
    // the variable's type: 0, or 5 (not of the type), 6 (STRING too long).
    int SetDefaultValue(int flag, const std::string& valueText);

    bool m_bUseDefault = false;
    std::vector<dbiCBindingItem> m_defaults;
    int32_t m_lDefaultOffset = 0;
    int32_t m_lDefaultSize = 0;
    int32_t m_lConsumerPosition = 0;
    int32_t m_lConsumerAlign = 1;
    int32_t m_lConsumerSize = 0;
    // The leaves of the producer's and of the consumer's layout (a
    // heterogeneous array or structure writes one entry per leaf).
    std::vector<dbiCLeaf> m_producerLeaves;
    std::vector<dbiCLeaf> m_consumerLeaves;
};

class dbiCBindingGroup {
public:
    virtual ~dbiCBindingGroup() = default;
    bool IsConsumed() const { return m_bConsumedKind; }

    dbiCBindingVariable* AddProducedVariable(const std::string& name, int32_t ref,
                                             const std::string& typeName, int bindingFlag,
                                             const std::string& ownerTable, uint8_t option,
                                             int32_t stringSize,
                                             const std::vector<int32_t>& lowBounds,
                                             const std::vector<int32_t>& highBounds);
    dbiCBindingVariableC* AddConsumedVariable(const std::string& name, int32_t ref,
                                              const std::string& typeName, int bindingFlag,
                                              const std::string& ownerTable, uint8_t option,
                                              int consumed, int32_t stringSize,
                                              const std::vector<int32_t>& lowBounds,
                                              const std::vector<int32_t>& highBounds);
    // An OEM parameter, kept in order of parameter numbers: 0 when a string
    // value had to be cut to 15 characters, else 1.
    int AddOemItem(int32_t number, int32_t format, const std::string& value,
                   const std::string& name);

    const std::vector<std::unique_ptr<dbiCBindingVariable>>& Variables() const {
        return m_variables;
    }
    int32_t CountBound() const;

    std::vector<std::unique_ptr<dbiCBindingVariable>> m_variables;
    std::vector<DopCOemParameter> m_oemItems;
    std::string m_strErrorVariable;
    const cls_gclb0smb* m_pErrorSymbol = nullptr;
    int32_t m_lErrorNumber = -1;  // in the binding file's first table
    int32_t m_lDataSize = 0;      // the common producer buffer
    int32_t m_lVariablesOffset = 0;
    int32_t m_lOemOffset = 0;
    uint32_t m_ulCrc = 0xFFFFFFFF;
    uint8_t m_ucOptionA = 0, m_ucOptionB = 0;
    int32_t m_lGroupId = 0;

protected:
    bool m_bConsumedKind = false;
};

class dbiCBindingGroupP : public dbiCBindingGroup {};

class dbiCBindingGroupC : public dbiCBindingGroup {
public:
    dbiCBindingGroupC() { m_bConsumedKind = true; }
    // The producer's memory model when it lays data out differently from
    // the consumer (a heterogeneous group).
    void SetProducerModel(const DDM_CMemoryModel& model) {
        m_pProducerModel = std::make_unique<DDM_CMemoryModel>(model);
    }
    bool IsHeterogeneous() const { return m_pProducerModel != nullptr; }

    int16_t m_sSlave = 0;
    int32_t m_lConsumedSize = 0;
    std::unique_ptr<DDM_CMemoryModel> m_pProducerModel;
    // The types rebuilt under the producer's model.
    gclb::TargetLayout m_producerLayout;
    std::unique_ptr<cls_gclb0tsy> m_pProducerTypes;
};

class dbiCBindingDriver {
public:
    dbiCBindingGroupP* AddProducedGroup(const std::string& errorVariable, uint8_t optionA,
                                        uint8_t optionB, int32_t groupId);
    dbiCBindingGroupC* AddConsumedGroup(const std::string& errorVariable, uint8_t optionA,
                                        uint8_t optionB, int16_t slave, int32_t groupId);

    std::string m_strName;
    std::vector<std::unique_ptr<dbiCBindingGroupP>> m_produced;
    std::vector<std::unique_ptr<dbiCBindingGroupC>> m_consumed;
    int32_t m_lProductionOffset = 0;
    int32_t m_lConsumptionOffset = 0;
    int32_t m_lProductionSize = 0;
    int32_t m_lConsumptionSize = 0;
    int32_t m_lNameOffset = 0;
    // Offsets inside the two tables: group list and variable entries.
    int32_t m_lProductionListOffset = 0;
    int32_t m_lProductionVariablesOffset = 0;
    int32_t m_lConsumptionListOffset = 0;
    int32_t m_lConsumptionVariablesOffset = 0;
};

// A kernel variable that bindings use: its symbol in the binding file and
// its use.
class dbiCKernelVarRef {
public:
    std::string m_strName;
    std::string m_strOwnerTable;
    int32_t m_lKernelIndex = -1;
    int32_t m_lSymbolNumber = -1;
    int m_iUsage = 0;  // 1 produced, 2 consumed, 3 both
    int32_t m_lSlave = -1;
};

// The error-variable checks.
class dbiCBindingCheck {
public:
    virtual ~dbiCBindingCheck() = default;
    // 0, 1 or 4 with the error variable's name.
    int Check(const std::vector<std::unique_ptr<dbiCBindingDriver>>& drivers,
              std::string& name) const;
};

class dbiCBindingCompiler {
public:
    dbiCBindingCompiler();
    virtual ~dbiCBindingCompiler();

    void SetSettings(const dbiCBindingSettings& settings) { m_settings = settings; }
    const dbiCBindingSettings& GetSettings() const { return m_settings; }
    void SetAddressWidth(int32_t bits) { m_settings.addressWidth = bits; }
    void SetLegacyBindings(bool legacy) { m_settings.legacyBindings = legacy; }
    // Messages of failed compiles go to the context's output.
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }

    void AddUniqueName(const std::string& name);
    bool IsUniqueName(const std::string& name) const;
    bool CheckBoundSymbol(int kind, const cls_gclb0tsy* variables, const std::string& name,
                          const cls_gclb0tsy* types);
    dbiCBindingDriver* AddDriver(const std::string& name);
    const std::vector<std::unique_ptr<dbiCBindingDriver>>& Drivers() const { return m_drivers; }

    // Compiles and writes the binding data file at `path`. `types` holds the
    // types (new array types are added to it), `variables` the variables
    // and error variables of the resource. `text` names what a failure is
    // about.
    int Compile(const std::string& path, cls_gclb0tsy& types, const cls_gclb0tsy& variables,
                std::string& text);

    // The leaves of a type (its own name for an elementary type), laid out
    // in units of `quantum` bytes.
    static std::vector<dbiCLeaf> Flatten(const cls_gclb0smb& type, int32_t quantum);
    // The kernel's type code of a type name (7 for an array), 0 for others.
    static uint8_t KernelTypeCode(const std::string& typeName, bool isArray);

private:
    friend class dbiCBindingWriter;
    int Resolve(cls_gclb0tsy& types, const cls_gclb0tsy& variables, std::string& text);
    int ResolveVariable(dbiCBindingVariable& v, int32_t index, cls_gclb0tsy& types,
                        const cls_gclb0tsy& variables, std::string& text);
    int ResolveProducerTypes(dbiCBindingGroupC& g, const cls_gclb0tsy& types, std::string& text);
    int ComputeLayout(std::string& text);
    int GenerateFile(const std::string& path);
    int SizeVariable(dbiCBindingVariable& v, const dbiCBindingGroup& g, std::string& text);
    void CalculateCRC(dbiCBindingGroup& g);
    void CollectKernelVariables();
    int Report(int result, const std::string& text);

    dbiCBindingSettings m_settings;
    std::vector<std::unique_ptr<dbiCBindingDriver>> m_drivers;
    bool m_bUniqueNames = false;
    std::vector<std::string> m_uniqueNames;
    std::unordered_set<std::string> m_uniqueNameSet;  // the names of m_uniqueNames
    // The bound variables of attribute 1 by upper-case owner table, in the
    // order of the drivers and groups, as they stood when `m_indexedCount`
    // variables were held.
    std::unordered_map<std::string, std::vector<dbiCBindingVariable*>> m_boundByOwner;
    size_t m_indexedCount = SIZE_MAX;
    dbiCBindingCheck m_check;
    // Leaves of every type met, by type name (the consumer's layout).
    std::map<std::string, std::vector<dbiCLeaf>> m_leaves;
    std::vector<dbiCKernelVarRef> m_kernelVars;
    cls_gclb0ctx* m_pCtx = nullptr;
    // Copies of the bound POU-local symbols: the originals go with their
    // POU's scope, long before the file is compiled.
    const cls_gclb0smb* KeepLocalSymbol(const cls_gclb0smb& symbol, const gclb::TargetLayout* layout);
    std::unique_ptr<cls_gclb0tsy> m_pLocalTable;
    std::vector<std::unique_ptr<cls_gclb0smb>> m_localSymbols;
};
