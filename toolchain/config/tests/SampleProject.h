#pragma once
// The sample resource in the template project's database: Resource1
// (reference 1) on target 1 with its settings, resource parameters and I/O
// devices, and a compile context whose messages the tests read.
#include "toolchain/config/tests/DDC_TestSupport.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ddc_test {

struct SampleProjectTest : ruk_test::ServerProjectTest {
    SampleProjectTest() {
        errors.SetErrorFilePath(kMessageFile);
        ctx.SetErrorService(&errors);
        ctx.SetOutputSink(&sink);
    }

    // The settings, and the parameters Mask (16-bit hexadecimal, number 1),
    // Unset (2) and Mode (16-bit, 3) of the target; no values yet.
    void SettingsRows() const {
        ProjectSql("UPDATE [Resource properties] SET TrigCycles = 1, CyTiming = 50, NbStErrors = 12, ExecMode = 0, "
                   "SFCGain = 3, SFCOffset = 4, OnLineMemory = 70000 WHERE RefResource = 1");
        ProjectSql("INSERT INTO ResPara (RefPara, Name, RefTarget, Number, RefFormat, \"Default\", RefAccess) VALUES "
                   "(901, 'Mask', 1, 1, 2, '0', 1), (902, 'Unset', 1, 2, 1, '0', 1), (903, 'Mode', 1, 3, 1, '0', 1)");
    }

    // "ResPar.cnf" of the settings with the values Mask = FF and
    // Mode = 16#20: the settings, then the parameters by number.
    static std::vector<Rec> SampleResParRecords() {
        return {Name("DEFRES"),
                V16(12), Txt("  * Error checking"),
                V16(1), Txt("  * Start mode"),
                V16(50), Txt("  * Cycle timing"),
                V16(3), Txt("  * SFC Dynamic Evolution Gain factor"),
                V16(4), Txt("  * SFC Dynamic Evolution Offset factor"),
                V16(0), Txt("  * Offset to extended OEM parameters"),
                V32(70000), Txt("  * Memory for on line modification"),
                V16(255), Txt(" * OEM parameter : Mask ; Value : FF"),
                V16(32), Txt(" * OEM parameter : Mode ; Value : 16#20"),
                End()};
    }

    // The simple input device DIN (instance 10, index 0, two channels, OEM
    // parameter Mode = 3) and the board BRD (instance 20, index 1, OEM
    // parameter Rate = 1000) whose member AOUT (instance 21, one channel) is
    // listed before the board; channels SW1 and SW2 (multiplier 2) of DIN,
    // SPEED of AOUT.
    void IoRows() const {
        ProjectSql("INSERT INTO [I/O device] (RefDevice, Name, RefDefType, RefDirection, IsSimple, RefTarget, "
                   "DriverName, PackageName) VALUES (101, 'DIN', 1, 1, 1, 1, 'DRV', 'PKG'), "
                   "(102, 'BRD', 1, 1, 0, 1, 'DRV', 'PKG'), (103, 'AOUT', 4, 2, 1, 1, 'DRV', 'PKG')");
        ProjectSql("INSERT INTO [Instance of device] (RefInstance, RefDevice, RefResource, [Index], NbOfChannels, "
                   "Virtual, [Order]) VALUES (10, 101, 1, 0, 2, 0, 1), (20, 102, 1, 1, 0, 0, 2), "
                   "(21, 103, 1, 1, 1, 0, 0)");
        ProjectSql("INSERT INTO ComplexInstanceList (RefCpxInstance, RefSpleInstance, [Order]) VALUES (20, 21, 0)");
        ProjectSql("INSERT INTO [OEM parameter] (RefOemParameter, Name, RefDevice, Number, RefFormat) VALUES "
                   "(201, 'Mode', 101, 1, 1), (202, 'Rate', 102, 1, 3)");
        ProjectSql("INSERT INTO [Instance of Oem parameters] (RefInstance, RefOemParameter, Value) VALUES "
                   "(10, 201, '3'), (20, 202, '1000')");
        Channel(1001, "SW1", 1, 1, "%IX0.0", 10, 101, 1, 1, 0);
        Channel(1002, "SW2", 1, 1, "%IX0.1", 10, 101, 2, 1, 1);
        Channel(1003, "SPEED", 4, 2, "%QD1.0.0", 21, 103, 1, 1, 0);
    }

    // A channel variable of the resource wired to a device instance.
    void Channel(int32_t symbol, const std::string& name, int32_t type, int32_t direction, const std::string& wiring,
                 int32_t instance, int32_t device, int32_t multiplier, int32_t divisor, int32_t order) const {
        const std::string s = std::to_string(symbol);
        ProjectSql("INSERT INTO Symbols (RefSymbols, Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                   "RefDirection, Wiring) VALUES (" + s + ", '" + name + "', 1, 1, 1, " + std::to_string(type) +
                   ", " + std::to_string(direction) + ", '" + wiring + "')");
        ProjectSql("INSERT INTO [I/O Symbols] (RefSymbols, Gaina, Gainb, RefInstance, [Order], RefDevice, Gainaf, "
                   "Gainbf, PhysicalOrder) VALUES (" + s + ", " + std::to_string(multiplier) + ", " +
                   std::to_string(divisor) + ", " + std::to_string(instance) + ", " + std::to_string(order) + ", " +
                   std::to_string(device) + ", 1.0, 1.0, " + std::to_string(order) + ")");
    }

    // The messages posted so far, as (module, number).
    std::vector<std::pair<int32_t, int32_t>> Posted() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Tov_OutputLine& l : sink.lines) out.emplace_back(l.module, l.number);
        return out;
    }

    ERR_CError errors;
    Tov_CCollectingSink sink;
    cls_gclb0ctx ctx;
};

}  // namespace ddc_test
