/*
 * Builds the text of "APPLI.CNX", which lists the devices of one resource with their channels,
 * symbols and parameters, from lists and lookups bundled in Vmo3_DeviceSource. CreateAppliCnx
 * first checks the limits of all listed devices, then walks the instances and appends a group or
 * board block for each one it can describe. Faulty data is reported and turns the result to 0, but
 * the walk goes on and the text is still written. The order of the instances matters, because a
 * complex device sets the group number that the simple devices after it use.
 */
#include "toolchain/gen3/Vmo3GenCAppliCnx.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/paths/Paths.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t {
    kMsgNoKey = 16,
    kMsgDeviceName = 17,
    kMsgOemName = 18,
    kMsgNoDevice = 19,
    kMsgTooManyChannels = 23,
    kMsgTooManyOem = 24,
    kMsgKeyRange = 25,
};

constexpr const char* kKeyName = "OEMKEY";
constexpr int32_t kMaxChannelSpan = 128;
constexpr size_t kMaxOemParameters = 16;
constexpr size_t kMaxDeviceName = 8;
constexpr size_t kMaxOemName = 16;
constexpr const char* kFormatLetters[] = {"", "W", "X", "L", "A", "B", "C", "S", "F"};
constexpr const char* kAccessLetters[] = {"", "A", "x", "H"};

// A null list counts as empty here and in Count, so lookups that are not set or find nothing need
// no separate test. Callers still check each row for null.
template <class T>
const T* Row(const Ruk_CObList* list, size_t i) {
    return list ? list->GetAt<T>(i) : nullptr;
}
size_t Count(const Ruk_CObList* list) { return list ? list->GetCount() : 0; }

const Ruk_CTOemParameters* Definition(const Ruk_CObList* definitions, int32_t reference) {
    for (size_t i = 0; i < Count(definitions); ++i)
        if (const auto* d = Row<Ruk_CTOemParameters>(definitions, i); d && d->m_RefOemParameter == reference)
            return d;
    return nullptr;
}

// A board key of format 2 or 4 that is not all zeros is a hexadecimal
// number from 1 to FFFF.
bool KeyInRange(const std::string& value) {
    // Zeros of any length pass without a range check, and so does an empty value, as it holds no
    // other character.
    if (value.find_first_not_of('0') == std::string::npos) return true;
    // Checked before the conversion because strtoul accepts a sign or a "0x" prefix and stops
    // silently at a bad character. Eight digits at most keep the number within 32 bits. "1F" gives
    // 31 and passes; "10000" gives 65536 and does not.
    if (value.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || value.size() > 8)
        return false;
    const unsigned long key = std::strtoul(value.c_str(), nullptr, 16);
    return key >= 1 && key <= 0xFFFF;
}

}  // namespace

// The lookups hold the database interface by reference and the device list by pointer, so the
// interface must outlive the returned source.
Vmo3_DeviceSource Vmo3_DeviceSource::Of(const DDI_CDbInterface& db) {
    Vmo3_DeviceSource source;
    source.devices = &db.GetDeviceList();
    source.oemParameters = [&db](int32_t device) { return db.GetDeviceOemParameters(device); };
    source.instanceParameters = [&db](int32_t instance) { return db.GetInstanceOemParameters(instance); };
    source.symbols = [&db](int32_t instance) { return db.GetDeviceInstanceSymbols(instance); };
    return source;
}

