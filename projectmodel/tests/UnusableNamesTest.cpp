// Names read from a project database that cannot be one path component: the
// project opens, the user is told once per element, and nothing outside the
// project is created, renamed, moved or deleted through them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/tests/ModelFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace zam_test;

// The project "Prj" in <root>/Projects/Prj holds Config1 with Resource1
// renamed "../../../victim2", and a configuration "../../victim" with a
// resource "Below". Both names point at folders beside "Projects" in <root>,
// each holding a file that must survive.
class UnusableNamesTest : public ModelFixture {
protected:
    // Taken from the project folder, <root>/Projects/Prj, two steps up lead to <root>, so the name
    // ends at <root>/victim.
    static constexpr const char* kBadConfiguration = "../../victim";
    // A resource folder lies one level deeper, in Config1, so it takes three steps up to reach
    // <root>/victim2.
    static constexpr const char* kBadResource = "../../../victim2";

    void SetUp() override {
        ModelFixture::SetUp();
        folder_ = MakeProject("Prj");
        // The names are written straight into the database before the project is opened, so they
        // do not pass through the model's renaming. Resource 4 has a usable name under the
        // configuration that has none, which covers an element hindered only by its parent.
        Sql(folder_,
            std::string("UPDATE [Resources] SET [Name] = '") + kBadResource +
                "' WHERE [RefResource] = 1;"
                "INSERT INTO [Configurations] ([RefConfiguration], [RefProject], [Name], [SingleTextLine],"
                " [Comment], [RefTarget], [Password], [VSCStatus], [IsEnhanced], [IsVelmora3], [UseBitmap],"
                " [SupportIEC61850]) VALUES (2, 1, '" +
                kBadConfiguration +
                "', '', '', 1, '', 'N', 0, 0, 0, 0);"
                "INSERT INTO [Resources] ([RefResource], [RefConfiguration], [Name], [Address], [ResourceNb],"
                " [SingleTextLine], [Comment], [LastModifDate], [NumVersionCompil], [GenerateDebugInfo],"
                " [Password], [ReadOnly], [UseProjectPassword], [UserName], [VSCStatus]) VALUES"
                " (4, 2, 'Below', '', 4, '', '', 0, 0, 0, '', 0, 0, '', 'N');");
        Touch(env_.Path("victim/keep.txt"));
        Touch(env_.Path("victim2/keep.txt"));
        // An ordinary file in a sound folder, to show that work on its badly named resource leaves
        // the configuration's own folder alone.
        Touch(folder_ + "/Config1/keep.txt");
    }

    // Drops the messages that opening gives, so that a test sees only those of its own steps. The
    // result may be null and is left for the caller to check.
    Zam_CProject* OpenQuietly() {
        Zam_CProject* project = Open(folder_);
        Messages().Clear();
        return project;
    }
    // The lookup goes by the bad name, so it must be done before a rename and the pointer kept.
    // Null means that the element is missing or has another type.
    Zam_CConfiguration* BadConfiguration() {
        return dynamic_cast<Zam_CConfiguration*>(Project()->FindElement(kBadConfiguration, ZAM_TYPE_CONFIGURATION));
    }
    Zam_CResource* BadResource() {
        return dynamic_cast<Zam_CResource*>(Project()->FindElement(kBadResource, ZAM_TYPE_RESOURCE));
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& entry : Messages().Entries()) out.push_back(entry.text);
        return out;
    }
    // The library file stands for the project folder itself, which must survive along with the two
    // folders outside.
    void ExpectVictimsIntact() {
        EXPECT_TRUE(fs::exists(env_.Path("victim/keep.txt")));
        EXPECT_TRUE(fs::exists(env_.Path("victim2/keep.txt")));
        EXPECT_TRUE(fs::exists(folder_ + "/PrjLibrary.mdb"));
    }
    // Meant for queries that give a single number: std::stoi throws on text that does not start
    // with one.
    int32_t Count(const std::string& sql) {
        return std::stoi(ruk_test::QueryText(*Server()->GetDatabase(), sql));
    }

    std::string folder_;
};

