#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shared/symbols/SymbolFile.h"
#include "platform/testsupport/TestEnv.h"

using plat::testsupport::TestEnv;

namespace {

std::string Fixture() {
    return TestEnv::ReadFile(VELMORA_TEST_SOURCE_DIR "/tests/fixtures/RES1_SymbolsDebug.xtc");
}

size_t CountRecords(const SYM_SVarInfo& rec) {
    size_t n = rec.elements.size();
    for (const auto& e : rec.elements) n += CountRecords(*e);
    return n;
}

// The fixture copied into a project tree whose folder names differ in case
// from the names the reader is given.
class SymbolFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteFile("Proj/Conf1/Res1/RES1_SymbolsDebug.xtc", Fixture());
    }
    int Open(int mode) { return file.Open(env.Path("Proj"), "CONF1", "RES1", ".xtc", mode); }

    TestEnv env;
    SYM_CSymbolFile file;
};

}  // namespace

TEST_F(SymbolFileTest, OpensBuiltPathAndReadsMain) {
    ASSERT_EQ(Open(SYM_CSymbolFile::kLoadFull), 1);
    uint32_t stamp = 0, info1 = 0, info2 = 0;
    file.GetMainInfo(stamp, info1, info2);
    EXPECT_EQ(stamp, 0x1A2B3Cu);
    EXPECT_EQ(info1, 0x10u);
    EXPECT_EQ(info2, 0x2Fu);
}

TEST_F(SymbolFileTest, MissingFileGivesNothing) {
    EXPECT_EQ(file.Open(env.Path("Proj"), "CONF1", "RES1", ".s.xtc", 1), 0);
    EXPECT_EQ(file.FilePath(), env.Path("Proj") + "/CONF1/RES1/RES1_SymbolsDebug.s.xtc");
    EXPECT_EQ(file.FindPouByName("MAIN"), nullptr);
    EXPECT_EQ(file.FindVariable(0x64), nullptr);
    EXPECT_TRUE(file.GetVariableList(true).empty());
    EXPECT_TRUE(file.GetDeviceList().empty());

    SYM_CSymbolFile empty;  // never opened: look-ups find nothing
    EXPECT_EQ(empty.FindTypeByName("INT"), nullptr);
}

TEST_F(SymbolFileTest, PouEntries) {
    Open(1);
    ASSERT_EQ(file.GetPouList().size(), 2u);  // number 0 and empty names are dropped
    const SYM_SPouEntry* fb = file.FindPouByName("fb1");
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->number, 3);
    EXPECT_EQ(fb->kind, 'B');
    EXPECT_EQ(fb->a, 16);
    EXPECT_EQ(fb->b, 1);
    EXPECT_EQ(fb->c, 2);
    EXPECT_EQ(file.FindPouByName("ZERO"), nullptr);
}