int32_t Vmo3GenCAppliCnx::CreateAppliCnx(const std::string& folder, const Vmo3_DeviceSource& source,
                                         const Ruk_CObList& instances, const Ruk_CObList& members,
                                         int32_t resource) {
    std::error_code ec;
    // Happens before any check, so "APPLI.DRV" is gone even when the result is 0.
    fs::remove(plat::paths::ToNative(plat::paths::Join(folder, "APPLI.DRV")), ec);
    const Ruk_CObList* devices = source.devices;
    int32_t result = 1;
    std::string text = "@AGEC0\n";
    for (size_t i = 0; i < Count(devices); ++i) {
        const auto* device = Row<Ruk_CQDeviceForResource>(devices, i);
        if (!device) continue;
        // The span is the highest channel number less the lowest: 0 to 128 passes, 0 to 129 is
        // reported.
        if (device->m_NbMaxChannel - device->m_NbMinChannel > kMaxChannelSpan) {
            _ReportError(kMsgTooManyChannels, device->m_Name);
            result = 0;
        }
        const Ruk_CObList* definitions = source.oemParameters ? source.oemParameters(device->m_RefDevice) : nullptr;
        size_t parameters = 0;
        // The key parameter is left out of the count, so 16 others beside it still pass.
        for (size_t p = 0; p < Count(definitions); ++p)
            if (const auto* d = Row<Ruk_CTOemParameters>(definitions, p); d && Vmo3_Upper(d->m_Name) != kKeyName)
                ++parameters;
        if (parameters > kMaxOemParameters) {
            _ReportError(kMsgTooManyOem, device->m_Name);
            result = 0;
        }
    }
    int32_t group = 0, member = 0;
    // Both keep their value from board to board: a device whose type or direction matches none of
    // the cases below takes over that of the board before it.
    std::string kind = "B", direction = "I";
    for (size_t i = 0; i < instances.GetCount(); ++i) {
        const auto* instance = instances.GetAt<Ruk_CTInstanceOfDevice>(i);
        if (!instance || instance->m_RefResource != resource) continue;
        const Ruk_CQDeviceForResource* device = nullptr;
        for (size_t d = 0; d < Count(devices) && !device; ++d)
            if (const auto* row = Row<Ruk_CQDeviceForResource>(devices, d); row && row->m_RefInstance == instance->m_RefInstance)
                device = row;
        if (!device) {
            _ReportError(kMsgNoDevice, "Instance " + std::to_string(instance->m_RefInstance));
            result = 0;
            continue;
        }
        // A name that is too long is reported but still written in full.
        if (device->m_Name.size() > kMaxDeviceName) {
            _ReportError(kMsgDeviceName, device->m_Name);
            result = 0;
        }
        // A complex device has no board block of its own. It opens a new group and restarts the
        // member numbers at 0.
        if (!device->m_IsSimple) {
            group = device->m_Index;
            text += "@GROUP\n" + std::to_string(group) + ":" + device->m_Name + "\n@ENDGROUP\n";
            member = 0;
            continue;
        }
        std::string index = std::to_string(device->m_Index);
        for (size_t m = 0; m < members.GetCount(); ++m) {
            const auto* row = members.GetAt<Ruk_CTComplexInstList>(m);
            if (row && row->m_RefSpleInstance == instance->m_RefInstance) {
                // In group 3 the first two members become "3-0" and "3-1"; a simple device not in
                // the member list keeps its plain index. The number is used up here, so a member
                // skipped below for want of a key leaves a gap.
                index = std::to_string(group) + "-" + std::to_string(member++);
                break;
            }
        }
        const Ruk_CObList* definitions = source.oemParameters ? source.oemParameters(device->m_RefDevice) : nullptr;
        const Ruk_CObList* values =
            source.instanceParameters ? source.instanceParameters(instance->m_RefInstance) : nullptr;
        const Ruk_CTInstanceOfOemParameters* key = nullptr;
        const Ruk_CTOemParameters* keyDefinition = nullptr;
        // A value carries just a reference, so its name comes from the matching definition. The
        // first value named as the key in any letter case is taken, and its definition is kept for
        // the format check.
        for (size_t v = 0; v < Count(values) && !key; ++v) {
            const auto* value = Row<Ruk_CTInstanceOfOemParameters>(values, v);
            const Ruk_CTOemParameters* d = value ? Definition(definitions, value->m_RefOemParameter) : nullptr;
            if (d && Vmo3_Upper(d->m_Name) == kKeyName) {
                key = value;
                keyDefinition = d;
            }
        }
        // The key is part of the board line, so a board without one is left out of the text
        // entirely.
        if (!key) {
            _ReportError(kMsgNoKey, device->m_Name);
            result = 0;
            continue;
        }
        // Keys of other formats are not checked. A key out of range is reported, yet its board is
        // still written.
        if ((keyDefinition->m_RefFormat == 2 || keyDefinition->m_RefFormat == 4) && !KeyInRange(key->m_Value)) {
            char subject[512];
            std::snprintf(subject, sizeof subject, "%d: %s: %s", device->m_Index, device->m_DriverName.c_str(),
                          device->m_PackageName.c_str());
            _ReportError(kMsgKeyRange, subject);
            result = 0;
        }
        if (device->m_RefDefType == 1) kind = "B";
        else if (device->m_RefDefType == 3 || device->m_RefDefType == 4) kind = "A";
        else if (device->m_RefDefType == 6) kind = "M";
        if (device->m_RefDirection == 1) direction = "I";
        else if (device->m_RefDirection == 2) direction = "O";
        // A board "DI16" at index 3-0 with 16 input channels, kind B and key 1A gives "3-0:DI16"
        // and then "R:B:+I:1:16:1A".
        text += "@BRD\n" + index + ":" + device->m_Name + "\nR:" + kind + ":+" + direction + ":1:" +
                std::to_string(device->m_NbOfChannels) + ":" + key->m_Value + "\n";
        const Ruk_CObList* symbols = source.symbols ? source.symbols(instance->m_RefInstance) : nullptr;
        // Each symbol row takes one line; "#" holds the place of a row that is not given by name,
        // so the lines after it keep their position.
        for (size_t s = 0; s < Count(symbols); ++s)
            if (const auto* symbol = Row<Ruk_CQIOSymbolsAndSymbols>(symbols, s))
                text += (symbol->m_RefVarInstance == 1 ? symbol->m_Name : std::string("#")) + "\n";
        text += "@PARAM\n";
        for (size_t v = 0; v < Count(values); ++v) {
            const auto* value = Row<Ruk_CTInstanceOfOemParameters>(values, v);
            // The key is already on the board line, so its row is recognised by its address and
            // not repeated as a parameter.
            if (!value || value == key) continue;
            for (size_t p = 0; p < Count(definitions); ++p) {
                const auto* d = Row<Ruk_CTOemParameters>(definitions, p);
                if (!d || d->m_RefOemParameter != value->m_RefOemParameter) continue;
                if (d->m_Name.size() > kMaxOemName) {
                    _ReportError(kMsgOemName, d->m_Name);
                    result = 0;
                }
                // The range tests keep the index inside the two tables; a number outside them
                // gives no letter. Format 2 with access 1 gives "#XA:" before the name and value.
                const char* format = d->m_RefFormat >= 0 && d->m_RefFormat <= 8 ? kFormatLetters[d->m_RefFormat] : "";
                const char* access = d->m_RefAccess >= 0 && d->m_RefAccess <= 3 ? kAccessLetters[d->m_RefAccess] : "";
                text += std::string("#") + format + access + ":" + d->m_Name + "," + value->m_Value + "\n";
            }
        }
        text += "@ENDBRD\n";
    }
    text += "@ENDAGEC0\n";
    // A failed write gives 0 whatever the checks found. After a successful one the file can still
    // hold reported faults, so the caller has to go by the result and not by the file being there.
    if (!Vmo3_WriteText(plat::paths::Join(folder, "APPLI.CNX"), text)) return 0;
    return result;
}
