// The FBD document on the sample project: the Main program with its TON
// block opened and saved unchanged byte for byte, the IEC 61499 copy that
// is read and written in place of the source, a POU the project does not
// know, and a save that cannot write.
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <filesystem>
#include <sstream>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CEltFB.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
#include "editors/graphic/tests/VekTestSupport.h"
#include "platform/Qesh/Qesh.h"
#include "platform/testsupport/TextMutations.h"
#include "platform/testsupport/WaitUntil.h"

namespace {

namespace um = plat::usermsg;

std::string Golden() {
    return zamtest::ReadText(std::string(VEK_TEST_DATA_DIR) + "/Main.fbd.golden");
}

class FbdDocumentTest : public vektest::EditorTest {
protected:
    // Main, an FBD program (language 5) of Res1 with two Boolean locals
    // and an on-delay timer instance, its source the golden file, in place
    // of the sample's own Main.
    std::string AddMain() {
        Sql("DELETE FROM POUs WHERE RefPOUs = 122; DELETE FROM Programs WHERE RefPOUs = 122;"
            "DELETE FROM Symbols WHERE RefResourcePOU = 122;"
            "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, "
            "RefLocalization, \"Order\") "
            "VALUES (103, 'Main', 1, 1, 5, 4, 2);"
            "INSERT INTO Programs (RefPOUs, \"Order\", RefFather) VALUES (103, 0, 0);"
            "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
            "RefAttribute, "
            "RefDirection, InitialValue, \"Order\") VALUES ('Start', 1, 103, 2, 1, 3, 3, '', 1), "
            "('Lamp', 1, 103, 2, 1, 3, 3, '', 2), ('Delay', 2, 103, 2, 9, 3, 3, '', 3);");
        const std::string main = Sample("Config1/Res1/Main.stf");
        zamtest::WriteText(main, Golden());
        return main;
    }
    std::string Iec61499Copy(const std::string& name) {
        const std::string folder = install_->SampleProject() + "/DATA_IEC61499";
        std::filesystem::create_directories(folder);
        return folder + "/" + name;
    }
};

// The operators of the installation's table, and the standard-type code
// of a parameter type: the first six references as they are, a type row's
// elementary reference, -1 for a reference no type has.
TEST_F(FbdDocumentTest, OperatorsAndParameterTypesComeFromTheInstallation) {
    const std::string main = AddMain();
    Sql("INSERT INTO [Definition type] (RefDefType, Name, RefDataType, RefDefType1, RefTypeAccess) "
        "VALUES "
        "(120, 'Pair', 5, 0, 1)");
    ASSERT_TRUE(Start(Counter()));
    Ruk_SettingsHandle settings;
    std::string folder;
    ASSERT_TRUE(Vek_CApp::Get()->GetDataServer().DsGetSettings(settings) && settings);
    settings->GetFolder(10, folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VEK_TEST_OPERATORS_FILE, folder + "/PyxOperators.dat",
                               std::filesystem::copy_options::overwrite_existing);
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    for (const char* name : {"AND", "and", "+", "ANY_TO_DINT"})
        EXPECT_TRUE(doc.IsOperator(name)) << name;
    for (const char* name : {"TON", "Start", ""}) EXPECT_FALSE(doc.IsOperator(name)) << name;
    EXPECT_TRUE(messages_.Entries().empty());
    EXPECT_EQ(doc.MapParameterType(3, 0), 3);
    EXPECT_EQ(doc.MapParameterType(120, 0), 120);
    EXPECT_EQ(doc.MapParameterType(120, 7), -1);  // no library type of that reference
    EXPECT_EQ(doc.MapParameterType(999, 0), -1);

    // Without the table: said once, no operator known.
    std::filesystem::remove(folder + "/PyxOperators.dat");
    EDFB_CDoc other;
    EXPECT_FALSE(other.IsOperator("AND"));
    EXPECT_FALSE(other.IsOperator("OR"));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_EQ(messages_.Entries()[0].text,
              "Tuvy_CPyxBlock::_ReadOperatorsFile, impossible to read PyxOperators.dat file");
}

// A save tells the workbench of the programs that IEC 61499 blocks added to
// resources, once each, after its pause.
TEST_F(FbdDocumentTest, ASaveTellsTheWorkbenchOfTheProgramsIec61499BlocksAdded) {
    const std::string main = AddMain();
    const std::string record = install_->Env().Path("zam.log");
    QProcess workbench;
    workbench.start(QString::fromLatin1(VELMORA_OUT_DIR "/bin/QeshTestProgram"),
                    {QStringLiteral("Zam"), QString::fromStdString(record)});
    ASSERT_TRUE(workbench.waitForStarted());
    const auto waitFor = [](const std::function<bool()>& done) { return testsupport::WaitUntil(done, 10000); };
    ASSERT_TRUE(waitFor([] { return QeshIsProgramRegistered("Zam") == 1; }));
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    auto* added = new EDFB_CEltFB1499();
    added->SetAddedPou(4242, 1);
    doc.GetElements().push_back(added);
    auto* kept = new EDFB_CEltFB1499();
    kept->SetAddedPou(4243, 0);
    doc.GetElements().push_back(kept);
    const std::string told = std::to_string(QESH_MSG_LOAD_1499_POU) + " ";
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_GE(took.elapsed(), 2000);
    EXPECT_TRUE(waitFor([&] {
        return zamtest::ReadText(record).find(told + "4242 ") != std::string::npos;
    })) << zamtest::ReadText(record);
    EXPECT_EQ(added->GetAddedPouFlag(), 0);
    // Told once: the next save neither waits nor tells again.
    took.restart();
    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_LT(took.elapsed(), 2000);
    QTest::qWait(200);
    const std::string all = zamtest::ReadText(record);
    EXPECT_EQ(all.find(told + "4242 "), all.rfind(told + "4242 "));
    EXPECT_EQ(all.find(told + "4243 "), std::string::npos);
    workbench.kill();
    workbench.waitForFinished();
}

TEST_F(FbdDocumentTest, MainOpensWithItsDiagramAndSavesUnchangedByteForByte) {
    const std::string main = AddMain();
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    // A program, as its row says.
    EXPECT_EQ(doc.GetPOUKind(), 1);
    EXPECT_EQ(doc.GetTitle(), "1: Res1 - Main");
    EXPECT_EQ(doc.GetNumberCounter(), 3);
    const EDFB_CEltList& elements = doc.GetElements();
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[0]->GetKind(), EDFB_KIND_BLOCK);
    EXPECT_EQ(elements[0]->GetName(), "TON");
    EXPECT_EQ(elements[1]->GetName(), "Start");
    EXPECT_EQ(elements[2]->GetName(), "Lamp");
    // Start's output feeds TON's first input.
    const auto* first = dynamic_cast<const EDFB_CLnk*>(elements[3]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetSource(), nullptr);
    EXPECT_EQ(first->GetSource()->FirstUpstream(), elements[1]);
    ASSERT_NE(first->GetDestination(), nullptr);
    EXPECT_EQ(first->GetDestination()->FirstDownstream(), elements[0]);
    EXPECT_EQ(first->Points(), (std::vector<QPoint>{{13, 13}, {20, 13}}));

    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_EQ(zamtest::ReadText(main), Golden());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetNumberCounter(), 3);
    const std::string folder = install_->SampleProject();
    EXPECT_EQ(Hooks(), "ProHookBeforeSavePOU|" + folder + "|1|Main|FBD\nProHookAfterSavePOU|" +
                           folder + "|1|Main|FBD\n");
    EXPECT_TRUE(messages_.Entries().empty());

    // The records of a selection: TON, Start and the link between them;
    // the link to Lamp, which is not selected, is left out.
    EXPECT_EQ(doc.WriteElements({elements[0], elements[1], elements[3]}),
              "@BOX:1,P=(20,10),S=(10,8),C=(2,2),X=TON\nT=TON\n"
              "@VAR:2,P=(5,12),S=(8,2),C=(1,1),X=Start\n"
              "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\nP=(13.13;20.13)\n");
    EXPECT_EQ(doc.GetNumberCounter(), 3);
}

