// On-line change checks of the link: the POU list, the room for added
// variables in the previous reserve, and the end address.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_MemoryOffsets.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dlk_OnlineChecks.h"
#include "toolchain/linker/tests/LinkerTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolTypes.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace online_checks_test {

namespace fs = std::filesystem;

// Gives each test its own folder, link report and message sink. Entries and variables sit in
// deques because the tests keep pointers to them while adding more, and emplace_back on a deque
// leaves the earlier elements where they are.
class OnlineChecksTest : public ::testing::Test {
protected:
    OnlineChecksTest() : output(&errors, &sink) {
        errors.SetErrorFilePath(kMessageFile);
        folder = fs::path(::testing::TempDir()) /
                 ("dlk_checks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                 "Res1";
        // Clears what an aborted earlier run may have left. A leftover Res1_LinkInfo.s.mtc would
        // be read in place of the offsets file a test writes.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        report.OpenReport(folder.string(), "xtc", true, output);
        offsets.SetPaths((folder / "Res1_LinkInfo.s.mtc").string(), (folder / "Res1_LinkInfo.mtc").string());
    }
    ~OnlineChecksTest() override {
        // The error_code overload reports failure through its argument, so a folder that can't be
        // removed doesn't throw out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder.parent_path(), ignored);
    }
    std::string Lines() { return linker_test::CheckLines(report, folder, false); }
    std::vector<int32_t> Numbers() const { return linker_test::MessageNumbers(sink); }
    // An entry as the reader makes it from the line
    // P<rank>=name,kind,code,section,number.
    const SYM_SPouEntry* Previous(const std::string& name, char kind, int32_t code, int32_t rank, int32_t number) {
        SYM_SPouEntry& e = entries.emplace_back();
        // The rank goes into number, while the POU's own number goes into c. The section in b is
        // fixed at 3.
        e.number = rank;
        e.name = name;
        e.kind = kind;
        e.a = code;
        e.b = 3;
        e.c = number;
        return &e;
    }
    static Drb_CResourcePou Pou(const std::string& name, uint8_t kind, uint8_t language, int32_t number) {
        Drb_CResourcePou p;
        p.m_strName = name;
        p.m_ucKind = kind;
        p.m_ucLanguage = language;
        p.m_lNumber = number;
        return p;
    }
    Dlk_CVariable* Var(const std::string& name, uint32_t size) {
        Dlk_CVariable& v = store.emplace_back();
        v.m_strName = name;
        v.m_sTypeCode = DLK_TYPE_DINT;
        v.m_ulSize = size;
        v.m_sScope = DLK_SCOPE_GLOBAL;
        return &v;
    }

    ERR_CError errors;
    Tov_CCollectingSink sink;
    // Built from the addresses of errors and sink, so it is declared after them: they are
    // constructed before it and destroyed after it.
    Dlk_CMessageOutput output;
    fs::path folder;
    Dlk_CLinkReport report;
    Dlk_CMemoryOffsets offsets;
    std::deque<SYM_SPouEntry> entries;
    std::deque<Dlk_CVariable> store;
};

TEST_F(OnlineChecksTest, ThePouListMustKeepKindLanguageAndNumber) {
    // ST is language 0 with previous code 1; IL language 5 with code 2. The
    // ranks follow the names (CFUN, MAIN, VALVE), not the numbers.
    const std::vector<const SYM_SPouEntry*> previous = {Previous("MAIN", 'P', 1, 2, 1),
                                                        Previous("VALVE", 'B', 2, 3, 2),
                                                        Previous("CFUN", 'F', DLK_PREVIOUS_C_FUNCTION, 1, 3)};
    struct Case {
        const char* what;
        std::vector<Drb_CResourcePou> pous;
        std::vector<std::string> cFunctions;
        std::vector<int32_t> messages;
    };
    // The POU names are in mixed case here and in capitals in the previous list, so the unchanged
    // row also needs a match that ignores case. A POU with another number gives message 27, the
    // other differences 21.
    const Case cases[] = {
        {"unchanged", {Pou("Main", 0, 0, 1), Pou("Valve", 2, 5, 2)}, {"CFUN"}, {}},
        {"a POU more", {Pou("Main", 0, 0, 1), Pou("Valve", 2, 5, 2), Pou("Fill", 0, 0, 4)}, {}, {21}},
        {"another number", {Pou("Main", 0, 0, 1), Pou("Valve", 2, 5, 3)}, {}, {27}},
        {"another language", {Pou("Main", 0, 1, 1), Pou("Valve", 2, 5, 2)}, {}, {21}},
        {"a POU gone", {Pou("Main", 0, 0, 1)}, {}, {21}},
        {"a new C function", {Pou("Main", 0, 0, 1), Pou("Valve", 2, 5, 2)}, {"CNEW"}, {21}},
    };
    for (const Case& c : cases) {
        // Numbers() returns what the sink has gathered, so without this a row would also see the
        // messages of the rows before it.
        sink.lines.clear();
        EXPECT_EQ(ComparePouList(previous, c.pous, c.cFunctions, report, output), c.messages.empty()) << c.what;
        EXPECT_EQ(Numbers(), c.messages) << c.what;
    }
    EXPECT_EQ(Lines(), "[MODIF]\r\nPOU=Y\r\nPOU=N\r\nPOU=N\r\nPOU=N\r\nPOU=N\r\nPOU=N");
    // Five of the six rows fail with one message each. Clearing the sink leaves this count running
    // across the rows.
    EXPECT_EQ(output.GetErrorCount(), 5);
}

// Each previous POU and C function is found by its name at once: four times
// the POUs take about four times as long to compare.
TEST_F(OnlineChecksTest, ThePouListIsComparedInTimeLinearInThePous) {
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // The names match only without regard to case, and the POUs come backwards, so neither
            // equal positions nor a search going on from the last hit could pair them.
            std::vector<const SYM_SPouEntry*> previous;
            std::vector<Drb_CResourcePou> pous;
            std::vector<std::string> cFunctions;
            for (int i = 0; i < count; ++i) {
                const std::string name = "P" + std::to_string(i);
                previous.push_back(Previous(name, 'P', 1, i, i + 1));
                previous.push_back(Previous("C" + name, 'F', DLK_PREVIOUS_C_FUNCTION, i, 0));
                cFunctions.push_back("c" + name);
            }
            // The resource lists its POUs in the other order.
            for (int i = count - 1; i >= 0; --i) pous.push_back(Pou("p" + std::to_string(i), 0, 0, i + 1));
            bool same = false;
            const double seconds = plat::testsupport::SecondsOf(
                [&] { same = ComparePouList(previous, pous, cFunctions, report, output); });
            // A comparison that gave up at an early difference would look fast, so the result must
            // be true as well.
            EXPECT_TRUE(same);
            return seconds;
        },
        2000);
}

