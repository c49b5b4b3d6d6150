// File > Export and File > Import on the sample project: the export file
// dialog proposes the element's file; a resource written as a resource
// file, and a POU written as an exchange file, come back through the import
// of an exchange file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWizard>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QAbstractButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sqlite3.h>

#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CProtectedElement.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"
#include "workbench/dialogs/Zam_CDlgExportRes.h"
#include "workbench/dialogs/tests/SheetTestSupport.h"
#include "workbench/shell/Zam_CBuildBar.h"
#include "workbench/shell/Zam_CDlgProgress.h"
#include "workbench/content/Zam_CIOConfigView.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/tests/ZamTestSupport.h"
#include "tools/kwup/Kwup_Arguments.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_CMultiDocTemplate.h"
#include "workbench/views/tests/HooksLog.h"
#include "workbench/views/tests/SampleDocument.h"

namespace exchange_commands_test {

namespace fs = std::filesystem;
using zamsheet::Screenshot;
using zamsheet::Settle;
using zamsheet::WhenModalShown;

constexpr int kExportResource = 715, kExportGlobals = 7120, kExportPou = 7057, kExportConfiguration = 7056,
              kExportProject = 7055, kImport = 7054;

using Box = zamtest::SelectionBox;

QPushButton* StartOf(QWidget& dialog) {
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

// Chooses the file type by the keyboard, as a person does in the list.
void ChooseType(QWidget& dialog, const QString& type) {
    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    const int wanted = types->findText(type);
    ASSERT_GE(wanted, 0) << type.toStdString();
    types->setFocus();
    while (types->currentIndex() != wanted)
        QTest::keyClick(types, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    Settle();
}

void TypeFileName(QWidget& dialog, const std::string& path) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromStdString(path));
    Settle();
}

// A person going through the import wizard to the import of `file`, one
// look at the screen at a time: Next on each page, the file chosen with
// Browse on the file page, Yes to the import library's questions, Finish once the import
// ended (its log kept).
struct WizardPerson {
    std::string file;
    bool cancelOnName = false;          // Cancel on the name page
    std::function<void(QWizard&)> beforeImport;  // on the name page, before Next
    std::function<void(QWizard&)> onConfiguration;  // on the configuration page
    std::string doneShot = "import-wizard-done";    // the screenshot of the ended import
    std::string log;
    std::vector<std::string> questions;
    bool finished = false;
    bool browsed = false;

    void Step() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* yes = modal->findChild<QPushButton*>("JalYes")) {
            if (auto* text = modal->findChild<QLabel*>("JalQuestion")) questions.push_back(text->text().toStdString());
            QTest::mouseClick(yes, Qt::LeftButton);
            return;
        }
        // The wizard's file chooser: the filter of the file's kind (the
        // second for a resource file) picked with the arrow key, the path
        // typed.
        if (auto* chooser = qobject_cast<QFileDialog*>(modal); chooser && chooser->objectName() == "KwupFileDialog") {
            auto* filters = chooser->findChild<QComboBox*>("fileTypeCombo");
            auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
            if (!filters || !name) return chooser->reject();
            filters->setFocus();
            if (file.ends_with(".rxf")) QTest::keyClick(filters, Qt::Key_Down);
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClicks(name, QString::fromStdString(file));
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        auto* wizard = qobject_cast<QWizard*>(modal);
        if (!wizard || finished) return;
        auto next = [wizard] {
            if (wizard->button(QWizard::NextButton)->isEnabled())
                QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        };
        switch (wizard->currentId()) {
            case 1:
                // The file chosen with Browse, which lists its folder with
                // the file selected.
                if (!browsed) {
                    browsed = true;
                    // The chooser runs inside this step: a timer of its own
                    // looks at it (this step's timer waits for the step).
                    QTimer::singleShot(100, [this] { Step(); });
                    QTest::mouseClick(wizard->findChild<QPushButton*>("KwupBrowse"), Qt::LeftButton);
                    Screenshot(*wizard, "import-wizard-file");
                }
                next();
                break;
            case 5:
                Screenshot(*wizard, "import-wizard-configuration");
                if (onConfiguration) onConfiguration(*wizard);
                next();
                break;
            case 6:
                Screenshot(*wizard, "import-wizard-name");
                if (cancelOnName) {
                    finished = true;
                    QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
                    return;
                }
                if (beforeImport) beforeImport(*wizard);
                next();
                break;
            case 7: {
                // A failed import offers Finish; any other ends with the
                // Cancel button, become "Close".
                QAbstractButton* end = wizard->button(QWizard::FinishButton);
                if (!end->isEnabled()) end = wizard->button(QWizard::CancelButton);
                if (!end->isEnabled() || (end != wizard->button(QWizard::FinishButton) && end->text() != "Close"))
                    return;
                log = wizard->findChild<QPlainTextEdit*>("KwupLog")->toPlainText().toStdString();
                Screenshot(*wizard, doneShot);
                finished = true;
                QTest::mouseClick(end, Qt::LeftButton);
                break;
            }
            default:
                next();
                break;
        }
    }
};