TEST_F(FbdDocumentTest, NewPouNumbersItsElementsAndLaterSavesKeepThem) {
    const std::string main = AddMain();
    zamtest::WriteText(main, "PROGRAM Main\r\n#info= FBD\r\n#end_info\r\nEND_PROGRAM");
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    doc.SetPOUKind(1);
    EXPECT_EQ(doc.GetNumberCounter(), 0);
    EXPECT_TRUE(doc.GetElements().empty());

    auto* start = new EDFB_CEltVariable(0, "Start", 5, 12, 25, 5);
    auto* gate = new EDFB_CEltFB(0, "AND", 40, 10, 15, 10, 2, 1, {}, EDFB_CEltFB::kStandardFunction,
                                 "Main", 0, 0);
    gate->HiddenParams().push_back({"TRUE", 1});
    auto* link = new EDFB_CLnk(start->FirstOutputPin(), gate->InputPins().at(0));
    link->AddPoint({33, 14});
    link->AddPoint({37, 14});
    doc.GetElements() = {start, gate, link};
    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_EQ(zamtest::ReadText(main),
              "PROGRAM Main\r\n#info= FBD\r\n@@NBID=3\r\n"
              "@BOX:1,P=(40,10),S=(15,10),C=(2,1),X=AND\r\nT=0\r\n"
              "@PAR:2,P=(40,10),S=(0,0),C=(1,1),X=TRUE\r\n"
              "@VAR:3,P=(5,12),S=(25,5),C=(1,1),X=Start\r\n"
              "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,0)\r\nP=(33.14;37.14)\r\n"
              "#end_info\r\n#info= ID_MAX\r\nNextId=3\r\n#end_info\r\nEND_PROGRAM");
    EXPECT_EQ(gate->GetNumber(), 1);
    EXPECT_EQ(start->GetNumber(), 3);

    // The second save keeps 1 and 3; the hidden parameter takes 4.
    ASSERT_TRUE(doc.OnSaveDocument(main));
    const std::string second = zamtest::ReadText(main);
    EXPECT_NE(second.find("@BOX:1,P=(40,10)"), std::string::npos);
    EXPECT_NE(second.find("@PAR:4,P=(40,10),S=(0,0),C=(1,1),X=TRUE\r\n@VAR:3,"), std::string::npos);
    EXPECT_NE(second.find("NextId=4\r\n"), std::string::npos);
}

