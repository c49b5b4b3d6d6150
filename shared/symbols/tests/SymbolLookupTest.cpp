// The symbols file's look-ups by name on a file full of ties: names equal
// but for case, a POU number given twice, a type that is bare, names that
// are empty or hold bytes outside ASCII, variables and POUs read before and
// after the sections they refer to. Each look-up gives what a scan of the
// records in file (or type-number) order gives: the first that matches.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "platform/text/Text.h"
#include "shared/symbols/SymbolFile.h"

using plat::testsupport::TestEnv;

namespace symbol_lookup_test {

// "\xC3\x9C" and "\xC3\xBC" are an upper- and a lower-case letter in UTF-8:
// the look-ups fold ASCII letters only, so they stay two names.
const char* const kTies =
    "[TYPE]\r\n"
    "T1=DINT,0,4,3\r\nT2=dint,0,4,3\r\n"
    "T3=BARE,7\r\nT4=bare,0,4,3\r\n"
    "T9=TAB,1,40,3,10,1,1,1,10\r\nT5=tab,0,4,3\r\n"  // the lower number wins, not the earlier line
    "T6=,0,2,7\r\n"
    "T8=\xC3\x9C" "ber,0,2,7\r\n"
    "T10=REC,2,8,99,2\r\nF1=LOW,1,0\r\nF2=HIGH,1,4\r\n"
    "[VARIABLE]\r\n"
    "V1=EARLY,1,0x10,0,0,0,1,X,N,N,0,N\r\n"  // POU 1 is not read yet
    "[POU]\r\n"
    "P1=Main,P,1,0,0\r\nP2=MAIN,P,2,0,7\r\n"
    "P3=Valve,B,0,0,3\r\nP3=Other,F,0,0,9\r\nP4=valve,F,0,0,4\r\n"
    "P5=\xC3\x9C" "nit,B,0,0,5\r\nP6=\xC3\xBC" "nit,B,0,0,6\r\nP7=,B,0,0,8\r\n"
    "[VARIABLE]\r\n"
    "V2=Level,0,0x400,0,0,0,1,X,N,N,0,N\r\n"
    "V3=LEVEL,0,0x404,0,0,0,1,X,N,N,0,N\r\n"
    "V4=COUNT,1,0x408,0,0,0,1,X,N,N,0,N\r\n"
    "V5=COUNT,2,0x40C,0,0,0,1,X,N,N,0,N\r\n"
    "V6=COUNT,3,0x410,0,0,0,1,X,N,N,0,N\r\n"
    "V7=tab1,0,0x420,0,0,0,1,X,N,N,0,N\r\n"
    "V8=TAB1,0,0x430,0,0,0,9,X,N,N,0,N\r\n"
    "V9=ARRL,1,0x460,0,0,0,9,X,N,N,0,N\r\n"
    "V10=R,0,0x500,0,0,0,10,X,N,N,0,N\r\n"
    "V11=\xC3\x9C" "ber,0,0x510,0,0,0,1,X,N,N,0,N\r\n"
    "V12=\xC3\xBC" "ber,0,0x514,0,0,0,1,X,N,N,0,N\r\n";

class SymbolLookupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Load(kTies), 1); }
    int Load(const std::string& text) {
        return file.OpenPath(env.WriteFile("Res1/Res1_SymbolsDebug.xtc", text), SYM_CSymbolFile::kLoadFull);
    }

    TestEnv env;
    SYM_CSymbolFile file;
};