// The log of one successful import of the POU `pou`: the wizard's start,
// the import library's own lines (the POU's data among them), and the
// outcome once, at the end.
void ExpectLogOfAPouImport(const std::string& log, const std::string& pou) {
    const std::string start = "Starting import.\n", done = "\nImport completed successfully.";
    EXPECT_EQ(log.rfind(start, 0), 0u) << log;
    EXPECT_TRUE(log.ends_with(done)) << log;
    EXPECT_EQ(log.find(done), log.size() - done.size()) << log;
    EXPECT_NE(log.find("\nUpdating " + pou + " data.\n"), std::string::npos) << log;
}

// On the name page: the option that imports the POU as "CopyOf<name>".
void ChooseRename(QWizard& wizard) {
    auto* rename = wizard.findChild<QRadioButton*>("KwupRename");
    ASSERT_NE(rename, nullptr);
    QTest::mouseClick(rename, Qt::LeftButton, {}, QPoint(8, rename->height() / 2));
}

class ExchangeCommandsTest : public zamtest::SampleDocumentTest {
protected:
    void SetUp() override {
        zamtest::SampleDocumentTest::SetUp();
        view_ = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_LINK);
        Doc().OnViewActivated(view_.get());
    }
    void TearDown() override {
        if (template_.GetArchitectureDocument() && view_) Doc().DeselectItem();
        if (Zam_CDlgProgress* progress = Zam_GetProgressDialog()) delete progress;
    }

    Zam_CProgram* ProgramOf(Zam_CResource* resource) {
        std::vector<Zam_CNode*> all;
        resource->GetEqualizedHierarchy(&all);
        for (Zam_CNode* node : all)
            if (auto* program = dynamic_cast<Zam_CProgram*>(node)) return program;
        return nullptr;
    }
    // Selects the box of `resource`, its tree showing `tree`.
    void Select(Zam_CResource* resource, Zam_CProjectElement* tree) {
        auto* box = new Box(view_.get(), ZAM_ITEM_RESOURCE, resource);
        box->tree = tree;
        view_->AddItem(box);
        Doc().SelectItem(box);
    }
    // Exports the first POU of `resource` through File > Export as the
    // exchange file `file`.pxf, the POU selected.
    void ExportPou(Zam_CResource* resource, Zam_CProgram* program, const std::string& file) {
        Select(resource, program);
        ExportAs(kExportPou, file);
    }
    // The export `command` of the selection into the exchange file
    // `file`.pxf, the name typed in its file chooser.
    void ExportAs(int command, const std::string& file) {
        WhenModalShown([&](QDialog& dialog) {
            TypeFileName(dialog, file);
            QTest::mouseClick(StartOf(dialog), Qt::LeftButton);
        });
        ASSERT_TRUE(Doc().OnCommand(command));
        Settle();
        ASSERT_TRUE(fs::exists(file + ".pxf"));
    }
    // The first POU of Res1 as it was exported to "Counter.pxf" by
    // File > Export POU, the view gone afterwards.
    struct Exported {
        std::string name, comment, file;
    };
    void ExportFirstPou(Exported& exported) {
        Zam_CResource* resource = Resource("Res1");
        ASSERT_NE(resource, nullptr);
        Zam_CProgram* program = ProgramOf(resource);
        ASSERT_NE(program, nullptr);
        exported = {program->GetName(), program->GetSingleLineComment(), install_.Env().Path("Counter")};
        ASSERT_NO_FATAL_FAILURE(ExportPou(resource, program, exported.file));
        exported.file += ".pxf";
    }
    // The sample closed, so that its database can be changed underneath.
    void CloseSample() {
        view_.reset();
        template_.CloseAllDocuments();
        structure_.Close();
    }
    void ExecuteSql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(install_.SampleDatabase().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // File > Import of `document` (the fixture's by default) with `person`
    // at the wizard.
    void ImportWith(WizardPerson& person, Zam_CDocArchitecture* document = nullptr) {
        if (!document) document = &Doc();
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&person] { person.Step(); });
        look.start(20);
        ASSERT_TRUE(document->IsCommandEnabled(kImport));
        EXPECT_TRUE(document->OnCommand(kImport));
        look.stop();
        Settle();
        EXPECT_TRUE(person.finished);
    }
    std::vector<std::string> ProgressLines() {
        Zam_CDlgProgress* progress = Zam_GetProgressDialog();
        return progress ? progress->GetOutputLines() : std::vector<std::string>{};
    }

    std::unique_ptr<Zam_CViewArchitecture> view_;
};