// 1,000 assignments of one variable to another: 2,000 elements and 1,000
// links open and save back unchanged, each step growing linearly.
TEST_F(FbdDocumentTest, LargeDiagramOpensAndSavesUnchanged) {
    constexpr int kPairs = 1000;
    std::string variables, links;
    for (int k = 1; k <= kPairs; ++k) {
        const std::string y = std::to_string(10 * k);
        variables +=
            "@VAR:" + std::to_string(2 * k - 1) + ",P=(0," + y + "),S=(25,5),C=(1,1),X=Start\r\n";
        variables +=
            "@VAR:" + std::to_string(2 * k) + ",P=(40," + y + "),S=(25,5),C=(1,1),X=Lamp\r\n";
        links += "@ARC:D=0,Z=(0,0),F=(" + std::to_string(2 * k - 1) + ",0),T=(" +
                 std::to_string(2 * k) + ",0)\r\nP=(\r\n";
    }
    const std::string text =
        "PROGRAM Main\r\n#info= FBD\r\n@@NBID=2000\r\n" + variables + links +
        "#end_info\r\n#info= ID_MAX\r\nNextId=2000\r\n#end_info\r\nEND_PROGRAM";
    const std::string main = AddMain();
    zamtest::WriteText(main, text);
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc.OnOpenDocument(main));
    const auto t1 = std::chrono::steady_clock::now();
    doc.SetPOUKind(1);
    ASSERT_EQ(doc.GetElements().size(), 3u * kPairs);
    ASSERT_TRUE(doc.OnSaveDocument(main));
    const auto t2 = std::chrono::steady_clock::now();
    EXPECT_EQ(zamtest::ReadText(main), text);
    const auto ms = [](auto d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    RecordProperty("open_ms", static_cast<int>(ms(t1 - t0)));
    RecordProperty("save_ms", static_cast<int>(ms(t2 - t1)));
}

// Numbered on the first save, a function block type's outputs watch the
// instance of that number, and with symbol monitoring a function's result
// is watched under its block's number.
TEST_F(FbdDocumentTest, FirstSaveNamesMonitoredOutputsAfterTheBlockNumbers) {
    const std::string main = AddMain();
    Sql("UPDATE POUs SET GenerateSymbMon = 1 WHERE RefPOUs = 103;");
    zamtest::WriteText(main, "PROGRAM Main\r\n#info= FBD\r\n#end_info\r\nEND_PROGRAM");
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    int32_t library = 0, pou = 0;
    ASSERT_TRUE(doc.GetListVar().GetFB("TON", library, pou));
    const EDFB_ParamRows rows = EDFB_ReadParameterRows(app_->GetDataServer(), pou, library);
    auto* timer =
        new EDFB_CEltFB(0, "TON", 20, 10, 15, 15, 2, 2, rows, EDFB_CEltFB::kFBType, "Main", 1, 1);
    auto* gate = new EDFB_CEltFB(0, "AND", 60, 10, 15, 10, 2, 1, {}, EDFB_CEltFB::kStandardFunction,
                                 "Main", 1, 0);
    doc.GetElements() = {timer, gate};
    const auto monitorNames = [](EDFB_CElt* block) {
        std::vector<std::string> names;
        for (EDFB_CElt* pin : block->OutputPins())
            names.push_back(static_cast<EDFB_CEltMonitor*>(pin)->GetMonitorName());
        return names;
    };
    ASSERT_EQ(monitorNames(timer),
              (std::vector<std::string>{"__Inst0TON.Q@Main", "__Inst0TON.ET@Main"}));

    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_EQ(monitorNames(timer),
              (std::vector<std::string>{"__Inst1TON.Q@Main", "__Inst1TON.ET@Main"}));
    EXPECT_EQ(monitorNames(gate), (std::vector<std::string>{"__MO_2"}));
    EXPECT_NE(zamtest::ReadText(main).find(
                  "X=TON\r\nT=TON\r\n@BOX:2,P=(60,10),S=(15,10),C=(2,1),X=AND\r\nT=0\r\n"),
              std::string::npos);
}

