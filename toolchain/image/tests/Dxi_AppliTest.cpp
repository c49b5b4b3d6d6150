// The C sources of a Structured-C resource: the define lines, "appli.h"
// with its sections and complex types, the POU headers, "appli.c" with its
// dispatcher, the files written by the image driver for an "xcc" image, a
// file that cannot be written, and a resource's C compiled and run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolchain/config/tests/TypeFixture.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/image/Dxi_Appli.h"
#include "toolchain/image/Dxi_CTypes.h"
#include "toolchain/image/Dxi_ClassTables.h"
#include "toolchain/image/Dxi_ImageDriver.h"
#include "toolchain/image/Dxi_ModuleHeader.h"
#include "toolchain/image/tests/ImageTestSupport.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dri_ObjectFile.h"
#include "toolchain/linker/Dxi_Header.h"
#include "toolchain/linker/tests/DriverTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"
#include "shared/messages/ERR_Error.h"

namespace appli_test {

using namespace image_test;
namespace fs = std::filesystem;

// Binary mode keeps the CR characters that Unix() checks. A file that cannot be opened reads as an
// empty text.
std::string Read(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

// The file's text with CR LF turned back into "\n" (false when a "\n" stood
// without its CR).
bool Unix(const std::string& text, std::string& out) {
    out.clear();
    for (size_t k = 0; k < text.size(); ++k) {
        // A CR is dropped just when a "\n" follows; a lone CR stays in the text. "a\r\nb" becomes
        // "a\nb".
        if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
        // On this return `out` holds the text up to the bad line end, not the whole file.
        if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) return false;
        out += text[k];
    }
    return true;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A resource: programs Main (with an SFC step among its locals) and Calc;
// globals "__SYSA" (a system variable), "Speed", "__SYSB" (after the first
// user global), a POINT structure, an array of REAL and an array of STRING;
// a standard and a user C function, a user C function block class.
class AppliTest : public ::testing::Test {
protected:
    // Builds the resource described above. Derived fixtures call it first, since they pass the
    // same POUs, variables and maps on.
    void SetUp() override {
        types.types.SetFallbackSizes(4, 4);
        folder = fs::path(::testing::TempDir()) / "appli_test" / "RES1";
        // Removes what an earlier test left, including the blocking ".part" directories that would
        // stop files from being written.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        for (auto [name, number] : {std::pair{"Main", 1}, std::pair{"Calc", 2}}) {
            // `pous` owns the objects and `pouList` borrows them; the unique_ptr keeps the
            // addresses valid while the vector grows.
            auto& pou = *pous.emplace_back(std::make_unique<Drb_CImagePou>());
            pou.m_strName = name;
            pou.m_lNumber = number;
            pouList.push_back(&pou);
        }
        point = types.Structure("POINT", {{"X", gclb::T_DINT}, {"NAME", gclb::T_STRING, {}, 10}});
        table = types.Array("__TAB1", "REAL", 1, 10);
        names = types.Array("NAMES", "STRING", 0, 3);
        // The string length of the elements. Their C type has three characters more: 8 + 3 = 11,
        // as NAME of length 10 becomes 13.
        names->SetLength(8);
        // The order of these calls is the order of the variable list, which decides the section a
        // system variable is written in.
        Var("__SYSA", "DINT", 0x10);
        Var("Speed", "DINT", 0x14);
        Var("__SYSB", "DINT", 0x18);
        Var("Pt", "POINT", 0x40);
        Var("Tab", "__TAB1", 0x80);
        Var("Names", "NAMES", 0xC0);
        Var("Count", "DINT", 0x20, "Calc");
        // This step makes Main an SFC program: its code function and its dispatcher call take the
        // two SFC arguments, while Calc has none.
        Var("S1", "BOOL", 0x30, "Main")->m_sTypeCode = DLK_TYPE_STEP;
        for (cls_gclb0smb* used : {point, table, names}) used->SetUsed(gclb::USED_OPT_MARK);
        // The map values are the numbers that come out in the define lines: 3 for ABS, 1 for MYFN.
        standardFunctions["ABS"].m_lValue = 3;
        userFunctions["MYFN"].m_lValue = 1;
        userBlock.m_lNumber = 2;
        userBlock.m_strName = "MYFB";
        userBlocks["MYFB"] = &userBlock;
    }

    // An empty owner makes a global, any other owner a local of the POU of that name. The type
    // must already be in the type table under the given name. `owned` keeps the variable alive,
    // and the returned pointer lets a caller change it afterwards.
    Dlk_CVariable* Var(const std::string& name, const char* type, uint32_t va,
                       const std::string& owner = "") {
        auto& v = *owned.emplace_back(std::make_unique<Dlk_CVariable>());
        v.m_strName = name;
        v.m_strOwner = owner;
        v.m_sScope = owner.empty() ? DLK_SCOPE_GLOBAL : DLK_SCOPE_LOCAL;
        v.m_ulAddress = va;
        v.m_pTypeSymbol = types.types.FindByName(type);
        variables.push_back(&v);
        return &v;
    }

    // Writes the three kinds of files into the folder: the number of files
    // not written.
    int32_t Generate(int32_t functions = 0) {
        // The function and class tables are filled before the header writer receives them, and
        // "appli.h" is generated before "appli.c", whose writer is given the header writer.
        usf.SetUsedFunctions(&standardFunctions, &userFunctions);
        usf.Create();
        // No standard classes are given, so their section must be missing from "appli.h".
        fbl.SetUsedClasses(nullptr, &userBlocks);
        fbl.Prepare();
        appliH.SetPouList(&pouList);
        appliH.SetVariables(&variables);
        appliH.SetClassTables(&usf, &fbl);
        // One table serves both as the function block table and as the function table.
        appliH.SetSymbolTables(&types.types, &blocks, &blocks);
        int32_t unwritten = appliH.Generate(folder.string());
        appliC.SetPouList(&pouList);
        // The number of POUs at the end of the list that are functions or function blocks and not
        // programs.
        appliC.SetFunctionCount(functions);
        appliC.SetAppliH(&appliH);
        // The header writer returns a count of unwritten files but this one returns a flag, so a
        // failure here adds one.
        if (!appliC.Generate(folder.string())) ++unwritten;
        return unwritten;
    }

    // Returns a generated file with plain line ends, so the expected texts can be written with
    // "\n", and reports a line end without its CR.
    std::string Text(const std::string& name) {
        std::string text;
        EXPECT_TRUE(Unix(Read(folder / name), text)) << name << " has a line end without CR";
        return text;
    }

    ModelScope model;
    // Must be declared before `blocks`, which is constructed from its layout.
    ResourceTypes types;
    fs::path folder;
    cls_gclb0smb *point = nullptr, *table = nullptr, *names = nullptr;
    std::vector<std::unique_ptr<Drb_CImagePou>> pous;
    std::vector<Drb_CImagePou*> pouList;
    std::vector<std::unique_ptr<Dlk_CVariable>> owned;
    // Borrows the variables held in `owned`; clearing it does not destroy them.
    Dlk_VariableList variables;
    dxi_FunctionMap standardFunctions, userFunctions;
    Dlk_CBlockType userBlock;
    dxi_BlockTypeMap userBlocks;
    dxi_CDefUsfTable usf;
    dxi_CDefFblTable fbl;
    cls_gclb0tsy blocks{&types.layout};
    DXI_CGenerateAppliH appliH;
    DXI_CGenerateAppliC appliC;
};

TEST(AppliDefineTest, TheValueEndsAtColumnSeventyOrFiveBlanksAfterALongName) {
    const struct {
        std::string name;
        uint32_t value;
        // Blanks between name and value. For the first case "#define " and the name take 20
        // characters and "0x1F" takes 4, so 70 - 20 - 4 = 46 are left. The 60-letter name reaches
        // column 68, where four more characters no longer fit, and the fixed five blanks apply.
        size_t blanks;
    } cases[] = {
        {"_SCC_ABCDEFG", 0x1F, 46},            // "#define " + name: 20 characters
        {std::string(60, 'N'), 0x1F, 5},       // 68 characters
        {std::string(57, 'N'), 0x1, 2},        // 65 + 3 + 1 fits: 70 - 65 - 3
        {"_SCC_X", 0xABCDEF12u, 70 - 14 - 10},
    };
    for (const auto& c : cases) {
        const std::string line = DXI_CSccHeaderFile::DefineLine(c.name, c.value);
        const size_t at = 8 + c.name.size();
        EXPECT_EQ(line.substr(0, at), "#define " + c.name);
        // Counts from the end of the name to the first character that is not a blank.
        EXPECT_EQ(line.find_first_not_of(' ', at) - at, c.blanks) << line;
        // Room for the longest value, "0xFFFFFFFF", which needs 11 characters with its terminator.
        char value[16];
        std::snprintf(value, sizeof value, "0x%X", c.value);
        EXPECT_TRUE(line.ends_with(std::string(" ") + value)) << line;
    }
}

// Every section is compared with its blank lines. In POINT, X takes 4 bytes and NAME takes 13, so
// three bytes of padding bring the packed structure to 20. The array "__TAB1" loses its leading
// underscores in the typedef name, and its bounds 1 to 10 give ten elements.
TEST_F(AppliTest, AppliHoldsTheNumbersAddressesAndComplexTypes) {
    ASSERT_EQ(Generate(), 0);
    const std::string h = Text("appli.h");
    // DefineLine returns the line without its line end, so it is added here.
    const auto define = [](const std::string& name, uint32_t value) {
        return DXI_CSccHeaderFile::DefineLine(name, value) + "\n";
    };
    EXPECT_TRUE(Has(h, "/* Programs */\n" + define("_SCC_Main", 1) + define("_SCC_Calc", 2) +
                           "\n\n\n"));
    EXPECT_TRUE(Has(h, "/* Standard C functions */\n" + define("_SCC_STD_ABS", 3) + "\n\n\n"));
    EXPECT_TRUE(Has(h, "/* User C functions */\n" + define("_SCC_MYFN", 1) + "\n\n\n"));
    // A section without entries leaves out its heading too.
    EXPECT_FALSE(Has(h, "/* Standard C FB */"));
    EXPECT_TRUE(Has(h, "/* User C FB */\n" + define("_SCC_MYFB", 2) + "\n\n\n"));
    // "__SYSB" follows the first user global: it stands under the globals.
    EXPECT_TRUE(Has(h, "/* System variables */\n" + define("_SCC___SYSA", 0x10) +
                           "/* Global symbols */\n" + define("_SCC_Speed", 0x14) +
                           define("_SCC___SYSB", 0x18)));
    // A structure is packed, its layout's gaps and end padding members.
    EXPECT_TRUE(Has(h,
                    "\n\n\n/* Complex types */\n"
                    "#pragma pack( push, 1 )\n"
                    "typedef struct \n{ \n"
                    "\tint32\t_SCC_mX;\n"
                    "\tchar\t_SCC_mNAME[ 13 ];\n"
                    "\tuchar\t_SCC_pad1[ 3 ];\n"
                    "} _SCC_strPOINT;\n"
                    "#pragma pack( pop )\n\n"
                    "typedef float\t_SCC_tbTAB1[ 10 ];\n\n"
                    "typedef char\t_SCC_tbNAMES[ 4 ][ 11 ];\n\n"))
        << h;
    // The three objects are only declared here; "appli.c" holds their definitions.
    EXPECT_TRUE(h.ends_with(
        "\n\n\n/* Data used to store the relative address and type of function parameter */\n"
        "extern typVa _SCC_VA_RET_SUB;\n"
        "extern strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
        "extern strParamVa _SCC_RET_PARAMVA;\n"));

    // The step makes the prototype of Main take an address and a code type, whereas Calc below
    // takes void.
    EXPECT_EQ(Text("Main.h"), "/* Local symbols */\n" + define("_SCC_Main_S1", 0x30) +
                                  "\n\n\n/* Code export */\n"
                                  "extern uchar _SCC_Main_Code( typVa, uchar );\n");
    EXPECT_EQ(Text("Calc.h"), "/* Local symbols */\n" + define("_SCC_Calc_Count", 0x20) +
                                  "\n\n\n/* Code export */\n"
                                  "extern uchar _SCC_Calc_Code( void );\n");
}

// A variable declared with an array of its own is linked with its element
// type; the C code reaches it through the array type named after it.
TEST_F(AppliTest, AVariableOfAnArrayOfItsOwnHasItsArrayTypedef) {
    // For a local, the array type is named after the owner and the variable, "__Calc__Buf"; for a
    // global, after the variable alone, "__Grid". The typedef names drop the leading underscores.
    types.Array("__Calc__Buf", "DINT", 0, 4);
    types.Array("__Grid", "INT", 1, 3);
    // The variable carries the element type DINT, so the array has to be found by its name and not
    // through the variable's type symbol.
    Var("Buf", "DINT", 0x24, "Calc");
    Var("Grid", "INT", 0x50);
    ASSERT_EQ(Generate(), 0);
    const std::string h = Text("appli.h");
    EXPECT_TRUE(Has(h, "typedef int32\t_SCC_tbCalc__Buf[ 5 ];\n\n")) << h;
    EXPECT_TRUE(Has(h, "typedef int16\t_SCC_tbGrid[ 3 ];\n\n")) << h;
}

TEST_F(AppliTest, TypeNamesAndArrayTypedefs) {
    // Unlike "__TAB1", a name beginning with "__MO_" keeps its underscores in the typedef name.
    cls_gclb0smb* mo = types.Array("__MO_X", "DINT", 0, 1);
    // T_NIL has no C type name, so the member W is written with an empty type between its two
    // tabs.
    cls_gclb0smb* lreal = types.Structure("R", {{"V", gclb::T_LREAL}, {"W", gclb::T_NIL}});
    DXI_CSccHeaderFile file("");
    DXI_CComplexTypeWriter writer(file);
    writer.WriteType(*mo);
    writer.WriteType(*lreal);
    // An elementary type needs no declaration and must add nothing to the text.
    writer.WriteType(*types.types.FindByName("DINT"));
    EXPECT_EQ(file.GetText(),
              "typedef int32\t_SCC_tb__MO_X[ 2 ];\n\n"
              "#pragma pack( push, 1 )\ntypedef struct \n{ \n\treal64\t_SCC_mV;\n\t\t_SCC_mW;\n} "
              "_SCC_strR;\n"
              "#pragma pack( pop )\n\n");
    // For a name with a "." both parts are joined by an underscore.
    EXPECT_EQ(DXI_ArrayTypedefName(*types.types.FindByName("POINT.X")), "_SCC_tbPOINT_X");
    // Without a "." the left part is empty.
    EXPECT_EQ(DXI_ArrayTypedefName(*table), "_SCC_tb_TAB1");
    // These three types have fixed C names whatever their fields are, here a single BOOL, and the
    // writer declares nothing for them.
    for (auto [type, name] : {std::pair{"_STEP_TYPE", "strSteInstInfo"},
                              std::pair{"_TRANSITION_TYPE", "strTraInstInfo"},
                              std::pair{"_SFC_TOKEN_INFO", "strInstInfo"}}) {
        cls_gclb0smb* sfc = types.Structure(type, {{"A", gclb::T_BOOL}});
        EXPECT_EQ(DXI_CTypeName(*sfc), name);
        DXI_CSccHeaderFile none("");
        DXI_CComplexTypeWriter(none).WriteType(*sfc);
        EXPECT_EQ(none.GetText(), "");
    }
}

TEST_F(AppliTest, TheDispatcherCallsProgramsWithTheirArguments) {
    // Calc is the one function or function block of the list.
    ASSERT_EQ(Generate(1), 0);
    const std::string c = Text("appli.c");
    // Main is the one case of the switch, since Calc counts as a function or function block in
    // this run. A number without a case ends in the default branch and gives 0.
    EXPECT_TRUE(c.starts_with(
        "#include <dsys0def.h>\n#include <dker0def.h>\n#include <dker0pro.h>\n"
        "#include <dfbl0sfc.h>\n\n\n\n#include <appli.h>\n\n\n\n"
        "#include <Main.h>\n#include <Calc.h>\n\n\n\n"
        "/* Data used to store the relative address and type of function parameter */\n"
        "typVa _SCC_VA_RET_SUB;\n"
        "strParamVa _SCC_TB_PARAMVA[ VMO_FCALL_MAXPARAM ];\n"
        "strParamVa _SCC_RET_PARAMVA;\n\n"
        "\n\n\nuchar ticDec( typVa *mic, typVa PouVa, typVa SfcStpTrsVa, uchar cuCodeType ) \n{\n"
        "\tuchar cuResult;\n\n\n"
        "\tswitch( PouVa ) \n\t{\n"
        "\t\tcase _SCC_Main :\n\t\t\tcuResult = _SCC_Main_Code( SfcStpTrsVa, cuCodeType );\n"
        "\t\t\tbreak;\n"
        "\t\tdefault :\n\t\t\tcuResult = ( uchar ) 0;\n\t\t\tbreak;\n\n"
        "\t}\n\treturn( cuResult );\n}\n\n\n\n"));
    EXPECT_TRUE(c.ends_with("\n\n\nvoid ticCycleStart(  )\n{\n}\n\n"));
    EXPECT_TRUE(Has(c, "uchar resCodeTypeGet( typVa typVaPouNumber ) \n{ \n"
                       "\treturn( VMO_RESCODETYPE_SCC );\n}\n"));

    // Without POUs: no program defines, no POU includes, only the default.
    pouList.clear();
    // With the variables gone no complex type is reached any more. The same writers run a second
    // time here, so the checks below also show that nothing of the first run is kept.
    variables.clear();
    ASSERT_EQ(Generate(), 0);
    EXPECT_FALSE(Has(Text("appli.h"), "/* Programs */"));
    const std::string empty = Text("appli.c");
    EXPECT_TRUE(Has(empty, "#include <appli.h>\n\n\n\n\n\n\n/* Data used"));
    EXPECT_TRUE(Has(empty, "\tswitch( PouVa ) \n\t{\n\t\tdefault :"));
    EXPECT_FALSE(Has(Text("appli.h"), "/* Complex types */"));
}

// An SFC function block POU gets the offsets of its instance's fields, the
// SFC arguments and a case of the dispatcher; a function POU's array
// parameter gets a typedef after the complex types.
TEST_F(AppliTest, SfcBlocksAndArrayParameters) {
    // The reference stays valid when the next POU is appended, because the vector moves the
    // pointer and not the object.
    auto& fb = *pous.emplace_back(std::make_unique<Drb_CImagePou>());
    fb.m_strName = "SEQFB";
    fb.m_lNumber = 3;
    auto& fn = *pous.emplace_back(std::make_unique<Drb_CImagePou>());
    fn.m_strName = "MYFUNC";
    fn.m_lNumber = 4;
    pouList.push_back(&fb);
    pouList.push_back(&fn);
    // The structure with the name of the POU is its instance type; the fields' offsets in it
    // become the values of the POU's local defines.
    const auto* instance = static_cast<cls_gclb0str*>(
        types.Structure("SEQFB", {{"IN", gclb::T_BOOL}, {"COUNT", gclb::T_DINT}}));
    cls_gclb0smb* block = blocks.NewSymbol(gclb::OBJ_B);
    block->SetCode(gclb::OBJ_B);
    block->put_text("SEQFB");
    block->SetIndex(0);
    types.Add(blocks, block);
    cls_gclb0smb* function = blocks.NewSymbol(gclb::OBJ_F);
    function->SetCode(gclb::OBJ_F);
    function->put_text("MYFUNC");
    cls_gclb0smb* values = types.types.NewSymbol(gclb::OBJ_A);
    values->SetCode(gclb::OBJ_A | gclb::T_REAL);
    // The name joins the function and its parameter, which leads to the typedef
    // "_SCC_tbMYFUNC_VALUES".
    values->put_text("MYFUNC.VALUES");
    values->SetTypeSymbol(types.types.FindByName("REAL"));
    // For an array the count is the number of dimensions. Its one dimension runs from 0 to 4 and
    // gives five elements.
    values->SetCount(1);
    values->SetLowBound(0, 0);
    values->SetHighBound(0, 4);
    types.Add(types.types, values);
    // For a function the same setter holds the number of parameters, and parameter 0 is the array
    // made above.
    function->SetCount(1);
    function->SetPar(0, values);
    types.Add(blocks, function);

    // With a count of 2, SEQFB and MYFUNC are the POUs that are not programs. Calc now gets a
    // case, SEQFB gets one in spite of its place because it is an SFC block, and MYFUNC gets none.
    ASSERT_EQ(Generate(2), 0);
    const auto define = [](const std::string& name, uint32_t value) {
        return DXI_CSccHeaderFile::DefineLine(name, value) + "\n";
    };
    // IN lies at 0 and COUNT at 4, after the three padding bytes that the typedef below shows as a
    // member.
    EXPECT_EQ(Text("SEQFB.h"),
              "/* Local symbols */\n" +
                  define("_SCC_SEQFB_IN", static_cast<uint32_t>(instance->GetFieldOffset(1))) +
                  define("_SCC_SEQFB_COUNT", static_cast<uint32_t>(instance->GetFieldOffset(2))) +
                  "\n\n\n/* Code export */\nextern uchar _SCC_SEQFB_Code( typVa, uchar );\n");
    EXPECT_TRUE(Has(Text("MYFUNC.h"), "extern uchar _SCC_MYFUNC_Code( void );"));
    const std::string h = Text("appli.h");
    // The instance types follow the variables' types, the parameters' come
    // last.
    EXPECT_TRUE(Has(h,
                    "typedef char\t_SCC_tbNAMES[ 4 ][ 11 ];\n\n"
                    "#pragma pack( push, 1 )\ntypedef struct \n{ \n\tuchar\t_SCC_mIN;\n"
                    "\tuchar\t_SCC_pad1[ 3 ];\n\tint32\t_SCC_mCOUNT;\n"
                    "} _SCC_strSEQFB;\n#pragma pack( pop )\n\n"
                    "typedef float\t_SCC_tbMYFUNC_VALUES[ 5 ];\n\n"))
        << h;
    EXPECT_TRUE(Has(Text("appli.c"),
                    "\t\tcase _SCC_Calc :\n\t\t\tcuResult = _SCC_Calc_Code(  );\n\t\t\tbreak;\n"
                    "\t\tcase _SCC_SEQFB :\n"
                    "\t\t\tcuResult = _SCC_SEQFB_Code( SfcStpTrsVa, cuCodeType );\n"
                    "\t\t\tbreak;\n\t\tdefault :"));
}

TEST_F(AppliTest, AFileThatCannotBeWrittenIsNamedAndLeftOut) {
    // An old file of the same name, to see that it does not outlive the failed write.
    std::ofstream(folder / "Calc.h") << "old";
    // A directory that is not empty, placed under the temporary name with ".part", cannot be
    // opened as a file or simply replaced, so the write of "Calc.h" fails even for a user with all
    // rights.
    fs::create_directories(folder / "Calc.h.part" / "blocked");
    fs::create_directories(folder / "appli.c.part" / "blocked");
    TraceCapture trace("appli_write.txt");
    // The two files are "Calc.h" and "appli.c".
    EXPECT_EQ(Generate(), 2);
    // The header writer lists just its own failures; the path of "appli.c" is asked from the other
    // writer.
    ASSERT_EQ(appliH.GetUnwritten().size(), 1u);
    EXPECT_EQ(appliH.GetUnwritten()[0], (folder / "Calc.h").string());
    EXPECT_EQ(appliC.GetPath(), (folder / "appli.c").string());
    // The old text is gone as well, so a later compile stops on the absent header instead of using
    // stale addresses.
    EXPECT_FALSE(fs::exists(folder / "Calc.h"));
    EXPECT_FALSE(fs::exists(folder / "appli.c"));
    // One failure does not stop the remaining files from being written.
    EXPECT_TRUE(fs::exists(folder / "appli.h"));
    EXPECT_TRUE(fs::exists(folder / "Main.h"));
}

// Each local goes into the header of its POU: found by the POU's name in a
// time that does not grow with the number of POUs. The folder does not
// exist, so no file is written and only the making of the texts is timed.
TEST_F(AppliTest, LocalsFindTheirPousInTimeLinearInThePous) {
    TraceCapture trace("appli_growth.txt");
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // All objects are made anew for each size, and the time spent on making them stays
            // outside the measurement.
            std::vector<std::unique_ptr<Drb_CImagePou>> manyPous;
            std::vector<Drb_CImagePou*> list;
            std::vector<std::unique_ptr<Dlk_CVariable>> locals;
            Dlk_VariableList all;
            for (int k = 0; k < count; ++k) {
                auto& pou = *manyPous.emplace_back(std::make_unique<Drb_CImagePou>());
                pou.m_strName = "POU" + std::to_string(k);
                pou.m_lNumber = k;
                list.push_back(&pou);
            }
            // The last POUs' locals first: each one's POU is far down the list.
            for (int k = count; k-- > 0;)
                for (const char* name : {"A", "B", "C", "D"}) {
                    auto& v = *locals.emplace_back(std::make_unique<Dlk_CVariable>());
                    v.m_strName = name;
                    // Written in small letters while the POU is "POU" and its number: the owner
                    // has to be found without regard to case.
                    v.m_strOwner = "pou" + std::to_string(k);
                    v.m_sScope = DLK_SCOPE_LOCAL;
                    v.m_pTypeSymbol = types.types.FindByName("DINT");
                    all.push_back(&v);
                }
            DXI_CGenerateAppliH writer;
            writer.SetPouList(&list);
            writer.SetVariables(&all);
            writer.SetSymbolTables(&types.types, &blocks, &blocks);
            // A folder that was never created, so opening each file fails at once and disk speed
            // does not blur the result.
            const std::string missing = (folder / "missing").string();
            int32_t unwritten = 0;
            const double seconds =
                plat::testsupport::SecondsOf([&] { unwritten = writer.Generate(missing); });
            // One header per POU and "appli.h" itself. This also proves that the writer went
            // through all the POUs during the timed call.
            EXPECT_EQ(unwritten, count + 1);
            return seconds;
        },
        1500);
}

