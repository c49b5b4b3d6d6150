// Programs: first and last lines, source files per language, the save of new
// and renamed POUs, IEC 61499 shared sources, setters and passwords.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "shared/protect/QzCCryptFile.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/testsupport/LinearGrowth.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
using zam_test::ModelFixture;
using zam_test::ReadAll;

namespace {

// Folders come first because an ofstream does not create them. Binary mode keeps each "\r\n" of
// the test texts as written, which the byte-for-byte comparisons with ReadAll depend on. The
// stream is a temporary, so the file is closed when the statement ends and the model can open it
// at once.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The lines of a protected or plain source read with `storedPassword` as
// key; "<locked>" when the key does not open it.
std::string ReadSource(const std::string& path, const std::string& storedPassword) {
    QzC_CCryptFile file;
    if (!file.Open(path, qzc::CFile::modeRead, nullptr, storedPassword.c_str())) return "<locked>";
    std::string text, line;
    // Lines arrive without their ends and get a bare "\n" here. That is why the expected texts of
    // protected sources use "\n", while those read with ReadAll use "\r\n".
    while (file.ReadString(line)) {
        text += line + "\n";
        line.clear();
    }
    return text;
}

TEST(ProgramLines, BeginAndEndLines) {
    struct Case {
        int section;
        const char* begin;
        const char* end;
    } const cases[] = {
        {1, "PROGRAM Main", "END_PROGRAM"},
        {2, "FUNCTION Main", "END_FUNCTION"},
        {3, "FUNCTION_BLOCK Main", "END_FUNCTION_BLOCK"},
        {0, "undefined_pou Main", "end_undefined_pou"},
        {9, "undefined_pou Main", "end_undefined_pou"},
    };
    // Sections 1 to 3 have keywords of their own. The values 0 and 9 lie on either side of that
    // range and both give the lower-case placeholder instead of an error.
    for (const Case& c : cases) {
        EXPECT_EQ(Zam_CProgram::GetBeginProgramLine(c.section, "Main"), c.begin);
        EXPECT_EQ(Zam_CProgram::GetEndProgramLine(c.section, "Main"), c.end);
    }
    // The check looks at the start of the line only. "PROGRAMX whatever" passes since no word end
    // is required, whereas a leading blank or lower case fails. The placeholder lines are
    // therefore not recognised as first or last lines, although GetBeginProgramLine and
    // GetEndProgramLine produce them.
    struct Line {
        const char* text;
        bool begin;
        bool end;
    } const lines[] = {
        {"FUNCTION_BLOCK Fb", true, false}, {"PROGRAMX whatever", true, false}, {"FUNCTION F", true, false},
        {"undefined_pou Main", false, false}, {"program Main", false, false}, {" PROGRAM Main", false, false},
        {"END_PROGRAM", false, true},        {"END_FUNCTION_BLOCK", false, true}, {"end_undefined_pou", false, false},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(Zam_CProgram::IsBeginProgramLine(l.text), l.begin) << l.text;
        EXPECT_EQ(Zam_CProgram::IsEndProgramLine(l.text), l.end) << l.text;
    }
    // With section 3, the FUNCTION_BLOCK one, language 1 makes a basic block and language 5 a
    // composite one. A first argument of 0 rules out basic, and section 1 rules out composite even
    // with language 5.
    EXPECT_EQ(Zam_CProgram::IsBasic1499(1, 3, 1), 1);
    EXPECT_EQ(Zam_CProgram::IsBasic1499(0, 3, 1), 0);
    EXPECT_EQ(Zam_CProgram::IsComposite1499(1, 3, 5), 1);
    EXPECT_EQ(Zam_CProgram::IsComposite1499(1, 1, 5), 0);
}

TEST(ProgramAlone, SettersReportOnlyChanges) {
    Zam_CProgram program(nullptr, 1, "P", "", "", 1, 0, "", 0, 0, 0, 0, 0);
    program.SetModified(0);
    // A limit of 32 counts as no change because it is what the constructor sets. The next two
    // calls pass back the value just read, so they hold whatever the defaults are.
    // IsGenerateSymbMon with an argument is a setter that returns whether the value changed, in
    // spite of its name.
    EXPECT_EQ(program.SetSfcTokensLimit(32), 0);
    EXPECT_EQ(program.IsGenerateSymbMon(program.GetGenerateSymbMon()), 0);
    EXPECT_EQ(program.SetSymbMonExtraBytes(program.GetSymbMonExtraBytes()), 0);
    EXPECT_EQ(program.IsModified(), 0);
    EXPECT_EQ(program.GetState(), ZAM_STATE_CONSTRUCTED);

    // A real change, 32 to 40, returns 1, sets the modified flag and moves the state from
    // constructed to properties changed. The calls above must leave both untouched, otherwise
    // these checks would prove nothing.
    EXPECT_EQ(program.SetSfcTokensLimit(40), 1);
    EXPECT_EQ(program.GetSfcTokensLimit(), 40);
    EXPECT_EQ(program.IsModified(), 1);
    EXPECT_EQ(program.GetState(), ZAM_STATE_PROPERTIES_CHANGED);
    EXPECT_EQ(program.IsGenerateSymbMon(!program.GetGenerateSymbMon()), 1);
    EXPECT_EQ(program.SetSymbMonExtraBytes(7), 1);
}

TEST(ProgramAlone, ModifyPositionInsertsAfterTheGivenSibling) {
    Zam_CTreeTitle title(nullptr, "Programs", ZAM_SECTION_PROGRAMS);
    Zam_CTreeTitle other(nullptr, "Functions", ZAM_SECTION_FUNCTIONS);
    Zam_CProgram* p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = new Zam_CProgram(&title, i + 1, "P" + std::to_string(i), "", "", 2, 0, "", 0, 0, 0, 0, 0);
        title.AddChildren(p[i]);
    }
    // Joining the names into one string checks order and number of children in a single
    // comparison. The static_cast holds because only programs are added to these two titles.
    auto order = [](const Zam_CNode& node) {
        std::string names;
        for (Zam_CNode* child : node.GetChildren()) names += static_cast<Zam_CProjectElement*>(child)->GetName();
        return names;
    };
    // Starting from P0 P1 P2, P2 is taken out and put back right after P0. A null sibling, as in
    // the next call, means the first place: P1 goes in front and gives P1 P0 P2.
    p[2]->ModifyPosition(&title, p[0]);
    EXPECT_EQ(order(title), "P0P2P1");
    p[1]->ModifyPosition(&title, nullptr);
    EXPECT_EQ(order(title), "P1P0P2");
    // A move to another title removes the program from the old list and changes its parent as
    // well, so it never appears under both.
    p[0]->ModifyPosition(&other, nullptr);
    EXPECT_EQ(order(title), "P1P2");
    EXPECT_EQ(order(other), "P0");
    EXPECT_EQ(p[0]->GetParent(), &other);
    // P2 was itself moved only by the first call. Its flag is still set after the later moves of
    // its siblings.
    EXPECT_EQ(p[2]->IsPositionModified(), 1);
}

