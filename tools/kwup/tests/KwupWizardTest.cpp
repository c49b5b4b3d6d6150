// The wizard offscreen, driven with keys and mouse over a scripted import
// library: the file page listing a folder's files, a POU imported under a
// copy name, a project backed up first.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWizardPage>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>

#include "platform/modules/Module.h"
#include "platform/folders/Folders.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "shared/settings/tests/SettingsTestSupport.h"
#include "tools/kwup/Kwup_Arguments.h"
#include "tools/kwup/Kwup_CSheet.h"
#include "tools/kwup/Kwup_Language.h"
#include "tools/kwup/tests/KwupProgressWindow.h"
#include "tools/kwup/tests/KwupWizardDriving.h"

namespace {

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
using namespace kwup_driving;

// The text of the wizard's label of that name; "(none)" without one.
std::string LabelText(QWizard& wizard, const char* name) {
    auto* label = wizard.findChild<QLabel*>(name);
    return label ? label->text().toStdString() : "(none)";
}

class KwupWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        env_.Set("VELMORA_MODULE_PATH", KWUP_FAKE_JAL_DIR);
        jal_ = plat::modules::Module::Load("Jal");
        ASSERT_NE(jal_, nullptr);
        project_ = env_.Path("projects/Sample");
        fs::create_directories(project_);
        env_.WriteFile("projects/Sample/PrjLibrary.mdb", "db");
        // The exchange file in the project's folder, which the file page lists.
        file_ = env_.WriteFile("projects/Sample/Counter.pxf", "package");
        const std::vector<Kwup_STreeConfiguration> tree = {{"Config1", {{"Res1", {"Counter", "CopyOfCounter"}}}}};
        Kwup_SConnectionFields connection{"Config1", true, "a *) comment", "HSD", "", "", "", "0"};
        arguments_ = Kwup_WriteArguments(project_, env_.Path("tmp"), env_.Root(), tree, {connection});
    }
    void WriteInfo(const std::string& tag, const std::string& name) {
        env_.WriteFile("tmp/JalIMFiles/info.xml",
                       "<" + tag + " name=\"" + name + "\" fileName=\"" + name + ".xml\"/>\n");
    }
    std::string Calls() { return jal_->Entry<const char* (*)()>("KwupFakeJal_Calls")(); }
    void Reset(int32_t answer) { jal_->Entry<void (*)(int32_t)>("KwupFakeJal_Reset")(answer); }

    // Clicks the file page's Browse and chooses `file` in the file chooser
    // as a person does: the filter `filter` places down the chooser's list
    // of filters picked with the arrow key, the path typed; the folder the
    // chooser started in, and its picture under `screenshot` when one is
    // named.
    void ChooseWithBrowse(QWizard& wizard, const std::string& file, int filter, std::string& startFolder,
                          const char* screenshot = nullptr) {
        auto* browse = wizard.findChild<QPushButton*>("KwupBrowse");
        ASSERT_NE(browse, nullptr);
        QTimer::singleShot(100, [&, filter, screenshot] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            startFolder = dialog->directory().absolutePath().toStdString();
            auto* filters = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name || !filters) return dialog->reject();
            filters->setFocus();
            for (int i = 0; i < filter; ++i) QTest::keyClick(filters, Qt::Key_Down);
            if (screenshot) Screenshot(*dialog, screenshot);
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClicks(name, QString::fromStdString(file));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QTest::mouseClick(browse, Qt::LeftButton);
        Settle();
    }
    static QListWidget* FileList(QWizard& wizard) { return wizard.findChild<QListWidget*>("KwupFileList"); }
    // The names the file page lists, the selected one marked with "*".
    static std::vector<std::string> Listed(QWizard& wizard) {
        std::vector<std::string> names;
        QListWidget* list = FileList(wizard);
        if (!list) return {"(no list)"};
        for (int i = 0; i < list->count(); ++i)
            names.push_back((list->item(i)->isSelected() ? "*" : "") + list->item(i)->text().toStdString());
        return names;
    }
    // Clicks the listed file of that name.
    static void ClickFile(QWizard& wizard, const char* name) {
        QListWidget* list = FileList(wizard);
        ASSERT_NE(list, nullptr);
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }
    int32_t Start(int32_t* reselect, int32_t* noImportRan) {
        int32_t r1 = -1, r2 = -1;
        return Kwup_Start(arguments_.c_str(), 1, 0, &r1, &r2, reselect, noImportRan, 0, "", nullptr);
    }

    // The source and file pages, to the tree of the exchange file.
    void ToTheTreePage(QWizard& wizard) {
        auto* fromFile = wizard.findChild<QRadioButton*>("KwupFromFile");
        QTest::mouseClick(fromFile, Qt::LeftButton, {}, QPoint(8, fromFile->height() / 2));
        Screenshot(wizard, "kwup-source");
        Click(wizard, QWizard::NextButton);
        ClickFile(wizard, "Counter.pxf");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::XmlTree);
    }

    // The pages up to the import of the POU Counter into Res1.
    void ToTheNamePage(QWizard& wizard) {
        ToTheTreePage(wizard);
        auto* destination = wizard.findChild<QComboBox*>("KwupDestination");
        ASSERT_NE(destination, nullptr);
        EXPECT_EQ(destination->currentText().toStdString(), "Res1 (Config1)");
        Screenshot(wizard, "kwup-tree");
        Click(wizard, QWizard::NextButton);
        EXPECT_EQ(wizard.currentId(), Kwup_CSheet::NameResource);
    }

    plat::testsupport::TestEnv env_;
    std::unique_ptr<plat::modules::Module> jal_;
    std::string project_, file_, arguments_;
};

