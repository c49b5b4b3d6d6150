// The about box library: its text exports and their buffer sizes, the
// module list of a folder, and the About box driven with the mouse.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "install/about/Cebabout.h"
#include "install/about/Cebabout_CAboutDialog.h"
#include "install/about/Cebabout_Modules.h"
#include "install/about/Cebabout_Product.h"
#include "install/about/Cebabout_Template.h"
#include "platform/testsupport/TestEnv.h"
#include "shared/settings/tests/SettingsTestSupport.h"

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "cebabout-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

void Screenshot(QWidget& w, const std::string& name) {
    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    w.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

// The day the library was built, as its texts show it. The test and the
// library are compiled at different times (a cached object, a build across
// midnight), so the test takes the library's own date and checks its form.
std::string BuiltToday() {
    const std::string date = Cebabout_BuildDate();
    EXPECT_TRUE(std::regex_match(date, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                  "[1-9][0-9]? [0-9]{4}")))
        << date;
    return date;
}

template <class W>
W* Control(QWidget& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
}

TEST(CebaboutTexts, EachTextFitsTheCallersBufferOrNothingIsWritten) {
    using Export = int32_t (*)(char*, int32_t);
    struct Case {
        const char* name;
        Export call;
        std::string text;
    } cases[] = {{"GetTradeMark", GetTradeMark, "Velmora"},
                 {"GetVersionNumber", GetVersionNumber, "5.22.135 (" + BuiltToday() + ")"},
                 {"GetSplashInfo", GetSplashInfo, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t need = static_cast<int32_t>(c.text.size() + 1);
        std::vector<char> buffer(64, '#');
        EXPECT_EQ(c.call(buffer.data(), need), need);
        EXPECT_EQ(std::string(buffer.data()), c.text);
        EXPECT_EQ(buffer[need], '#');
        if (need > 1) {
            // One byte short: an empty text, never a cut one.
            std::fill(buffer.begin(), buffer.end(), '#');
            EXPECT_EQ(c.call(buffer.data(), need - 1), 0);
            EXPECT_EQ(buffer[0], '\0');
            EXPECT_EQ(buffer[1], '#');
        }
        EXPECT_EQ(c.call(buffer.data(), 0), 0);
        EXPECT_EQ(c.call(nullptr, 64), 0);
    }
    char version[64];
    GetVersionNumber(version, sizeof version);
    const std::string text = version;
    EXPECT_EQ(text.substr(0, text.find(' ')), "5.22.135");
    EXPECT_EQ(std::count(text.begin(), text.end(), '('), 1);
    EXPECT_EQ(text.back(), ')');
}

class ModuleListTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string marker = VELMORA_MODULE_MARKER;
        folder = env.Path("bin");
        for (const char* name : {"libZor.so", "libForeign.so", "Zam", "libAlpha.so", "readme.txt"})
            env.WriteFile(std::string("bin/") + name, "x");
        std::filesystem::create_directories(env.Path("bin/Lang.so"));
        env.WriteFile("bin/Modules.ver",
                      "Zam\t2011,5,22,135\t" + marker + "\n"
                      "libZor.so\t2011,5,22,136\t" + marker + "\n"
                      "libAlpha.so\t1,2,3,4\t" + marker + "\r\n"
                      "libForeign.so\t2011,5,22,135\t1,0,0,0\n"
                      "libGone.so\t2011,5,22,135\t" + marker + "\n"
                      "Lang.so\t2011,5,22,135\t" + marker + "\n"
                      "broken line\n");
    }
    plat::testsupport::TestEnv env;
    std::string folder;
};

TEST_F(ModuleListTest, OnlyFilesCarryingTheMarkerAreListedLibrariesFirst) {
    EXPECT_EQ(CModuleVersionList(folder, "").Names(),
              (std::vector<std::string>{"libAlpha.so\t     1,    2,    3,    4", "libZor.so\t  2011,    5,   22,  136",
                                        "Zam\t  2011,    5,   22,  135"}));
    EXPECT_EQ(CModuleVersionList(folder, "Zam").Names(), std::vector<std::string>{"2011,5,22,135"});
    EXPECT_TRUE(CModuleVersionList(folder, "libForeign.so").Names().empty());
    EXPECT_TRUE(CModuleVersionList(folder, "libGone.so").Names().empty());
    EXPECT_TRUE(CModuleVersionList(env.Path("nowhere"), "").Names().empty());
}

TEST(ModuleListOfTheBuild, NamesTheDeliverablesWithTheMarker) {
    const std::string bin = std::string(VELMORA_OUT_DIR) + "/bin";
    EXPECT_EQ(CModuleVersionList(bin, "libCebabout.so").Names(), std::vector<std::string>{"2011,5,22,135"});
    EXPECT_TRUE(CModuleVersionList(bin, "Cebabout_tests").Names().empty());
}