class ProgramTest : public zam_test::ResourceProjectFixture {
protected:
    void SetUp() override {
        // An ASSERT that fails inside the base SetUp leaves only that function. The macro makes
        // this one stop too, before it builds dir_ from a folder that may not have been set up.
        ASSERT_NO_FATAL_FAILURE(ResourceProjectFixture::SetUp());
        dir_ = folder_ + "/Config1/Resource1";
    }
    // A new POU under the resource's title of that section, saved.
    Zam_CProgram* NewPOU(Zam_CResource* resource, int section, const std::string& name, int32_t language,
                         int kind = 0, int32_t group = 0, bool save = true) {
        Zam_CProjectElement* title = resource->FindTitleType(section);
        // An EXPECT is used because the ASSERT macros contain a plain return and do not compile in
        // a function that returns a value.
        EXPECT_NE(title, nullptr);
        auto* program = new Zam_CProgram(title, name, language, kind, group);
        // The constructor is given the title as parent, but the title's child list is filled
        // separately here. The order is add, Create, then save. With `save` false the caller can
        // still change settings that have to be in place when the source is first written, as the
        // password test does.
        title->AddChildren(program);
        program->Create();
        if (save) program->SaveElement(project_, false, false);
        return program;
    }
    int32_t RowsNamed(const std::string& name) {
        // The count covers every resource of the project and ignores case: "shared" finds the row
        // "Shared". Ordinary programs are counted as well, despite the method's name, as the check
        // on "Psfc" shows.
        return Zam_CProgram::NumberOfSpecific1499ProgramsInProject(project_, name);
    }
    std::string dir_;
};

