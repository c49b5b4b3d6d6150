#include "toolchain/compiler/Gctr_Listing.h"

#include "toolchain/codegen/Gcob_Listing.h"
#include "toolchain/codegen/Gpc_ListFile.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

namespace {

// The object files of the simulator target and of Structured-C targets.
constexpr const char* kObjectExtension = ".rws";
constexpr const char* kStructuredCExtension = ".rcc";

// Opens the object file as the context's current file for one listing and
// closes it again; false when it could not be opened or listed.
template <typename Listing>
bool ListObject(cls_gclb0ctx& ctx, const std::string& base, Listing list,
                const char* extension = kObjectExtension) {
    if (!ctx.Out().Fopen(base + extension, "r")) return false;
    const bool listed = list();
    ctx.Out().Close();
    return listed;
}

}  // namespace

int32_t GCTR_ListPouObjectFile(cls_gclb0ctx& ctx, const DDI_CTargetEntry& target, const std::string& base) {
    if (!target.IsSimulatorCode()) return 0;
    const int32_t mode = target.AddressMode();
    int32_t written = 0;
    if (ListObject(ctx, base, [&] { return GpcCListFile(ctx).ListObjectFile(base + ".lst", mode) == 0; })) ++written;
    if (ListObject(ctx, base, [&] { return cls_gcob0unc(ctx).ListFile(base + ".unc", mode); })) ++written;
    return written;
}

bool GCTR_ListGlobalVariableFile(cls_gclb0ctx& ctx, const DDI_CTargetEntry& target, const std::string& base) {
    return ListObject(ctx, base, [&] { return cls_gcob0unc(ctx).ListFile(base + ".unc", target.AddressMode()); });
}

bool GCTR_ListStructuredCObjectFile(cls_gclb0ctx& ctx, const std::string& base) {
    // Always 16-bit, whatever the target's addresses.
    return ListObject(ctx, base, [&] { return cls_gcob0unc(ctx).ListFile(base + ".unc_rcc", 1); },
                      kStructuredCExtension);
}