// The rename option: Counter and CopyOfCounter exist, so the POU comes in as
// CopyOfCounter1 and overwrites nothing.
TEST_F(KwupWizardTest, TheRenameOptionImportsAPouUnderAFreeCopyName) {
    WriteInfo("pou", "Counter");
    Reset(1);
    std::string log, what;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheNamePage(wizard);
        auto* rename = wizard.findChild<QRadioButton*>("KwupRename");
        QTest::mouseClick(rename, Qt::LeftButton, {}, QPoint(8, rename->height() / 2));
        Screenshot(wizard, "kwup-name");
        Click(wizard, QWizard::NextButton);
        QTRY_VERIFY(wizard.button(QWizard::FinishButton)->isEnabled() || wizard.button(QWizard::CancelButton)->isEnabled());
        log = wizard.findChild<QPlainTextEdit*>("KwupLog")->toPlainText().toStdString();
        what = LabelText(wizard, "KwupImportElement");
        Screenshot(wizard, "kwup-import");
        CloseAfterTheImport(wizard);
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 1);
    EXPECT_EQ(Calls(), "pou Counter.xml Config1 Res1 CopyOfCounter1 backup=0 overwrite=0\n");
    EXPECT_EQ(log, "Starting import.\nImport completed successfully.");
    // The import page names the POU under the name it comes in with.
    EXPECT_EQ(what, "POU 'CopyOfCounter1'");
    EXPECT_EQ(reselect, 0);
    EXPECT_EQ(noImportRan, 0);
    // The unpacked documents go with the wizard.
    EXPECT_FALSE(fs::exists(env_.Path("tmp/JalIMFiles")));
}

// The file page lists the exchange files of the project's folder, the
// first one selected, beside Browse and above the folder's short text; the
// keys choose another. Browse starts in the page's folder: a resource file
// chosen through its filter lists the folder's resource files, with the
// chosen one selected, and leads to the choice of a configuration; an
// exchange file chosen through the first filter lists exchange files again,
// of its folder, and leads to the tree, the options page titled after the
// element imported.
TEST_F(KwupWizardTest, TheFilePageListsTheFolderAndBrowseSwitchesFolderAndKind) {
    WriteInfo("pou", "Counter");
    Reset(1);
    env_.WriteFile("projects/Sample/mixer.pxf", "package");
    env_.WriteFile("projects/Sample/Tank.rxf", "package");
    env_.WriteFile("projects/Sample/Mixer.rxf", "package");
    env_.WriteFile("projects/Sample/Notes.txt", "text");
    fs::create_directories(project_ + "/Old.pxf");  // a folder, no file
    const std::string far = env_.Path("an exchange folder with a long name");
    fs::create_directories(far);
    const std::string tank = env_.WriteFile("an exchange folder with a long name/Tank.pxf", "package");
    env_.WriteFile("an exchange folder with a long name/Boiler.pxf", "package");
    std::vector<std::string> startFolders(2);
    std::vector<std::vector<std::string>> lists;
    std::vector<std::string> folders;
    std::vector<int> pages;
    std::string title;
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectFile);
        lists.push_back(Listed(wizard));
        folders.push_back(LabelText(wizard, "KwupFolder"));
        Screenshot(wizard, "kwup-file-list");
        QTest::keyClick(FileList(wizard), Qt::Key_Down);
        lists.push_back(Listed(wizard));

        ChooseWithBrowse(wizard, "Mixer.rxf", 1, startFolders[0], "kwup-file-browse");
        lists.push_back(Listed(wizard));
        Click(wizard, QWizard::NextButton);
        pages.push_back(wizard.currentId());
        Click(wizard, QWizard::BackButton);

        ChooseWithBrowse(wizard, tank, 0, startFolders[1]);
        lists.push_back(Listed(wizard));
        folders.push_back(LabelText(wizard, "KwupFolder"));
        Screenshot(wizard, "kwup-file-chosen");
        Click(wizard, QWizard::NextButton);
        pages.push_back(wizard.currentId());
        Click(wizard, QWizard::NextButton);
        pages.push_back(wizard.currentId());
        title = wizard.currentPage()->title().toStdString();
        Screenshot(wizard, "kwup-options-pou");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    using Names = std::vector<std::string>;
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0], (Names{"*Counter.pxf", "mixer.pxf"}));
    EXPECT_EQ(lists[1], (Names{"Counter.pxf", "*mixer.pxf"}));
    EXPECT_EQ(lists[2], (Names{"*Mixer.rxf", "Tank.rxf"}));
    EXPECT_EQ(lists[3], (Names{"Boiler.pxf", "*Tank.pxf"}));
    EXPECT_EQ(startFolders[0], fs::canonical(project_).string());
    EXPECT_EQ(startFolders[1], fs::canonical(project_).string());
    // The folder's start as far as it fits before its last part; a last
    // part longer than 31 characters alone, its end.
    ASSERT_GT(project_.size(), 35u);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], "Folder: " + project_.substr(0, 31 - 6) + ".../Sample");
    EXPECT_EQ(folders[1], "Folder: ...xchange folder with a long name");
    EXPECT_EQ(pages, (std::vector<int>{Kwup_CSheet::SelectConfig, Kwup_CSheet::XmlTree,
                                       Kwup_CSheet::NameResource}));
    EXPECT_EQ(title, "Import POU");
}

// The file page starts in the folder where the user last chose an exchange
// file (an export's folder, or the last import's), and Browse there; the
// file chosen becomes that place.
TEST_F(KwupWizardTest, TheFilePageStartsInTheFolderOfTheLastExchangeFile) {
    WriteInfo("pou", "Counter");
    Reset(1);
    const std::string elsewhere = env_.Path("exported");
    env_.WriteFile("exported/Mixer.pxf", "package");
    plat::folders::RememberExchangeFolder(elsewhere + "/Mixer.pxf");
    std::string startFolder;
    std::vector<std::vector<std::string>> lists;
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        lists.push_back(Listed(wizard));
        ChooseWithBrowse(wizard, file_, 0, startFolder);
        lists.push_back(Listed(wizard));
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{{"*Mixer.pxf"}, {"*Counter.pxf"}}));
    EXPECT_EQ(startFolder, fs::canonical(elsewhere).string());
    EXPECT_EQ(plat::folders::LastExchangeFolder(), fs::path(file_).parent_path().string());
}

// A folder that cannot be listed is told, the list left empty; Next without
// a selected file asks for one and stays.
TEST_F(KwupWizardTest, AFolderThatCannotBeListedAndNoSelectionAreTold) {
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    fs::remove_all(project_);
    int stayed = -1;
    std::vector<std::string> listed;
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        listed = Listed(wizard);
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        Settle();
        stayed = wizard.currentId();
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_TRUE(listed.empty()) << ::testing::PrintToString(listed);
    EXPECT_EQ(stayed, Kwup_CSheet::SelectFile);
    ASSERT_EQ(messages.Entries().size(), 2u);
    EXPECT_EQ(messages.Entries()[0].text, project_ + " is not accessible.\n\nThe device is not ready.");
    EXPECT_EQ(messages.Entries()[1].text, "Please select a file in the list.");
}