TEST_F(ModuleListTest, InfoShowsTheModuleListInPlaceOfThePicture) {
    App();
    CAboutDialog dialog("HUX", "2011,5,22,135");
    dialog.SetModuleFolder(folder);
    EXPECT_EQ(dialog.VersionLine().toStdString(), "Version 5.22.135 (" + BuiltToday() + ")");
    EXPECT_EQ(dialog.InternalVersionLine(), "Internal Version 5.22.135");
    EXPECT_EQ(dialog.ApplicationVersionLine(), "Application Version (HUX) 2011,5,22,135");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* picture = Control<QLabel>(dialog, kIdcPicture);
    auto* frame = Control<QGroupBox>(dialog, kIdcSupportFrame);
    auto* list = Control<QListWidget>(dialog, kIdcModuleList);
    ASSERT_TRUE(picture && frame && list);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(frame->title(), "Support Info");
    EXPECT_EQ(Control<QLabel>(dialog, kIdcVersion)->text(), dialog.VersionLine());
    Screenshot(dialog, "Cebabout_about");

    QTest::mouseClick(Control<QPushButton>(dialog, kIdcInfo), Qt::LeftButton);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Control<QLabel>(dialog, kIdcApplicationVersion)->text(), dialog.ApplicationVersionLine());
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "libAlpha.so\t     1,    2,    3,    4");
    EXPECT_EQ(list->item(2)->text(), "Zam\t  2011,    5,   22,  135");
    // A second click lists the folder anew, not twice.
    QTest::mouseClick(Control<QPushButton>(dialog, kIdcInfo), Qt::LeftButton);
    EXPECT_EQ(list->count(), 3);
    Screenshot(dialog, "Cebabout_about_info");

    QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModuleListTest, ViewOfTheLoadedLibraryShowsTheProgramsVersionUntilOk) {
    App();
    void* library = dlopen(CEBABOUT_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto view = reinterpret_cast<int32_t (*)(const char*, const char*)>(dlsym(library, "View"));
    ASSERT_NE(view, nullptr);
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        if (auto* line = Control<QLabel>(*box, kIdcApplicationVersion)) shown = line->text();
        QTest::mouseClick(Control<QPushButton>(*box, 1), Qt::LeftButton);
    });
    EXPECT_EQ(view((folder + "/Zam").c_str(), "Zam"), 1);
    EXPECT_EQ(shown, "Application Version (Zam) 2011,5,22,135");
    dlclose(library);
}

TEST(CebaboutTemplate, ALineReplacesItsItemOnlyWhenWellFormed) {
    const CDialogItem built{7, 268, 50, 14, "Info"};
    struct Case {
        const char* line;
        CDialogItem item;
    } cases[] = {
        {"3745 9 270 60 16 Mehr", {9, 270, 60, 16, "Mehr"}},
        {"3745 9 270 60 16\r", {9, 270, 60, 16, "Info"}},
        {"3745 9 270 60", built},
        {"3745 9 270 0 16 Mehr", built},
        {"3745 -1 270 60 16 Mehr", built},
        {"3745 9 270 60 1001 Mehr", built},
        {"x 3745 9 270 60 16", built},
        {"3746 9 270 60 16 Mehr", built},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::map<int, CDialogItem> items{{kIdcInfo, built}};
        Cebabout_ApplyTemplate(c.line, items);
        ASSERT_EQ(items.size(), 1u);
        const CDialogItem& got = items.at(kIdcInfo);
        EXPECT_EQ(std::tie(got.x, got.y, got.width, got.height, got.text),
                  std::tie(c.item.x, c.item.y, c.item.width, c.item.height, c.item.text));
    }
}

// The built-in layout: the box of 215 by 290 dialog units, the support
// frame over the picture's place and the buttons at the bottom.
TEST(CebaboutTemplate, TheBoxIsLaidOutInDialogUnits) {
    App();
    CAboutDialog dialog("Zam", "");
    const int unit = dialog.BaseUnitX();
    EXPECT_EQ(dialog.width(), 215 * unit / 4);
    EXPECT_EQ(dialog.windowTitle(), "About");
    QWidget* picture = Control<QLabel>(dialog, kIdcPicture);
    QWidget* frame = Control<QGroupBox>(dialog, kIdcSupportFrame);
    EXPECT_EQ(picture->geometry().topLeft(), frame->geometry().topLeft());
    EXPECT_EQ(picture->width(), 200 * unit / 4);
    for (int id : {1, kIdcInfo}) {
        QWidget* button = Control<QPushButton>(dialog, id);
        EXPECT_EQ(button->width(), 50 * unit / 4) << id;
        EXPECT_LE(button->geometry().bottom(), dialog.height()) << id;
        EXPECT_GT(button->y(), Control<QLabel>(dialog, kIdcVersion)->mapTo(&dialog, QPoint()).y()) << id;
    }
}

// With a language module for the user's language the box shows its texts;
// those it does not translate stay English.
TEST(CebaboutLanguage, TheBoxSpeaksTheLanguageOfItsModule) {
    App();
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "7");
    std::filesystem::create_directories(env.Path("bin/Lang/German"));
    std::filesystem::copy_file(CEBABOUT_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libCebaboutDEU.so"));
    ASSERT_TRUE(Cebabout_LoadLanguage());
    {
        CAboutDialog dialog("Zam", "");
        EXPECT_EQ(dialog.VersionLine().toStdString(), "Fassung 5.22.135 (" + BuiltToday() + ")");
        EXPECT_EQ(dialog.InternalVersionLine(), "Internal Version 5.22.135");
        EXPECT_EQ(Control<QGroupBox>(dialog, kIdcSupportFrame)->title(), "Support-Informationen");
        // The module's layout of the box.
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Info über Velmora"));
        auto* info = Control<QPushButton>(dialog, kIdcInfo);
        EXPECT_EQ(info->text(), "Informationen");
        EXPECT_EQ(info->width(), 80 * dialog.BaseUnitX() / 4);
        EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), "OK");
        EXPECT_EQ(Control<QListWidget>(dialog, kIdcModuleList)->width(), 181 * dialog.BaseUnitX() / 4);
        EXPECT_EQ(dialog.width(), 240 * dialog.BaseUnitX() / 4);
    }
    env.Set("VELMORA_MODULE_DIR", env.Path("module"));
    SpeakLanguage(env, "9");
    EXPECT_FALSE(Cebabout_LoadLanguage());
    EXPECT_EQ(Cebabout_Text(IDS_VERSION), "Version");
}

}  // namespace