// Each function's array parameter of a structure declares its element type
// once: a time that does not grow with the complex types already listed.
TEST_F(AppliTest, ParameterElementTypesAreListedInTimeLinearInTheFunctions) {
    TraceCapture trace("appli_parameters.txt");
    // All parameters of a function share one element structure, so each structure is met 16 times
    // but may be listed once.
    constexpr int kParameters = 16;
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            // A separate type table for each size, so that names such as REC0 do not meet those of
            // the previous run.
            ResourceTypes own;
            own.types.SetFallbackSizes(4, 4);
            cls_gclb0tsy functions{&own.layout};
            std::vector<std::unique_ptr<Drb_CImagePou>> manyPous;
            std::vector<Drb_CImagePou*> list;
            for (int k = 0; k < count; ++k) {
                const std::string name = "FN" + std::to_string(k);
                auto& pou = *manyPous.emplace_back(std::make_unique<Drb_CImagePou>());
                pou.m_strName = name;
                pou.m_lNumber = k;
                list.push_back(&pou);
                // A different structure per function makes the list of complex types grow with
                // `count`; a search through that list for each parameter would show as quadratic
                // time.
                cls_gclb0smb* element = own.Structure("REC" + std::to_string(k), {{"X", gclb::T_DINT}});
                cls_gclb0smb* function = functions.NewSymbol(gclb::OBJ_F);
                function->SetCode(gclb::OBJ_F);
                function->put_text(name);
                function->SetCount(kParameters);
                for (int p = 0; p < kParameters; ++p) {
                    cls_gclb0smb* values = own.types.NewSymbol(gclb::OBJ_A);
                    values->SetCode(gclb::OBJ_A);
                    values->put_text(name + ".VALUES" + std::to_string(p));
                    values->SetTypeSymbol(element);
                    values->SetCount(1);
                    values->SetLowBound(0, 0);
                    values->SetHighBound(0, 1);
                    // The array is added to the type table before the function refers to it as a
                    // parameter.
                    own.Add(own.types, values);
                    function->SetPar(p, values);
                }
                own.Add(functions, function);
            }
            // Without variables the complex types can come from the parameters alone.
            Dlk_VariableList none;
            DXI_CGenerateAppliH writer;
            writer.SetPouList(&list);
            writer.SetVariables(&none);
            writer.SetSymbolTables(&own.types, &functions, &functions);
            const std::string missing = (folder / "missing").string();
            const double seconds =
                plat::testsupport::SecondsOf([&] { writer.Generate(missing); });
            // The list holds one element structure per function: neither the repeats nor the 16
            // arrays themselves are counted.
            EXPECT_EQ(writer.GetComplexTypes().size(), static_cast<size_t>(count));
            return seconds;
        },
        2500);
}

