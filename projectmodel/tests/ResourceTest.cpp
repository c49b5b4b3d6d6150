// Resources: comparison, save of new and changed resources with the move of
// their folder, type codes, user locks, generated files and the name error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "projectmodel/tests/ModelFixture.h"
#include "projectmodel/tests/TreeRoots.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "projectmodel/Zam_IDocument.h"

namespace fs = std::filesystem;
namespace usermsg = plat::usermsg;
using zam_test::FilesIn;
using zam_test::ModelFixture;
using zam_test::Touch;

namespace {

// A document that answers a user name, as the root of a small tree.
class UserRoot : public zam_test::DocumentRoot {
public:
    Zam_IDocument* GetDocument() override { return withDocument ? this : nullptr; }
    std::string GetUsername() override { return user; }
    std::string user;
    bool withDocument = true;
};

TEST(ResourceAlone, IsEqualComparesNumbersAndNames) {
    Zam_CResource resource(nullptr, 7, "Res", "", "", "", 12, Zam_SPoint{0, 0}, "", "", 0, 0, 0);
    struct Case {
        uint16_t type;
        const char* text;
        int expected;
    } const cases[] = {
        {ZAM_TYPE_RESOURCE, "12", 1},   {ZAM_TYPE_RESOURCE, "12x", 1}, {ZAM_TYPE_RESOURCE, "13", 0},
        {ZAM_TYPE_RESOURCE, "Res", 1},  {ZAM_TYPE_RESOURCE, "res", 0}, {ZAM_TYPE_RESOURCE, "", 0},
        {ZAM_TYPE_PROGRAM, "Res", 0},   {ZAM_TYPE_PROGRAM, "12", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(resource.IsEqual(c.type, c.text), c.expected) << c.type << " " << c.text;
    EXPECT_EQ(resource.FindResourceNb(12), &resource);
    EXPECT_EQ(resource.FindResourceNb(1), nullptr);
}

TEST(ResourceAlone, UnlockFromUser) {
    struct Case {
        const char* lock;
        const char* user;
        bool document;
        int force;
        const char* after;
    } const cases[] = {
        {"bob", "alice", true, 0, "bob"},   // not the holder: nothing changes
        {"bob", "alice", true, 1, ""},      // forced: any lock goes
        {"alice", "alice", true, 0, ""},    // the holder frees it
        {"bob", "alice", false, 0, ""},     // no document: freed
        {"", "alice", true, 1, ""},
    };
    for (const Case& c : cases) {
        UserRoot root;
        root.user = c.user;
        root.withDocument = c.document;
        auto* resource = new Zam_CResource(&root, 1, "R", "", "", "", 1, Zam_SPoint{0, 0}, "", c.lock, 0, 0, 0);
        root.AddChildren(resource);
        resource->UnlockFromUser(c.force);
        EXPECT_EQ(resource->GetLockUser(), c.after) << c.lock << "/" << c.user << "/" << c.force;
        EXPECT_EQ(resource->IsLockedByUser(), c.document && !std::string(c.after).empty() &&
                                                  std::string(c.after) != c.user);
    }
}

TEST(ResourceAlone, LockToUserTakesAFreeResourceOnly) {
    UserRoot root;
    root.user = "alice";
    auto* free = new Zam_CResource(&root, 1, "R", "", "", "", 1, Zam_SPoint{0, 0}, "", "", 0, 0, 0);
    auto* held = new Zam_CResource(&root, 2, "S", "", "", "", 2, Zam_SPoint{0, 0}, "", "bob", 0, 0, 0);
    root.AddChildren(free);
    root.AddChildren(held);
    free->LockToUser();
    held->LockToUser();
    EXPECT_EQ(free->GetLockUser(), "alice");
    EXPECT_EQ(held->GetLockUser(), "bob");
    EXPECT_EQ(held->IsLockedByUser(), 1);
}

// Generated files of a resource, without a database.
class ResourceFilesTest : public zam_test::FolderProjectFixture {};

TEST_F(ResourceFilesTest, RemoveFilesTakesBuildFilesAndTheResourceNumberFiles) {
    auto* resource = new Zam_CResource(&project_, 3, "R", "", "", "", 26, Zam_SPoint{0, 0}, "", "", 0, 0, 0);
    project_.AddChildren(resource);
    const std::string dir = folder_ + "/C/R";
    resource->SetFolderName(dir);
    for (const char* name : {"a.txt", "a.cnf", "a.xws", "a.c", "a.h", "a.map", "a.brw", "a.fmo", "a.stp"})
        Touch(dir + "/" + name);
    for (const char* name : {"Main.stf", "a.rxf", "a.pxf", "a.gpm"}) Touch(dir + "/" + name);
    for (const char* name : {"QUN01A", "QUN01A.xtc", "QUN01A2.x", "QUN01B.xtc", "QUN1A.xtc"})
        Touch(folder_ + "/" + name);

    resource->RemoveFiles(&project_, 1);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"Main.stf", "a.rxf", "a.pxf", "a.gpm"}));
    EXPECT_EQ(FilesIn(folder_), (std::set<std::string>{"QUN01B.xtc", "QUN1A.xtc"}));
}

