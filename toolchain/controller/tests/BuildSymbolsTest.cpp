// The compiler tables a build prepares for a code kind of a resource: the
// built-in functions, chart control, constants, system variables and
// registers, the null constants of the types in use, the symbols of POUs, and
// the scope of a function or function block while it is compiled.
#include <gtest/gtest.h>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "platform/text/Text.h"

namespace build_symbols_test {

using namespace gclb;

// Type references as the project tables hold them. 9999 stands for a type that is not in the
// tables, so a variable declared with it cannot be loaded.
constexpr int32_t kBool = 1, kDint = 3, kLreal = 14, kMissingType = 9999;
constexpr int32_t kProgram = 1, kFunction = 2, kBlock = 3, kSt = 2;
constexpr int32_t kGlobal = 1, kLocal = 2;
constexpr int32_t kInput = 1, kOutput = 3;

// The words of the system variables and registers, but access and type.
constexpr uint32_t kSystemWord = 0x1200000 | 0x180000 | 0x20000 | 0x100 | 0x20;
// Kept apart from kSystemWord because the registers carry other flags. The test adds the type and
// USED_NOT to it and compares the whole word, so one flag too many fails as surely as one missing.
constexpr uint32_t kRegisterWord = 0x3B8120;

class BuildSymbolsTest : public DDI_Fixture {
protected:
    // Fills in by hand what the tests need of a resource build: a target, a message service and
    // the identity of resource 1. No symbol is declared yet; that is left to PrepareResource, so a
    // test can also work on empty tables.
    BuildSymbolsTest() {
        target.m_strName = DDI_SIMULATOR_TARGET;
        target.m_lPointerSize = 4;
        target.m_lAddressSize = 4;
        // Column i gives the address 1000 + i; CycleDate (column 1) has none.
        for (int32_t i = 0; i < 16; ++i) target.m_systemVariables.push_back(i == 1 ? 0 : 1000 + i);
        // The build keeps a plain pointer to the fixture's target, so the target has to outlive
        // it.
        build.m_pCurrentCode = &target;
        build.m_Db.SetMessageService(&errors);
        // Must agree with the resource that Entry() writes into its entries and with the 1 the
        // tests pass to AddPou.
        build.m_nResourceRef = 1;
        build.m_strResourceName = "RESOURCE1";
        // The name the entries of library POUs are compared with: a block made for "T2" is not
        // loaded by this build.
        build.m_strTargetName = DDI_SIMULATOR_TARGET;
        build.m_nSymbolLoadKey = build.m_nSymbolLoadKey2 = 1;
    }

    // The project's and resource 1's tables, as a resource build prepares them.
    void PrepareResource() {
        // The order matters: the project is opened first, its definitions are loaded and turned
        // into symbols, and only then come those of the resource. The helper returns void because
        // the ASSERT macros return from the function they stand in.
        int32_t hasLibraries = 0, status = 0;
        ASSERT_EQ(build.m_Db.OpenProject(project_, &sink, hasLibraries, status), 1);
        build._LoadProjectDefinitions();
        ASSERT_EQ(build._PrepareProjectSymbols(), 0);
        // The template's standard functions return every type (ANY_TO_LINT
        // ...): the null constants are measured on the resource's own symbols.
        build.m_Db.ClearTypeUseFlags();
        // The entries a test added before this call take part in the load. POUs that are not
        // listed have their locals loaded by the test itself.
        build._LoadResourceDefinitions(entries);
        ASSERT_EQ(build._PrepareResourceSymbols(nullptr, nullptr, &entries), 0);
        // A message reported during preparation fails the test, so a test that expects errors has
        // to provoke them after this helper has run.
        for (const auto& line : sink.lines) ADD_FAILURE() << line.text;
    }
    // A project POU of resource 1 in the list of entries.
    DDI_CPouEntry& Entry(const std::string& name, int32_t reference, uint8_t kind) {
        // Each entry is allocated on its own, so the returned reference stays valid when later
        // calls make the list grow. Tests rely on this when they hold several entries and link
        // them as children.
        entries.push_back(std::make_unique<DDI_CPouEntry>());
        DDI_CPouEntry& e = *entries.back();
        e.m_strName = name;
        e.m_lRefPou = reference;
        e.m_lRefResource = 1;
        e.m_ucKind = kind;
        return e;
    }
    cls_gclb0smb* Global(const std::string& name) const {
        return build.m_pGlobalTable->FindByName(name);
    }
    // Gives an empty string both for a missing symbol and for a symbol without a type symbol. The
    // parameters of chart control are of the second sort.
    std::string TypeName(const cls_gclb0smb* s) const {
        return s && s->GetTypeSymbol() ? s->GetTypeSymbol()->GetName() : "";
    }
    // FindByName gives one symbol at most and cannot show a duplicate. Walking the whole table
    // can, which is how the tests prove that a constant was declared only once.
    int32_t Count(const std::string& name) const {
        int32_t n = 0;
        build.m_pGlobalTable->ForEach(
            [&](const cls_gclb0smb* s) { n += s->GetName() == name ? 1 : 0; });
        return n;
    }