TEST_F(FbdDocumentTest, SaveThatCannotWriteKeepsTheDocumentModifiedAndSaysWhy) {
    const std::string main = AddMain();
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    doc.SetPOUKind(1);
    // An edit the history holds.
    doc.GetUndoRedo().Push(EDFB_CMD_MOVE, {doc.GetElements()[1]}, QPoint(-10, 0));
    doc.SetModifiedFlag(true);
    ASSERT_EQ(::chmod(main.c_str(), 0444), 0);

    EXPECT_FALSE(doc.OnSaveDocument(main));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_EQ(doc.GetUndoRedo().UndoCount(), 1u);
    EXPECT_FALSE(doc.GetSaveFailure().empty());
    EXPECT_EQ(zamtest::ReadText(main), Golden());
    EXPECT_FALSE(std::filesystem::exists(main + ".saving~"));
    ASSERT_EQ(messages_.Entries().size(), 1u);
    EXPECT_NE(messages_.Entries()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_EQ(messages_.Entries()[0].flags & um::MB_ICONMASK, um::MB_ICONERROR);
    const std::string folder = install_->SampleProject();
    EXPECT_EQ(Hooks(), "ProHookBeforeSavePOU|" + folder + "|1|Main|FBD\n");
    ::chmod(main.c_str(), 0644);
}

TEST_F(FbdDocumentTest, Iec61499CopyIsReadAndSavedInPlaceOfTheSource) {
    const std::string main = AddMain();
    std::string copy = Golden();
    copy.replace(copy.find("NextId=3"), 8, "NextId=8");
    const std::string copyPath = Iec61499Copy("Main.stf");
    zamtest::WriteText(copyPath, copy);
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    doc.SetPOUKind(1);
    EXPECT_EQ(doc.GetIec61499DataPath(), copyPath);
    EXPECT_EQ(doc.GetNumberCounter(), 8);
    EXPECT_EQ(doc.GetPathName(), main);

    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_EQ(zamtest::ReadText(copyPath), copy);
    EXPECT_EQ(zamtest::ReadText(main), Golden());
    EXPECT_EQ(doc.GetPathName(), main);
}

TEST_F(FbdDocumentTest, Iec61499BlockOfAnUnknownTypeIsKeptWithAWarning) {
    const std::string main = AddMain();
    Sql("UPDATE POUs SET Is1499 = 1 WHERE RefPOUs = 103;");
    const std::string text =
        "PROGRAM Main\r\n#info= "
        "FBD\r\n@@NBID=1\r\n@BOX:1,P=(10,10),S=(30,45),C=(0,0,0,0),X=Cycle1\r\n"
        "T=E_NOWHERE R=Config1\\Res1\r\n#end_info\r\n#info= "
        "ID_MAX\r\nNextId=1\r\n#end_info\r\nEND_PROGRAM";
    zamtest::WriteText(main, text);
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    ASSERT_EQ(doc.GetElements().size(), 1u);
    EXPECT_EQ(doc.GetElements()[0]->GetKind(), EDFB_KIND_BLOCK1499);
    QApplication::processEvents();
    CTraceList* lines = Frame()->GetOutputBar()->GetTraceList();
    ASSERT_GE(lines->count(), 1);
    EXPECT_EQ(lines->item(lines->count() - 1)->text().toStdString(),
              "Vek:WARNING: CONFIG1\\RES1\\E_NOWHERE not found when loading Main");
    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_EQ(zamtest::ReadText(main), text);
}

// An IEC 61499 block keeps the configuration and resource its source line
// names (in any case) and is written as the project names them now: the
// type of the instance of its name in that resource, the configuration and
// resource as they are called; what the project no longer has is written
// as the block was read, with a warning.
TEST_F(FbdDocumentTest, Iec61499BlockIsWrittenAsTheProjectNamesItsInstanceAndResource) {
    const std::string main = AddMain();
    Sql("UPDATE POUs SET Is1499 = 1 WHERE RefPOUs = 103;"
        "INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, RefLocalization, "
        "\"Order\", Is1499) VALUES (104, 'E_CYCLE', 2, 3, 5, 4, 3, 1);"
        "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
        "RefAttribute, RefDirection, InitialValue, \"Order\") "
        "VALUES ('Cycle1', 2, 2, 1, 104, 3, 3, '', 1);");
    const auto source = [](const std::string& instanceLine) {
        return "PROGRAM Main\r\n#info= FBD\r\n@@NBID=1\r\n"
               "@BOX:1,P=(10,10),S=(30,45),C=(0,0,0,0),X=Cycle1\r\n" +
               instanceLine + "\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n#end_info\r\nEND_PROGRAM";
    };
    zamtest::WriteText(main, source("T=E_OLD R=CONFIG1\\RES2"));
    ASSERT_TRUE(Start(Counter()));
    CTraceList* lines = Frame()->GetOutputBar()->GetTraceList();
    {
        EDFB_CDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(main));
        ASSERT_EQ(doc.GetElements().size(), 1u);
        EXPECT_EQ(doc.GetElements()[0]->GetConfigurationReference(), 1);
        EXPECT_EQ(doc.GetElements()[0]->GetResourceReference(), 2);
        QApplication::processEvents();
        const int before = lines->count();
        doc.SetModifiedFlag(true);
        ASSERT_TRUE(doc.OnSaveDocument(main));
        EXPECT_EQ(zamtest::ReadText(main), source("T=E_CYCLE R=Config1\\Res2"));
        QApplication::processEvents();
        EXPECT_EQ(lines->count(), before);
        // The resource renamed: the block goes with it.
        Sql("UPDATE Resources SET Name = 'Res3' WHERE RefResource = 2;");
        ASSERT_TRUE(doc.OnSaveDocument(main));
        EXPECT_EQ(zamtest::ReadText(main), source("T=E_CYCLE R=Config1\\Res3"));
        // The instance gone: the type the block was read with, and a warning.
        Sql("DELETE FROM Symbols WHERE Name = 'Cycle1';");
        ASSERT_TRUE(doc.OnSaveDocument(main));
        EXPECT_EQ(zamtest::ReadText(main), source("T=E_OLD R=Config1\\Res3"));
        QApplication::processEvents();
        ASSERT_GE(lines->count(), 1);
        EXPECT_EQ(lines->item(lines->count() - 1)->text().toStdString(),
                  "Vek:WARNING: Config1\\Res3\\E_OLD not found when saving Main");
    }
    // A resource the project does not have is kept by its name.
    zamtest::WriteText(main, source("T=E_CYCLE R=Config1\\Nowhere"));
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    EXPECT_EQ(doc.GetElements()[0]->GetResourceReference(), -1);
    ASSERT_TRUE(doc.OnSaveDocument(main));
    EXPECT_EQ(zamtest::ReadText(main), source("T=E_CYCLE R=Config1\\Nowhere"));
}

