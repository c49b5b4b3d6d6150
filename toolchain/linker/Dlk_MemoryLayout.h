#pragma once
// Variable placement in memory blocks (Dlk_CMemoryLayout): gives every link
// variable of a resource its address in the target's data memory, either
// anew (full layout, with a reserve left for later on-line changes) or, for
// an on-line change, around the addresses the previous build gave (only the
// added variables are placed: in the reserve, in the free gaps of the
// "__MO_", constant and temporary area, or one after the other).
//
// Takes: the target memory model, the variable lists of the link (main,
// "__MO_", constants and temporaries; for an on-line change the added ones),
// the I/O group descriptors, and for an on-line change the reserve space,
// the free-region extra, the expected start and the four memory offsets of
// the previous build. Leaves: the addresses in the variables, the block end
// records, the blocks in use and the four memory offsets of this build.
// Messages 9, 24 and 31 of module 1 go to the message output.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/linker/Dlk_FreeSpace.h"
#include "toolchain/linker/Dlk_Records.h"

class Dlk_CMessageOutput;

using Dlk_VariableList = std::vector<Dlk_CVariable*>;

class Dlk_CMemoryLayout {
public:
    void SetModel(const DDM_CMemoryModel& model);
    void SetOutput(Dlk_CMessageOutput* output) { m_pOutput = output; }
    void SetGroupList(const std::vector<Dlk_CIoBlock>* groups) {
        m_pGroups = groups;
        m_groupMembers.clear();
        m_bGroupsIndexed = false;
    }
    void SetMainList(Dlk_VariableList* list) { m_pMain = list; }
    void SetConstTempList(Dlk_VariableList* list) { m_pConstTemp = list; }
    void SetMoList(Dlk_VariableList* list) { m_pMo = list; }
    void SetAddedMain(Dlk_VariableList* list) { m_pAddedMain = list; }
    void SetAddedOther(Dlk_VariableList* list) { m_pAddedOther = list; }
    void SetReserveSpace(uint32_t space) { m_ulReserve = space; }
    void SetFreeExtra(uint32_t extra) { m_ulFreeExtra = extra; }
    void SetExpectedStart(uint32_t start) { m_ulExpectedStart = start; }
    void SetOffsets(const uint32_t (&offsets)[4]);
    void GetOffsets(uint32_t (&offsets)[4]) const;

    // Full layout: the error count (0 = success).
    int32_t LayoutAll();
    // On-line change in free-space mode; `retry` is set when the "__MO_",
    // constant and temporary variables do not fit into the free region.
    int32_t LayoutChangeFree(bool& retry);
    // On-line change in sequential mode.
    int32_t LayoutChangeSequential();

    const std::vector<Dlk_CBlockEnd>& GetBlockEnds() const { return m_blockEnds; }
    std::vector<Dlk_CBlockEnd>& GetBlockEnds() { return m_blockEnds; }
    int32_t GetBlocksInUse() const { return m_lBlocksInUse; }

    uint32_t MakeAddress(uint32_t block, uint32_t offset) const;
    void SplitAddress(uint32_t address, uint32_t& block, uint32_t& offset) const;
    // The alignment of a variable (of its element type when grouped).
    uint32_t Alignment(const Dlk_CVariable& v) const;

private:
    uint32_t AlignLong() const { return static_cast<uint32_t>(m_pModel->GetAlignLong()); }
    // SM value minus the long alignment.
    uint32_t SmSpace() const { return static_cast<uint32_t>(m_pModel->GetSM()) - AlignLong(); }
    uint32_t Reserve() const { return static_cast<uint32_t>(m_pModel->GetOnLineMemoryVariable()); }
    static void Align(uint32_t& o, uint32_t alignment);
    void NextBlock(uint32_t& b, uint32_t& o);
    void CloseBlock(uint32_t& b, uint32_t& o, bool final);
    void FitInBlock(uint32_t& b, uint32_t& o, const Dlk_CVariable& v);
    void AdvanceTo(uint32_t& o, uint32_t& b, const Dlk_CVariable* next, const Dlk_CVariable& current);
    void AdvanceLast(uint32_t& b, uint32_t& o, const Dlk_CVariable& v, bool page);
    void Advance(uint32_t& b, uint32_t& o, uint32_t n, bool align);
    void PageRound(uint32_t& b, uint32_t& o);
    // Adds n to o; an addition past 32 bits gives minus the long alignment.
    bool AddOrClamp(uint32_t& o, uint32_t n) const;
    void PlaceList(const Dlk_VariableList& list, uint32_t& b, uint32_t& o, bool advanceAfterLast);
    // The part both on-line layouts share: the added main variables placed,
    // (b0, o0) left at the limit of the reserve.
    int32_t LayoutChangeCommon(uint32_t& b0, uint32_t& o0);
    void Message(int32_t number, const std::string& text = {});

    const DDM_CMemoryModel* m_pModel = nullptr;
    Dlk_CMessageOutput* m_pOutput = nullptr;
    uint32_t m_ulShift = 16;
    uint32_t m_ulBlockSize = 65535;
    uint32_t m_ulBlocks = 1;
    int32_t m_lBlocksInUse = 1;
    std::vector<Dlk_CBlockEnd> m_blockEnds;
    int32_t m_lCurrentGroup = -1;
    const std::vector<Dlk_CIoBlock>* m_pGroups = nullptr;
    // The number of members of each group by its number (the last
    // descriptor of a number counts), made at the first look-up.
    std::unordered_map<int32_t, int32_t> m_groupMembers;
    bool m_bGroupsIndexed = false;
    Dlk_VariableList* m_pMain = nullptr;
    Dlk_VariableList* m_pConstTemp = nullptr;
    Dlk_VariableList* m_pAddedMain = nullptr;
    Dlk_VariableList* m_pAddedOther = nullptr;
    Dlk_VariableList* m_pMo = nullptr;
    uint32_t m_ulReserve = 0;
    uint32_t m_ulFreeExtra = 0;
    uint32_t m_offsets[4] = {0, 0, 0, 0};
    uint32_t m_ulExpectedStart = 0;
    Dlk_CFreeSpace m_freeSpace;
    int32_t m_lErrors = 0;
};

// The allocation check over the final variable list: no variable may wrap
// around 32 bits or start before the previous one ends, and an ungrouped (or
// group-opening) variable must be aligned. Each fault is message 31; true
// when there was none.
bool Dlk_CheckAddresses(const Dlk_VariableList& variables, const Dlk_CMemoryLayout& layout,
                        Dlk_CMessageOutput& output);

// The retained ranges of a resource: each retained I/O variable, one range
// over the retain group, each retained instance.
std::vector<Dlk_CAddressRange> Dlk_RetainBlocks(const Dlk_VariableList& ioVariables,
                                                const Dlk_VariableList& retainGroup,
                                                const Dlk_VariableList& instances);
