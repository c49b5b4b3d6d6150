// A project's whole life through the model: created from its template,
// given a configuration, a resource and an ST program, saved, opened again,
// its elements renamed and saved again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/recordsets/base/testing/Ruk_TestQueries.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CProgram.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"

namespace fs = std::filesystem;

namespace {

// Drops carriage returns and blank lines, so line endings do not affect a comparison. A file that
// cannot be opened gives an empty list and no error, so callers check for content first.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The tree as (type, name) pairs, depth first, without deleted elements.
std::vector<std::pair<int, std::string>> Tree(Zam_CProject& project) {
    std::vector<Zam_CNode*> nodes;
    project.GetEqualizedHierarchy(&nodes);
    // Types and names are copied out, so the result can still be compared after the project has
    // been opened again and its nodes replaced.
    std::vector<std::pair<int, std::string>> out;
    for (Zam_CNode* node : nodes)
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(node); element && !element->IsDeletedState())
            out.emplace_back(element->GetType(), element->GetName());
    return out;
}


class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        structure_ = std::make_unique<Zam_CProjectStructure>();
        // The template has to lie in the structure's own templates folder before NewProject asks
        // for it by name.
        const std::string templates = structure_->GetInstallValue(7);
        fs::create_directories(templates);
        fs::copy(plat::paths::DirName(ruk_test::InstalledTemplate("prjmonoresource")),
                 templates + "/prjmonoresource", fs::copy_options::recursive);
        parent_ = env_.Path("Projects");
        fs::create_directories(parent_);
        ASSERT_EQ(structure_->NewProject("Plant", parent_, "a plant", "prjmonoresource", 0), 1);
        folder_ = parent_ + "/Plant";
    }
    // Asks the structure on each call, because opening a project again can change the answer. Do
    // not keep the reference, or pointers into the old tree, across an Open.
    Zam_CProject& Project() { return *structure_->GetProject(); }
    int64_t Count(const std::string& sql) {
        return ruk_test::QueryScalar(folder_ + "/PrjLibrary.mdb", sql);
    }
    int Save() { return Project().SaveProject(0, 0, 0, 1, 1, nullptr); }

    plat::testsupport::TestEnv env_;
    // Takes env_ in its initializer, so env_ must be declared above it. The structure comes later
    // and is destroyed before both.
    ruk_test::ServerTestInstall install_{env_};
    std::unique_ptr<Zam_CProjectStructure> structure_;
    std::string parent_;
    std::string folder_;
};

TEST_F(LifecycleTest, NewProjectEditedSavedAndOpenedAgain) {
    Zam_CConfiguration* configuration = Project().AddConfig(nullptr);
    ASSERT_NE(configuration, nullptr);
    Zam_CResource* resource = Project().AddResource(Zam_SPoint{-1, -1}, configuration);
    ASSERT_NE(resource, nullptr);
    Zam_CProgram* program = Project().AddProgram(2, resource, nullptr, 0, 0);
    ASSERT_NE(program, nullptr);
    // Copies of the names, since the three pointers are not used after the project is opened again
    // below.
    const std::string conf = configuration->GetName(), res = resource->GetName(), prog = program->GetName();
    ASSERT_EQ(Save(), 7);

    EXPECT_EQ(Count("SELECT COUNT(*) FROM [Configurations] WHERE [Name] = '" + conf + "'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [Resources] WHERE [Name] = '" + res + "'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM [POUs] WHERE [Name] = '" + prog + "'"), 1);
    const std::string resourceFolder = folder_ + "/" + conf + "/" + res;
    const std::vector<std::string> source = Lines(resourceFolder + "/" + prog + ".stf");
    // Needed before front and back, which must not be called on an empty list.
    ASSERT_GE(source.size(), 2u);
    EXPECT_EQ(source.front(), "PROGRAM " + prog);
    EXPECT_EQ(source.back(), "END_PROGRAM");
    EXPECT_TRUE(fs::is_directory(folder_ + "/" + conf + "/To Download"));

    // Taken before the reopening, so that what was in memory is compared with what the database
    // gives back.
    const auto tree = Tree(Project());
    ASSERT_EQ(structure_->Open(folder_ + "/PrjLibrary.mdb", 0, 0), 1);
    EXPECT_EQ(Tree(Project()), tree);

    // A renamed resource takes its folder and sources along.
    auto* reopened = dynamic_cast<Zam_CResource*>(Project().FindElement(res, ZAM_TYPE_RESOURCE));
    ASSERT_NE(reopened, nullptr);
    const std::string renamed = "Renamed";
    reopened->Modify(&renamed, nullptr);
    ASSERT_EQ(Save(), 7);
    // The old folder must be gone, so the sources were moved and not just copied.
    EXPECT_FALSE(fs::exists(resourceFolder));
    EXPECT_EQ(Lines(folder_ + "/" + conf + "/Renamed/" + prog + ".stf"), source);
    EXPECT_EQ(reopened->GetFolderName(), folder_ + "/" + conf + "/Renamed");
}

