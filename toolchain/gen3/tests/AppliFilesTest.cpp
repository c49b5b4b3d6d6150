// The application files of a generation-3 project for a fixture resource
// (ST, FBD and SFC programs, a function, a function block, two analog
// channels converted by 1/2 and 2/4, defined words), against texts written
// by hand.
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/base/Ruk_Object.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "toolchain/gen3/Vmo3GenCAppliFiles.h"
#include "toolchain/gen3/Vmo3GenCConvTables.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace {

using namespace gen3_test;

constexpr int32_t kResource = 7;

class AppliFilesTest : public Gen3Test {
protected:
    DDI_CPouEntry* AddPou(const std::string& name, uint8_t kind, int32_t language) {
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strName = name;
        entry->m_ucKind = kind;
        entry->m_lLanguage = language;
        entry->m_lRefResource = kResource;
        entry->m_lRefPou = static_cast<int32_t>(entries.size()) + 1;
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_RefPOUs = entry->m_lRefPou;
        row->m_Name = name;
        rows.AddTail(std::move(row));
        entries.push_back(std::move(entry));
        return entries.back().get();
    }
    std::vector<DDI_CPouEntry*> List() const {
        std::vector<DDI_CPouEntry*> list;
        for (const auto& e : entries) list.push_back(e.get());
        return list;
    }
    // The fixture's POUs: two cyclic programs, a chart with a child chart,
    // a function and a function block.
    void AddFixturePous() {
        AddPou("MAIN", DDI_POU_PROGRAM, 2);
        AddPou("CALC", DDI_POU_PROGRAM, 5);
        DDI_CPouEntry* chart = AddPou("CHART", DDI_POU_MAIN_CHART, 1);
        DDI_CPouEntry* child = AddPou("SUB", DDI_POU_CHILD_CHART, 1);
        chart->m_children.push_back(child);
        AddPou("ADDER", DDI_POU_FUNCTION, 2);
        AddPou("TIMER1", DDI_POU_FUNCTION_BLOCK, 5);
    }

    std::vector<std::unique_ptr<DDI_CPouEntry>> entries;
    Ruk_CObList rows;
};

TEST_F(AppliFilesTest, TheHierarchyPutsEachProgramInItsSection) {
    AddFixturePous();
    // A POU of another resource is not written.
    AddPou("OTHER", DDI_POU_PROGRAM, 2)->m_lRefResource = kResource + 1;
    Vmo3GenCAppliHie writer(&error, &window);
    EXPECT_EQ(writer.CreateAppliHie(Out(), kResource, List(), rows), 1);
    EXPECT_EQ(Output("APPLI.HIE"),
              CrLf({"_section=_begin {", "MAIN(_ST)", "CALC(_FBD)", "}", "",
                    "_section=_sequential {", "CHART(_SFC) {", "SUB(_SFC)", "}", "}", "",
                    "_section=_end {", "}", "", "_section=_functions {", "ADDER(_ST)", "}", "",
                    "_section=_fblocks {", "TIMER1(_FBD)", "}"}));
    EXPECT_TRUE(window.lines.empty());
}

TEST_F(AppliFilesTest, ACyclicProgramBetweenChartsIsReported) {
    AddPou("FIRST", DDI_POU_MAIN_CHART, 1);
    AddPou("LOOSE", DDI_POU_PROGRAM, 2);
    AddPou("LAST", DDI_POU_MAIN_CHART, 7);
    Vmo3GenCAppliHie writer(&error, &window);
    EXPECT_EQ(writer.CreateAppliHie(Out(), kResource, List(), rows), 0);
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{
                                  Report("LOOSE: A cyclic program lies between sequential programs")}));
    EXPECT_EQ(Output("APPLI.HIE"),
              CrLf({"_section=_begin {", "}", "", "_section=_sequential {", "FIRST(_SFC)", "}", "",
                    "_section=_end {", "LOOSE(_ST)", "LAST(_FC)", "}", "", "_section=_functions {",
                    "}", "", "_section=_fblocks {", "}"}));
}

TEST_F(AppliFilesTest, AnalogChannelsOfEqualGainShareOneTable) {
    Ruk_CObList devices, symbols;
    auto device = std::make_unique<Ruk_CQDeviceForResource>();
    device->m_RefInstance = 40;
    devices.AddTail(std::move(device));
    struct Channel {
        int32_t symbol, type, gaina, gainb, offset;
    };
    // Gains 1/2 and 2/4 are equal; 2/2 and a BOOL channel need no table.
    for (const Channel& c : {Channel{11, 3, 1, 2, 0}, Channel{12, 4, 2, 4, 0}, Channel{13, 3, 2, 2, 0},
                             Channel{14, 1, 1, 2, 0}, Channel{15, 3, 1, 1, 100}}) {
        auto row = std::make_unique<Ruk_CQIOSymbolsAndSymbols>();
        row->m_RefSymbols = c.symbol;
        row->m_RefDefType = c.type;
        row->m_Gaina = c.gaina;
        row->m_Gainb = c.gainb;
        row->m_Offset = c.offset;
        symbols.AddTail(std::move(row));
    }
    Vmo3GenCConvTables builder(&error, &window);
    Vmo3_TableList tables;
    EXPECT_EQ(builder.BuildTables(devices, [&](int32_t instance) { return instance == 40 ? &symbols : nullptr; },
                                  tables),
              1);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].symbols, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(tables[1].symbols, (std::vector<int32_t>{15}));
    EXPECT_EQ(Vmo3GenCConvTables::WriteAppliTcn(Out(), tables), 1);
    EXPECT_EQ(Output("APPLI.TCN"),
              CrLf({"@VIRNOC5T", "#N=Table1:1", "#P=-3.27670e+004,-1.63835e+004",
                    "#P=3.27670e+004,1.63835e+004", "#N=Table2:2", "#P=-3.27670e+004,-3.26670e+004",
                    "#P=3.26670e+004,3.27670e+004", "@END_VIRNOC5T"}));
}

