#pragma once
// A project built by the build library for the simulator, the way the
// workbench builds it before a simulation: one resource whose program runs a
// counter on an on-delay timer, and the load files the workbench prepares
// for the simulator ("QUN<nnn>03": a copy of the configuration module,
// "QUN<nnn>01": the POU modules in download order).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toolchain/controller/tests/RoadTestSupport.h"
#include "simulator/image/Sim_Module.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"

namespace sim_built {

namespace fs = std::filesystem;
using namespace road_test;

constexpr int32_t kTime = 5, kString = 6, kTon = 9;

class BuiltProjectTest : public road_test::RoadProjectTest {
protected:
    // Resource1 (number 1): the program Main counts the periods of a
    // self-resetting 50 ms on-delay timer.
    void AddTimerProgram() {
        const int32_t main = project.AddPou(1, "Clock", kProgram, kSt, 4);
        project.AddVariable("T1", main, kLocal, kTon, kInternal, kInstance);
        project.AddVariable("Periods", main, kLocal, kDint, kInternal);
        project.AddVariable("Run", main, kLocal, kBool, kInternal);
        project.AddVariable("Label", main, kLocal, kString, kInternal);
        Source(res1, "CLOCK",
               "PROGRAM Clock\nT1(IN := NOT T1.Q, PT := T#50ms);\nIF T1.Q THEN\n  Periods := Periods + 1;\nEND_IF;\n"
               "Run := TRUE;\nLabel := 'abc';\nEND_PROGRAM\n");
    }

    // Resource1's I/O: a BOOL input device at index 3 whose channel 2 is
    // wired to the global input Start, a BOOL output device at index 4 whose
    // channel 5 is wired to the global output Lamp, and the program Lamps
    // (POU order `order`) setting Lamp := Start. Only the two wired channels
    // have their I/O symbols, so each device has one channel: the symbols
    // file's group of a device then holds that channel alone, and a reader
    // counts it as the device's first (see PlugWiredLamps).
    void AddWiredLamps(int32_t order) {
        AddLampDevices(order);
        Wire("Start", "%IX3.2", 10, 101);
        Wire("Lamp", "%QX4.5", 11, 102);
    }
    // The same devices plugged as the project database plugs an instance:
    // each of their eight channels has its I/O symbol, numbered by its
    // channel, and an implicit variable "_IO_IX3_0" ... wired to "%IX3.0"
    // ..., except channels 2 and 5, which hold Start and Lamp.
    void PlugWiredLamps(int32_t order) {
        constexpr int32_t kImplicitIo = 4, kChannels = 8;
        AddLampDevices(order);
        struct Device {
            const char* letters;
            int32_t index, instance, device, direction;
            const char* wired;
            int32_t wiredChannel;
        };
        for (const Device& d : {Device{"IX", 3, 10, 101, 1, "Start", 2}, Device{"QX", 4, 11, 102, 2, "Lamp", 5}})
            for (int32_t channel = 0; channel < kChannels; ++channel) {
                const std::string place = d.letters + std::to_string(d.index);
                std::string name = d.wired;
                if (channel != d.wiredChannel) {
                    name = "_IO_" + place + "_" + std::to_string(channel);
                    project.AddVariable(name, 1, kGlobal, kBool, d.direction, kImplicitIo);
                }
                Wire(name, "%" + place + "." + std::to_string(channel), d.instance, d.device, channel);
            }
    }
    void AddLampDevices(int32_t order) {
        constexpr int32_t kInput = 1, kOutput = 2;
        project.AddVariable("Start", 1, kGlobal, kBool, kInput);
        project.AddVariable("Lamp", 1, kGlobal, kBool, kOutput);
        project.AddPou(1, "Lamps", kProgram, kSt, order);
        Source(res1, "LAMPS", "PROGRAM Lamps\nLamp := Start;\nEND_PROGRAM\n");
        project.Run("INSERT INTO [I/O device] (RefDevice, Name, RefDefType, RefDirection, IsSimple, RefTarget, "
                    "DriverName, PackageName) VALUES (101, 'DI8', 1, 1, 1, 1, 'DRV', 'PKG'), "
                    "(102, 'DO8', 1, 2, 1, 1, 'DRV', 'PKG')");
        project.Run("INSERT INTO [Instance of device] (RefInstance, RefDevice, RefResource, [Index], NbOfChannels, "
                    "Virtual, [Order]) VALUES (10, 101, 1, 3, 8, 0, 1), (11, 102, 1, 4, 8, 0, 2)");
    }
    // Wires the variable `name` to the channel at `address` of a device
    // instance; `channel` is the I/O symbol's number.
    void Wire(const std::string& name, const std::string& address, int32_t instance, int32_t device,
              int32_t channel = 0) {
        const std::string number = std::to_string(channel);
        project.Run("UPDATE Symbols SET Wiring = '" + address + "' WHERE Name = '" + name + "'");
        project.Run("INSERT INTO [I/O Symbols] (RefSymbols, Gaina, Gainb, RefInstance, [Order], RefDevice, Gainaf, "
                    "Gainbf, PhysicalOrder) SELECT RefSymbols, 1, 1, " + std::to_string(instance) + ", " + number +
                    ", " + std::to_string(device) + ", 1.0, 1.0, " + number + " FROM Symbols WHERE Name = '" +
                    name + "'");
    }