// Each export command proposes its element's name in its folder, a title
// of its kind and the exchange file type; a whole resource can also be
// written as a resource file.
TEST_F(ExchangeCommandsTest, ExportDialogProposesTheElementsFileAndItsTypes) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProgram* program = ProgramOf(resource);
    ASSERT_NE(program, nullptr);
    Select(resource, program);
    const std::string config = resource->GetConfiguration()->GetName();
    std::string resourceFolder;
    resource->GetDir(resourceFolder);
    const std::string projectFolder = Project().GetProjectFolder();
    struct Case {
        int command;
        std::string path, title;
        const char* screenshot;
    };
    const Case cases[] = {
        {kExportResource, resourceFolder + "/" + config + ".Res1", "Export Resource", "export-resource"},
        {kExportGlobals, resourceFolder + "/" + config + ".Res1_GlobalVariables", "Export Resource GlobalVariables",
         "export-resource-globals"},
        {kExportPou, resourceFolder + "/" + config + ".Res1." + program->GetName(), "Export POU", nullptr},
        {kExportConfiguration, projectFolder + "/" + config + "/" + config, "Export Configuration", nullptr},
        {kExportProject, projectFolder + "/" + Project().GetName(), "Export Project", nullptr},
        {7121, projectFolder + "/" + Project().GetName() + "_DefinedWords", "Export Project DefinedWords", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(Doc().IsCommandEnabled(c.command));
        bool shown = false;
        WhenModalShown([&](QDialog& dialog) {
            shown = true;
            auto* exporter = dynamic_cast<Zam_CDlgExportRes*>(&dialog);
            ASSERT_NE(exporter, nullptr);
            EXPECT_EQ(exporter->GetFilePath(), c.path);
            EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
            EXPECT_EQ(StartOf(dialog)->text().toStdString(), "Start");
            EXPECT_TRUE(StartOf(dialog)->isEnabled());
            EXPECT_EQ(exporter->IsResourceFile(), 0);
            auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            EXPECT_EQ(types->currentText().toStdString(), "Exchange files (*.pxf)");
            EXPECT_EQ(types->count(), c.command == kExportResource ? 2 : 1);
            if (c.screenshot) Screenshot(dialog, c.screenshot);
            if (c.command == kExportResource) {
                ChooseType(dialog, "Resource files (*.rxf)");
                EXPECT_EQ(exporter->IsResourceFile(), 1);
                Screenshot(dialog, "export-resource-rxf");
                ChooseType(dialog, "Exchange files (*.pxf)");
                TypeFileName(dialog, "Other");
                EXPECT_EQ(exporter->IsResourceFile(), 0);
                EXPECT_TRUE(StartOf(dialog)->isEnabled());
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        ASSERT_TRUE(Doc().OnCommand(c.command));
        EXPECT_TRUE(shown);
    }
    // Nothing was written anywhere.
    for (const Case& c : cases) {
        EXPECT_FALSE(fs::exists(c.path + ".pxf")) << c.path;
        EXPECT_FALSE(fs::exists(c.path + ".rxf")) << c.path;
    }
}

// The resource written as a resource file by File > Export comes back by
// File > Import > Exchange File over a changed resource: the change is
// undone and the project reloaded.
TEST_F(ExchangeCommandsTest, AResourceExportedAsResourceFileIsImportedBack) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    const std::string comment = resource->GetSingleLineComment();
    Select(resource, nullptr);
    const std::string file = install_.Env().Path("Mixer");
    WhenModalShown([&](QDialog& dialog) {
        ChooseType(dialog, "Resource files (*.rxf)");
        TypeFileName(dialog, file);
        QTest::mouseClick(StartOf(dialog), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().OnCommand(kExportResource));
    Settle();
    ASSERT_TRUE(fs::exists(file + ".rxf"));
    const std::vector<std::string> lines = ProgressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Exported to " + file + ".rxf");
    if (Zam_CDlgProgress* progress = Zam_GetProgressDialog()) Screenshot(*progress, "export-resource-progress");

    // Exporting to the same file again asks first; No leaves it alone.
    const auto before = fs::last_write_time(file + ".rxf");
    messages_.ScriptAnswers({plat::usermsg::IDNO});
    WhenModalShown([&](QDialog& dialog) {
        ChooseType(dialog, "Resource files (*.rxf)");
        TypeFileName(dialog, file + ".rxf");
        QTest::keyClick(dialog.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    ASSERT_TRUE(Doc().OnCommand(kExportResource));
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_EQ(messages_.Entries().back().text, "The " + file + ".rxf file already exists\nDo you want to continue ?");
    EXPECT_EQ(before, fs::last_write_time(file + ".rxf"));

    // The resource changes and is saved; the import puts it back.
    ASSERT_TRUE(Doc().RenameElementTo(resource, "Res1", "changed after the export"));
    ASSERT_TRUE(Doc().OnFileSave());
    // A configuration comment holding the entries' delimiters reaches the
    // wizard's configuration page as it is.
    Zam_CConfiguration* configuration = Zam_ChildrenOfType<Zam_CConfiguration>(Project(), ZAM_TYPE_CONFIGURATION).front();
    const std::string configurationComment = "a *) b / c ]; d (* e";
    const std::string configurationName = configuration->GetName();
    ASSERT_TRUE(Doc().RenameElementTo(configuration, configuration->GetName(), configurationComment));
    ASSERT_TRUE(Doc().OnFileSave());
    std::vector<std::string> listed;
    WizardPerson person{file + ".rxf"};
    person.onConfiguration = [&listed](QWizard& wizard) {
        auto* list = wizard.findChild<QListWidget*>("KwupConfigList");
        for (int i = 0; list && i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
    };
    // The file proposes its resource's name in capitals; the user keeps
    // the resource's own name.
    person.beforeImport = [](QWizard& wizard) {
        auto* name = wizard.findChild<QLineEdit*>("KwupNameEdit");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "Res1");
    };
    // The reload closes the document: its view goes first. The wizard
    // proposes the project's first configuration.
    Doc().DeselectItem();
    view_.reset();
    ASSERT_EQ(resource->GetConfiguration(), Zam_ChildrenOfType<Zam_CConfiguration>(Project(), ZAM_TYPE_CONFIGURATION).front());
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    const std::vector<std::string>& questions = person.questions;
    EXPECT_EQ(person.log.substr(person.log.rfind('\n') + 1), "Import completed successfully.");
    EXPECT_EQ(listed, (std::vector<std::string>{configurationName + " (*" + configurationComment + "*)"}));
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    Zam_CResource* back = Resource("Res1");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSingleLineComment(), comment);
    EXPECT_NE(std::find(questions.begin(), questions.end(),
                        "Resource name 'Res1' exists in the configuration! \n Do you want to update it?"),
              questions.end());
    for (const auto& entry : messages_.Entries()) EXPECT_EQ(entry.text.find("rror"), std::string::npos) << entry.text;
}

// A POU written as an exchange file by File > Export POU comes back by
// File > Import > Exchange File over its changed self once the user agrees
// to replace it (and not while the user refuses).
TEST_F(ExchangeCommandsTest, APouExportedAsExchangeFileIsImportedBack) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProgram* program = ProgramOf(resource);
    ASSERT_NE(program, nullptr);
    const std::string name = program->GetName();
    const std::string comment = program->GetSingleLineComment();
    const std::string file = install_.Env().Path("Counter");
    ASSERT_NO_FATAL_FAILURE(ExportPou(resource, program, file));
    std::vector<std::string> lines = ProgressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Exported to " + file + ".pxf");
    if (Zam_CDlgProgress* progress = Zam_GetProgressDialog()) Screenshot(*progress, "export-pou-progress");

    ASSERT_TRUE(Doc().RenameElementTo(program, name, "changed after the export"));
    ASSERT_TRUE(Doc().OnFileSave());
    Doc().DeselectItem();
    view_.reset();
    // Called off on the name page, the import leaves the project as it was.
    delete Zam_GetProgressDialog();
    WizardPerson callingOff{file + ".pxf", true};
    ASSERT_NO_FATAL_FAILURE(ImportWith(callingOff));
    EXPECT_EQ(Zam_GetProgressDialog(), nullptr);
    ASSERT_NE(ProgramOf(Resource("Res1")), nullptr);
    EXPECT_EQ(ProgramOf(Resource("Res1"))->GetSingleLineComment(), "changed after the export");

    // With "Replace existing POU" (the proposal) the POU is replaced.
    WizardPerson person{file + ".pxf"};
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    ExpectLogOfAPouImport(person.log, name);
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    Zam_CResource* back = Resource("Res1");
    ASSERT_NE(back, nullptr);
    Zam_CProgram* again = ProgramOf(back);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), name);
    EXPECT_EQ(again->GetSingleLineComment(), comment);
}

// A project exported with its password and imported back after the
// password changed: the reload takes the imported password and keeps it
// entered, as Get from the history does.
TEST_F(ExchangeCommandsTest, AProjectImportedBackBringsItsPasswordAndKeepsItEntered) {
    Project().SetPassword("first", 1);
    ASSERT_TRUE(Project().SetEnteredPassword("first", 0));
    Doc().SetModifiedFlag(1);
    ASSERT_TRUE(Doc().OnFileSave());
    const std::string file = install_.Env().Path("WholeProject");
    ASSERT_NO_FATAL_FAILURE(ExportAs(kExportProject, file));
    Project().SetPassword("second", 1);
    ASSERT_TRUE(Project().SetEnteredPassword("second", 0));
    Doc().SetModifiedFlag(1);
    ASSERT_TRUE(Doc().OnFileSave());
    Doc().DeselectItem();
    view_.reset();

    messages_.ScriptAnswers({plat::usermsg::IDYES, plat::usermsg::IDYES});
    EXPECT_EQ(Doc().ImportExchangeFile(file + ".pxf"), 1);
    Settle();
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    EXPECT_EQ(Project().GetPassword(), Zam_PasswordStoredForm("first"));
    EXPECT_TRUE(Project().IsEnteredPasswordValid(0));
}

// The wizard's rename option on the Sample: the real import library brings
// the POU in as "CopyOf<name>" beside the one that stays, and the hidden
// progress window the wizard was given is gone afterwards.
TEST_F(ExchangeCommandsTest, TheRenameOptionImportsACopyBesideThePou) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProgram* program = ProgramOf(resource);
    ASSERT_NE(program, nullptr);
    const std::string name = program->GetName();
    const std::string file = install_.Env().Path("Counter");
    ASSERT_NO_FATAL_FAILURE(ExportPou(resource, program, file));
    Doc().DeselectItem();
    view_.reset();
    delete Zam_GetProgressDialog();
    WizardPerson person{file + ".pxf"};
    person.beforeImport = ChooseRename;
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    ExpectLogOfAPouImport(person.log, "CopyOf" + name);
    EXPECT_EQ(Zam_GetProgressDialog(), nullptr);
    Zam_CResource* back = Resource("Res1");
    ASSERT_NE(back, nullptr);
    std::vector<Zam_CNode*> all;
    back->GetEqualizedHierarchy(&all);
    std::vector<std::string> programs;
    for (Zam_CNode* node : all)
        if (auto* p = dynamic_cast<Zam_CProgram*>(node)) programs.push_back(p->GetName());
    EXPECT_NE(std::find(programs.begin(), programs.end(), name), programs.end());
    EXPECT_NE(std::find(programs.begin(), programs.end(), "CopyOf" + name), programs.end());
}

// Res2 exported as an exchange file and imported under the new name Res3:
// its number is taken by Res2, so the import gives it the first free one
// and says so in the wizard's log, among the import's own lines. Its box
// gets a place clear of the others, which the layout file keeps.
TEST_F(ExchangeCommandsTest, AResourceImportedUnderANewNameGetsAFreeNumberAndTheLogSaysSo) {
    Zam_CResource* res2 = Resource("Res2");
    ASSERT_NE(res2, nullptr);
    // The layout file of the installed sample: Res2's box to the right of
    // Res1's.
    res2->GetGraphResource().Save(1, 1, 231, 230, 220, 230, 220, 0);
    Project().SaveGraphicInfo();
    const int32_t number = res2->GetResourceNumber();
    Select(res2, nullptr);
    const std::string file = install_.Env().Path("Res2");
    ASSERT_NO_FATAL_FAILURE(ExportAs(kExportResource, file));
    Doc().DeselectItem();
    view_.reset();
    WizardPerson person{file + ".pxf"};
    person.beforeImport = [](QWizard& wizard) {
        auto* name = wizard.findChild<QLineEdit*>("KwupNameEdit");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "Res3");
    };
    person.doneShot = "import-wizard-resource-renumbered";
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr);
    Zam_CResource* res3 = Resource("Res3");
    ASSERT_NE(res3, nullptr);
    ASSERT_NE(Resource("Res2"), nullptr);
    EXPECT_EQ(Resource("Res2")->GetResourceNumber(), number);
    EXPECT_NE(res3->GetResourceNumber(), number);
    const std::string told = "The resource number '" + std::to_string(number) +
                             "' is already used: resource \"Res3\" gets the number '" +
                             std::to_string(res3->GetResourceNumber()) + "'.";
    EXPECT_NE(person.log.find("Starting import.\n"), std::string::npos) << person.log;
    EXPECT_NE(person.log.find("\n" + told + "\n"), std::string::npos) << person.log;
    EXPECT_EQ(person.log.substr(person.log.rfind('\n') + 1), "Import completed successfully.");
    // The documents were checked against the installation's schemas.
    EXPECT_EQ(person.log.find("Unable to load XSD Schema"), std::string::npos) << person.log;

    // Res3's box has a place of its own in the layout, clear of the other
    // boxes, and keeps it when the project is read again.
    const auto place = [this](const char* name) {
        int display = 0;
        float y = 0, x = 0, width = 0, height = 0, restoreWidth = 0, restoreHeight = 0;
        Resource(name)->GetGraphResource().Read(display, y, x, width, height, restoreWidth, restoreHeight);
        return QRectF(x, y, width, height);
    };
    const QRectF placed = place("Res3");
    for (const char* other : {"Res1", "Res2"}) EXPECT_FALSE(placed.intersects(place(other))) << other;
    CloseSample();
    ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
    ASSERT_NE(template_.OpenNewDocument(true), nullptr);
    ASSERT_NE(Resource("Res3"), nullptr);
    EXPECT_EQ(place("Res3"), placed);
}

