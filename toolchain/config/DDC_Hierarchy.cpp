#include "toolchain/config/DDC_Hierarchy.h"

#include "toolchain/config/DDC_DataFile.h"
#include "platform/trace/QzCTrace.h"

namespace {

void Append32(std::vector<uint8_t>& p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The symbol record that names SFC POU n: the variable layout with no array
// table, type number n, the 32-bit item size, no value, number n, no user
// address, attribute 0.
std::vector<uint8_t> PouSymbol(uint32_t n, int32_t itemSize, const std::string& name) {
    std::vector<uint8_t> p;
    Append32(p, 0);
    Append32(p, n);
    Append32(p, static_cast<uint32_t>(itemSize));
    Append32(p, 0);
    Append32(p, n);
    Append32(p, 0xFFFFFFFFu);
    p.insert(p.end(), {0, 0, 0, 0});
    p.insert(p.end(), name.begin(), name.end());
    p.push_back(0);
    return p;
}

}  // namespace

int32_t dhyCDefHie::GenerateHierarchyFile(const std::string& path, const dhyCCounts& counts,
                                          const std::vector<dhyCPou>& sfcPous, int32_t addressWidth,
                                          int32_t functions, int32_t blockNesting) {
    DDC_CDataFile file(m_pCtx, path, "dhyCDefHie::GenerateHierarchyFile");
    if (!file.Open()) return DHY_FILE_FAILED;
    dri_Crwof& w = file.Writer();
    w.SetAddressMode(addressWidth == 32 ? 2 : 1);
    w.PutName("__DEFHIE");
    uint32_t n = 0;
    for (const dhyCPou& pou : sfcPous) file.PutRecord(DRI_TAG_GLOBAL, PouSymbol(++n, m_lClass3Size, pou.m_strName));
    w.PutBeginSymb();
    const std::pair<uint16_t, const char*> shorts[] = {
        {counts.cyclicBefore, "  * number of cyclic program before SFC"},
        {counts.cyclicAfter, "  * number of cyclic program after SFC"},
        {counts.sfcPrograms, "  * number of SFC program"},
        {counts.sfcChildren, "  * number of SFC child"},
        {counts.functionsAndBlocks, "  * number of function and FB"},
    };
    for (const auto& [value, comment] : shorts) {
        w.PutShort(value);
        w.PutComment(comment);
    }
    n = 0;
    for (const dhyCPou& pou : sfcPous) {
        w.PutSymbRef(++n);
        w.PutShort(static_cast<uint16_t>(pou.m_sLevel));
        w.PutComment("  * POU : " + pou.m_strName + ", SFC number and level");
    }
    w.PutLong(static_cast<uint32_t>(functions));
    w.PutLong(static_cast<uint32_t>(blockNesting));
    w.PutEndOfFile();
    return file.Close() ? DDC_WRITTEN : DHY_FILE_FAILED;
}

// ------------------------------------------------------------ program definitions

DprCPrg::DprCPrg(int32_t compilerKind, int32_t level, std::string name, int32_t index)
    : m_lTargetKind(_CorresCmpTarget(compilerKind)), m_lLevel(level), m_strName(std::move(name)), m_lIndex(index) {}

int32_t DprCPrg::_CorresCmpTarget(int32_t compilerKind) {
    // Compiler kinds 1 to 7; functions and function blocks run alike.
    static const int32_t kTargetKinds[] = {1, 2, 3, 4, 5, 5, 6};
    if (compilerKind >= 1 && compilerKind <= 7) return kTargetKinds[compilerKind - 1];
    QzCTrace_CTrace().Trace("DprCPrg::_CorresCmpTarget type not managed");
    return 0;
}

int32_t DprCDefProg::GenerateDefProgFile(const std::string& path, const std::vector<DprCPrg>& programs) {
    DDC_CDataFile file(m_pCtx, path, "DprCDefProg::GenerateDefProgFile");
    if (!file.Open()) return DDC_FILE_FAILED;
    dri_Crwof& w = file.Writer();
    w.PutName("DEFPROG");
    for (const DprCPrg& p : programs) {
        w.PutShort(static_cast<uint16_t>(p.m_lTargetKind));
        w.PutShort(static_cast<uint16_t>(p.m_lLevel));
        w.PutComment("  * POU : " + p.m_strName + ", type and level");
    }
    w.PutEndOfFile();
    return file.Close() ? DDC_WRITTEN : DDC_FILE_FAILED;
}