// The block lists the diagram's names are resolved against: one that
// cannot be read is said, and the diagram is read all the same.
TEST_F(FbdDocumentTest, BlockListsThatCannotBeReadAreSaidAndTheDiagramIsReadAllTheSame) {
    const std::string main = AddMain();
    Sql("ALTER TABLE [Function blocks] RENAME TO [Function blocks gone];");
    ASSERT_TRUE(Start(Counter()));
    messages_.Clear();
    EDFB_CDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(main));
    EXPECT_EQ(doc.GetElements().size(), 5u);
    // (The record sets say their own reasons besides.)
    std::vector<std::string> said;
    for (const auto& entry : messages_.Entries())
        if (entry.text.size() > 8 && entry.text.compare(entry.text.size() - 8, 8, " failed!") == 0)
            said.push_back(entry.text);
    EXPECT_EQ(said, (std::vector<std::string>{"DsGetPOUFunctionBlocksForTarget failed!",
                                              "DsGetPOUFunctionBlocksStd failed!"}));
}

// A generation-3 target has only its own standard blocks: LN, a standard
// function the other targets have, names no block there.
TEST_F(FbdDocumentTest, AGeneration3TargetResolvesOnlyItsOwnStandardBlocks) {
    const std::string main = AddMain();
    zamtest::WriteText(main,
                       "PROGRAM Main\r\n#info= FBD\r\n@@NBID=2\r\n"
                       "@BOX:1,P=(20,10),S=(10,8),C=(1,1),X=LN\r\nT=0\r\n"
                       "@BOX:2,P=(40,10),S=(10,8),C=(1,1),X=SQRT\r\nT=0\r\n"
                       "#end_info\r\n#info= ID_MAX\r\nNextId=2\r\n#end_info\r\nEND_PROGRAM");
    const auto categories = [&] {
        EDFB_CDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(main));
        std::vector<int32_t> found;
        for (EDFB_CElt* element : doc.GetElements())
            if (auto* block = dynamic_cast<EDFB_CEltFB*>(element)) found.push_back(block->GetCategory());
        return found;
    };
    ASSERT_TRUE(Start(Counter()));
    EXPECT_EQ(categories(), (std::vector<int32_t>{EDFB_CEltFB::kFunction, EDFB_CEltFB::kFunction}));
    Sql("UPDATE Target SET IsVelmora3 = 1 WHERE RefTarget = 1;");
    EXPECT_EQ(categories(), (std::vector<int32_t>{0, EDFB_CEltFB::kFunction}));
}

TEST_F(FbdDocumentTest, PouUnknownToTheProjectDoesNotOpenEvenWithAnIec61499Copy) {
    const std::string ghost = Sample("Config1/Res1/Ghost.stf");
    zamtest::WriteText(ghost, Golden());
    zamtest::WriteText(Iec61499Copy("Ghost.stf"), Golden());
    ASSERT_TRUE(Start(Counter()));
    EDFB_CDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(ghost));
    EXPECT_TRUE(doc.GetElements().empty());
}

// The execution order shown on the elements is the build library's for
// the diagram: blocks and assigned variables in data-flow order, whatever
// their numbers and their order in the list. A function block with an
// input left open runs as the compiled program calls it (the input keeps
// its own value); a function with an input left open is not executable and
// shows "?" (-1).
TEST_F(FbdDocumentTest, ExecutionOrderFollowsTheDataFlow) {
    const char* const header = "PROGRAM Main\r\n#info= FBD\r\n";
    const char* const footer = "#end_info\r\n#info= ID_MAX\r\nNextId=4\r\n#end_info\r\nEND_PROGRAM";
    struct Case {
        const char* what;
        std::string records;
        std::vector<std::pair<int32_t, int32_t>> orders;  // element number, order
    } cases[] = {
        {"the timer instance then the lamp",
         "@@NBID=4\r\n@BOX:1,P=(48,0),S=(10,8),C=(2,2),X=Delay\r\nT=Delay\r\n"
         "@VAR:2,P=(5,12),S=(8,2),C=(1,1),X=Start\r\n@VAR:3,P=(40,12),S=(8,2),C=(1,1),X=Lamp\r\n"
         "@VAR:4,P=(5,17),S=(8,2),C=(1,1),X=T#1s\r\n"
         "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(4,0),T=(1,1)\r\nP=(\r\n"
         "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\r\nP=(\r\n",
         {{1, 1}, {2, 0}, {3, 2}, {4, 0}}},
        {"the inverter before the AND it feeds, though listed after it",
         "@@NBID=4\r\n@BOX:1,P=(40,10),S=(15,10),C=(2,1),X=AND\r\nT=0\r\n"
         "@BOX:2,P=(20,5),S=(15,10),C=(1,1),X=NOT\r\nT=0\r\n"
         "@VAR:3,P=(0,10),S=(8,2),C=(1,1),X=Start\r\n@VAR:4,P=(70,10),S=(8,2),C=(1,1),X=Lamp\r\n"
         "@ARC:D=0,Z=(0,0),F=(3,0),T=(2,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\r\nP=(\r\n"
         "@ARC:D=0,Z=(0,0),F=(3,0),T=(1,1)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(1,0),T=(4,0)\r\nP=(\r\n",
         {{2, 1}, {1, 2}, {4, 3}, {3, 0}}},
        {"a plain assignment",
         "@@NBID=2\r\n@VAR:1,P=(0,10),S=(8,2),C=(1,1),X=Start\r\n"
         "@VAR:2,P=(30,10),S=(8,2),C=(1,1),X=Lamp\r\n"
         "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(\r\n",
         {{2, 1}, {1, 0}}},
        {"a timer whose preset is left open", "", {{1, 1}, {2, 0}, {3, 2}}},
        {"an AND with its second input left open",
         "@@NBID=3\r\n@BOX:1,P=(20,10),S=(15,10),C=(2,1),X=AND\r\nT=0\r\n"
         "@VAR:2,P=(0,10),S=(8,2),C=(1,1),X=Start\r\n@VAR:3,P=(50,10),S=(8,2),C=(1,1),X=Lamp\r\n"
         "@ARC:D=0,Z=(0,0),F=(2,0),T=(1,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\r\nP=(\r\n",
         {{1, -1}, {2, 0}, {3, 1}}},
    };
    const std::string main = AddMain();
    ASSERT_TRUE(Start(Counter()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zamtest::WriteText(main, c.records.empty() ? Golden() : header + c.records + footer);
        EDFB_CDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(main));
        const auto ordered = std::count_if(c.orders.begin(), c.orders.end(),
                                           [](const auto& o) { return o.second > 0; });
        EXPECT_EQ(doc.ComputeExecutionOrder(), ordered);
        for (const auto& [number, order] : c.orders) {
            const EDFB_CElt* element = EDFB_CDoc::FindElementByNumber(number, doc.GetElements());
            ASSERT_NE(element, nullptr) << number;
            EXPECT_EQ(element->GetExecutionOrder(), order) << element->GetName();
        }
    }
}

