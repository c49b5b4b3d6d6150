// Symbol tables: the image generator's debug symbols file of a resource
// loaded and searched, element paths both ways, direct addresses over
// devices, the walks with their filters, and the load errors and shared
// areas of dsymInit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/Dsym_Areas.h"
#include "exchange/Dsym_Loader.h"
#include "exchange/Dsym_Table.h"
#include "exchange/Tgx_Sym.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"

namespace dsym_table_test {

// Tables are memory areas of the system layer: each test has a runtime
// folder of its own, so their names are its own.
class DsymTable : public ::testing::Test {
protected:
    plat::testsupport::TestEnv env;
};

const std::string kGolden =
    std::string(VELMORA_SOURCE_ROOT) + "/exchange/tests/fixtures/RES1_SymbolsDebug.xtc";

// A resource with an array, a structure of it, a UA on most variables and
// a device of each kind: "D1" without channel groups (inputs and outputs
// of BOOL), "D2" with them (a word group numbered 7).
const char* const kResource = R"(
[MAIN]
RESOURCE = RES2 , 0x1234ABCD ; the check sum
VERSION=0x9
INFO=0,5,6
[POU]
P3=Prog
P9=Other
[TYPE]
T1=BOOL,0,1,1
T2=INT,0,2,9
T10=TAB,1,20,9,10,2,1,0,9
T4=REC,2,24,7,2
F1=Flag,1,0,
F2=Vals,10,2,
T5=GRID,1,12,9,6,2,2,1,2,-1,1
T6=STRING,0,83,6
[DEVTYP]
D1=PACK,DRV
S1=IN,1,I,1
S2=OUT,1,O,2
D2=PACK2,DRV2,GROUPS,2
S1=WORDS,2,I,7
[DEVICE]
D1=1,1,2
S1=0x500,0x9000,4
S2=0x504,0x9004,2
D2=2,2,1
S1=0x600,0xA000,3
[VARIABLE]
V1=T,0,0x100,0,0x30,0,10,X,X,X,0,N
V2=zRec,3,0x120,0,0x10,0,4,X,W,B,0,Y
V3=Count,0,0x140,0,0x20,0,2,O,R,P,0,N
V4=count,3,0x142,0,0,0,2,I,x,Q,0,Z
V5=Grid,0,0x150,0,0,0,5,X,X,X,0,N
V6=Text,9,0x160,0,0,0,6,X,X,X,80,N
=V7,no key
[END]
)";

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A table of kResource (or of text) loaded under its own resource number.
class Loaded {
public:
    explicit Loaded(uint16_t resource, const std::string& text = kResource,
                    const strTgxResInfo* expected = nullptr)
        : m_base(dsymInit(&m_handle, expected, resource,
                          WriteFile("dsym_" + std::to_string(resource) + ".xtc", text).c_str(),
                          &m_size)) {}
    ~Loaded() {
        if (m_base) dsymExit(&m_handle, m_base);
    }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    const void* base() const { return m_base; }
    uint32_t size() const { return m_size; }

private:
    strDsysSpcHdl m_handle{};
    uint32_t m_size = 0;
    void* m_base;
};

std::string NameOf(const void* table, const strDsymVar* v) {
    if (!v) return "(none)";
    const char* pou = dsymSeaVarPouName(table, v);
    return std::string(dsym::Text(table, v->ulName)) + (pou ? std::string("@") + pou : "");
}

std::string PathOf(const void* table, uint32_t va) {
    char name[64] = {};
    const uint32_t length =
        dsymSeaInfoFromVA(table, va, name, sizeof name, nullptr, nullptr, nullptr);
    return length ? std::string(name, length) : "(none)";
}

