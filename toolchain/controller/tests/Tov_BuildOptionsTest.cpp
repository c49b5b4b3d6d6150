// The compile options read from "Compiler.ini".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "toolchain/controller/Tov_Build.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"

namespace build_options_test {

// The case table and the return of Read both fill this struct by position, so the field order must
// match theirs. A reordered field would still compile, as they are all int32_t, but would compare
// the wrong options.
struct Options {
    int32_t traceFile, sysVar, ioVarNotW, noGenLibWarn, extraDebugVar, caseSensitive, writeWarnings;
    bool operator==(const Options&) const = default;
};

// GoogleTest picks this operator up to print a mismatch, so a failure reads like {1,0,0,0,1,0,0},
// in the same order as the rows of the table.
std::ostream& operator<<(std::ostream& out, const Options& o) {
    return out << "{" << o.traceFile << "," << o.sysVar << "," << o.ioVarNotW << ","
               << o.noGenLibWarn << "," << o.extraDebugVar << "," << o.caseSensitive << ","
               << o.writeWarnings << "}";
}

class CompileOptionsTest : public ::testing::Test {
protected:
    CompileOptionsTest() {
        env.Set("VELMORA_MODULE_PATH", env.Path("nomodules"));
        build.m_hOwnerWnd = nullptr;
    }

    // Writes the file (nullptr: no file) and reads it.
    Options Read(const char* content) {
        const std::string path = Tov_CBuild::_CompilerOptionsPath();
        std::error_code ec;
        // With the error_code overload a file that is not there raises no exception. Removing
        // first means a null content really has no file to read, and nothing from an earlier call
        // remains.
        std::filesystem::remove(path, ec);
        if (content) {
            // An ofstream creates a file but not its folders, so the folder must be there first.
            std::filesystem::create_directories(plat::paths::DirName(path));
            // The temporary stream is closed at the end of this statement, so the whole text is on
            // disk before the options are read.
            std::ofstream(path) << content;
        }
        result = build._ReadCompilerOptions();
        return {build.m_bTraceFile,    build.m_bSysVar,        build.m_bIoVarNotW,
                build.m_bNoGenLibWarn, build.m_bExtraDebugVar, build.m_bSymbolTableCaseSensitive,
                build.m_bWriteWarnings};
    }

    plat::testsupport::TestEnv env;
    // The cast gives the null pointer a type, which selects the constructor that takes an
    // observer. Being declared after env, the build is destroyed before it.
    Tov_CBuild build{static_cast<Tov_IBuildObserver*>(nullptr)};
    // No case expects -1, so a comparison made before a read fails.
    int32_t result = -1;
};

TEST_F(CompileOptionsTest, FileIsCompilerIniInTheBinariesFolder) {
    const std::string path = Tov_CBuild::_CompilerOptionsPath();
    EXPECT_EQ(plat::paths::FileName(path), "Compiler.ini");
    EXPECT_EQ(plat::paths::FileName(plat::paths::DirName(path)), "Bin");
}

TEST_F(CompileOptionsTest, ValuesGiveTheTableOfOptions) {
    struct Case {
        const char* content;
        Options expected;
        int32_t result;
    };
    // ExtraDebugVarIfRequired starts at 1 and only "no", in either case, clears it: "0" and "none"
    // leave 1. The other options start at 0 and need a value beginning with "yes" in any case, so
    // "YESTERDAY" gives 1 and "1" gives 0. In each row the result equals the trace option.
    const Case cases[] = {
        {nullptr, {0, 0, 0, 0, 1, 0, 0}, 0},
        {"[OPTION]\n", {0, 0, 0, 0, 1, 0, 0}, 0},
        {"[OPTION]\nExtraDebugVarIfRequired=no\n", {0, 0, 0, 0, 0, 0, 0}, 0},
        {"[OPTION]\nExtraDebugVarIfRequired=No\n", {0, 0, 0, 0, 0, 0, 0}, 0},
        {"[OPTION]\nExtraDebugVarIfRequired=0\n", {0, 0, 0, 0, 1, 0, 0}, 0},
        {"[OPTION]\nExtraDebugVarIfRequired=none\n", {0, 0, 0, 0, 1, 0, 0}, 0},
        {"[OPTION]\nTraceFile=yes\n", {1, 0, 0, 0, 1, 0, 0}, 1},
        {"[OPTION]\nTraceFile=YESTERDAY\n", {1, 0, 0, 0, 1, 0, 0}, 1},
        {"[OPTION]\nTraceFile=1\n", {0, 0, 0, 0, 1, 0, 0}, 0},
        {"[OPTION]\nWriteWarnings=No\n", {0, 0, 0, 0, 1, 0, 0}, 0},
        {"[OPTION]\nWriteWarnings=YES\n", {0, 0, 0, 0, 1, 0, 1}, 0},
        {"[option]\ntracefile = "
         "Yes\nSysVar=YES\nIOVarNotW=yes\nNoGenLibWarn=yEs\nSymbolTableCaseSensitive=YES\nWriteWarnings=yes\n",
         {1, 1, 1, 1, 1, 1, 1},
         1},
        {"[OTHER]\nTraceFile=YES\nSysVar=YES\n", {0, 0, 0, 0, 1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // Read also stores the return value in result, so this line must come before the check of
        // result.
        EXPECT_EQ(Read(c.content), c.expected) << (c.content ? c.content : "(no file)");
        EXPECT_EQ(result, c.result) << (c.content ? c.content : "(no file)");
    }
}

TEST_F(CompileOptionsTest, SecondReadResetsRemovedKeysAndTellsTheDatabaseInterface) {
    // This read gives {0,1,0,0,0,1,1}. The second file names none of these keys, so each has to
    // return to its default, the extra debug option to 1 and the others to 0.
    Read("[OPTION]\nSysVar=YES\nSymbolTableCaseSensitive=YES\nExtraDebugVarIfRequired=NO\nWriteWarnings=YES\n");
    EXPECT_EQ(build.m_Db.IsCaseSensitiveSymbols(), 1);
    EXPECT_EQ(Read("[OPTION]\nTraceFile=NO\n"), (Options{0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(build.m_Db.IsCaseSensitiveSymbols(), 0);
}

}  // namespace build_options_test
