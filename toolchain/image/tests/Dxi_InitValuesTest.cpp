// The initial value tables: the STRING conversion, the bytes of each table
// and of the directory for a small module, the refusals of the STRING
// table, and the STRING records of the collector's flattened type tool.
#include <cstring>

#include "toolchain/image/Dxi_InitFlatTool.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/Dtf_FlatTypeFixture.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dxi_Header.h"

namespace init_values_test {

using namespace image_test;

// Makes an entry of the given class and hands it to the list, which owns it. The arguments go to
// the constructor as they are: address and name first, then what the class needs.
template <class Entry, class... Args>
void Add(dxi_CInitEntryList& list, Args&&... args) {
    list.push_back(std::make_unique<Entry>(std::forward<Args>(args)...));
}

// One text and the outcome of its conversion. Result 0 is a failure, and bytes then holds what was
// written before the bad escape.
struct Conversion {
    const char* in;
    int32_t result;
    Bytes bytes;  // the output up to its zero byte
    const char* trace;
};

// A $ starts an escape, with capital and small letters both in use: $N gives 0D 0A, $l 0A, $P 0C,
// $r 0D and $t 09. Two hexadecimal digits give one byte, so $41 is A. The conversion stops at an
// escape that is cut off, as in ab$ and a$4, or unknown, as in a$Qb.
TEST(InitStringConversion, EscapesAndFailures) {
    ModelScope scope;
    const Conversion cases[] = {
        {"A$NB", 1, {0x41, 0x0D, 0x0A, 0x42}, ""},
        {"$$$'$l$P$r$t", 1, {'$', '\'', 0x0A, 0x0C, 0x0D, 0x09}, ""},
        {"$41$7e", 1, {0x41, 0x7E}, ""},
        // A hexadecimal digit with a second character that is none: the
        // digit alone, the character used up.
        {"$4G!", 1, {0x04, '!'}, ""},
        {"", 1, {}, ""},
        {"ab$", 0, {'a', 'b'}, "DXI :dxi_CInitString::_ConvertString : suiv is not exist"},
        {"a$4", 0, {'a'}, "DXI :dxi_CInitString::_ConvertString : ** suiv is not exist"},
        {"a$Qb", 0, {'a'}, "DXI :dxi_CInitString::_ConvertString : suiv is not managed"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.in);
        TraceCapture trace("init_string_trace.txt");
        uint8_t out[DXI_MAX_STRING_BYTES + 1];
        // Filled with a value other than zero, so the zero checked at out[count] must have been
        // written by the conversion.
        std::memset(out, 0xEE, sizeof out);
        int32_t count = -1;
        EXPECT_EQ(dxi_CInitString::_ConvertString(c.in, out, count), c.result);
        EXPECT_EQ(Bytes(out, out + count), c.bytes);
        // A failed conversion closes its output too: for a$Qb count is 1 and out[1] is 0.
        EXPECT_EQ(out[count], 0);
        EXPECT_EQ(trace.Text().find(c.trace) != std::string::npos, true) << trace.Text();
    }
}

TEST(InitStringConversion, LongestValueAndMissingBuffers) {
    ModelScope scope;
    uint8_t out[DXI_MAX_STRING_BYTES + 1];
    int32_t count = 0;
    EXPECT_EQ(dxi_CInitString::_ConvertString(std::string(255, 'x').c_str(), out, count), 1);
    EXPECT_EQ(count, 255);
    // "$N" is two bytes: 254 characters and one "$N" need 256.
    const std::string tooLong = std::string(254, 'x') + "$N";
    // The result is 1 although the value is too long: count gives the full 256, and the closing
    // zero stands where the last byte would be. A caller has to test count as well as the result.
    EXPECT_EQ(dxi_CInitString::_ConvertString(tooLong.c_str(), out, count), 1);
    EXPECT_EQ(count, 256);
    EXPECT_EQ(out[255], 0);

    TraceCapture trace("init_string_null.txt");
    // A null input still sets the output to an empty text and count to 0, replacing the 256 of the
    // former call.
    EXPECT_EQ(dxi_CInitString::_ConvertString(nullptr, out, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(dxi_CInitString::_ConvertString("a", nullptr, count), 0);
    EXPECT_NE(trace.Text().find("cst_in is null"), std::string::npos);
    EXPECT_NE(trace.Text().find("cst_out is null"), std::string::npos);
}

// One value per table, the module of a header, the directory and the eight
// tables in the collector's order, with the memory model of the target
// (16-bit addresses, INT 2, DINT 4, LINT 8, maximum alignment 4, unit 1).
class InitTablesTest : public ::testing::Test {
protected:
    void SetUp() override { dxi_CHeader::SetIdentity("SIMULATOR", 8, 12, 3, "RES1"); }
    // Runs after a failed ASSERT too, so the static identity does not reach the next test.
    void TearDown() override { dxi_CHeader::SetIdentity("", 0, 0, 0, ""); }

    // The list owns the new table. The returned pointer stays valid while the list grows, since
    // the table itself does not move.
    template <class Table>
    Table* Append(dxi_CTableList& tables) {
        auto table = std::make_unique<Table>();
        // Taken before the move, which leaves table null.
        Table* added = table.get();
        tables.push_back(std::move(table));
        return added;
    }

    ModelScope scope;
};

TEST_F(InitTablesTest, SintEntryTakesAddressValueAndPad) {
    dxi_CInitSintTable table;
    dxi_CInitEntryList variables, constants;
    // The value is -5 in 32 bits; the table keeps its low byte, FB.
    Add<dxi_CInitValueEntry>(variables, 0x0404u, "S1", "-5", 0xFFFFFFFBu);
    EXPECT_EQ(table.CreateFromLists(variables, constants), 0);
    EXPECT_EQ(table.GetBytes(), (Bytes{0x04, 0x04, 0xFB, 0x00, 0, 0, 0, 0}));
    const std::string listing = Listing(table);
    EXPECT_NE(listing.find("0000 :  04 04   * S1\r\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("FB   * -5"), std::string::npos) << listing;
}

TEST_F(InitTablesTest, StrictAlignmentPadsEntriesToTheMaximum) {
    scope.model.m_lStrictAlign = 1;
    scope.model.m_lMaxAlign = 8;
    // Puts the two changed fields in force before the tables are built.
    scope.Apply();
    dxi_CInitSintTable sint;
    dxi_CInitBoolTable bools;
    dxi_CInitEntryList variables, none;
    Add<dxi_CInitValueEntry>(variables, 0x0404u, "S1", "7", 7u);
    sint.CreateFromLists(variables, none);
    // The 4-byte entry grows to 8 bytes and so does the terminator.
    EXPECT_EQ(sint.GetBytes(), (Bytes{0x04, 0x04, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The BOOL table has no entry alignment to raise.
    dxi_CInitEntryList trues;
    Add<dxi_CInitTextEntry>(trues, 0x0400u, "B1", "TRUE");
    Add<dxi_CInitTextEntry>(trues, 0x0401u, "B2", "TRUE");
    bools.CreateFromLists(trues, none);
    EXPECT_EQ(bools.GetBytes(), (Bytes{0x00, 0x04, 0x01, 0x04, 0, 0, 0, 0}));
}

TEST_F(InitTablesTest, ModuleOfTheEightTablesAndItsDirectory) {
    dxi_CTableList tables;
    tables.push_back(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    dxi_CInitVarTable* directory = Append<dxi_CInitVarTable>(tables);
    // 23 fields of 4 bytes. The size is known before the directory is filled, so the tables behind
    // it can be given their positions.
    EXPECT_EQ(directory->GetSize(), 92u);

    // Indexed by the position of the table in the collector's order. Place 5 stays empty in both,
    // as the BLOCK table takes no list.
    dxi_CInitEntryList v[8], c[8];
    Add<dxi_CInitTextEntry>(v[0], 0x0400u, "B1", "TRUE");
    Add<dxi_CInitTextEntry>(c[0], 0x0402u, "BC", "TRUE");
    Add<dxi_CInitValueEntry>(v[1], 0x0404u, "S1", "-5", 0xFFFFFFFBu);
    Add<dxi_CInitValueEntry>(v[2], 0x0408u, "D1", "16#12345678", 0x12345678u);
    // A REAL is stored as its IEEE 754 bits, 0x3FC00000 for 1.5, and shares the table of the other
    // 4-byte values.
    Add<dxi_CInitRealEntry>(v[2], 0x040Cu, "R1", "1.5", 0x3FC00000u);
    Add<dxi_CInitTextEntry>(v[3], 0x0410u, "STR", "A$NB");
    Add<dxi_CInitMaxLenEntry>(v[4], 0x0410u, "STR", 10u);
    Add<dxi_CInitValueEntry>(v[6], 0x0418u, "I1", "16#1234", 0x1234u);
    // The low half comes first in the arguments and in the table, so the eight bytes run from 08
    // down to 01.
    Add<dxi_CInitLongEntry>(v[7], 0x0420u, "L1", "16#0102030405060708", 0x05060708u, 0x01020304u);

    // The constants are passed second but written first: BC at 0x0402 comes before B1 at 0x0400.
    EXPECT_EQ(Append<dxi_CInitBoolTable>(tables)->CreateFromLists(v[0], c[0]), 0);
    EXPECT_EQ(Append<dxi_CInitSintTable>(tables)->CreateFromLists(v[1], c[1]), 0);
    EXPECT_EQ(Append<dxi_CInitDintTable>(tables)->CreateFromLists(v[2], c[2]), 0);
    EXPECT_EQ(Append<dxi_CInitString>(tables)->CreateFromLists(v[3], c[3]), 0);
    EXPECT_EQ(Append<dxi_CInitMaxStringTable>(tables)->CreateFromList(v[4]), 0);
    EXPECT_EQ(Append<dxi_CInitBlockTable>(tables)->CreateFromList(), 0);
    EXPECT_EQ(Append<dxi_CInitIntTable>(tables)->CreateFromLists(v[6], c[6]), 0);
    EXPECT_EQ(Append<dxi_CInitLintTable>(tables)->CreateFromLists(v[7], c[7]), 0);

    const Bytes expected[8] = {
        // __INIT_BOOL: the constant first, the terminator, pads to 4.
        {0x02, 0x04, 0x00, 0x04, 0, 0, 0, 0},
        // __INIT_SINT_USINT
        {0x04, 0x04, 0xFB, 0, 0, 0, 0, 0},
        // __INIT_DINT_UDINT_REAL_TIME_DATE: each value on its alignment.
        {0x08, 0x04, 0,    0,    0x78, 0x56, 0x34, 0x12, 0x0C, 0x04, 0, 0,
         0x00, 0x00, 0xC0, 0x3F, 0,    0,    0,    0,    0,    0,    0, 0},
        // __INIT_STRING: address, length, pad; terminator; the pool.
        {0x10, 0x04, 4, 0, 0, 0, 0, 0, 0x41, 0x0D, 0x0A, 0x42, 0x00, 0, 0, 0},
        // __INIT_MAXSTRING: address, elements, maximum length.
        {0x10, 0x04, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // __INIT_BLOCK
        Bytes(16, 0),
        // __INIT_INT_UINT
        {0x18, 0x04, 0x34, 0x12, 0, 0, 0, 0},
        // __INIT_LINT_ULINT_LREAL
        {0x20, 0x04, 0, 0, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
         0,    0,    0, 0, 0,    0,    0,    0,    0,    0,    0,    0},
    };
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(tables[2 + k]->GetBytes(), expected[k]) << k;

    EXPECT_EQ(directory->CreateFromPair(tables, DXI_MODULE_CONFIGURATION), 0);
    // Header 84 bytes (4-character resource name, "RESCONF_MODULE"), the
    // directory 92, then the tables at their running sums.
    const uint32_t fields[23] = {176, 184, 192, 216, 232, 256, 1, 2, 0,   1, 0, 2,
                                 0,   1,   1,   0,   0,   272, 0, 1, 280, 0, 1};
    Bytes bytes;
    for (uint32_t f : fields)
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(f >> (8 * k)));
    EXPECT_EQ(directory->GetBytes(), bytes);
    EXPECT_EQ(directory->GetBytes().size(), directory->GetSize());
    EXPECT_NE(Listing(*directory).find("  * Total Elt. in __INIT_LINT_ULINT_LREAL"),
              std::string::npos);
}

TEST_F(InitTablesTest, EmptyTablesHoldTheirTerminatorsAndTheDirectoryZeroCounts) {
    dxi_CTableList tables;
    Append<dxi_CInitVarTable>(tables)->SetOnLine(1);
    dxi_CInitEntryList none;
    // Three of the eight tables, one behind the other. The directory still has to enter each in
    // the field of its own kind, not by its place in the list.
    Append<dxi_CInitBoolTable>(tables)->CreateFromLists(none, none);
    Append<dxi_CInitString>(tables)->CreateFromLists(none, none);
    Append<dxi_CInitMaxStringTable>(tables)->CreateFromList(none);
    EXPECT_EQ(tables[1]->GetBytes(), Bytes(4, 0));
    EXPECT_EQ(tables[2]->GetBytes(), Bytes(4, 0));
    EXPECT_EQ(tables[3]->GetBytes(), Bytes(12, 0));
    tables[0]->CreateFromPair(tables, DXI_MODULE_UPDATE);
    const Bytes& d = tables[0]->GetBytes();
    ASSERT_EQ(d.size(), 92u);
    // Without a header the walk starts at the directory: BOOL at 92,
    // STRING at 96, MAXSTRING at 100; the missing tables at 0.
    EXPECT_EQ(d[0], 92);
    // Byte 12 is field 3, the position of STRING, and byte 16 is field 4, that of MAXSTRING. Both
    // values are below 256, so the low byte is enough.
    EXPECT_EQ(d[12], 96);
    EXPECT_EQ(d[16], 100);
    // The missing tables have their positions at 4, 8, 20, 68 and 80; bytes 24, 28, 52 and 56
    // begin the counts of the tables that are there but empty.
    for (size_t at : {4u, 8u, 20u, 24u, 28u, 52u, 56u, 68u, 80u}) EXPECT_EQ(d[at], 0) << at;
    EXPECT_NE(Listing(*tables[0]).find("****** __MDF_UPDINITVAR ******"), std::string::npos);
}

TEST_F(InitTablesTest, StringTableRefusesEmptyLongAndBadlyEscapedValues) {
    struct Case {
        std::string value;
        int32_t result;
    };
    const Case cases[] = {
        {"", DXI_INIT_STRING_REFUSED},
        {std::string(256, 'x'), DXI_INIT_STRING_REFUSED},
        {"ab$Q", DXI_INIT_STRING_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TraceCapture trace("init_string_refused.txt");
        dxi_CInitString table;
        dxi_CInitEntryList variables, constants;
        // A good constant before the bad value and a good variable after it show where the work
        // stops.
        Add<dxi_CInitTextEntry>(constants, 0x0500u, "C1", "ok");
        Add<dxi_CInitTextEntry>(variables, 0x0510u, "BAD", c.value);
        Add<dxi_CInitTextEntry>(variables, 0x0520u, "NEXT", "z");
        EXPECT_EQ(table.CreateFromLists(variables, constants), c.result);
        // The table keeps the source text and the name, so that its caller can tell which value
        // was refused.
        EXPECT_EQ(table.GetRefusedValue(), c.value);
        EXPECT_EQ(table.GetRefusedName(), "BAD");
        // The total counts the entries given, BAD and NEXT included, not those written.
        EXPECT_EQ(table.CreateExtra2(), 3);
        EXPECT_EQ(table.CreateExtra3(), 1);
        // C1 whole, the refused address (no length byte), the terminator,
        // then the pool; NEXT is not taken.
        const Bytes& b = table.GetBytes();
        ASSERT_GE(b.size(), 13u);
        EXPECT_EQ(Bytes(b.begin(), b.begin() + 10),
                  (Bytes{0x00, 0x05, 2, 0, 0x10, 0x05, 0, 0, 0, 0}));
        EXPECT_EQ(Bytes(b.begin() + 10, b.begin() + 13), (Bytes{'o', 'k', 0}));
    }
}

TEST(InitFlatTool, StringRecordsOfFieldsAndArrays) {
    dtf_fixture::ImageTypes t;
    cls_gclb0smb* names = t.types.NewSymbol(gclb::OBJ_A);
    // An array of three STRING elements, set up field by field because the elements also need a
    // maximum length, here 10.
    names->SetCode(gclb::OBJ_A | gclb::T_STRING);
    names->put_text("NAMES");
    names->SetTypeSymbol(t.Type("STRING"));
    names->SetCount(1);
    names->SetLowBound(0, 0);
    names->SetHighBound(0, 2);
    names->SetLength(10);
    // Comes after the bounds and the length, on which the size depends.
    names->ComputeSize();
    t.Add(t.types, names);
    cls_gclb0smb* rec = t.Structure("REC", {{"S", gclb::T_STRING, nullptr, 20}, {"A", 0, names}});
    t.Structure("PAIR", {{"I", gclb::T_INT}, {"S", gclb::T_STRING, nullptr, 5}});
    cls_gclb0smb* pairs = t.Array("PAIRS", "PAIR", 1, 2);

    struct Case {
        cls_gclb0smb* type;
        size_t leaves;
        std::vector<uint32_t> maxLengths, counts;
    };
    // REC has S and the three elements of A; each element gets its own record with the length 10
    // and the count 3 of its array. PAIRS is an array of structures, so its STRING fields have the
    // count 1, and the INT fields are leaves without a record. A bare STRING is a leaf without a
    // record too.
    const Case cases[] = {
        {rec, 4, {20, 10, 10, 10}, {1, 3, 3, 3}},
        {pairs, 4, {5, 5}, {1, 1}},
        {t.Type("STRING"), 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->GetName());
        // A new tool for each type, so the lists checked below belong to that type alone.
        dxi_CInitFlatTool tool;
        DTF_LeafList leaves;
        EXPECT_EQ(tool.Processing(c.type, &leaves), DTF_FLAT_DONE);
        EXPECT_EQ(leaves.size(), c.leaves);
        EXPECT_EQ(tool.GetMaxLengths(), c.maxLengths);
        EXPECT_EQ(tool.GetElementCounts(), c.counts);
    }
}

}  // namespace init_values_test
