#include "toolchain/linker/Dlk_MemoryLayout.h"

#include <algorithm>

#include "toolchain/linker/Dlk_Messages.h"

namespace {

constexpr uint32_t kPage = 0x400;

}  // namespace

void Dlk_CMemoryLayout::SetModel(const DDM_CMemoryModel& model) {
    m_pModel = &model;
    m_ulShift = static_cast<uint32_t>(model.GetNbAddressBits());
    const uint32_t highest = model.GetMaxAddress();
    m_ulBlockSize = highest == 0xFFFFFFFFu ? 0xFFFFFFFFu : highest + 1;
    m_ulBlocks = model.GetNbBlocks();
}

void Dlk_CMemoryLayout::SetOffsets(const uint32_t (&offsets)[4]) { std::copy(offsets, offsets + 4, m_offsets); }

void Dlk_CMemoryLayout::GetOffsets(uint32_t (&offsets)[4]) const { std::copy(m_offsets, m_offsets + 4, offsets); }

uint32_t Dlk_CMemoryLayout::MakeAddress(uint32_t block, uint32_t offset) const {
    if (m_ulShift >= 32) return offset;
    return (block << m_ulShift) + offset;
}

void Dlk_CMemoryLayout::SplitAddress(uint32_t address, uint32_t& block, uint32_t& offset) const {
    if (m_ulShift >= 32) {
        block = 0;
        offset = address;
        return;
    }
    const uint32_t mask = (1u << m_ulShift) - 1;
    offset = address & mask;
    block = (address & ~mask) >> m_ulShift;
}

uint32_t Dlk_CMemoryLayout::Alignment(const Dlk_CVariable& v) const {
    switch (v.AlignmentCode()) {
    case DLK_TYPE_BOOL:
    case DLK_TYPE_STRING:
    case DLK_TYPE_SINT: return static_cast<uint32_t>(m_pModel->GetAlignByte());
    case DLK_TYPE_TYPVA: return static_cast<uint32_t>(m_pModel->GetAlignAddress());
    default: return AlignLong();
    }
}

void Dlk_CMemoryLayout::Align(uint32_t& o, uint32_t alignment) {
    if (!DDM_IsAligned(o, alignment)) DDM_AlignUp(o, alignment);
}

void Dlk_CMemoryLayout::Message(int32_t number, const std::string& text) {
    if (m_pOutput) m_pOutput->_Message(number, text);
}

void Dlk_CMemoryLayout::NextBlock(uint32_t& b, uint32_t& o) {
    if (b == 0xFFFFFFFFu || b + 1 >= m_ulBlocks) {
        b = 0xFFFFFFFFu;  // exhausted
        return;
    }
    ++b;
    ++m_lBlocksInUse;
    o = 0;
}

void Dlk_CMemoryLayout::CloseBlock(uint32_t& b, uint32_t& o, bool final) {
    uint32_t start = o;
    bool closed = false;
    while (o > m_ulBlockSize && m_lErrors == 0) {
        uint32_t full = m_ulBlockSize;
        CloseBlock(b, full, false);
        o -= m_ulBlockSize;
        start -= m_ulBlockSize;
        closed = true;
    }
    Align(o, AlignLong());
    if (!final) {
        if (closed) return;
        const bool wasExhausted = b == 0xFFFFFFFFu;
        NextBlock(b, o);
        if (b == 0xFFFFFFFFu && !wasExhausted) {
            Message(dlk_msg::MEMORY_BLOCKS_EXHAUSTED);
            m_lErrors += 2;
        }
        m_blockEnds.push_back({m_lBlocksInUse, start});
        return;
    }
    uint32_t value = MakeAddress(b, o);
    if (b + 1 == m_ulBlocks && o == m_ulBlockSize) value -= AlignLong();
    m_blockEnds.push_back({m_lBlocksInUse, value});
}

