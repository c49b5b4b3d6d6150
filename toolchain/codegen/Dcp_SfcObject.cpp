/*
 * Keeps the code lists of SFC elements and works out where their code lies. DCP_BuildCodeBlocks
 * turns elements into blocks, each naming one action by its qualifier. A block passes ComputeSize
 * and SetOffset on to its element, which picks the fields for that qualifier. Sizes must be
 * computed before offsets, because SetOffset reads the stored size, and both before WriteDesc,
 * which writes the stored numbers as they are.
 */
#include "toolchain/codegen/Dcp_SfcObject.h"

#include "toolchain/codegen/Gcsc_Text.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/linker/Dri_Crwof.h"

#include <algorithm>
#include <cctype>

namespace {

using gcsc_text::Upper;

std::unique_ptr<std::vector<std::string>> NameList(const std::vector<std::string>& names) {
    auto list = std::make_unique<std::vector<std::string>>();
    for (const std::string& n : names)
        if (!n.empty()) list->push_back(Upper(n));
    // A null list stands for no names, so users must test the pointer before reading it.
    if (list->empty()) list.reset();
    return list;
}

}  // namespace

DCP_CSfcObject::~DCP_CSfcObject() = default;

// The bytes missing to the next multiple: 13 with an align of 4 has rest 1 and gives 3, while 12
// gives 0.
int32_t DCP_CSfcObject::GetPadding(int32_t n, int32_t align) {
    if (align < 1) return 0;
    const int32_t rest = n % align;
    return rest == 0 ? 0 : align - rest;
}

void DCP_CSfcObject::SetName(const std::string& name) { m_strName = Upper(name); }

// Takes over the list and frees the one held before, so code blocks built earlier from this
// element must not be used afterwards. Unlike SetName, it keeps the name's case as given.
void DCP_CSfcObject::SetCode(std::unique_ptr<GCOB_CiList> list, const std::string& name, const std::string& text) {
    m_pCodeP1 = std::move(list);
    m_strName = name;
    m_strText = text;
}

void DCP_CSfcObject::SetSuccessors(const std::vector<std::string>& names) { m_pSuccessors = NameList(names); }

void DCP_CSfcObject::SetPredecessors(const std::vector<std::string>& names) { m_pPredecessors = NameList(names); }

// Made to be chained: a size of 12 at offset 100 stores 100 and returns 112 for the next code. A
// size of 0 takes no room and leaves the offset as it was.
int32_t DCP_CSfcObject::PlaceCode(int32_t offset, int32_t size, int32_t& stored) {
    if (size == 0) {
        stored = 0;
        return offset;
    }
    stored = offset;
    return offset + size;
}

int32_t DCP_CSfcObject::SetOffset(int32_t offset, const std::string&) {
    return PlaceCode(offset, m_lCodeSize, m_lCodeOffset);
}

int32_t DCP_CSfcObject::GetDescSize(int32_t align, int32_t offsetSize) const {
    return 6 * offsetSize + GetPadding(6 * offsetSize, align);
}

int32_t DCP_CSfcObject::ComputeSize(int32_t a, int32_t b, int32_t c, const std::string&, int32_t align) {
    const int32_t t = a + b + c;
    // The padding is held in one byte, so align must not exceed 256. The stored size includes it,
    // which keeps the next offset aligned if this one was.
    m_ucPad = static_cast<uint8_t>(GetPadding(t, align));
    m_lCodeSize = t + m_ucPad;
    return m_lCodeSize;
}

int32_t DCP_CSfcObject::WriteValues(dri_Crwof& writer, const std::vector<int32_t>& values, int32_t align,
                                    int32_t offsetSize) {
    m_bWritten = true;
    for (int32_t v : values) writer.PutShort(static_cast<uint16_t>(v));
    return GetPadding(static_cast<int32_t>(values.size()) * offsetSize, align);
}

int32_t DCP_CSfcObject::WriteDesc(dri_Crwof& writer, int32_t align, int32_t offsetSize) {
    return WriteValues(writer, {m_lCodeOffset, m_lCodeSize, 0, 0, 0, 0}, align, offsetSize);
}

// ---------------------------------------------------------------- steps

