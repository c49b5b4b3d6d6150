// The compiler options sheet opened from a resource's Code tab, driven by
// mouse and keys: what each of its tabs shows, what it writes into the
// resource's properties row and the database, and when it is read-only.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QPushButton>

#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/profile/Profile.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "shared/settings/VelmoraSettings.h"
#include "workbench/dialogs/Zam_CPropCompiler.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/tests/ZamTestSupport.h"
#include "workbench/views/Zam_CProperties.h"

namespace compileroptions {

using namespace zamsheet;

constexpr int kCodeTab = 2;

// Opens the sample for each test and keeps the resource's properties row at hand, so tests can
// preset switches and see what the sheet wrote. The remembered internal state option and the FBD
// mode are reset around the tests, so one test's choice does not reach the next.
class CompilerOptionsTest : public SampleSheetTest {
protected:
    void SetUp() override {
        OpenSample();
        // The option is kept outside the dialog object; forgetting it makes the next sheet take it
        // from the settings again.
        Zam_CPropGenCompiler::ForgetInternalStateOption();
        row_ = resource_->GetPropertiesRow();
        ASSERT_NE(row_, nullptr);
    }
    void TearDown() override {
        SampleSheetTest::TearDown();
        Zam_CPropGenCompiler::ForgetInternalStateOption();
        SetFbdMode(0);
    }

    void SetFbdMode(int on) {
        // The mode lives in the data server's settings, so it is set after the sample is open and
        // before a sheet is shown. Without a server the call does nothing, which matters in
        // TearDown, where it runs after the base class has cleaned up.
        if (Ruk_CDataServer* server = Project().GetDataServer()) server->DsGetSettings()->m_bFBDBehaviorMode = on;
    }
    // Opens the resource's sheet on its Code tab, then the compiler options
    // from there, handing them to `drive`.
    std::unique_ptr<Zam_CProperties> OpenCompilerOptions(std::function<void(QDialog&)> drive) {
        // The resource's sheet comes back still open. A test that ignores the result destroys it
        // at once, without pressing its OK.
        return Click(kCodeTab, "ZamCodeCompilerOptions", std::move(drive));
    }