// The tree shows every element of the info document: unmarking the
// resource marks its POUs, the space bar unmarks one, and the others are
// imported as one batch into the chosen resource.
TEST_F(KwupWizardTest, TheTreeMarksThePousOfABatch) {
    env_.WriteFile("tmp/JalIMFiles/info.xml",
                   "<resource name=\"Res9\" fileName=\"Res9.xml\">\n"
                   "  <pou name=\"Alpha\" comment=\"first\" fileName=\"Alpha.xml\"/>\n"
                   "  <pou name=\"Beta\" fileName=\"Beta.xml\"/>\n"
                   "  <pou name=\"Gamma\" fileName=\"Gamma.xml\"/>\n"
                   "</resource>\n");
    Reset(1);
    std::vector<std::string> texts, destinations;
    std::string what;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTreePage(wizard);
        if (wizard.currentId() != Kwup_CSheet::XmlTree) return wizard.reject();
        auto* tree = wizard.findChild<QTreeWidget*>("KwupTree");
        auto* destination = wizard.findChild<QComboBox*>("KwupDestination");
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* resource = tree->topLevelItem(0);
        ASSERT_EQ(resource->childCount(), 3);
        for (QTreeWidgetItem* item : {resource, resource->child(0)}) texts.push_back(item->text(0).toStdString());
        destinations.push_back(destination->currentText().toStdString());
        const auto box = [&](QTreeWidgetItem* item) {
            const QRect r = tree->visualItemRect(item);
            return QPoint(r.left() + 8, r.center().y());
        };
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box(resource));
        Settle();
        destinations.push_back(destination->currentText().toStdString());
        // A click on the label selects; the space bar toggles.
        const QRect beta = tree->visualItemRect(resource->child(1));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(beta.right() - 4, beta.center().y()));
        QTest::keyClick(tree, Qt::Key_Space);
        Settle();
        EXPECT_EQ(resource->checkState(0), Qt::Unchecked);
        EXPECT_EQ(resource->child(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(resource->child(1)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(resource->child(2)->checkState(0), Qt::Checked);
        // Back to the file page and on with the same file: the tree stays
        // as it was left, marks, selection and destination.
        Click(wizard, QWizard::BackButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectFile);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::XmlTree);
        resource = tree->topLevelItem(0);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->checkState(0), Qt::Unchecked);
        EXPECT_EQ(resource->child(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(resource->child(1)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(resource->child(2)->checkState(0), Qt::Checked);
        EXPECT_EQ(tree->currentItem(), resource->child(1));
        destinations.push_back(destination->currentText().toStdString());
        Screenshot(wizard, "kwup-tree-batch");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::NameResource);
        Click(wizard, QWizard::NextButton);
        QTRY_VERIFY(wizard.button(QWizard::FinishButton)->isEnabled() || wizard.button(QWizard::CancelButton)->isEnabled());
        what = LabelText(wizard, "KwupImportElement");
        CloseAfterTheImport(wizard);
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(texts, (std::vector<std::string>{"Res9", "Alpha (* first *)"}));
    EXPECT_EQ(destinations, (std::vector<std::string>{"Config1", "Res1 (Config1)", "Res1 (Config1)"}));
    EXPECT_EQ(what, "Multiples POUs at same time.");
    EXPECT_EQ(Calls(),
              "pou Alpha.xml Config1 Res1 Alpha backup=0 overwrite=0\n"
              "pou Gamma.xml Config1 Res1 Gamma backup=0 overwrite=0\n");
}

// Another exchange file chosen in the list gives a new tree; the same one
// again keeps the tree as it was left.
TEST_F(KwupWizardTest, AnotherExchangeFileGivesANewTree) {
    env_.WriteFile("tmp/JalIMFiles/info.xml",
                   "<resource name=\"Res9\" fileName=\"Res9.xml\">\n"
                   "  <pou name=\"Alpha\" fileName=\"Alpha.xml\"/>\n"
                   "</resource>\n");
    env_.WriteFile("projects/Sample/Mixer.pxf", "package");
    Reset(1);
    std::vector<Qt::CheckState> states;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTreePage(wizard);
        auto* tree = wizard.findChild<QTreeWidget*>("KwupTree");
        ASSERT_NE(tree, nullptr);
        const auto unmark = [&] {
            const QRect r = tree->visualItemRect(tree->topLevelItem(0));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 8, r.center().y()));
            Settle();
        };
        const auto backAndNext = [&](Qt::Key key) {
            Click(wizard, QWizard::BackButton);
            if (key != Qt::Key_unknown) QTest::keyClick(FileList(wizard), key);
            Click(wizard, QWizard::NextButton);
            ASSERT_EQ(wizard.currentId(), Kwup_CSheet::XmlTree);
            states.push_back(tree->topLevelItem(0)->checkState(0));
        };
        states.push_back(tree->topLevelItem(0)->checkState(0));
        unmark();
        backAndNext(Qt::Key_Down);     // Mixer.pxf: a new tree
        unmark();
        backAndNext(Qt::Key_unknown);  // Mixer.pxf again: kept
        backAndNext(Qt::Key_Up);       // Counter.pxf: a new tree
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(states, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Checked}));
}

// A project without resources gives a POU no destination: the options
// page says so and stays. The pages say what they ask for on the way.
TEST_F(KwupWizardTest, APouWithoutADestinationIsRefusedWithAMessage) {
    arguments_ = Kwup_WriteArguments(project_, env_.Path("tmp"), env_.Root(), {{"Config1", {}}}, {});
    WriteInfo("pou", "Counter");
    Reset(1);
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    std::vector<std::string> sources;
    std::string description;
    int stayed = -1;
    WhenWizardShown([&](QWizard& wizard) {
        for (const char* name : {"KwupFromFile", "KwupFromTarget"})
            sources.push_back(wizard.findChild<QRadioButton*>(name)->text().toStdString());
        ToTheTreePage(wizard);
        auto* destination = wizard.findChild<QComboBox*>("KwupDestination");
        EXPECT_EQ(destination->count(), 0);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::NameResource);
        description = LabelText(wizard, "KwupNameGroup") + "\n" + LabelText(wizard, "KwupNameDescription");
        Click(wizard, QWizard::NextButton);
        stayed = wizard.currentId();
        Screenshot(wizard, "kwup-name-no-destination");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_EQ(sources, (std::vector<std::string>{"Import from &file", "&Upload from target"}));
    EXPECT_EQ(description,
              "Select options for the imported element\nIf the imported element's name conflicts with the current "
              "project's element, select the desired "
              "operation:");
    EXPECT_EQ(stayed, Kwup_CSheet::NameResource);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "Please enter valid name and number for the imported resource.");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(noImportRan, 1);
}

