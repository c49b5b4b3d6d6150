#include "toolchain/config/DDC_ConversionFunctions.h"

#include "toolchain/config/DDC_DataFile.h"
#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/DDM_MemoryModel.h"

void DCV_CFctCnvCompiler::SetTargetSizes(int32_t size16, int32_t quantum, int32_t alignNumber) {
    m_lSize16 = size16;
    m_lQuantum = quantum > 0 ? quantum : 1;
    m_lAlignNumber = alignNumber;
}

bool DCV_CFctCnvCompiler::HasConversionFunction(int32_t number) const { return m_numbers.count(number) != 0; }

int32_t DCV_CFctCnvCompiler::Place16(int32_t offset) const { return DDC_Align(offset, m_lAlign16) + m_lSize16; }

void DCV_CFctCnvCompiler::ComputeLayout() {
    if (m_pModel) {
        m_lAlign8 = m_pModel->GetAlignByte();
        m_lAlign16 = m_pModel->GetAlignShort();
        m_lEntryAlign = m_pModel->GetStrictAlign() ? m_lAlignNumber : m_pModel->GetAlignLong();
    }
    m_lHeadSize = Place16(m_lSize16);
    if (m_entries.empty()) return;
    int32_t o = 0;
    for (size_t i = 0; i <= m_entries.size(); ++i) o = DDC_Align(Place16(Place16(o)), m_lEntryAlign);
    o = DDC_Align(o + m_lHeadSize, m_lAlign8);
    for (Entry& e : m_entries) {
        e.nameOffset = o;
        o = DDC_Align(o + static_cast<int32_t>(e.name.size()) + 1, m_lAlign8);
    }
}

int32_t DCV_CFctCnvCompiler::GenerateFile(const std::string& path) {
    ComputeLayout();
    return _GenerateFile(path) ? DDC_WRITTEN : DDC_FILE_FAILED;
}

bool DCV_CFctCnvCompiler::_GenerateFile(const std::string& path) {
    DDC_CDataFile file(m_pCtx, path, "DCV_CFctCnvCompiler::_GenerateFile");
    if (!file.Open()) return false;
    dri_Crwof& w = file.Writer();
    int32_t offset = 0;
    // Two 16-bit values with their comments, then the gap of the entry to
    // its alignment in quantum pad records.
    auto entry = [&](uint16_t first, const std::string& firstComment, uint16_t second, const std::string& comment) {
        w.PutShort(first);
        w.PutComment(firstComment);
        w.PutShort(second);
        w.PutComment(comment);
        offset = Place16(Place16(offset));
        const int32_t gap = DDC_Gap(offset, m_lEntryAlign);
        for (int32_t i = 0; i < gap * m_lQuantum; ++i) w.PutPadByte();
        if (gap > 0) w.PutComment(" ");
        offset += gap;
    };
    w.PutName("DEFFCNV");
    w.PutShort(static_cast<uint16_t>(m_entries.size()));
    w.PutComment("  * Number of used conversion function");
    w.PutShort(static_cast<uint16_t>(m_lHeadSize));
    w.PutComment("  * Offset -> conversion function definition");
    for (const Entry& e : m_entries)
        entry(static_cast<uint16_t>(e.number),
              "  * Conversion function number of " + e.name + " = " + std::to_string(e.number),
              static_cast<uint16_t>(e.nameOffset), "  * Offset -> conversion function name");
    entry(0, "  * Terminator", 0, "  * Terminator");
    for (const Entry& e : m_entries) {
        w.PutComment(e.name);
        w.PutComment("  * " + e.name);
    }
    w.PutEndOfFile();
    return file.Close();
}
