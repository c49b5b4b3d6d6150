#pragma once
// The main frame on the sample project's road (the data server program and
// the simulator target as the debugger's road tests set them up): the
// project as the application gives it to the frame, and a simulator start
// that loads what the frame built for it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "debugger/road/tests/SampleRoadFixture.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "projectmodel/Zam_CResource.h"
#include "workbench/debugmode/Zam_CDebugMode.h"
#include "workbench/shell/Zam_CAppQesh.h"
#include "workbench/shell/Zam_CMainFrame.h"
#include "workbench/tests/ZamTestSupport.h"

namespace zam_frame_road {

// The project as the application gives it to the frame.
struct ProjectClient : Zam_IMainFrameClient {
    Zam_CProjectStructure* structure = nullptr;
    int refreshes = 0;
    // Runs once, the next time the frame asks for the project.
    std::function<void()> onNextProject;
    Zam_CProject* GetOpenProject() override {
        if (onNextProject) std::exchange(onNextProject, nullptr)();
        return structure ? structure->GetProject() : nullptr;
    }
    Zam_CProjectStructure* GetProjectStructure() override { return structure; }
    Zam_CBaseDocument* GetArchitectureDocument() override { return document; }
    Zam_CBaseDocument* document = nullptr;
    void RefreshAllViews() override { ++refreshes; }
};

// The programs debugging starts, recorded; the simulator loads what the
// frame built for it.
struct SimulatorPrograms : Zam_IDebugPrograms {
    std::function<void()> load;
    std::vector<std::string> calls;
    void StartTargetDataServer() override { calls.push_back("start server"); }
    void StopTargetDataServer() override { calls.push_back("stop server"); }
    void StartSimulator() override {
        calls.push_back("start simulator");
        if (load) load();
    }
    void QuitSimulator() override { calls.push_back("quit simulator"); }
};

class FrameRoadFixture : public wib_road_test::SampleRoadFixture {
protected:
    void SetUp() override {
        zamtest::EnsureApplication();
        ASSERT_NO_FATAL_FAILURE(SampleRoadFixture::SetUp());
        ASSERT_EQ(structure.Open(project_ + "/PrjLibrary.mdb", 0, 0), 1);
        client.structure = &structure;
        frame = std::make_unique<Zam_CMainFrame>();
        frame->SetClient(&client);
        ASSERT_TRUE(frame->LoadFrame(env_.Path("Bin/Zam.ini")));
        programs.load = [this] {
            for (uint16_t number : {wib_debug_test::kResource1, wib_debug_test::kResource2})
                loaded.push_back(target->LoadFiles(project_, number));
        };
        frame->SetDebugPrograms(&programs);
    }
    void TearDown() override {
        frame.reset();
        // The frame's services calls connected this process to the test's
        // session, which ends with the test.
        ZAM_QESH(QeshDisconnect);
        SampleRoadFixture::TearDown();
    }
    Zam_CResource* Resource(const std::string& name) {
        return dynamic_cast<Zam_CResource*>(
            structure.GetProject()->FindElement(name, ZAM_TYPE_RESOURCE));
    }

    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink{&messages};
    Zam_CProjectStructure structure;
    ProjectClient client;
    SimulatorPrograms programs;
    std::vector<Sim_Status> loaded;
    std::unique_ptr<Zam_CMainFrame> frame;
};

}  // namespace zam_frame_road
