// The sample project's FBD program "Main" on the workbench's road: the
// services module names this program for an FBD POU, the program opens the
// POU by the path the workbench gives (its ".STF" in upper case) in the
// diagram view, and Ctrl+S on the unchanged diagram writes the source back
// byte for byte.
#include <filesystem>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CView.h"
#include "editors/graphic/fbd/EDFB_Open.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/text/Text.h"

namespace {

namespace fs = std::filesystem;

using FbdSampleRoad = vektest::EditorTest;

TEST_F(FbdSampleRoad, MainOpenedAsTheWorkbenchOpensItSavesUnchangedAsTheGoldenFile) {
    // The program's own opener of FBD POUs, for this test.
    struct FbdOpener {
        FbdOpener() { EDFB_InstallOpener(); }
        ~FbdOpener() { Vek_CDocTemplate::SetFbdOpener(nullptr); }
    } opener;
    // Language 5 is edited by this program.
    char word[32] = {}, program[64] = {};
    ASSERT_EQ(QeshConvertLangToEditorName(5, word, sizeof word, program, sizeof program), 1);
    EXPECT_STREQ(word, "FBD");
    EXPECT_TRUE(plat::text::EqualsNoCase(program, "Vek")) << program;

    const std::string folder = Sample("Config1/Res1");
    ASSERT_TRUE(Start(folder + "/Main.STF"));
    auto* doc = dynamic_cast<EDFB_CDoc*>(Frame()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* view = Frame()->findChild<EDFB_CView*>();
    ASSERT_NE(view, nullptr);
    // TON, Start, Lamp and the two links.
    ASSERT_EQ(doc->GetElements().size(), 5u);
    EXPECT_EQ(doc->GetElements()[0]->GetName(), "TON");
    EXPECT_FALSE(doc->IsModified());
    Frame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    Screenshot("fbd_sample_main.png");

    // Ctrl+S in the diagram.
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(zamtest::ReadText(folder + "/Main.stf"),
              zamtest::ReadText(std::string(VEK_TEST_DATA_DIR) + "/Main.fbd.golden"));
    // Written in place: no second source beside it, and the save was heard.
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(folder))
        if (plat::text::EqualsNoCase(entry.path().filename().string(), "Main.stf"))
            sources.push_back(entry.path().filename().string());
    EXPECT_EQ(sources, std::vector<std::string>{"Main.stf"});
    EXPECT_NE(Hooks().find("ProHookAfterSavePOU|"), std::string::npos) << Hooks();
    EXPECT_FALSE(doc->IsModified());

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

}  // namespace
