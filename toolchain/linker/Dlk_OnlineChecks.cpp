#include "toolchain/linker/Dlk_OnlineChecks.h"

#include "toolchain/linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_MemoryOffsets.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolFile.h"

#include <unordered_map>
#include <unordered_set>

namespace {

using namespace dlk_msg;

void Fail(Dlk_CMessageOutput& output, int32_t message, const std::string& text = {}) {
    output.CountError();
    output._Message(message, text);
}

int64_t Aligned(int64_t value, uint32_t alignment) {
    if (alignment == 0 || value % alignment == 0) return value;
    return value + alignment - value % alignment;
}

}  // namespace

bool ComparePouKind(uint8_t kind, char previousLetter) {
    switch (kind) {
    case DRB_POU_PROGRAM: return previousLetter == 'P';
    case DRB_POU_FUNCTION: return previousLetter == 'F';
    case DRB_POU_FUNCTION_BLOCK: return previousLetter == 'B';
    default: return true;
    }
}

bool ComparePouLanguage(uint8_t language, int32_t previousCode) {
    static const int32_t kCodes[] = {1, 3, 6, 4, 5, 2};
    return language > 5 || kCodes[language] == previousCode;
}

bool ComparePouList(const std::vector<const SYM_SPouEntry*>& previous, const std::vector<Drb_CResourcePou>& pous,
                    const std::vector<std::string>& cFunctions, Dlk_CLinkReport& report, Dlk_CMessageOutput& output) {
    // The resource's POUs (the first of a name) and the previous C functions
    // by upper-cased name: each name is found at once.
    std::unordered_map<std::string, const Drb_CResourcePou*> byName;
    for (const Drb_CResourcePou& r : pous) byName.try_emplace(plat::text::ToUpperAscii(r.m_strName), &r);
    std::unordered_set<std::string> previousCFunctions;
    for (const SYM_SPouEntry* p : previous)
        if (p->a == DLK_PREVIOUS_C_FUNCTION) previousCFunctions.insert(plat::text::ToUpperAscii(p->name));
    bool ok = true;
    size_t compared = 0;
    for (const SYM_SPouEntry* p : previous) {
        if (p->a == DLK_PREVIOUS_C_FUNCTION) continue;
        const auto found = byName.find(plat::text::ToUpperAscii(p->name));
        const Drb_CResourcePou* pou = found == byName.end() ? nullptr : found->second;
        if (!pou) {
            Fail(output, POU_LIST_CHANGED, p->name);
            ok = false;
            break;
        }
        ++compared;
        // The POU's number is the last field of its symbols line (c), not
        // its rank by name after "P".
        if (!ComparePouKind(pou->m_ucKind, p->kind) || !ComparePouLanguage(pou->m_ucLanguage, p->a) ||
            pou->m_lNumber != p->c) {
            Fail(output, pou->m_lNumber == p->c ? POU_LIST_CHANGED : POU_NUMBER_CHANGED, p->name);
            ok = false;
            break;
        }
    }
    if (ok && compared != pous.size()) {
        Fail(output, POU_LIST_CHANGED);
        ok = false;
    }
    for (const std::string& name : cFunctions) {
        if (previousCFunctions.count(plat::text::ToUpperAscii(name))) continue;
        Fail(output, POU_LIST_CHANGED, name);
        ok = false;
    }
    report.ReportCheck(DLK_CHECK_POU, ok);
    return ok;
}

bool CheckLastAddress(bool hasPreviousLastVa, uint32_t previousLastVa, const DDM_CMemoryModel& model,
                      uint32_t endAddress, Dlk_CLinkReport& report, Dlk_CMessageOutput& output) {
    const int64_t byteSize = model.GetNbBytes(DDM_CLASS_BYTE);
    const int64_t expected =
        Aligned((hasPreviousLastVa ? previousLastVa : 0) + byteSize, static_cast<uint32_t>(model.GetAlignLong()));
    const bool ok = expected == endAddress;
    if (!ok) Fail(output, END_ADDRESS_CHANGED);
    report.ReportCheck(DLK_CHECK_LAST_VA, ok);
    return ok;
}

bool CheckOnlineMemory(const DDM_CMemoryModel& model, Dlk_CMemoryOffsets& offsets,
                       const Dlk_OnlineMemoryInputs& inputs, Dlk_CMemoryLayout& layout, Dlk_CLinkReport& report,
                       Dlk_CMessageOutput& output) {
    const uint32_t alignLong = static_cast<uint32_t>(model.GetAlignLong());
    const int64_t online = model.GetOnLineMemoryVariable();
    const int64_t smSpace = static_cast<int64_t>(model.GetSM()) - alignLong;
    bool tooSmall = smSpace < 0;
    const int64_t limit = static_cast<int64_t>(inputs.previousLastVa) - smSpace;
    if (limit < 0) tooSmall = true;

    if (!offsets.Read()) {
        output.CountError();
        output._MessageFormat(dlk_msg::OFFSETS_FILE, offsets.GetPreferredPath());
        return false;
    }
    uint32_t o[4];
    for (int k = 0; k < 4; ++k) offsets.GetOffset(k, o[k]);
    if (o[0] == 0) o[0] = static_cast<uint32_t>(static_cast<int64_t>(o[1]) - online);
    if (o[0] > o[1]) tooSmall = true;

    const Dlk_VariableList none;
    const Dlk_VariableList& added = inputs.addedMain ? *inputs.addedMain : none;
    int64_t start = inputs.freeStart;
    if (start < o[0]) {
        // To the next page of its block, whole blocks carried into the block number.
        uint32_t block = 0, offset = 0;
        layout.SplitAddress(static_cast<uint32_t>(Aligned(start, alignLong)), block, offset);
        offset = static_cast<uint32_t>(Aligned(offset, 0x400));
        const uint64_t blockSize = static_cast<uint64_t>(model.GetMaxAddress()) + 1;
        while (offset > blockSize) {
            offset -= static_cast<uint32_t>(blockSize);
            ++block;
        }
        start = layout.MakeAddress(block, offset);
    } else if (!added.empty()) {
        start = Aligned(start, layout.Alignment(*added.front()));
    }
    int64_t extra = 0, space = 0;
    if (o[1] != 0) {
        extra = limit - o[1];
        space = static_cast<int64_t>(o[1]) - start;
    } else {
        extra = online;
        space = limit - start - extra;
    }
    if (extra < 0 || space < 0) tooSmall = true;
    layout.SetReserveSpace(static_cast<uint32_t>(space < 0 ? 0 : space));
    layout.SetFreeExtra(static_cast<uint32_t>(extra < 0 ? 0 : extra));
    layout.SetExpectedStart(static_cast<uint32_t>(start));
    layout.SetOffsets(o);

    bool ok = !tooSmall;
    if (added.empty() && !tooSmall) return true;
    bool fits = !tooSmall;
    int64_t running = 0;
    for (size_t i = 0; fits && i < added.size(); ++i) {
        const Dlk_CVariable& v = *added[i];
        if (v.m_strName.size() >= 6 && plat::text::EqualsNoCase(v.m_strName.substr(0, 6), "__Memo")) {
            Fail(output, MEMO_VARIABLE_ADDED, v.QualifiedName());
            ok = false;
        }
        running += v.PlacementSize();
        running = Aligned(running, layout.Alignment(i + 1 < added.size() ? *added[i + 1] : v));
        if (running > space) fits = false;
    }
    if (!fits) {
        Fail(output, RESERVE_TOO_SMALL);
        ok = false;
    }
    report.ReportCheck(DLK_CHECK_VARSIZE, fits);
    return ok;
}
