#include "shared/symbols/SymbolTypes.h"

#include <algorithm>

#include "shared/symbols/SymbolFile.h"
#include "shared/symbols/SymbolText.h"

using sym::ReadSigned;
using sym::NextField;
using sym::SplitField;
using sym::Trim;

namespace {

// A child record (array element or structure member) of `parent`.
std::unique_ptr<SYM_SVarInfo> MakeChild(const SYM_SVarInfo& parent, std::string name,
                                        uint32_t address, int32_t typeCode,
                                        const std::string& typeName, int32_t composite) {
    auto child = std::make_unique<SYM_SVarInfo>();
    child->name = std::move(name);
    child->address = address;
    child->typeCode = typeCode;
    child->typeName = typeName;
    child->composite = composite;
    child->attr1 = parent.attr1;
    child->direction = parent.direction;
    child->attr2 = parent.attr2;
    child->length = parent.length;
    child->alphaOrder = parent.alphaOrder;
    child->userAddress = parent.userAddress;
    child->userAddressOrder = parent.userAddressOrder;
    child->attr3 = parent.attr3;
    return child;
}

}  // namespace

SYM_CType* SYM_CTypeTable::Find(int32_t number) const {
    auto it = types.find(Key(number));
    return it == types.end() ? nullptr : it->second.get();
}

int32_t SYM_CompositeKind(const SYM_CType* type) {
    if (!type) return 0;
    if (type->IsStructure()) return 2;
    if (type->IsArray()) return 1;
    return 0;
}

void SYM_CType::ParseSizeAndCode(std::string& rest) {
    m_size = ReadSigned(NextField(rest));
    m_typeCode = ReadSigned(NextField(rest));
}

void SYM_CType::FillHead(SYM_STypeInfo& info, int32_t kind) const {
    info.kind = kind;
    info.typeCode = m_typeCode;
    info.name = m_name;
    info.size = m_size;
}

bool SYM_CType::TakeBudget() const {
    if (!m_table || m_table->elementBudget == 0) return false;
    --m_table->elementBudget;
    return true;
}

// ---- simple ----

void SYM_CSimpleType::Parse(const std::string& rest) {
    std::string r = rest;
    ParseSizeAndCode(r);
}

const SYM_STypeInfo* SYM_CSimpleType::GetResult() {
    FillHead(m_info, 0);
    return &m_info;
}

// ---- array ----

void SYM_CArrayType::Parse(const std::string& rest) {
    std::string r = rest;
    ParseSizeAndCode(r);
    m_elementCount = ReadSigned(NextField(r));
    int32_t elementTypeNumber = ReadSigned(NextField(r));
    int32_t dims = ReadSigned(NextField(r));
    m_elementType = m_table ? m_table->Find(elementTypeNumber) : nullptr;
    if (!m_elementType) return;  // no dimensions and no element type
    // More dimensions than a line can describe only come from a damaged
    // file; missing bounds read as 0.
    m_dimensionCount = std::clamp(dims, int32_t(0), kMaxDimensions);
    for (int32_t d = 0; d < m_dimensionCount; ++d) {
        m_low.push_back(ReadSigned(NextField(r)));
        m_high.push_back(ReadSigned(NextField(r)));
    }
}

int32_t SYM_CArrayType::ElementSize() const {
    if (m_elementCount == 0) return 0;
    return static_cast<int32_t>(int64_t(m_size) / int64_t(m_elementCount));
}

const SYM_STypeInfo* SYM_CArrayType::GetResult() {
    FillHead(m_info, 1);
    m_info.elementCount = m_elementCount;
    m_info.elementTypeName = m_elementType ? m_elementType->Name() : std::string();
    m_info.dimensionCount = m_dimensionCount;
    m_info.lowBounds = m_low;
    m_info.highBounds = m_high;
    return &m_info;
}

// Elements are produced in row-major order: the last index runs fastest and
// the element address advances by the element size from one element to the
// next, across all dimensions.
void SYM_CArrayType::ExpandDimension(SYM_SVarInfo& record, const std::string& prefix,
                                     int32_t dim, uint32_t& k, int depth) const {
    const bool innermost = dim + 1 == m_dimensionCount;
    const uint32_t elementSize = static_cast<uint32_t>(ElementSize());
    for (int64_t i = m_low[dim]; i <= m_high[dim]; ++i) {
        std::string name = prefix + "[" + std::to_string(i) + "]";
        if (!innermost) {
            ExpandDimension(record, name, dim + 1, k, depth);
            if (m_table->elementBudget == 0) return;
            continue;
        }
        if (!TakeBudget()) return;
        auto element = MakeChild(record, std::move(name), record.address + k * elementSize,
                                 m_typeCode, m_name, SYM_CompositeKind(m_elementType));
        ++k;
        SYM_SVarInfo& ref = *element;
        record.elements.push_back(std::move(element));
        m_elementType->Expand(ref, depth + 1);
    }
}

void SYM_CArrayType::Expand(SYM_SVarInfo& record, int depth) const {
    if (!m_elementType || m_dimensionCount == 0 || !m_table) return;
    if (depth >= SYM_CTypeTable::kMaxExpandDepth) return;
    for (int32_t d = 0; d < m_dimensionCount; ++d)
        if (m_high[d] < m_low[d]) return;  // an empty dimension: no elements at all
    uint32_t k = 0;
    ExpandDimension(record, record.name, 0, k, depth);
}

// ---- structure ----

void SYM_CStructType::Parse(const std::string& rest) {
    std::string r = rest;
    ParseSizeAndCode(r);
    m_memberCount = ReadSigned(NextField(r));
}