int32_t* DCP_CStep::OffsetOf(const std::string& q) {
    // P and P1 share one slot, so a step can hold code for only one of them.
    if (q == "P" || q == "P1") return &m_lOffsetP1;
    if (q == "N") return &m_lOffsetN;
    if (q == "P0") return &m_lOffsetP0;
    return nullptr;
}

int32_t* DCP_CStep::SizeOf(const std::string& q) {
    if (q == "P" || q == "P1") return &m_lSizeP1;
    if (q == "N") return &m_lSizeN;
    if (q == "P0") return &m_lSizeP0;
    return nullptr;
}

// A qualifier without a slot, such as the empty one of a block without code, stores nothing and
// passes the offset through.
int32_t DCP_CStep::SetOffset(int32_t offset, const std::string& qualifier) {
    int32_t* stored = OffsetOf(qualifier);
    return stored ? PlaceCode(offset, *SizeOf(qualifier), *stored) : offset;
}

int32_t DCP_CStep::ComputeSize(int32_t a, int32_t b, int32_t c, const std::string& qualifier, int32_t align) {
    const int32_t t = a + b + c;
    m_ucPad = static_cast<uint8_t>(GetPadding(t, align));
    if (int32_t* size = SizeOf(qualifier)) *size = t + m_ucPad;
    return t + m_ucPad;
}

int32_t DCP_CStep::WriteDesc(dri_Crwof& writer, int32_t align, int32_t offsetSize) {
    return WriteValues(writer, {m_lOffsetP1, m_lSizeP1, m_lOffsetN, m_lSizeN, m_lOffsetP0, m_lSizeP0}, align,
                       offsetSize);
}

// ---------------------------------------------------------------- transitions

int32_t DCP_CTransition::SetOffset(int32_t offset, const std::string&) { return PlaceCode(offset, m_lSize, m_lOffset); }

int32_t DCP_CTransition::GetDescSize(int32_t align, int32_t offsetSize) const {
    return 2 * offsetSize + GetPadding(2 * offsetSize, align);
}

// The second part is left out of the sum: 10, 4 and 3 with an align of 4 make 13, padded to 16.
int32_t DCP_CTransition::ComputeSize(int32_t a, int32_t, int32_t c, const std::string&, int32_t align) {
    // A condition has no end-of-block code.
    const int32_t t = a + c;
    m_ucPad = static_cast<uint8_t>(GetPadding(t, align));
    m_lSize = t + m_ucPad;
    return m_lSize;
}

int32_t DCP_CTransition::WriteDesc(dri_Crwof& writer, int32_t align, int32_t offsetSize) {
    return WriteValues(writer, {m_lOffset, m_lSize}, align, offsetSize);
}

// ---------------------------------------------------------------- factory and blocks

std::unique_ptr<DCP_CSfcObject> DCP_NewSfcElement(int kind) {
    switch (kind) {
    case DCP_KIND_STEP: return std::make_unique<DCP_CStep>();
    case DCP_KIND_TRANSITION: return std::make_unique<DCP_CTransition>();
    case DCP_KIND_PLAIN: return std::make_unique<DCP_CSfcObject>();
    default: return nullptr;
    }
}

int32_t DCP_CCodeBlock::ComputeSize(int32_t a, int32_t b, int32_t c, int32_t align) {
    const int32_t size = m_pElement->ComputeSize(a, b, c, m_strQualifier, align);
    // Copied at once, because a step has a single m_ucPad for all its actions and the next block's
    // ComputeSize overwrites it.
    m_ucPad = m_pElement->m_ucPad;
    return size;
}

// The blocks hold plain pointers, so the elements and their code lists must outlive the result.
GCOB_BlockList DCP_BuildCodeBlocks(const std::vector<DCP_CSfcObject*>& elements) {
    GCOB_BlockList blocks;
    for (DCP_CSfcObject* e : elements) {
        const size_t before = blocks.size();
        if (e->m_pCodeP1) blocks.emplace_back(e, e->m_pCodeP1.get(), "P1");
        if (e->m_pCodeP0) blocks.emplace_back(e, e->m_pCodeP0.get(), "P0");
        if (e->m_pCodeN) blocks.emplace_back(e, e->m_pCodeN.get(), "N");
        // Reached only when none of the three lists added a block, so every element appears at
        // least once.
        if (blocks.size() == before) blocks.emplace_back(e, nullptr, "");
    }
    return blocks;
}
