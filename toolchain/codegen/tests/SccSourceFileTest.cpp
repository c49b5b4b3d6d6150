// Whole C files: the include block, function heads and returns.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "toolchain/codegen/Gcsc_SourceFile.h"

namespace {

// The calls run in file order and the result is compared as one string, so every blank line and
// space counts, including the two spaces between the parentheses of an empty parameter list.
TEST(SccSourceFileTest, FunctionHeadsIncludesAndReturns) {
    const std::string path = ::testing::TempDir() + "scc_source_file.c";
    {
        gcsc0scc_CSourceFile file;
        ASSERT_TRUE(file.Open(path));
        file.WriteStandardIncludes();
        file.WriteIncludes({"pump", "lib1"});
        file.WriteAppliInclude();
        // The last argument picks the form of the head: 2 builds the POU's code function from its
        // name, 0 takes the given text and parameters as they are, and 9 further down leaves four
        // newlines and no head.
        file.WriteFunctionHead("pump", {}, 2);
        file.WriteFunctionHead("int f", {"int a", "int b"}, 0);
        file.WriteFunctionHead("pump", {}, 9);
        // Here 2 stands for the N action and 3 for P0. The closing flag chooses a prototype ending
        // in ";" when true, or a definition that opens its brace when false.
        file.WriteStepFunctionHead("pump", 2, "S1", true);
        file.WriteStepFunctionHead("pump", 3, "S1", false);
        file.WriteElementFunctionHead("pump", "T1", true);
        file.WriteReturn(1);
        file.WriteFunctionEnd();
    }
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(),
              "#include <dsys0def.h>\n#include <dker0def.h>\n#include <dker0pro.h>\n#include "
              "<dker0tic.h>\n"
              "#include <dker0ste.h>\n#include <dker0pdf.h>\n#include <dusf0std.h>\n#include "
              "<dfbl0std.h>\n"
              "#include <dwng0def.h>\n#include <dfbl0sfc.h>\n"
              "\n\n\n#include <pump.h>\n#include <lib1.h>\n"
              "\n\n\n#include <appli.h>\n"
              "\n\n\nuchar _SCC_pump_Code(  ) \n{\n"
              "\n\n\nint f( int a, int b ) \n{\n"
              "\n\n\n\n"
              "uchar _SCC_pump_N_S1_Code( void );\n"
              "uchar _SCC_pump_P0_S1_Code( void )\n{\n"
              "uchar _SCC_pump_T1_Code( void );\n"
              "\treturn( ( uchar ) 1 );\n"
              "}\n\n\n\n");
}

}  // namespace