TEST_F(DsymTable, LoadsTheImageGeneratorsDebugFile) {
    strDsysSpcHdl handle{};
    uint32_t size = 0;
    void* table = dsymInit(&handle, nullptr, 1, kGolden.c_str(), &size);
    ASSERT_NE(table, nullptr) << std::hex << dsysFctErrnoGet();
    strTgxResInfo info{};
    ASSERT_EQ(dsymSeaResInfo(table, &info), 0);
    EXPECT_EQ(info.usNumber, 1);
    EXPECT_STREQ(info.szName, "RES1");
    EXPECT_EQ(info.ulValue[1], 8u);
    EXPECT_EQ(info.ulValue[5], 0x5F000001u);
    EXPECT_EQ(info.ulValue[6], 0xCu);
    // By virtual address, the temporary left out.
    std::vector<std::string> names;
    for (const strDsymVar* v = dsymSeaVarFirst(table); v;
         v = dsymSeaVarNextVaInc(table, v, nullptr, nullptr))
        names.push_back(NameOf(table, v));
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", "beta@Main", "beta@Aux", "Message",
                                               "STEP1@Main", "Added"}));
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_NO_MORE);
    // The variable the on-line change added, by its address.
    EXPECT_EQ(NameOf(table, dsymSeaVarFromVA(table, 0x400)), "Added");
    EXPECT_EQ(NameOf(table, dsymSeaVarFromVA(table, 0x402)), "Added");
    // Names without regard to case; two locals of one name told apart by POU.
    uint32_t position = 0;
    EXPECT_EQ(NameOf(table, dsymSeaVarFromName(table, "ZETA", nullptr, &position)), "zeta");
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(NameOf(table, dsymSeaVarFromName(table, "Beta@main", nullptr, &position)),
              "beta@Main");
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(NameOf(table, dsymSeaVarFromName(table, "BETA", "AUX", nullptr)), "beta@Aux");
    EXPECT_EQ(dsymSeaVarFromName(table, "beta", nullptr, &position), nullptr);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(NameOf(table, dsymSeaVarFromUA(table, 0x20)), "zeta");
    // The step is a structure of the fields the file lists.
    const strDsymVar* step = dsymSeaVarFromName(table, "step1@Main", nullptr, nullptr);
    const strDsymType* type = dsymSeaTypeFromVar(table, step);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->ucKind, DSYM_KIND_STRUCT);
    EXPECT_EQ(type->ulFields, 3u);
    const strDsymType* fieldType = nullptr;
    EXPECT_EQ(dsymSeaInfoFromName(table, "STEP1.t@Main", nullptr, &fieldType, nullptr), 0x208u);
    ASSERT_NE(fieldType, nullptr);
    EXPECT_STREQ(dsym::Text(table, fieldType->ulName), "TIME");
    EXPECT_EQ(PathOf(table, 0x20A), "STEP1.T@Main");
    const strDsymVar* message = dsymSeaVarFromName(table, "message", nullptr, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->ucStrLen, 80);
    EXPECT_EQ(message->ucYesNo, 'Y');
    EXPECT_EQ(dsymExit(&handle, table), 0);
}