TEST_F(SymbolFileTest, Types) {
    Open(1);
    const SYM_STypeInfo* intType = file.FindTypeByName("int");  // the first T7 line wins
    ASSERT_NE(intType, nullptr);
    EXPECT_EQ(intType->name, "INT");
    EXPECT_EQ(intType->kind, 0);
    EXPECT_EQ(intType->typeCode, 7);
    EXPECT_EQ(intType->size, 2);
    EXPECT_EQ(file.FindTypeByName("DUPE"), nullptr);
    EXPECT_EQ(file.FindTypeByName("WEIRD"), nullptr);  // a bare type has no record

    auto* mat = dynamic_cast<const SYM_SArrayTypeInfo*>(file.FindTypeByName("MAT"));
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->elementTypeName, "INT");
    EXPECT_EQ(mat->dimensionCount, 2);
    EXPECT_EQ(mat->lowBounds, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(mat->highBounds, (std::vector<int32_t>{1, 1}));

    auto* noElem = dynamic_cast<const SYM_SArrayTypeInfo*>(file.FindTypeByName("NOELEM"));
    ASSERT_NE(noElem, nullptr);
    EXPECT_EQ(noElem->elementTypeName, "");
    EXPECT_EQ(noElem->dimensionCount, 0);

    struct MemberCase {
        const char* type;
        std::vector<std::string> members;
    } structs[] = {
        {"POINT", {"X", "Y"}},   // a third member beyond the declared count is dropped
        {"TRIO", {"A", "B"}},    // B follows a rejected type line; C has an unknown type
        {"HOLDER", {"TXT"}},
    };
    for (const MemberCase& c : structs) {
        auto* s = dynamic_cast<const SYM_SStructTypeInfo*>(file.FindTypeByName(c.type));
        ASSERT_NE(s, nullptr) << c.type;
        EXPECT_EQ(s->memberCount, static_cast<int32_t>(c.members.size())) << c.type;
        std::vector<std::string> names;
        for (const auto& m : s->members) names.push_back(m.name);
        EXPECT_EQ(names, c.members) << c.type;
    }
    auto* holder = dynamic_cast<const SYM_SStructTypeInfo*>(file.FindTypeByName("HOLDER"));
    EXPECT_EQ(holder->members[0].typeName, "STRING");
    EXPECT_EQ(holder->members[0].length, 80);

    const auto& types = file.GetTypeList();
    EXPECT_EQ(types.size(), 12u);
    EXPECT_EQ(std::count(types.begin(), types.end(), nullptr), 1);
}

TEST_F(SymbolFileTest, VariablesInFileOrder) {
    Open(1);
    std::vector<std::string> names;
    for (const SYM_SVarInfo* v : file.GetVariableList(false)) names.push_back(v->name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "S", "P", "M", "LOC@FB1", "LOC2", "_INTERNAL",
                                               "_IO_QX9_0", "TXT", "HEXT"}));

    const SYM_SVarInfo* a = file.GetVariableList(false)[0];
    EXPECT_EQ(a->address, 0x64u);
    EXPECT_EQ(a->alphaOrder, 1);
    EXPECT_EQ(a->userAddress, 0x10u);
    EXPECT_EQ(a->userAddressOrder, 2);
    EXPECT_EQ(a->typeName, "ARR3");
    EXPECT_EQ(a->typeCode, 7);
    EXPECT_EQ(a->composite, 1);
    EXPECT_EQ(a->direction, 'X');
    EXPECT_EQ(a->attr1, 'N');
    EXPECT_EQ(a->attr2, 'W');
    EXPECT_EQ(a->attr3, 'Y');
    EXPECT_EQ(a->value1, 5);
    EXPECT_EQ(a->value2, 6);
    EXPECT_EQ(a->value3, 7);
    EXPECT_TRUE(a->elements.empty());  // the first list call asked for no expansion

    const SYM_SVarInfo* hext = file.FindVariableByName("HEXT");
    ASSERT_NE(hext, nullptr);
    EXPECT_EQ(hext->address, 0u);       // "1A" without 0x in a hex field
    EXPECT_EQ(hext->alphaOrder, 1);     // and in a decimal field
    EXPECT_EQ(hext->userAddress, 26u);  // "0x1A"
    EXPECT_EQ(file.FindVariableByName("TXT")->length, 10);

    int hasTemp = 0;
    const auto& temps = file.GetTemporaryList(hasTemp, true);
    EXPECT_EQ(hasTemp, 1);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(temps[0]->name, "TMP");
    EXPECT_EQ(file.FindVariable(0x600), nullptr);  // temporaries are not searched
}

