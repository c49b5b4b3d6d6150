// The sample project's chart "Fill" on the workbench's road: the services
// module names this program for an SFC POU, the program opens the POU by
// the path the workbench gives (its ".STF" in upper case), and a save of
// the unchanged chart writes the source back byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editors/sfc/Lyrsf_CApp.h"
#include "editors/sfc/Lyrsf_CDoc.h"
#include "editors/sfc/Lyrsf_CMainFrame.h"
#include "platform/Qesh/Qesh.h"
#include "platform/folders/SharedObjects.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/tests/ZamTestSupport.h"
#include "platform/testsupport/TestEnv.h"

namespace {

namespace fs = std::filesystem;

TEST(LyrsfcSampleRoad, FillOpenedAsTheWorkbenchOpensItSavesUnchangedAsTheGoldenFile) {
    zamtest::EnsureApplication();
    auto install = std::make_unique<zamtest::Installation>();
    const std::string shared = plat::testsupport::TestEnv::ObjectName("lyrsfc-sample");
    install->Env().Set("VELMORA_TOV_SHARED_NAME", shared);
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::SetSink(&messages);

    // Language 1 is edited by this program.
    char word[32] = {}, program[64] = {};
    ASSERT_EQ(QeshConvertLangToEditorName(1, word, sizeof word, program, sizeof program), 1);
    EXPECT_STREQ(word, "SFC");
    EXPECT_TRUE(plat::text::EqualsNoCase(program, "Lyrsfc")) << program;

    const std::string folder = install->SampleProject() + "/Config1/Res1";
    auto app = std::make_unique<Lyrsf_CApp>();
    ASSERT_TRUE(app->InitInstance({folder + "/Fill.STF"}));
    Lyrsf_CDoc* doc = app->GetMainFrame()->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetHeaderLine(), "PROGRAM Fill");
    // S1, T1, S2 and the two links between them.
    EXPECT_EQ(doc->GetElements().size(), 5u);
    EXPECT_FALSE(doc->IsModified());

    // File > Save on the unchanged chart.
    app->GetMainFrame()->GetCommandAction(57603)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(zamtest::ReadText(folder + "/Fill.stf"), zamtest::ReadText(LYRSFC_TEST_DATA "/Fill.stf"));
    // Written in place: no second source beside it.
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(folder))
        if (plat::text::EqualsNoCase(entry.path().filename().string(), "Fill.stf"))
            sources.push_back(entry.path().filename().string());
    EXPECT_EQ(sources, std::vector<std::string>{"Fill.stf"});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(messages.Entries().empty());

    app.reset();
    QeshDisconnect();
    plat::usermsg::SetSink(nullptr);
    install.reset();
    plat::folders::RemoveRuntimeObject(shared);
}

}  // namespace
