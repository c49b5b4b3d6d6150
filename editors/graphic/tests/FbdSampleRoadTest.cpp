// The sample project's FBD program "Main" on the workbench's road: the
// services module names this program for an FBD POU, the program opens the
// POU by the path the workbench gives (its ".STF" in upper case) in the
// diagram view, drawn as it is laid out, and Ctrl+S on the unchanged
// diagram writes the source back byte for byte.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/tests/FbdDrawnLayout.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/text/Text.h"

namespace {

namespace fs = std::filesystem;

using FbdSampleRoad = vektest::EditorTest;

using vektest::FbdOpener;

TEST_F(FbdSampleRoad, MainOpenedAsTheWorkbenchOpensItSavesUnchangedByteForByte) {
    FbdOpener opener;
    // Language 5 is edited by this program.
    char word[32] = {}, program[64] = {};
    ASSERT_EQ(QeshConvertLangToEditorName(5, word, sizeof word, program, sizeof program), 1);
    EXPECT_STREQ(word, "FBD");
    EXPECT_TRUE(plat::text::EqualsNoCase(program, "Vek")) << program;

    const std::string folder = Sample("Config1/Res1");
    const std::string installed = zamtest::ReadText(folder + "/Main.stf");
    ASSERT_TRUE(Start(folder + "/Main.STF"));
    auto* doc = dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* view = Frame()->findChild<EDFB_CView*>();
    ASSERT_NE(view, nullptr);
    // TON, Start, Lamp, the timer's PT and the three links.
    ASSERT_EQ(doc->GetElements().size(), 7u);
    EXPECT_EQ(doc->GetElements()[0]->GetName(), "TON");
    EXPECT_FALSE(doc->IsModified());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    Screenshot("fbd_sample_main.png");

    // Ctrl+S in the diagram.
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(zamtest::ReadText(folder + "/Main.stf"), installed);
    // Written in place: no second source beside it, and the save was heard.
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(folder))
        if (plat::text::EqualsNoCase(entry.path().filename().string(), "Main.stf"))
            sources.push_back(entry.path().filename().string());
    EXPECT_EQ(sources, std::vector<std::string>{"Main.stf"});
    EXPECT_NE(Hooks().find("ProHookAfterSavePOU|"), std::string::npos) << Hooks();
    EXPECT_FALSE(doc->IsModified());
    // Nothing was said: a save that could not be done says why.
    for (const auto& said : messages_.Entries()) ADD_FAILURE() << "said: " << said.text;

    // Save from the menu saves the diagram too.
    auto saves = [this] {
        const std::string log = Hooks();
        size_t count = 0;
        for (size_t at = log.find("ProHookAfterSavePOU|"); at != std::string::npos;
             at = log.find("ProHookAfterSavePOU|", at + 1))
            ++count;
        return count;
    };
    const size_t before = saves();
    Frame()->GetCommandAction(57603)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(saves(), before + 1) << Hooks();
}

// Opened as the workbench opens it, the sample's Main shows its boxes
// apart and every name whole, at the zoom it opens with and at the others.
TEST_F(FbdSampleRoad, MainIsDrawnAsItIsLaidOut) {
    FbdOpener opener;
    ASSERT_TRUE(Start(Sample("Config1/Res1/Main.STF")));
    auto* view = Frame()->findChild<EDFB_CView*>();
    ASSERT_NE(view, nullptr);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    Screenshot("fbd_sample_main_as_laid_out.png");
    EDFBCtx& ctx = view->Context();
    ASSERT_EQ(ctx.GetZoom(), 100);
    fbd_layout::ExpectDrawnAsLaidOut(ctx);
    for (int zoom : {50, 150, 300}) {
        ctx.SetZoom(zoom);
        fbd_layout::ExpectDrawnAsLaidOut(ctx);
    }
}

}  // namespace

namespace {

// On line the sample's variables keep their names whole: "Start = FALSE"
// where both fit the box, else the name in the box and the value in a tag
// over it.
TEST_F(FbdSampleRoad, OnLineTheVariablesKeepTheirNamesWhole) {
    FbdOpener opener;
    ASSERT_TRUE(Start(Sample("Config1/Res1/Main.STF")));
    auto* view = Frame()->findChild<EDFB_CView*>();
    ASSERT_NE(view, nullptr);
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EDFBCtx& ctx = view->Context();
    ctx.SetDebugMode(1);
    std::vector<EDFB_CElt*> variables;
    for (EDFB_CElt* e : *ctx.GetElementList())
        if (e->GetKind() == EDFB_KIND_VARIABLE && e->GetName() != "T#2s") {
            e->SetValueText("FALSE");
            variables.push_back(e);
        }
    ASSERT_EQ(variables.size(), 2u);
    for (int zoom : {100, 50}) {
        ctx.SetZoom(zoom);
        for (const fbd_layout::DrawnElement& d : fbd_layout::DrawEach(ctx)) {
            if (std::find(variables.begin(), variables.end(), d.element) == variables.end()) continue;
            const std::string name = d.element->GetName();
            const bool inLine = fbd_layout::Drew(d, name + " = FALSE");
            EXPECT_TRUE(inLine || (fbd_layout::Drew(d, name) && fbd_layout::Drew(d, "FALSE")))
                << name << " at " << zoom << " %";
        }
    }
    ctx.SetZoom(100);
    view->viewport()->update();
    Screenshot("fbd_sample_main_on_line_names.png");
    ctx.SetDebugMode(0);
}

}  // namespace
