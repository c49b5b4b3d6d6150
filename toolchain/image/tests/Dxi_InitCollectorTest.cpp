// The initial value collector: the value check of each type, the sorting
// of constants and variables, structured values leaf by leaf, the tables of
// a small module against their bytes, and the build errors with their lines.
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/image/Dxi_InitCollector.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/Dtf_FlatTypeFixture.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dlk_Records.h"
#include "toolchain/linker/Dxi_Header.h"
#include "shared/messages/ERR_Error.h"

namespace init_collector_test {

using namespace image_test;

// Positions of the eight tables in the list the collector appends.
enum { BOOL_T, SINT_T, DINT_T, STRING_T, MAXSTRING_T, BLOCK_T, INT_T, LINT_T, kTables };

// One variable as a row of a test; Define turns it into a Dlk_CVariable. The rows are filled by
// position and may stop early: {"V", DLK_TYPE_DINT, 0x0400, "7"} is a global variable that is no
// constant. A new field belongs at the end, or the longer rows shift.
struct VarDef {
    std::string name;
    int16_t kind;
    uint32_t va;
    std::string value;
    // 1 means the value is written as source text, 0 that it is bare. A STRING needs its quotes
    // under 1 but is taken as Ab under 0, and a TIME under 0 is a plain number of milliseconds.
    // Compiler-made names are let off this rule.
    int32_t literal = 1;
    int32_t constant = 0;
    // For a STRING this is the maximum length plus 3: 13 allows 10 characters, and 303 means 300,
    // over the limit of 255.
    uint32_t size = 0;
    const cls_gclb0smb* type = nullptr;
    int16_t scope = DLK_SCOPE_GLOBAL;
    int32_t temporary = 0;
};

class InitCollectorTest : public ::testing::Test {
protected:
    void SetUp() override { errors.SetErrorFilePath(kMessageFile); }

    // Appends without emptying, so a test that runs twice clears records and list first. The
    // records own the variables and the list holds plain pointers, which stay valid while records
    // grows because the variables themselves do not move.
    void Define(const std::vector<VarDef>& defs) {
        for (const VarDef& d : defs) {
            auto v = std::make_unique<Dlk_CVariable>();
            v->m_strName = d.name;
            v->m_sTypeCode = d.kind;
            v->m_ulAddress = d.va;
            v->m_strValue = d.value;
            v->m_lHasInitialValue = d.literal;
            v->m_lConstant = d.constant;
            v->m_lTemporary = d.temporary;
            v->m_ulSize = d.size;
            v->m_pTypeSymbol = d.type;
            v->m_sScope = d.scope;
            v->m_strOwner = d.scope == DLK_SCOPE_LOCAL ? "PROG" : "";
            list.push_back(v.get());
            records.push_back(std::move(v));
        }
    }

    // The collector is given the addresses of the fixture's members, so the variables, the tables
    // and the string types must live until Run returns. The tables it makes are added behind those
    // already in the list.
    int32_t Run(dxi_CInitValueCollector& collector, const DXI_TypeList* stringTypes = nullptr) {
        collector.SetOutputTables(&tables);
        collector.SetVariables(&list);
        collector.SetUnitFactor(1);
        collector.SetStringTypes(stringTypes);
        collector.SetReporter(&errors, &sink);
        return collector.Run();
    }
    int32_t Run(const std::vector<VarDef>& defs) {
        Define(defs);
        dxi_CInitValueCollector collector;
        return Run(collector);
    }

    // k is a position from the enum, counted from first, so a test that puts other tables ahead
    // must set first. at() throws when the table was not made.
    const Bytes& TableBytes(size_t k) const { return tables.at(first + k)->GetBytes(); }
    // The total includes the constants: one constant and one variable give a total of 2 and a
    // constant count of 1.
    int32_t Total(size_t k) const { return tables.at(first + k)->CreateExtra2(); }
    int32_t Constants(size_t k) const { return tables.at(first + k)->CreateExtra3(); }

