#pragma once
// What the project-model tests share: an installation in a temporary root,
// a scripted workbench (main-window messages recorded, "Name error" dialogs
// answered from a script), a recording view, and projects loaded under a
// project structure from a copy of the template "prjmonoresource"
// (project 1, configuration 1 "Config1" on target 1 "SIMULATOR", resource 1
// "Resource1" numbered 1).
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectElement.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "projectmodel/Zam_IProjectObserver.h"
#include "projectmodel/Zam_IWorkbench.h"
#include "platform/dao/Dao.h"
#include "platform/paths/Paths.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/usermsg/UserMessages.h"

namespace zam_test {

// A file with that text, its folders made first.
inline void Touch(const std::string& path, const std::string& text = "x") {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The names of the files (not folders) directly in a folder.
inline std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
}

// The main window of the tests: records messages 1751, 1752, 1753 and 3025
// and answers the "Name error" dialog from a script (IDABORT once the
// script is used up).
class ScriptedWorkbench : public Zam_IWorkbench {
public:
    struct Event {
        int message;
        Zam_CProjectElement* element;
        std::string text;  // former name for 1751
    };
    struct Answer {
        int result;          // IDOK, IDCANCEL or IDABORT
        std::string name;    // put in the name box on IDOK
        int32_t number = 0;  // put in the number box on IDOK
    };

    void OnElementRenamed(Zam_CProjectElement* element, const std::string& formerName) override {
        events.push_back({ZAM_MAIN_ELEMENT_RENAMED, element, formerName});
    }
    void OnElementAdded(Zam_CProjectElement* element) override {
        events.push_back({ZAM_MAIN_ELEMENT_ADDED, element, {}});
    }
    void OnElementRemoved(Zam_CProjectElement* element) override {
        events.push_back({ZAM_MAIN_ELEMENT_REMOVED, element, {}});
    }
    void OnProjectSaving() override { events.push_back({ZAM_MAIN_PROJECT_SAVING, nullptr, {}}); }
    int ShowNameError(Zam_CDlgNameError& dialog) override {
        shownMessages.push_back(dialog.m_strMessage);
        if (answers.empty()) return plat::usermsg::IDABORT;
        Answer answer = answers.front();
        answers.pop_front();
        if (answer.result == plat::usermsg::IDOK) {
            dialog.m_strName = answer.name;
            dialog.m_lNumber = answer.number;
        }
        return answer.result;
    }

    // The messages of one number, in order.
    std::vector<Zam_CProjectElement*> Elements(int message) const {
        std::vector<Zam_CProjectElement*> out;
        for (const Event& event : events)
            if (event.message == message) out.push_back(event.element);
        return out;
    }

    std::vector<Event> events;
    std::deque<Answer> answers;
    std::vector<std::string> shownMessages;
};

// A view that records what the project tells it.
class RecordingObserver : public Zam_IProjectObserver {
public:
    struct Entry {
        int message;
        uint32_t wParam;
        Zam_CProjectElement* element;
    };
    void OnProjectMessage(int message, uint32_t wParam, Zam_CProjectElement* element) override {
        entries.push_back({message, wParam, element});
    }
    void OnProjectText(int message, uint32_t wParam, const std::string& text) override {
        texts.push_back(std::to_string(message) + "|" + std::to_string(wParam) + "|" + text);
    }
    // The elements announced with that message and wParam.
    std::vector<Zam_CProjectElement*> Elements(int message, uint32_t wParam) const {
        std::vector<Zam_CProjectElement*> out;
        for (const Entry& entry : entries)
            if (entry.message == message && entry.wParam == wParam) out.push_back(entry.element);
        return out;
    }
    std::vector<Entry> entries;
    std::vector<std::string> texts;
};

// The direct children of an element that have that type, in order.
inline std::vector<Zam_CProjectElement*> ChildrenOfType(const Zam_CNode* node, uint16_t type) {
    std::vector<Zam_CProjectElement*> out;
    for (Zam_CNode* child : node->GetChildren())
        if (auto* element = dynamic_cast<Zam_CProjectElement*>(child))
            if (element->GetType() == type) out.push_back(element);
    return out;
}

inline std::vector<std::string> Names(const std::vector<Zam_CProjectElement*>& elements) {
    std::vector<std::string> out;
    for (const Zam_CProjectElement* element : elements) out.push_back(element->GetName());
    return out;
}

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        hooks_.onOpenProjectFile = [](const char*) -> int32_t { return 1; };
        hooks_.existFunction = [](const char*) -> int32_t { return 0; };
        hooks_.prjLoad = [](intptr_t, const char*, int32_t, int32_t) -> int32_t { return 0; };
        hooks_.withAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        hooks_.qeshSetAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        Zam_SetProjectHooks(&hooks_);
        Zam_SetWorkbench(&workbench_);
    }
    void TearDown() override {
        structure_.reset();
        Zam_SetWorkbench(nullptr);
        Zam_SetProjectHooks(nullptr);
    }

    static std::string TemplateFolder(const std::string& name = "prjmonoresource") {
        return plat::paths::DirName(ruk_test::InstalledTemplate(name));
    }

    // A copy of the template as project folder "Projects/<name>" (its row
    // renamed to match the folder).
    std::string MakeProject(const std::string& name) {
        namespace fs = std::filesystem;
        const std::string folder = env_.Path("Projects/" + name);
        fs::create_directories(folder);
        fs::copy(TemplateFolder(), folder, fs::copy_options::recursive);
        Sql(folder, "UPDATE [Project] SET [Name] = '" + name + "'");
        return folder;
    }
    static void Sql(const std::string& folder, const std::string& sql) {
        ruk_test::ServerTestInstall::Execute(folder + "/PrjLibrary.mdb", sql);
    }

    // Opens the project of the folder through a new structure (whose two
    // view lists are first_ and second_). The open project, or null when it
    // cannot be opened.
    Zam_CProject* Open(const std::string& folder) {
        structure_.reset();
        structure_ = std::make_unique<Zam_CProjectStructure>();
        structure_->SetView(&first_, &second_);
        if (structure_->Open(folder + "/PrjLibrary.mdb", 0, 0) != 1) return nullptr;
        return structure_->GetProject();
    }
    Zam_CProject* Project() const { return structure_ ? structure_->GetProject() : nullptr; }
    Ruk_CDataServer* Server() const { return structure_ ? structure_->GetDataServer() : nullptr; }
    plat::usermsg::CollectingMessages& Messages() { return install_.Messages(); }

    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    Zam_ProjectHooks hooks_;
    ScriptedWorkbench workbench_;
    std::vector<Zam_IProjectObserver*> first_;
    std::vector<Zam_IProjectObserver*> second_;
    std::unique_ptr<Zam_CProjectStructure> structure_;
};

