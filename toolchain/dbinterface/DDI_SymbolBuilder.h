#pragma once
// One BuildSymbolTables run of the compiler database interface: functions,
// function blocks and variables of the database declared in the build's
// type table, symbol table and block table. Private to the dbinterface
// stage (DDI_Blocks.cpp, DDI_Variables.cpp).
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

using DDI_BlockRows = std::vector<const Ruk_CFBAndParameter*>;
using DDI_FunctionRows = std::vector<const Ruk_CFunctionAndParameter*>;
using DDI_SearchLists = std::vector<const Ruk_CObList*>;

class DDI_CBlockBuilder {
public:
    DDI_CBlockBuilder(DDI_CDbInterface& ddi, const DDI_CDbInterface::SymbolBuild& build)
        : m_ddi(ddi), m_b(build), m_types(*build.types), m_symbols(*build.symbols), m_blocks(*build.blocks) {}

    int32_t Run();

    // Blocks: one pass over the rows; the rows declared (or skipped) are
    // taken out of `rows`. 0, 34 or 35.
    int32_t AddFunctionBlocks(DDI_BlockRows& rows);
    // Repeats AddFunctionBlocks until no row is left; 34 (reported) when a
    // pass declares nothing.
    int32_t AddAllFunctionBlocks(DDI_BlockRows& rows);
    void AddFunctions(DDI_FunctionRows& rows);
    // The visible symbol of the block with that reference, null when none.
    cls_gclb0smb* FindBlockSymbol(int32_t typeReference, int32_t libraryIndex, cls_gclb0tsy& table);

    // Variables (rows of one resource's globals or one POU's locals).
    int32_t DeclareVariables(const Ruk_CObList& rows);
    void CollectInstanceBlocks(const Ruk_CObList& rows);

private:
    int32_t BuildResourceLevel();
    int32_t BuildVariables();
    void SelectLibraryBlocks(DDI_BlockRows& out);
    void SelectLibraryFunctions(DDI_FunctionRows& out);
    void WarnLibraryBlockHidden(const std::string& name, int32_t library);
    // Adds one dimension to each symbol; false (reported, naming `name`)
    // beyond ten dimensions.
    bool AddDimension(std::initializer_list<cls_gclb0smb*> symbols, const std::string& name, int32_t start,
                      int32_t end, int32_t stringSize);
    // The array descriptor "__" + `name` of an array symbol in the
    // interface's descriptor table, recorded as used by `users`.
    cls_gclb0smb* MakeDescriptor(const std::string& name, const cls_gclb0smb& array,
                                 std::initializer_list<cls_gclb0smb*> users);
    std::string LibraryText(int32_t library) const;
    uint32_t OriginOf(int32_t localization, const std::string& name);

    DDI_CDbInterface& m_ddi;
    const DDI_CDbInterface::SymbolBuild& m_b;
    cls_gclb0tsy& m_types;
    cls_gclb0tsy& m_symbols;
    cls_gclb0tsy& m_blocks;
    DDI_SearchLists m_search;
    // The first row of each block reference, and of each reference and
    // library, of every list searched, made on its first search: the lists
    // stay as they are while the builder lives.
    struct RowIndex {
        std::unordered_map<int32_t, const Ruk_CFBAndParameter*> byReference;
        std::unordered_map<int64_t, const Ruk_CFBAndParameter*> byReferenceAndLibrary;
    };
    const RowIndex& IndexOf(const Ruk_CObList& list);
    std::unordered_map<const Ruk_CObList*, RowIndex> m_rowIndexes;
};