TEST_F(ResourceFilesTest, DummyStfPathHasOneSeparator) {
    auto* resource = new Zam_CResource(&project_, 3, "R", "", "", "", 1, Zam_SPoint{0, 0}, "", "", 0, 0, 0);
    project_.AddChildren(resource);
    const std::string path = resource->GetDummySTFPath();
    EXPECT_EQ(path.substr(path.size() - 10), "/dummy.stf");
    EXPECT_EQ(path.find("//"), std::string::npos) << path;
}

TEST_F(ResourceFilesTest, CleanCallsTheBuildLibraryOnlyForGeneration3) {
    static std::string cleaned;
    Zam_SetCleanResourceVmo3Hook([](intptr_t, const char* folder) {
        cleaned = folder;
        return 1;
    });
    auto* configuration = new Zam_CConfiguration(&project_, 1, "C", "", "", "");
    project_.AddChildren(configuration);
    auto* resource = new Zam_CResource(configuration, 3, "R", "", "", "", 1, Zam_SPoint{0, 0}, "", "", 0, 0, 0);
    configuration->AddChildren(resource);
    resource->SetFolderName(folder_ + "/C/R");
    cleaned.clear();
    resource->Clean(&project_);
    EXPECT_EQ(cleaned, "");
    configuration->SetVelmora3(1);
    resource->Clean(&project_);
    EXPECT_EQ(cleaned, folder_ + "/C/R");
    Zam_SetCleanResourceVmo3Hook(nullptr);
}

// ---------------------------------------------------------------------------
// With a project database.

class ResourceTest : public zam_test::ResourceProjectFixture {
protected:
    Ruk_CTResource StoredRow(int32_t reference) {
        Ruk_CObList rows;
        Server()->DsGetAResource(rows, reference);
        auto* row = rows.GetAt<Ruk_CTResource>(0);
        return row ? *row : Ruk_CTResource();
    }
};

TEST_F(ResourceTest, RenameSends1751AndMovesTheFolderContent) {
    const std::string oldDir = folder_ + "/Config1/Resource1";
    ASSERT_EQ(resource_->GetFolderName(), oldDir);
    Touch(oldDir + "/Main.stf", "PROGRAM Main\nEND_PROGRAM\n");
    Touch(oldDir + "/app.map");  // a build file: not carried over
    const std::string renamed = "Cell";
    resource_->Modify(&renamed, nullptr);
    resource_->SaveElement(project_, false, false);

    EXPECT_EQ(StoredRow(resource_->GetReference()).m_Name, "Cell");
    ASSERT_FALSE(workbench_.events.empty());
    EXPECT_EQ(workbench_.events.front().message, ZAM_MAIN_ELEMENT_RENAMED);
    EXPECT_EQ(workbench_.events.front().text, "Resource1");
    const std::string newDir = folder_ + "/Config1/Cell";
    EXPECT_EQ(resource_->GetFolderName(), newDir);
    EXPECT_TRUE(fs::exists(newDir + "/Main.stf"));
    EXPECT_FALSE(fs::exists(newDir + "/app.map"));
    EXPECT_FALSE(fs::exists(oldDir));
    EXPECT_EQ(resource_->IsModified(), 0);
}

TEST_F(ResourceTest, RenameIntoAnExistingFolderLeavesBothFolders) {
    const std::string oldDir = folder_ + "/Config1/Resource1";
    const std::string newDir = folder_ + "/Config1/Cell";
    Touch(oldDir + "/Main.stf");
    Touch(newDir + "/Other.stf");
    const std::string renamed = "Cell";
    resource_->Modify(&renamed, nullptr);
    resource_->SaveElement(project_, false, false);
    EXPECT_EQ(resource_->GetFolderName(), newDir);
    EXPECT_TRUE(fs::exists(oldDir + "/Main.stf"));
    EXPECT_EQ(FilesIn(newDir), std::set<std::string>{"Other.stf"});
}

