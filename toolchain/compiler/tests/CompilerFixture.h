#pragma once
// A resource folder pair (sources and build output), the build's tables
// behind a compile driver, and a compile request filled per POU as the
// build does, for the tests of the POU compiler and the compile driver.
#include "toolchain/compiler/Gctr_Driver.h"
#include "toolchain/compiler/Gctr_FunctionInit.h"
#include "toolchain/compiler/Gctr_PouCompiler.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "toolchain/core/Gctr_TypeTable.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A POU compiler whose ST and IL compiles write their statements as CI
// lines: each line "x := y;" of the text becomes the CI line "x := y", a
// line "FAIL" is a counted compile error, comments and the initial-value
// markers are passed over. With stepping, a "_STEP" mark with the line
// number stands before each statement. It records the texts it was given.
struct GCTR_TextLog {
    std::vector<std::string> st, il;
    // What the chart translation gives; empty: the library's own.
    std::string chart;
    // ST texts go to the library's ST compiler (still recorded).
    bool realSt = false;
};

class GCTR_CStandInPou : public cls_gctr0pou {
public:
    GCTR_CStandInPou(cls_gclb0ctx& ctx, GCTR_TextLog& log) : cls_gctr0pou(ctx), m_log(log) {
        SetOperatorFolder(VELMORA_SOURCE_ROOT "/toolchain/diagram");
    }

protected:
    int32_t RunStCompile(const std::string& text) override {
        if (!m_log.realSt) return Write(text, m_log.st);
        m_log.st.push_back(text);
        return cls_gctr0pou::RunStCompile(text);
    }
    int32_t RunIlCompile(const std::string& text) override { return Write(text, m_log.il); }
    int32_t TranslateChart(const DSI_CCreateList& chart, std::string& st) override {
        if (m_log.chart.empty()) return cls_gctr0pou::TranslateChart(chart, st);
        st = m_log.chart;
        return 0;
    }

private:
    int32_t Write(const std::string& text, std::vector<std::string>& seen) {
        seen.push_back(text);
        std::istringstream lines(text);
        std::string line;
        int32_t errors = 0;
        for (int32_t n = 1; std::getline(lines, line); ++n) {
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line.compare(first, 2, "(*") == 0 || line.compare(first, 2, "__") == 0)
                continue;
            line = line.substr(first);
            if (line == "FAIL") {
                Context().ReportError(0, 59, line, n);
                ++errors;
                continue;
            }
            if (!line.empty() && line.back() == ';') line.pop_back();
            if (Request().m_lDebugInfo) Context().Out().PutText("_STEP 2 0 " + std::to_string(n) + "\n");
            Context().Out().PutText(line + "\n");
        }
        AddCounts(errors, 0);
        return errors;
    }

    GCTR_TextLog& m_log;
};

class GCTR_CStandInDriver : public cls_gctr0int {
public:
    using cls_gctr0int::cls_gctr0int;
    GCTR_TextLog texts;

protected:
    std::unique_ptr<cls_gctr0pou> NewPouCompiler() override {
        return std::make_unique<GCTR_CStandInPou>(Context(), texts);
    }
};

struct CompilerFixture : CoreFixture {
    CompilerFixture() {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        root = fs::path(::testing::TempDir()) / ("gctr_" + test);
        fs::remove_all(root);
        fs::create_directories(root / "src");
        fs::create_directories(root / "out");
        sourceFolder = (root / "src").string() + "/";
        buildFolder = (root / "out").string() + "/";
        typeTable.FillTable1();
        driver.InitTables("RES1", &sink, &typeTable, &pou, &blocks);

        tic.m_strName = "T1";
        tic.m_lKind = 1;
        tic.AddCodeKind(".rtc", ".xtc", DDI_CODE_TIC);
        simulator.m_strName = DDI_SIMULATOR_TARGET;
        simulator.m_lKind = 2;
        simulator.m_lAddressSize = 4;
        simulator.AddCodeKind(".rws", ".xws", DDI_CODE_TIC);
        structuredC.m_strName = "T2";
        structuredC.m_lKind = 2;
        structuredC.m_lAddressSize = 4;
        structuredC.AddCodeKind(".rcc", ".xcc", DDI_CODE_C);
    }
    ~CompilerFixture() override {
        driver.FreeTables();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    cls_gclb0smb* Var(const std::string& name, uint32_t type) { return Make(pou, gclb::OBJ_V, name, gclb::STO_L | type); }
    cls_gclb0smb* PouSymbol(uint32_t kind, const std::string& name) { return Make(pou, kind, name, gclb::STO_G); }

    void Source(const std::string& name, const std::string& text) {
        std::ofstream(sourceFolder + name + ".stf", std::ios::binary) << text;
    }

    // The request as the build fills it for one POU.
    void Fill(const std::string& name, int32_t number) {
        request.m_strPouName = name;
        request.m_strInputFile = name;
        request.m_lPouNumber = number;
        request.m_strSourceFolder = sourceFolder;
        request.m_strOutputFolder = buildFolder;
        request.m_lFoldersDiffer = 0;
    }

    int32_t Compile(const std::string& name, const DDI_CTargetEntry& target, int32_t number = 1) {
        Fill(name, number);
        return driver.gctr0cmp_compile(request, &errors, target, &words, nullptr);
    }

    bool Exists(const std::string& file) const { return fs::exists(root / "out" / file); }
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (const Tov_OutputLine& l : sink.lines) numbers.push_back(l.module * 1000 + l.number);
        return numbers;
    }

    fs::path root;
    std::string sourceFolder, buildFolder;
    cls_gctr0typ typeTable{&layout, &ctx};
    cls_gctr0typ blocks{&layout, &ctx};
    cls_gctr0tsy pou{&layout, &ctx};
    DDI_DefinedWordMap words;
    // Targets: TIC code (16-bit), the simulator, a Structured-C target.
    DDI_CTargetEntry tic, simulator, structuredC;
    GCTR_CStandInDriver driver{ctx};
};