// An AND and an OR feeding each other: with symbol monitoring the build
// keeps the operators' results in memories, which counts them twice in
// the loop's depths; the order shown follows the POU's setting as the
// build does, and in both settings each variable follows its operator.
TEST_F(FbdDocumentTest, ExecutionOrderFollowsThePousSymbolMonitoring) {
    const std::string main = AddMain();
    zamtest::WriteText(main,
                       "PROGRAM Main\r\n#info= FBD\r\n@@NBID=6\r\n"
                       "@BOX:1,P=(48,0),S=(16,12),C=(2,1),X=AND\r\nT=0\r\n"
                       "@BOX:2,P=(96,48),S=(16,12),C=(2,1),X=OR\r\nT=0\r\n"
                       "@VAR:3,P=(144,0),S=(16,12),C=(1,1),X=Lamp\r\n"
                       "@VAR:4,P=(144,48),S=(16,12),C=(1,1),X=Start\r\n"
                       "@VAR:5,P=(0,0),S=(16,12),C=(0,1),X=TRUE\r\n"
                       "@VAR:6,P=(48,60),S=(16,12),C=(0,1),X=FALSE\r\n"
                       "@ARC:D=0,Z=(0,0),F=(5,0),T=(1,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(2,0),T=(1,1)\r\nP=(\r\n"
                       "@ARC:D=0,Z=(0,0),F=(1,0),T=(2,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(6,0),T=(2,1)\r\nP=(\r\n"
                       "@ARC:D=0,Z=(0,0),F=(1,0),T=(3,0)\r\nP=(\r\n@ARC:D=0,Z=(0,0),F=(2,0),T=(4,0)\r\nP=(\r\n"
                       "#end_info\r\n#info= ID_MAX\r\nNextId=7\r\n#end_info\r\nEND_PROGRAM");
    ASSERT_TRUE(Start(Counter()));
    for (const bool monitoring : {false, true}) {
        SCOPED_TRACE(monitoring ? "symbol monitoring" : "no symbol monitoring");
        Sql(std::string("UPDATE POUs SET GenerateSymbMon = ") + (monitoring ? "1" : "0") + " WHERE RefPOUs = 103;");
        EDFB_CDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(main));
        EXPECT_EQ(doc.ComputeExecutionOrder(), 4);
        std::vector<int32_t> orders;
        for (int32_t number = 1; number <= 4; ++number)
            orders.push_back(EDFB_CDoc::FindElementByNumber(number, doc.GetElements())->GetExecutionOrder());
        EXPECT_EQ(orders, (std::vector<int32_t>{1, 3, 2, 4}));
    }
}

// The history of the Main diagram, with a drawing context as a view
// gives one.
class FbdUndoTest : public FbdDocumentTest {
protected:
    void SetUp() override {
        FbdDocumentTest::SetUp();
        const std::string main = AddMain();
        ASSERT_TRUE(Start(Counter()));
        ASSERT_TRUE(doc_.OnOpenDocument(main));
        ctx_.SetElementList(&doc_.GetElements());
        doc_.SetContext(&ctx_);
        ton_ = doc_.GetElements()[0];
        start_ = doc_.GetElements()[1];
        lamp_ = doc_.GetElements()[2];
        startLink_ = static_cast<EDFB_CLnk*>(doc_.GetElements()[3]);
        lampLink_ = static_cast<EDFB_CLnk*>(doc_.GetElements()[4]);
    }
    void TearDown() override {
        doc_.SetContext(nullptr);
        FbdDocumentTest::TearDown();
    }
    QPoint Position(EDFB_CElt* element) const {
        QPoint p;
        element->GetPosition(p);
        return p;
    }
    // The link starts on the output pin of `from` and ends on the input pin
    // `pin` of `to`, both pins listing it, and its ends lie on the pins'
    // attach points.
    void ExpectLinked(EDFB_CLnk* link, EDFB_CElt* from, EDFB_CElt* to, std::size_t pin) {
        ASSERT_NE(link->GetSource(), nullptr);
        ASSERT_NE(link->GetDestination(), nullptr);
        EXPECT_EQ(link->GetSource(), from->FirstOutputPin());
        EXPECT_EQ(link->GetDestination(), to->InputPins().at(pin));
        EXPECT_TRUE(link->GetSource()->HasDownstream(link));
        EXPECT_TRUE(link->GetDestination()->HasUpstream(link));
        QPoint start, end;
        link->GetSource()->GetConnectionPoint(link, start);
        link->GetDestination()->GetConnectionPoint(link, end);
        ASSERT_GE(link->Points().size(), 2u);
        EXPECT_EQ(link->Points().front(), start);
        EXPECT_EQ(link->Points().back(), end);
    }
    bool InDiagram(EDFB_CElt* element) {
        const EDFB_CEltList& list = doc_.GetElements();
        return std::find(list.begin(), list.end(), element) != list.end();
    }

