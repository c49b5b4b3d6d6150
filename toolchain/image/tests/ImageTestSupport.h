#pragma once
// What the tests of the image stage share: a target memory model made the
// current one for a test, the trace lines a step writes, and short ways to
// make items.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "toolchain/config/DDM_MemoryModel.h"
#include "toolchain/config/Dri_TableItem.h"
#include "toolchain/image/Dxi_BinTable.h"
#include "toolchain/linker/Dlk_Records.h"
#include "platform/trace/QzCTrace.h"

namespace image_test {

using Bytes = std::vector<uint8_t>;

// A memory model: unit factor, byte order (1 swaps), address width, maximum
// alignment; the current one of the image while the scope lives (Apply
// again after changing it).
struct ModelScope {
    explicit ModelScope(int unit = 1, int byteOrder = 0, int addressWidth = 16, int maxAlign = 4) {
        model.m_cUnitFactor = static_cast<int8_t>(unit);
        model.m_lByteOrder = byteOrder;
        model.m_lMaxAlign = maxAlign;
        model.SetAddressSize(addressWidth);
        Apply();
    }
    void Apply() {
        dxi_CCode::SetMemoryModel(&model);
        dxi_CBinTable::InitSizes(model);
    }
    ~ModelScope() { dxi_CCode::SetMemoryModel(nullptr); }
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;
    DDM_CMemoryModel model;
};

// The trace lines written while the scope lives.
class TraceCapture {
public:
    explicit TraceCapture(const std::string& name)
        : m_path(::testing::TempDir() + name), m_before(plat::trace::TraceFile()) {
        std::remove(m_path.c_str());
        plat::trace::SetTraceFile(m_path);
    }
    ~TraceCapture() {
        plat::trace::SetTraceFile(m_before);
        std::remove(m_path.c_str());
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    std::string Text() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_path;
    std::string m_before;
};

inline std::unique_ptr<dri_CItem> Long(uint32_t value, uint16_t size = 4) {
    return std::make_unique<dri_CItemLong>(DXI_TAG_LONG, size, value);
}
inline std::unique_ptr<dri_CItem> Short(uint16_t value, uint16_t size = 2) {
    return std::make_unique<dri_CItemShort>(DXI_TAG_SHORT, size, value);
}
inline std::unique_ptr<dri_CItem> Byte(uint8_t value, uint16_t size = 1) {
    return std::make_unique<dri_CItemByte>(DXI_TAG_BYTE, size, value);
}
inline std::unique_ptr<dri_CItem> DataText(const std::string& text, uint16_t size) {
    return std::make_unique<dri_CItemText>(DXI_TAG_TEXT, size, text, DXI_DATA_TEXT);
}
inline std::unique_ptr<dri_CItem> Comment(const std::string& text) {
    return std::make_unique<dri_CItemText>(DXI_TAG_TEXT, static_cast<uint16_t>(text.size()), text,
                                           DXI_LISTING_COMMENT);
}

// The bytes of a file, and its text.
inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline std::string ReadText(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The listing of one table, from address 0.
inline std::string Listing(const dxi_CBinTable& table, int32_t addressBytes = 2) {
    std::FILE* file = std::tmpfile();
    uint32_t address = 0;
    EXPECT_TRUE(table.WriteListing(file, address, addressBytes));
    std::rewind(file);
    std::string text;
    for (int ch; (ch = std::fgetc(file)) != EOF;) text += static_cast<char>(ch);
    std::fclose(file);
    return text;
}

template <typename... Items>
dri_CItemList List(Items... items) {
    dri_CItemList list;
    (list.push_back(std::move(items)), ...);
    return list;
}

inline Bytes Emit(const dri_CItemList& items, int32_t writeTexts = DXI_WRITE_TEXTS,
                  size_t size = 0) {
    return dxi_CCode().EliminateLinkCommand(items, writeTexts, size).GetBytes();
}

// A linker variable record with an initial value.
inline std::unique_ptr<Dlk_CVariable> InitialisedVariable(const std::string& name, int16_t kind,
                                                          uint32_t va, const std::string& value) {
    auto v = std::make_unique<Dlk_CVariable>();
    v->m_strName = name;
    v->m_sTypeCode = kind;
    v->m_ulAddress = va;
    v->m_strValue = value;
    v->m_lHasInitialValue = 1;
    return v;
}

// The kinds of a module's tables, in list order.
inline std::vector<uint8_t> Kinds(const dxi_CTableList& tables) {
    std::vector<uint8_t> kinds;
    for (const auto& table : tables) kinds.push_back(table->GetKind());
    return kinds;
}

// The encoded bytes of the tables one after another, as a module file holds
// them.
inline Bytes Concatenated(const dxi_CTableList& tables) {
    Bytes bytes;
    for (const auto& table : tables)
        bytes.insert(bytes.end(), table->GetBytes().begin(), table->GetBytes().end());
    return bytes;
}

// Little-endian values of encoded bytes.
inline uint32_t LongAt(const Bytes& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k) value |= static_cast<uint32_t>(bytes.at(at + k)) << (8 * k);
    return value;
}
inline uint16_t ShortAt(const Bytes& bytes, size_t at) {
    return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

}  // namespace image_test