TEST_F(DsymTable, ReadsEntriesWithTheirOwnOrdersAndReferences) {
    Loaded t(2);
    const void* table = t.base();
    ASSERT_NE(table, nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(t.size() % 8, 0u);
    strTgxResInfo info{};
    dsymSeaResInfo(table, &info);
    EXPECT_STREQ(info.szName, "RES2");
    EXPECT_EQ(info.ulValue[2], 0x1234ABCDu);
    EXPECT_EQ(info.ulValue[1], 9u);
    // Type numbers of the file (10 before 4) become the types' places.
    const strDsymVar* rec = dsymSeaVarFromName(table, "ZREC", "prog", nullptr);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(dsym::Text(table, dsymSeaTypeFromVar(table, rec)->ulName), "REC");
    // Letters kept, or replaced by their default.
    const strDsymVar* count = dsymSeaVarFromName(table, "count@Prog", nullptr, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(std::string({char(count->ucAttrIO), char(count->ucAccess), char(count->ucBinding),
                           char(count->ucYesNo)}),
              "IXXN");
    EXPECT_EQ(std::string({char(rec->ucAttrIO), char(rec->ucAccess), char(rec->ucBinding),
                           char(rec->ucYesNo)}),
              "XWBY");
    // The global before the POU's variable of the same name.
    uint32_t global = 0, local = 0;
    dsymSeaVarFromName(table, "COUNT", nullptr, &global);
    dsymSeaVarFromName(table, "COUNT", "Prog", &local);
    EXPECT_EQ(local, global + 1);
    uint32_t empty = 0;
    dsymSeaVarFromName(table, "count@", "", &empty);
    EXPECT_EQ(empty, global);
    EXPECT_EQ(dsymSeaVarFromUA(table, 0), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_VAR_NOT_FOUND);
    EXPECT_EQ(NameOf(table, dsymSeaVarLast(table)), "Text@Other");
}

struct PathCase {
    const char* path;
    uint32_t va;       // 0: refused
    uint32_t error;    // of a refused path
    const char* back;  // the path the address gives back (NULL: the same)
};

TEST_F(DsymTable, ElementPathsResolveBothWays) {
    Loaded t(3);
    const void* table = t.base();
    ASSERT_NE(table, nullptr);
    const PathCase cases[] = {
        {"T[3]", 0x106, 0, nullptr},  // the 4th element of T declared 0..9
        {"t[0]", 0x100, 0, "T[0]"},
        {"T[9]", 0x112, 0, nullptr},
        {"T[10]", 0, DSYM_ERR_TYPE_NOT_FOUND, nullptr},
        {"T[1,2]", 0, DSYM_ERR_TYPE_NOT_FOUND, nullptr},
        {"T.x", 0, DSYM_ERR_TYPE_NOT_FOUND, nullptr},
        {"zRec.Vals[4]@Prog", 0x12A, 0, "zRec.Vals[4]@Prog"},
        {"ZREC.FLAG@PROG", 0x120, 0, "zRec.Flag@Prog"},
        {"zRec.Nope@Prog", 0, DSYM_ERR_TYPE_NOT_FOUND, nullptr},
        {"Grid[2,-1]", 0x156, 0, nullptr},  // rows 1..2, columns -1..1
        {"Grid[1,1]", 0x154, 0, nullptr},
        {"Nothing", 0, DSYM_ERR_VAR_NOT_FOUND, nullptr},
        {"Count@Other", 0, DSYM_ERR_VAR_NOT_FOUND, nullptr},
        {"%IX1.2", 0x502, 0, nullptr},
        {"%QX1.1", 0x505, 0, nullptr},
        {"%OX1.1", 0x505, 0, "%QX1.1"},
        {"%PHY%IX1.3", 0x9003, 0, nullptr},
        {"%IW2.7.2", 0x604, 0, nullptr},
        {"%PHY%IW2.7.0", 0xA000, 0, nullptr},
        {"%IX1.4", 0, DSYM_ERR_NO_DEVICE, nullptr},    // channel beyond the group
        {"%IW1.0", 0, DSYM_ERR_NO_DEVICE, nullptr},    // size letter of another type
        {"%IW2.8.0", 0, DSYM_ERR_NO_DEVICE, nullptr},  // no such description
        {"%IX5.0", 0, DSYM_ERR_NO_DEVICE, nullptr},
        {"%IW2.7", 0, DSYM_ERR_BAD_DIRECT, nullptr},
        {"%ZX1.0", 0, DSYM_ERR_BAD_DIRECT, nullptr},
        {"%IX1", 0, DSYM_ERR_BAD_DIRECT, nullptr},
    };
    for (const PathCase& c : cases) {
        dsysFctErrnoSet(0);
        EXPECT_EQ(dsymSeaInfoFromName(table, c.path, nullptr, nullptr, nullptr), c.va) << c.path;
        if (c.va == 0) {
            EXPECT_EQ(dsysFctErrnoGet(), c.error) << c.path;
        } else {
            EXPECT_EQ(PathOf(table, c.va), c.back ? c.back : c.path) << c.path;
        }
    }
    // A path is written only when it fits; its length is given anyway.
    char small[4] = "xyz";
    EXPECT_EQ(dsymSeaInfoFromVA(table, 0x106, small, sizeof small, nullptr, nullptr, nullptr), 4u);
    EXPECT_STREQ(small, "xyz");
    EXPECT_EQ(PathOf(table, 0x700), "(none)");
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_VAR_NOT_FOUND);
    const strDsymVar* var = nullptr;
    EXPECT_EQ(dsymSeaInfoFromUA(table, 0x10, &var, nullptr), 0x120u);
    EXPECT_EQ(NameOf(table, var), "zRec@Prog");
}

// An address between variables belongs to the nearest variable below it
// whose data holds it, however many smaller variables lie between them; an
// address that none holds is found so in time linear in the addresses asked.
TEST_F(DsymTable, AddressesBetweenVariablesFindTheVariableHoldingThem) {
    Loaded t(21, "[MAIN]\nRESOURCE=R,21\n[TYPE]\nT2=INT,0,2,9\nT10=TAB,1,20,9,10,2,1,0,9\n[VARIABLE]\n"
                 "V1=Big,0,0x100,0,0,0,10\nV2=A,0,0x104,0,0,0,2\nV3=B,0,0x108,0,0,0,2\n"
                 "V4=C,0,0x120,0,0,0,2\n[END]");
    ASSERT_NE(t.base(), nullptr) << std::hex << dsysFctErrnoGet();
    const struct {
        uint32_t va;
        const char* path;
    } cases[] = {{0x105, "A"}, {0x106, "Big[3]"}, {0x10A, "Big[5]"}, {0x112, "Big[9]"},
                 {0x114, "(none)"}, {0x121, "C"}, {0x122, "(none)"}};
    for (const auto& c : cases) EXPECT_EQ(PathOf(t.base(), c.va), c.path) << std::hex << c.va;

    uint16_t resource = 22;
    plat::testsupport::ExpectLinearGrowth(
        [&](int n) {
            std::string text = "[MAIN]\nRESOURCE=R,1\n[TYPE]\nT2=INT,0,2,9\n[VARIABLE]\n";
            for (int k = 1; k <= n; ++k)
                text += "V" + std::to_string(k) + "=N" + std::to_string(k) + ",0," + std::to_string(4 * k) + ",0,0,0,2\n";
            Loaded big(resource++, text + "[END]");
            EXPECT_NE(big.base(), nullptr);
            int found = 0;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int k = 1; k <= n; ++k) found += dsymSeaVarFromVA(big.base(), 4 * k + 2) != nullptr;
            });
            EXPECT_EQ(found, 0);
            return seconds;
        },
        2000);
}

