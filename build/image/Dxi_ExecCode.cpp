#include "build/image/Dxi_ExecCode.h"

#include <algorithm>
#include <iterator>

namespace dxi_exec_code {

bool IsSection(const dri_CItem& item, const char* name) {
    return item.GetTag() == DXI_TAG_TEXT && item.GetText() == name;
}

dri_CItemList::iterator FindSection(dri_CItemList& items, dri_CItemList::iterator from,
                                    const char* name) {
    return std::find_if(from, items.end(),
                        [name](const auto& item) { return IsSection(*item, name); });
}

int32_t CountOf(const dri_CItem& item) {
    return static_cast<int32_t>(item.GetTag() == DXI_TAG_SHORT ? item.GetShort() : item.GetLong());
}

// The count behind a section text, taken off the list (0 when there is
// none); `at` stays on the item that followed it.
int32_t TakeCount(dri_CItemList& items, dri_CItemList::iterator& at) {
    if (at == items.end()) return 0;
    const int32_t count = CountOf(**at);
    at = items.erase(at);
    return count;
}

// Moves [from, to) of `items` to the end of `list`; returns where the
// items that followed them now stand.
dri_CItemList::iterator MoveTo(dri_CItemList& list, dri_CItemList& items,
                               dri_CItemList::iterator from, dri_CItemList::iterator to) {
    list.insert(list.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    return items.erase(from, to);
}

// The end of the device sections: the size of the I/O tables, a long value
// that ends the I/O data and stays for "__DEFIO", or the end of the list.
dri_CItemList::iterator SectionsEnd(dri_CItemList& items, dri_CItemList::iterator from) {
    auto end = items.end();
    if (end != from && items.back()->GetTag() == DXI_TAG_LONG) --end;
    return end;
}

}  // namespace dxi_exec_code

using namespace dxi_exec_code;

void dxi_CExecCode::SplitDevices(dri_CItemList& deviceTypes, dri_CItemList& devices,
                                 int32_t& deviceTypeCount, int32_t& deviceCount) {
    deviceTypeCount = deviceCount = 0;
    if (!m_pIoData) return;
    dri_CItemList& io = *m_pIoData;
    auto typesAt = FindSection(io, io.begin(), "[DEVTYP]");
    if (typesAt == io.end()) return;
    std::unique_ptr<dri_CItem> typesTitle = std::move(*typesAt);
    auto at = io.erase(typesAt);
    deviceTypeCount = TakeCount(io, at);

    auto devicesAt = FindSection(io, at, "[DEVICE]");
    const bool hasDevices = devicesAt != io.end();
    at = MoveTo(deviceTypes, io, at, hasDevices ? devicesAt : SectionsEnd(io, at));
    std::unique_ptr<dri_CItem> devicesTitle;
    if (hasDevices) {
        devicesTitle = std::move(*at);
        at = io.erase(at);
        deviceCount = TakeCount(io, at);
        MoveTo(devices, io, at, SectionsEnd(io, at));
    }
    deviceTypes.insert(deviceTypes.begin(), std::move(typesTitle));
    if (devicesTitle) devices.insert(devices.begin(), std::move(devicesTitle));
}
