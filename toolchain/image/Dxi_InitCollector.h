#pragma once
// The initial value collector (dxi_CInitValueCollector): checks each
// variable's initial value text against its type, sorts the values into
// typed entry lists (constants apart), notes the maximum lengths of the
// STRING variables and of the STRING leaves of structured types, and
// appends the eight initial value tables to a module's table list. Its
// constants-module form (dxi_CConstantsInitCollector) notes the maximum
// lengths of plain STRING variables only.
//
// Takes: the module's table list, the linker's variable records, the unit
// factor, the types that hold STRING leaves (may be absent), the build's
// error reporter and output sink (either may be absent). Leaves: the eight
// tables appended and filled, or nothing appended when a value is invalid:
// the first invalid value is a build error, one error-list line naming the
// variable (message of module 2), and Run returns its code. Values are
// checked by type: each integer type within its range (a based literal may
// give the bit pattern), REAL and LREAL as literals, TIME and DATE by their
// forms, STRING between quotes with valid "$" escapes; structured values
// leaf by leaf. A type that holds itself is a build error too. Needs
// before: the generation sizes and memory model of the image.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_InitFlatTool.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_LookingType.h"
#include "toolchain/linker/Dlk_MemoryLayout.h"

class ERR_CError;
class Tov_IOutputSink;

// Results of the collection; each but 0 and -1 is also the number of its
// message in module 2, formatted with the texts named beside it. The STRING
// table's refusals DXI_INIT_STRING_REFUSED (4) and DXI_INIT_STRING_ESCAPE
// (8) are results too, with the value text and the name.
enum : int32_t {
    DXI_INIT_NO_OUTPUT = -1,  // no table list to append to (traced)
    DXI_INIT_DONE = 0,
    DXI_INIT_BAD_VALUE = 3,         // value text, name
    DXI_INIT_BAD_MAX_LENGTH = 5,    // name
    DXI_INIT_NOT_SPLIT = 6,         // name
    DXI_INIT_TOO_MANY_STRINGS = 7,  // name
    DXI_INIT_TYPE_CYCLE = 9,        // type name
    DXI_INIT_VARIABLE_CYCLE = 10,   // type name, name
};
inline constexpr int32_t DXI_INIT_MESSAGE_MODULE = 2;

class dxi_CInitValueCollector {
public:
    dxi_CInitValueCollector();
    virtual ~dxi_CInitValueCollector();
    dxi_CInitValueCollector(const dxi_CInitValueCollector&) = delete;
    dxi_CInitValueCollector& operator=(const dxi_CInitValueCollector&) = delete;

    void SetOutputTables(dxi_CTableList* tables) { m_pTables = tables; }
    void SetVariables(const Dlk_VariableList* variables) { m_pVariables = variables; }
    void SetUnitFactor(uint8_t unitFactor) { m_ucUnitFactor = unitFactor; }
    void SetStringTypes(const DXI_TypeList* types) { m_pStringTypes = types; }
    void SetReporter(ERR_CError* errors, Tov_IOutputSink* sink) {
        m_pErrors = errors;
        m_pSink = sink;
    }

    // Collects every variable's value; without an error appends the eight
    // tables. 0, or the code of the first error (reported).
    int32_t Run();
    // The per-variable step before the value check: the maximum lengths.
    // 0, or the code of an error (reported).
    virtual int32_t OnVariable(const Dlk_CVariable& variable);
    // One error-list line of message `code` of module 2, with the name
    // (codes 5, 6, 7, 9) or with the value text and the name.
    void ReportError(const std::string& value, const std::string& name, int32_t code);

protected:
    // The maximum length of a STRING variable; 5 (reported) when it is not
    // 0 to 255.
    int32_t AddStringMaxLength(const Dlk_CVariable& variable);

private:
    // The flattened leaves of a user type and the tool that laid them out.
    struct FlatType {
        DTF_LeafList leaves;
        dxi_CInitFlatTool tool;
    };
    // Where a value goes and how it is named.
    struct Target {
        uint32_t va;
        std::string name;
        const Dlk_CVariable* record;  // none for a leaf of a structured value
    };

    // The type flattened on first use, into `flat`; a type that holds
    // itself is reported (naming `variable` when there is one) and its code
    // returned.
    int32_t Flatten(const cls_gclb0smb* type, const std::string& variable, const FlatType*& flat);
    int32_t ReportCycle(const cls_gclb0smb* type, const std::string& variable);
    int32_t AddStringLeaves(const Dlk_CVariable& variable, const FlatType& flat);
    int32_t CheckVariable(const Dlk_CVariable& variable);
    int32_t CheckValue(int32_t kind, const std::string& text, const Target& target);
    // A structured value `text` of `type` at `va`, leaf by leaf.
    int32_t CheckAggregate(const cls_gclb0smb* type, const std::string& text, uint32_t va,
                           const std::string& name);
    // The declared values of the members of an instance of the block whose
    // layout is `structure`, at `va`, and of the instances inside it
    // (`open`: the layouts being walked, which a layout holding itself
    // would meet again).
    int32_t CheckMembers(const cls_gclb0smb& structure, uint32_t va, const std::string& name,
                         std::vector<const cls_gclb0smb*>& open);
    // The declared values of the members of each element of an array of
    // instances (an array of a block's layout) at `va`; nothing for an
    // array of another element type.
    int32_t CheckElementMembers(const cls_gclb0smb& array, uint32_t va, const std::string& name,
                                std::vector<const cls_gclb0smb*>& open);
    int32_t CreateTables();

    // The entry list of a pair the value goes to.
    dxi_CInitEntryList& ListOf(dxi_CInitEntryList* pair, const Target& target) const;
    std::string ErrorName(int32_t kind, const Target& target) const;

    dxi_CTableList* m_pTables = nullptr;
    const Dlk_VariableList* m_pVariables = nullptr;
    uint8_t m_ucUnitFactor = 1;
    const DXI_TypeList* m_pStringTypes = nullptr;
    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;

    // Pairs of entry lists: variables, constants.
    enum { VARIABLES, CONSTANTS };
    dxi_CInitEntryList m_bool[2], m_sint[2], m_int[2], m_dint[2], m_lint[2], m_string[2];
    dxi_CInitEntryList m_maxLengths;
    std::map<const cls_gclb0smb*, std::unique_ptr<FlatType>> m_flatTypes;
};

// The constants module's collector: the maximum length of each STRING
// variable that is not a constant; no flattening.
class dxi_CConstantsInitCollector : public dxi_CInitValueCollector {
public:
    int32_t OnVariable(const Dlk_CVariable& variable) override;
};