int32_t Collect(void* user, const char* path, strDsymEnumState* state) {
    auto& paths = *static_cast<std::vector<std::string>*>(user);
    paths.push_back(std::string(path) + ":" + std::to_string(state->ulPathLen));
    return paths.size() < 4 ? 1 : 0;
}

TEST_F(DsymTable, EnumerationWalksElementsDepthFirstAndStopsWhenAsked) {
    Loaded t(4);
    const void* table = t.base();
    ASSERT_NE(table, nullptr);
    std::vector<std::string> paths;
    char name[32];
    strDsymEnumState state{name, sizeof name, dsymSeaVarFromName(table, "Grid", nullptr, nullptr),
                           0,    nullptr,     0};
    EXPECT_EQ(dsymSeaVarEnumerate(table, Collect, &paths, &state), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_NO_MORE);
    EXPECT_EQ(paths, (std::vector<std::string>{"Grid[1,-1]:10", "Grid[1,0]:9", "Grid[1,1]:9",
                                               "Grid[2,-1]:10"}));
    paths.clear();
    state.pVar = dsymSeaVarFromName(table, "zRec@Prog", nullptr, nullptr);
    EXPECT_EQ(dsymSeaVarEnumerate(table, Collect, &paths, &state), -1);
    EXPECT_EQ(paths.front(), "zRec.Flag:9");
    EXPECT_EQ(paths.back(), "zRec.Vals[2]:12");
}

// The walk stays within the array's bytes: bounds of four thousand million
// empty elements in an array of no size give nothing to walk.
TEST_F(DsymTable, EnumerationKeepsToTheArraysBytes) {
    Loaded t(9,
             "[TYPE]\nT1=E,2,0,7,0\nT2=BIG,1,0,7,4000000000,1,1,0,3999999999\n"
             "[VARIABLE]\nV1=B,0,0x10,1,0,0,2\n[END]");
    ASSERT_NE(t.base(), nullptr);
    char name[64];
    strDsymEnumState state{name, sizeof name, dsymSeaVarFirst(t.base()), 0, nullptr, 0};
    std::vector<std::string> paths;
    EXPECT_EQ(dsymSeaVarEnumerate(t.base(), Collect, &paths, &state), 0);
    EXPECT_TRUE(paths.empty());
}

// A structure holding itself is cut at the nesting limit.
TEST_F(DsymTable, SelfHoldingStructureStopsAtTheNestingLimit) {
    Loaded t(5, "[TYPE]\nT1=LOOP,2,4,7,1\nF1=Me,1,0,\n[VARIABLE]\nV1=L,0,0x10,1,0,0,1\n[END]");
    ASSERT_NE(t.base(), nullptr);
    char name[512];
    strDsymEnumState state{name, sizeof name, dsymSeaVarFirst(t.base()), 0, nullptr, 0};
    std::vector<std::string> paths;
    EXPECT_EQ(dsymSeaVarEnumerate(t.base(), Collect, &paths, &state), -1);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_TOO_DEEP);
    EXPECT_EQ(dsymSeaInfoFromVA(t.base(), 0x10, name, sizeof name, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_TOO_DEEP);
}

struct WalkCase {
    const strDsymVar* (*next)(const void*, const strDsymVar*, const char*, const char*);
    const char* pouFilter;
    const char* pattern;
    std::vector<std::string> names;
};