// The texts of the project tree's items, depth first.
std::vector<std::string> TreeTexts(const QTreeWidget& tree) {
    std::vector<std::string> texts;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        texts.push_back(item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) walk(tree.topLevelItem(i));
    return texts;
}

// Whether the tree shows the POU `name` (its item may carry its comment).
bool Shows(const std::vector<std::string>& texts, const std::string& name) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text == name || text.rfind(name + " (*", 0) == 0; });
}

// Each architecture view of `document` with the number of its boxes.
std::vector<size_t> BoxCounts(Zam_CDocArchitecture& document) {
    std::vector<size_t> counts;
    for (const auto* views : {&document.GetLinkViews(), &document.GetHardwareViews()})
        for (Zam_IProjectObserver* observer : *views)
            if (auto* view = dynamic_cast<Zam_CViewArchitecture*>(observer)) counts.push_back(view->GetItems().size());
    return counts;
}

// Each window of the main frame's area: its title, place and state.
std::vector<std::string> Placements(QWidget& mainFrame) {
    std::vector<std::string> placements;
    for (QMdiSubWindow* window : mainFrame.findChild<QMdiArea*>()->subWindowList()) {
        const QRect box = window->geometry();
        placements.push_back(window->windowTitle().toStdString() + " " + std::to_string(box.x()) + "," +
                             std::to_string(box.y()) + " " + std::to_string(box.width()) + "x" +
                             std::to_string(box.height()) + (window->isMaximized() ? " maximized" : ""));
    }
    return placements;
}

