// The variable dictionaries of a generation-3 project: the resource's global
// variables of the fixture resource (the two analog channels of table 1, a C
// conversion function, timers, messages, block instances) and the checks of
// an application POU.
#include "toolchain/gen3/Vmo3GenCDico.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace {

using namespace gen3_test;

Vmo3_Variable Var(const std::string& name, int32_t type, int32_t kind = 1) {
    Vmo3_Variable v;
    v.name = name;
    v.type = type;
    v.kind = kind;
    return v;
}

class DicoTest : public Gen3Test {
protected:
    DicoTest() {
        Vmo3GenCConvTable table;
        table.number = 1;
        table.name = "Table1";
        table.symbols = {11, 12};
        tables.push_back(table);
    }
    Vmo3_TableList tables;
    Vmo3_PouItems conversions = {{0, "SCALE", 900}};
    Vmo3_PouItems firstBlocks = {{0, "TON", 300}};
    Vmo3_PouItems secondBlocks = {{0, "CTU", 301}};
};

TEST_F(DicoTest, GlobalsGoIntoTheFilesOfTheirClasses) {
    std::vector<Vmo3_Variable> globals;
    globals.push_back(Var("RUN", 1));
    globals.back().retain = 1;
    globals.back().direction = 1;
    globals.back().initialValue = "TRUE";
    globals.push_back(Var("STOPPED", 1));
    globals.back().initialValue = "true";
    globals.push_back(Var("LEVEL", 3));
    globals.back().symbol = 11;
    globals.back().direction = 1;
    globals.push_back(Var("FLOW", 4));
    globals.back().symbol = 12;
    globals.back().direction = 2;
    globals.back().userAddress = "0010";
    globals.back().initialValue = "1.5";
    globals.push_back(Var("SCALE", 3));
    globals.push_back(Var("VALUES", 3));
    globals.back().hasDimension = 1;
    globals.back().dimensionStart = 1;
    globals.back().dimensionEnd = 10;
    globals.push_back(Var("DELAY", 5));
    globals.back().retain = 1;
    globals.back().direction = 2;
    globals.back().initialValue = "T#5s";
    globals.push_back(Var("TEXT", 6));
    globals.back().stringSize = 20;
    globals.back().initialValue = "'hello'";
    globals.push_back(Var("T1", 300, 2));
    globals.push_back(Var("C1", 301, 2));
    globals.push_back(Var("LOST", 999, 2));  // a block in neither list: no line
    // An old dictionary of the folder goes first.
    std::ofstream(root / "OUT" / "OLD.DLO") << "#B[1]%+X0000%OLD%%%\r\n";

    Vmo3GenCAppliDico writer(&error, &window);
    EXPECT_EQ(writer.WriteGlobalDictionaries(Out(), globals, firstBlocks, tables, conversions, secondBlocks), 1);
    EXPECT_TRUE(window.lines.empty());
    EXPECT_FALSE(fs::exists(root / "OUT" / "OLD.DLO"));
    EXPECT_EQ(Output("APPLI.DLO"), CrLf({"#B[1]%RI0000%RUN%%%", "=1", "#B[1]%+X0000%STOPPED%%%", "=0"}));
    EXPECT_EQ(Output("APPLI.DCO"),
              CrLf({"#A[1]%+I0000%LEVEL%%I0%1%", "#A[1]%+O0010%FLOW%%F0%1%", "=1.5",
                    "#A[1]%+X0000%SCALE%%I0%127%", "#A[10]%+X0000%VALUES%%I0%0%"}));
    EXPECT_EQ(Output("APPLI.DTE"), CrLf({"#T[1]%RX0000%DELAY%", "=T#5s"}));
    EXPECT_EQ(Output("APPLI.DME"), CrLf({"#M[1]%+X0000%TEXT%20%", "=hello"}));
    EXPECT_EQ(Output("APPLI.DFB"), CrLf({"#F[1]%+X0000%T1%TON%", "#F[1]%+X0000%C1%CTU%"}));
}

TEST_F(DicoTest, ChecksOfAnApplicationPouReportAndStillWrite) {
    std::vector<Vmo3_Variable> locals;
    locals.push_back(Var(std::string(40, 'N'), 1));
    locals.push_back(Var("BIG", 3));
    locals.back().hasDimension = 1;
    locals.back().dimensionEnd = 255;  // 256 elements
    locals.push_back(Var("WIRED", 3));
    locals.back().wiring = "%IX1.1";
    locals.push_back(Var("LEVEL", 3));
    locals.back().symbol = 11;
    locals.push_back(Var("SCALE", 4));
    locals.back().symbol = 12;  // in table 1 and named like a conversion function
    locals.push_back(Var("ODD", 8));
    Vmo3GenCPouDico writer(&error, &window);
    EXPECT_EQ(writer._WritePouDictionary(Out(), locals, "Pump", firstBlocks, tables, conversions, secondBlocks), 0);
    const std::string longName(40, 'N');
    EXPECT_EQ(window.Texts(),
              (std::vector<std::string>{
                  Report("Pump: " + longName + ": A variable name may have at most 32 characters on a generation-3 target"),
                  Report("Pump: BIG: An array may have at most 255 elements on a generation-3 target"),
                  Report("Pump: WIRED: A variable of a POU cannot be wired on a generation-3 target"),
                  Report("Pump: SCALE: The variable is in a conversion table and named like a C conversion function"),
                  Report("Pump: ODD: The type of the variable is not known to generation-3 targets")}));
    // Files are named by the POU in upper case; a POU keeps long names whole.
    EXPECT_EQ(Output("PUMP.DLO"), CrLf({("#B[1]%+X0000%" + longName + "%%%").c_str()}));
    EXPECT_EQ(Output("PUMP.DCO"),
              CrLf({"#A[256]%+X0000%BIG%%I0%0%", "#A[1]%+X0000%WIRED%%I0%0%", "#A[1]%+X0000%LEVEL%%I0%1%",
                    "#A[1]%+X0000%SCALE%%F0%0%"}));
}

// More than 128 C conversion functions: each analog variable of an
// application POU says so, the resource's globals once, a library POU not.
TEST_F(DicoTest, TooManyCConversionFunctionsAreReportedOutsideLibraries) {
    Vmo3_PouItems many;
    for (int32_t i = 0; i < 129; ++i) many.push_back({i, "CONV" + std::to_string(i), 1000 + i});
    const std::vector<Vmo3_Variable> analog = {Var("A", 3), Var("B", 4), Var("C", 1)};
    const std::string line = Report("C conversions functions: A generation-3 resource has at most 128 C conversion "
                                    "functions");
    const struct {
        Vmo3_DicoOwner owner;
        int32_t result;
        std::vector<std::string> lines;
    } cases[] = {
        {Vmo3_DicoOwner::LibraryPou, 1, {}},
        {Vmo3_DicoOwner::ApplicationPou, 0, {line, line}},
        {Vmo3_DicoOwner::Globals, 0, {line}},
    };
    for (const auto& c : cases) {
        window.lines.clear();
        Vmo3GenCPouDico writer(&error, &window);
        EXPECT_EQ(writer.WriteDictionary(c.owner, Out(), "P", "P", analog, tables, many, firstBlocks, secondBlocks),
                  c.result)
            << static_cast<int>(c.owner);
        EXPECT_EQ(window.Texts(), c.lines) << static_cast<int>(c.owner);
    }
}

}  // namespace