// An exchange file whose info document names nothing that can be imported
// is refused on the file page, with the tree's message.
TEST_F(KwupWizardTest, AnExchangeFileWithoutATreeIsRefusedOnTheFilePage) {
    WriteInfo("nothing", "Counter");
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    int stayed = -1;
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        ClickFile(wizard, "Counter.pxf");
        Click(wizard, QWizard::NextButton);
        stayed = wizard.currentId();
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(stayed, Kwup_CSheet::SelectFile);
    ASSERT_EQ(messages.Entries().size(), 1u);
    const std::string refusal = "Could not load tree because the exchange file is not valid.\n\n";
    EXPECT_EQ(messages.Entries()[0].text.rfind(refusal, 0), 0u)
        << messages.Entries()[0].text;
}

// The caller's progress window is titled, ranged to the elements imported
// and shown around the import of an exchange file, and hidden after it.
TEST_F(KwupWizardTest, TheProgressWindowShowsDuringTheImportOfAnExchangeFile) {
    WriteInfo("pou", "Counter");
    Reset(1);
    KwupProgressWindow progress;
    std::string beforeImport;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheNamePage(wizard);
        beforeImport = progress.calls;
        Click(wizard, QWizard::NextButton);
        CloseAfterTheImport(wizard);
    });
    int32_t r1 = -1, r2 = -1, reselect = -1, noImportRan = -1;
    EXPECT_EQ(Kwup_Start(arguments_.c_str(), 1, 0, &r1, &r2, &reselect, &noImportRan,
                         reinterpret_cast<intptr_t>(static_cast<QObject*>(&progress)), "", nullptr),
              1);
    EXPECT_EQ(beforeImport, "");
    EXPECT_EQ(progress.calls, "title Importing Exchange File\nreset\nrange 3\nshow\ncomplete\nhide\n");
}

// A configuration imported under the name of one the project holds asks
// before it is overwritten, under its own caption: No stays on the name
// page, Yes imports over it. A name only a resource has is no conflict.
TEST_F(KwupWizardTest, AConfigurationOfAnExistingNameIsOverwrittenOnlyAfterTheQuestion) {
    WriteInfo("configuration", "Config1");
    Reset(1);
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    messages.ScriptAnswers({usermsg::IDNO, usermsg::IDYES});
    std::vector<int> pages;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTreePage(wizard);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::NameResource);
        auto* name = wizard.findChild<QLineEdit*>("KwupNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text().toStdString(), "Config1");
        Click(wizard, QWizard::NextButton);
        pages.push_back(wizard.currentId());
        // Typed in other letters, the name still conflicts.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "CONFIG1");
        Screenshot(wizard, "kwup-name-configuration");
        Click(wizard, QWizard::NextButton);
        pages.push_back(wizard.currentId());
        CloseAfterTheImport(wizard);
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 1);
    EXPECT_EQ(pages, (std::vector<int>{Kwup_CSheet::NameResource, Kwup_CSheet::ImportResource}));
    EXPECT_EQ(Calls(), "configuration Config1.xml CONFIG1 backup=0 overwrite=1\n");
    ASSERT_EQ(messages.Entries().size(), 2u);
    for (const auto& asked : messages.Entries()) {
        EXPECT_EQ(asked.text,
                  "The name you have selected already exists in this project.\n\nDo you want to overwrite the "
                  "element?");
        EXPECT_EQ(asked.caption, "Duplicate Project Element name.");
    }

    // Res1 is a resource's name only: imported as a configuration, it asks nothing.
    WriteInfo("configuration", "Config1");
    Reset(1);
    messages.Clear();
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTreePage(wizard);
        Click(wizard, QWizard::NextButton);
        auto* name = wizard.findChild<QLineEdit*>("KwupNameEdit");
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "Res1");
        Click(wizard, QWizard::NextButton);
        CloseAfterTheImport(wizard);
    });
    EXPECT_EQ(Start(&reselect, &noImportRan), 1);
    EXPECT_EQ(Calls(), "configuration Config1.xml Res1 backup=0 overwrite=0\n");
    EXPECT_TRUE(messages.Entries().empty());
}

// With a language module installed for the user's language the wizard's
// texts come from it, a text it does not translate stays English; the
// user's English needs no module.
TEST(KwupLanguage, TheWizardsTextsComeFromTheModuleOfTheUsersLanguage) {
    App();
    plat::testsupport::TestEnv env;
    SpeakLanguage(env, "7");
    fs::create_directories(env.Path("bin/Lang/German"));
    fs::copy_file(KWUP_TEST_LANGUAGE_MODULE, env.Path("bin/Lang/German/libKwupDEU.so"));
    ASSERT_TRUE(Kwup_LoadLanguageModule());
    const std::string project = env.Path("projects/Empty");
    fs::create_directories(project);
    const std::string arguments = Kwup_WriteArguments(project, env.Path("tmp"), env.Root(), {}, {});
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    std::string folder, title;
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectFile);
        folder = LabelText(wizard, "KwupFolder");
        Screenshot(wizard, "kwup-file-page-german");
        // Nothing listed, nothing selected: Next is refused with the message.
        Click(wizard, QWizard::NextButton);
        title = wizard.currentPage()->title().toStdString();
        wizard.reject();
    });
    int32_t r1 = -1, r2 = -1, reselect = -1, noImportRan = -1;
    EXPECT_EQ(Kwup_Start(arguments.c_str(), 1, 0, &r1, &r2, &reselect, &noImportRan, 0, "", nullptr), 0);
    EXPECT_EQ(folder.substr(0, 8), "Ordner: ") << folder;
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "Bitte eine Datei der Liste wählen.");
    // Not translated by the module: English.
    EXPECT_EQ(title, "Select the exchange file");
    EXPECT_EQ(std::string(Kwup_Text(4405, "Please enter valid name and number for the imported resource.")),
              "Please enter valid name and number for the imported resource.");

    SpeakLanguage(env, "9");
    EXPECT_FALSE(Kwup_LoadLanguageModule());
    EXPECT_EQ(std::string(Kwup_Text(4395, "Please select a file in the list.")), "Please select a file in the list.");
}

