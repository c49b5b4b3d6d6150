#include "debugger/plain/Wib_PlainFunctions.h"

#include <string_view>

namespace {

// The state codes the targets send and the resource states they stand for.
struct StateCode {
    int32_t targetCode;
    Wib_EResState state;
};
constexpr StateCode kStateCodes[] = {
    {3, WIB_RES_RUNNING},
    {4, WIB_RES_CYCLE_TO_CYCLE},
    {2, WIB_RES_READY},
    {5, WIB_RES_AT_BREAKPOINT},
    {-1, WIB_RES_ERROR},
    {1, WIB_RES_STORED},
    {0, WIB_RES_NO_CODE},
    {7, WIB_RES_STEPPING},
    {-2, WIB_RES_STEPPING_ERROR},
    {-3, WIB_RES_STEPPING_ERROR_3},
    {-4, WIB_RES_STEPPING_ERROR_4},
};

// Separator of the fields of a resource entry.
constexpr std::string_view kEntrySeparator = ":";

// Moves the text before the first separator of `text` into `part` and drops
// it and the separator from `text`; without a separator `part` is empty and
// `text` stays whole.
void CutField(std::string& text, std::string& part) {
    const size_t at = text.find(kEntrySeparator);
    if (at == std::string::npos) {
        part.clear();
        return;
    }
    part = text.substr(0, at);
    text.erase(0, at + kEntrySeparator.size());
}

}  // namespace

uint16_t WIBConvertState(int32_t targetCode) {
    for (const StateCode& code : kStateCodes)
        if (code.targetCode == targetCode) return code.state;
    return WIB_RES_UNKNOWN;
}

void WIBExtractConfAndRes(std::string& entry, std::string& conf, std::string& number,
                          std::string& res, std::string& rest) {
    CutField(entry, conf);
    CutField(entry, number);
    // The entry keeps what follows the number; resource and rest are cut
    // from a copy.
    rest = entry;
    CutField(rest, res);
}
