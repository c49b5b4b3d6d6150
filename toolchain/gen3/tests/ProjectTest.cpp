// A whole generation-3 project written for a fixture resource (ST, FBD and
// SFC programs, two analog channels converted by 1/2 and 2/4, defined
// words) and compared, file by file, with the files written by hand in
// tests/golden/RES1.
#include <map>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/TestEnv.h"
#include "toolchain/gen3/Ruk_VmoIni.h"
#include "toolchain/gen3/Vmo3GenCProject.h"
#include "toolchain/gen3/tests/Gen3TestSupport.h"

namespace gen3_project_test {

using namespace gen3_test;

// Builds a complete resource, with sources on disk and database rows in memory, and has the
// project writer turn it into a generation-3 project folder. Ruk_CVmoIni must prepare the folders
// first, since CreateProject takes that object. The project data mostly points into the fixture's
// lists, so it is valid only while the fixture lives, and a list changed after Fixture is seen by
// the writer. One test compares the result with the golden files; the other two spoil the same
// data and check the messages, the error count and what is still written.
constexpr int32_t kResource = 7;

const char* const kMain =
    "PROGRAM MAIN\n#info= ST\nCOUNT := COUNT + 1;\nIF LEVEL > LIMIT THEN RUN := VMO3_SYSTEM(1); END_IF;\n"
    "#end_info\nEND_PROGRAM\n";
// The line B1 1 gain has text after its number, which the box pass drops, and xor has to become
// the sign =1.
const char* const kCalc = "PROGRAM CALC\n#info= FBD\nBOX=xor\nB1 1 gain\n#end_info\nEND_PROGRAM\n";
// The jump ends at 32 12, the coordinates of GS1, so the chart loops back to its initial step.
const char* const kChart =
    "PROGRAM CHART\n#info= SFC\n\n"
    "INITIAL_STEP GS1 :\nN (FILL);\n#info= COORD\n[ 32 , 12 ]\n#end_info\nEND_STEP\n"
    "ACTION FILL :\n#info= ST\nPUMP := TRUE;\n#end_info\nEND_ACTION\n"
    "TRANSITION T1\nFROM GS1\nTO GS2 :\n#info= ST\nLEVEL > 80\n#end_info\n#info= COORD\n[ 32 , 36 ]\n"
    "#end_info\nEND_TRANSITION\n"
    "STEP GS2 :\n\n#info= COORD\n[ 32 , 60 ]\n#end_info\nEND_STEP\n"
    "#info= JUMP\nCOORD= 32 72\nCOORD= 32 76\nCOORD= 32 80\nCOORD= 32 12\nFROM= 2 GS2\n#end_info\n"
    "END_PROGRAM\n";

class Gen3ProjectTest : public Gen3Test {
protected:
    // The folder is kept short on purpose. A long project path would get a substituted drive, and
    // the message about it would break the tests that expect an empty window or an exact list of
    // messages.
    Gen3ProjectTest() : top("/tmp/vp" + std::to_string(::getpid())), project(top + "/PRJ") {
        fs::remove_all(top);
        fs::create_directories(project + "/CONF/RES1");
        // The value names AppData/Edition, the folder whose Bin holds the Tamberl.ini written
        // below with the tool's program and temporary folders.
        plat::registry::WriteString(plat::registry::Hive::LocalMachine,
                                    "SOFTWARE\\BrimsteadVelmora\\VelmoraPRO\\5.2", "VelmoraAppDta",
                                    env.Path("AppData/Edition"));
        fs::create_directories(top + "/bin");
        fs::create_directories(top + "/tmp");
        env.WriteFile("AppData/Edition/Bin/Tamberl.ini",
                      "[KV377]\r\nPyxBin=" + top + "/bin\r\nPyxTmp=" + top + "/tmp\r\n");
    }
    ~Gen3ProjectTest() override {
        // WriteInitFile leaves a registry value that leads to the tool ini file. It is cleared
        // here, in the destructor's body, while env still exists.
        ClearToolIniRegistry();
        fs::remove_all(top);
    }

    void AddPou(const std::string& name, uint8_t kind, int32_t language, const char* source) {
        std::ofstream(project + "/CONF/RES1/" + name + ".STF", std::ios::binary) << source;
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strName = name;
        entry->m_strProjectName = project;
        entry->m_strConfigurationName = "CONF";
        entry->m_strResourceName = "RES1";
        entry->m_ucKind = kind;
        entry->m_lLanguage = language;
        entry->m_lRefResource = kResource;
        // Numbers start at 1 in the order of the calls: MAIN is 1, CALC 2 and CHART 3. COUNT names
        // its owner by this number, so a change of order in Fixture would move the variable to
        // another POU.
        entry->m_lRefPou = static_cast<int32_t>(entries.size()) + 1;
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_RefPOUs = entry->m_lRefPou;
        row->m_Name = name;
        // The row's type is 1 for every POU here; the main chart differs from the programs only by
        // the entry's kind.
        row->m_RefPOUtype = 1;
        row->m_RefLanguage = language;
        pous.AddTail(std::move(row));
        entries.push_back(std::move(entry));
    }