    EDFB_CDoc doc_;
    EDFBCtx ctx_;
    EDFB_CElt* ton_ = nullptr;
    EDFB_CElt* start_ = nullptr;
    EDFB_CElt* lamp_ = nullptr;
    EDFB_CLnk* startLink_ = nullptr;
    EDFB_CLnk* lampLink_ = nullptr;
};

TEST_F(FbdUndoTest, MoveUndoneAndRedoneAlternatesAndTheLinkFollows) {
    // Dragged 10 units right; the record holds the reverse of the move.
    start_->MoveBy(10, 0);
    start_->UpdateLinks(ctx_);
    doc_.GetUndoRedo().Push(EDFB_CMD_MOVE, {start_}, QPoint(-10, 0));
    EXPECT_TRUE(doc_.CanUndo());

    EXPECT_TRUE(doc_.IsCommandEnabled(57643));
    EXPECT_FALSE(doc_.IsCommandEnabled(57644));
    EXPECT_TRUE(doc_.OnCommand(57643));
    EXPECT_EQ(Position(start_), QPoint(5, 12));
    ExpectLinked(startLink_, start_, ton_, 0);
    EXPECT_FALSE(doc_.CanUndo());
    EXPECT_TRUE(doc_.CanRedo());
    EXPECT_FALSE(doc_.IsCommandEnabled(57643));
    EXPECT_TRUE(doc_.IsCommandEnabled(57644));

    EXPECT_TRUE(doc_.OnCommand(57644));
    EXPECT_EQ(Position(start_), QPoint(15, 12));
    ExpectLinked(startLink_, start_, ton_, 0);
    ASSERT_EQ(doc_.GetUndoRedo().UndoCount(), 1u);
    doc_.OnEditUndo();
    EXPECT_EQ(Position(start_), QPoint(5, 12));
}

TEST_F(FbdUndoTest, ResizeAndRenameAreExchangedBackAndForth) {
    ton_->SetSize(QSize(15, 12));
    doc_.GetUndoRedo().Push(EDFB_CMD_RESIZE, {ton_}, QPoint(20, 10), QPoint(10, 8));
    start_->SetName("Go");
    doc_.GetUndoRedo().Push(EDFB_CMD_TEXTS, {start_}, {}, {}, 0, "Start");

    QSize size;
    doc_.OnEditUndo();
    EXPECT_EQ(start_->GetName(), "Start");
    ton_->GetSize(size);
    EXPECT_EQ(size, QSize(15, 12));
    doc_.OnEditUndo();
    ton_->GetSize(size);
    EXPECT_EQ(size, QSize(10, 8));
    EXPECT_EQ(Position(ton_), QPoint(20, 10));
    ExpectLinked(startLink_, start_, ton_, 0);
    ExpectLinked(lampLink_, ton_, lamp_, 0);

    doc_.OnEditRedo();
    ton_->GetSize(size);
    EXPECT_EQ(size, QSize(15, 12));
    doc_.OnEditRedo();
    EXPECT_EQ(start_->GetName(), "Go");
    EXPECT_FALSE(doc_.CanRedo());
}

// Undoing a resize by the right edge puts the block's output back where it
// was, and the link from it starts there again; Redo takes both out again.
TEST_F(FbdUndoTest, UndoingAResizeLaysThePinsOutForTheSizeItGivesBack) {
    QPoint before, widened;
    ton_->FirstOutputPin()->GetConnectionPoint(lampLink_, before);
    QSize size;
    ton_->GetSize(size);
    ton_->SetSize(size + QSize(6, 0));
    ton_->LayoutPins();
    ton_->UpdateLinks(ctx_);
    ton_->FirstOutputPin()->GetConnectionPoint(lampLink_, widened);
    ASSERT_EQ(widened, before + QPoint(6, 0));
    doc_.GetUndoRedo().Push(EDFB_CMD_RESIZE, {ton_}, Position(ton_), QPoint(size.width(), size.height()));

    doc_.OnEditUndo();
    QPoint now;
    ton_->FirstOutputPin()->GetConnectionPoint(lampLink_, now);
    EXPECT_EQ(now, before);
    EXPECT_EQ(lampLink_->Points().front(), before);
    doc_.OnEditRedo();
    ton_->FirstOutputPin()->GetConnectionPoint(lampLink_, now);
    EXPECT_EQ(now, widened);
    EXPECT_EQ(lampLink_->Points().front(), widened);
}