TEST_F(ResourceTest, FailedFolderCopyKeepsTheOldFolder) {
    const std::string oldDir = folder_ + "/Config1/Resource1";
    Touch(oldDir + "/Main.stf", "PROGRAM Main\nEND_PROGRAM\n");
    // An entry that cannot be read (for any user) makes the copy fail.
    fs::create_symlink(oldDir + "/gone", oldDir + "/Broken.stf");
    Messages().Clear();
    const std::string renamed = "Cell";
    resource_->Modify(&renamed, nullptr);
    resource_->SaveElement(project_, false, false);
    EXPECT_EQ(resource_->GetFolderName(), oldDir);
    EXPECT_TRUE(fs::exists(oldDir + "/Main.stf"));
    EXPECT_FALSE(fs::exists(folder_ + "/Config1/Cell"));
    EXPECT_EQ(Messages().Entries().size(), 1u);
}

TEST_F(ResourceTest, NewResourceIsAddedWithItsFolderAndTitles) {
    Zam_CConfiguration* configuration = project_->FindConfig("Config1");
    ASSERT_NE(configuration, nullptr);
    Zam_CResource* added = project_->AddResource(Zam_SPoint{-1, -1}, configuration);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(added->FindTitleType(ZAM_SECTION_PROGRAMS), nullptr);
    EXPECT_NE(added->FindTitleType(ZAM_SECTION_VARIABLE_GROUPS), nullptr);
    added->SaveElement(project_, false, false);
    EXPECT_EQ(added->IsStored(), 1);
    ASSERT_NE(added->GetReference(), 0);
    EXPECT_EQ(StoredRow(added->GetReference()).m_Name, added->GetName());
    EXPECT_TRUE(fs::is_directory(folder_ + "/Config1/" + added->GetName()));
    EXPECT_EQ(added->GetFolderName(), folder_ + "/Config1/" + added->GetName());
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_ADDED), std::vector<Zam_CProjectElement*>{added});
}

TEST_F(ResourceTest, OnlyAChangedFirstTypeCodeRemovesTheProjectBuildFiles) {
    const std::string buildFile = folder_ + "/app.xtc";
    resource_->GetTypeCodes().assign({1});
    resource_->SaveTypeCode(project_);  // same first code as loaded or a first one
    Touch(buildFile);
    resource_->GetTypeCodes().push_back(2);
    resource_->SaveTypeCode(project_);
    EXPECT_TRUE(fs::exists(buildFile)) << "a code behind the first one keeps the files";

    resource_->GetTypeCodes().assign({2, 1});
    resource_->SaveTypeCode(project_);
    EXPECT_FALSE(fs::exists(buildFile));
    dao::Recordset codes(Server()->GetDatabase());
    codes.OpenTable("Code for resource", "[RefResource] = " + std::to_string(resource_->GetReference()));
    std::vector<int32_t> stored;
    for (; !codes.IsEOF(); codes.MoveNext()) stored.push_back(codes.GetFieldValue(codes.FindField("RefTypeCode")).AsLong());
    EXPECT_EQ(stored, (std::vector<int32_t>{2, 1}));
}

TEST_F(ResourceTest, NumberErrorsPassWithTheAcceptFlagAndAreCorrectedOtherwise) {
    Ruk_CTResource row = StoredRow(resource_->GetReference());
    int32_t error = 73;
    std::string text;
    int32_t value = 0;
    resource_->Error(error, structure_.get(), &row, text, value, 1);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(workbench_.shownMessages.empty());

    workbench_.answers.push_back({usermsg::IDOK, "Resource1", 9});
    error = 74;
    resource_->Error(error, structure_.get(), &row, text, value, 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(workbench_.shownMessages.size(), 1u);
    EXPECT_EQ(StoredRow(resource_->GetReference()).m_ResourceNb, 9);
}

TEST_F(ResourceTest, UnansweredNameErrorRestoresTheStoredName) {
    Zam_CResource* second = project_->AddResource(Zam_SPoint{-1, -1}, project_->FindConfig("Config1"));
    ASSERT_NE(second, nullptr);
    second->SaveElement(project_, false, false);
    ASSERT_EQ(second->IsStored(), 1);
    const std::string former = second->GetName();
    const std::string clash = "Resource1";
    second->Modify(&clash, nullptr);
    // Nobody answers the dialog (IDABORT): the refused name is not kept.
    second->SaveElement(project_, false, false);
    EXPECT_EQ(workbench_.shownMessages.size(), 1u);
    EXPECT_EQ(second->GetName(), former);
    EXPECT_EQ(StoredRow(second->GetReference()).m_Name, former);
    EXPECT_FALSE(Messages().Entries().empty());
}

TEST_F(ResourceTest, RemovedResourceLosesItsRowAndFolder) {
    const std::string dir = resource_->GetFolderName();
    Touch(dir + "/Main.stf");
    const int32_t reference = resource_->GetReference();
    resource_->RemoveElement(project_, true, true);
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(StoredRow(reference).m_RefResource, 0);
    EXPECT_EQ(workbench_.Elements(ZAM_MAIN_ELEMENT_REMOVED), std::vector<Zam_CProjectElement*>{resource_});
}

}  // namespace