    // Declared before the build on purpose: members are destroyed in reverse order, so the build
    // goes first and its pointers to the target and the entries do not outlive them.
    DDI_CTargetEntry target;
    DDI_PouEntryList entries;
    Tov_CBuild build;
};

TEST_F(BuildSymbolsTest, BuiltInFunctionsAndChartControlHaveTheirTypesAndParameters) {
    PrepareResource();
    struct Case {
        const char* name;
        uint32_t object, type;
        const char* typeName;
        int32_t parameters;  // declared parameters
        // Differs from the declared parameters for __ANARBIT and __ANAWBIT: they report 2 and 3
        // parameters to callers but have no parameter symbols.
        int32_t count;       // the parameter count callers see
    };
    const Case cases[] = {
        {"ANY_TO_BOOL", OBJ_F, T_BOOL, "BOOL", 1, 1},
        {"ANY_TO_DINT", OBJ_F, T_DINT, "DINT", 1, 1},
        {"ANY_TO_SINT", OBJ_F, T_SINT, "SINT", 1, 1},
        {"ANY_TO_TIME", OBJ_F, T_TIME, "TIME", 1, 1},
        {"ANY_TO_REAL", OBJ_F, T_REAL, "REAL", 1, 1},
        {"ANY_TO_STRING", OBJ_F, T_STRING, "STRING", 1, 1},
        {"ANY_TO_USINT", OBJ_F, T_USINT, "USINT", 1, 1},
        {"ANY_TO_INT", OBJ_F, T_INT, "INT", 1, 1},
        {"ANY_TO_UINT", OBJ_F, T_UINT, "UINT", 1, 1},
        {"ANY_TO_UDINT", OBJ_F, T_UDINT, "UDINT", 1, 1},
        {"ANY_TO_LINT", OBJ_F, T_LINT, "LINT", 1, 1},
        {"ANY_TO_ULINT", OBJ_F, T_ULINT, "ULINT", 1, 1},
        {"ANY_TO_LREAL", OBJ_F, T_LREAL, "LREAL", 1, 1},
        {"ANY_TO_DATE", OBJ_F, T_DATE, "DATE", 1, 1},
        // The bit strings convert to the unsigned type of their width.
        {"ANY_TO_BYTE", OBJ_F, T_USINT, "USINT", 1, 1},
        {"ANY_TO_WORD", OBJ_F, T_UINT, "UINT", 1, 1},
        {"ANY_TO_DWORD", OBJ_F, T_UDINT, "UDINT", 1, 1},
        {"ANY_TO_LWORD", OBJ_F, T_ULINT, "ULINT", 1, 1},
        {"GSTATUS", OBJ_F, T_DINT, "DINT", 1, 1},
        {"GSTART", OBJ_X, T_NIL, "NIL", 1, 1},
        {"GFREEZE", OBJ_X, T_NIL, "NIL", 1, 1},
        {"GKILL", OBJ_X, T_NIL, "NIL", 1, 1},
        {"GRST", OBJ_X, T_NIL, "NIL", 1, 1},
        {"__ANARBIT", OBJ_F, T_BOOL, "BOOL", 0, 2},
        {"__ANAWBIT", OBJ_F, T_NIL, "NIL", 0, 3},
    };
    // Starts below zero so that a first symbol numbered 0 still passes. Numbers must rise from
    // case to case, but gaps are allowed, since parameters and other symbols take numbers too.
    int32_t previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cls_gclb0smb* s = Global(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->GetNumber(), previous);  // declared in this order
        previous = s->GetNumber();
        EXPECT_EQ(s->GetObject(), c.object);
        EXPECT_EQ(s->GetType(), c.type);
        EXPECT_EQ(TypeName(s), c.typeName);
        EXPECT_EQ(s->GetCode() & ORG_SYS, c.object == OBJ_F ? ORG_SYS : 0u);
        // The two kinds of object keep their parameters differently: a function answers through
        // GetCount and get_par, chart control through GetInputCount and GetInput.
        EXPECT_EQ(c.object == OBJ_F ? s->GetCount() : s->GetInputCount(), c.count);
        // Without declared parameters there is no symbol to fetch, whatever the count says.
        if (c.parameters == 0) continue;
        const cls_gclb0smb* p = c.object == OBJ_F ? s->get_par(0) : s->GetInput(0);
        ASSERT_NE(p, nullptr);
        // The owner's name is part of the parameter's name, for example ANY_TO_BOOL.PAR, so that
        // many functions can each have a PAR in the one global table.
        EXPECT_EQ(p->GetName(), std::string(c.name) + ".PAR");
        // The parameter reached through its owner and the one found by name must be the same
        // object, not two copies.
        EXPECT_EQ(Global(p->GetName()), p);
        EXPECT_EQ(p->GetObject(), OBJ_V);
        EXPECT_EQ(p->GetPrimitive(), ACC_R);
        EXPECT_EQ(p->GetDataClass(), DC_PARAM);
        // The conversions take any value (type NIL); chart control names a chart.
        const bool conversion = std::string(c.name).rfind("ANY_TO_", 0) == 0;
        // The name decides here and not the kind of object: GSTATUS is a function like the
        // conversions, yet its parameter is untyped and carries ATT_INPUT like that of GSTART.
        EXPECT_EQ(p->GetType(), conversion ? T_NIL : 0u);
        EXPECT_EQ(TypeName(p), conversion ? "NIL" : "");
        EXPECT_EQ(p->GetAttribute(), conversion ? 0u : ATT_INPUT);
    }
}