    // The fixture resource as the build hands it over.
    Vmo3_ProjectData Fixture() {
        // Fixture appends to the member lists and does not empty them first, so it is meant to be
        // called once in a test.
        AddPou("MAIN", DDI_POU_PROGRAM, 2, kMain);
        AddPou("CALC", DDI_POU_PROGRAM, 5, kCalc);
        AddPou("CHART", DDI_POU_MAIN_CHART, 1, kChart);
        auto board = std::make_unique<Ruk_CQDeviceForResource>();
        board->m_RefDevice = 3;
        board->m_Name = "AI2";
        board->m_IsSimple = 1;
        board->m_RefDefType = 3;
        board->m_RefDirection = 1;
        board->m_Index = 5;
        board->m_NbOfChannels = 2;
        // The instance number 103 joins the board, its instance row, its symbols and its parameter
        // values; the device number 3 leads to the parameter definitions. The functions handed
        // over below answer for just these numbers and give null for others.
        board->m_RefInstance = 103;
        devices.AddTail(std::move(board));
        auto instance = std::make_unique<Ruk_CTInstanceOfDevice>();
        instance->m_RefInstance = 103;
        instance->m_RefResource = kResource;
        instances.AddTail(std::move(instance));
        auto key = std::make_unique<Ruk_CTOemParameters>();
        key->m_RefOemParameter = 20;
        key->m_Name = "OEMKEY";
        key->m_RefFormat = 1;
        definitions.AddTail(std::move(key));
        auto keyValue = std::make_unique<Ruk_CTInstanceOfOemParameters>();
        // The number 20 ties this value to the OEMKEY definition above.
        keyValue->m_RefOemParameter = 20;
        keyValue->m_Value = "0003";
        values.AddTail(std::move(keyValue));
        // The two analog channels: gains 1/2 and 2/4.
        for (const auto& [name, symbol, type, gaina, gainb] :
             {std::tuple<const char*, int32_t, int32_t, int32_t, int32_t>{"LEVEL", 11, 3, 1, 2},
              {"FLOW", 12, 4, 2, 4}}) {
            auto row = std::make_unique<Ruk_CQIOSymbolsAndSymbols>();
            row->m_Name = name;
            row->m_RefVarInstance = 1;
            // The symbol numbers 11 and 12 come back in the global variables LEVEL and FLOW, and
            // that is how a channel is joined to its variable. Types 3 and 4 must agree there as
            // well.
            row->m_RefSymbols = symbol;
            row->m_RefDefType = type;
            row->m_Gaina = gaina;
            row->m_Gainb = gainb;
            symbols.AddTail(std::move(row));
        }
        auto record = std::make_unique<Ruk_CTResourceProperties>();
        record->m_RefResource = kResource;
        record->m_SimulationCode = 0;
        record->m_CyTiming = 100;
        record->m_NbStErrors = 16;
        record->m_ExecMode = 1;
        record->m_MemRetain = "RAM";
        records.AddTail(std::move(record));
        words["LIMIT"] = {"LIMIT", "100"};
        words["SPEED"] = {"SPEED", "2.5"};

        // The data is returned by value, but the entries, lists and words inside it are pointers,
        // and its functions capture the fixture.
        Vmo3_ProjectData data;
        data.projectName = "PRJ";
        data.resourceNumber = kResource;
        for (const auto& e : entries) data.compileList.push_back(e.get());
        data.devices.devices = &devices;
        data.devices.symbols = [this](int32_t i) { return i == 103 ? &symbols : nullptr; };
        data.devices.oemParameters = [this](int32_t d) { return d == 3 ? &definitions : nullptr; };
        data.devices.instanceParameters = [this](int32_t i) { return i == 103 ? &values : nullptr; };
        Vmo3_Variable level, flow, run, count;
        level.name = "LEVEL", level.symbol = 11, level.type = 3, level.direction = 1;
        flow.name = "FLOW", flow.symbol = 12, flow.type = 4, flow.direction = 1;
        run.name = "RUN", run.type = 1, run.initialValue = "TRUE";
        data.globals = {run, level, flow};
        count.name = "COUNT", count.type = 3, count.owner = 1, count.initialValue = "0";
        data.pouVariables = {{count}, {}};
        data.resourceRecords = &records;
        data.definedWords = &words;
        data.resourcePous = &pous;
        data.properties = {{"CompilerNbPass", "TRUE"}};
        data.targetName = "VM3";
        data.baseFolder = top + "/";
        data.resourceList = {"RES1"};
        data.deviceInstances = &instances;
        return data;
    }