// File > Import in the running workbench: once the import reloaded the
// project, the project tree shows the reopened project with the imported
// copy, and the architecture views hold their boxes in their windows as
// before.
TEST_F(ExchangeCommandsTest, TheWorkbenchShowsTheProjectAgainAfterAnImport) {
    Exported exported;
    ASSERT_NO_FATAL_FAILURE(ExportFirstPou(exported));
    const std::string& name = exported.name;
    Doc().DeselectItem();
    CloseSample();
    delete Zam_GetProgressDialog();

    auto app = zamtest::StartOnSample(install_, messages_);
    ASSERT_NE(app, nullptr);
    Settle();
    QTreeWidget* tree = app->GetMainFrame()->GetProjectContent()->GetProgramsTree();
    const std::vector<std::string> before = TreeTexts(*tree);
    ASSERT_TRUE(Shows(before, name)) << ::testing::PrintToString(before);
    auto* document = dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument());
    ASSERT_NE(document, nullptr);
    const std::vector<size_t> boxes = BoxCounts(*document);
    ASSERT_FALSE(boxes.empty());
    Screenshot(*app->GetMainFrame(), "import-workbench-before");
    Zam_CMainFrame& frame = *app->GetMainFrame();
    ASSERT_FALSE(frame.GetBuildBar()->isVisible());
    const int areaHeight = frame.findChild<QMdiArea*>()->viewport()->height();
    std::vector<std::string> placed = Placements(frame);

    WizardPerson person{exported.file};
    person.beforeImport = ChooseRename;
    ASSERT_NO_FATAL_FAILURE(ImportWith(person, document));
    Settle();
    ExpectLogOfAPouImport(person.log, "CopyOf" + name);
    Screenshot(frame, "import-workbench-reloaded");
    // The output bar is shown with the reload's line, and the reload puts
    // the windows of the views back in the area left beside it, the
    // maximized one filling it.
    EXPECT_TRUE(frame.GetBuildBar()->isVisible());
    std::vector<std::string> lines;
    for (int row = 0; row < frame.GetBuildBar()->GetLineCount(); ++row)
        lines.push_back(frame.GetBuildBar()->GetLineText(row));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Reloading Project."), lines.end())
        << ::testing::PrintToString(lines);
    const std::string oldHeight = "x" + std::to_string(areaHeight);
    const std::string newHeight = "x" + std::to_string(frame.findChild<QMdiArea*>()->viewport()->height());
    for (std::string& placement : placed)
        if (const size_t at = placement.find(oldHeight); at != std::string::npos)
            placement.replace(at, oldHeight.size(), newHeight);
    EXPECT_EQ(Placements(frame), placed);
    const std::vector<std::string> after = TreeTexts(*tree);
    EXPECT_TRUE(Shows(after, name)) << ::testing::PrintToString(after);
    EXPECT_TRUE(Shows(after, "CopyOf" + name));
    EXPECT_EQ(after.size(), before.size() + 1);
    auto* reloaded = dynamic_cast<Zam_CDocArchitecture*>(app->GetArchitectureDocument());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(BoxCounts(*reloaded), boxes);
    app->ExitInstance();
}

