// A resource of the template project compiled end to end through the compile
// driver, as the build controller will drive it: the tables filled from the
// project database, the compile request prepared for the resource and
// refilled for every POU and every target entry, the POU's locals dropped
// after it; the compiled programs linked through the resource build driver.
#include "toolchain/compiler/Gctr_Driver.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "toolchain/linker/Dri_TicCodeTable.h"
#include "toolchain/linker/tests/DriverTestSupport.h"
#include "toolchain/linker/tests/RecordBytes.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace gclb;

constexpr int32_t kDint = 3, kBool = 1;
constexpr int32_t kProgram = 1, kSt = 2;
constexpr int32_t kGlobal = 1, kLocal = 2;

class ResourceBuildTest : public DDI_Fixture {
protected:
    ResourceBuildTest() {
        buildRoot = fs::path(::testing::TempDir()) /
                    ("gctr_res_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(buildRoot);
        fs::create_directories(buildRoot / "src");
        fs::create_directories(buildRoot / "out");
        errors.SetErrorFilePath(kMessageFile);
        errors.sourceName = "Resource1";
        ctx.SetErrorService(&errors);
        project.AddVariable("Level", 1, kGlobal, kDint);
        project.AddVariable("Alarm", 1, kGlobal, kBool);
    }
    ~ResourceBuildTest() override {
        std::error_code ignored;
        fs::remove_all(buildRoot, ignored);
    }

    // A POU of resource 1 with its source file.
    void Pou(const std::string& name, int32_t order, const std::string& source) {
        project.AddPou(1, name, kProgram, kSt, order);
        std::ofstream(SourceFolder() + plat::text::ToUpperAscii(name) + ".stf", std::ios::binary) << source;
    }
    std::string SourceFolder() const { return (buildRoot / "src").string() + "/"; }
    std::string BuildFolder() const { return (buildRoot / "out").string() + "/"; }
    bool Built(const std::string& file) const { return fs::exists(buildRoot / "out" / file); }

    DDI_CDbInterface::SymbolBuild Symbols(int32_t pou, int32_t resource, const std::string& source) {
        return SimulatorBuild(types, symbols, blocks, pou, resource, source);
    }

    // The project's and the resource's tables, as the build fills them.
    void LoadResource() {
        ASSERT_TRUE(Open());
        ddi.LoadTypes();
        ASSERT_EQ(ddi.BuildTypeTable(types), 0);
        types.DeclareSfcTokenInfo();
        ddi.LoadProjectBlocks();
        ASSERT_EQ(ddi.BuildSymbolTables(Symbols(0, 0, "")), 0);
        ddi.LoadResourceBlocks(1);
        ddi.LoadGlobalVariables(1);
        ASSERT_EQ(ddi.BuildSymbolTables(Symbols(0, 1, "RESOURCE1")), 0);
        types.FillTable1();
        // The accumulators of the IL compile and the constants TRUE and
        // FALSE, which the build declares for every resource.
        auto declare = [&](uint32_t kind, const std::string& name, uint32_t type, const char* value) {
            cls_gclb0smb* s = symbols.NewSymbol(kind);
            s->SetCode(kind | STO_G | type);
            s->put_text(name);
            if (value) s->put_valeur(value);
            s->SetTypeSymbol(types.FindByName(cls_gclb0smb::TypeName(type)));
            s->SetNumber(symbols.GetCount());
            symbols.Add(s);
        };
        for (uint32_t t : {T_BOOL, T_DINT, T_SINT, T_REAL, T_STRING, T_TIME})
            declare(OBJ_V, "_REG_" + cls_gclb0smb::TypeName(t), t, nullptr);
        declare(OBJ_C, "TRUE", T_BOOL, "1");
        declare(OBJ_C, "FALSE", T_BOOL, "0");
        int32_t ok = 0;
        words = &ddi.LoadDefinedWords(ok);
    }

    // Compiles every POU of resource 1 for every target entry of its request.
    void BuildResource() {
        DDI_ConfigurationBuildList builds;
        int32_t simulatorRef = 0, embed = 0, embedType = 0, targetRef = 0;
        std::string targetName;
        ddi.PrepareResourceCompile(request, 1, "Build", 1, &builds, simulatorRef, embed, embedType, targetName,
                                   targetRef, nullptr);
        DDI_PouEntryList entries;
        DDI_PouEntryMap names;
        int32_t firstLibrary = 0;
        ASSERT_EQ(ddi.GetPousToCompile("P1", &entries, 0, &names, firstLibrary, 1), 0);
        driver.InitTables("Resource1", &sink, &types, &symbols, &blocks);
        for (const auto& entry : entries) {
            ddi.LoadLocalVariables(entry->m_lRefPou);
            ASSERT_EQ(ddi.BuildSymbolTables(Symbols(entry->m_lRefPou, 1, entry->m_strName)), 0);
            FillForPou(*entry);
            for (size_t t = 0; t < request.m_targetEntries.size(); ++t) {
                request.m_lFirstTarget = t == 0 ? 1 : 0;
                driver.gctr0cmp_compile(request, &errors, *request.m_targetEntries[t], words, nullptr);
                errorCount += driver.GetErrorCount();
                warningCount += driver.GetWarningCount();
                if (afterTarget) afterTarget(t);
            }
            symbols.DeleteMatching(STO_L);
        }
        driver.FreeTables();
    }

    void FillForPou(const DDI_CPouEntry& entry) {
        request.m_strSourceFolder = SourceFolder();
        request.m_strOutputFolder = BuildFolder();
        request.m_lFoldersDiffer = 0;
        request.m_strPouName = entry.m_strName;
        request.m_strInputFile = entry.m_strName;
        request.m_lPouNumber = entry.m_lNumber;
        request.m_lResource = entry.m_lRefResource;
        request.m_lFather = entry.m_lRefFather;
        request.m_lUsesResourcePassword = entry.m_lUseResPassword;
        request.m_strProtection = entry.GetFirstText();
        const int32_t language = entry.GetLanguage();
        request.m_lDebugInfo = language >= 2 && language <= 4 ? entry.m_lGenerateDebugInfo : 0;
        request.m_lFbd = language == 4 ? 1 : 0;
        if (stepping) request.m_lDebugInfo = 1;
    }

    // TIC code and structured C for the resource's target, and the simulator.
    void BothCodeKindsAndSimulator() const {
        project.Run("UPDATE \"Resource properties\" SET SimulationCode = 1");
        for (int32_t code : {1, 2})
            project.Run("INSERT INTO \"Code for target\" (RefTarget, RefTypeCode) VALUES (1, " + DDI_Sql::N(code) +
                        "); INSERT INTO \"Code for resource\" (RefResource, RefTypeCode) VALUES (1, " +
                        DDI_Sql::N(code) + ")");
    }

    int32_t ErrorLines() const {
        int32_t n = 0;
        for (const auto& line : sink.lines) n += line.kind != TOV_LINE_DATABASE ? 1 : 0;
        return n;
    }

    fs::path buildRoot;
    gclb::TargetLayout layout;
    cls_gclb0ctx ctx;
    cls_gctr0typ types{&layout, &ctx};
    cls_gctr0tsy symbols{&layout, &ctx};
    cls_gctr0typ blocks{&layout, &ctx};
    cls_gctr0int driver{ctx};
    cls_gctr0cmd request;
    const DDI_DefinedWordMap* words = nullptr;
    int32_t errorCount = 0, warningCount = 0;
    bool stepping = false;
    std::function<void(size_t)> afterTarget;
};

TEST_F(ResourceBuildTest, StAndIlProgramsCompileToTheObjectFilesOfTheSimulator) {
    project.AddDefine("LIMIT", "10");
    Pou("Fill", 1, "PROGRAM Fill\n#info= IL\nLD Level\nADD LIMIT\nST Level\n#end_info\nEND_PROGRAM\n");
    Pou("Watch", 2,
        "PROGRAM Watch\nIF Level > LIMIT * 10 THEN\n  Alarm := TRUE;\nELSE\n  Alarm := FALSE;\nEND_IF;\n"
        "END_PROGRAM\n");
    LoadResource();
    BuildResource();
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
    EXPECT_EQ(errorCount, 0);
    EXPECT_EQ(warningCount, 0);
    ASSERT_EQ(request.m_targetEntries.size(), 1u);
    EXPECT_TRUE(Built("FILL.rws"));
    EXPECT_TRUE(Built("WATCH.rws"));
    // The defined word reached both compilers.
    std::ifstream il(BuildFolder() + "FILL.ic");
    const std::string ci((std::istreambuf_iterator<char>(il)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(ci.empty());
    EXPECT_EQ(ci.find("LIMIT"), std::string::npos) << ci;
}

TEST_F(ResourceBuildTest, ErrorsAreCountedPerPouAndStopOnlyThatPou) {
    Pou("Good", 1, "PROGRAM Good\nLevel := Level + 1;\nEND_PROGRAM\n");
    Pou("BadIl", 2, "PROGRAM BadIl\n#info= IL\nLD Nothing\nST Level\n#end_info\nEND_PROGRAM\n");
    Pou("BadSt", 3, "PROGRAM BadSt\nLevel := Nothing + 1;\nAlarm := Level;\nEND_PROGRAM\n");
    Pou("Loop", 4, "PROGRAM Loop\nWHILE Level > 0 DO\n  Level := Level - 1;\nEND_WHILE;\nEND_PROGRAM\n");
    LoadResource();
    BuildResource();
    // Every line an error or a warning, each counted once.
    EXPECT_GE(errorCount, 2);
    EXPECT_EQ(warningCount, 1);
    EXPECT_EQ(errorCount + warningCount, ErrorLines());
    EXPECT_TRUE(Built("LOOP.rws"));
    EXPECT_TRUE(Built("GOOD.rws"));
    EXPECT_FALSE(Built("BADIL.rws"));
    EXPECT_FALSE(Built("BADST.rws"));
}

TEST_F(ResourceBuildTest, ASteppedStPouGetsOneStepPointPerStatementLine) {
    Pou("Steps", 1, "PROGRAM Steps\n(* two statements *)\n\nLevel := 1;\n\nAlarm := TRUE;\nEND_PROGRAM\n");
    LoadResource();
    stepping = true;
    BuildResource();
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
    std::ifstream in(SourceFolder() + "STEPS.stp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "3\n\n0, 3\n0, 5\n0, -1\n");
    EXPECT_TRUE(Built("STEPS.rws"));
}

TEST_F(ResourceBuildTest, TextNoStatementTakesIsAnErrorNamingItsToken) {
    Pou("Rest", 1, "PROGRAM Rest\nLevel := 1;\nELSE Level := 2;\nEND_PROGRAM\n");
    LoadResource();
    BuildResource();
    EXPECT_EQ(errorCount, 1);
    ASSERT_EQ(ErrorLines(), 1);
    EXPECT_EQ(sink.lines[0].module, 0);
    EXPECT_EQ(sink.lines[0].number, 59);
    // ELSE stands on the body's second line (the file's third).
    EXPECT_EQ(sink.lines[0].line, 2);
    EXPECT_NE(sink.lines[0].text.find(":ELSE:"), std::string::npos) << sink.lines[0].text;
    EXPECT_FALSE(Built("REST.rws"));
}

TEST_F(ResourceBuildTest, ArrayIndexesAreCheckedWhenTheResourceAsksForIt) {
    const int32_t table = project.AddVariable("Table", 1, kGlobal, kDint, 3, 1, 1);
    project.AddVariableDimension(table, 1, 10, 1);
    project.Run("UPDATE \"Resource properties\" SET CheckArray = 1");
    Pou("Fill", 1, "PROGRAM Fill\nTable[Level] := 1;\nTable[2] := 2;\nEND_PROGRAM\n");
    LoadResource();
    BuildResource();
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
    std::ifstream in(BuildFolder() + "FILL.ic");
    const std::string ci((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One check, of the variable index only.
    EXPECT_NE(ci.find("__BOUNDCHK 1 10 LEVEL"), std::string::npos) << ci;
    EXPECT_EQ(ci.find("__BOUNDCHK", ci.find("__BOUNDCHK") + 1), std::string::npos) << ci;
    // The setting holds for the time of the compile only.
    EXPECT_EQ(ctx.GetArrayBoundCheck(), 0);
}

TEST_F(ResourceBuildTest, TicAndCKindsGiveOneObjectFileAndSteppingOneStepFile) {
    BothCodeKindsAndSimulator();
    Pou("Fill", 1, "PROGRAM Fill\n#info= IL\nLD Level\n\nADD 1\nST Level\n#end_info\nEND_PROGRAM\n");
    LoadResource();
    stepping = true;
    const std::string stepFile = SourceFolder() + "FILL.stp";
    std::string firstSteps;
    afterTarget = [&](size_t t) {
        if (t != 0) return;
        // What the first target entry wrote; the second must not write again.
        std::ifstream in(stepFile);
        firstSteps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::ofstream(stepFile) << "kept";
    };
    BuildResource();
    ASSERT_EQ(request.m_targetEntries.size(), 2u);
    EXPECT_TRUE(Built("FILL.rtc"));
    EXPECT_FALSE(Built("FILL.rcc"));
    EXPECT_TRUE(Built("FILL.rws"));
    // IL has no C form: one error for the POU, said once.
    EXPECT_EQ(errorCount, 1);
    ASSERT_EQ(ErrorLines(), 1);
    EXPECT_EQ(sink.lines.back().module, 9);
    EXPECT_EQ(sink.lines.back().number, 920);
    // One step point per instruction line, then the closing line.
    EXPECT_EQ(firstSteps, "4\n\n0, 1\n0, 3\n0, 4\n0, -1\n");
    std::ifstream in(stepFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "kept");
}

TEST_F(ResourceBuildTest, CompiledProgramsAreLinkedThroughTheResourceDriver) {
    Pou("Fill", 1, "PROGRAM Fill\n#info= IL\nLD Level\nADD 1\nST Level\n#end_info\nEND_PROGRAM\n");
    Pou("Watch", 2, "PROGRAM Watch\nIF Level > 10 THEN\n  Alarm := TRUE;\nEND_IF;\nEND_PROGRAM\n");
    LoadResource();
    BuildResource();
    ASSERT_EQ(errorCount, 0);
    const std::string out = BuildFolder();
    WriteFile(out + "IO.rws", Cat({R(10, Sz("IO")), R(12), R(13), R(11)}));
    // The I/O and global variable files are the configuration compilers'
    // work: written here, the global one from the resource's global symbols
    // the programs refer to.
    Bytes globals = Cat({R(10, Sz("GV"))});
    for (int32_t n = 0; n < symbols.GetCount(); ++n) {
        const cls_gclb0smb* g = symbols.GetAt(n);
        if (!g || (g->GetCode() & MASK_STORAGE) != STO_G) continue;
        if (g->GetObject() != OBJ_V && g->GetObject() != OBJ_C) continue;
        const cls_gclb0smb* type = g->GetTypeSymbol();
        const uint32_t typeNumber = static_cast<uint32_t>(type ? type->GetNumber() : g->GetStoredTypeNumber());
        // A constant's record is marked as one and carries its value.
        const std::string* value = g->get_valeur();
        globals = Cat({globals, R(31, Cat({Le32(0xFFFFFFFF), Le32(typeNumber), Le32(static_cast<uint32_t>(g->GetSize())),
                                           Le32(0), Le32(static_cast<uint32_t>(g->GetNumber())), Le32(0), Le16(0),
                                           Le16(g->GetObject() == OBJ_C ? 1 : 0), Sz(g->GetName()),
                                           g->GetObject() == OBJ_C && value ? Sz(*value) : Bytes{}}))});
    }
    WriteFile(out + "GlobalVariable.rws", Cat({globals, R(12), R(11)}));
    linker_test::WriteEmptyDataFiles(out, ".rws");
    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    model.m_lOnLineMemoryVariable = 100;
    Drb_BuildRequest build = linker_test::Request((buildRoot / "out").string(), &sink, &errors, &model);
    build.extension = "xws";
    build.suffix = ".rws";
    for (const char* name : {"FILL", "WATCH"}) {
        Drb_CResourcePou pou;
        pou.m_strName = name;
        pou.m_strPath = out + name + ".rws";
        pou.m_lNumber = static_cast<int32_t>(build.pous.size()) + 1;
        build.pous.push_back(pou);
    }
    linker_test::FakeImageGenerator generator;
    Dlk_CLinkData data;
    TicCodeTable codes;
    data.SetReaderInputs(&layout, &codes);
    Drb_CResourceBuilder builder;
    int32_t result = -1;
    {
        linker_test::ScopedImageGenerator scoped(&generator);
        result = linker_test::LinkAndBuild(builder, build, data, &types, &blocks);
    }
    for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
    EXPECT_EQ(result, 0);
    const auto text = [&](const char* name) {
        std::ifstream in(out + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The programs in the order of their numbers.
    EXPECT_EQ(text("DwlOrder.txt"), "FILL\r\nWATCH\r\n");
    // The simulator's map: the globals from 0x400 (BOOL before DINT), the
    // constants of "ADD 1" and "> 10" and the comparison's temporary from the
    // constant area at 0xC00 (the main area's page of 2048 and the reserve
    // of 100 rounded to the next page), "__LASTVA" behind the two reserves
    // and the system memory.
    const std::string map = text("out_WS.map");
    EXPECT_NE(map.find("** Number of POU \t : 2\r\n\r\n@0x00000001: FILL\r\n@0x00000002: WATCH\r\n"),
              std::string::npos) << map;
    for (const char* line : {
             "@0x00000400: ALARM\r\n\tVARIABLE(BOOLEAN), INTERNAL, NO RETAIN, SizeOf = 1, GLOBAL\r\n",
             "@0x00000404: LEVEL\r\n\tVARIABLE(DINT), INTERNAL, NO RETAIN, SizeOf = 4, GLOBAL\r\n",
             "@0x00000C00: __CDINT00000001\r\n\tCONSTANT(DINT,1), INTERNAL, NO RETAIN, SizeOf = 4, GLOBAL\r\n",
             "@0x00000C04: __CDINT0000000A\r\n\tCONSTANT(DINT,10), INTERNAL, NO RETAIN, SizeOf = 4, GLOBAL\r\n",
             "@0x00000C08: __TMPB1\r\n\tTEMPORARY(BOOLEAN), INTERNAL, NO RETAIN, SizeOf = 1, GLOBAL\r\n",
             "@0x00001400: __LASTVA\r\n\tVARIABLE(SINT), INTERNAL, NO RETAIN, SizeOf = 1, GLOBAL\r\n"})
        EXPECT_NE(map.find(line), std::string::npos) << line;
    // The simulator gets no on-line change report.
    EXPECT_FALSE(fs::exists(buildRoot / "out" / "out_MdfLinkReport.mtc"));
}

}  // namespace