    plat::testsupport::TestEnv env;
    // The order matters: project is initialized from top, and members are initialized in the order
    // of their declaration.
    std::string top, project;
    std::vector<std::unique_ptr<DDI_CPouEntry>> entries;
    Ruk_CObList pous, devices, instances, definitions, values, symbols, records;
    DDI_DefinedWordMap words;
};

TEST_F(Gen3ProjectTest, TheFixtureResourceGivesTheHandWrittenFiles) {
    int32_t errors = 0;
    Ruk_CVmoIni ini(&error, &window);
    // An assertion that stops the test, because the project writer cannot be judged without its
    // folders.
    ASSERT_EQ(ini.WriteInitFile(project, &errors, ""), 1);
    const Vmo3_ProjectData data = Fixture();
    Vmo3GenCProject writer(&error, &window);
    EXPECT_EQ(writer.CreateProject(ini, data, &errors), 1);
    EXPECT_EQ(errors, 0);
    // The first line's text is read only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(window.lines.empty()) << window.lines.front().text;

    const fs::path written = project + "/VMO3/Apl/RES1";
    const fs::path golden = fs::path(TOV_GEN3_GOLDEN_DIR) / "RES1";
    // Maps sort the files by name, so the order in which the folder is walked, which is
    // unspecified, does not matter.
    std::map<std::string, std::string> expected, actual;
    for (const auto& f : fs::directory_iterator(golden)) expected[f.path().filename().string()] = ReadFile(f.path());
    for (const auto& f : fs::directory_iterator(written)) actual[f.path().filename().string()] = ReadFile(f.path());
    for (const auto& [name, text] : expected) EXPECT_EQ(actual[name], text) << name;
    std::vector<std::string> names, goldenNames;
    for (const auto& [name, text] : actual) names.push_back(name);
    for (const auto& [name, text] : expected) goldenNames.push_back(name);
    // The loop above goes through the golden names only; comparing the name lists also catches a
    // file written without a golden counterpart.
    EXPECT_EQ(names, goldenNames);
    // The library folder lacked its name lists: the empty ones are written.
    EXPECT_TRUE(fs::exists(project + "/VMO3/Lib/CNVNUMS"));
    EXPECT_TRUE(fs::exists(project + "/VMO3/Lib/NOMFCN.LBR"));
}

TEST_F(Gen3ProjectTest, BindingsAndLongCPouNamesFailTheBuildYetEveryFileIsWritten) {
    int32_t errors = 0;
    Ruk_CVmoIni ini(&error, &window);
    ASSERT_EQ(ini.WriteInitFile(project, &errors, ""), 1);
    Vmo3_ProjectData data = Fixture();
    data.bindingCount = 1;
    Ruk_CObList target;
    // F_EOF is left out of the function list. SEMA is left out of the blocks while sema stays, so
    // names are compared with their case. LONGNAME9, of kind 4, ends up in the list CNVNUMS.
    for (const auto& [name, kind] : {std::pair<const char*, int32_t>{"F_EOF", 2}, {"LONGNAME9", 4},
                                     {"VMO3_LONGER_FUNCTION", 2}, {"SEMA", 3}, {"sema", 3}}) {
        auto row = std::make_unique<Ruk_CTPOU>();
        row->m_Name = name;
        row->m_RefPOUtype = kind;
        row->m_RefLocalization = 2;
        target.AddTail(std::move(row));
    }
    // Only the address is stored, so target has to live until CreateProject has returned.
    data.targetPous = &target;
    const Vmo3_CPouLists lists = Vmo3GenCProject::BuildCPouLists(&target);
    ASSERT_EQ(lists.functions.size(), 1u);
    EXPECT_EQ(lists.functions[0].name, "VMO3_LONGER_FUNCTION");
    ASSERT_EQ(lists.blocks.size(), 1u);
    EXPECT_EQ(lists.blocks[0].name, "sema");

    Vmo3GenCProject writer(&error, &window);
    // VMO3_LONGER_FUNCTION has 20 characters and still gives no message. The two reports, for the
    // binding and for LONGNAME9, make up the whole error count of 2.
    EXPECT_EQ(writer.CreateProject(ini, data, &errors), 0);
    EXPECT_EQ(window.Texts(),
              (std::vector<std::string>{
                  Report("PRJ: A resource of a generation-3 target cannot have bindings"),
                  Report("LONGNAME9: The name of a C POU may have at most 8 characters on a generation-3 target")}));
    EXPECT_EQ(errors, 2);
    // Neither error stops the run: the last POU is converted, and the library list still holds the
    // refused name under number 0.
    EXPECT_TRUE(fs::exists(project + "/VMO3/Apl/RES1/CHART.LSF"));
    EXPECT_EQ(ReadFile(project + "/VMO3/Lib/CNVNUMS"), CrLf({"0 LONGNAME9"}));
}

TEST_F(Gen3ProjectTest, AResourceWithoutPropertiesFailsWithAMessageNamingIt) {
    int32_t errors = 0;
    Ruk_CVmoIni ini(&error, &window);
    ASSERT_EQ(ini.WriteInitFile(project, &errors, ""), 1);
    Vmo3_ProjectData data = Fixture();
    // The list is emptied after Fixture has stored its address, so the writer meets an existing
    // list without a record, not a null pointer.
    records.RemoveAll();
    Vmo3GenCProject writer(&error, &window);
    EXPECT_EQ(writer.CreateProject(ini, data, &errors), 0);
    // The message names the resource RES1, whereas the one about bindings names the project PRJ.
    EXPECT_EQ(window.Texts(),
              std::vector<std::string>{Report("RES1: The resource has no properties: its target file cannot be written")});
    EXPECT_EQ(errors, 1);
}

}  // namespace gen3_project_test
