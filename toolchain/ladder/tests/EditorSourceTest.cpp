// The LD source the LD editor writes for a POU: its BOF ... EOF text
// compiles, rung by rung as drawn.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "toolchain/ladder/tests/LadderFixture.h"

namespace editor_source_test {
using namespace ladder_test;
using namespace gclb;

struct EditorSource : LadderFixture {
    // TON with IN : BOOL, PT : TIME, Q : BOOL, ET : TIME, the instance T1 and
    // the POU's variables START, LAMP, DONE : BOOL and ELAPSED : TIME.
    EditorSource() {
        types.DeclareStructure("TON", ACC_F,
                               {{".IN", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_W},
                                {".PT", cls_gctr0typ::FieldKind::Elementary, T_TIME, ACC_W},
                                {".Q", cls_gctr0typ::FieldKind::Elementary, T_BOOL, ACC_R},
                                {".ET", cls_gctr0typ::FieldKind::Elementary, T_TIME, ACC_R}},
                               types.GetCount());
        cls_gclb0smb* block = symbols.NewSymbol(OBJ_B);
        block->SetCode(OBJ_B | STO_G);
        block->put_text("TON");
        block->SetTypeSymbol(types.FindByName("TON"));
        block->SetInputCount(2);
        block->SetInput(0, types.FindByName("TON.IN"));
        block->SetInput(1, types.FindByName("TON.PT"));
        block->SetOutputCount(2);
        block->SetOutput(0, types.FindByName("TON.Q"));
        block->SetOutput(1, types.FindByName("TON.ET"));
        block->SetNumber(symbols.GetCount());
        symbols.Add(block);
        cls_gclb0smb* instance = symbols.NewSymbol(OBJ_O);
        instance->SetCode(OBJ_O | STO_L | ATT_INTERN);
        instance->put_text("T1");
        instance->SetBlockType(block);
        instance->SetTypeSymbol(block);
        instance->SetNumber(symbols.GetCount());
        symbols.Add(instance);
        // Declared in capitals, as the symbol tables hold names.
        for (const char* n : {"START", "LAMP", "DONE"}) Var(n, T_BOOL);
        Var("ELAPSED", T_TIME);
    }

    // The text between the POU's "#info= RVL" line and its "#end_info",
    // read as the build reads sources: without carriage returns.
    static std::string LdBlock(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string source = s.str();
        std::erase(source, '\r');
        const size_t begin = source.find("#info= RVL\n");
        const size_t end = source.find("#end_info", begin);
        if (begin == std::string::npos || end == std::string::npos) return {};
        return source.substr(begin + 11, end - begin - 11);
    }
};

}  // namespace editor_source_test

using namespace editor_source_test;

TEST_F(EditorSource, HandWrittenEditorPouCompiles) {
    const std::string text = LdBlock(std::string(VELMORA_SOURCE_ROOT) + "/controls/Nak/tests/data/golden.ld.txt");
    ASSERT_EQ(text.rfind("BOF\n", 0), 0u);
    const std::string st = Ld(text);
    EXPECT_EQ(ldErrors, 0) << st;
    const std::vector<std::string> lines = Lines(st);
    for (const char* expected : {"LAMP := START ;", "T1(START, T#2s) ;", "DONE := T1.Q ;"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << st;
    EXPECT_EQ(St(st), 0) << st;
}