TEST_F(ProgramTest, NewSourcesHaveTheSkeletonOfTheirLanguage) {
    // Languages 3, 4 and 5 get an #info block naming the language, language 2 only the first and
    // last lines, and language 1 a chart with a transition into its initial step. The keywords
    // follow the section and not the language, so the rows mix both.
    struct Case {
        int section;
        const char* name;
        int32_t language;
        const char* body;
    } const cases[] = {
        {1, "Pil", 3, "PROGRAM Pil\r\n#info= IL\r\n#end_info\r\nEND_PROGRAM\r\n"},
        {2, "Fld", 4, "FUNCTION Fld\r\n#info= LD\r\n#end_info\r\nEND_FUNCTION\r\n"},
        {3, "Bfbd", 5, "FUNCTION_BLOCK Bfbd\r\n#info= FBD\r\n#end_info\r\nEND_FUNCTION_BLOCK\r\n"},
        {1, "Pst", 2, "PROGRAM Pst\r\nEND_PROGRAM\r\n"},
        {1, "Psfc", 1,
         "PROGRAM Psfc\r\nTRANSITION\r\n__GT0\r\nFROM\r\nTO S1:\r\nEND_TRANSITION\r\nINITIAL_STEP S1 :\r\n\r\n"
         "#info= COORD\r\n[ 48 , 12 ]\r\n#end_info\r\n\r\nEND_STEP\r\nEND_PROGRAM\r\n"},
    };
    for (const Case& c : cases) {
        Zam_CProgram* program = NewPOU(resource_, c.section, c.name, c.language);
        EXPECT_EQ(program->IsStored(), 1) << c.name;
        EXPECT_EQ(program->GetFolderName(), c.name);
        EXPECT_EQ(ReadAll(dir_ + "/" + c.name + ".stf"), c.body) << c.name;
    }
    EXPECT_EQ(RowsNamed("Psfc"), 1);
}

TEST_F(ProgramTest, SfcUnderGeneration3StartsWithGS1AndGroupMinusOneHasNoFile) {
    // The setting must precede NewPOU, since the skeleton is written during the save. The initial
    // step is then GS1, where the chart of the previous test has S1, and both places that name it
    // have to agree.
    project_->FindConfig("Config1")->SetVelmora3(1);
    NewPOU(resource_, 1, "Gsfc", 1);
    const std::string text = ReadAll(dir_ + "/Gsfc.stf");
    EXPECT_NE(text.find("TO GS1:\r\n"), std::string::npos);
    EXPECT_NE(text.find("INITIAL_STEP GS1 :\r\n"), std::string::npos);

    // The last argument is the POU group. With -1 the element gets its database row but no source,
    // even though language 2 would otherwise produce a file.
    Zam_CProgram* group = NewPOU(resource_, 1, "Folder", 2, 0, -1);
    EXPECT_EQ(group->IsStored(), 1);
    EXPECT_FALSE(fs::exists(dir_ + "/Folder.stf"));
}

TEST_F(ProgramTest, FbdProgramNamedLikeAnIec61499PouIsRenamedThroughTheDialog) {
    // The IEC 61499 POU lives in another resource: only the clash check
    // (not the database's own name check) can see it.
    Zam_CResource* other = project_->AddResource(Zam_SPoint{-1, -1}, project_->FindConfig("Config1"));
    ASSERT_NE(other, nullptr);
    // The resource is saved before its POU, because a POU row refers to its resource through
    // RefResource.
    other->SaveElement(project_, false, false);
    NewPOU(other, 1, "Shared", 5, 1);
    ASSERT_TRUE(fs::exists(folder_ + "/DATA_IEC61499/Shared.stf"));
    // Answers are used up in order: cancelling brings the dialog back, then OK with "Local" is
    // accepted. That makes the two messages counted below. The clash is found although "SHARED"
    // and "Shared" differ in case.
    workbench_.answers.push_back({usermsg::IDCANCEL, "", 0});  // shown again
    workbench_.answers.push_back({usermsg::IDOK, "Local", 0});
    Zam_CProgram* fbd = NewPOU(resource_, 1, "SHARED", 5);
    EXPECT_EQ(workbench_.shownMessages.size(), 2u);
    EXPECT_EQ(fbd->GetName(), "Local");
    EXPECT_EQ(fbd->IsStored(), 1);
    EXPECT_TRUE(fs::exists(dir_ + "/Local.stf"));
    EXPECT_EQ(RowsNamed("Local"), 1);

    // Nobody answers: the POU is not kept in the database.
    Zam_CProgram* refused = NewPOU(resource_, 1, "shared", 5);
    EXPECT_EQ(refused->IsStored(), 0);
    // With the queue empty the dialog appears once more, raising the count from 2 to 3, and the
    // save is given up. The element object still exists afterwards, but IsStored is 0.
    EXPECT_EQ(RowsNamed("shared"), 1);  // the IEC 61499 one only
    EXPECT_EQ(workbench_.shownMessages.size(), 3u);
}