// The wizard rewrites the project database as a compaction does: the user
// hooks may refuse it (the wizard does not come up and the project stays
// connected), and otherwise hear of its end and of the project loaded again.
TEST_F(ExchangeCommandsTest, TheImportAsksTheUserHooksBeforeItRewritesTheDatabase) {
    Exported exported;
    ASSERT_NO_FATAL_FAILURE(ExportFirstPou(exported));
    Doc().DeselectItem();
    view_.reset();
    delete Zam_GetProgressDialog();
    install_.Env().Set("ZAM_VERSION_HOOKS_REFUSE", std::string("BeforeCompactDatabase"));
    zamtest::HooksLog log(install_, "import-hooks.log");
    // The hooks of the database rewrite and of the load, in their order.
    const auto hooks = [&log] {
        std::vector<std::string> out;
        for (const std::string& line : log.Lines())
            if (line.find("CompactDatabase") != std::string::npos || line == "AfterPrjLoad") out.push_back(line);
        return out;
    };

    bool wizardShown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget())) {
            wizardShown = true;
            wizard->reject();
        }
    });
    look.start(20);
    EXPECT_TRUE(Doc().OnCommand(kImport));
    look.stop();
    EXPECT_FALSE(wizardShown);
    EXPECT_EQ(hooks(), (std::vector<std::string>{"BeforeCompactDatabase"}));
    Ruk_CObList rows;
    EXPECT_TRUE(structure_.GetDataServer()->DsGetProjects(rows)) << "the project is connected again";

    install_.Env().Set("ZAM_VERSION_HOOKS_REFUSE", std::nullopt);
    fs::remove(log.Path());
    WizardPerson person{exported.file};
    person.beforeImport = ChooseRename;
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    const std::vector<std::string> told = hooks();
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told[0], "BeforeCompactDatabase");
    EXPECT_EQ(told[1], "AfterCompactDatabase");
    EXPECT_EQ(told.back(), "AfterPrjLoad");
}

