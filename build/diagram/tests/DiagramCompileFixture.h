#pragma once
// The tables of an ST POU (StCompileFixture) and the check that a
// translated diagram compiles with the ST compiler without a message.
#include <gtest/gtest.h>

#include "build/frontend/tests/StCompileFixture.h"

namespace diagram_text {

struct DiagramCompileFixture : st_test::StCompileFixture {
    void ExpectCompiles(const std::string& st) {
        ASSERT_TRUE(ctx.OpenOutput(path, "w"));
        Lex(st);
        cls_gclb0sym list(&ctx);
        result = gcst0stl_ParseStatementList(&list);
        EXPECT_EQ(gcst0lex_GetToken(), GCST_TOKEN_END) << st;
        ReadOutput();
        EXPECT_TRUE(sink.lines.empty()) << st << (sink.lines.empty() ? "" : sink.lines[0].text);
    }
};

}  // namespace diagram_text