void Dlk_CMemoryLayout::FitInBlock(uint32_t& b, uint32_t& o, const Dlk_CVariable& v) {
    uint64_t space = v.PlacementSize();
    if (v.m_lGroupNumber != -1 && v.m_lGroupNumber != m_lCurrentGroup) {
        if (!m_bGroupsIndexed && m_pGroups)
            for (const Dlk_CIoBlock& g : *m_pGroups) m_groupMembers[g.m_lBlockNumber] = g.m_lMembers;
        m_bGroupsIndexed = true;
        const auto found = m_groupMembers.find(v.m_lGroupNumber);
        const int32_t members = found == m_groupMembers.end() ? 0 : found->second;
        space *= static_cast<uint64_t>(std::max(members, 0));
        m_lCurrentGroup = v.m_lGroupNumber;
    }
    if (o + space > m_ulBlockSize) CloseBlock(b, o, false);
}

void Dlk_CMemoryLayout::AdvanceTo(uint32_t& o, uint32_t& b, const Dlk_CVariable* next,
                                  const Dlk_CVariable& current) {
    const bool groupedArray = current.m_sTypeCode == DLK_TYPE_ARRAY && current.m_lGroupNumber != -1;
    o += groupedArray && next ? next->PlacementSize() : current.PlacementSize();
    if (next && (next->m_lGroupNumber == -1 || next->m_lGroupNumber != current.m_lGroupNumber))
        Align(o, Alignment(*next));
    if (o <= m_ulBlockSize) return;
    if (next && (next->m_sTypeCode == DLK_TYPE_STEP || next->m_sTypeCode == DLK_TYPE_TRANS)) {
        Message(dlk_msg::MEMORY_BLOCKS_EXHAUSTED);
        return;
    }
    CloseBlock(b, o, false);
}

void Dlk_CMemoryLayout::AdvanceLast(uint32_t& b, uint32_t& o, const Dlk_CVariable& v, bool page) {
    o += v.PlacementSize();
    Align(o, AlignLong());
    if (o > m_ulBlockSize) CloseBlock(b, o, false);
    if (page && m_lErrors == 0) PageRound(b, o);
}

void Dlk_CMemoryLayout::Advance(uint32_t& b, uint32_t& o, uint32_t n, bool align) {
    o += n;
    if (align) Align(o, AlignLong());
    if (o > m_ulBlockSize) CloseBlock(b, o, false);
}

void Dlk_CMemoryLayout::PageRound(uint32_t& b, uint32_t& o) {
    Align(o, kPage);
    if (o > m_ulBlockSize) CloseBlock(b, o, false);
}

bool Dlk_CMemoryLayout::AddOrClamp(uint32_t& o, uint32_t n) const {
    if (static_cast<uint64_t>(o) + n > 0xFFFFFFFFu) {
        o = 0u - AlignLong();
        return false;
    }
    o += n;
    return true;
}

void Dlk_CMemoryLayout::PlaceList(const Dlk_VariableList& list, uint32_t& b, uint32_t& o, bool advanceAfterLast) {
    for (size_t i = 0; i < list.size() && m_lErrors == 0; ++i) {
        Dlk_CVariable& v = *list[i];
        FitInBlock(b, o, v);
        v.m_ulAddress = MakeAddress(b, o);
        if (i + 1 < list.size())
            AdvanceTo(o, b, list[i + 1], v);
        else if (advanceAfterLast)
            AdvanceTo(o, b, nullptr, v);
    }
}

int32_t Dlk_CMemoryLayout::LayoutAll() {
    static const Dlk_VariableList kNone;
    const Dlk_VariableList& main = m_pMain ? *m_pMain : kNone;
    const Dlk_VariableList& mo = m_pMo ? *m_pMo : kNone;
    const Dlk_VariableList& constTemp = m_pConstTemp ? *m_pConstTemp : kNone;
    m_lErrors = 0;
    uint32_t b = static_cast<uint32_t>(m_pModel->m_lStartBlock);
    uint32_t o = static_cast<uint32_t>(m_pModel->GetFirstVa());
    PageRound(b, o);
    PlaceList(main, b, o, false);
    if (m_lErrors != 0) return m_lErrors;  // placing stops at the first error
    if (!main.empty())
        AdvanceLast(b, o, *main.back(), true);
    else
        PageRound(b, o);
    m_offsets[0] = MakeAddress(b, o);
    Advance(b, o, Reserve(), true);
    PageRound(b, o);
    m_offsets[1] = m_offsets[2] = m_offsets[3] = MakeAddress(b, o);

    // The "__MO_" variables, then the constants and temporaries behind them.
    Dlk_VariableList area(mo);
    area.insert(area.end(), constTemp.begin(), constTemp.end());
    PlaceList(area, b, o, constTemp.empty());
    if (constTemp.size() > 2) {
        const Dlk_CVariable& first = *constTemp.front();
        const Dlk_CVariable& last = *constTemp.back();
        if (static_cast<uint64_t>(last.m_ulSize) + last.m_ulAddress - first.m_ulAddress > SmSpace()) {
            Message(dlk_msg::TEMPORARY_AREA_TOO_LARGE);
            ++m_lErrors;
        }
    }
    if (m_lErrors != 0) return m_lErrors;

    if (!constTemp.empty()) SplitAddress(constTemp.front()->m_ulAddress, b, o);
    PageRound(b, o);
    if (AddOrClamp(o, Reserve())) PageRound(b, o);
    AddOrClamp(o, SmSpace());
    CloseBlock(b, o, true);
    return m_lErrors;
}