// The IEC 61499 name check of a new FBD program reads the POUs of its name,
// not every POU of the project: adding programs takes as long beside four
// times as many other POUs.
TEST_F(ProgramTest, AddingFbdProgramsTakesNoLongerBesideMorePOUs) {
    Ruk_CDataServer& server = *project_->GetDataServer();
    const int32_t resource = resource_->GetReference();
    int added = 0;
    // Each call first removes the rows of the previous one, so 3000 and 12000 are totals and do
    // not add up. Rows go straight into the table without model elements, which means that only
    // the database grows between measurements.
    const auto secondsBeside = [&](int others) {
        std::string sql = "DELETE FROM [POUs] WHERE [Name] LIKE 'Other%';";
        for (int i = 0; i < others; ++i)
            sql += "INSERT INTO [POUs] ([Name], [RefResource], [RefPOUtype], [RefLanguage]) VALUES ('Other" +
                   std::to_string(i) + "', " + std::to_string(resource) + ", 1, 2);";
        // All inserts share one transaction, and they run before the clock starts, so only the
        // adding of the 40 programs is timed.
        server.GetDatabase()->Execute("BEGIN;" + sql + "COMMIT;");
        return plat::testsupport::SecondsOf([&] {
            // The counter runs on across calls because the names must stay unique. Repeating
            // "Fbd0" would bring in the name clash handling and distort the timing.
            for (int i = 0; i < 40; ++i) NewPOU(resource_, 1, "Fbd" + std::to_string(added++), 5);
        });
    };
    double once = 0, fourTimes = 0;
    // Up to three pairs are measured and the first good one ends the loop, so a short stall of the
    // machine does not fail the test. Work that grew with the rows would come near a factor of 4.
    // With 0.5 s beside 3000 rows, the larger run must stay below 1.0 s.
    for (int pair = 0; pair < 3; ++pair) {
        once = secondsBeside(3000);
        fourTimes = secondsBeside(12000);
        if (fourTimes < 2 * once) break;
    }
    RecordProperty("seconds", std::to_string(once) + " / " + std::to_string(fourTimes));
    EXPECT_LT(fourTimes, 2 * once) << once << " s beside 3000 POUs, " << fourTimes << " s beside 12000";
}

TEST_F(ProgramTest, ExistingSharedIec61499SourceIsKept) {
    const std::string shared = folder_ + "/DATA_IEC61499/Kept.stf";
    // The file is there before any row refers to it. Saving the new POU must leave it alone, as
    // writing the skeleton would wipe out the body.
    Write(shared, "PROGRAM Kept\r\n(* body *)\r\nEND_PROGRAM\r\n");
    Zam_CProgram* program = NewPOU(resource_, 1, "Kept", 5, 1);
    EXPECT_EQ(program->IsStored(), 1);
    EXPECT_EQ(ReadAll(shared), "PROGRAM Kept\r\n(* body *)\r\nEND_PROGRAM\r\n");
    EXPECT_FALSE(fs::exists(dir_ + "/Kept.stf"));
}

TEST_F(ProgramTest, RenameRewritesTheFirstAndLastLinesAndKeepsTheBody) {
    Zam_CProgram* program = NewPOU(resource_, 3, "Old", 2);
    // The skeleton from the first save is replaced with a real body, so the test can tell a
    // rewrite of the two outer lines from a newly written skeleton, which would lose the lines
    // between them.
    Write(dir_ + "/Old.stf", "FUNCTION_BLOCK Old\r\nVAR x : INT; END_VAR\r\nx := 1;\r\nEND_FUNCTION_BLOCK\r\n");
    Write(dir_ + "/Old.bak", "other file of the POU");
    const std::string renamed = "Fresh";
    // The new name is passed by pointer, and a null pointer stands for the argument not given.
    // Files and rows are looked at only after the save that follows.
    program->Modify(&renamed, nullptr);
    program->SaveElement(project_, false, false);

    EXPECT_EQ(ReadAll(dir_ + "/Fresh.stf"), "FUNCTION_BLOCK Fresh\r\nVAR x : INT; END_VAR\r\nx := 1;\r\nEND_FUNCTION_BLOCK\r\n");
    EXPECT_FALSE(fs::exists(dir_ + "/Old.stf"));
    EXPECT_FALSE(fs::exists(dir_ + "/Old.bak"));
    EXPECT_EQ(program->GetFolderName(), "Fresh");
    EXPECT_EQ(RowsNamed("Fresh"), 1);
    EXPECT_EQ(RowsNamed("Old"), 0);
    // The event carries the old name, so a receiver can find what it still keeps under "Old". The
    // loop scans all events because others may surround this one.
    bool renamedMessage = false;
    for (const auto& event : workbench_.events)
        if (event.message == ZAM_MAIN_ELEMENT_RENAMED && event.text == "Old") renamedMessage = true;
    EXPECT_TRUE(renamedMessage);
}

