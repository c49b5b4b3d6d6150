// Numbers kept across builds: the link's four number tables and the image
// entries of the build driver, from the "[POU]" section of the previous
// debug symbols.
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain//linker/Dlk_Messages.h"
#include "toolchain/linker/Dlk_KeptObjects.h"
#include "toolchain/linker/Dlk_Numbering.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/tests/RecordBytes.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace numbering_test {

namespace fs = std::filesystem;

// Previous debug symbols holding only a "[POU]" section. Its lines are
// P<rank by name>=name,kind,language,section,number: the last field is the
// number the build gave the POU.
class NumberingTest : public ::testing::Test {
protected:
    // Only the name is chosen here; the file appears when a test calls Previous. The test's name
    // keeps tests that run side by side from overwriting each other's symbols.
    NumberingTest() {
        path = fs::path(::testing::TempDir()) /
               ("dlk_numbers_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".txt");
    }
    ~NumberingTest() override {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    // Writes the lines under the section header and loads them into the fixture's own symbol
    // object. Dlk_CNumbering keeps the address it is given, so the object has to outlive the
    // numbering; as a member of the fixture it outlives any local of the test body.
    SYM_CSymbolFile& Previous(const std::string& pouLines) {
        std::ofstream(path, std::ios::binary) << "[POU]\r\n" << pouLines;
        // EXPECT_EQ and not ASSERT_EQ, because the fatal form can only be used in a function that
        // returns void.
        EXPECT_EQ(previous.OpenPath(path.string(), SYM_CSymbolFile::kLoadFull), 1);
        return previous;
    }
    static Drb_CResourcePou Pou(const std::string& name, uint8_t kind, uint8_t language = 2) {
        Drb_CResourcePou p;
        p.m_strName = name;
        p.m_ucKind = kind;
        p.m_ucLanguage = language;
        return p;
    }
    // Numbers come out in list order, not sorted, so a test can match each one with the POU at the
    // same place in its input.
    static std::vector<int32_t> Numbers(const std::vector<std::unique_ptr<Drb_CImagePou>>& entries) {
        std::vector<int32_t> n;
        for (const auto& e : entries) n.push_back(e->m_lNumber);
        return n;
    }

    fs::path path;
    SYM_CSymbolFile previous;
};

TEST_F(NumberingTest, AFirstBuildNumbersTheImageEntriesInListOrder) {
    std::vector<std::unique_ptr<Drb_CImagePou>> entries;
    // A null symbol object stands for a build without predecessor: no name has a number to keep,
    // so the entries simply count up from 1.
    EXPECT_EQ(Drb_NumberPous({Pou("Main", DRB_POU_PROGRAM), Pou("Valve", DRB_POU_FUNCTION_BLOCK, 9),
                              Pou("Scale", DRB_POU_FUNCTION)},
                             nullptr, entries),
              0);
    EXPECT_EQ(Numbers(entries), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(entries[1]->m_ucKind, DRB_POU_FUNCTION_BLOCK);
    EXPECT_EQ(entries[0]->m_ucLanguage, 2);
    EXPECT_EQ(entries[1]->m_ucLanguage, 0);  // beyond 5: not copied
}

TEST_F(NumberingTest, KeptBlockNumbersLeaveTheHighestFreeNumbersToNewPrograms) {
    // Names are matched without regard to case: Valve finds VALVE and keeps 2, Pump finds pump and
    // keeps 5. That leaves 1, 3 and 4 free. Main and Fill are programs and take the highest free
    // number first, 4 and then 3, while 1 stays unused.
    SYM_CSymbolFile& symbols = Previous("P1=MAIN,P,1,3,1\r\nP2=VALVE,B,1,3,2\r\nP3=pump,B,1,3,5\r\n");
    std::vector<std::unique_ptr<Drb_CImagePou>> entries;
    EXPECT_EQ(Drb_NumberPous({Pou("Valve", DRB_POU_FUNCTION_BLOCK), Pou("Pump", DRB_POU_FUNCTION_BLOCK),
                              Pou("Main", DRB_POU_PROGRAM), Pou("Fill", DRB_POU_PROGRAM)},
                             &symbols, entries),
              0);
    // A program never keeps its previous number here.
    EXPECT_EQ(Numbers(entries), (std::vector<int32_t>{2, 5, 4, 3}));
}

TEST_F(NumberingTest, NewProgramsTakeTheGapsKeptBlockNumbersLeaveFromTheHighestDown) {
    SYM_CSymbolFile& symbols =
        Previous("P1=HIGH,B,1,3,6\r\nP2=LOW,B,1,3,3\r\nP3=FIVE,B,1,3,5\r\nP4=FOUR,B,1,3,4\r\n");
    struct Case {
        const char* what;
        std::vector<Drb_CResourcePou> pous;
        std::vector<int32_t> numbers;
        int32_t result;
    };
    // The name Prog is not in the previous symbols, so it brings no number of its own and shows
    // purely how free numbers are handed out.
    const Drb_CResourcePou program = Pou("Prog", DRB_POU_PROGRAM);
    // First case: the program gets 1, High keeps 6 and opens the gaps 2 to 5. The next program
    // takes 5, Low keeps 3 and so removes it from the gaps, and the programs after it take 4 and
    // 2. With no gap left, the last two go on past the end with 7 and 8. Second case: Five keeps 5
    // and opens 1 to 4, the program takes 4, and Four, finding its 4 in use, falls back to the
    // highest gap left, 3.
    const Case cases[] = {
        {"a block past the end leaves gaps; one kept inside a gap is no longer free",
         {program, Pou("High", DRB_POU_FUNCTION_BLOCK), program, Pou("Low", DRB_POU_FUNCTION_BLOCK), program,
          program, program, program},
         {1, 6, 5, 3, 4, 2, 7, 8},
         0},
        {"a gap a program took is taken for a block that kept it",
         {Pou("Five", DRB_POU_FUNCTION_BLOCK), program, Pou("Four", DRB_POU_FUNCTION)},
         {5, 4, 3},
         DRB_NUMBER_TAKEN},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<Drb_CImagePou>> entries;
        EXPECT_EQ(Drb_NumberPous(c.pous, &symbols, entries), c.result) << c.what;
        EXPECT_EQ(Numbers(entries), c.numbers) << c.what;
    }
}

TEST_F(NumberingTest, ABlockWhoseKeptNumberIsTakenGetsANewOneAndResult32) {
    // Both names claim number 1. List order decides: Valve comes first and keeps it, Pump moves on
    // to 2, and the return value reports the clash although both entries were numbered.
    SYM_CSymbolFile& symbols = Previous("P1=PUMP,B,1,3,1\r\nP2=VALVE,B,1,3,1\r\n");
    std::vector<std::unique_ptr<Drb_CImagePou>> entries;
    EXPECT_EQ(Drb_NumberPous({Pou("Valve", DRB_POU_FUNCTION_BLOCK), Pou("Pump", DRB_POU_FUNCTION_BLOCK)},
                             &symbols, entries),
              DRB_NUMBER_TAKEN);
    EXPECT_EQ(Numbers(entries), (std::vector<int32_t>{1, 2}));

    // Message 32 is shown only when the link is an on-line change.
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    Dlk_CNumbering numbering;
    // Outside an on-line change the clash is only remembered: NumberTakenMet turns true, but no
    // line is written and the error count stays 0. The same result in an on-line change counts as
    // an error.
    numbering.ReportNumbering(DRB_NUMBER_TAKEN, false, output);
    EXPECT_TRUE(numbering.NumberTakenMet());
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(output.GetErrorCount(), 0);
    numbering.ReportNumbering(DRB_NUMBER_TAKEN, true, output);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, 32);
    EXPECT_EQ(output.GetErrorCount(), 1);
}

TEST_F(NumberingTest, ResourcePousAreFoundByNameAndAFullDownloadHasNoPreviousNumbers) {
    std::vector<Drb_CResourcePou> pous = {Pou("Main", DRB_POU_PROGRAM), Pou("Valve", DRB_POU_FUNCTION_BLOCK)};
    pous[0].m_lNumber = 1;
    pous[1].m_lNumber = 2;
    // The lookup ignores case and gives -1 for an unknown name, a value no POU number can have.
    EXPECT_EQ(Dlk_ResourcePouNumber(pous, "VALVE"), 2);
    EXPECT_EQ(Dlk_ResourcePouNumber(pous, "Pump"), -1);

    Dlk_CNumbering numbering(&Previous("P1=VALVE,B,1,3,4\r\n"));
    // The argument tells whether the download is a full one. If it is, the loaded symbols are
    // withheld, so numbering starts as in a first build.
    EXPECT_EQ(numbering.PreviousSymbols(false), &previous);
    EXPECT_EQ(numbering.PreviousSymbols(true), nullptr);
}

TEST_F(NumberingTest, LinkNumbersKeepPreviousNumbersAndFillTheLowestGaps) {
    // Previous build: MAIN 1 (a program), OLD 2 (deleted since), VALVE 4.
    Dlk_CNumbering numbering(&Previous("P1=MAIN,P,1,3,1\r\nP2=OLD,F,1,3,2\r\nP3=VALVE,B,1,3,4\r\n"));
    // Order matters from here on. Keeping 4 for VALVE first stretches the table to slot 4 and
    // leaves 1 to 3 empty; the calls below fill those slots one by one.
    EXPECT_EQ(numbering.PouNumber("VALVE"), 4);
    EXPECT_FALSE(numbering.HasConflict());
    // A previous program takes the lowest free number, without conflict.
    EXPECT_EQ(numbering.PouNumber("MAIN"), 1);
    EXPECT_FALSE(numbering.HasConflict());
    // A new name takes the lowest free number: the deleted one's.
    EXPECT_EQ(numbering.PouNumber("FILL"), 2);
    // Asking again for a name that is already in the table gives the same number and uses up no
    // further slot.
    EXPECT_EQ(numbering.PouNumber("FILL"), 2);
    EXPECT_EQ(numbering.PouNumber("DRAIN"), 3);
    EXPECT_FALSE(numbering.HasConflict());
    // Past the table's end a new name sets the conflict flag.
    EXPECT_EQ(numbering.PouNumber("MIX"), 5);
    EXPECT_TRUE(numbering.HasConflict());
    // The table is indexed by the number itself, with slot 0 never handed out, so VALVE with
    // number 4 stands at index 4.
    EXPECT_EQ(numbering.Pous()[4], "VALVE");
    // Block types: none without previous or forced number; forced taken as given.
    EXPECT_EQ(numbering.IecBlockNumber("NEWFB", 0), 0);
    EXPECT_EQ(numbering.IecBlockNumber("NEWFB", 7), 7);
    // C blocks have a table of their own: the numbers used above by POUs and IEC blocks do not
    // count here, and the first name gets 1.
    EXPECT_EQ(numbering.CBlockNumber("CFB", 0), 1);
    // With true the function gets no automatic number and the result is 0; with false it takes the
    // lowest free one.
    EXPECT_EQ(numbering.CFunctionNumber("CFUN", true), 0);
    EXPECT_EQ(numbering.CFunctionNumber("CFUN", false), 1);
}

TEST_F(NumberingTest, ANameWhosePreviousNumberIsTakenSetsTheConflict) {
    Dlk_CNumbering numbering(&Previous("P1=A,F,1,3,1\r\nP2=B,F,1,3,2\r\n"));
    // B must be asked first: its 2 creates the empty slot 1 that X then takes. When A comes for
    // its old 1, both slots are held, so it is put at the end with 3 and the conflict is set.
    EXPECT_EQ(numbering.PouNumber("B"), 2);  // kept
    EXPECT_EQ(numbering.PouNumber("X"), 1);  // new name, the lowest free number
    EXPECT_FALSE(numbering.HasConflict());
    EXPECT_EQ(numbering.PouNumber("A"), 3);  // its 1 is X's now
    EXPECT_TRUE(numbering.HasConflict());
}

// A resource whose POU names do not sort in build order: the first build
// numbered its object files Fill 1, Filling 2, Counter 3, Stepper 4, Main 5,
// and its symbols list them by name. Built again unchanged, the block and
// the function keep their numbers in the link and in the image, and the
// programs after them follow as before.
TEST_F(NumberingTest, ASecondBuildKeepsTheNumbersOfNamesThatSortOutOfBuildOrder) {
    SYM_CSymbolFile& symbols = Previous(
        "P1=Counter,P,1,3,3\r\nP2=Fill,B,1,3,1\r\nP3=Filling,F,1,3,2\r\nP4=Main,P,1,3,5\r\n"
        "P5=Stepper,P,2,3,4\r\n");
    Dlk_CNumbering numbering(&symbols);
    // The link asks in build order while the symbols are sorted by name. Fill and Filling keep 1
    // and 2. The programs find no gap below them and extend the table with 3, 4 and 5, which sets
    // no conflict because they were programs before.
    std::vector<int32_t> linked;
    for (const char* name : {"Fill", "Filling", "Counter", "Stepper", "Main"})
        linked.push_back(numbering.PouNumber(name));
    EXPECT_EQ(linked, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(numbering.HasConflict());

    std::vector<std::unique_ptr<Drb_CImagePou>> entries;
    // The image entries are numbered by separate code, which has to reach the same result. Fill
    // and Filling leave no gap here, so the highest-gap-first rule does not come into play and the
    // programs just count on from 3.
    EXPECT_EQ(Drb_NumberPous({Pou("Fill", DRB_POU_FUNCTION_BLOCK), Pou("Filling", DRB_POU_FUNCTION),
                              Pou("Counter", DRB_POU_PROGRAM), Pou("Stepper", DRB_POU_PROGRAM, 5),
                              Pou("Main", DRB_POU_PROGRAM)},
                             &symbols, entries),
              0);
    EXPECT_EQ(Numbers(entries), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// The rule of a number, searched the long way: the previous number when
// free (a program's never), else the forced one, else none without automatic
// numbers, else the lowest number holding no name or this name, else the
// first after the table's end.
struct NumberModel {
    // Previous number and kind letter by name. A name that is absent, or has number 0, has nothing
    // to keep.
    const std::map<std::string, std::pair<int32_t, char>>& previous;
    // A reference, because the object under test has one conflict flag for its tables, so the
    // models of two tables must set the same one.
    bool& conflict;
    // Index is the number, an empty string marks a free slot. Slot 0 exists once the table has
    // grown, but the search below skips it, since 0 as a result means no number.
    std::vector<std::string> table;
    // Puts the name at the number without looking at who holds it. Growing the table fills the
    // slots in between with empty strings, and these become the gaps later searches find: taking 5
    // in an empty table leaves 1 to 4 free.
    int32_t Take(const std::string& name, int32_t number) {
        if (table.size() <= static_cast<size_t>(number)) table.resize(static_cast<size_t>(number) + 1);
        table[static_cast<size_t>(number)] = name;
        return number;
    }
    int32_t Number(const std::string& name, bool noAutomatic, int32_t forced) {
        const auto it = previous.find(name);
        const int32_t before = it == previous.end() ? 0 : it->second.first;
        const bool wasProgram = before > 0 && it->second.second == 'P';
        if (before > 0 && !wasProgram) {
            const auto p = static_cast<size_t>(before);
            // A number past the table's end counts as free, just like an empty slot or one the
            // name already holds.
            if (p >= table.size() || table[p].empty() || table[p] == name) return Take(name, before);
            // The conflict does not end the search; the name still goes on to the forced number or
            // the automatic one.
            conflict = true;
        }
        // A forced number is taken even if another name holds it, and that name is overwritten
        // without setting the conflict.
        if (forced != 0) return Take(name, forced);
        if (noAutomatic) return 0;
        // An empty slot wins over a higher slot that already holds the name. A name forced to 5 in
        // an empty table and then asked without a forced number gets 1, and afterwards stands in
        // both slots.
        for (size_t x = 1; x < table.size(); ++x)
            if (table[x].empty() || table[x] == name) return Take(name, static_cast<int32_t>(x));
        if (!wasProgram) conflict = true;
        // An empty table has size 0, which would hand out the reserved 0, hence the separate case
        // for 1. Take then makes the size 2, and from there on the size is the next number.
        return Take(name, table.empty() ? 1 : static_cast<int32_t>(table.size()));
    }
};

// Long mixed sequences (kept, taken and forced numbers, names met again,
// a name put over another's number) give the numbers and tables of the rule.
TEST_F(NumberingTest, NumbersFollowTheRuleOverLongMixedSequences) {
    // Both models hold references to this map and the flag, so the map can be filled after they
    // are built.
    std::map<std::string, std::pair<int32_t, char>> previousNumbers;
    bool conflict = false;
    NumberModel cBlocks{previousNumbers, conflict}, iecBlocks{previousNumbers, conflict};
    std::string lines;
    const char kinds[] = {'P', 'B', 'F'};
    for (int k = 0; k < 60; ++k) {
        const std::string name = "N" + std::to_string(k);
        // The formula gives 1 to 45 and repeats itself: N1 and N46 both get 38, and both are
        // blocks. Whichever is asked second in the same table, with the other still in slot 38,
        // meets a conflict. Multiples of 7 get no line.
        const int32_t number = k % 7 == 0 ? 0 : 1 + (k * 37) % 45;  // some share a number
        const char kind = kinds[k % 3];
        if (number == 0) continue;
        previousNumbers[name] = {number, kind};
        lines += "P" + std::to_string(k + 1) + "=" + name + "," + kind + ",1,3," + std::to_string(number) + "\r\n";
    }
    Dlk_CNumbering numbering(&Previous(lines));
    // The fixed seed gives the same sequence on every run, so a step number in a failure message
    // is enough to find the case again.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        // Unsigned arithmetic wraps at 32 bits by definition. The upper half is used because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string name = "N" + std::to_string(next(80));  // 20 without previous numbers
        const bool forced = next(10) == 0;
        // Forced numbers reach 70, beyond the highest previous number of 45, so tables also grow
        // past everything the symbols contain.
        const int32_t forcedNumber = forced ? static_cast<int32_t>(1 + next(70)) : 0;
        const bool noAutomatic = next(8) == 0;
        // The C block table numbers automatically, the IEC block table does not.
        if (noAutomatic)
            ASSERT_EQ(numbering.IecBlockNumber(name, forcedNumber), iecBlocks.Number(name, true, forcedNumber))
                << "step " << step << " " << name;
        else
            ASSERT_EQ(numbering.CBlockNumber(name, forcedNumber), cBlocks.Number(name, false, forcedNumber))
                << "step " << step << " " << name;
        // Both tables are compared after every step, also the one not asked, so that an entry put
        // in the wrong table shows at once. Comparing whole vectors checks the length too, on
        // which the next number depends.
        ASSERT_EQ(numbering.CBlocks(), cBlocks.table) << "step " << step;
        ASSERT_EQ(numbering.IecBlocks(), iecBlocks.table) << "step " << step;
        // The model never clears its flag. Once it is set, this line only checks that the
        // numbering does not clear its own.
        ASSERT_EQ(numbering.HasConflict(), conflict) << "step " << step;
    }
}

TEST_F(NumberingTest, ProgramDefinitionsAreRewrittenInNumberOrderOrReportedAsNotWritten) {
    // FILL kept number 1 from the previous build; MAIN, a new program, takes 2.
    Dlk_CNumbering numbering(&Previous("P1=FILL,F,1,3,1\r\n"));
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    // The POU object files were numbered first, in their own order.
    EXPECT_EQ(numbering.PouNumber("FILL"), 1);
    EXPECT_EQ(numbering.PouNumber("MAIN"), 2);
    const fs::path folder = path.parent_path() / (path.stem().string() + "_folder");
    fs::create_directories(folder);
    // MAIN is passed first, but FILL has number 1 and so comes first in the file. The two values
    // of an entry are written as 16-bit words ahead of its name record: 2 and 1 for FILL, 1 and 0
    // for MAIN.
    ASSERT_TRUE(numbering.WriteProgramDefinitions(folder.string(), {{1, 0, "MAIN"}, {2, 1, "FILL"}}, output));
    EXPECT_EQ(ReadFile((folder / "DefProg.cnf").string()),
              Cat({R(10, Sz("DEFPROG")), R(53, Le16(2)), R(53, Le16(1)), R(23, Sz("  * POU : FILL, type and level")),
                   R(53, Le16(1)), R(53, Le16(0)), R(23, Sz("  * POU : MAIN, type and level")), R(11)}));
    EXPECT_TRUE(sink.lines.empty());
    // A folder that does not exist makes the write fail: false is returned, and one message naming
    // the file is posted and counted as an error.
    EXPECT_FALSE(numbering.WriteProgramDefinitions((folder / "missing").string(), {{1, 0, "MAIN"}}, output));
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, dlk_msg::PROGRAM_DEFINITIONS_WRITE);
    EXPECT_NE(sink.lines[0].text.find("DefProg.cnf"), std::string::npos) << sink.lines[0].text;
    EXPECT_EQ(output.GetErrorCount(), 1);
    fs::remove_all(folder);
}

TEST_F(NumberingTest, KeptProgramDefinitionsLeaveAFileOnlyWhileItHoldsTheBytesOfTheSameEntries) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    Dlk_CNumbering numbering;
    const fs::path folder = path.parent_path() / (path.stem().string() + "_kept");
    const fs::path reference = path.parent_path() / (path.stem().string() + "_reference");
    fs::create_directories(folder);
    fs::create_directories(reference);
    const fs::path file = folder / "DefProg.cnf";
    const std::vector<Dlk_ProgramDefinition> first = {{1, 0, "MAIN"}, {2, 1, "FILL"}};
    // Differs from first in a single value, MAIN's 2 in place of 0, so even the smallest change in
    // the entries must lead to a new file.
    const std::vector<Dlk_ProgramDefinition> second = {{1, 2, "MAIN"}, {2, 1, "FILL"}};
    enum class Before { kNothing, kOtherBytes, kRemoved };
    struct Step {
        const char* what;
        // Refers to one of the two lists above instead of copying it; both live until the test
        // ends.
        const std::vector<Dlk_ProgramDefinition>& programs;
        Before before;
        bool left;
    };
    // A file is left alone only after the same entries were written twice in a row, the second
    // time with the bytes read back, and only while it still holds them. A changed list starts
    // this again. A removed file does not: it is written once, and the next call already leaves
    // it.
    const Step steps[] = {
        {"the first write", first, Before::kNothing, false},
        {"the same entries again: written, the bytes read back", first, Before::kNothing, false},
        {"the same entries a third time", first, Before::kNothing, true},
        {"and again", first, Before::kNothing, true},
        {"the file holds other bytes", first, Before::kOtherBytes, false},
        {"other entries", second, Before::kNothing, false},
        {"those again", second, Before::kNothing, false},
        {"the file was removed", second, Before::kRemoved, false},
        {"those once more", second, Before::kNothing, true},
    };
    // A stamp no write gives: a file that still bears it was left.
    const fs::file_time_type stamp = fs::file_time_type::clock::now() - std::chrono::hours(48);
    // Carries what is known of the last writes from one step to the next, so it must be created
    // once, outside the loop.
    Dlk_KeptProgramDefinitions kept;
    for (const Step& step : steps) {
        if (step.before == Before::kOtherBytes) std::ofstream(file, std::ios::binary) << "other bytes";
        if (step.before == Before::kRemoved) fs::remove(file);
        // Set before every step, also those that expect the file to be left. The decision
        // therefore has to rest on the content, as the time has changed each time. A removed file
        // has no time to set.
        if (fs::exists(file)) fs::last_write_time(file, stamp);
        ASSERT_TRUE(numbering.WriteProgramDefinitions(folder.string(), step.programs, output, &kept)) << step.what;
        // The second write goes without the kept record and gives the bytes to compare with, so a
        // file that was left is checked against a fresh one too.
        ASSERT_TRUE(numbering.WriteProgramDefinitions(reference.string(), step.programs, output)) << step.what;
        EXPECT_EQ(ReadFile(file.string()), ReadFile((reference / "DefProg.cnf").string())) << step.what;
        EXPECT_EQ(fs::last_write_time(file) == stamp, step.left) << step.what;
    }
    EXPECT_TRUE(sink.lines.empty());
    fs::remove_all(folder);
    fs::remove_all(reference);
}

TEST(LinkRecordsTest, RecordsStartWithTheirDefaultsAndInstancesCarryOffsetsDown) {
    Dlk_CVariable v;
    EXPECT_EQ(v.m_lGroupNumber, -1);
    EXPECT_EQ(v.m_sTypeCode, -1);
    EXPECT_EQ(v.m_cBindingLetter, 'X');
    EXPECT_EQ(v.m_lAccess, 1);
    // The plain variable accepts the call but stores nothing and reads back 0. Only
    // Dlk_CIoVariable has room for the four values, at indexes 0 to 3.
    v.SetIoValue(0, 5);
    EXPECT_EQ(v.GetIoValue(0), 0);
    Dlk_CIoVariable io;
    for (int k = 0; k < 4; ++k) io.SetIoValue(k, 10 + k);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(io.GetIoValue(k), 10 + k);

    Dlk_CInstance outer;
    auto child = std::make_unique<Dlk_CInstance>();
    child->m_lRelative = 8;
    auto grandchild = std::make_unique<Dlk_CInstance>();
    grandchild->m_lRelative = 4;
    // Taken before the move below. Moving the unique_ptr passes on ownership but leaves the object
    // where it is, so the pointer stays valid as long as outer lives.
    Dlk_CInstance* g = grandchild.get();
    child->m_children.push_back(std::move(grandchild));
    outer.m_children.push_back(std::move(child));
    // The offset is passed down the tree, each level adding its own relative part: 100 + 8 + 4 =
    // 112 for the grandchild.
    outer.SetOffset(100);
    EXPECT_EQ(g->m_lOffset, 112);
    outer.SetOwnerText("MAIN");
    outer.SetOwnerText("");
    EXPECT_EQ(outer.m_strOwner, "MAIN");

    std::string title = "kept";
    // A kind without a title leaves the string as it was, so a caller has to set it beforehand or
    // may still see the previous title.
    Dlk_CIoChange::ListTitle(3, title);
    EXPECT_EQ(title, "kept");
    Dlk_CIoChange::ListTitle(Dlk_CIoChange::CHANNEL_OEM, title);
    EXPECT_EQ(title, "  * OEM parameters of channel");
    Dlk_CIoChange change;
    change.AddChange(1);
    change.AddChange(2);
    EXPECT_EQ(change.m_lBits, 3);
}

}  // namespace numbering_test