// The wizard's connection entry of Config1 names the configuration's
// network with its parameter values and its password, so that an upload
// goes to that target; without a connection it is the local simulator.
TEST_F(ExchangeCommandsTest, TheWizardIsGivenEachConfigurationsNetworkAndParameters) {
    struct Case {
        const char* title;
        const char* sql;  // on top of the Sample
        std::string network, connectParams, netParams, resourceNb;
    } cases[] = {
        {"no connection", "", "HSD", "", "", "0"},
        {"TCP/IP", "", "Etcp", "127.0.0.1,1100", "ON:5:OFF", "0"},
        {"generation 3 over IP", "UPDATE Configurations SET IsVelmora3 = 1; UPDATE Network SET Name = 'VMO3_I';",
         "VMO3_I", "IP:127.0.0.1:1100", "ON:5:OFF", "2"},
        {"generation 3 over a serial line", "UPDATE Configurations SET IsVelmora3 = 1;", "Etcp", "RS:127.0.0.1:1100",
         "ON:5:OFF", "2"},
    };
    const std::string network =
        "INSERT INTO Network (RefNet, Name) VALUES (50, 'Etcp');"
        "INSERT INTO [Zam Network] (RefZamNetwork, RefNet) VALUES (5, 50);"
        "INSERT INTO Connections (RefConnection, RefZamNetwork, RefConfiguration) VALUES (6, 5, 1);"
        // Only the values of order 0 are the connection's.
        "INSERT INTO [Instance of ConnectPara] VALUES (6, 1, '127.0.0.1', 0), (6, 2, '1100', 0), (6, 3, 'x', 1);"
        "INSERT INTO [Instance of Net parameters] VALUES (5, 1, 'true'), (5, 2, '5'), (5, 3, 'FALSE');"
        "UPDATE Resources SET ResourceNb = 258 WHERE Name = 'Res1';";
    CloseSample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ExecuteSql(
            "DELETE FROM Network; DELETE FROM [Zam Network]; DELETE FROM Connections;"
            "DELETE FROM [Instance of ConnectPara]; DELETE FROM [Instance of Net parameters];"
            "UPDATE Configurations SET IsVelmora3 = 0, Password = 'pw-1';" +
            (c.network == "HSD" ? std::string() : network + c.sql));
        Zam_CProjectStructure structure;
        ASSERT_EQ(structure.Open(install_.SampleDatabase(), 0, 0), 1);
        Zam_CProject& project = *structure.GetProject();
        const Kwup_SArguments read = Kwup_ReadArguments(
            Zam_ImportWizardArguments(project, project.FindElement("Res1", ZAM_TYPE_RESOURCE)));
        ASSERT_EQ(read.connections.size(), 1u);
        const Kwup_CConfigConnection& entry = read.connections.front();
        EXPECT_EQ(entry.GetName(), "Config1");
        EXPECT_EQ(entry.GetCurrent(), 1);
        EXPECT_EQ(entry.GetNetwork(), c.network);
        EXPECT_EQ(entry.GetConnectParams(), c.connectParams);
        EXPECT_EQ(entry.GetNetParams(), c.netParams);
        EXPECT_EQ(entry.GetPassword(), "pw-1");
        EXPECT_EQ(entry.GetResourceNb(), c.resourceNb);
    }
}

// The wizard's list of POUs, which its rename check reads, holds the
// functions and function blocks of a resource beside its programs.
TEST_F(ExchangeCommandsTest, TheWizardIsGivenEveryKindOfPou) {
    CloseSample();
    ExecuteSql("INSERT INTO POUs (RefPOUs, RefResource, Name, RefPOUtype, RefLanguage, [Order]) VALUES "
               "(130, 1, 'Scale', 2, 2, 5), (131, 1, 'Motor', 3, 2, 6)");
    Zam_CProjectStructure structure;
    ASSERT_EQ(structure.Open(install_.SampleDatabase(), 0, 0), 1);
    const std::vector<std::string> pous = Kwup_ReadArguments(Zam_ImportWizardArguments(*structure.GetProject(), nullptr)).pous;
    for (const char* name : {"Counter", "Scale", "Motor"})
        EXPECT_NE(std::find(pous.begin(), pous.end(), Kwup_PouEntry(name, Kwup_ResourceEntry("Res1", "Config1"))),
                  pous.end())
            << name << " in " << ::testing::PrintToString(pous);
}

// Without the import wizard File > Import asks for the file itself and
// imports it through the import and export library: a POU over its changed
// self once the user agrees to replace it, the project reloaded.
TEST_F(ExchangeCommandsTest, WithoutTheWizardTheImportAsksForTheFileAndReplacesThePou) {
    Exported exported;
    ASSERT_NO_FATAL_FAILURE(ExportFirstPou(exported));
    const std::string& name = exported.name;
    ASSERT_TRUE(Doc().RenameElementTo(ProgramOf(Resource("Res1")), name, "changed after the export"));
    ASSERT_TRUE(Doc().OnFileSave());
    Doc().DeselectItem();
    view_.reset();
    delete Zam_GetProgressDialog();
    // A module folder with every module but the wizard, and the schemas.
    const std::string modules = install_.Env().Path("modules-without-wizard");
    fs::create_directories(modules);
    for (const auto& entry : fs::directory_iterator(fs::path(VELMORA_OUT_DIR) / "bin"))
        if (entry.path().extension() == ".so" && entry.path().filename() != "libKwup.so")
            fs::create_symlink(entry.path(), fs::path(modules) / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(install_.BinFolder()))
        if (entry.path().extension() == ".xsd") fs::create_symlink(entry.path(), fs::path(modules) / entry.path().filename());
    install_.Env().Set("VELMORA_MODULE_DIR", modules);
    install_.Env().Set("VELMORA_MODULE_PATH", modules);

    messages_.ScriptAnswers({plat::usermsg::IDYES});
    bool asked = false;
    WhenModalShown([&](QDialog& dialog) {
        asked = dialog.objectName() == "ZamImportDialog";
        Screenshot(dialog, "import-without-wizard-file");
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromStdString(exported.file));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ASSERT_TRUE(Doc().OnCommand(kImport));
    Settle();
    install_.Env().Set("VELMORA_MODULE_DIR", std::nullopt);
    install_.Env().Set("VELMORA_MODULE_PATH", std::nullopt);
    EXPECT_TRUE(asked);
    std::vector<std::string> texts;
    for (const auto& entry : messages_.Entries()) texts.push_back(entry.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "POU '" + name + "' exists in the project.\nDo you want to replace it?"),
              texts.end())
        << ::testing::PrintToString(texts);
    ASSERT_NE(template_.GetArchitectureDocument(), nullptr) << ::testing::PrintToString(texts);
    Zam_CProgram* again = ProgramOf(Resource("Res1"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), name);
    EXPECT_EQ(again->GetSingleLineComment(), exported.comment);
}

