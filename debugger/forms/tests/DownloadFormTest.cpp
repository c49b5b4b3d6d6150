// The download form on the whole road (Resource1 loaded, not started;
// Resource2 new): the person checks the lines, stops the running resource
// for the download, and both resources are downloaded and started while
// the progress form follows each transfer.
#include <QListWidget>
#include <QMessageBox>

#include "debugger/debug/Wib_Strings.h"
#include "debugger/debug/tests/DebugRoadFixture.h"
#include "debugger/forms/WibForms_CTextProgressBar.h"
#include "debugger/forms/tests/FormsTestSupport.h"
#include "platform/modules/Module.h"

namespace download_form_test {

using namespace wib_debug_test;
using namespace wib_forms_test;

enum : int {
    kList = 5269,
    kDownload = 5310,
    kToggle = 5298,
    kQuestionText = 5286,
    kProgressText = 5267,
    kProgressBar = 5284,
};

class DownloadFormTest : public DebugRoadFixture {
protected:
    void TearDown() override {
        DebugRoadFixture::TearDown();
        ReloadHooks();
    }
    // The user hooks library loads the download tests' hooks module (which
    // allows every step).
    void UseHooks() {
        env_.Set("VELMORA_VOK_HOOKS", std::string("WibDownloadHooks"));
        ReloadHooks();
    }
    static void ReloadHooks() {
        const auto vok = plat::modules::Module::Load("Vok");
        ASSERT_TRUE(vok);
        vok->Entry<void (*)()>("VokReloadHooksModule")();
    }
    bool Has(const std::string& line) {
        const auto lines = output.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static QWidget* Progress() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "5115") return window;
        return nullptr;
    }

    InstalledForms forms;
};

TEST_F(DownloadFormTest, TheCheckedResourcesAreDownloadedAndStarted) {
    // The simulator's kernel lacks the new bindings.
    project.Run("UPDATE Project SET LegacyBindings = 1");
    ASSERT_NO_FATAL_FAILURE(UseHooks());
    Wib_CDebug& d = StartDebugger();
    std::vector<std::string> lines;
    std::string noSelection, asked;
    std::vector<bool> checks;
    OnModal(Titled("Download"), [&](QWidget& form) {
        QListWidget* list = wib_forms_test::Find<QListWidget>(form, kList);
        if (!list) return;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        // Nothing selected: "Toggle Select" only says so.
        list->clearSelection();
        OnModal(AMessageBox(), [&](QWidget& box) {
            noSelection = static_cast<QMessageBox&>(box).text().toStdString();
            static_cast<QMessageBox&>(box).accept();
        });
        Press(form, kToggle);
        // Resource1 checked by hand, Resource2 by "Toggle Select".
        list->item(0)->setCheckState(Qt::Checked);
        list->setCurrentRow(1);
        Press(form, kToggle);
        for (int i = 0; i < list->count(); ++i)
            checks.push_back(list->item(i)->checkState() == Qt::Checked);
        OnModal(Titled("Resource already running"), [&](QWidget& question) {
            asked = Text(question, kQuestionText);
            Press(question, WIB_RESRUNNING_STOP_AND_DOWNLOAD);
        });
        Press(form, kDownload);
    });
    EXPECT_EQ(d.Download(), 1);

    const std::string conf = Configuration();
    EXPECT_EQ(lines, (std::vector<std::string>{"Config1:  1:Resource1: (*  *)",
                                               "Config1:  2:Resource2: (*  *)"}));
    EXPECT_EQ(noSelection, Wib_LoadString(WIB_STR_NO_SELECTION));
    EXPECT_EQ(checks, (std::vector<bool>{true, true}));
    EXPECT_EQ(asked, "RESOURCE1 in " + conf);
    EXPECT_TRUE(Has("Download completed successfully")) << testing::PrintToString(output.Lines());
    // The progress form showed the last transfer to its end, and closed.
    QWidget* progress = Progress();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(Text(*progress, kProgressText), "RESOURCE2");
    auto* bar = progress->findChild<WibForms_CTextProgressBar*>(QString::number(kProgressBar));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Control().GetText(), "100%");
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_RUNNING_AND_STORED);
    EXPECT_EQ(d.GetState("Config1", "Resource2", nullptr), WIB_RES_RUNNING_AND_STORED);
}

}  // namespace download_form_test
