/*
 * Compares two I/O configurations and notes which drivers and devices have changed parameters. The
 * three Compare functions each give Walk a test for equal structure and a step that notes changes,
 * and Record gathers the bits in the maps of the new configuration. Elements are paired by
 * position, so a changed order counts as a structural difference. Records made before a difference
 * is met stay in the maps, so they mean something only when the comparison returns true.
 */
#include "toolchain/linker/Dlk_IoConfiguration.h"

#include "toolchain/linker/Dlk_LinkReport.h"
#include "platform/paths/Paths.h"

namespace {

using Config = Dlk_IoConfiguration;

// ORs `bits` into the record of `index`, made when missing; nothing for -1.
void Record(Config::ChangeMap& map, int32_t index, int32_t bits) {
    // Has to come before the cast, which would turn -1 into the valid key 65535.
    if (index == -1) return;
    Dlk_CIoChange& change = map[static_cast<uint16_t>(index)];
    change.m_lIndex = static_cast<uint16_t>(index);
    change.AddChange(bits);
}

// Walks two lists of the same kind position by position: each pair must
// agree in structure; `changes` records the parameter changes of a pair.
template <typename Element, typename Same, typename Changes>
bool Walk(const std::vector<Element>& now, const std::vector<Element>& before, Same same, Changes changes) {
    // Lists of different length fail before any pair is looked at, which also keeps the index
    // valid for both.
    if (now.size() != before.size()) return false;
    for (size_t k = 0; k < now.size(); ++k) {
        if (!same(now[k], before[k])) return false;
        changes(static_cast<int32_t>(k), now[k], before[k]);
    }
    return true;
}

template <typename Device>
bool SameDevice(const Device& a, const Device& b) {
    return a.name == b.name && a.definition == b.definition;
}

bool CompareComplexDevices(Config& current, const Config& previous) {
    return Walk(current.complexDevices, previous.complexDevices, SameDevice<Config::ComplexDevice>,
                [&](int32_t k, const Config::ComplexDevice& now, const Config::ComplexDevice& before) {
                    // An element without a driver gets no record, even when its parameters differ.
                    if (now.oemParameters == before.oemParameters || now.driver == -1) return;
                    Record(current.driverChanges, now.driver, Dlk_CIoChange::COMPLEX_DEVICE_OEM);
                    Record(current.complexDeviceChanges, k, Dlk_CIoChange::COMPLEX_DEVICE_OEM);
                });
}

bool CompareSimpleDevices(Config& current, const Config& previous) {
    return Walk(current.simpleDevices, previous.simpleDevices, SameDevice<Config::SimpleDevice>,
                [&](int32_t k, const Config::SimpleDevice& now, const Config::SimpleDevice& before) {
                    if (now.oemParameters == before.oemParameters || now.driver == -1) return;
                    Record(current.driverChanges, now.driver, Dlk_CIoChange::SIMPLE_DEVICE_OEM);
                    // The change is also noted at the complex device the simple device belongs to;
                    // Record ignores it when there is none.
                    Record(current.complexDeviceChanges, now.complexDevice, Dlk_CIoChange::SIMPLE_DEVICE_OEM);
                    Record(current.simpleDeviceChanges, k, Dlk_CIoChange::SIMPLE_DEVICE_OEM);
                });
}

bool CompareChannels(Config& current, const Config& previous) {
    return Walk(current.channels, previous.channels,
                [](const Config::Channel& a, const Config::Channel& b) { return a.name == b.name; },
                [&](int32_t, const Config::Channel& now, const Config::Channel& before) {
                    // The definition decides first: while it is equal, the three parameter texts
                    // are not compared. A differing definition is no structural difference here,
                    // unlike for devices, as only the name is tested for that.
                    if (now.definition == before.definition || now.driver == -1) return;
                    int32_t bits = 0;
                    if (now.staticParameters != before.staticParameters) bits |= Dlk_CIoChange::CHANNEL_STATIC;
                    if (now.wiredVariable != before.wiredVariable) bits |= Dlk_CIoChange::WIRED;
                    if (now.oemParameters != before.oemParameters) bits |= Dlk_CIoChange::CHANNEL_OEM;
                    // One channel can set several bits at once, and channels of the same driver or
                    // device add theirs to one shared record.
                    Record(current.driverChanges, now.driver, bits);
                    Record(current.complexDeviceChanges, now.complexDevice, bits);
                    Record(current.simpleDeviceChanges, now.simpleDevice, bits);
                });
}

}  // namespace

bool Dlk_ReadIoConfigurations(const std::string& folder, const Dlk_IoConfigurationReader& reader,
                              Dlk_IoConfiguration& current, Dlk_IoConfiguration& previous) {
    if (!reader) return false;
    return reader(plat::paths::Join(folder, "MdfConf.txt"), current) &&
           reader(plat::paths::Join(folder, "MdfConf.s.txt"), previous);
}

bool Dlk_CompareIoConfigurations(Dlk_IoConfiguration& current, const Dlk_IoConfiguration& previous,
                                 Dlk_CLinkReport& report) {
    // Each result is stored first; joining the calls with && would skip the later ones after a
    // failure and leave their changes unrecorded.
    const bool complexOk = CompareComplexDevices(current, previous);
    const bool simpleOk = CompareSimpleDevices(current, previous);
    const bool channelsOk = CompareChannels(current, previous);
    const bool ok = complexOk && simpleOk && channelsOk;
    report.ReportCheck(DLK_CHECK_IO_DEF, ok);
    return ok;
}
