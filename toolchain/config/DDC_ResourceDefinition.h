#pragma once
// The resource definition data file "\ResPar.cnf" (DrsCDefRes) and the module
// header data file "\Header" (DhcCHeader) of a resource.
//
// Takes: the resource's settings and OEM parameters (checked, see
// DDC_OemParameter.h); the target name and the compilation version. Leaves:
// the two tagged record files, each written whole or not at all; a file that
// cannot be written is reported with its path. Needs before: nothing (the
// build controller writes the header after the global variable file and the
// resource definition last).
#include "toolchain/config/DDC_OemParameter.h"

#include <cstdint>
#include <ctime>
#include <string>

class cls_gclb0ctx;

// Results of the data file writers.
enum : int32_t {
    DDC_WRITTEN = 0,
    DDC_FILE_FAILED = 1,  // the file cannot be created or written whole
    DDC_VALUE_REFUSED = 2,  // a value does not fit its record: nothing written
};

// The settings of a resource that its definition file carries.
struct DrsCResourceSettings {
    int32_t errorChecking = 0;   // NbStErrors
    int32_t startMode = 0;       // 1 "Cycle to cycle", 0 "Real time"
    int32_t cycleTiming = 0;     // ms when the cycle is triggered, else 0
    int32_t sfcGain = 0;
    int32_t sfcOffset = 0;
    int32_t extendedOemOffset = 0;
    int32_t onLineMemory = 0;    // 32-bit
};

class DrsCDefRes {
public:
    virtual ~DrsCDefRes() = default;
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }

    // Writes the file anew: DDC_WRITTEN, DDC_FILE_FAILED, or DDC_VALUE_REFUSED
    // when a 16-bit setting lies outside -32768 to 65535 (reported with its
    // name) or a parameter does not convert.
    int32_t GenerateResParFile(const std::string& path, const DrsCResourceSettings& settings,
                               const DopCOemList& parameters);

private:
    cls_gclb0ctx* m_pCtx = nullptr;
};

class DhcCHeader {
public:
    virtual ~DhcCHeader() = default;
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }
    // The compilation date written (seconds since 1970); the clock by default.
    void SetClock(std::time_t (*clock)(std::time_t*)) { m_clock = clock; }
    // The clock of every header given none of its own: the wall clock, unless
    // a caller that runs whole builds and compares their files fixes the date
    // for the process; nullptr gives the wall clock back.
    static void SetDefaultClock(std::time_t (*clock)(std::time_t*));

    // DDC_WRITTEN or DDC_FILE_FAILED.
    int32_t GenerateHeaderFile(const std::string& path, const std::string& targetName, int32_t formatVersion,
                               int32_t compilationVersion, int32_t userVersion);

private:
    cls_gclb0ctx* m_pCtx = nullptr;
    std::time_t (*m_clock)(std::time_t*) = nullptr;
};