    // Resource1 is compiled for stepping.
    void EnableStepping() {
        project.Run("UPDATE Resources SET GenerateDebugInfo = 1 WHERE RefResource = 1");
        project.Run("UPDATE POUs SET GenerateDebugInfo = 1");
    }

    // Adds and builds the timer program (Resource1 compiled for stepping when
    // asked); a failed build fails the test with the build's lines.
    void BuildTimerProgram(bool stepping = false) {
        AddTimerProgram();
        if (stepping) EnableStepping();
        std::string dump;
        ASSERT_TRUE(BuildAll(&dump)) << dump;
    }

    // Builds the project; true when the build ended without an error line.
    bool BuildAll(std::string* dump = nullptr) {
        RecordingObserver owner;
        const auto lines = Build(owner);
        if (dump) *dump = Dump(lines);
        const auto ends = owner.Ends();
        return ends.size() == 1 && Tov_PackedErrors(ends[0].counts) == 0;
    }

    static std::vector<char> ReadAll(const std::string& path) { return sim_files::ReadAll(path); }
    static std::vector<std::string> DownloadOrder(const std::string& folder, const std::string& resource) {
        return sim_files::DownloadOrder(folder, resource);
    }

    // Reads the variables of a built resource from its target symbols file.
    void ReadSymbols(const std::string& resource) {
        const std::vector<char> bytes = ReadAll(Sim_FindTargetSymbols(project_, resource));
        symbols = Sim_ReadTargetSymbols(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    // The VA of the one variable named `name`; a name that two POUs (or a
    // POU and the resource) share fails the test: give the POU then.
    uint32_t Va(const std::string& name) const {
        uint32_t found = 0;
        int count = 0;
        for (const auto& [va, v] : symbols.variables)
            if (v.name == name && count++ == 0) found = va;
        if (count == 0) ADD_FAILURE() << name << " is not in the symbols file";
        if (count > 1) ADD_FAILURE() << name << " names " << count << " variables: give its POU";
        return found;
    }
    // The VA of the variable `name` of the POU `pou` ("" for a global).
    uint32_t Va(const std::string& name, const std::string& pou) const {
        for (const auto& [va, v] : symbols.variables)
            if (v.name == name && v.pou == pou) return va;
        ADD_FAILURE() << name << "@" << pou << " is not in the symbols file";
        return 0;
    }

    // The simulator's load files of a resource, as the workbench makes them.
    void PrepareLoadFiles(const std::string& folder, const std::string& resource, int32_t number) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%03X", static_cast<unsigned>(number));
        fs::copy_file(folder + "/" + resource + "_Conf.xws", project_ + "/QUN" + hex + "03",
                      fs::copy_options::overwrite_existing);
        std::ofstream code(project_ + "/QUN" + hex + "01", std::ios::binary | std::ios::trunc);
        for (const std::string& file : DownloadOrder(folder, resource)) {
            const std::vector<char> bytes = ReadAll(folder + "/" + file);
            code.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }

    Sim_TargetSymbols symbols;  // ReadSymbols
};

}  // namespace sim_built
