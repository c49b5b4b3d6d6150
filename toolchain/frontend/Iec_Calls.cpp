// Calls between POUs recorded in the resource's uses, the cycle a call
// closes, and arrays of block instances.
#include "toolchain/frontend/Iec_Calls.h"

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/compilestate/CompileState.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// A POU of the uses file by its key or item, "NAME(number)": its name.
std::string UsesName(const std::string& value) { return value.substr(0, value.find('(')); }

// The POUs from `from` on whose calls lead back to `pou`, in call order and
// ending with `pou`; empty when none do. `known` tells whether a POU's
// recorded calls are its calls today.
std::vector<std::string> CallPathTo(const INC_CCompileState::IcpMap& uses, const std::string& from,
                                    const std::string& pou,
                                    const std::function<bool(const std::string&)>& known) {
    std::map<std::string, std::vector<std::string>> calls;
    for (const auto& [key, items] : uses)
        for (const INC_CIcpItem& item : items) calls[UsesName(key)].push_back(UsesName(item.value));
    std::vector<std::string> path;
    std::set<std::string> seen;
    const std::function<bool(const std::string&)> reach = [&](const std::string& at) {
        path.push_back(at);
        if (at == pou) return true;
        if (seen.insert(at).second && known(at))
            for (const std::string& next : calls[at])
                if (reach(next)) return true;
        path.pop_back();
        return false;
    };
    if (!reach(from)) path.clear();
    return path;
}

}  // namespace

std::string IEC_RecordCall(cls_gclb0ctx& ctx, const std::string& kind, const cls_gclb0smb& called) {
    INC_CCompileState* state = ctx.GetCompileState();
    const cls_gclb0smb* pou = ctx.GetPou();
    if (!state) return {};
    state->AddIcpItem(kind, called.GetName());
    if (!pou || state->IcpPath().empty()) return {};
    const std::string self = plat::text::ToUpperAscii(pou->GetName());
    const std::string folder = plat::paths::DirName(state->IcpPath());
    // The POU being compiled records its calls as it goes; another POU's
    // recorded calls are its own while it has a compiled state.
    const auto known = [&](const std::string& name) {
        return name == self || state->IsPouToCompileIn(folder, name, 1, 0) == 0 ||
               state->IsPouToCompileIn(folder, name, 0, 0) == 0;
    };
    const std::vector<std::string> path =
        CallPathTo(state->Map(), plat::text::ToUpperAscii(called.GetName()), self, known);
    if (path.empty()) return {};
    std::string cycle = self;
    for (const std::string& name : path) cycle += " -> " + name;
    return cycle;
}

cls_gclb0smb* IEC_BlockOfLayout(const cls_gclb0ctx& ctx, const cls_gclb0smb* type) {
    // The layout of a block is a structure of the block's name.
    const cls_gclb0tsy* symbols = ctx.GetSymbolTable();
    if (!type || type->GetObject() != gclb::OBJ_S || !symbols) return nullptr;
    cls_gclb0smb* block = symbols->FindByName(type->GetName());
    return block && block->GetObject() == gclb::OBJ_B && block->GetTypeSymbol() == type ? block
                                                                                        : nullptr;
}

bool IEC_IsInstanceArray(const cls_gclb0ctx& ctx, const cls_gclb0smb& symbol) {
    return symbol.GetObject() == gclb::OBJ_A && IEC_BlockOfLayout(ctx, symbol.GetTypeSymbol());
}