TEST_F(DsymTable, WalksFollowTheirOrderAndFilters) {
    Loaded t(6);
    const void* table = t.base();
    ASSERT_NE(table, nullptr);
    const WalkCase cases[] = {
        {dsymSeaVarNextVaInc, nullptr, "COU*", {"Count", "count@Prog"}},
        {dsymSeaVarNextVaInc, "<global>", nullptr, {"T", "Count", "Grid"}},
        {dsymSeaVarNextVaInc, "pr?g", nullptr, {"zRec@Prog", "count@Prog"}},
        {dsymSeaVarNextVaInc, nullptr, "T?", {}},
        {dsymSeaVarNextUaInc, nullptr, nullptr, {"zRec@Prog", "Count", "T"}},
        {dsymSeaVarNextUaInc, nullptr, "count", {"zRec@Prog", "T"}},  // skips the matching names
        {dsymSeaVarNextNameInc,
         nullptr,
         nullptr,
         {"Count", "count@Prog", "Grid", "T", "Text@Other", "zRec@Prog"}},
        {dsymSeaVarNextNameInc, "<global>", "*", {}},
    };
    for (const WalkCase& c : cases) {
        std::vector<std::string> names;
        for (const strDsymVar* v = c.next(table, nullptr, c.pouFilter, c.pattern); v;
             v = c.next(table, v, c.pouFilter, c.pattern))
            names.push_back(NameOf(table, v));
        EXPECT_EQ(names, c.names) << (c.pouFilter ? c.pouFilter : "") << " "
                                  << (c.pattern ? c.pattern : "");
        EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_NO_MORE);
    }
}

struct LoadCase {
    const char* what;
    std::string text;
    uint32_t error;
};

TEST_F(DsymTable, RefusesDamagedFilesAndOtherResources) {
    const std::string main = "[MAIN]\nRESOURCE=RES2,0x1234ABCD\n";
    const LoadCase cases[] = {
        {"no end", main + "[VARIABLE]\nV1=A,0,0x10,1,0,0,0\n", DSYM_ERR_NO_END},
        {"long line", main + "; " + std::string(511, 'x') + "\n[END]", DSYM_ERR_FILE},
        {"long name", main + "[VARIABLE]\nV1=" + std::string(129, 'N') + ",0,0x10\n[END]",
         DSYM_ERR_FILE},
        {"long field name",
         main + "[TYPE]\nT1=R,2,4,7,1\nF1=" + std::string(129, 'F') + ",0,0\n[END]", DSYM_ERR_FILE},
    };
    uint16_t resource = 20;
    for (const LoadCase& c : cases) {
        Loaded t(resource++, c.text);
        EXPECT_EQ(t.base(), nullptr) << c.what;
        EXPECT_EQ(dsysFctErrnoGet(), c.error) << c.what;
    }
    // A line of 512 characters and a name of 128 are taken.
    Loaded longest(resource++, main + "; " + std::string(510, 'x') +
                                   "\n[VARIABLE]\nV1=" + std::string(128, 'N') + ",0,0x10\n[END]");
    EXPECT_NE(longest.base(), nullptr);

    strTgxResInfo expected{};
    expected.usNumber = 30;
    std::strcpy(expected.szName, "RES2");
    expected.ulValue[2] = 0x1234ABCD;
    EXPECT_NE(Loaded(30, kResource, &expected).base(), nullptr);
    expected.ulValue[2] = 0x1234ABCE;
    EXPECT_EQ(Loaded(30, kResource, &expected).base(), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_CHECKSUM);
    std::strcpy(expected.szName, "RES3");
    EXPECT_EQ(Loaded(30, kResource, &expected).base(), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_RES_NAME);
    EXPECT_EQ(Loaded(31, kResource, &expected).base(), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_RES_NUMBER);
}

// The block lives in the area of its resource: a second user links it, a
// table its loader left unfinished is refused while the loader lives and
// loaded again once it died.
TEST_F(DsymTable, AreasAreSharedAndUnfinishedLoadsOfDeadLoadersRedone) {
    Loaded first(40);
    ASSERT_NE(first.base(), nullptr);
    strTgxResInfo expected{};
    expected.usNumber = 40;
    std::strcpy(expected.szName, "RES2");
    expected.ulValue[2] = 0x1234ABCD;
    Loaded second(40, "not read: the table is linked", &expected);
    EXPECT_EQ(second.base(), first.base());
    expected.ulValue[2] = 1;
    EXPECT_EQ(Loaded(40, "", &expected).base(), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_CHECKSUM);

    strDsysSpcHdl handle{};
    auto* header =
        static_cast<strDsymHeader*>(dsym::Areas().Create(&handle, 41, sizeof(strDsymHeader)));
    ASSERT_NE(header, nullptr);
    header->ulLoaderPid = dsym::OwnProcessId();
    EXPECT_EQ(Loaded(41).base(), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_INCOMPLETE);
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    header->ulLoaderPid = static_cast<uint32_t>(child);
    {
        Loaded again(41);
        ASSERT_NE(again.base(), nullptr);
        EXPECT_NE(again.base(), header);
        EXPECT_EQ(dsym::Header(again.base())->ulLoadMarker, DSYM_LOAD_MARKER);
    }
    dsym::Areas().Unlink(&handle, header);

    header = static_cast<strDsymHeader*>(dsym::Areas().Create(&handle, 42, sizeof(strDsymHeader)));
    header->ulLoadMarker = 0x20001;
    EXPECT_EQ(Loaded(42).base(), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_MARKER);
    dsym::Areas().Delete(&handle, header);
}