TEST_F(SymbolFileTest, ArraysAndStructuresExpand) {
    Open(1);
    struct Case {
        const char* name;
        uint32_t address;
        const char* typeName;
        int32_t composite;
    } cases[] = {
        {"A[1]", 100, "ARR3", 0},  {"A[2]", 102, "ARR3", 0},  {"A[3]", 104, "ARR3", 0},
        {"S.X", 200, "INT", 0},    {"S.Y", 204, "INT", 0},    {"P[1]", 300, "PTS", 2},
        {"P[1].X", 300, "INT", 0}, {"P[1].Y", 304, "INT", 0}, {"P[2]", 308, "PTS", 2},
        {"P[2].Y", 312, "INT", 0}, {"M[0][0]", 400, "MAT", 0}, {"M[0][1]", 402, "MAT", 0},
        {"M[1][0]", 404, "MAT", 0}, {"M[1][1]", 406, "MAT", 0},
        {"LOC@FB1[2]", 502, "ARR3", 0}, {"loc[3]@fb1", 504, "ARR3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SYM_SVarInfo* r = file.FindVariableByName(c.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->address, c.address);
        EXPECT_EQ(r->typeName, c.typeName);
        EXPECT_EQ(r->composite, c.composite);
    }
    EXPECT_EQ(file.FindVariableByName("A[4]"), nullptr);
    EXPECT_EQ(file.FindVariableByName("S.Z"), nullptr);

    // Element records copy the parent's attributes but not its further values.
    const SYM_SVarInfo* a2 = file.FindVariableByName("a[2]");
    EXPECT_EQ(a2->name, "A[2]");
    EXPECT_EQ(a2->attr2, 'W');
    EXPECT_EQ(a2->attr3, 'Y');
    EXPECT_EQ(a2->alphaOrder, 1);
    EXPECT_EQ(a2->value1, 0);

    // Each record is expanded once; later look-ups see the same records.
    const SYM_SVarInfo* p = file.FindVariableByName("P");
    EXPECT_EQ(CountRecords(*p), 6u);
    EXPECT_EQ(file.GetVariableList(true)[2], p);
    EXPECT_EQ(CountRecords(*file.GetVariableList(true)[2]), 6u);
}

TEST_F(SymbolFileTest, FindVariableByAddress) {
    Open(1);
    struct Case {
        uint32_t address;
        const char* name;
    } cases[] = {
        {100, "A"},  // a variable wins over its first element
        {102, "A[2]"}, {204, "S.Y"}, {300, "P"}, {304, "P[1].Y"}, {406, "M[1][1]"}, {0x400, "TXT"},
    };
    for (const Case& c : cases) {
        const SYM_SVarInfo* r = file.FindVariable(c.address);
        ASSERT_NE(r, nullptr) << c.address;
        EXPECT_EQ(r->name, c.name);
    }
    EXPECT_EQ(file.FindVariable(0x9999), nullptr);
}

TEST_F(SymbolFileTest, DevicesAndChannelNames) {
    Open(1);
    const auto& devices = file.GetDeviceList();
    ASSERT_EQ(devices.size(), 3u);  // D4's device type is unknown
    EXPECT_EQ(devices[0]->packageName, "PACKA");
    EXPECT_EQ(devices[0]->complexName, "?Cmpx?");
    EXPECT_EQ(devices[0]->level2Count, 0);
    ASSERT_EQ(devices[0]->groups.size(), 1u);  // a simple device takes one group
    ASSERT_EQ(devices[1]->groups.size(), 2u);  // fewer group lines than its level-2 count

    const auto& complexDevices = file.GetComplexDeviceList();
    ASSERT_EQ(complexDevices.size(), 1u);
    EXPECT_EQ(complexDevices[0]->complexName, "CMPXB");
    EXPECT_EQ(complexDevices[0]->level2Count, 3);

    const auto& groups = file.GetChannelGroupList();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->descriptionName, "IN4");
    EXPECT_EQ(groups[0]->typeName, "BOOL");
    EXPECT_EQ(groups[0]->complex, 0);
    EXPECT_EQ(groups[1]->output, 1);
    EXPECT_EQ(groups[1]->complex, 1);
    EXPECT_EQ(groups[1]->level2Position, 1);
    EXPECT_EQ(groups[3]->valueD, 20);

    struct Expect {
        const char* name;
        uint32_t address;
    } expected[] = {
        {"_IO_IX2_0", 0x1000}, {"_IO_IX2_1", 0x1001}, {"_IO_IX2_2", 0x1002}, {"_IO_IX2_3", 0x1003},
        {"_IO_QX2_1_0", 0x3000}, {"_IO_QX2_1_1", 0x3001},
        {"_IO_IU2_2_0", 0x3100},  // type code 15
        // STRING channels: length of the variable found there + 3, else D + 3
        {"_IO_IS5_0", 0x400}, {"_IO_IS5_1", 0x40D}, {"_IO_IS5_2", 0x424},
    };
    const auto& channels = file.GetChannelList();
    ASSERT_EQ(channels.size(), std::size(expected));
    for (size_t i = 0; i < channels.size(); ++i) {
        EXPECT_EQ(channels[i]->name, expected[i].name);
        EXPECT_EQ(channels[i]->address, expected[i].address) << expected[i].name;
    }
    EXPECT_EQ(channels[4]->index, 0);
    EXPECT_EQ(channels[5]->index, 1);
}