TEST_F(KwupWizardTest, AFailedImportIsReportedAsFailure) {
    WriteInfo("pou", "Counter");
    Reset(0);
    WhenWizardShown([&](QWizard& wizard) {
        ToTheNamePage(wizard);
        Click(wizard, QWizard::NextButton);
        QTRY_VERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
        EXPECT_EQ(wizard.findChild<QPlainTextEdit*>("KwupLog")->toPlainText().toStdString(),
                  "Starting import.\nImport failed.");
        // A failed import ends with Finish only.
        EXPECT_FALSE(wizard.button(QWizard::CancelButton)->isEnabled());
        Click(wizard, QWizard::FinishButton);
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    // Replace is the default: the POU of the same name is overwritten.
    EXPECT_EQ(Calls(), "pou Counter.xml Config1 Res1 Counter backup=0 overwrite=1\n");
    EXPECT_EQ(noImportRan, 0);
}

// A project import asks for a backup first: a name with a separator is
// refused and a copy that fails stops before the import.
TEST_F(KwupWizardTest, ARefusedBackupNameOrAFailedBackupCopyStopsTheImport) {
    WriteInfo("project", "Sample");
    Reset(1);
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    // The backup question twice (Yes), the refused name (OK), the failed copy (OK).
    messages.ScriptAnswers({usermsg::IDYES, usermsg::IDOK, usermsg::IDOK, usermsg::IDYES});
    fs::create_directories(project_ + "/Config1");
    std::vector<std::string> stages;
    auto typeName = [](QWidget& dialog, const char* name) {
        auto* edit = dialog.findChild<QLineEdit*>("KwupBackupNameEdit");
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
    };
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        ClickFile(wizard, "Counter.pxf");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::XmlTree);
        // First a name with a separator, then a copy that fails.
        QTimer::singleShot(50, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_EQ(dialog->objectName().toStdString(), "KwupBackupName");
            Screenshot(*dialog, "kwup-backup-name");
            typeName(*dialog, "sub/Copy");
            stages.push_back("separator refused");
            // The copy fails: the project holds a pipe, which is no file to copy.
            ASSERT_EQ(::mkfifo((project_ + "/Config1/pipe").c_str(), 0600), 0);
            typeName(*dialog, "Copy");
        });
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        Settle();
        stages.push_back(wizard.currentId() == Kwup_CSheet::XmlTree ? "stayed" : "moved");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_EQ(noImportRan, 1);
    EXPECT_EQ(Calls(), "");
    ASSERT_GE(messages.Entries().size(), 2u);
    EXPECT_NE(messages.Entries()[1].text.find("one folder name"), std::string::npos) << messages.Entries()[1].text;
    EXPECT_NE(messages.Entries()[2].text.find("Nothing is imported."), std::string::npos) << messages.Entries()[2].text;
    // Nothing is left of the failed copy.
    for (const auto& entry : fs::directory_iterator(env_.Path("projects")))
        EXPECT_EQ(entry.path().filename(), "Sample");
    EXPECT_EQ(stages, (std::vector<std::string>{"separator refused", "stayed"}));
}

// Given a file, the wizard opens on its import: a successful one closes it
// by itself, a failed one waits for Finish.
TEST_F(KwupWizardTest, AGivenFileIsImportedAtOnce) {
    const std::string file = env_.WriteFile("Mixer.rxf", "package");
    for (const int32_t answer : {1, 0}) {
        Reset(answer);
        bool finishPressed = false;
        std::string log;
        if (answer == 0)
            WhenWizardShown([&](QWizard& wizard) {
                EXPECT_EQ(wizard.currentId(), Kwup_CSheet::ImportResource);
                QTRY_VERIFY(wizard.button(QWizard::FinishButton)->isEnabled());
                log = wizard.findChild<QPlainTextEdit*>("KwupLog")->toPlainText().toStdString();
                Screenshot(wizard, "kwup-direct-failed");
                finishPressed = true;
                Click(wizard, QWizard::FinishButton);
            });
        int32_t r1 = -1, r2 = -1, reselect = -1, noImportRan = -1;
        EXPECT_EQ(Kwup_Start(arguments_.c_str(), 1, 0, &r1, &r2, &reselect, &noImportRan, 0, file.c_str(), nullptr),
                  answer);
        EXPECT_EQ(Calls(), "resource " + file + " Config1  0\n");
        EXPECT_EQ(noImportRan, 0);
        EXPECT_EQ(r1, 4);
        EXPECT_EQ(r2, 9);
        EXPECT_EQ(finishPressed, answer == 0);
        if (answer == 0) EXPECT_EQ(log, "Creating resource\nImport failed.");
    }
}

// Without the import library a given file is not imported: the wizard
// closes again by itself and says that no import ran.
TEST_F(KwupWizardTest, AGivenFileWithoutTheImportLibraryClosesTheWizard) {
    const std::string file = env_.WriteFile("Mixer.rxf", "package");
    const std::string none = env_.Path("no-modules");
    fs::create_directories(none);
    env_.Set("VELMORA_MODULE_PATH", none.c_str());
    env_.Set("VELMORA_MODULE_DIR", none.c_str());
    // A wizard still open after half a second is closed here, and told.
    bool stayedOpen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget())) {
            stayedOpen = true;
            wizard->reject();
        }
    });
    watch.start(500);
    int32_t r1 = -1, r2 = -1, reselect = -1, noImportRan = -1;
    EXPECT_EQ(Kwup_Start(arguments_.c_str(), 1, 0, &r1, &r2, &reselect, &noImportRan, 0, file.c_str(), nullptr), 0);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(noImportRan, 1);
    EXPECT_EQ(Calls(), "");
}

