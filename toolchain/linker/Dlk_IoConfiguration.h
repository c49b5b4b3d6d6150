#pragma once
// On-line change of the I/O configuration: the devices of a resource may
// keep their structure while their parameters change. The configuration of
// the new build ("MdfConf.txt") and the one on the target (its "MdfConf.s.txt"
// copy) are compared element by element; a structural difference makes the
// on-line change impossible, and parameter changes become change records per
// driver, complex device and simple device, from which the image builds its
// table of modified I/O parameters.
//
// Takes: two configurations as the build controller's on-line change manager
// reads them (its reader is handed in; the file format is its own). Leaves:
// the three change maps of the new configuration and the "IO_DEF=" line of
// the link report.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_Records.h"

class Dlk_CLinkReport;

// One I/O configuration of a resource. An index of -1 means none.
struct Dlk_IoConfiguration {
    struct ComplexDevice {
        std::string name, definition, oemParameters;
        int32_t driver = -1;
    };
    struct SimpleDevice {
        std::string name, definition, oemParameters;
        int32_t driver = -1;
        int32_t complexDevice = -1;
    };
    struct Channel {
        std::string name, definition;
        int32_t driver = -1;
        int32_t complexDevice = -1;
        int32_t simpleDevice = -1;
        std::string staticParameters, wiredVariable, oemParameters;
    };
    using ChangeMap = std::map<uint16_t, Dlk_CIoChange>;

    std::vector<ComplexDevice> complexDevices;
    std::vector<SimpleDevice> simpleDevices;
    std::vector<Channel> channels;
    // Filled by the comparison on the new configuration.
    ChangeMap driverChanges, complexDeviceChanges, simpleDeviceChanges;
};

// Reads one configuration file into `into`; true when the file exists and
// its device sections were read.
using Dlk_IoConfigurationReader = std::function<bool(const std::string& path, Dlk_IoConfiguration& into)>;

// folder + "\MdfConf.txt" into `current` and, when that was read,
// folder + "\MdfConf.s.txt" into `previous`; true only when both were read.
// Without a reader nothing is read: no on-line change is tried.
bool Dlk_ReadIoConfigurations(const std::string& folder, const Dlk_IoConfigurationReader& reader,
                              Dlk_IoConfiguration& current, Dlk_IoConfiguration& previous);

// True when the two configurations allow an on-line change. The three
// comparisons always run; the change records go into `current`'s maps and
// the result into the report line "IO_DEF=".
bool Dlk_CompareIoConfigurations(Dlk_IoConfiguration& current, const Dlk_IoConfiguration& previous,
                                 Dlk_CLinkReport& report);