TEST_F(BuildSymbolsTest, AResourceWithBaseTypesGetsExactlyTheSevenConstantsAndFblRet) {
    PrepareResource();
    struct Case {
        const char* name;
        uint32_t type;
        const char* value;
    };
    const Case cases[] = {{"TRUE", T_BOOL, "1"},          {"FALSE", T_BOOL, "0"},
                          {"__DINT_NULL", T_DINT, "0"},   {"__SINT_NULL", T_SINT, "0"},
                          {"__TIME_NULL", T_TIME, "0"},   {"__REAL_NULL", T_REAL, "0.0"},
                          {"__STRING_NULL", T_STRING, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cls_gclb0smb* s = Global(c.name);
        ASSERT_NE(s, nullptr);
        // Compares the whole word, so a stray flag is noticed as well as a wrong type or access.
        EXPECT_EQ(s->GetCode(), OBJ_C | ATT_INTERN | GEN_O | STO_G | ACC_R | c.type);
        EXPECT_EQ(TypeName(s), cls_gclb0smb::TypeName(c.type));
        ASSERT_NE(s->get_valeur(), nullptr);
        EXPECT_EQ(*s->get_valeur(), c.value);
    }
    EXPECT_EQ(Global("__STRING_NULL")->GetLength(), 0);
    // These stay out because no variable of the resource uses an extended type. They would appear
    // if the use flags set by the project's standard functions were not cleared during
    // preparation.
    for (const char* other : {"__UDINT_NULL", "__USINT_NULL", "__INT_NULL", "__UINT_NULL",
                              "__LREAL_NULL", "__LINT_NULL", "__ULINT_NULL"})
        EXPECT_EQ(Global(other), nullptr) << other;
    const cls_gclb0smb* ret = Global("__FBL_RET");
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(ret->GetCode(), OBJ_V | ATT_INTERN | GEN_O | STO_G | ACC_F | DC_DATA | T_BOOL);
}

TEST_F(BuildSymbolsTest, SystemVariablesTakeTheirTargetAddressesTypesAndAccess) {
    PrepareResource();
    struct Case {
        const char* name;
        uint32_t type, access;
        // The address follows from the column: SCANCNT is column 6, so 1000 + 6 gives 1006. The
        // type code is the project's reference of the type, such as 3 for DINT, and not the T_
        // value.
        int32_t typeCode, address, length;
    };
    // CycleDate has no address; WNGCMPTNM takes the column after WNGCMD's.
    const Case cases[] = {
        {"__SYSVA_RESNAME", T_STRING, ACC_R, 6, 1000, 255},
        {"__SYSVA_CYCLEDATE", T_TIME, ACC_R, 5, 0, 1},
        {"__SYSVA_TCYCYCTIME", T_TIME, ACC_F, 5, 1002, 1},
        {"__SYSVA_TCYCURRENT", T_TIME, ACC_R, 5, 1003, 1},
        {"__SYSVA_TCYMAXIMUM", T_TIME, ACC_R, 5, 1004, 1},
        {"__SYSVA_TCYOVERFLOW", T_DINT, ACC_R, 3, 1005, 1},
        {"__SYSVA_SCANCNT", T_DINT, ACC_R, 3, 1006, 1},
        {"__SYSVA_CYCLECNT", T_DINT, ACC_R, 3, 1007, 1},
        {"__SYSVA_RESMODE", T_SINT, ACC_R, 2, 1008, 1},
        {"__SYSVA_CCEXEC", T_BOOL, ACC_W, 1, 1009, 1},
        {"__SYSVA_KVBPERR", T_BOOL, ACC_F, 1, 1010, 1},
        {"__SYSVA_KVBCERR", T_BOOL, ACC_F, 1, 1011, 1},
        {"__SYSVA_WNGNUM", T_DINT, ACC_R, 3, 1012, 1},
        {"__SYSVA_WNGARG", T_DINT, ACC_R, 3, 1013, 1},
        {"__SYSVA_WNGCMPTNM", T_STRING, ACC_R, 6, 1015, 8},
        {"__SYSVA_WNGCMD", T_SINT, ACC_F, 2, 1014, 1},
    };
    int32_t previous = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cls_gclb0smb* s = Global(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->GetNumber(), previous);
        previous = s->GetNumber();
        EXPECT_EQ(s->GetCode(), kSystemWord | c.access | c.type);
        EXPECT_EQ(TypeName(s), cls_gclb0smb::TypeName(c.type));
        EXPECT_EQ(s->GetUserAddress(), c.address);
        // The symbol carries the project's type code beside the T_ bits of its code word, and the
        // two must name the same type.
        EXPECT_EQ(s->GetExtra(), c.typeCode);
        EXPECT_EQ(s->GetLength(), c.length);
        // A string's size is its declared length, 255 for RESNAME and 8 for WNGCMPTNM. The others
        // have length 1 and take the size of their type symbol.
        EXPECT_EQ(s->GetSize(), c.type == T_STRING ? c.length : s->GetTypeSymbol()->GetSize());
    }
    // The registers follow, hidden (not used) and free.
    const char* const registers[] = {"_REG_BOOL", "_REG_DINT",   "_REG_SINT",
                                     "_REG_REAL", "_REG_STRING", "_REG_TIME"};
    // Runs parallel to the list of names, so a new register needs an entry in both and a new loop
    // bound.
    const uint32_t types[] = {T_BOOL, T_DINT, T_SINT, T_REAL, T_STRING, T_TIME};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(registers[i]);
        const cls_gclb0smb* r = Global(registers[i]);
        ASSERT_NE(r, nullptr);
        // The running number is carried over from the loop above, which proves that the first
        // register comes after the last system variable.
        EXPECT_GT(r->GetNumber(), previous);
        previous = r->GetNumber();
        EXPECT_EQ(r->GetCode(), kRegisterWord | types[i] | USED_NOT);
        EXPECT_EQ(TypeName(r), cls_gclb0smb::TypeName(types[i]));
        EXPECT_EQ(r->GetLength(), types[i] == T_STRING ? 255 : 1);
        EXPECT_EQ(r->GetUserAddress(), 0);
    }
}