// A resource file's name is an IEC identifier and its number at least 1:
// each refused pair keeps the page; the up-down buttons and the arrow keys
// stop at 16960, a larger number typed is taken.
TEST_F(KwupWizardTest, TheResourceNameIsAnIdentifierAndTheNumberHasUpDownButtons) {
    const std::string file = env_.WriteFile("resources/Mixer.rxf", "package");
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    Reset(1);
    struct Case {
        const char* name;
        const char* number;
        bool taken;
    };
    const std::vector<Case> cases = {{"1Mixer", "2", false},  {"Mix__er", "2", false}, {"Mixer_", "2", false},
                                     {"Mix-er", "2", false},  {"Mixer", "0", false},   {"", "2", false},
                                     {"_Mixer_2", "20000", true}};
    std::vector<bool> taken;
    QString afterUp, afterDown, afterKeys;
    WhenWizardShown([&](QWizard& wizard) {
        Click(wizard, QWizard::NextButton);
        std::string startFolder;
        ChooseWithBrowse(wizard, file, 1, startFolder);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectConfig);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::NameResource);
        auto* name = wizard.findChild<QLineEdit*>("KwupNameEdit");
        auto* number = wizard.findChild<QLineEdit*>("KwupNumberEdit");
        auto* up = wizard.findChild<QToolButton*>("KwupNumberUp");
        auto* down = wizard.findChild<QToolButton*>("KwupNumberDown");
        ASSERT_NE(up, nullptr);
        ASSERT_NE(down, nullptr);
        ASSERT_TRUE(up->isVisible());
        const auto retype = [](QLineEdit* field, const QString& text) {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, text);
        };
        retype(number, "16959");
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        afterUp = number->text();
        retype(number, "2");
        QTest::mouseClick(down, Qt::LeftButton);
        QTest::mouseClick(down, Qt::LeftButton);
        afterDown = number->text();
        QTest::keyClick(number, Qt::Key_Up);
        QTest::keyClick(number, Qt::Key_Up);
        afterKeys = number->text();
        Screenshot(wizard, "kwup-name-number");
        for (const Case& c : cases) {
            retype(name, c.name);
            retype(number, c.number);
            const size_t before = messages.Entries().size();
            QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
            Settle();
            taken.push_back(wizard.currentId() == Kwup_CSheet::ImportResource);
            if (!taken.back()) {
                ASSERT_EQ(messages.Entries().size(), before + 1) << c.name;
                EXPECT_EQ(messages.Entries().back().text,
                          "Please enter valid name and number for the imported resource.");
            }
        }
        CloseAfterTheImport(wizard);
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(afterUp, "16960");
    EXPECT_EQ(afterDown, "1");
    EXPECT_EQ(afterKeys, "3");
    ASSERT_EQ(taken.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(taken[i], cases[i].taken) << cases[i].name;
    EXPECT_EQ(Calls(), "resource " + file + " Config1 _Mixer_2 20000\n");
}

// The upload from a target through the scripted upload layer.
class KwupUploadTest : public KwupWizardTest {
protected:
    enum Hold { kNothing = 0, kConnect = 1, kUpload = 2 };
    void Script(const std::string& files, int hold) {
        fiz_ = plat::modules::Module::Load("Fiz");
        ASSERT_NE(fiz_, nullptr);
        fiz_->Entry<void (*)(const char*, int32_t)>("KwupFakeFiz_Script")(files.c_str(), hold);
    }
    void Release(const char* what) { fiz_->Entry<void (*)()>(what)(); }
    std::string FizCalls() { return fiz_->Entry<const char* (*)()>("KwupFakeFiz_Calls")(); }
    std::unique_ptr<plat::modules::Module> fiz_;
};

// Connect, list, 50 % progress, done: the uploaded file's content is shown.
TEST_F(KwupUploadTest, AnUploadedFileReachesTheTreePage) {
    WriteInfo("pou", "Counter");
    Reset(1);
    Script("\\TARGET\\Counter.PXF", kNothing);
    std::string uploadLog;
    int reached = -1, back = -1;
    bool listedAgain = false;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        Screenshot(wizard, "kwup-target-files");
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::LoadResource);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        uploadLog = wizard.findChild<QPlainTextEdit*>("KwupUploadLog")->toPlainText().toStdString();
        Screenshot(wizard, "kwup-upload");
        Click(wizard, QWizard::NextButton);
        reached = wizard.currentId();
        // Back from the tree: the target's files, connected again, their list kept.
        Click(wizard, QWizard::BackButton);
        back = wizard.currentId();
        for (int i = 0; i < 100 && !wizard.button(QWizard::NextButton)->isEnabled(); ++i) QTest::qWait(20);
        listedAgain = wizard.button(QWizard::NextButton)->isEnabled();
        Screenshot(wizard, "kwup-target-files-again");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_EQ(reached, Kwup_CSheet::XmlTree);
    EXPECT_EQ(back, Kwup_CSheet::TargetFiles);
    EXPECT_TRUE(listedAgain);
    const std::string local = project_ + "/Config1/Counter.PXF";
    EXPECT_TRUE(fs::exists(local));
    EXPECT_EQ(uploadLog, "Exchange file upload: 50% completed\nExchange file upload: 100% completed\nExchange file upload done");
    EXPECT_EQ(FizCalls(),
              "init\nconnect HSD\nlist\nupload 7 " + local + "\ndisconnect\nconnect HSD\ndisconnect\nexit\n");
}