TEST_F(UnusableNamesTest, OpenTellsOnceForEachElementAndGivesItNoFolder) {
    // Opened directly and not through OpenQuietly, since the messages of opening are what is
    // checked.
    Zam_CProject* project = Open(folder_);
    ASSERT_NE(project, nullptr);

    const std::vector<std::string> texts = Texts();
    // Two messages for three elements without a folder: "Below" has a sound name and is not
    // reported. The assertion also guards the indexing that follows, where the resource comes
    // before the configuration.
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("Resource \"../../../victim2\""), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("Configuration \"../../victim\""), std::string::npos) << texts[1];
    ASSERT_NE(BadConfiguration(), nullptr);
    ASSERT_NE(BadResource(), nullptr);
    EXPECT_EQ(BadConfiguration()->GetFolderName(), "");
    EXPECT_EQ(BadResource()->GetFolderName(), "");
    auto* below = dynamic_cast<Zam_CResource*>(project->FindElement("Below", ZAM_TYPE_RESOURCE));
    ASSERT_NE(below, nullptr);
    // The name would do, but there is no configuration folder to put it in, so the empty result
    // passes down from the parent.
    EXPECT_EQ(below->GetFolderName(), "");
    // Starts with a text that is not empty, to show that GetDir really writes the empty answer and
    // does not just leave the string alone.
    std::string dir = "unset";
    BadResource()->GetDir(dir);
    EXPECT_EQ(dir, "");
    ExpectVictimsIntact();
}

TEST_F(UnusableNamesTest, RemoveDropsTheRowsAndLeavesTheFoldersNamed) {
    ASSERT_NE(OpenQuietly(), nullptr);
    Zam_CResource* resource = BadResource();
    ASSERT_NE(resource, nullptr);
    resource->Delete();
    resource->RemoveElement(Project(), true, true);
    Zam_CConfiguration* configuration = BadConfiguration();
    ASSERT_NE(configuration, nullptr);
    configuration->Delete();
    configuration->RemoveElement(Project(), true, true);

    // Joining the stored names to the project path would have led the removals to <root>/victim2
    // and <root>/victim.
    ExpectVictimsIntact();
    // An empty folder name joined to the configuration's path would give Config1 itself, so the
    // neighbouring file is checked too.
    EXPECT_TRUE(fs::exists(folder_ + "/Config1/keep.txt"));
    // Leaving the folders alone must not stop the removal from the database: both rows have to be
    // gone.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [Resources] WHERE [RefResource] = 1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [Configurations] WHERE [RefConfiguration] = 2"), 0);
}

TEST_F(UnusableNamesTest, RenameMakesTheNewFolderAndMovesNothingOutside) {
    ASSERT_NE(OpenQuietly(), nullptr);
    const std::string line = "Line2";
    Zam_CConfiguration* configuration = BadConfiguration();
    ASSERT_NE(configuration, nullptr);
    configuration->Modify(&line, nullptr);
    configuration->SetModified(1);
    configuration->SaveElement(Project(), true, true);
    const std::string cell = "Cell2";
    Zam_CResource* resource = BadResource();
    ASSERT_NE(resource, nullptr);
    resource->Modify(&cell, nullptr);
    resource->SaveElement(Project(), false, false);

    ExpectVictimsIntact();
    // There was no folder to rename, so the save has to make one under the new name, with its
    // subfolder.
    EXPECT_TRUE(fs::is_directory(folder_ + "/Line2/To Download"));
    // A configuration answers with the bare folder name, while a resource, two lines down, answers
    // with the full path.
    EXPECT_EQ(configuration->GetFolderName(), "Line2");
    EXPECT_TRUE(fs::is_directory(folder_ + "/Config1/Cell2"));
    EXPECT_EQ(resource->GetFolderName(), folder_ + "/Config1/Cell2");
    // The new names are usable, so nothing is reported.
    EXPECT_TRUE(Texts().empty()) << ::testing::PrintToString(Texts());
}