// A project "P" without database in the folder "<temp>/P", the user
// messages collected.
class FolderProjectFixture : public ::testing::Test {
protected:
    FolderProjectFixture() : project_(nullptr, 1, "P", "", "", "", "", 0) {
        folder_ = env_.Path("P");
        std::filesystem::create_directories(folder_);
        project_.SetProjectFolder(folder_);
    }
    plat::testsupport::TestEnv env_;
    plat::usermsg::CollectingMessages messages_;
    plat::usermsg::ScopedSink sink_{&messages_};
    Zam_CProject project_;
    std::string folder_;
};

// The template copied as project "Prj" and opened, with its "Resource1".
class ResourceProjectFixture : public ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        folder_ = MakeProject("Prj");
        project_ = Open(folder_);
        ASSERT_NE(project_, nullptr);
        resource_ = dynamic_cast<Zam_CResource*>(project_->FindElement("Resource1", ZAM_TYPE_RESOURCE));
        ASSERT_NE(resource_, nullptr);
    }
    std::string folder_;
    Zam_CProject* project_ = nullptr;
    Zam_CResource* resource_ = nullptr;
};

// The template copied as project "P1" and opened by the project structure
// itself (first view list empty, then `views`); any message shown while it
// opens fails the test.
class StructureFixture : public ::testing::Test {
protected:
    void OpenTemplate(std::vector<Zam_IProjectObserver*>& views) {
        namespace fs = std::filesystem;
        structure_ = std::make_unique<Zam_CProjectStructure>();
        folder_ = env_.Path("Projects/P1");
        fs::create_directories(folder_);
        fs::copy(plat::paths::DirName(ruk_test::InstalledTemplate("prjmonoresource")), folder_,
                 fs::copy_options::recursive);
        ruk_test::ServerTestInstall::Execute(folder_ + "/PrjLibrary.mdb", "UPDATE [Project] SET [Name] = 'P1'");
        const int opened = structure_->Open(folder_ + "/PrjLibrary.mdb", 0, 0);
        for (const auto& entry : install_.Messages().Entries()) ADD_FAILURE() << entry.text;
        ASSERT_EQ(opened, 1);
        structure_->SetView(&noViews_, &views);
    }
    // The structure goes before the views it tells.
    void TearDown() override { structure_.reset(); }

    Zam_CProject& Project() { return *structure_->GetProject(); }
    Ruk_CDataServer& Server() { return *structure_->GetDataServer(); }
    Zam_CConfiguration& Config1() { return *Project().FindConfig("Config1"); }
    void Sql(const std::string& sql) { Server().GetDatabase()->Execute(sql); }

    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    std::vector<Zam_IProjectObserver*> noViews_;
    std::unique_ptr<Zam_CProjectStructure> structure_;
    std::string folder_;
};

}  // namespace zam_test