// The configuration page lists each configuration with its comment, the
// database's 8-bit text, as it was typed.
TEST_F(KwupUploadTest, TheConfigurationPageShowsTheCommentAsTyped) {
    Kwup_SConnectionFields connection{"Config1", true, "caf\xE9 \x80", "HSD", "", "", "", "0"};
    arguments_ = Kwup_WriteArguments(project_, env_.Path("tmp"), env_.Root(),
                                     {{"Config1", {{"Res1", {"Counter"}}}}}, {connection});
    QString shown;
    WhenWizardShown([&](QWizard& wizard) {
        auto* target = wizard.findChild<QRadioButton*>("KwupFromTarget");
        ASSERT_TRUE(target->isEnabled());
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectConfig);
        auto* list = wizard.findChild<QListWidget*>("KwupConfigList");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        shown = list->item(0)->text();
        Screenshot(wizard, "kwup-config-comment");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(shown, QString::fromUtf8("Config1 (*caf\u00E9 \u20AC*)"));
}

// A configuration reached through two networks is one item, standing for
// its first entry; the configuration of the workbench's selection is
// chosen at first, and another one chosen with the keys is the one
// connected to.
TEST_F(KwupUploadTest, TheConfigurationPageMergesAConfigurationsEntriesAndChoosesTheCurrentOne) {
    const std::vector<Kwup_SConnectionFields> connections = {{"Config1", false, "Line", "HSD", "", "", "", "0"},
                                                             {"Config1", false, "Line", "ETH", "", "", "", "0"},
                                                             {"Config2", true, "Mixer", "TCP", "", "", "", "0"}};
    arguments_ = Kwup_WriteArguments(project_, env_.Path("tmp"), env_.Root(),
                                     {{"Config1", {{"Res1", {"Counter"}}}}, {"Config2", {{"Res2", {}}}}}, connections);
    Script("\\TARGET\\Counter.PXF", kNothing);
    QStringList items;
    QString preselected, label;
    WhenWizardShown([&](QWizard& wizard) {
        auto* target = wizard.findChild<QRadioButton*>("KwupFromTarget");
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectConfig);
        auto* list = wizard.findChild<QListWidget*>("KwupConfigList");
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        preselected = list->currentItem() ? list->currentItem()->text() : QString();
        auto* caption = wizard.findChild<QLabel*>("KwupConfigLabel");
        ASSERT_NE(caption, nullptr);
        label = caption->text();
        Screenshot(wizard, "kwup-config-merged");
        QTest::keyClick(list, Qt::Key_Up);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::TargetFiles);
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(items, (QStringList{"Config1 (*Line*)", "Config2 (*Mixer*)"}));
    EXPECT_EQ(preselected, "Config2 (*Mixer*)");
    EXPECT_EQ(label, "Select configuration:");
    EXPECT_NE(FizCalls().find("connect HSD\n"), std::string::npos) << FizCalls();
}

// Back from the target's files lets go of the target; Next with another
// configuration lists that configuration's target, not the first one's.
TEST_F(KwupUploadTest, BackFromTheTargetFilesDisconnectsAndAnotherConfigurationIsConnected) {
    const std::vector<Kwup_SConnectionFields> connections = {{"Config1", true, "Line", "HSD", "", "", "", "0"},
                                                             {"Config2", false, "Mixer", "TCP", "", "", "", "0"}};
    arguments_ = Kwup_WriteArguments(project_, env_.Path("tmp"), env_.Root(),
                                     {{"Config1", {{"Res1", {"Counter"}}}}, {"Config2", {{"Res2", {}}}}}, connections);
    Script("\\TARGET\\Counter.PXF", kNothing);
    int back = -1;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        Click(wizard, QWizard::BackButton);
        back = wizard.currentId();
        auto* list = wizard.findChild<QListWidget*>("KwupConfigList");
        ASSERT_NE(list, nullptr);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::TargetFiles);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        Screenshot(wizard, "kwup-target-files-of-another-configuration");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_EQ(back, Kwup_CSheet::SelectConfig);
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\nlist\ndisconnect\nconnect TCP\nlist\ndisconnect\nexit\n");
}

// Back to the configurations and on with the same one: the target is
// connected again but its list, already fetched, is kept with the file the
// user chose; another configuration's target is listed anew (above).
TEST_F(KwupUploadTest, TheSameConfigurationAgainKeepsTheListAndTheChoice) {
    Reset(1);
    Script("\\TARGET\\Counter.PXF\n\\TARGET\\Mixer.PXF", kNothing);
    int chosen = -1, count = -1;
    bool nextEnabled = false;
    std::string status = "?";
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        auto* files = wizard.findChild<QListWidget*>("KwupTargetFiles");
        ASSERT_NE(files, nullptr);
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Down);
        ASSERT_EQ(files->currentRow(), 1);
        Click(wizard, QWizard::BackButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectConfig);
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::TargetFiles);
        for (int i = 0; i < 100 && !wizard.button(QWizard::NextButton)->isEnabled(); ++i) QTest::qWait(20);
        QTest::qWait(50);
        nextEnabled = wizard.button(QWizard::NextButton)->isEnabled();
        chosen = files->currentRow();
        count = files->count();
        status = LabelText(wizard, "KwupUploadStatus");
        Screenshot(wizard, "kwup-target-files-kept");
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_TRUE(nextEnabled);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(status, "");  // no longer "Connecting to the target"
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\nlist\ndisconnect\nconnect HSD\ndisconnect\nexit\n");
}

// A name from the target that climbs out of the project, or is a path of
// its own, is refused and nothing is uploaded.
TEST_F(KwupUploadTest, ATargetFileNameThatIsAPathIsRefused) {
    for (const char* name : {"..\\..\\etc\\Counter.PXF", "\\TARGET\\..", "C:\\Windows\\x.PXF", "/etc/passwd"}) {
        usermsg::CollectingMessages messages;
        usermsg::ScopedSink sink(&messages);
        Script(name, kNothing);
        int stayed = -1;
        WhenWizardShown([&](QWizard& wizard) {
            ToTheTargetFiles(wizard);
            QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
            Click(wizard, QWizard::NextButton);
            stayed = wizard.currentId();
            wizard.reject();
        });
        int32_t reselect = -1, noImportRan = -1;
        Start(&reselect, &noImportRan);
        EXPECT_EQ(stayed, Kwup_CSheet::TargetFiles) << name;
        ASSERT_EQ(messages.Entries().size(), 1u) << name;
        EXPECT_NE(messages.Entries()[0].text.find("is no plain file name"), std::string::npos) << name;
        EXPECT_EQ(FizCalls().find("upload"), std::string::npos) << name;
    }
}

// Cancel while the connection is being made: the wizard stays until the
// connection's event, then closes and lets go of the target.
TEST_F(KwupUploadTest, CancelDuringConnectClosesOnlyAfterTheConnectionEvent) {
    Script("\\TARGET\\Counter.PXF", kConnect);
    bool openAfterCancel = false;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTest::mouseClick(wizard.button(QWizard::CancelButton), Qt::LeftButton);
        Settle();
        openAfterCancel = wizard.isVisible();
        fiz_->Entry<void (*)()>("KwupFakeFiz_ReleaseConnect")();
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(noImportRan, 1);
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\ndisconnect\nexit\n");
}

// While the target is being connected, Back is not offered (the
// connection's event would come after the wizard left the page); it is
// once the connection is made.
TEST_F(KwupUploadTest, BackIsOfferedOnlyOnceTheTargetIsConnected) {
    Script("\\TARGET\\Counter.PXF", kConnect);
    bool backWhileConnecting = true, backConnected = false;
    int afterClick = -1;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        Settle();
        backWhileConnecting = wizard.button(QWizard::BackButton)->isEnabled();
        QTest::mouseClick(wizard.button(QWizard::BackButton), Qt::LeftButton);
        afterClick = wizard.currentId();
        Screenshot(wizard, "kwup-target-connecting");
        fiz_->Entry<void (*)()>("KwupFakeFiz_ReleaseConnect")();
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        backConnected = wizard.button(QWizard::BackButton)->isEnabled();
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    Start(&reselect, &noImportRan);
    EXPECT_FALSE(backWhileConnecting);
    EXPECT_EQ(afterClick, Kwup_CSheet::TargetFiles);
    EXPECT_TRUE(backConnected);
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\nlist\ndisconnect\nexit\n");
}