TEST_F(ProgramTest, SharedIec61499SourceStaysWhileAnotherResourceUsesIt) {
    Zam_CResource* other = project_->AddResource(Zam_SPoint{-1, -1}, project_->FindConfig("Config1"));
    ASSERT_NE(other, nullptr);
    other->SaveElement(project_, false, false);
    Zam_CProgram* first = NewPOU(resource_, 1, "Net", 5, 1);
    Zam_CProgram* second = NewPOU(other, 1, "Net", 5, 1);
    ASSERT_EQ(first->IsStored(), 1);
    ASSERT_EQ(second->IsStored(), 1);
    const std::string shared = folder_ + "/DATA_IEC61499/Net.stf";
    ASSERT_TRUE(fs::exists(shared));
    ASSERT_EQ(RowsNamed("Net"), 2);

    first->Delete();
    // While two rows are named "Net" the shared file has to survive, since the second program
    // still reads it. The call with the flags swapped then takes the row away, 2 down to 1.
    first->RemoveElement(project_, false, true);
    EXPECT_TRUE(fs::exists(shared));
    first->RemoveElement(project_, true, false);
    EXPECT_EQ(RowsNamed("Net"), 1);

    second->Delete();
    // Now the only row left is the program's own, which does not keep the file alive, so the same
    // call that spared the file above deletes it.
    second->RemoveElement(project_, false, true);
    EXPECT_FALSE(fs::exists(shared));
}

TEST_F(ProgramTest, ResourcePasswordLocksItsProgramsAndAChangeReprotectsTheSource) {
    // A resource read with a password: locked until the password is entered.
    const std::string stored = Zam_PasswordStoredForm("res");
    auto* locked = new Zam_CResource(project_->FindConfig("Config1"), 99, "Locked", "", "", "", 50,
                                     Zam_SPoint{0, 0}, stored, "", 0, 0, 0);
    project_->FindConfig("Config1")->AddChildren(locked);
    locked->Create();
    auto* inner = new Zam_CProgram(locked->FindTitleType(1), 98, "Inner", "", "", 2, 0, "", 1, 0, 0, 0, 0);
    locked->FindTitleType(1)->AddChildren(inner);
    EXPECT_EQ(locked->IsLockedByPassword(), 1);
    EXPECT_EQ(inner->IsLockedByPassword(), 1);
    // A wrong password returns 0 and changes nothing. The right one returns 1 for the resource,
    // and the program is then given it in a call of its own before its lock is checked.
    EXPECT_EQ(locked->SetEnteredPassword("wrong", 0), 0);
    EXPECT_EQ(inner->IsLockedByPassword(), 1);
    EXPECT_EQ(locked->SetEnteredPassword("res", 0), 1);
    inner->SetEnteredPassword("res", 0);
    EXPECT_EQ(inner->IsLockedByPassword(), 0);

    // A program of a protected resource gets a protected source; a new
    // resource password protects it again under the new one.
    resource_->SetPassword("first", 0);
    resource_->SaveElement(project_, false, false);
    Zam_CProgram* program = NewPOU(resource_, 1, "Secret", 2, 0, 0, false);
    // This has to happen before the first save, which is why NewPOU was told not to save. The
    // skeleton is then protected from the start.
    program->UsesPasswordOfParent(0);
    program->SaveElement(project_, false, false);
    const std::string source = dir_ + "/Secret.stf";
    EXPECT_EQ(ReadSource(source, ""), "<locked>");
    EXPECT_EQ(ReadSource(source, Zam_PasswordStoredForm("first")), "PROGRAM Secret\nEND_PROGRAM\n");

    resource_->SetPassword("second", 0);
    // Changing the resource's password marks the program as modified although nothing in the
    // program was edited. Its source depends on that password, and the save below encrypts it
    // under the new one, after which the old key no longer opens it.
    EXPECT_EQ(program->IsModified(), 1);
    resource_->SaveElement(project_, false, false);
    program->SaveElement(project_, false, false);
    EXPECT_EQ(ReadSource(source, Zam_PasswordStoredForm("first")), "<locked>");
    EXPECT_EQ(ReadSource(source, Zam_PasswordStoredForm("second")), "PROGRAM Secret\nEND_PROGRAM\n");

    // Without a password the source becomes plain again.
    resource_->SetPassword("", 0);
    // The resource is not saved in between this time. The program's save goes by the password that
    // the resource holds in memory.
    program->SaveElement(project_, false, false);
    EXPECT_EQ(ReadSource(source, ""), "PROGRAM Secret\nEND_PROGRAM\n");
}

}  // namespace