    ModelScope scope;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    std::vector<std::unique_ptr<Dlk_CVariable>> records;
    Dlk_VariableList list;
    dxi_CTableList tables;
    size_t first = 0;  // where the eight tables begin
};

// One value and what becomes of it. Code 0 with table -1 is a value that is accepted but leaves no
// entry, as FALSE, 0 and 0.0 do.
struct ValueCase {
    int16_t kind;
    const char* text;
    int32_t code;
    int table;    // the table that takes an entry; -1 none
    Bytes value;  // its value field in the first entry
    int32_t literal = 1;
};

// A SINT takes 200 and stores C8, but the unsigned USINT, UDINT and ULINT refuse -1. A LINT takes
// 16#8000000000000000 but not the same number in decimal. Times are stored in milliseconds and
// dates in seconds: T#2S is 2000, bytes D0 07, and D#1970-01-02 is 86400, bytes 80 51 01.
TEST_F(InitCollectorTest, ValuesAreCheckedByType) {
    const ValueCase cases[] = {
        {DLK_TYPE_BOOL, "true", 0, BOOL_T, {}},
        {DLK_TYPE_BOOL, "1", 0, BOOL_T, {}},
        {DLK_TYPE_BOOL, "FALSE", 0, -1, {}},
        {DLK_TYPE_BOOL, "yes", 3, -1, {}},
        {DLK_TYPE_USINT, "16#FF", 0, SINT_T, {0xFF}},
        {DLK_TYPE_USINT, "-1", 3, -1, {}},
        {DLK_TYPE_USINT, "256", 3, -1, {}},
        {DLK_TYPE_SINT, "200", 0, SINT_T, {0xC8}},
        {DLK_TYPE_SINT, "-128", 0, SINT_T, {0x80}},
        {DLK_TYPE_UINT, "70000", 3, -1, {}},
        {DLK_TYPE_UINT, "16#FFFF", 0, INT_T, {0xFF, 0xFF}},
        {DLK_TYPE_INT, "-32768", 0, INT_T, {0x00, 0x80}},
        {DLK_TYPE_DINT, "0", 0, -1, {}},
        {DLK_TYPE_DINT, "-2147483648", 0, DINT_T, {0, 0, 0, 0x80}},
        {DLK_TYPE_DINT, "16#FFFFFFFF", 0, DINT_T, {0xFF, 0xFF, 0xFF, 0xFF}},
        {DLK_TYPE_DINT, "5000000000", 3, -1, {}},
        {DLK_TYPE_DINT, "-2147483649", 3, -1, {}},
        {DLK_TYPE_DINT, "12a", 3, -1, {}},
        {DLK_TYPE_UDINT, "4294967295", 0, DINT_T, {0xFF, 0xFF, 0xFF, 0xFF}},
        {DLK_TYPE_UDINT, "4294967296", 3, -1, {}},
        {DLK_TYPE_UDINT, "-1", 3, -1, {}},
        {DLK_TYPE_TIME, "T#2S", 0, DINT_T, {0xD0, 0x07, 0, 0}},
        {DLK_TYPE_TIME, "t#1h", 0, DINT_T, {0x80, 0xEE, 0x36, 0}},
        {DLK_TYPE_TIME, "T#1D", 3, -1, {}},
        {DLK_TYPE_TIME, "2500", 0, DINT_T, {0xC4, 0x09, 0, 0}, 0},
        {DLK_TYPE_DATE, "D#1970-01-02", 0, DINT_T, {0x80, 0x51, 0x01, 0}},
        {DLK_TYPE_DATE, "DATE#1970-13-01", 3, -1, {}},
        {DLK_TYPE_DATE, "100", 0, DINT_T, {100, 0, 0, 0}},
        {DLK_TYPE_REAL, "1.5", 0, DINT_T, {0, 0, 0xC0, 0x3F}},
        {DLK_TYPE_REAL, "0.0", 0, -1, {}},
        {DLK_TYPE_REAL, "1.5.5", 3, -1, {}},
        {DLK_TYPE_LINT, "-1", 0, LINT_T, Bytes(8, 0xFF)},
        {DLK_TYPE_LINT, "9223372036854775808", 3, -1, {}},
        {DLK_TYPE_LINT, "16#8000000000000000", 0, LINT_T, {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {DLK_TYPE_ULINT, "-1", 3, -1, {}},
        {DLK_TYPE_LREAL, "1.0", 0, LINT_T, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {DLK_TYPE_STRING, "'Ab'", 0, STRING_T, {2}},
        {DLK_TYPE_STRING, "Ab", 3, -1, {}},
        {DLK_TYPE_STRING, "Ab", 0, STRING_T, {2}, 0},
    };
    // Where the value field of the first entry lies in each table.
    const size_t valueAt[kTables] = {0, 2, 4, 2, 0, 0, 2, 4};
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " of kind " + std::to_string(c.kind));
        // Define and Run both append, so the former row has to go; otherwise V would be listed
        // twice and TableBytes would read the former row's tables.
        records.clear();
        list.clear();
        tables.clear();
        sink.lines.clear();
        const uint32_t size = c.kind == DLK_TYPE_STRING ? 13 : 4;
        EXPECT_EQ(Run({{"V", c.kind, 0x0400, c.text, c.literal, 0, size}}), c.code);
        EXPECT_EQ(sink.lines.size(), c.code ? 1u : 0u);
        if (c.code) {
            EXPECT_TRUE(tables.empty());
            continue;
        }
        ASSERT_EQ(tables.size(), size_t{kTables});
        // MAXSTRING_T and BLOCK_T are left out: an accepted STRING also gets a maximum length
        // entry, which would break the rule of one entry in one table.
        for (size_t k : {BOOL_T, SINT_T, DINT_T, STRING_T, INT_T, LINT_T})
            EXPECT_EQ(Total(k), static_cast<int>(k) == c.table ? 1 : 0) << k;
        if (c.table < 0) continue;
        const Bytes& b = TableBytes(static_cast<size_t>(c.table));
        EXPECT_EQ(Bytes(b.begin(), b.begin() + 2), (Bytes{0x00, 0x04}));
        // The address takes two bytes and the value starts on its own alignment, up to 4: at 2 for
        // an INT, at 4 for a DINT or a LINT. For a STRING the byte at 2 is the length, so 'Ab'
        // gives 2; its characters lie in the pool.
        const auto at = b.begin() + static_cast<std::ptrdiff_t>(valueAt[c.table]);
        EXPECT_EQ(Bytes(at, at + static_cast<std::ptrdiff_t>(c.value.size())), c.value);
    }
}

TEST_F(InitCollectorTest, ConstantsComeFirstAndStringsKeepTheirCase) {
    EXPECT_EQ(Run({{"V", DLK_TYPE_DINT, 0x0400, "7"},
                   {"C", DLK_TYPE_DINT, 0x0404, "9", 0, 1},
                   {"S", DLK_TYPE_STRING, 0x0410, "'aB'", 1, 0, 13}}),
              0);
    EXPECT_EQ(Constants(DINT_T), 1);
    EXPECT_EQ(Total(DINT_T), 2);
    const Bytes& d = TableBytes(DINT_T);
    // C comes first although V is defined earlier and has the lower address. The first 8 bytes are
    // C with its value 9, the next 4 the address of V and its padding.
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 12),
              (Bytes{0x04, 0x04, 0, 0, 9, 0, 0, 0, 0x00, 0x04, 0, 0}));
    const Bytes& s = TableBytes(STRING_T);
    // The pool starts at 8, behind the 4-byte entry of S and the 4-byte terminator.
    EXPECT_EQ(Bytes(s.begin() + 8, s.begin() + 11), (Bytes{'a', 'B', 0}));
    // The STRING variable's maximum length: 13 bytes less 3.
    EXPECT_EQ(TableBytes(MAXSTRING_T)[8], 10);
}

