// The connection file APPLI.CNX: a complex device with two boards, an
// analog board with its channel symbols, board keys and OEM parameters.
#include <map>

#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "toolchain/gen3/Vmo3GenCAppliCnx.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace appli_cnx_test {

using namespace gen3_test;

constexpr int32_t kResource = 7;

class AppliCnxTest : public Gen3Test {
protected:
    void Device(int32_t device, const std::string& name, int32_t simple, int32_t type, int32_t index,
                int32_t channels, int32_t instance) {
        auto row = std::make_unique<Ruk_CQDeviceForResource>();
        row->m_RefDevice = device;
        row->m_Name = name;
        row->m_IsSimple = simple;
        row->m_RefDefType = type;
        row->m_RefDirection = 1;
        row->m_Index = index;
        row->m_NbOfChannels = channels;
        row->m_RefInstance = instance;
        row->m_DriverName = "DRV";
        row->m_PackageName = "PKG";
        devices.AddTail(std::move(row));
        auto entry = std::make_unique<Ruk_CTInstanceOfDevice>();
        entry->m_RefInstance = instance;
        entry->m_RefResource = kResource;
        instances.AddTail(std::move(entry));
    }
    void Definition(int32_t device, int32_t reference, const std::string& name, int32_t format, int32_t access) {
        auto row = std::make_unique<Ruk_CTOemParameters>();
        row->m_RefOemParameter = reference;
        row->m_Name = name;
        row->m_RefFormat = format;
        row->m_RefAccess = access;
        definitions[device].AddTail(std::move(row));
    }
    void Value(int32_t instance, int32_t reference, const std::string& value) {
        auto row = std::make_unique<Ruk_CTInstanceOfOemParameters>();
        row->m_RefOemParameter = reference;
        row->m_Value = value;
        values[instance].AddTail(std::move(row));
    }
    Vmo3_DeviceSource Source() {
        Vmo3_DeviceSource source;
        source.devices = &devices;
        source.oemParameters = [this](int32_t d) { return &definitions[d]; };
        source.instanceParameters = [this](int32_t i) { return &values[i]; };
        source.symbols = [this](int32_t i) { return &symbols[i]; };
        return source;
    }

    Ruk_CObList devices, instances, members;
    std::map<int32_t, Ruk_CObList> definitions, values, symbols;
};

TEST_F(AppliCnxTest, BoardsOfAComplexDeviceAreNumberedInItsGroup) {
    Device(1, "RACK", 0, 1, 2, 0, 100);
    Device(2, "DI8", 1, 1, 0, 8, 101);
    Device(2, "DI8", 1, 1, 1, 8, 102);
    Device(3, "AI2", 1, 3, 5, 2, 103);
    for (int32_t board : {101, 102}) {
        auto member = std::make_unique<Ruk_CTComplexInstList>();
        member->m_RefSpleInstance = board;
        members.AddTail(std::move(member));
    }
    Definition(2, 10, "OEMKEY", 2, 1);
    Definition(2, 11, "RATE", 1, 3);
    Definition(3, 20, "oemkey", 4, 1);
    Value(101, 10, "0001");
    Value(101, 11, "50");
    Value(102, 10, "0000");  // zeros only: no range check
    Value(102, 11, "60");
    Value(103, 20, "10000");  // 0x10000 is out of range
    for (const auto& [name, instance] : {std::pair<const char*, int32_t>{"LEVEL", 1}, {"", 4}}) {
        auto symbol = std::make_unique<Ruk_CQIOSymbolsAndSymbols>();
        symbol->m_Name = name;
        symbol->m_RefVarInstance = instance;
        symbols[103].AddTail(std::move(symbol));
    }
    Vmo3GenCAppliCnx writer(&error, &window);
    EXPECT_EQ(writer.CreateAppliCnx(Out(), Source(), instances, members, kResource), 0);
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{Report("5: DRV: PKG: The board key must lie between 1 and FFFF")}));
    EXPECT_EQ(Output("APPLI.CNX"),
              CrLf({"@AGEC0", "@GROUP", "2:RACK", "@ENDGROUP",
                    "@BRD", "2-0:DI8", "R:B:+I:1:8:0001", "@PARAM", "#WH:RATE,50", "@ENDBRD",
                    "@BRD", "2-1:DI8", "R:B:+I:1:8:0000", "@PARAM", "#WH:RATE,60", "@ENDBRD",
                    "@BRD", "5:AI2", "R:A:+I:1:2:10000", "LEVEL", "#", "@PARAM", "@ENDBRD", "@ENDAGEC0"}));
}

TEST_F(AppliCnxTest, ABoardWithoutKeyIsLeftOut) {
    Device(2, "DO16", 1, 1, 3, 16, 101);
    Definition(2, 11, "RATE", 1, 3);
    Value(101, 11, "50");
    Vmo3GenCAppliCnx writer(&error, &window);
    EXPECT_EQ(writer.CreateAppliCnx(Out(), Source(), instances, members, kResource), 0);
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{Report("DO16: The board has no parameter OEMKEY")}));
    EXPECT_EQ(Output("APPLI.CNX"), CrLf({"@AGEC0", "@ENDAGEC0"}));
}

}  // namespace appli_cnx_test
