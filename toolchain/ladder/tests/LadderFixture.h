#pragma once
// An LD compile over the tables of the ST compile tests (BOOL X Y M, DINT A
// B C, the block TMR, the function F1), with the generated ST compiled by
// the ST compiler.
#include "toolchain/compiler/Gcst_Compile.h"
#include "toolchain/frontend/tests/StCompileFixture.h"
#include "toolchain/ladder/DSI_PouTextCompiler.h"

#include <string>
#include <vector>

namespace ladder_test {

struct LadderFixture : StCompileFixture {
    // Compiles an LD text as a POU body; the generated ST text.
    std::string Ld(const std::string& text, int32_t mode = 0) {
        DSI_CPouTextCompiler compiler(ctx);
        compiler.SetName("Prog1", 1);
        compiler.SetDefinedWords(words);
        sum = compiler.Compile(text, mode, "", nullptr, nullptr);
        ldErrors = compiler.GetErrorCount();
        ldWarnings = compiler.GetWarningCount();
        pulse = compiler.GetPulseCoilFlag();
        return compiler.GetOutput();
    }

    // The ST compile of a text: its error count.
    int32_t St(const std::string& text) {
        EXPECT_TRUE(ctx.OpenOutput(path, "w"));
        cls_gcst0cmp st(ctx);
        const int32_t errors = st.Compile(text, nullptr, 0);
        ctx.CloseOutput();
        return errors;
    }

    // The lines of a text, without its last line feed.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return lines;
    }

    // The message numbers posted, in order.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> out;
        for (const Tov_OutputLine& l : sink.lines) out.push_back(l.number);
        return out;
    }

    const DDI_DefinedWordMap* words = nullptr;
    int32_t sum = 0, ldErrors = 0, ldWarnings = 0, pulse = 0;
};

// The lines every listing starts with and the end of a program without
// end-of-program code.
inline const char* const kBanner =
    "(*" "************** Ravlin compiler *********************" "*)\n"
    "(* ST text generated from the ladder diagram; edit the diagram, not this text *)\n"
    "(*" "************** ST ***********************************" "*)\n";
inline const char* const kRungBanner = "(*" "************** Rung *********************************" "*)";
inline const char* const kEndBanner = "(*" "************** Code for the end of File *************" "*)";
inline const char* const kSymbolsBanner = "(*" "************** Local Symbols table ******************" "*)";

}  // namespace ladder_test