// A TIME constant of the compiler ("__CTIME...") carries milliseconds;
// a TIME variable's literal still needs its "T#" form.
TEST_F(InitCollectorTest, CompilerTimeConstantsAreMilliseconds) {
    // The text has no T# although literal is 1; for a compiler constant it is accepted and becomes
    // the value 50 unchanged.
    EXPECT_EQ(Run({{"__CTIME00000032", DLK_TYPE_TIME, 0x0400, "50", 1, 1}}), 0);
    EXPECT_EQ(Constants(DINT_T), 1);
    const Bytes& d = TableBytes(DINT_T);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 8), (Bytes{0x00, 0x04, 0, 0, 50, 0, 0, 0}));
    records.clear();
    list.clear();
    tables.clear();
    // The same text and literal flag on a plain variable are refused.
    EXPECT_EQ(Run({{"T", DLK_TYPE_TIME, 0x0400, "50", 1, 0}}), 3);
    // The same for a STRING temporary of the compiler: its characters, unquoted.
    records.clear();
    list.clear();
    tables.clear();
    EXPECT_EQ(Run({{"__TMPM1", DLK_TYPE_STRING, 0x0400, "abc", 1, 0, 13, nullptr, DLK_SCOPE_GLOBAL, 1}}), 0);
    const Bytes& s = TableBytes(STRING_T);
    EXPECT_EQ(Bytes(s.begin() + 8, s.begin() + 12), (Bytes{'a', 'b', 'c', 0}));
    records.clear();
    list.clear();
    tables.clear();
    EXPECT_EQ(Run({{"S", DLK_TYPE_STRING, 0x0400, "abc", 1, 0, 13}}), 3);
}