TEST_F(LifecycleTest, RenamingConfigurationConfLeavesConf2Alone) {
    Zam_CConfiguration* first = Project().AddConfig(nullptr);
    Zam_CConfiguration* second = Project().AddConfig(nullptr);
    ASSERT_TRUE(first && second);
    // One name is the beginning of the other. Replacing the bare text Conf at the start of a path
    // would turn Conf2/... into ConfX2/..., so the path must be matched by whole folder names.
    const std::string conf = "Conf", conf2 = "Conf2";
    first->Modify(&conf, nullptr);
    second->Modify(&conf2, nullptr);
    Zam_CResource* a = Project().AddResource(Zam_SPoint{-1, -1}, first);
    Zam_CResource* b = Project().AddResource(Zam_SPoint{-1, -1}, second);
    ASSERT_TRUE(a && b);
    // The first save creates the folders under Conf and Conf2, which gives the later rename
    // something to move.
    ASSERT_EQ(Save(), 7);
    const std::string bFolder = folder_ + "/Conf2/" + b->GetName();
    ASSERT_EQ(b->GetFolderName(), bFolder);

    const std::string renamed = "ConfX";
    first->Modify(&renamed, nullptr);
    ASSERT_EQ(Save(), 7);
    EXPECT_EQ(a->GetFolderName(), folder_ + "/ConfX/" + a->GetName());
    EXPECT_TRUE(fs::is_directory(folder_ + "/ConfX"));
    EXPECT_EQ(b->GetFolderName(), bFolder);
    EXPECT_TRUE(fs::is_directory(bFolder));
}

TEST_F(LifecycleTest, FailedFolderMoveLosesNothing) {
    Zam_CConfiguration* configuration = Project().AddConfig(nullptr);
    Zam_CResource* resource = Project().AddResource(Zam_SPoint{-1, -1}, configuration);
    Zam_CProgram* program = Project().AddProgram(2, resource, nullptr, 0, 0);
    ASSERT_TRUE(configuration && resource && program);
    ASSERT_EQ(Save(), 7);
    const std::string old = resource->GetFolderName();
    const std::string stf = old + "/" + program->GetName() + ".stf";
    const std::vector<std::string> source = Lines(stf);
    // Without this check the last comparison could pass for nothing: a missing file reads as an
    // empty list, and two empty lists are equal.
    ASSERT_FALSE(source.empty());

    // A regular file holds the new folder's place: neither a rename nor a
    // copy can make it, whoever runs the test.
    std::ofstream(folder_ + "/" + configuration->GetName() + "/Blocked") << "in the way";
    const std::string blocked = "Blocked";
    resource->Modify(&blocked, nullptr);
    // The result is left unchecked on purpose. What counts is that the source can still be read in
    // its old place.
    Save();
    EXPECT_EQ(Lines(stf), source);
}

}  // namespace
