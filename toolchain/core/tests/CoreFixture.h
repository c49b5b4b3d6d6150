#pragma once
// A compile context with the build's message file, a collecting sink and the
// tables of a build, for the compiler-core tests.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "shared/messages/ERR_Error.h"

#include <gtest/gtest.h>

#include <vector>

// Every number of module 0 has a text in the build's message file.
inline void ExpectModule00Texts(const std::vector<int32_t>& numbers) {
    ERR_CError errors;
    errors.SetErrorFilePath(kMessageFile);
    for (int32_t number : numbers) {
        std::string text;
        errors.GetModule00Text(number, text);
        EXPECT_EQ(text.find("Could not"), std::string::npos) << number;
    }
}

struct CoreFixture : ::testing::Test {
    CoreFixture() {
        errors.SetErrorFilePath(kMessageFile);
        errors.sourceName = "RES1";
        ctx.SetErrorService(&errors);
        ctx.SetOutputSink(&sink);
        ctx.SetSymbolTable(&symbols);
        ctx.SetTypeTable(&types);
        ctx.SetLabelTable(&labels);
        request.m_strInputFile = "Prog1";
        request.m_strPouName = "Prog1";
        ctx.Init(&request);
    }

    // A symbol of the table, numbered and added.
    cls_gclb0smb* Make(cls_gclb0tsy& table, uint32_t kind, const std::string& name, uint32_t code) {
        cls_gclb0smb* s = table.NewSymbol(kind);
        s->SetCode(code | kind);
        s->put_text(name);
        s->SetNumber(table.GetCount());
        table.Add(s);
        return s;
    }

    gclb::TargetLayout layout;
    ERR_CError errors;
    Tov_CCollectingSink sink;
    cls_gclb0ctx ctx;
    cls_gctr0cmd request;
    cls_gclb0tsy symbols{&layout, &ctx};
    cls_gclb0tsy types{&layout, &ctx};
    cls_gclb0lab labels{&layout, &ctx};
};