TEST_F(InitCollectorTest, ErrorsNameTheVariableInTheirLines) {
    dtf_fixture::ImageTypes t;
    // The cases keep plain pointers to these types, so t has to outlive them.
    cls_gclb0smb* self = t.SelfHolding();
    cls_gclb0smb* pair = t.Structure("PAIR", {{"I", gclb::T_INT}, {"J", gclb::T_INT}});
    struct Case {
        VarDef var;
        int32_t code;
        std::string line;
    };
    // P fails in two ways. 1 2 has no comma and cannot be split into two elements, which is code
    // 6. 1, 99999 can be split, but 99999 is beyond an INT, so code 3 comes with the value and the
    // path of that one leaf, PAIR.J.
    const Case cases[] = {
        {{"BIG", DLK_TYPE_DINT, 0x400, "5000000000"},
         3,
         "0::0,0:0003-0001::The initial value 5000000000 of BIG is not valid for its type\n"},
        {{"LOC", DLK_TYPE_UDINT, 0x400, "-1", 1, 0, 4, nullptr, DLK_SCOPE_LOCAL},
         3,
         "0::0,0:0003-0001::The initial value -1 of LOC@PROG is not valid for its type\n"},
        {{"ESC", DLK_TYPE_STRING, 0x400, "'a$Qb'", 1, 0, 13},
         8,
         "0::0,0:0008-0001::The STRING initial value 'a$Qb' of ESC holds an invalid $ escape\n"},
        {{"EMPTY", DLK_TYPE_STRING, 0x400, "''", 1, 0, 13},
         4,
         "0::0,0:0004-0001::The STRING initial value '' of EMPTY is empty or longer than 255 "
         "characters\n"},
        {{"LONG", DLK_TYPE_STRING, 0x400, "", 1, 0, 303},
         5,
         "0::0,0:0005-0001::The maximum length of the STRING LONG is not between 0 and 255\n"},
        {{"P", DLK_TYPE_STRUCTURE, 0x400, "1 2", 1, 0, 4, pair},
         6,
         "0::0,0:0006-0001::The initial value of P cannot be split into the elements of its "
         "type\n"},
        {{"P", DLK_TYPE_STRUCTURE, 0x400, "1, 99999", 1, 0, 4, pair},
         3,
         "0::0,0:0003-0001::The initial value 99999 of P -> PAIR -> PAIR.J -> INT is not valid "
         "for its type\n"},
        {{"ME", DLK_TYPE_STRUCTURE, 0x400, "1", 1, 0, 4, self},
         10,
         "0::0,0:0010-0001::The type S of ME holds itself: its initial value cannot be laid "
         "out\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.var.name);
        records.clear();
        list.clear();
        tables.clear();
        sink.lines.clear();
        EXPECT_EQ(Run({c.var}), c.code);
        // ASSERT, since the checks below read the first line and an empty sink has none.
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0].text, c.line);
        EXPECT_EQ(sink.lines[0].module, DXI_INIT_MESSAGE_MODULE);
        EXPECT_EQ(sink.lines[0].number, c.code);
        // A refused STRING leaves the tables made; any other error none.
        EXPECT_EQ(tables.size(), c.code == 4 || c.code == 8 ? size_t{kTables} : 0u);
    }
}

TEST_F(InitCollectorTest, StringTypeThatHoldsItselfIsAnError) {
    dtf_fixture::ImageTypes t;
    const DXI_TypeList stringTypes = {t.MutuallyHolding()};
    dxi_CInitValueCollector collector;
    // No variable is defined: the cycle is found from the list of string types alone, so the
    // message names the type A and no variable.
    EXPECT_EQ(Run(collector, &stringTypes), DXI_INIT_TYPE_CYCLE);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].text,
              "0::0,0:0009-0001::The type A holds itself: its elements cannot be laid out\n");
    EXPECT_TRUE(tables.empty());
}