TEST_F(BuildSymbolsTest, NullConstantsOfTheTypesInUseAreDeclaredOncePerResource) {
    // Two POUs use the same extended type, so the second load meets a constant that the first has
    // already declared.
    const int32_t first = project.AddPou(1, "First", kProgram, kSt, 1);
    project.AddVariable("Ratio", first, kLocal, kLreal);
    const int32_t second = project.AddPou(1, "Second", kProgram, kSt, 2);
    project.AddVariable("Gain", second, kLocal, kLreal);
    Entry("FIRST", first, DDI_POU_PROGRAM);
    Entry("SECOND", second, DDI_POU_PROGRAM);
    PrepareResource();
    // Preparing the resource is not enough: the type is used only by locals, and their null
    // constant arrives when the first of the two POUs is loaded.
    EXPECT_EQ(Global("__LREAL_NULL"), nullptr);
    EXPECT_EQ(build._LoadPouSymbols(first, "FIRST", 0, nullptr, 0), 0);
    EXPECT_EQ(build._LoadPouSymbols(second, "SECOND", 0, nullptr, 0), 0);
    EXPECT_EQ(Count("__LREAL_NULL"), 1);
    const cls_gclb0smb* null = Global("__LREAL_NULL");
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->GetType(), T_LREAL);
    EXPECT_EQ(*null->get_valeur(), "0.0");
    EXPECT_EQ(Global("__LINT_NULL"), nullptr);
    EXPECT_EQ(Global("__ULINT_NULL"), nullptr);
}