int32_t Dlk_CMemoryLayout::LayoutChangeCommon(uint32_t& b0, uint32_t& o0) {
    static const Dlk_VariableList kNone;
    const Dlk_VariableList& main = m_pMain ? *m_pMain : kNone;
    const Dlk_VariableList& added = m_pAddedMain ? *m_pAddedMain : kNone;
    m_lErrors = 0;
    uint32_t e = MakeAddress(static_cast<uint32_t>(m_pModel->m_lStartBlock),
                             static_cast<uint32_t>(m_pModel->GetFirstVa()));
    if (!main.empty()) {
        const Dlk_CVariable* highest = main.front();
        for (const Dlk_CVariable* v : main)
            if (v->m_ulAddress > highest->m_ulAddress) highest = v;
        e = highest->m_ulAddress + highest->PlacementSize();
    }
    uint32_t b = 0, o = 0;
    if (e < m_offsets[0]) {
        Align(e, AlignLong());
        SplitAddress(e, b, o);
        PageRound(b, o);
    } else {
        if (!added.empty()) Align(e, Alignment(*added.front()));
        SplitAddress(e, b, o);
    }
    if (MakeAddress(b, o) != m_ulExpectedStart) {
        Message(dlk_msg::MEMORY_BLOCKS_EXHAUSTED);
        ++m_lErrors;
    }
    b0 = b;
    o0 = o;
    PlaceList(added, b, o, true);
    if (m_lErrors != 0) return m_lErrors;
    Advance(b0, o0, m_ulReserve, false);
    PageRound(b0, o0);
    if (MakeAddress(b0, o0) < MakeAddress(b, o)) {
        Message(dlk_msg::ADDRESSES_OVERLAP, "(" + added.back()->QualifiedName() + ")");
        ++m_lErrors;
    }
    return m_lErrors;
}

int32_t Dlk_CMemoryLayout::LayoutChangeSequential() {
    static const Dlk_VariableList kNone;
    uint32_t b0 = 0, o0 = 0;
    if (LayoutChangeCommon(b0, o0) != 0) return m_lErrors;
    uint32_t b = b0, o = o0;
    for (const Dlk_VariableList* list : {m_pMo, m_pConstTemp}) {
        if (!list || list->empty() || m_lErrors != 0) continue;
        PlaceList(*list, b, o, false);
        AdvanceLast(b, o, *list->back(), false);
    }
    const uint64_t room = static_cast<uint64_t>(MakeAddress(b0, o0)) + m_ulFreeExtra + SmSpace();
    if (room < MakeAddress(b, o)) {
        Message(dlk_msg::TEMPORARY_AREA_TOO_LARGE);
        ++m_lErrors;
    }
    if (m_lErrors != 0) return m_lErrors;
    if (AddOrClamp(o0, m_ulFreeExtra)) AddOrClamp(o0, SmSpace());
    CloseBlock(b0, o0, true);
    return m_lErrors;
}

