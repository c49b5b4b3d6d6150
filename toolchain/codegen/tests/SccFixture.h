#pragma once
// A C source generator over a compile context whose request names the POU
// "pump", writing into a file of its own, with symbols of every kind the
// generator designates, for the Structured-C generator tests.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "toolchain/codegen/Gcsc_Scc.h"
#include "toolchain/codegen/tests/CodegenFixture.h"
#include "toolchain/core/Gclb_Symbols.h"

struct SccFixture : CodegenFixture {
    SccFixture() {
        gcsc0scc_ResetState();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        folder = ::testing::TempDir() + "scc_" + test;
        std::filesystem::create_directories(folder);
        request.m_strOutputFolder = folder;
        request.m_strPouName = "pump";
        outPath = folder + "/body.txt";
        EXPECT_TRUE(ctx.Out().Fopen(outPath, "w"));
        gen = std::make_unique<gcsc0scc_CScc>(ctx);
    }
    ~SccFixture() override {
        gen.reset();
        gcsc0scc_ResetState();
        ctx.Out().Close();
    }

    // Everything written so far.
    std::string Written() {
        std::fflush(ctx.Out().GetFile());
        std::ifstream in(outPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Empties the output file.
    void Restart() {
        ctx.Out().Close();
        EXPECT_TRUE(ctx.Out().Fopen(outPath, "w"));
    }

    cls_gclb0smb* Global(const std::string& name, uint32_t type) {
        return Sym(gclb::OBJ_V, name, gclb::STO_G | type);
    }
    cls_gclb0smb* Local(const std::string& name, uint32_t type) {
        return Sym(gclb::OBJ_V, name, gclb::STO_L | type);
    }
    cls_gclb0smb* Constant(const std::string& name, uint32_t type, const std::string& value) {
        cls_gclb0smb* c = Sym(gclb::OBJ_C, name, gclb::STO_G | type);
        c->put_valeur(value);
        return c;
    }
    cls_gclb0smb* Keyword(const std::string& name) { return Sym(gclb::OBJ_I, name, 0); }

    // Pushes the operand text of each symbol, or the text itself.
    void Push(std::initializer_list<std::variant<cls_gclb0smb*, const char*>> pieces) {
        for (const auto& piece : pieces) {
            if (std::holds_alternative<const char*>(piece)) {
                gen->PushExpression(std::get<const char*>(piece));
            } else {
                std::string text;
                gen->GetOperandText(*std::get<cls_gclb0smb*>(piece), 1, text, 1, 0);
            }
        }
    }

    std::string folder, outPath;
    std::unique_ptr<gcsc0scc_CScc> gen;
};