// The POU C files as the Structured-C POU compile writes them (the kernel
// headers, the POU headers, "appli.h", the code function), and a main that
// runs one cycle through the dispatcher.
const char* const kKernelIncludes =
    "#include <dsys0def.h>\n#include <dker0def.h>\n#include <dker0pro.h>\n"
    "#include <dker0tic.h>\n#include <dker0ste.h>\n#include <dker0pdf.h>\n"
    "#include <dusf0std.h>\n#include <dfbl0std.h>\n#include <dwng0def.h>\n"
    "#include <dfbl0sfc.h>\n";

// Main adds both of its arguments to Speed: called with 3 and 2 on zeroed memory it leaves 5.
// Writing X through the structure typedef puts 7 at the address of Pt itself, since X is the first
// member.
const char* const kMainPou = R"(


#include <Main.h>



#include <appli.h>

uchar _SCC_Main_Code( typVa SfcStpTrsVa, uchar cuCodeType ) 
{
	KBF_DINT( _SCC_Speed ) = KBF_DINT( _SCC_Speed ) + ( int32 ) SfcStpTrsVa + cuCodeType;
	( ( _SCC_strPOINT * ) KVA_ADDRESS( _SCC_Pt ) )->_SCC_mX = 7;
	KBF_BOOL( _SCC_Main_S1 ) = TRUE;
	return( ( uchar ) 1 );
}
)";

