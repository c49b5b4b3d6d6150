#pragma once
// The I/O connection file APPLI.CNX of a generation-3 project: one block per
// board of the resource (its key, kind, direction, channels, the names of
// its channel symbols and its OEM parameters), complex devices as groups.
#include <cstdint>
#include <functional>
#include <string>

#include "toolchain/gen3/Vmo3GenReport.h"

class DDI_CDbInterface;
class Ruk_CObList;

// Where the connection file finds the devices of the resource.
struct Vmo3_DeviceSource {
    const Ruk_CObList* devices = nullptr;  // Ruk_CQDeviceForResource
    std::function<const Ruk_CObList*(int32_t device)> oemParameters;        // Ruk_CTOemParameters
    std::function<const Ruk_CObList*(int32_t instance)> instanceParameters; // Ruk_CTInstanceOfOemParameters
    std::function<const Ruk_CObList*(int32_t instance)> symbols;            // Ruk_CQIOSymbolsAndSymbols
    static Vmo3_DeviceSource Of(const DDI_CDbInterface& db);
};

class Vmo3GenCAppliCnx : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;
    // `instances` (Ruk_CTInstanceOfDevice) in their order, `members`
    // (Ruk_CTComplexInstList) the boards inside complex devices. 1 when no
    // check failed and the file was written.
    int32_t CreateAppliCnx(const std::string& folder, const Vmo3_DeviceSource& source,
                           const Ruk_CObList& instances, const Ruk_CObList& members, int32_t resource);
};