    // Borrowed from the resource, not owned.
    Ruk_CTResourceProperties* row_ = nullptr;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing box is
// therefore reported and null is still returned.
QCheckBox* Box(QWidget& dialog, const char* name) {
    auto* box = dialog.findChild<QCheckBox*>(name);
    EXPECT_NE(box, nullptr) << name;
    return box;
}

// Goes through the three tabs in one visit and checks the result twice: in the properties row as
// soon as the options are accepted, and in the database after the resource's sheet is accepted and
// the project saved.
TEST_F(CompilerOptionsTest, EachTabWritesItsSwitchesIntoTheResourceOnOk) {
    SetFbdMode(1);
    // An FBD order the box cannot show, and optimiser switches that differ.
    row_->m_FBDBehaviorMode = 2;
    row_->m_LocExp = 1;
    row_->m_AriOpe = 1;
    row_->m_ArrStr = 0;
    // Cleared so that the modified flag checked later can be put down to the options sheet.
    resource_->SetModified(0);
    auto sheet = OpenCompilerOptions([&](QDialog& dialog) {
        auto& options = static_cast<Zam_CPropertySheet&>(dialog);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Compiler options");
        EXPECT_EQ(Titles(options), (std::vector<std::string>{"General", "Optimizer", "Link"}));
        QCheckBox* fbd = Box(dialog, "ZamCompilerFbdOrder");
        ASSERT_TRUE(fbd && fbd->isVisible());
        // The preset order 2 shows as unchecked. The box is not clicked, yet OK writes what it
        // shows, so the row is expected to hold 0 afterwards.
        EXPECT_FALSE(fbd->isChecked());
        EXPECT_TRUE(Box(dialog, "ZamCompilerInternalState")->isChecked());
        Screenshot(dialog, "sheet-compiler-general");
        ClickBox(Box(dialog, "ZamCompilerReadable"));

        ClickTab(options, 1);
        QCheckBox* optimize = Box(dialog, "ZamOptimizerEnable");
        QCheckBox* ticCodes = Box(dialog, "ZamOptimizerTicCodes");
        ASSERT_TRUE(optimize && ticCodes);
        // The box shows the last of the eight switches; the simulator has
        // optimised codes, and LocExp is on.
        EXPECT_FALSE(optimize->isChecked());
        EXPECT_TRUE(ticCodes->isEnabled());
        // From here the clicks run: both on, optimisation off, which clears the second box,
        // optimisation on again, which enables the second box without ticking it, and the second
        // box on. Both boxes end ticked.
        ClickBox(optimize);
        ClickBox(ticCodes);
        EXPECT_TRUE(ticCodes->isChecked());
        // Turning optimisation off clears and disables the second box.
        ClickBox(optimize);
        EXPECT_FALSE(ticCodes->isChecked());
        EXPECT_FALSE(ticCodes->isEnabled());
        ClickBox(optimize);
        EXPECT_TRUE(ticCodes->isEnabled());
        EXPECT_FALSE(ticCodes->isChecked());
        ClickBox(ticCodes);
        Screenshot(dialog, "sheet-compiler-optimizer");

        ClickTab(options, 2);
        ClickBox(Box(dialog, "ZamLinkMapFile"));
        ClickBox(Box(dialog, "ZamLinkDumpNetwork"));
        Screenshot(dialog, "sheet-compiler-link");
        ClickOk(options);
        EXPECT_FALSE(dialog.isVisible());
    });
    // Boxes that were clicked give 1; those left unticked, such as m_RealImage and m_DumpPOU, stay
    // 0.
    EXPECT_EQ(row_->m_ReadableImage, 1);
    EXPECT_EQ(row_->m_RealImage, 0);
    EXPECT_EQ(row_->m_FBDBehaviorMode, 0);
    EXPECT_EQ(row_->m_FunctionInternalStateEnable, 1);
    // With both optimiser boxes ticked each switch in this list becomes 1, whatever mixture the
    // row held before.
    for (int32_t value : {row_->m_LocExp, row_->m_AriOpe, row_->m_BooOpe, row_->m_BooExp, row_->m_GloExp,
                          row_->m_VarCpy, row_->m_UnCod, row_->m_ArrStr, row_->m_Unlab})
        EXPECT_EQ(value, 1);
    EXPECT_EQ(row_->m_MapFile, 1);
    EXPECT_EQ(row_->m_DumpPOU, 0);
    EXPECT_EQ(row_->m_DumpNetwork, 1);
    // Already set at this point, before the resource's own sheet is accepted.
    EXPECT_EQ(resource_->IsModified(), 1);

    ClickOk(*sheet);
    ASSERT_FALSE(sheet->isVisible());
    ASSERT_NE(Project().SaveProject(1, 0, 0, 1, 1, nullptr), 2);
    const std::string db = install_.SampleDatabase();
    // Reads the column straight from the database file, past the project model, so it shows what
    // was really saved.
    const auto column = [&](const char* name) {
        return Query(db, std::string("SELECT \"") + name + "\" FROM \"Resource properties\" WHERE \"RefResource\" = 1");
    };
    EXPECT_EQ(column("ReadableImage"), 1);
    EXPECT_EQ(column("FBDBehaviorMode"), 0);
    EXPECT_EQ(column("GloExp"), 1);
    EXPECT_EQ(column("Unlab"), 1);
    EXPECT_EQ(column("MapFile"), 1);
    EXPECT_EQ(column("DumpConfiguration"), 0);
}

// Moves from General straight to Link and does not open Optimizer, so nothing is checked about
// that tab.
TEST_F(CompilerOptionsTest, AcceptingUnchangedGeneralAndLinkTabsLeavesTheResourceAlone) {
    resource_->SetModified(0);
    // Copied first, because the sheet writes into the same row object that is compared afterwards.
    const int32_t mapFile = row_->m_MapFile;
    const int32_t fbdOrder = row_->m_FBDBehaviorMode;
    OpenCompilerOptions([&](QDialog& dialog) {
        auto& options = static_cast<Zam_CPropertySheet&>(dialog);
        ClickTab(options, 2);
        ClickOk(options);
    });
    EXPECT_EQ(resource_->IsModified(), 0);
    EXPECT_EQ(row_->m_MapFile, mapFile);
    EXPECT_EQ(row_->m_FBDBehaviorMode, fbdOrder);
}

// The workbench setting that offers the internal state of functions, and the
// project's FBD behaviour mode, decide which of the two boxes show.
TEST_F(CompilerOptionsTest, InternalStateSettingAndFbdModeChooseTheBoxesShown) {
    struct Case {
        const char* setting;  // nullptr: not in the settings file
        int fbdMode;
        bool internalShown;
        bool fbdShown;
    };
    // The order matters. A null setting writes nothing and the key is not removed between cases,
    // so the cases for an absent key must come before the first one that writes it. The last case
    // shows that "2" offers the box just as an absent key does.
    const Case cases[] = {
        {nullptr, 0, true, false},
        {nullptr, 1, true, true},
        {"0", 1, false, true},
        {"0", 0, false, false},
        {"2", 1, true, true},
    };
    const std::string& settings = structure_.GetSettingsFile();
    ASSERT_FALSE(settings.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "absent") + " fbd " + std::to_string(c.fbdMode));
        if (c.setting)
            ASSERT_TRUE(plat::profile::WriteString(settings, "Settings", "FunctionInternalStateOption", c.setting));
        SetFbdMode(c.fbdMode);
        // Needed after the setting is written: otherwise the sheet could go on using the option
        // remembered from the case before.
        Zam_CPropGenCompiler::ForgetInternalStateOption();
        OpenCompilerOptions([&](QDialog& dialog) {
            EXPECT_EQ(Box(dialog, "ZamCompilerInternalState")->isVisible(), c.internalShown);
            EXPECT_EQ(Box(dialog, "ZamCompilerFbdOrder")->isVisible(), c.fbdShown);
            if (!c.internalShown && c.fbdShown) Screenshot(dialog, "sheet-compiler-general-fbd");
        });
    }
}