// A POU of an IEC 61499 program brought in by the wizard: the user is told
// to reselect the function block instances.
TEST_F(ExchangeCommandsTest, AnIec61499PouImportedAsksToReselectTheBlockInstances) {
    CloseSample();
    // Counter becomes an IEC 61499 program, its source where those are kept.
    ExecuteSql("UPDATE POUs SET Is1499 = 1 WHERE RefPOUs = 101");
    const fs::path project = fs::path(install_.SampleDatabase()).parent_path();
    fs::create_directories(project / "DATA_IEC61499");
    fs::copy_file(project / "Config1/Res1/Counter.stf", project / "DATA_IEC61499/Counter.stf");
    ASSERT_EQ(structure_.Open(install_.SampleDatabase(), 0, 0), 1);
    ASSERT_NE(template_.OpenNewDocument(true), nullptr);
    view_ = std::make_unique<Zam_CViewArchitecture>(Doc(), ZAM_VIEW_LINK);
    Doc().OnViewActivated(view_.get());
    Exported exported;
    ASSERT_NO_FATAL_FAILURE(ExportFirstPou(exported));
    Doc().DeselectItem();
    view_.reset();
    delete Zam_GetProgressDialog();
    messages_.ScriptAnswers({plat::usermsg::IDOK});
    WizardPerson person{exported.file};
    person.beforeImport = ChooseRename;
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    ExpectLogOfAPouImport(person.log, "CopyOf" + exported.name);
    std::vector<std::string> texts;
    for (const auto& entry : messages_.Entries()) texts.push_back(entry.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "After saving the latest change, you will need to reselect the function block instances in "
                        "your IEC 61499 programs."),
              texts.end())
        << ::testing::PrintToString(texts);
}

// The project database cannot be opened again after an import: the user is
// told so and the project is closed, not left open without its database.
TEST_F(ExchangeCommandsTest, AFailedReconnectAfterAnImportClosesTheProject) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProgram* program = ProgramOf(resource);
    ASSERT_NE(program, nullptr);
    const std::string file = install_.Env().Path("Counter");
    ASSERT_NO_FATAL_FAILURE(ExportPou(resource, program, file));
    Doc().DeselectItem();
    view_.reset();
    const fs::path database = fs::path(Doc().GetProject()->GetProjectFolder()) / "PrjLibrary.mdb";
    ASSERT_TRUE(fs::exists(database));
    messages_.ScriptAnswers({plat::usermsg::IDOK});
    WizardPerson person{file + ".pxf"};
    // The database is damaged while the import is chosen.
    person.beforeImport = [&](QWizard&) {
        fs::rename(database, database.string() + ".saved");
        std::ofstream(database) << "this is no database";
    };
    ASSERT_NO_FATAL_FAILURE(ImportWith(person));
    ASSERT_FALSE(messages_.Entries().empty());
    EXPECT_NE(messages_.Entries().back().text.find("cannot be opened again after the import; the project is closed."),
              std::string::npos)
        << messages_.Entries().back().text;
    EXPECT_TRUE(Doc().IsClosed());
    fs::remove(database);
    fs::rename(database.string() + ".saved", database);
}

// A resource file that cannot be written: the library says why and the
// progress dialog's last line says that nothing was written.
// An export written elsewhere than the element's folder makes the next
// export start there, where the user last was.
TEST_F(ExchangeCommandsTest, TheNextExportStartsInTheFolderOfTheLastOne) {
    Zam_CResource* resource = Resource("Res1");
    ASSERT_NE(resource, nullptr);
    Zam_CProgram* program = ProgramOf(resource);
    ASSERT_NE(program, nullptr);
    const std::string elsewhere = install_.Env().Path("exchange-files");
    fs::create_directories(elsewhere);
    Select(resource, nullptr);
    ExportAs(kExportResource, elsewhere + "/Mixer");
    std::string started;
    Select(resource, program);
    WhenModalShown([&](QDialog& dialog) {
        auto* chooser = dynamic_cast<QFileDialog*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        started = chooser->directory().absolutePath().toStdString();
        Screenshot(dialog, "export-starts-where-the-last-was");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(Doc().OnCommand(kExportPou));
    EXPECT_EQ(started, fs::canonical(elsewhere).string());
}

TEST_F(ExchangeCommandsTest, AnExportThatFailsSaysThatNothingWasWritten) {
    Select(Resource("Res1"), nullptr);
    const std::string file = install_.Env().Path("missing-folder/Mixer");
    WhenModalShown([&](QDialog& dialog) {
        ChooseType(dialog, "Resource files (*.rxf)");
        TypeFileName(dialog, file);
        QTest::mouseClick(StartOf(dialog), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().OnCommand(kExportResource));
    Settle();
    EXPECT_FALSE(fs::exists(file + ".rxf"));
    const std::vector<std::string> lines = ProgressLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "The export did not succeed: " + file + ".rxf is not written");
    EXPECT_FALSE(messages_.Entries().empty());  // the library's own message
}

}  // namespace exchange_commands_test