void SYM_CStructType::AddField(const std::string& name, int32_t typeNumber, int32_t offset,
                               int32_t length) {
    if (m_memberCount <= 0 || m_members.size() >= static_cast<size_t>(m_memberCount)) return;
    const SYM_CType* type = m_table ? m_table->Find(typeNumber) : nullptr;
    if (!type) return;
    m_members.push_back(Member{name, type, offset, length});
}

const SYM_STypeInfo* SYM_CStructType::GetResult() {
    FillHead(m_info, 2);
    m_info.memberCount = static_cast<int32_t>(m_members.size());
    m_info.members.clear();
    for (const Member& m : m_members)
        m_info.members.push_back(SYM_SStructMemberInfo{m.name, m.type->Name(), m.length});
    return &m_info;
}

void SYM_CStructType::Expand(SYM_SVarInfo& record, int depth) const {
    // A structure can name itself as a member type; the depth limit ends
    // such a walk.
    if (depth >= SYM_CTypeTable::kMaxExpandDepth) return;
    for (const Member& m : m_members) {
        if (!TakeBudget()) return;
        auto member = MakeChild(record, record.name + "." + m.name,
                                record.address + static_cast<uint32_t>(m.offset),
                                m.type->TypeCode(), m.type->Name(), SYM_CompositeKind(m.type));
        SYM_SVarInfo& ref = *member;
        record.elements.push_back(std::move(member));
        m.type->Expand(ref, depth + 1);
    }
}

// ---- variables ----

SYM_SVarInfo* SYM_CVariable::GetRecord(bool expand) {
    if (!m_record) {
        m_record = std::make_unique<SYM_SVarInfo>();
        SYM_SVarInfo& r = *m_record;
        r.name = name;
        r.address = va;
        r.typeCode = type ? type->TypeCode() : 0;
        r.typeName = type ? type->Name() : std::string();
        r.composite = SYM_CompositeKind(type);
        r.attr1 = attr1;
        r.direction = direction;
        r.attr2 = attr2;
        r.length = length;
        r.alphaOrder = alphaOrder;
        r.userAddress = userAddress;
        r.userAddressOrder = userAddressOrder;
        r.attr3 = attr3;
        r.value1 = values[0];
        r.value2 = values[1];
        r.value3 = values[2];
    }
    if (expand && type && !type->IsSimple() && m_record->elements.empty())
        type->Expand(*m_record);
    return m_record.get();
}

// ---- devices ----

const SYM_SChannelDesc* SYM_CDeviceType::FindDescription(int32_t number) const {
    for (const SYM_SChannelDesc& d : descriptions)
        if (d.number == number) return &d;
    return nullptr;
}

SYM_SDeviceInfo* SYM_CDevice::GetRecord() {
    if (m_record) return m_record.get();
    m_record = std::make_unique<SYM_SDeviceInfo>();
    SYM_SDeviceInfo& rec = *m_record;
    if (type) {
        rec.packageName = type->packageName;
        rec.driverName = type->driverName;
        rec.complexName = type->complexName;
    }
    rec.level1Position = level1Position;
    rec.level2Count = level2Count < 0 ? 0 : level2Count;
    rec.groups.reserve(groups.size());
    for (const SYM_SGroupLine& line : groups) {
        SYM_SChannelGroup g;
        g.packageName = rec.packageName;
        g.driverName = rec.driverName;
        const SYM_SChannelDesc* desc = type ? type->FindDescription(line.number) : nullptr;
        const SYM_CType* descType = desc ? desc->type : nullptr;
        if (desc) {
            g.descriptionName = desc->name;
            g.output = desc->output;
            g.level2Position = desc->level2Position;
        }
        g.complex = level2Count >= 0 ? 1 : 0;
        g.typeCode = descType ? descType->TypeCode() : -1;
        g.typeName = descType ? descType->Name() : std::string();
        g.level1Position = level1Position;
        g.valueA = line.valueA;
        g.valueB = line.valueB;
        g.channelCount = line.channelCount;
        g.valueD = line.valueD;

        const bool isString = descType && descType->TypeCode() == 6;
        const uint32_t step = descType ? static_cast<uint32_t>(descType->Size()) : 0;
        uint32_t address = line.valueA;
        for (int32_t i = 0; i < line.channelCount; ++i) {
            if (!reader || reader->m_channelBudget == 0) break;
            --reader->m_channelBudget;
            SYM_SChannel ch;
            ch.address = address;
            ch.index = i;
            ch.output = g.output;
            ch.name = SYM_ChannelName(g.output != 0, g.typeCode, level1Position,
                                      g.level2Position, i);
            g.channels.push_back(std::move(ch));
            if (isString) {
                // A STRING channel holds the length of the variable found at
                // its address (or the group's channel length) plus 3 bytes.
                const SYM_SVarInfo* var = reader->FindVariable(address);
                int32_t len = var ? var->length : line.valueD;
                address += static_cast<uint32_t>(len) + 3u;
            } else {
                address += step;
            }
        }
        rec.groups.push_back(std::move(g));
    }
    return m_record.get();
}

// ---- channel names ----

char SYM_TypeLetter(int32_t typeCode) {
    switch (typeCode) {
        case 1: return 'X';
        case 2: case 7: return 'B';
        case 3: case 10: case 13: return 'D';
        case 4: return 'T';
        case 5: return 'R';
        case 6: return 'S';
        case 8: case 9: return 'W';
        case 11: case 12: case 14: return 'L';
        default: return 'U';
    }
}

std::string SYM_ChannelName(bool output, int32_t typeCode, int32_t level1Position,
                            int32_t level2Position, int32_t index) {
    std::string name = "_IO_";
    name += output ? 'Q' : 'I';
    name += SYM_TypeLetter(typeCode);
    name += std::to_string(level1Position) + "_";
    if (level2Position != -1) name += std::to_string(level2Position) + "_";
    name += std::to_string(index);
    return name;
}