TEST_F(SymbolFileTest, ChannelVariablesAppended) {
    Open(1);
    size_t before = file.GetVariableList(false).size();
    file.AppendChannelVariables();
    EXPECT_EQ(file.GetVariableList(false).size(), before);  // the list was made already

    const SYM_SVarInfo* out = file.FindVariableByName("_io_qx2_1_1");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->address, 0x3001u);
    EXPECT_EQ(out->direction, 'O');
    EXPECT_EQ(out->typeName, "BOOL");
    EXPECT_EQ(out->attr1, 'X');
    EXPECT_EQ(out->attr2, 'X');
    EXPECT_EQ(out->attr3, 'N');
    EXPECT_EQ(out->length, -1);  // the group has no channel length

    const SYM_SVarInfo* str = file.FindVariableByName("_IO_IS5_1");
    ASSERT_NE(str, nullptr);
    EXPECT_EQ(str->direction, 'I');
    EXPECT_EQ(str->length, 20);
    EXPECT_EQ(file.FindVariable(0x400)->name, "TXT");  // the declared variable comes first

    SYM_CSymbolFile fresh;
    fresh.OpenPath(env.Path("Proj/Conf1/Res1/RES1_SymbolsDebug.xtc"), 1);
    fresh.AppendChannelVariables();
    EXPECT_EQ(fresh.GetVariableList(false).size(), before + 10);
}

TEST_F(SymbolFileTest, LoadModes) {
    SYM_CSymbolFile mainOnly;
    ASSERT_EQ(mainOnly.OpenPath(env.Path("Proj/Conf1/Res1/RES1_SymbolsDebug.xtc"),
                                SYM_CSymbolFile::kLoadMainOnly), 1);
    uint32_t stamp = 0, i1 = 0, i2 = 0;
    mainOnly.GetMainInfo(stamp, i1, i2);
    EXPECT_EQ(stamp, 0x1A2B3Cu);
    EXPECT_TRUE(mainOnly.GetPouList().empty());
    EXPECT_TRUE(mainOnly.GetTypeList().empty());
    EXPECT_TRUE(mainOnly.GetVariableList(true).empty());

    ASSERT_EQ(Open(SYM_CSymbolFile::kLoadSkipInternal), 1);
    EXPECT_EQ(file.FindVariableByName("_INTERNAL"), nullptr);
    EXPECT_NE(file.FindVariableByName("_IO_QX9_0"), nullptr);
    EXPECT_EQ(file.GetVariableList(false).size(), 9u);
}