// Back and Cancel during an upload ask the target to stop and wait for the
// aborted event: Back then shows the target's files, Cancel closes.
TEST_F(KwupUploadTest, BackOrCancelDuringAnUploadWaitsForTheAbortedEvent) {
    Script("\\TARGET\\Counter.PXF", kUpload);
    int afterBack = -1, afterAbort = -1;
    bool openAfterCancel = false;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::LoadResource);
        Click(wizard, QWizard::BackButton);
        afterBack = wizard.currentId();
        Release("KwupFakeFiz_ReleaseAbort");
        Settle();
        afterAbort = wizard.currentId();
        // Again, and Cancel this time.
        Click(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard.currentId(), Kwup_CSheet::LoadResource);
        Screenshot(wizard, "kwup-upload-running");
        QTest::mouseClick(wizard.button(QWizard::CancelButton), Qt::LeftButton);
        Settle();
        openAfterCancel = wizard.isVisible();
        Release("KwupFakeFiz_ReleaseAbort");
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_EQ(afterBack, Kwup_CSheet::LoadResource);
    EXPECT_EQ(afterAbort, Kwup_CSheet::TargetFiles);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(noImportRan, 1);
    const std::string upload = "upload 7 " + project_ + "/Config1/Counter.PXF\n";
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\nlist\n" + upload + "abort\n" + upload + "abort\ndisconnect\nexit\n");
}

// An upload that fails is told, the connection ended and the wizard goes
// back to the choice of the configuration, from where it connects again.
TEST_F(KwupUploadTest, AFailedUploadGoesBackToTheConfigurationPage) {
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    Script("\\TARGET\\Counter.PXF", 4);
    int afterError = -1;
    std::string element;
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        // The upload's failure arrives while the upload page shows.
        Click(wizard, QWizard::NextButton);
        element = LabelText(wizard, "KwupUploadElement");
        for (int i = 0; i < 100 && wizard.currentId() != Kwup_CSheet::SelectConfig; ++i) QTest::qWait(20);
        afterError = wizard.currentId();
        if (afterError != Kwup_CSheet::SelectConfig) return wizard.reject();
        Screenshot(wizard, "kwup-upload-failed");
        Click(wizard, QWizard::NextButton);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_EQ(afterError, Kwup_CSheet::SelectConfig);
    EXPECT_EQ(element, "Exchange File 'Counter.PXF'");
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "An internal error occurs");
    const std::string upload = "upload 7 " + project_ + "/Config1/Counter.PXF\n";
    // Connected again, the same target's list kept.
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\nlist\n" + upload + "disconnect\nconnect HSD\ndisconnect\nexit\n");
}

// An upload layer that does not start is told, and the wizard goes back to
// the choice of the source: the import from a file is still at hand, and
// the upload chosen again starts the layer again.
TEST_F(KwupUploadTest, AnUploadLayerThatDoesNotStartLeavesTheImportFromAFile) {
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    Script("\\TARGET\\Counter.PXF", 8);
    int afterError = -1, fromFile = -1, again = -1;
    bool listed = false;
    WhenWizardShown([&](QWizard& wizard) {
        auto* target = wizard.findChild<QRadioButton*>("KwupFromTarget");
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
        Click(wizard, QWizard::NextButton);
        Click(wizard, QWizard::NextButton);
        for (int i = 0; i < 100 && wizard.currentId() != Kwup_CSheet::SelectSource; ++i) QTest::qWait(20);
        afterError = wizard.currentId();
        if (afterError != Kwup_CSheet::SelectSource) return wizard.reject();
        Screenshot(wizard, "kwup-upload-not-started");
        auto* file = wizard.findChild<QRadioButton*>("KwupFromFile");
        QTest::mouseClick(file, Qt::LeftButton, {}, QPoint(8, file->height() / 2));
        Click(wizard, QWizard::NextButton);
        fromFile = wizard.currentId();
        Click(wizard, QWizard::BackButton);
        ASSERT_NO_FATAL_FAILURE(ToTheTargetFiles(wizard));
        again = wizard.currentId();
        for (int i = 0; i < 100 && !wizard.button(QWizard::NextButton)->isEnabled(); ++i) QTest::qWait(20);
        listed = wizard.button(QWizard::NextButton)->isEnabled();
        wizard.reject();
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    EXPECT_EQ(afterError, Kwup_CSheet::SelectSource);
    ASSERT_FALSE(messages.Entries().empty());
    EXPECT_EQ(messages.Entries()[0].text, "Error initializing upload: Version not compatible");
    EXPECT_EQ(fromFile, Kwup_CSheet::SelectFile);
    EXPECT_EQ(again, Kwup_CSheet::TargetFiles);
    EXPECT_TRUE(listed);
    EXPECT_EQ(FizCalls().rfind("init\nexit\ninit\nconnect HSD\nlist\n", 0), 0u) << FizCalls();
}

// A generation-3 target's upload is kept in the project folder and told;
// nothing is imported.
TEST_F(KwupUploadTest, AGenerationThreeUploadIsKeptAndNotImported) {
    Kwup_SConnectionFields connection{"Config1", true, "", "HSD", "", "", "", "2"};
    arguments_ = Kwup_WriteArguments(project_, env_.Path("tmp"), env_.Root(),
                                     {{"Config1", {{"Res1", {"Counter"}}}}}, {connection});
    usermsg::CollectingMessages messages;
    usermsg::ScopedSink sink(&messages);
    Reset(1);
    Script("\\TARGET\\Counter.PXF", kNothing);
    WhenWizardShown([&](QWizard& wizard) {
        ToTheTargetFiles(wizard);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        Click(wizard, QWizard::NextButton);
        QTRY_VERIFY(wizard.button(QWizard::NextButton)->isEnabled());
        Click(wizard, QWizard::NextButton);
    });
    int32_t reselect = -1, noImportRan = -1;
    EXPECT_EQ(Start(&reselect, &noImportRan), 0);
    const std::string local = project_ + "/Config1/Counter.PXF";
    EXPECT_TRUE(fs::exists(local));
    EXPECT_EQ(noImportRan, 1);
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text,
              "The data uploaded from the Velmora3 target has been saved  in <" + local + "> but will not be processed.");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(FizCalls(), "init\nconnect HSD\nlist\nupload 7 " + local + "\ndisconnect\nexit\n");
}

}  // namespace
