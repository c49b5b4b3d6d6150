#pragma once
// The fixture of the device and wiring tests: the project template with an
// I/O device of the simulator target (device 50 "DI8": BOOL inputs, 1 to 8
// channels) and a helper that adds device instances to resource 1 through
// the data server (which creates their channels).
#include <string>

#include "database/server/tests/Ruk_DsElementsFixture.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"

class Ruk_DsIOTest : public Ruk_DsElementsTest {
protected:
    void SetUp() override {
        Ruk_DsElementsTest::SetUp();
        if (HasFatalFailure()) return;
        Sql("INSERT INTO [I/O device] ([RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], "
            "[NbMaxChannel], [IsSimple], [RefTarget], [DriverName], [PackageName]) "
            "VALUES (50, 'DI8', 1, 1, 1, 8, 1, 1, 'drv', 'pkg')");
    }

    // Adds an instance of `device` to resource 1; its key.
    int32_t AddInstance(int32_t device, int32_t index, int32_t channels) {
        Ruk_CTInstanceOfDevice row;
        row.m_RefDevice = device;
        row.m_RefResource = 1;
        row.m_Index = index;
        row.m_NbOfChannels = channels;
        EXPECT_EQ(Server().DsAddOrPutDevice(row, 0), 1);
        return row.m_RefInstance;
    }

    // Adds a global variable of resource 1; its key.
    int32_t AddVariable(const std::string& name, int32_t type = 1, int32_t direction = 1,
                        int hasDimension = 0) {
        Sql("INSERT INTO [Symbols] ([Name], [RefVarInstance], [RefResourcePOU], [RefScope], [RefDefType], "
            "[RefAttribute], [RefDirection], [Wiring], [HasDimension], [Order]) VALUES ('" +
            name + "', 1, 1, 1, " + std::to_string(type) + ", 1, " + std::to_string(direction) + ", '', " +
            std::to_string(hasDimension) + ", 100)");
        return static_cast<int32_t>(Scalar("SELECT MAX([RefSymbols]) FROM [Symbols]"));
    }

    int64_t SymbolKey(const std::string& name) {
        return Scalar("SELECT [RefSymbols] FROM [Symbols] WHERE [Name] = '" + name + "'");
    }
    std::string Wiring(int64_t symbol) {
        return Text("SELECT [Wiring] FROM [Symbols] WHERE [RefSymbols] = " + std::to_string(symbol));
    }
    // The symbol on channel `order` of an instance (-1: no channel row).
    int64_t OnChannel(int32_t instance, int32_t order) {
        return Scalar("SELECT [RefSymbols] FROM [I/O Symbols] WHERE [RefInstance] = " + std::to_string(instance) +
                      " AND [Order] = " + std::to_string(order));
    }
    int64_t Count(const std::string& sql) { return Scalar("SELECT COUNT(*) " + sql); }
};