TEST_F(SymbolLookupTest, PousAreFoundAsAScanOfThePouListFindsThem) {
    struct Case {
        const char* name;
        std::optional<int32_t> c;  // the last field of the POU found
    };
    const Case cases[] = {
        {"main", 0},           {"MAIN", 0},          {"Main", 0},          {"VALVE", 3},
        {"valve", 3},          {"other", 9},         {"\xC3\x9CNIT", 5},   {"\xC3\xBCnit", 6},
        {"\xC3\xBC" "NIT", 6}, {"", std::nullopt},   {"MAIN ", std::nullopt}, {"ZERO", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SYM_SPouEntry* scanned = nullptr;
        for (const SYM_SPouEntry* p : file.GetPouList())
            if (!scanned && plat::text::EqualsNoCase(p->name, c.name)) scanned = p;
        const SYM_SPouEntry* found = file.FindPouByName(c.name);
        EXPECT_EQ(found, scanned);
        ASSERT_EQ(found != nullptr, c.c.has_value());
        if (found) {
            EXPECT_EQ(found->c, *c.c);
        }
    }
}

TEST_F(SymbolLookupTest, TypesAreFoundInTheOrderOfTheirNumbers) {
    struct Case {
        const char* name;
        const char* found;  // the record's name; null for none
        int32_t kind;
    };
    const Case cases[] = {
        {"dint", "DINT", 0},
        {"Tab", "tab", 0},          // T5 before T9
        {"?TYPE?", "?type?", 0},    // a type line without a name
        {"rec", "REC", 2},
        {"\xC3\x9C" "BER", "\xC3\x9C" "ber", 0},
        {"bare", nullptr, 0},       // the first of the name is bare: it has no record
        {"\xC3\xBC" "ber", nullptr, 0},
        {"", nullptr, 0},
        {"DINT2", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SYM_STypeInfo* found = file.FindTypeByName(c.name);
        ASSERT_EQ(found != nullptr, c.found != nullptr);
        if (!found) continue;
        EXPECT_EQ(found->name, c.found);
        EXPECT_EQ(found->kind, c.kind);
    }
}

TEST_F(SymbolLookupTest, VariablesAreFoundByNameOwnerAndElementPath) {
    struct Case {
        const char* name;
        std::optional<uint32_t> address;
    };
    const Case cases[] = {
        {"level", 0x400},        {"LEVEL", 0x400},       {"count@main", 0x408},  {"COUNT@MAIN", 0x408},
        {"COUNT@valve", 0x410},  // the first POU of number 3
        {"COUNT@Other", std::nullopt},
        {"COUNT", std::nullopt},
        {"EARLY", 0x10},         // read before its POU: no owner
        {"EARLY@Main", std::nullopt},
        {"tab1", 0x420},
        {"TAB1[2]", 0x434},      // the first TAB1 has no elements: the second one answers
        {"tab1[10]", 0x454},     {"TAB1[11]", std::nullopt},
        {"ARRL@MAIN[3]", 0x468}, {"arrl[3]@main", 0x468}, {"ARRL@Main", 0x460},
        {"r.low", 0x500},        {"R.HIGH", 0x504},       {"R.WIDE", std::nullopt},
        {"\xC3\x9C" "BER", 0x510}, {"\xC3\xBC" "BER", 0x514}, {"\xC3\xBC" "ber", 0x514},
        {"", std::nullopt},      {"@", std::nullopt},     {"[1]", std::nullopt}, {".", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SYM_SVarInfo* found = file.FindVariableByName(c.name);
        ASSERT_EQ(found != nullptr, c.address.has_value());
        if (found) {
            EXPECT_EQ(found->address, *c.address);
        }
    }
}

// Look-ups made before the records change must not answer for them after.
TEST_F(SymbolLookupTest, LookUpsAnswerForTheRecordsAsTheyAreNow) {
    EXPECT_EQ(file.FindVariableByName("level")->address, 0x400u);
    EXPECT_EQ(file.FindPouByName("main")->number, 1);
    EXPECT_EQ(file.FindTypeByName("dint")->size, 4);

    // The same reader opened on another file.
    ASSERT_EQ(Load("[TYPE]\r\nT1=dint,0,8,3\r\n[POU]\r\nP4=MAIN,P,1,0,0\r\n"
                   "[VARIABLE]\r\nV1=LEVEL,0,0x800,0,0,0,1,X,N,N,0,N\r\n"),
              1);
    EXPECT_EQ(file.FindVariableByName("level")->address, 0x800u);
    EXPECT_EQ(file.FindVariableByName("COUNT@MAIN"), nullptr);
    EXPECT_EQ(file.FindPouByName("main")->number, 4);
    EXPECT_EQ(file.FindPouByName("VALVE"), nullptr);
    EXPECT_EQ(file.FindTypeByName("DINT")->size, 8);
    EXPECT_EQ(file.FindTypeByName("REC"), nullptr);

    // Channel variables appended after a look-up are found too.
    ASSERT_EQ(Load("[TYPE]\r\nT1=BOOL,0,1,1\r\n"
                   "[VARIABLE]\r\nV1=_IO_IX2_0,0,0x900,0,0,0,1,I,N,N,0,N\r\n"
                   "[DEVTYP]\r\nD1=PACKA,DRVA\r\nS1=IN4,1,I\r\n"
                   "[DEVICE]\r\nD1=2,1\r\nS1=0x1000,0x0,2\r\n"),
              1);
    EXPECT_EQ(file.FindVariableByName("_io_ix2_1"), nullptr);
    EXPECT_EQ(file.FindVariableByName("_IO_IX2_0")->address, 0x900u);
    file.AppendChannelVariables();
    ASSERT_NE(file.FindVariableByName("_io_ix2_1"), nullptr);
    EXPECT_EQ(file.FindVariableByName("_io_ix2_1")->address, 0x1001u);
    // A channel named like a declared variable comes after it.
    EXPECT_EQ(file.FindVariableByName("_IO_IX2_0")->address, 0x900u);
}

// Variables by address: the first record of the address in file order, a
// variable before its own elements and an element before the variables
// after its variable; records are expanded as far as the search went, so
// that with a small record limit the order of the look-ups decides what is
// found.
TEST_F(SymbolLookupTest, VariablesAreFoundByAddressInFileOrder) {
    const std::string text =
        "[TYPE]\r\nT1=DINT,0,4,3\r\nT2=TRIPLE,1,12,3,3,1,1,1,3\r\n"
        "[VARIABLE]\r\n"
        "V1=A,0,0x100,0,0,0,2,X,N,N,0,N\r\n"     // A[1] 0x100, A[2] 0x104, A[3] 0x108
        "V2=SAME,0,0x104,0,0,0,1,X,N,N,0,N\r\n"  // behind A[2]
        "V3=B,0,0x200,0,0,0,2,X,N,N,0,N\r\n"
        "V4=TWIN,0,0x300,0,0,0,1,X,N,N,0,N\r\n"
        "V5=twin2,0,0x300,0,0,0,1,X,N,N,0,N\r\n"
        "V6=C,0,0x400,0,0,0,2,X,N,N,0,N\r\n";
    struct Step {
        uint32_t address;
        const char* found;  // null for none
    };
    struct Case {
        const char* what;
        size_t recordLimit;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"ties",
         SYM_CTypeTable::kMaxElementRecords,
         {{0x408, "C[3]"},
          {0x100, "A"},
          {0x104, "A[2]"},
          {0x300, "TWIN"},
          {0x204, "B[2]"},
          {0x999, nullptr},
          {0x108, "A[3]"},
          {0x400, "C"}}},
        {"asked from the front",
         4,
         {{0x104, "A[2]"}, {0x204, nullptr}, {0x200, "B"}, {0x400, "C"}}},
        {"asked from the back",
         4,
         {{0x404, nullptr}, {0x104, "A[2]"}, {0x204, nullptr}, {0x108, "A[3]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file.SetRecordLimit(c.recordLimit);
        ASSERT_EQ(Load(text), 1);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.address);
            const SYM_SVarInfo* found = file.FindVariable(step.address);
            ASSERT_EQ(found != nullptr, step.found != nullptr);
            if (found) {
                EXPECT_EQ(found->name, step.found);
            }
        }
    }
    // The name of the record at an address ("-" for none), the address of a
    // name (0 for none).
    auto at = [&](uint32_t address) {
        const SYM_SVarInfo* r = file.FindVariable(address);
        return r ? r->name : std::string("-");
    };
    auto addressOf = [&](const char* name) {
        const SYM_SVarInfo* r = file.FindVariableByName(name);
        return r ? r->address : 0u;
    };
    // A look-up by name expands its variable first: the limit is then spent
    // on C, and A has no elements to find.
    file.SetRecordLimit(3);
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(addressOf("C[2]"), 0x404u);
    EXPECT_EQ(at(0x104), "SAME");
    EXPECT_EQ(at(0x408), "C[3]");
    EXPECT_EQ(at(0x204), "-");
    // A look-up by address expands no variable behind the one it finds: C
    // still has its element.
    file.SetRecordLimit(4);
    ASSERT_EQ(Load(text), 1);
    EXPECT_EQ(at(0x104), "A[2]");
    EXPECT_EQ(addressOf("C[1]"), 0x400u);
    EXPECT_EQ(at(0x204), "-");
}

}  // namespace symbol_lookup_test
