#pragma once
// On-line change comparison of a link against the previous build as the
// target holds it (its debug symbols): user types, SFC steps and
// transitions, I/O variables, retained variables, function block instances
// and the variable definitions (ordinary, temporary and "__MO_") are
// compared; existing variables take their previous addresses, added
// variables are collected for the reserve, and variables the new build no
// longer has become "__DEL__" placeholders. Any failed check makes the link
// a full download; each check writes its line into the link report and a
// failure is one counted error with its numbered message.
//
// Takes: the previous debug symbols and the new build's types and variable
// lists (Dlk_ChangeInputs). Leaves: addresses copied into the variables,
// the added, deleted and initialisation lists, the structure types the
// change adds, the end of the previous main area, the report lines and
// messages 11 to 15, 17, 20 and 23 of module 1. The added variables go back
// to the variable groups when the change is given up (ResetChange).
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dlk_Records.h"

class SYM_CSymbolFile;
class cls_gclb0smb;
class cls_gclb0tsy;
struct SYM_SArrayTypeInfo;
struct SYM_STypeInfo;
struct SYM_SStructTypeInfo;
struct SYM_SVarInfo;
class Dlk_CLinkReport;
class Dlk_CManageVar;
class Dlk_CMessageOutput;

// A member of a structure type.
struct Dlk_MemberDescription {
    std::string name;      // may carry the structure's name and a "." before it
    std::string typeName;  // empty when the member has no type
    int32_t length = 0;    // string length, 0 for other types
    bool isArray = false;
};

// A user type of the new build as the comparison needs it.
struct Dlk_TypeDescription {
    enum : int32_t { ARRAY = 1, STRUCTURE = 2, FUNCTION_BLOCK = 3 };
    int32_t kind = 0;
    std::string name;
    int32_t size = 0;
    std::string elementTypeName;  // arrays
    std::vector<int32_t> lowBounds, highBounds;
    std::vector<Dlk_MemberDescription> members;  // structures
    // A structure the block type table holds as a standard block: it may be
    // new to the change (then entered with this number and kind).
    bool standardBlock = false;
    int32_t blockNumber = 0;
    int16_t blockKind = 0;
};

// What the instance initialisation check reads of a block type.
struct Dlk_BlockTypeInfo {
    bool standard = false;  // a standard block
    int16_t kind = 0;
};

// The new build as the comparison reads it.
struct Dlk_ChangeInputs {
    std::vector<Dlk_TypeDescription> types;
    Dlk_VariableList steps, transitions, io, retained, instances;
    Dlk_VariableList ordinary;  // the per-type lists of ordinary variables
    Dlk_VariableList others;    // temporary and "__MO_" variables
    std::map<std::string, Dlk_BlockTypeInfo> blockTypes;  // by block name
    uint32_t firstVa = 0;  // first virtual address of the previous layout
};

// The description of a user type of the compiler (an array, structure or
// function block type symbol); `block` is the block table's symbol of that
// name, if any. Kind 0 for a symbol of another kind.
Dlk_TypeDescription Dlk_DescribeType(const cls_gclb0smb& type, const cls_gclb0smb* block);

// 1 when the array description matches the previous one: same element type
// name, dimensions and bounds.
bool CompareArrayBounds(const Dlk_TypeDescription& type, const SYM_SArrayTypeInfo& previous);
// 1 when every previous member is still there at its position with its name
// and, unless it is an array, its type name; the members from the first
// "__MO_" member on (in both) are not compared.
bool CompareStructMembers(const Dlk_TypeDescription& type, const SYM_SStructTypeInfo& previous);

class Dlk_COnlineChange {
public:
    Dlk_COnlineChange(SYM_CSymbolFile& previous, Dlk_CLinkReport& report, Dlk_CMessageOutput& output)
        : m_previous(previous), m_report(report), m_output(output) {}

    // The variable groups the added variables return to on a reset.
    void SetManager(Dlk_CManageVar* manager) { m_pManager = manager; }
    // The link's type table: an anonymous array type of a deleted variable
    // that it no longer has is made again there with the previous bounds.
    void SetTypeTable(cls_gclb0tsy* types) { m_pTypes = types; }