// Loads bytes into memory of the test's own.
dsym::LoadResult LoadFrom(std::vector<uint64_t>& memory, dsym::Source& source, uint32_t pid) {
    return dsym::LoadTable(
        source, 7, nullptr,
        [&](uint32_t size) {
            memory.assign((size + 7) / 8, 0);
            return static_cast<void*>(memory.data());
        },
        pid);
}
dsym::LoadResult LoadInto(std::vector<uint64_t>& memory, std::string_view bytes, uint32_t pid) {
    return LoadFrom(memory, *dsym::MemorySource(bytes), pid);
}

// The memory of a load comes through one function, which sees the size.
TEST_F(DsymTable, LoaderFillsTheMemoryItIsGiven) {
    std::vector<uint64_t> memory;
    const dsym::LoadResult result = LoadInto(memory, kResource, 1234);
    ASSERT_EQ(result.error, 0u);
    EXPECT_EQ(result.base, memory.data());
    EXPECT_EQ(result.size, dsym::Header(result.base)->ulSize);
    EXPECT_EQ(dsym::Header(result.base)->ulLoaderPid, 1234u);
    EXPECT_EQ(dsym::Count(result.base, DSYM_PART_VAR), 6u);
    EXPECT_EQ(dsym::Count(result.base, DSYM_PART_UA_INDEX), 3u);
    EXPECT_EQ(dsymSeaVarFromName(nullptr, "T", nullptr, nullptr), nullptr);
    EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_NO_TABLE);
}

// The module header in front of the text is skipped in either byte order,
// whatever its bytes read like.
TEST_F(DsymTable, SkipsTheModuleHeaderInEitherByteOrder) {
    const std::string text = "\n\n[MAIN]\nRESOURCE=R,5\n[VARIABLE]\nV1=A,0,0x10,1,0,0,0\n[END]";
    for (bool bigEndian : {false, true}) {
        std::string module(68, '\0');
        std::memcpy(module.data(), "\n[END]\n", 7);  // a target name that reads as the end
        const auto put = [&](size_t at, uint32_t value) {
            for (size_t k = 0; k < 4; ++k)
                module[at + k] = static_cast<char>(value >> (bigEndian ? 8 * (3 - k) : 8 * k));
        };
        put(16, 8);
        put(36, static_cast<uint32_t>(text.size()));
        put(48, static_cast<uint32_t>(module.size()));
        module += text;
        std::vector<uint64_t> memory;
        const dsym::LoadResult result = LoadInto(memory, module, 1);
        ASSERT_EQ(result.error, 0u) << bigEndian;
        EXPECT_STREQ(dsym::Part<strTgxResInfo>(result.base, DSYM_PART_RESOURCE)->szName, "R");
        EXPECT_EQ(dsym::Count(result.base, DSYM_PART_VAR), 1u) << bigEndian;
    }
}

// A file of many blocks with a module header: read through the system
// layer in both passes, every variable loaded, the last one included.
TEST_F(DsymTable, LoadsALongFileAfterItsModuleHeader) {
    constexpr int kVariables = 3000;
    std::string text = "[MAIN]\nRESOURCE=LONG,7\n[VARIABLE]\n";
    for (int k = 1; k <= kVariables; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "V%d=Name%d,0,0x%X,1,0,0,0\n", k, k, 0x1000 + 4 * k);
        text += line;
    }
    text += "[END]";
    std::string module(68, '\0');
    const auto put = [&](size_t at, uint32_t value) {
        for (size_t k = 0; k < 4; ++k) module[at + k] = static_cast<char>(value >> (8 * k));
    };
    put(16, 8);
    put(36, static_cast<uint32_t>(text.size()));
    put(48, static_cast<uint32_t>(module.size()));
    ASSERT_GT(text.size(), 3u * 16384u);  // several blocks of the reader
    Loaded t(7, module + text);
    ASSERT_NE(t.base(), nullptr) << std::hex << dsysFctErrnoGet();
    EXPECT_EQ(dsym::Count(t.base(), DSYM_PART_VAR), static_cast<uint32_t>(kVariables));
    for (const int k : {1, 1234, kVariables}) {
        const std::string name = "NAME" + std::to_string(k);
        const strDsymVar* v = dsymSeaVarFromName(t.base(), name.c_str(), nullptr, nullptr);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(v->ulVA, static_cast<uint32_t>(0x1000 + 4 * k)) << name;
    }
}