// Line handling and damaged files, each written inline.
TEST(SymbolFileLinesTest, LineRules) {
    TestEnv env;
    struct Case {
        const char* what;
        std::string content;
        std::vector<std::string> variables;
    } cases[] = {
        {"CR LF and lower-case headers",
         "[main]\r\n[type]\r\nT7=INT,0,2,7\r\n[variable]\r\nV1=A,0,0x1,0,0,0,7\r\n", {"A"}},
        {"headers and keys carry blanks and comments",
         "  [TYPE]  ; types\n\tT7=INT,0,2,7\n;V1=HIDDEN,0,0,0,0,0,7\n[VARIABLE]\n V1 = B , 0 , 0x1 ,0,0,0, 7 \n", {"B"}},
        {"a line over 1024 characters goes on as the next line",
         "[TYPE]\nT7=INT,0,2,7\n[VARIABLE]\n;" + std::string(1023, 'x') + "V1=CUT,0,0x1,0,0,0,7\n", {"CUT"}},
        {"no line end at the end", "[TYPE]\nT7=INT,0,2,7\n[VARIABLE]\nV1=LAST,0,0x1,0,0,0,7", {"LAST"}},
        {"unknown header ends a section", "[TYPE]\nT7=INT,0,2,7\n[VARIABLE]\n[END]\nV1=X,0,1,0,0,0,7\n", {}},
        {"type numbers are 16-bit keys", "[TYPE]\nT65543=INT,0,2,7\n[VARIABLE]\nV1=W,0,1,0,0,0,7\n", {"W"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = env.WriteFile("lines.xtc", c.content);
        SYM_CSymbolFile f;
        ASSERT_EQ(f.OpenPath(path, 1), 1);
        std::vector<std::string> names;
        for (const SYM_SVarInfo* v : f.GetVariableList(true)) names.push_back(v->name);
        EXPECT_EQ(names, c.variables);
    }
}

TEST(SymbolFileLinesTest, DamagedFilesStayBounded) {
    TestEnv env;
    const std::string content =
        "[TYPE]\n"
        "T7=INT,0,2,7\n"
        "T8=HUGE,1,4,7,2000000000,7,1,0,2000000000\n"  // far more elements than allowed
        "T9=SELF,2,4,99,2\nF1=ME,9,0\nF2=TOO,9,2\n"      // a structure made of itself
        "T10=EMPTYDIM,1,4,7,0,7,2,0,2000000000,5,1\n"   // an empty inner dimension
        "T11=WIDE,1,4,7,1,7,99999\n"
        "[VARIABLE]\n"
        "V1=H,0,0xFFFFFFF0,0,0,0,8\nV2=S,0,0,0,0,0,9\nV3=E,0,0,0,0,0,10\nV4=W,0,0,0,0,0,11\n"
        "[DEVTYP]\nD1=P,D\nS1=C,7,I\n"
        "[DEVICE]\nD1=1,1\nS1=0x0,0x0,2000000000\n"
        "[DEVICE]\nS1=0x0,0x0,1\n";
    std::string path = env.WriteFile("damaged.xtc", content);
    SYM_CSymbolFile f;
    f.SetRecordLimit(1000);
    ASSERT_EQ(f.OpenPath(path, 1), 1);
    size_t total = 0;
    for (const SYM_SVarInfo* v : f.GetVariableList(true)) total += CountRecords(*v);
    EXPECT_LE(total, 1000u);
    EXPECT_EQ(f.FindVariableByName("E")->elements.size(), 0u);
    EXPECT_LE(f.GetChannelList().size(), 1000u);

    // Arbitrary bytes load without harm.
    std::string noise;
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        static const char kAlphabet[] = "[]=,;:0x1AF9-TVFDSP\r\n \tMAINTYPEVARIABLEDEVICE@._";
        noise += kAlphabet[(x >> 16) % (sizeof kAlphabet - 1)];
    }
    path = env.WriteFile("noise.xtc", noise);
    SYM_CSymbolFile g;
    g.SetRecordLimit(5000);
    ASSERT_EQ(g.OpenPath(path, 1), 1);
    g.AppendChannelVariables();
    for (const SYM_SVarInfo* v : g.GetVariableList(true)) (void)CountRecords(*v);
    (void)g.GetTypeList();
    (void)g.FindVariable(0);
    (void)g.FindVariableByName("A[1].B@C");
}
