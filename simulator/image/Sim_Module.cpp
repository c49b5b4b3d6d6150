/*
 * Decodes and checks the header of a downloadable module and cuts a run of modules apart.
 * Sim_DecodeModuleHeader finds the byte order, loads the fields and tests that sizes, offsets and
 * names agree; Sim_CheckModule adds the check sum of the data block; Sim_SplitModules calls that
 * for each module and steps on by its total size. Each of the three sets its output only on
 * success.
 */
#include "simulator/image/Sim_Module.h"

#include <string_view>

namespace sim_module {

constexpr size_t kTargetNameChars = 16;
constexpr std::string_view kPouPrefix = "POU_";

struct KindName {
    int32_t kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {SIM_MODULE_CONFIGURATION, "RESCONF_MODULE"},
    {SIM_MODULE_RUV, "RUV_MODULE"},
    {SIM_MODULE_SYMBOLS, "SYMBOLS_MODULE"},
    {SIM_MODULE_UDAT, "UDAT_MODULE"},
    {SIM_MODULE_PROJECT_NETWORK, "NWCONFW_MODULE"},
    {SIM_MODULE_CONFIGURATION_NETWORK, "NWCONFC_MODULE"},
    {SIM_MODULE_CONSTANTS, "CONSTANTS_MODULE"},
    {SIM_MODULE_UPDATE, "MDFUPD_MODULE"},
    {SIM_MODULE_DOWNLOAD_ORDER, "DOWNLOAD_ORDER_MODULE"},
};

// The order in which the name offset reads as the fixed part's size.
bool DecideOrder(const uint8_t* data, Sim_EByteOrder& order) {
    // The name offset is the seventh of the twelve values behind the 16-character name: 16 + 6 * 4
    // = 40. Bytes 00 00 00 40 read as 64 high byte first, 40 00 00 00 low byte first.
    constexpr size_t kNameOffsetField = 40;
    for (Sim_EByteOrder candidate : {Sim_EByteOrder::HighFirst, Sim_EByteOrder::LowFirst}) {
        if (Sim_LoadValue(data + kNameOffsetField, 4, candidate) == SIM_HEADER_FIXED) {
            order = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace sim_module

using namespace sim_module;

std::string Sim_CModuleHeader::PouName() const {
    if (kind != SIM_MODULE_POU) return {};
    // substr throws when the name is shorter than the prefix; Sim_ModuleKindOf gives the POU kind
    // only to longer names.
    return moduleName.substr(kPouPrefix.size());
}

int32_t Sim_ModuleKindOf(const std::string& moduleName) {
    if (moduleName.size() > kPouPrefix.size() && moduleName.starts_with(kPouPrefix))
        return SIM_MODULE_POU;
    for (const KindName& k : kKindNames)
        if (moduleName == k.name) return k.kind;
    return SIM_MODULE_UNKNOWN;
}

Sim_EImageStatus Sim_DecodeModuleHeader(const uint8_t* data, size_t size, Sim_CModuleHeader& header) {
    if (!data || size < SIM_HEADER_FIXED) return Sim_EImageStatus::Truncated;
    Sim_CModuleHeader h;
    if (!DecideOrder(data, h.byteOrder)) return Sim_EImageStatus::BadHeader;
    const Sim_CByteReader in(data, size, h.byteOrder);
    uint32_t* const values[] = {&h.formatVersion,   &h.resourceCheckSum,   &h.moduleCheckSum,
                                &h.moduleId,        &h.totalSize,          &h.sizeWithoutHeader,
                                &h.nameOffset,      &h.moduleNameOffset,   &h.dataOffset,
                                &h.generationDate,  &h.compilationVersion, &h.userModuleVersion};
    size_t at = kTargetNameChars;
    // The results of U32 need no test: 16 + 12 * 4 is 64, and at least that many bytes are there.
    // The order of the pointers is the order of the fields in the header.
    for (uint32_t* value : values) {
        in.U32(at, *value);
        at += 4;
    }
    const uint8_t* name = data;
    // A name that fills the 16 characters has no terminating zero, hence the bound.
    size_t length = 0;
    while (length < kTargetNameChars && name[length] != 0) ++length;
    h.targetName.assign(reinterpret_cast<const char*>(name), length);

    // The sizes and offsets of the header, then the module within the bytes.
    if (h.dataOffset < SIM_HEADER_FIXED || h.moduleNameOffset <= h.nameOffset ||
        h.moduleNameOffset >= h.dataOffset || h.totalSize < h.dataOffset ||
        h.totalSize - h.dataOffset != h.sizeWithoutHeader)
        return Sim_EImageStatus::BadHeader;
    if (h.dataOffset > size) return Sim_EImageStatus::Truncated;
    // The resource name and its zero must end exactly where the module name starts: offset 64 and
    // a name of 3 characters put that at 68.
    if (!in.Text(h.nameOffset, h.moduleNameOffset, h.name) ||
        h.nameOffset + h.name.size() + 1 != h.moduleNameOffset ||
        !in.Text(h.moduleNameOffset, h.dataOffset, h.moduleName))
        return Sim_EImageStatus::BadHeader;
    if (h.totalSize > size) return Sim_EImageStatus::Truncated;
    h.kind = Sim_ModuleKindOf(h.moduleName);
    header = std::move(h);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CheckModule(const uint8_t* data, size_t size, Sim_CModuleHeader& header) {
    Sim_CModuleHeader h;
    const Sim_EImageStatus status = Sim_DecodeModuleHeader(data, size, h);
    if (status != Sim_EImageStatus::Ok) return status;
    // The sum covers the data block, not the header.
    if (Sim_CheckSum(data + h.dataOffset, h.sizeWithoutHeader) != h.moduleCheckSum)
        return Sim_EImageStatus::BadCheckSum;
    header = std::move(h);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_SplitModules(const std::vector<uint8_t>& bytes,
                                  std::vector<std::vector<uint8_t>>& modules) {
    std::vector<std::vector<uint8_t>> cut;
    size_t at = 0;
    while (at < bytes.size()) {
        Sim_CModuleHeader header;
        const Sim_EImageStatus status = Sim_CheckModule(bytes.data() + at, bytes.size() - at, header);
        if (status != Sim_EImageStatus::Ok) return status;
        cut.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + header.totalSize));
        // Each step is at least 64 bytes, as a decoded totalSize is never below dataOffset, so the
        // loop ends.
        at += header.totalSize;
    }
    modules = std::move(cut);
    return Sim_EImageStatus::Ok;
}