// The name index orders names with their letters in lower case, so an
// underscore (between the upper and the lower case letters) comes before
// every letter; a search finds each name however it is spelt, at its place.
TEST_F(DsymTable, NamesAreOrderedAndFoundWithTheirLettersInLowerCase) {
    Loaded t(8, "[MAIN]\nRESOURCE=R,8\n[VARIABLE]\nV1=zz,0,0x10,1,0,0,0\nV2=AZ,0,0x14,1,0,0,0\n"
                "V3=A_,0,0x18,1,0,0,0\nV4=_y,0,0x1C,1,0,0,0\nV5=a1,0,0x20,1,0,0,0\nV6=a,0,0x24,1,0,0,0\n[END]");
    ASSERT_NE(t.base(), nullptr) << std::hex << dsysFctErrnoGet();
    const struct {
        const char* key;
        uint32_t va, position;
    } cases[] = {{"_Y", 0x1C, 1}, {"A", 0x24, 2}, {"A1", 0x20, 3}, {"a_", 0x18, 4}, {"az", 0x14, 5}, {"ZZ", 0x10, 6}};
    for (const auto& c : cases) {
        uint32_t position = 0;
        const strDsymVar* v = dsymSeaVarFromName(t.base(), c.key, nullptr, &position);
        ASSERT_NE(v, nullptr) << c.key;
        EXPECT_EQ(v->ulVA, c.va) << c.key;
        EXPECT_EQ(position, c.position) << c.key;
    }
    for (const char* missing : {"a2", "_", "zzz", "A__"})
        EXPECT_EQ(dsymSeaVarFromName(t.base(), missing, nullptr, nullptr), nullptr) << missing;
}

// Names and POU names that differ only in case are one key: a search
// finds the key's first variable in the name index (the lowest address),
// for a global only with no POU or an empty one, and nothing for a key
// the table lacks.
TEST_F(DsymTable, CaseVariantsOfAKeyFindItsFirstVariable) {
    Loaded t(9, "[MAIN]\nRESOURCE=R,9\n[POU]\nP1=Main\nP2=MAIN\nP3=Aux\n[VARIABLE]\n"
                "V1=Speed,0,0x40,0,0,0,0\nV2=SPEED,0,0x10,0,0,0,0\nV3=speed,1,0x20,0,0,0,0\n"
                "V4=Speed,2,0x18,0,0,0,0\nV5=Count,3,0x30,0,0,0,0\nV6=count,0,0x38,0,0,0,0\n[END]");
    ASSERT_NE(t.base(), nullptr) << std::hex << dsysFctErrnoGet();
    // The name index: count, count@Aux, SPEED (0x10), Speed (0x40),
    // Speed@MAIN (0x18), speed@Main (0x20).
    const struct {
        const char* name;
        const char* pou;
        uint32_t va, position;  // position 0: not found
    } cases[] = {{"speed", nullptr, 0x10, 3},     {"SPEED", nullptr, 0x10, 3},
                 {"Speed@main", nullptr, 0x18, 5}, {"sPeEd", "MAIN", 0x18, 5},
                 {"speed.x@Main", nullptr, 0x18, 5}, {"COUNT", nullptr, 0x38, 1},
                 {"count@", nullptr, 0x38, 1},     {"count", "", 0x38, 1},
                 {"count@AUX", nullptr, 0x30, 2},  {"Count[1]", "aux", 0x30, 2},
                 {"speed@Aux", nullptr, 0, 0},     {"count@Main", nullptr, 0, 0},
                 {"speeds", nullptr, 0, 0},        {"spee", nullptr, 0, 0},
                 {"", nullptr, 0, 0},              {"speed", "Mai", 0, 0}};
    for (const auto& c : cases) {
        const std::string key = std::string(c.name) + " / " + (c.pou ? c.pou : "(none)");
        uint32_t position = 99;
        const strDsymVar* v = dsymSeaVarFromName(t.base(), c.name, c.pou, &position);
        EXPECT_EQ(position, c.position) << key;
        if (c.position == 0) {
            EXPECT_EQ(v, nullptr) << key;
            EXPECT_EQ(dsysFctErrnoGet(), DSYM_ERR_VAR_NOT_FOUND) << key;
        } else {
            ASSERT_NE(v, nullptr) << key;
            EXPECT_EQ(v->ulVA, c.va) << key;
        }
    }
}