TEST_F(BuildSymbolsTest, AResourceGlobalOfAnExtendedTypeBringsItsNullConstants) {
    // The owner of a global is the resource, here 1, whereas a local names the reference of its
    // POU.
    project.AddVariable("Ratio", 1, kGlobal, kLreal);
    PrepareResource();
    // One LREAL global brings the whole group of five, also for types that no variable has. LINT
    // is not part of that group and needs a use of its own.
    for (const char* name :
         {"__UDINT_NULL", "__USINT_NULL", "__INT_NULL", "__UINT_NULL", "__LREAL_NULL"})
        EXPECT_EQ(Count(name), 1) << name;
    EXPECT_EQ(Global("__LINT_NULL"), nullptr);
    // A POU using LREAL too declares nothing more.
    const int32_t pou = project.AddPou(1, "Prog", kProgram, kSt, 1);
    project.AddVariable("Gain", pou, kLocal, kLreal);
    // This POU was created after the preparation and has no entry in the list, so its locals must
    // be loaded by hand before its symbols can be.
    build.m_Db.LoadLocalVariables(pou);
    EXPECT_EQ(build._LoadPouSymbols(pou, "PROG", 0, nullptr, 0), 0);
    EXPECT_EQ(Count("__LREAL_NULL"), 1);
}