    // Runs every check in order (each even when an earlier one failed);
    // true when the change can be downloaded on line.
    bool Compare(Dlk_ChangeInputs& in);

    bool TypeCheck(const std::vector<Dlk_TypeDescription>& types);
    bool VariableComparison(Dlk_ChangeInputs& in);
    bool InstanceInitialisationCheck(const std::map<std::string, Dlk_BlockTypeInfo>& blockTypes);
    bool DeletedAndAddedCheck();

    // Every deleted placeholder into `main` before the first variable of a
    // higher address.
    void InsertDeleted(Dlk_VariableList& main) const;
    // The changed I/O outputs, then the added variables with an initial
    // value or of type STRING: those of the main area, then those behind
    // the reserve (the constants a new literal brings). The target gives
    // memory it already runs on no value the change does not send.
    const Dlk_VariableList& CollectInitialised();
    // A change given up: the added variables go back to the groups, every
    // list and map of the change is emptied.
    void ResetChange();
    void ResetAddedOthers();
    // Whether the image needs the on-line change tables: changed I/O
    // outputs, structure types or block types of instances the change
    // adds, added variables (in the main area or behind the reserve) with
    // an initial value or of type STRING, or changed I/O parameters.
    bool NeedsChangeTables(bool addedInstanceTypes, bool ioChanges) const;
    // The link is a full download: the tables of the change are dropped.
    void DropChangeTables();

    Dlk_VariableList& AddedMain() { return m_added; }
    Dlk_VariableList& AddedIo() { return m_addedIo; }
    Dlk_VariableList& AddedOthers() { return m_addedOthers; }
    Dlk_VariableList& ChangedIoOutputs() { return m_changedOutputs; }
    Dlk_VariableList& Deleted() { return m_deleted; }
    // Records keeping the places of previous variables that the I/O
    // comparison replaced: an I/O position the new build no longer has, or
    // the old place of a variable that now carries an I/O position.
    const Dlk_VariableList& IoReplacements() const { return m_ioReplacements; }
    const Dlk_VariableList& InitialisationList() const { return m_initialisation; }
    const std::map<std::string, std::unique_ptr<Dlk_CBlockType>>& AddedStructureTypes() const {
        return m_addedStructures;
    }
    // The end of the previous main area (0 when it had no variables).
    uint32_t PreviousMainEnd() const { return m_ulPreviousMainEnd; }
    // Whether the previous symbols listed their temporary variables.
    bool PreviousHadTemporaries() const { return m_bPreviousTemporaries; }

private:
    struct Previous;
    void Fail(int32_t message, const std::string& text = {});
    bool SequenceCheck(Dlk_VariableList& fresh, const std::vector<const SYM_SVarInfo*>& previous);
    bool IoCheck(Dlk_VariableList& io, Previous& previous, const std::vector<Dlk_TypeDescription>& types);
    bool RetainCheck(Dlk_VariableList& retained, const std::vector<const SYM_SVarInfo*>& previous);
    bool InstanceCheck(Dlk_VariableList& instances, Previous& previous);
    bool DefinitionCheck(Dlk_ChangeInputs& in, Previous& previous);
    void MakePlaceholders(Previous& previous, uint32_t firstVa);
    // A record that keeps the place of a previous variable (kept here).
    Dlk_CVariable& Placeholder(const SYM_SVarInfo& previous);
    void NotePreviousMainEnd(const Previous& previous, const Dlk_ChangeInputs& in);
    void ReturnToGroups(Dlk_VariableList& list);
    const cls_gclb0smb* RestoreArrayType(const SYM_STypeInfo& previous);

    SYM_CSymbolFile& m_previous;
    Dlk_CLinkReport& m_report;
    Dlk_CMessageOutput& m_output;
    Dlk_CManageVar* m_pManager = nullptr;
    cls_gclb0tsy* m_pTypes = nullptr;
    Dlk_VariableList m_added, m_addedIo, m_addedOthers, m_changedOutputs, m_deleted, m_initialisation;
    Dlk_VariableList m_ioReplacements;
    std::deque<Dlk_CVariable> m_placeholders;
    std::map<std::string, std::unique_ptr<Dlk_CBlockType>> m_addedStructures;
    uint32_t m_ulPreviousMainEnd = 0;
    bool m_bPreviousTemporaries = false;
};