int32_t Dlk_CMemoryLayout::LayoutChangeFree(bool& retry) {
    retry = false;
    uint32_t b0 = 0, o0 = 0;
    if (LayoutChangeCommon(b0, o0) != 0) return m_lErrors;
    const uint32_t start = MakeAddress(b0, o0);
    const uint64_t end = static_cast<uint64_t>(start) + m_ulFreeExtra + SmSpace();
    bool fits = m_freeSpace.Init(start, static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFFu)));
    const Dlk_CVariable* highest = nullptr;
    for (const Dlk_VariableList* list : {m_pMo, m_pConstTemp}) {
        if (!list) continue;
        for (const Dlk_CVariable* v : *list) {
            if (!m_freeSpace.Reserve(v->m_ulAddress, v->PlacementSize())) fits = false;
            if (!highest || v->m_ulAddress > highest->m_ulAddress) highest = v;
        }
    }
    if (m_pAddedOther) {
        for (Dlk_CVariable* v : *m_pAddedOther) {
            uint32_t address = 0;
            if (!m_freeSpace.Allocate(v->PlacementSize(), Alignment(*v), address)) {
                fits = false;
                continue;
            }
            v->m_ulAddress = address;
            if (!highest || v->m_ulAddress > highest->m_ulAddress) highest = v;
        }
    }
    if (!fits) {
        retry = true;
        return m_lErrors;
    }
    uint32_t usedBlock = b0, used = o0;
    if (highest) {
        SplitAddress(highest->m_ulAddress, usedBlock, used);
        AdvanceLast(usedBlock, used, *highest, false);
    }
    uint32_t b = b0, o = o0;
    AddOrClamp(o, m_ulFreeExtra);
    PageRound(b, o);
    AddOrClamp(o, SmSpace());
    if (MakeAddress(b, o) < MakeAddress(usedBlock, used)) {
        retry = true;
        return m_lErrors;
    }
    CloseBlock(b, o, true);
    return m_lErrors;
}

bool Dlk_CheckAddresses(const Dlk_VariableList& variables, const Dlk_CMemoryLayout& layout,
                        Dlk_CMessageOutput& output) {
    bool ok = true;
    const Dlk_CVariable* previous = nullptr;
    uint64_t previousEnd = 0;
    for (size_t i = 0; i < variables.size(); ++i) {
        const Dlk_CVariable& v = *variables[i];
        const bool groupedArray = v.m_sTypeCode == DLK_TYPE_ARRAY && v.m_lGroupNumber != -1;
        const uint32_t extent =
            groupedArray && i + 1 < variables.size() ? variables[i + 1]->PlacementSize() : v.PlacementSize();
        const bool wraps = extent != 0 && static_cast<uint64_t>(v.m_ulAddress) + extent > 0xFFFFFFFFu;
        bool wrong = wraps || previousEnd > v.m_ulAddress;
        bool alone = false;
        const bool opensGroup = v.m_lGroupNumber == -1 || (previous && previous->m_lGroupNumber != v.m_lGroupNumber);
        if (opensGroup && !DDM_IsAligned(v.m_ulAddress, layout.Alignment(v))) wrong = alone = true;
        if (wrong) {
            output._Message(dlk_msg::ADDRESSES_OVERLAP, alone || !previous ? "(" + v.QualifiedName() + ")"
                                                                          : "(" + previous->QualifiedName() +
                                                                                " , " + v.QualifiedName() + ")");
            ok = false;
        }
        previous = &v;
        previousEnd = static_cast<uint64_t>(v.m_ulAddress) + extent;
    }
    return ok;
}

std::vector<Dlk_CAddressRange> Dlk_RetainBlocks(const Dlk_VariableList& ioVariables,
                                                const Dlk_VariableList& retainGroup,
                                                const Dlk_VariableList& instances) {
    std::vector<Dlk_CAddressRange> ranges;
    auto range = [](uint32_t address, uint32_t size) {
        return Dlk_CAddressRange{static_cast<int32_t>(address), static_cast<int32_t>(size)};
    };
    for (const Dlk_CVariable* v : ioVariables)
        if (v->m_lRetain) ranges.push_back(range(v->m_ulAddress, v->m_ulSize));
    if (!retainGroup.empty()) {
        const Dlk_CVariable& first = *retainGroup.front();
        const Dlk_CVariable& last = *retainGroup.back();
        ranges.push_back(range(first.m_ulAddress, last.m_ulAddress + last.m_ulSize - first.m_ulAddress));
    }
    for (const Dlk_CVariable* v : instances)
        if (v->m_lRetain && v->m_sTypeCode == DLK_TYPE_INSTANCE) ranges.push_back(range(v->m_ulAddress, v->m_ulSize));
    return ranges;
}