TEST_F(OnlineChecksTest, TheEndAddressMustFollowThePreviousLastVariable) {
    DDM_CMemoryModel model;
    // One byte at 0x802 ends at 0x803, which rounds up to 0x804 with an alignment of 4. The end
    // 0x808 is past that and gives the single message 16.
    EXPECT_TRUE(CheckLastAddress(true, 0x802, model, 0x804, report, output));
    EXPECT_FALSE(CheckLastAddress(true, 0x802, model, 0x808, report, output));
    // Without a previous "__LASTVA": the aligned size of one byte.
    EXPECT_TRUE(CheckLastAddress(false, 0, model, 4, report, output));
    EXPECT_EQ(Lines(), "[MODIF]\r\nLAST_VA=Y\r\nLAST_VA=N\r\nLAST_VA=Y");
    EXPECT_EQ(Numbers(), std::vector<int32_t>{16});
}

TEST_F(OnlineChecksTest, TheAddedVariablesMustFitTheReserveOfThePreviousLayout) {
    DDM_CMemoryModel model;
    model.m_lSM = 1028;
    Dlk_CMemoryLayout layout;
    layout.SetModel(model);
    // The temporary stream closes at the end of the statement, so the offsets are on disk before
    // the first check reads them.
    std::ofstream(folder / "Res1_LinkInfo.mtc", std::ios::binary)
        << "[MEMORY]\r\nOffset0=0x800\r\nOffset1=0xC00\r\nOffset2=0xC00\r\nOffset3=0xC00\r\n";
    Dlk_VariableList added = {Var("A", 4), Var("__memoX", 2)};
    Dlk_OnlineMemoryInputs inputs;
    inputs.previousLastVa = 0x1800;
    inputs.freeStart = 0x452;
    // The inputs hold the address of the list, so the later changes to added reach the following
    // calls without setting it again.
    inputs.addedMain = &added;
    // The start rounds up to the reserve at 0x800; room up to 0xC00.
    EXPECT_FALSE(CheckOnlineMemory(model, offsets, inputs, layout, report, output));
    EXPECT_EQ(Numbers(), std::vector<int32_t>{19});
    sink.lines.clear();
    added = {Var("A", 996), Var("B", 24), Var("C", 4)};  // exactly 1024
    EXPECT_TRUE(CheckOnlineMemory(model, offsets, inputs, layout, report, output));
    // Makes 1025 bytes, one more than the 0xC00 - 0x800 = 1024 of the reserve.
    added.push_back(Var("D", 1));
    EXPECT_FALSE(CheckOnlineMemory(model, offsets, inputs, layout, report, output));
    EXPECT_EQ(Numbers(), std::vector<int32_t>{18});
    EXPECT_EQ(Lines(), "[MODIF]\r\nVARSIZE=Y\r\nVARSIZE=Y\r\nVARSIZE=N");

    // A memory offsets file without all four offsets: message 30 naming the copy.
    sink.lines.clear();
    // The complete Res1_LinkInfo.mtc is still there, so the failure shows that the copy is
    // preferred once it exists. The list is still one byte too long, yet message 18 doesn't
    // appear: missing offsets end the check before the sizes count.
    std::ofstream(folder / "Res1_LinkInfo.s.mtc", std::ios::binary) << "[MEMORY]\r\nOffset2=0x1C00\r\n";
    EXPECT_FALSE(CheckOnlineMemory(model, offsets, inputs, layout, report, output));
    ASSERT_EQ(Numbers(), std::vector<int32_t>{30});
    EXPECT_NE(sink.lines[0].text.find("Res1_LinkInfo.s.mtc"), std::string::npos) << sink.lines[0].text;
}

}  // namespace online_checks_test