// Calc writes the last REAL of Tab and the last character of the last string in Names, so wrong
// array bounds in the typedefs would put the values at other addresses or fail to compile.
const char* const kCalcPou = R"(


#include <Calc.h>



#include <appli.h>

uchar _SCC_Calc_Code( void ) 
{
	KBF_DINT( _SCC_Calc_Count ) = KBF_DINT( _SCC_Calc_Count ) + 2;
	( *( _SCC_tbTAB1 * ) KVA_ADDRESS( _SCC_Tab ) )[ 9 ] = 2.5f;
	( *( _SCC_tbNAMES * ) KVA_ADDRESS( _SCC_Names ) )[ 3 ][ 10 ] = 'z';
	return( ( uchar ) 0 );
}
)";

// Each check returns a number of its own, so the exit code tells which one failed. The offsets
// prove the typedefs: Tab[ 9 ] lies at 9 * 4 = 36 bytes and Names[ 3 ][ 10 ] at 3 * 11 + 10 = 43.
// The number 99 belongs to no program and must reach the default branch.
const char* const kCycle = R"(
#include <appli.h>
#include <Main.h>
#include <Calc.h>

int main( void )
{
	typVa mic[ 1 ] = { _SCC_Pt };
	ticCycleStart();
	if ( resCodeTypeGet( _SCC_Main ) != VMO_RESCODETYPE_SCC ) return 1;
	/* One cycle: every program by its number, then an unknown number. */
	if ( ticDec( mic, _SCC_Main, 3, 2 ) != 1 ) return 2;
	if ( ticDec( mic, _SCC_Calc, 0, 0 ) != 0 ) return 3;
	if ( ticDec( mic, 99, 0, 0 ) != 0 ) return 4;
	if ( KBF_DINT( _SCC_Speed ) != 5 || KBF_DINT( _SCC_Pt ) != 7 ) return 5;
	if ( KBF_BOOL( _SCC_Main_S1 ) != TRUE || KBF_DINT( _SCC_Calc_Count ) != 2 ) return 6;
	if ( KBF_REAL( _SCC_Tab + 36 ) != 2.5f || KBF_SINT( _SCC_Names + 43 ) != 'z' ) return 7;
	ticParamVaSet( mic );
	if ( _SCC_TB_PARAMVA[ 0 ].huType != VMO_TYPBLOCK || _SCC_TB_PARAMVA[ 0 ].Va != _SCC_Pt )
		return 8;
	return 0;
}
)";

