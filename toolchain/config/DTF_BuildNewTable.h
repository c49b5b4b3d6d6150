#pragma once
// The new symbol table builder (DTF_CBuildNewTable): the types that a
// consumed binding group uses, copied from the consumer's symbol table into
// a table of their own and laid out again under the producer's memory model.
//
// Takes: the consumer's type table, the names of the types, the producer's
// memory model. Leaves: the output table with each type (and the types of
// its members, first) numbered in order of creation, sized and aligned for
// the producer; the names that the input table does not have. The output
// table has a layout of its own, so the consumer's tables and their layout
// are never touched. Needs before: the consumer's types laid out.
#include <string>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/core/Gclb_Table.h"

class DTF_CBuildNewTable {
public:
    DTF_CBuildNewTable() = default;
    virtual ~DTF_CBuildNewTable() = default;

    // The table to fill and the layout it lays its symbols out with; both
    // stay the caller's.
    void SetOutputTable(cls_gclb0tsy* table, gclb::TargetLayout* layout) {
        m_pOutput = table;
        m_pLayout = layout;
    }
    // Fills the output table; returns the type names (of the list or of a
    // member) that could not be created, each traced.
    std::vector<std::string> CreateANewTable(const cls_gclb0tsy& input,
                                             const std::vector<std::string>& typeNames,
                                             const DDM_CMemoryModel& model, bool packed = false);

private:
    cls_gclb0smb* CreateType(const cls_gclb0smb& type, std::vector<std::string>& missing);
    cls_gclb0smb* CreateByName(const std::string& name, std::vector<std::string>& missing);
    cls_gclb0smb* AddNew(cls_gclb0smb* symbol);

    cls_gclb0tsy* m_pOutput = nullptr;
    gclb::TargetLayout* m_pLayout = nullptr;
    const cls_gclb0tsy* m_pInput = nullptr;
};
