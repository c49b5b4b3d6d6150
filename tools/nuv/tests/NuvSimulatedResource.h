#pragma once
// The panel's road tests: Resource1 of a project built by the build library,
// loaded into the simulator target served on the local queues of this
// process and started, and the panel's model reading it through the
// exchange layer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_BuiltProject.h"
#include "simulator/server/Sim_QueueServer.h"
#include "tools/nuv/NUV_Document.h"
#include "tools/nuv/NUV_Settings.h"
#include "tools/nuv/NUV_TgxPort.h"

namespace nuv_road {

class SimulatedResourceTest : public sim_built::BuiltProjectTest {
protected:
    void TearDown() override {
        model.Clear();
        zgxPortSet(nullptr);
        if (queues) queues->Stop();
        if (target) target->Shutdown();
    }
    // Resource1 as built, loaded, started and served; the panel's exchange
    // port and settings file set.
    void StartResource1() {
        ReadSymbols("Resource1");
        PrepareLoadFiles(res1, "Resource1", 1);
        target = std::make_unique<Sim_CTarget>(Sim_MakeImageCodeBuilder(project_),
                                               project_ + "/Simulator");
        target->AddResource(1);
        ASSERT_EQ(target->LoadFiles(project_, 1), SIM_STATUS_OK);
        ASSERT_EQ(target->Control(1, Sim_EControl::Start, 0), SIM_STATUS_OK);
        queues = std::make_unique<Sim_CQueueServer>(*target);
        std::string error;
        ASSERT_TRUE(queues->Start({1}, &error)) << error;
        zgxPortSet(NUV_TgxPort());
        IniSetPath(project_);
    }
    // Ticks of 10 ms as the main frame runs them until `done` holds (5 s at most).
    bool TickUntil(NUV_CDocument& doc, const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            doc.RefreshAllRows();
            for (auto& row : doc.GetRows()) {
                doc.RefreshRow(*row);
                doc.SetRowRefresh(*row, 1);
            }
            model.Cycle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<Sim_CTarget> target;
    std::unique_ptr<Sim_CQueueServer> queues;
    NUV_CTreeModel model;
    NUV_DisplayOptions options;
};

}  // namespace nuv_road