// Runs a command in `folder`; its output goes to `output`.
int RunIn(const fs::path& folder, const std::string& command, std::string& output) {
    const fs::path log = folder / "log.txt";
    // Error output is joined to the log so that compiler messages appear in the failed assertion.
    // The status is that of std::system, not the plain exit code: on Linux an exit code of 3 comes
    // back as 768, and callers just compare with 0.
    const int status = std::system(
        ("cd '" + folder.string() + "' && " + command + " >'" + log.string() + "' 2>&1").c_str());
    output = Read(log);
    return status;
}

TEST_F(AppliTest, TheResourceCompilesWithItsPousAndRunsOneCycle) {
    // Without a compiler the test is skipped and does not fail.
    if (std::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gcc is not installed";
    ASSERT_EQ(Generate(), 0);
    // The hand-written sources go beside the generated headers, which they include by name.
    std::ofstream(folder / "Main.c") << kKernelIncludes << kMainPou;
    std::ofstream(folder / "Calc.c") << kKernelIncludes << kCalcPou;
    std::ofstream(folder / "cycle.c") << kKernelIncludes << kCycle;
    // Warnings count as errors, so the generated text has to be clean C99. "-I." finds the
    // generated headers because each command first changes into the folder.
    const std::string gcc = std::string("gcc -std=c99 -Wall -Wextra -Werror -I'") +
                            TOV_CKERNEL_INCLUDE + "' -I. ";
    std::string output;
    // The dispatcher's signature is the kernel's: not every call uses all
    // of its parameters.
    ASSERT_EQ(RunIn(folder, gcc + "-Wno-unused-parameter -c appli.c", output), 0) << output;
    // Links the "appli.o" of the previous command, which is why that step is an ASSERT and ends
    // the test when it fails.
    ASSERT_EQ(RunIn(folder, gcc + "Main.c Calc.c cycle.c appli.o '" + TOV_CKERNEL_SUPPORT +
                              "' -lm -o cycle",
                  output),
              0)
        << output;
    EXPECT_EQ(RunIn(folder, "./cycle", output), 0) << output;
}

// An "xcc" image: the C sources are written with the modules; one that
// cannot be written fails the image, is named in a message of the build and
// leaves no file.
class AppliDriverTest : public AppliTest {
protected:
    void SetUp() override {
        // The base fixture comes first: the POUs, variables and maps handed to the image below are
        // made there.
        AppliTest::SetUp();
        image.Setup(folder.string(), "xcc", &model.model, 2);
        // The header data that the image needs to build its tables; the list owns the items put
        // into it.
        auto& items = header.GetObjectList();
        items.push_back(std::make_unique<dri_CItemText>(DXI_TAG_TEXT, 9, "SIMULATOR", 0));
        for (uint32_t value : {8u, 0x5F000001u, 0xCu, 2u})
            items.push_back(std::make_unique<dri_CItemLong>(DXI_TAG_LONG, 4, value));
        image.SetDataFile(dxi_CResourceImage::HEADER, &header);
        for (Drb_CImagePou* pou : pouList) image.AddPou(pou);
        image.Link().types = &types.types;
        for (Dlk_CVariable* v : variables) v->m_sDirection = DLK_DIR_INTERNAL;
        // Copies the list but shares the variables, so the direction set above is seen through the
        // image too.
        image.Link().main = variables;
        // The null map stands for the standard function block classes, which this resource does
        // not use.
        image.SetFunctionMaps(nullptr, &userBlocks, &standardFunctions, &userFunctions);
        errors.SetErrorFilePath(kMessageFile);
        // Messages of the build end in `sink`, where the tests can count and read them.
        output.Set(&errors, &sink);
        image.SetMessageOutput(&output);
    }
    void TearDown() override {
        // Identity and checksum are static and would otherwise be carried into the next test of
        // the program.
        dxi_CHeader::SetIdentity("", 0, 0, 0, "");
        dxi_CModuleHeader::SetResourceCheckSum(0);
    }

    // Declared before the image, which is given its address, and so destroyed after it.
    dri_CDataFile header;
    dxi_CResourceImage image;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output;
    dxi_CImageDriver driver;
};

TEST_F(AppliDriverTest, AnXccImageWritesItsCSources) {
    uint32_t checksum = 0;
    // The tables are built first; the modules and C sources are then written from the same image.
    ASSERT_EQ(driver.BuildTables(image, checksum), 0);
    std::string texts;
    ASSERT_EQ(driver.WriteModules(image, {}, texts), 0);
    for (const char* file : {"appli.h", "appli.c", "Main.h", "Calc.h", "RES1_SymbolsDebug.xcc",
                             "RES1_SymbolsTarget.xcc", "RES1_DwlOrder.xcc"})
        EXPECT_TRUE(fs::exists(folder / file)) << file;
    // The numbers show that the image's function maps reach the C writer: 1 for the user function,
    // 3 for the standard one.
    EXPECT_TRUE(Has(Text("appli.h"), DXI_CSccHeaderFile::DefineLine("_SCC_MYFN", 1)));
    EXPECT_TRUE(Has(Text("appli.h"), DXI_CSccHeaderFile::DefineLine("_SCC_STD_ABS", 3)));
    EXPECT_TRUE(sink.lines.empty());

    // Another code kind gets none.
    fs::remove(folder / "appli.h");
    // The same image is set up again with another code kind. "appli.h" was removed just before, so
    // finding it afterwards would mean that it had been written anew.
    image.Setup(folder.string(), "xtc", &model.model, 2);
    ASSERT_EQ(driver.BuildTables(image, checksum), 0);
    ASSERT_EQ(driver.WriteModules(image, {}, texts), 0);
    EXPECT_FALSE(fs::exists(folder / "appli.h"));
}

TEST_F(AppliDriverTest, ACSourceThatCannotBeWrittenFailsTheImage) {
    uint32_t checksum = 0;
    ASSERT_EQ(driver.BuildTables(image, checksum), 0);
    std::ofstream(folder / "appli.h") << "old";
    // Blocks the temporary file of "appli.h", as in the test of the writers alone.
    fs::create_directories(folder / "appli.h.part" / "blocked");
    TraceCapture trace("appli_driver_write.txt");
    std::string texts;
    EXPECT_EQ(driver.WriteModules(image, {}, texts), DXI_MODULES_NOT_WRITTEN);
    EXPECT_FALSE(fs::exists(folder / "appli.h"));
    // The image fails as a whole, yet the other C source and the modules are still written.
    EXPECT_TRUE(fs::exists(folder / "appli.c"));
    EXPECT_TRUE(fs::exists(folder / "RES1_DwlOrder.xcc"));
    // One message for the one failed file, and its text must hold the full path.
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, dlk_msg::MODULE_LINKER);
    EXPECT_EQ(sink.lines[0].number, 66);
    EXPECT_TRUE(Has(sink.lines[0].text, (folder / "appli.h").string())) << sink.lines[0].text;
}

}  // namespace appli_test
