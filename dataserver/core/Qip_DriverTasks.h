// The auxiliary programs some exchange-layer drivers need (the communication
// server of the TCP/IP and serial drivers), started once per server run for
// the drivers of the first network configuration loaded, and the driver
// configuration data that configuration hands to the exchange layer.
//
// The drivers' names come from the project's network configuration; they
// are only keys of "Qip.INI" [TASK]. What runs is what the installation's
// ini file names there, and only a plain program name found in the server's
// own folder (the installation's binaries folder): nothing is ever started
// from a name or a path read in project data.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VmoSys/VmoSys.h"

// The result of a network configuration without a driver table.
inline constexpr int32_t QIP_NO_DRIVER_TABLE = 534;

class Qip_CDriverTasks {
public:
    // The exchange layer knows at most this many drivers.
    static constexpr size_t kMaxDrivers = 6;

    struct Entry {
        uint32_t notifSignal = 0;  // the signal the notification handler was installed with
        strDsysNotifHdl notifHandle{};
        pid_t process = 0;  // 0: none
    };

    // `iniPath`: the server's "Qip.INI"; `programFolder`: where the programs
    // are; `notifRoutine`: the server's notification handler (none: not
    // installed).
    Qip_CDriverTasks(std::string iniPath, std::string programFolder, dsysNotifRoutine notifRoutine);

    // Runs once (a later call gives 0 at once): for each driver of the
    // configuration block (`size` bytes) starts its program, passes its
    // configuration data to the exchange layer and installs the
    // notification handler. 0, or 534 when the block has no driver table
    // (or one that does not fit in the block). Takes the exchange lock for
    // the configuration data: the caller must not hold it.
    int32_t Start(const uint8_t* block, uint32_t size);
    // Ends the programs (unless [TASK] "KillTask" is "NO") and uninstalls
    // the handler. 0.
    int32_t Stop();

    const std::vector<Entry>& Entries() const { return entries_; }
    bool KillTasks() const { return killTasks_; }

private:
    struct Driver {
        std::string name;
        std::vector<uint8_t> data;
    };
    bool ReadDrivers(const uint8_t* block, uint32_t size, std::vector<Driver>* drivers) const;
    pid_t StartProgram(const std::string& driverName) const;
    void Configure(const Driver& driver) const;
    void InstallHandler(Entry* entry, bool* installed) const;

    std::string iniPath_;
    std::string programFolder_;
    dsysNotifRoutine notifRoutine_;
    bool started_ = false;
    bool killTasks_ = true;
    std::vector<Entry> entries_;
};

// The process's driver tasks: DriverTasksSetup once at start-up, then
// StartDriverTasks when a client's network configuration is loaded (the
// first argument is not used) and StopDriverTasks at shutdown.
void DriverTasksSetup(const std::string& iniPath, dsysNotifRoutine notifRoutine);
int32_t StartDriverTasks(const char* unused, const uint8_t* block, uint32_t size);
int32_t StopDriverTasks();