TEST_F(BuildSymbolsTest, LoadErrorsAreCountedAsThePousErrors) {
    const int32_t pou = project.AddPou(1, "Broken", kProgram, kSt, 1);
    project.AddVariable("Lost", pou, kLocal, kMissingType);
    Entry("BROKEN", pou, DDI_POU_PROGRAM);
    PrepareResource();
    // From here on the sink holds only what loading the POU reports.
    sink.lines.clear();
    EXPECT_GT(build._LoadPouSymbols(pou, "BROKEN", 0, nullptr, 0), 0);
    EXPECT_GT(build.m_nPouErrors, 0);
    EXPECT_FALSE(sink.lines.empty());
    // The error belongs to the POU alone. The resource's own counter must not move, or the same
    // error would be counted in two places.
    EXPECT_EQ(build.m_nResErrors, 0);
}

TEST_F(BuildSymbolsTest, APousArrayDescriptorsJoinTheTypeTable) {
    const int32_t pou = project.AddPou(1, "Prog", kProgram, kSt, 1);
    const int32_t table = project.AddVariable("Table", pou, kLocal, kDint, 3, 1, 1);
    project.AddVariableDimension(table, 1, 10, 1);
    Entry("PROG", pou, DDI_POU_PROGRAM);
    PrepareResource();
    // Checked before the load, so that finding the descriptor afterwards proves that the load
    // added it. Its name joins POU and variable: __PROG__TABLE for Table in Prog.
    ASSERT_EQ(build.m_pTypeTable->FindByName("__PROG__TABLE"), nullptr);
    EXPECT_EQ(build._LoadPouSymbols(pou, "PROG", 0, nullptr, 0), 0);
    const cls_gclb0smb* descriptor = build.m_pTypeTable->FindByName("__PROG__TABLE");
    ASSERT_NE(descriptor, nullptr);
    // The descriptor's number is its position in the type table, and the array variable stores
    // that number to find its descriptor again. Changing one without the other breaks the link.
    EXPECT_EQ(build.m_pTypeTable->GetAt(descriptor->GetNumber()), descriptor);
    EXPECT_EQ(Global("TABLE")->GetAuxNumber(), descriptor->GetNumber());
}

TEST_F(BuildSymbolsTest, LibraryLocalsAreLoadedForBlocksAndFunctionsOfTheTarget) {
    const int32_t library = AddLibrary("Libs/L1");
    struct Case {
        const char* pou;
        const char* local;
        uint8_t kind;
        const char* target;
        bool loaded;
    };
    // The first case meets both conditions. Each of the others misses exactly one: the second has
    // a foreign target, the third is a program. The locals have different names, so a hit can only
    // come from the POU under test.
    const Case cases[] = {
        {"LibFb", "Alpha", DDI_POU_FUNCTION_BLOCK, DDI_SIMULATOR_TARGET, true},
        {"OtherFb", "Beta", DDI_POU_FUNCTION_BLOCK, "T2", false},
        {"LibProg", "Gamma", DDI_POU_PROGRAM, DDI_SIMULATOR_TARGET, false},
    };
    std::vector<int32_t> references;
    for (const Case& c : cases) {
        // The last argument numbers the POUs 1, 2 and 3, because the reference is added to the
        // list only at the end of each round.
        const int32_t pou =
            Library(0).AddPou(1, c.pou, c.kind == DDI_POU_PROGRAM ? kProgram : kBlock, kSt,
                              static_cast<int32_t>(references.size()) + 1);
        Library(0).AddVariable(c.local, pou, kLocal, kDint);
        DDI_CPouEntry& e = Entry(plat::text::ToUpperAscii(c.pou), pou, c.kind);
        // Marks the POU as the library's. The same library reference is passed to _LoadPouSymbols
        // below.
        e.m_lRefLibrary = library;
        e.m_strTargetName = c.target;
        references.push_back(pou);
    }
    PrepareResource();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string pou = plat::text::ToUpperAscii(cases[i].pou);
        // The result is not checked, since a POU that is passed over is told from a loaded one by
        // whether its local is in the global table.
        build._LoadPouSymbols(references[i], pou, library, nullptr, 0);
        EXPECT_EQ(Global(plat::text::ToUpperAscii(cases[i].local)) != nullptr, cases[i].loaded)
            << pou;
    }
}