// A module of elementary, STRING, structure and array variables with
// aggregate values and a constant, its eight tables and its directory.
TEST_F(InitCollectorTest, ModuleOfASmallResource) {
    // The identity is static and outlives the test, so it is set again at the end. The name RES1
    // counts in the length of the module header and so in the table positions checked below.
    dxi_CHeader::SetIdentity("SIMULATOR", 8, 12, 3, "RES1");
    dtf_fixture::ImageTypes t;
    cls_gclb0smb* rec = t.Structure("REC", {{"I", gclb::T_INT}, {"S", gclb::T_STRING, nullptr, 5}});
    // Four INT elements, 8 bytes. The value 1, 2(7), 0 given below repeats the 7 twice and so
    // fills all four.
    cls_gclb0smb* arr = t.Array("ARR", "INT", 0, 3);
    // Field 2 is S, counted from 1, and lies behind the INT. The expected address of R's STRING
    // rests on this: 0x0420 + 2 = 0x0422.
    ASSERT_EQ(static_cast<cls_gclb0str*>(rec)->GetFieldOffset(2), 2);
    Define({{"I1", DLK_TYPE_INT, 0x0400, "16#1234"},
            {"STR", DLK_TYPE_STRING, 0x0410, "'A$NB'", 1, 0, 13},
            {"R", DLK_TYPE_STRUCTURE, 0x0420, "5, 'hi'", 1, 0, 8, rec},
            {"A", DLK_TYPE_ARRAY, 0x0430, "1, 2(7), 0", 1, 0, 8, arr},
            {"C", DLK_TYPE_DINT, 0x0440, "100", 0, 1, 4}});
    // The header and the directory must stand ahead of the eight tables, as their sizes count in
    // the tables' positions. They take places 0 and 1, so first becomes 2.
    tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    tables.push_back(std::make_unique<dxi_CInitVarTable>());
    first = tables.size();
    const DXI_TypeList stringTypes = {rec};
    dxi_CInitValueCollector collector;
    ASSERT_EQ(Run(collector, &stringTypes), 0);
    ASSERT_EQ(tables.size(), first + kTables);

    const Bytes z4(4, 0);
    const Bytes expected[kTables] = {
        z4,
        z4,
        // The constant C.
        {0x40, 0x04, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // STR, then the leaf R -> REC -> REC.S; the terminator; the pool.
        {0x10, 0x04, 4, 0, 0x22, 0x04, 2, 0, 0, 0, 0, 0, 0x41, 0x0D, 0x0A, 0x42, 0, 'h', 'i', 0},
        // STR (10 characters) and R's STRING field (5).
        {0x10, 0x04, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0x22, 0x04, 0, 0, 1, 0,
         0,    0,    5, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,    0,    0, 0, 0, 0},
        Bytes(16, 0),
        // I1, R's INT field, then the array's leaves 1, 7, 7 (0 is left out).
        {0x00, 0x04, 0x34, 0x12, 0x20, 0x04, 5, 0, 0x30, 0x04, 1, 0,
         0x32, 0x04, 7,    0,    0x34, 0x04, 7, 0, 0,    0,    0, 0},
        Bytes(12, 0),
    };
    for (size_t k = 0; k < kTables; ++k) EXPECT_EQ(TableBytes(k), expected[k]) << k;

    // The directory reads the sizes and counts of the tables behind it, so it is filled after the
    // collector has run.
    tables[1]->CreateFromPair(tables, DXI_MODULE_CONFIGURATION);
    // The header of 84 bytes and the directory of 92 put BOOL at 176. Adding the sizes 4, 4, 16,
    // 20, 36 and 16 leads to INT at 272, and its 24 bytes to LINT at 296. Counts come as
    // constants, then total: 1, 1 is the DINT table with C, and 0, 5 the INT table.
    const uint32_t fields[23] = {176, 180, 184, 200, 220, 256, 0, 0, 0,   0, 1, 1,
                                 0,   2,   2,   0,   0,   272, 0, 5, 296, 0, 0};
    Bytes directory;
    for (uint32_t f : fields)
        for (int k = 0; k < 4; ++k) directory.push_back(static_cast<uint8_t>(f >> (8 * k)));
    EXPECT_EQ(tables[1]->GetBytes(), directory);
    dxi_CHeader::SetIdentity("", 0, 0, 0, "");
}

TEST_F(InitCollectorTest, ConstantsModuleNotesPlainStringVariablesOnly) {
    dtf_fixture::ImageTypes t;
    cls_gclb0smb* rec = t.Structure("REC", {{"S", gclb::T_STRING, nullptr, 5}});
    Define({{"S", DLK_TYPE_STRING, 0x0400, "", 1, 0, 13},
            {"K", DLK_TYPE_STRING, 0x0410, "abc", 0, 1, 13},
            {"R", DLK_TYPE_STRUCTURE, 0x0420, "", 1, 0, 8, rec}});
    dxi_CConstantsInitCollector collector;
    const DXI_TypeList stringTypes = {rec};
    EXPECT_EQ(Run(collector, &stringTypes), 0);
    // One entry for three variables that hold a STRING: the plain variable S is noted, but neither
    // the constant K nor the field inside R, though REC is among the string types.
    EXPECT_EQ(Total(MAXSTRING_T), 1);
    EXPECT_EQ(Constants(STRING_T), 1);
    const Bytes& s = TableBytes(STRING_T);
    // Reading to the end shows that the pool holds the text of K and nothing more.
    EXPECT_EQ(Bytes(s.begin() + 8, s.end()), (Bytes{'a', 'b', 'c', 0}));
}

}  // namespace init_collector_test