TEST_F(CompilerOptionsTest, ABusyWorkbenchShowsTheOptionsReadOnly) {
    SetFbdMode(1);
    // Set before the sheet opens. The options can still be opened in a busy workbench, but their
    // OK button is disabled.
    Zam_GetPropertyEnvironment().isWorkbenchBusy = [] { return 1; };
    OpenCompilerOptions([&](QDialog& dialog) {
        auto& options = static_cast<Zam_CPropertySheet&>(dialog);
        EXPECT_FALSE(options.GetOkButton()->isEnabled());
        for (const char* name : {"ZamCompilerReadable", "ZamCompilerReal", "ZamCompilerCheckArray",
                                 "ZamCompilerInternalState"})
            EXPECT_FALSE(Box(dialog, name)->isEnabled()) << name;
        // The one box on this tab expected to stay enabled; with OK disabled its state cannot be
        // accepted.
        EXPECT_TRUE(Box(dialog, "ZamCompilerFbdOrder")->isEnabled());
        ClickTab(options, 1);
        EXPECT_FALSE(Box(dialog, "ZamOptimizerEnable")->isEnabled());
        EXPECT_FALSE(Box(dialog, "ZamOptimizerTicCodes")->isEnabled());
        ClickTab(options, 2);
        for (const char* name : {"ZamLinkMapFile", "ZamLinkDumpPou", "ZamLinkDumpConfiguration", "ZamLinkDumpNetwork"})
            EXPECT_FALSE(Box(dialog, name)->isEnabled()) << name;
    });
}

TEST_F(CompilerOptionsTest, AGenerationThreeTargetHasNoCompilerOptions) {
    // Set before the sheet is built, so the Code tab sees it from the start. The sheet is opened
    // directly because the button that leads to the options is expected to be disabled.
    resource_->GetConfiguration()->SetVelmora3(1);
    Zam_CProperties sheet(resource_, "Properties", nullptr, kCodeTab);
    sheet.show();
    Settle();
    EXPECT_FALSE(sheet.findChild<QPushButton*>("ZamCodeCompilerOptions")->isEnabled());
}

}  // namespace compileroptions