TEST_F(FbdUndoTest, BlockChangeExchangesTheBlockWithItsSavedStateAndKeepsItsLinks) {
    doc_.GetUndoRedo().Push(EDFB_CMD_EXCHANGE, {ton_});
    ton_->SetName("TP");
    ton_->SetSize(QSize(12, 14));

    doc_.OnEditUndo();
    QSize size;
    ton_->GetSize(size);
    EXPECT_EQ(ton_->GetName(), "TON");
    EXPECT_EQ(size, QSize(10, 8));
    EXPECT_EQ(doc_.GetElements()[0], ton_);
    ExpectLinked(startLink_, start_, ton_, 0);
    ExpectLinked(lampLink_, ton_, lamp_, 0);
    EXPECT_EQ(ton_->InputPins().size(), 2u);

    doc_.OnEditRedo();
    ton_->GetSize(size);
    EXPECT_EQ(ton_->GetName(), "TP");
    EXPECT_EQ(size, QSize(12, 14));
    ExpectLinked(startLink_, start_, ton_, 0);
    ExpectLinked(lampLink_, ton_, lamp_, 0);
}

TEST_F(FbdUndoTest, DeletedVariableAndItsLinkComeBackAndGoAgain) {
    EDFB_CEltList removed;
    lamp_->TransferConnected(doc_.GetElements(), removed);
    ASSERT_EQ(removed.size(), 2u);  // Lamp and the link it took along
    doc_.GetUndoRedo().Push(EDFB_CMD_DELETE, removed);
    EXPECT_FALSE(InDiagram(lamp_));
    EXPECT_FALSE(InDiagram(lampLink_));
    EXPECT_FALSE(ton_->FirstOutputPin()->HasDownstream(lampLink_));

    doc_.OnEditUndo();
    EXPECT_TRUE(InDiagram(lamp_));
    EXPECT_TRUE(InDiagram(lampLink_));
    ExpectLinked(lampLink_, ton_, lamp_, 0);

    doc_.OnEditRedo();
    EXPECT_FALSE(InDiagram(lamp_));
    EXPECT_FALSE(ton_->FirstOutputPin()->HasDownstream(lampLink_));
    // The record on the undo list owns Lamp and its link now: clearing the
    // history frees them once (the sanitizers check).
    doc_.GetUndoRedo().Clear();
}

TEST_F(FbdUndoTest, UndoneInsertIsFreedByTheNextEditAndGroupsUndoTogether) {
    auto* added = new EDFB_CEltVariable(0, "Extra", 5, 30, 25, 5);
    doc_.GetElements().push_back(added);
    doc_.GetUndoRedo().Push(EDFB_CMD_INSERT, {added}, {}, {}, 1);
    start_->MoveBy(0, 20);
    doc_.GetUndoRedo().Push(EDFB_CMD_MOVE, {start_}, QPoint(0, -20));

    // The insert is grouped with the move pushed after it: one step undoes
    // both.
    EXPECT_EQ(doc_.GetUndoRedo().Undo(), 0);
    EXPECT_FALSE(InDiagram(added));
    EXPECT_EQ(Position(start_), QPoint(5, 12));
    EXPECT_EQ(doc_.GetUndoRedo().RedoCount(), 2u);
    EXPECT_EQ(doc_.GetUndoRedo().Redo(), 0);
    EXPECT_TRUE(InDiagram(added));
    EXPECT_EQ(Position(start_), QPoint(5, 32));

    doc_.GetUndoRedo().Undo();
    // A new edit empties the redo list; the undone insert's variable goes
    // with it.
    lamp_->SetName("Light");
    doc_.GetUndoRedo().Push(EDFB_CMD_TEXTS, {lamp_}, {}, {}, 0, "Lamp");
    EXPECT_EQ(doc_.GetUndoRedo().RedoCount(), 0u);
    EXPECT_FALSE(doc_.CanRedo());
}

TEST_F(FbdUndoTest, SaveEmptiesTheHistory) {
    doc_.SetPOUKind(1);
    start_->SetName("Go");
    doc_.GetUndoRedo().Push(EDFB_CMD_TEXTS, {start_}, {}, {}, 0, "Start");
    ASSERT_TRUE(doc_.OnSaveDocument(doc_.GetPathName()));
    EXPECT_FALSE(doc_.CanUndo());
    EXPECT_EQ(doc_.GetUndoRedo().UndoCount(), 0u);
    EXPECT_NE(
        zamtest::ReadText(doc_.GetPathName()).find("@VAR:2,P=(5,12),S=(8,2),C=(1,1),X=Go\r\n"),
        std::string::npos);
}

}  // namespace

// Damaged diagram texts (extreme numbers and counts, lost or doubled lines,
// cut texts) pasted into a document are read without a crash, and what is
// read can be written again.
TEST(FbdDamagedText, PastedDamagedTextsAreReadSafely) {
    const std::string golden = Golden() +
                               "@BOX:4,P=(60,10),S=(30,45),C=(1,2,3,4),X=Cycle1\n"
                               "@TXT:5,P=(5,30),S=(20,20),C=(0,0),X=4{\nA\\}b\n}\n";
    EDFB_CDoc doc;
    for (uint32_t n = 0; n < 200; ++n) {
        std::vector<std::string> lines;
        std::istringstream in(plat::testsupport::MutatedText(golden, n));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        EDFB_CEltList pasted;
        doc.ReadElements(lines, pasted);
        doc.WriteElements(pasted);
        for (EDFB_CElt* element : pasted) delete element;
    }
}