// A sound element renamed to a name that cannot be a folder name (an
// import, a script) keeps its folder; the user is told.
TEST_F(UnusableNamesTest, RenameToAnUnusableNameKeepsTheFolder) {
    ASSERT_NE(OpenQuietly(), nullptr);
    auto* configuration = dynamic_cast<Zam_CConfiguration*>(Project()->FindElement("Config1", ZAM_TYPE_CONFIGURATION));
    ASSERT_NE(configuration, nullptr);
    // This name holds no separator and still climbs: <root>/Projects/Prj/.. is <root>/Projects.
    // Looking for slashes alone would let it through.
    const std::string up = "..";
    configuration->Modify(&up, nullptr);
    configuration->SetModified(1);
    configuration->SaveElement(Project(), true, true);

    EXPECT_TRUE(fs::exists(folder_ + "/Config1/keep.txt"));
    EXPECT_TRUE(fs::exists(folder_ + "/PrjLibrary.mdb"));
    // This is where the configuration's subfolder would appear if the name were used as a folder.
    EXPECT_FALSE(fs::exists(folder_ + "/../To Download"));
    ASSERT_FALSE(Texts().empty());
    EXPECT_NE(Texts().back().find("\"..\""), std::string::npos) << Texts().back();
}

// A project renamed to a name that climbs out of its folder is not moved
// when it is saved.
TEST_F(UnusableNamesTest, ProjectNameThatClimbsDoesNotMoveTheProject) {
    Zam_CProject* project = OpenQuietly();
    ASSERT_NE(project, nullptr);
    // Two steps up from the project folder lead to <root>/moved, the path checked below.
    const std::string moved = "../../moved";
    project->Modify(&moved, nullptr);
    project->SetModified(1);
    project->SaveElement(project, false, false);

    // Both sides must agree: the model still reports the old folder and the library is still in
    // it.
    EXPECT_EQ(project->GetProjectFolder(), folder_);
    EXPECT_TRUE(fs::exists(folder_ + "/PrjLibrary.mdb"));
    EXPECT_FALSE(fs::exists(env_.Path("moved")));
    // Exactly one message, as those from opening were cleared beforehand.
    ASSERT_EQ(Texts().size(), 1u) << ::testing::PrintToString(Texts());
    EXPECT_NE(Texts()[0].find("\"../../moved\""), std::string::npos) << Texts()[0];
}

// The source files of a POU are its name with an extension: a name that
// climbs out of the resource folder removes nothing there.
TEST_F(UnusableNamesTest, ProgramWithAClimbingNameRemovesNoFile) {
    // Resource 1 gets a sound name again, because the program needs a real resource folder to
    // climb out of. From Config1/Resource1 four steps up lead to <root>, so with its extension the
    // name points at <root>/victim3.stf.
    Sql(folder_,
        "UPDATE [Resources] SET [Name] = 'Resource1' WHERE [RefResource] = 1;"
        "INSERT INTO [POUs] ([RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],"
        " [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon], [Password],"
        " [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName], [RefPOUGroup]) VALUES"
        " (1001, '../../../../victim3', 1, 1, '', '', 2, 0, 1, 0, 0, '', 0, 0, 'N', 0, '', 0);"
        "INSERT INTO [Programs] ([RefPOUs], [Order], [RefFather]) VALUES (1001, 1, 0);");
    Touch(env_.Path("victim3.stf"));
    // A source file of another name in the resource folder, which the removal must not take along.
    Touch(folder_ + "/Config1/Resource1/Main.stf");
    ASSERT_NE(Open(folder_), nullptr);
    const std::vector<std::string> texts = Texts();
    auto* program =
        dynamic_cast<Zam_CProgram*>(Project()->FindElement("../../../../victim3", ZAM_TYPE_PROGRAM));
    ASSERT_NE(program, nullptr);
    // With its name repaired the resource is no longer reported. The messages were copied before
    // the lookup, so they are those of opening alone.
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);  // the program, then the configuration
    EXPECT_NE(texts[0].find("\"../../../../victim3\""), std::string::npos) << texts[0];

    program->Delete();
    program->RemoveElement(Project(), true, true);

    EXPECT_TRUE(fs::exists(env_.Path("victim3.stf")));
    EXPECT_TRUE(fs::exists(folder_ + "/Config1/Resource1/Main.stf"));
    // The program's row must go even though no file of it was removed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [POUs] WHERE [RefPOUs] = 1001"), 0);
}

}  // namespace