TEST(ConvTablePoints, TheLineIsClippedToTheSquare) {
    struct Case {
        double gain, offset, x1, y1, x2, y2;
    };
    const Case cases[] = {
        {2, 0, -16383.5, -32767, 16383.5, 32767},
        {0, 5, -32767, 5, 32767, 5},
        {-1, 0, -32767, 32767, 32767, -32767},
    };
    for (const Case& c : cases) {
        double x1, y1, x2, y2;
        Vmo3GenCConvTables::_ComputePoints(c.gain, c.offset, x1, y1, x2, y2);
        EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{c.x1, c.y1, c.x2, c.y2}))
            << c.gain << " " << c.offset;
    }
    EXPECT_EQ(Vmo3_FormatPoint(0.0), "0.00000e+000");
    EXPECT_EQ(Vmo3_FormatPoint(1.5e-120), "1.50000e-120");
}

TEST_F(AppliFilesTest, TargetOptionsAndEquivalencesOfTheResource) {
    Ruk_CObList resources;
    auto record = std::make_unique<Ruk_CTResourceProperties>();
    record->m_RefResource = kResource;
    record->m_SimulationCode = 0;
    record->m_CyTiming = 65536;
    record->m_NbStErrors = 16;
    record->m_ExecMode = 1;
    record->m_MemRetain = "RAM";
    record->m_EmbedSource = 1;
    resources.AddTail(std::move(record));
    const Vmo3_PropertyList properties = {
        {"CompilerNbPass", "false"}, {"Other", "X"}, {"CompilerConstant", "FALSE"}, {"CompilerBDD", "TRUE"}};
    EXPECT_EQ(Vmo3GenCAppliTgt::CreateAppliTgt(Out(), properties, resources, kResource, 1, 0, "VM3",
                                               root.string() + "/", ""),
              1);
    EXPECT_EQ(Output("APPLI.TGT"), CrLf({"Target=VMO86M", "NbPass=2", "Constant=NO", "BDD=YES"}));
    EXPECT_EQ(Vmo3GenCAppliTgt::CreateAppliTgt(Out(), properties, resources, kResource + 1, 1, 0, "VM3",
                                               root.string() + "/", ""),
              0);

    Vmo3GenCAppliOpt options(&error, &window);
    EXPECT_EQ(options.CreateAppliOpt(Out(), resources), 0);
    EXPECT_EQ(Output("APPLI.OPT"), CrLf({"cc_mode=0", "cycle_timing=65536", "error_checking=16", "backup=RAM"}));
    EXPECT_EQ(window.Texts(), (std::vector<std::string>{Report("The cycle time may be at most 65535")}));

    EXPECT_EQ(Vmo3GenCAppliRuv::CreateAppliRuv(Out(), resources), 1);
    EXPECT_EQ(Output("appli.ruv"),
              CrLf({"RUV=1", "TXT=0", "DP1=0", "DRV=0", "HIS=0", "PYX=0", "DLS=0", "IGP=0"}));

    DDI_DefinedWordMap words;
    words["LIMIT"] = {"LIMIT", "100"};
    words["SPEED"] = {"SPEED", "2.5"};
    words["SYS_TCOUNT"] = {"SYS_TCOUNT", "1"};
    Vmo3GenCAppliEqv equivalences(&error, &window);
    EXPECT_EQ(equivalences.CreateAppliEqv(Out(), words), 1);
    EXPECT_EQ(Output("APPLI.EQV"), CrLf({"#define LIMIT 100 (**)", "#define SPEED 2.5 (**)"}));
    EXPECT_EQ(equivalences.CreateAppliEqv(Out(), {}), 1);
    EXPECT_FALSE(fs::exists(root / "OUT" / "APPLI.EQV"));

    EXPECT_EQ(Vmo3GenCAppliDrc::CreateAppliDrc(Out(), {}), 1);
    EXPECT_EQ(Output("APPLI.DRC"),
              CrLf({"(* Empty Resource File created by Velmora 5 *)",
                    "(* You can insert the necessary code in this file and it won't be replaced by "
                    "Velmora 5 *)"}));
    EXPECT_EQ(Vmo3GenCAppli300::CreateAppli300(Out()), 1);
    EXPECT_EQ(Output("APPLI.300"), "t# timers");
}

}  // namespace