// Over many keys, each spelt as stored, in upper and in lower case, the
// search lands where the first entry of the key lies in the name index.
TEST_F(DsymTable, EveryKeyIsFoundAtItsFirstPlaceInTheNameIndex) {
    constexpr int kVariables = 600;
    std::string text = "[MAIN]\nRESOURCE=R,10\n[POU]\nP1=Pa\nP2=PA\nP3=pB\n[VARIABLE]\n";
    const char* const spellings[] = {"Name", "NAME", "name", "nAmE"};
    for (int i = 0; i < kVariables; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "V%d=%s%d,%d,0x%X,0,0,0,0\n", i + 1, spellings[i % 4],
                      i % 150, i % 4 == 3 ? 0 : (i / 4) % 4, 0x1000 + 4 * ((i * 7) % kVariables));
        text += line;
    }
    Loaded t(10, text + "[END]");
    ASSERT_NE(t.base(), nullptr) << std::hex << dsysFctErrnoGet();
    const void* table = t.base();
    const uint32_t* index = dsym::Part<uint32_t>(table, DSYM_PART_NAME_INDEX);
    // Equal keys lie together in the index: the first of a key is found
    // walking back from any entry of it.
    const auto firstOf = [&](uint32_t k, const std::string& name, const char* pou) {
        const auto same = [&](uint32_t j) {
            const strDsymVar& v = *dsym::Var(table, index[j]);
            return dsym::CompareNameKeys(dsym::Text(table, v.ulName), dsym::PouName(table, v),
                                         name, pou) == 0;
        };
        while (k > 0 && same(k - 1)) --k;
        return k + 1;
    };
    const auto cased = [](std::string s, int how) {
        for (char& c : s) c = static_cast<char>(how == 1 ? std::toupper(c) : how == 2 ? std::tolower(c) : c);
        return s;
    };
    int found = 0;
    for (uint32_t k = 0; k < kVariables; ++k) {
        const strDsymVar& v = *dsym::Var(table, index[k]);
        const char* pou = dsym::PouName(table, v);
        for (int how = 0; how < 3; ++how) {
            const std::string name = cased(dsym::Text(table, v.ulName), how);
            const std::string pouName = pou ? cased(pou, how) : "";
            const uint32_t expected = firstOf(k, name, pou ? pouName.c_str() : nullptr);
            uint32_t position = 0;
            const strDsymVar* got =
                dsymSeaVarFromName(table, name.c_str(), pou ? pouName.c_str() : nullptr, &position);
            ASSERT_EQ(position, expected) << name << "@" << pouName;
            ASSERT_EQ(got, dsym::Var(table, index[expected - 1])) << name << "@" << pouName;
            found += expected == k + 1;
        }
    }
    EXPECT_LT(found, 3 * kVariables);  // the table holds repeated keys
    for (const char* missing : {"Name150", "Name1@pC", "Nam", "Name1x"})
        EXPECT_EQ(dsymSeaVarFromName(table, missing, nullptr, nullptr), nullptr) << missing;
}

TEST_F(DsymTable, VariableClassFollowsTheNamePrefix) {
    EXPECT_EQ(dsym::VarClassOfName("__SYSVA_RESMODE"), 3);
    EXPECT_EQ(dsym::VarClassOfName("__X"), 2);
    EXPECT_EQ(dsym::VarClassOfName("_X"), 1);
    EXPECT_EQ(dsym::VarClassOfName("Alpha"), 1);
}

// A file that changes between the two passes is refused, not overrun.
class ChangingSource : public dsym::Source {
public:
    int Get() override {
        return m_at < Text().size() ? static_cast<unsigned char>(Text()[m_at++]) : -1;
    }
    void Rewind() override {
        m_at = 0;
        ++m_rewinds;
    }

private:
    std::string Text() const {
        return m_rewinds < 2 ? "[VARIABLE]\nV1=A,0,1\n[END]"
                             : "[VARIABLE]\nV1=A,0,1\nV2=B,0,2\n[END]";
    }
    size_t m_at = 0;
    int m_rewinds = 0;
};

TEST_F(DsymTable, FileChangedBetweenThePassesIsRefused) {
    ChangingSource source;
    std::vector<uint64_t> memory;
    const dsym::LoadResult result = LoadFrom(memory, source, 1);
    EXPECT_EQ(result.error, DSYM_ERR_FILE);
    EXPECT_EQ(result.base, memory.data());  // for the caller to give back
    EXPECT_EQ(dsym::LoadMarker(result.base), 0u);
}

}  // namespace dsym_table_test