// PrepareResource is deliberately not called. Each declaration looks up its type first and gives
// up without a symbol, a count or a message when the type is missing.
TEST_F(BuildSymbolsTest, SymbolsOfMissingTypesAreLeftOutSilently) {
    // An empty type table: no symbol can be typed.
    build._DeclareConstant("LREAL", "__LREAL_NULL", "0.0");
    build._DeclareGlobalVariable("BOOL", "__FBL_RET");
    build._DeclareRegister("STRING", "_REG_STRING");
    build._DeclareRegisters();
    build._DeclareSystemVariables();
    EXPECT_EQ(build.m_pGlobalTable->GetCount(), 0);
    EXPECT_EQ(build.m_nResErrors + build.m_nResWarnings, 0);
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(BuildSymbolsTest, AFunctionsParametersTakeTheirShortNamesWhileItIsCompiled) {
    const int32_t function = project.AddPou(1, "Scale", kFunction, kSt, 1);
    project.AddParameter(function, "PAR", kDint, kInput, 1);
    // Names are compared in upper case, so this global and the function's parameter both claim
    // PAR. The parameter avoids the clash as SCALE.PAR until the function's scope is opened.
    project.AddVariable("Par", 1, kGlobal, kDint);
    PrepareResource();
    cls_gclb0smb* global = Global("PAR");
    cls_gclb0smb* parameter = Global("SCALE.PAR");
    ASSERT_NE(global, nullptr);
    ASSERT_NE(parameter, nullptr);
    ASSERT_NE(global, parameter);

    cls_gclb0smb* pou = build._OpenPouScope("SCALE");
    ASSERT_NE(pou, nullptr);
    EXPECT_EQ(pou->GetObject(), OBJ_F);
    EXPECT_EQ(Global("PAR"), parameter);
    // Opening the scope renames the parameter and does not add a second name, so the long name is
    // gone while the scope is open.
    EXPECT_EQ(Global("SCALE.PAR"), nullptr);
    // The rename must leave the number alone: the symbol is still found at its old place in the
    // table.
    EXPECT_EQ(build.m_pGlobalTable->GetAt(parameter->GetNumber()), parameter);
    build._ClosePouScope(pou);
    // Closing undoes both steps: the parameter gets its long name back and the hidden global
    // answers to PAR again. Each scope that was opened needs this call, or later lookups would
    // still find the parameter.
    EXPECT_EQ(Global("PAR"), global);
    EXPECT_EQ(Global("SCALE.PAR"), parameter);
    EXPECT_TRUE(build.m_hiddenSymbols.empty());
    // A program has no scope of its own.
    EXPECT_EQ(build._OpenPouScope("TRUE"), nullptr);
    // The result is null both for a name that is not in the table and for a symbol such as TRUE
    // that is neither function nor block, so callers have to test it.
    EXPECT_EQ(build._OpenPouScope("NONE"), nullptr);
}

TEST_F(BuildSymbolsTest, ABlocksOutputsAreWritableOnlyInsideItsOwnCompile) {
    const int32_t block = project.AddPou(1, "MyFb", kBlock, kSt, 1);
    project.AddParameter(block, "In1", kBool, kInput, 1);
    project.AddParameter(block, "Out1", kDint, kOutput, 2);
    PrepareResource();
    cls_gclb0smb* pou = build._OpenPouScope("MYFB");
    ASSERT_NE(pou, nullptr);
    ASSERT_EQ(pou->GetObject(), OBJ_B);
    ASSERT_EQ(pou->GetInputCount(), 1);
    ASSERT_EQ(pou->GetOutputCount(), 1);
    // The pointers are taken while the scope is open and used again after it is closed, since
    // closing changes the same symbols in place.
    const cls_gclb0smb* input = pou->GetInput(0);
    const cls_gclb0smb* output = pou->GetOutput(0);
    // Access is seen from inside the block here: its input can only be read, its output is ACC_F.
    // Once the scope is closed the caller's view returns, with ACC_W for the input and ACC_R for
    // the output.
    EXPECT_EQ(input->GetPrimitive(), ACC_R);
    EXPECT_EQ(output->GetPrimitive(), ACC_F);
    EXPECT_NE(input->GetCode() & DC_PARAM, 0u);
    EXPECT_NE(output->GetCode() & DC_PARAM, 0u);
    build._ClosePouScope(pou);
    EXPECT_EQ(input->GetPrimitive(), ACC_W);
    EXPECT_EQ(output->GetPrimitive(), ACC_R);
    // DC_PARAM is set only while the block itself is compiled. If closing left it on, other POUs
    // would see the block's members as their own parameters.
    EXPECT_EQ(input->GetCode() & DC_PARAM, 0u);
    EXPECT_EQ(output->GetCode() & DC_PARAM, 0u);
}

TEST_F(BuildSymbolsTest, ChildrenAndFlowChartSubProgramsAreDeclared) {
    const int32_t block = project.AddPou(1, "Chart", kBlock, kSt, 1);
    project.AddParameter(block, "In1", kBool, kInput, 1);
    const int32_t childBlock = project.AddPou(1, "Step1", kBlock, kSt, 2);
    project.AddParameter(childBlock, "In1", kBool, kInput, 1);
    PrepareResource();

    // These entries are added after the preparation and their references match no project POU. The
    // declarations below work from the entries alone.
    DDI_CPouEntry& sub = Entry("Sub1", 10, DDI_POU_CHILD_CHART);
    DDI_CPouEntry& flow = Entry("Flow", 11, DDI_POU_PROGRAM);
    flow.SetLanguage(7);
    // The same child is hung under two parents, so the children are plain pointers and the list of
    // entries remains the owner.
    flow.m_children.push_back(&sub);
    DDI_CPouEntry& main = Entry("Main", 12, DDI_POU_MAIN_CHART);
    main.SetLanguage(1);
    main.m_children.push_back(&sub);
    build._DeclareFcpVariables(entries);
    const cls_gclb0smb* flag = Global("__FCPSUB1");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->GetCode(), OBJ_V | ATT_INTERN | GEN_O | STO_G | ACC_F | DC_DATA | T_BOOL);
    EXPECT_EQ(Count("__FCPSUB1"), 1);  // not for the SFC program

    // A child of a main chart becomes a global symbol under its own name, whereas a child of a
    // block becomes a member of that block, as shown below.
    build._DeclareChildren(main);
    const cls_gclb0smb* child = Global("SUB1");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetCode(), 0x2220u);
    EXPECT_EQ(TypeName(child), "_CHILD");

    DDI_CPouEntry& step = Entry("Step1", childBlock, DDI_POU_CHILD_SFC_BLOCK);
    DDI_CPouEntry& chart = Entry("Chart", block, DDI_POU_CHILD_SFC_BLOCK);
    chart.m_children.push_back(&step);
    cls_gclb0smb* chartBlock = Global("CHART");
    ASSERT_NE(chartBlock, nullptr);
    // Taken before the children are declared, because the block grows when it receives its child
    // member.
    const int32_t size = chartBlock->GetSize();
    build._DeclareChildren(chart);
    // The member's name is the block's name, a dot, two underscores and the child's name.
    const cls_gclb0smb* member = chartBlock->FindLocal("CHART.__STEP1");
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->GetObject(), OBJ_O);
    EXPECT_EQ(member->GetType(), T_CHILD);
    // The member has the kind T_CHILD, but its type symbol is that of the child's own block, from
    // which its layout is known.
    EXPECT_EQ(member->GetTypeSymbol(), Global("STEP1")->GetTypeSymbol());
    EXPECT_TRUE(chartBlock->IsMarked());
    EXPECT_GT(chartBlock->GetSize(), size);
    // The size is held by the block and by its type symbol, and both must grow together, or
    // instances would be laid out with the old size.
    EXPECT_EQ(chartBlock->GetSize(), chartBlock->GetTypeSymbol()->GetSize());
}

}  // namespace build_symbols_test
