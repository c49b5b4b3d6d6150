// The debugger object on the whole road: its resource states and lists.
#include "debugger/debug/tests/DebugRoadFixture.h"

namespace debug_road_test {

using qip_server_process::WaitFor;
using namespace wib_debug_test;

using DebugRoadTest = DebugRoadFixture;

TEST_F(DebugRoadTest, StatesAndResourceListsComeFromTheConfigurationManager) {
    Wib_CDebug& d = StartDebugger();
    // Loaded, not started: ready; a resource without code, and one the
    // project does not have, have no code.
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_READY);
    EXPECT_EQ(d.GetState("config1", "Resource2", nullptr), WIB_RES_NO_CODE);
    EXPECT_EQ(d.GetState("Config1", "NoSuchResource", nullptr), WIB_RES_NO_CODE);
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_STEPPING_INFO info;
    EXPECT_EQ(d.GetState("Config1", "Resource1", &info), WIB_RES_RUNNING);

    // The configuration's list holds the active resource with its state.
    const Wib_CResourceList* one = d.GetResourceListForOneConfig("Config1", configurationRef);
    ASSERT_NE(one, nullptr);
    const Wib_CResourceFromCmg* active = Find(*one, "RESOURCE1", WIB_TARGET_ACTIVE);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetStateRes(), WIB_RES_RUNNING);
    EXPECT_EQ(active->GetResNum(), kResource1);
    EXPECT_EQ(active->GetConfName(), Configuration());
    EXPECT_EQ(active->GetPrjName(), "P1");

    // Every resource of the project, with what the managers say of it.
    const Wib_CResourceList* all = d.RefreshAllResource();
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(Find(*all, "RESOURCE1", WIB_TARGET_ACTIVE)->GetStateRes(), WIB_RES_RUNNING);
    const Wib_CResourceFromCmg* idle = Find(*all, "RESOURCE2", WIB_TARGET_UNKNOWN);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->GetStateRes(), WIB_RES_NO_CODE);
    EXPECT_EQ(idle->GetResNum(), kResource2);
    EXPECT_EQ(idle->GetConfNum(), configurationRef);

    Wib_CStringList entries;
    EXPECT_EQ(d.FindConfigList(&entries), 1);
    EXPECT_EQ(entries,
              (Wib_CStringList{"Config1:1:Resource1: (*  *)", "Config1:2:Resource2: (*  *)"}));
    EXPECT_EQ(d.GetMapResourceProperties()->count(Configuration() + ":RESOURCE2"), 1u);
    int32_t confRef = 0, number = 0;
    EXPECT_EQ(d.GetRefConfAndRes("CONFIG1", "resource2", &confRef, &number), 1);
    EXPECT_EQ(confRef, configurationRef);
    EXPECT_EQ(number, kResource2);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

TEST_F(DebugRoadTest, ABrokenCommunicationIsNoticedAndOperationsGiveNeutralValues) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    d.RegisterForMsg(kLockWindow);
    ASSERT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_RUNNING);

    programs.KillAll();
    // The output window and the registered window are told one after the
    // other: wait for both before comparing.
    EXPECT_TRUE(WaitFor([&] { return output.Broken().size() >= 2; }, 5000));
    const std::string line = "The communication with Qip is broken! ";
    EXPECT_EQ(output.Broken(), (std::vector<std::pair<intptr_t, std::string>>{
                                   {kOutputWindow, line}, {kLockWindow, line}}));
    EXPECT_EQ(d.RefreshAllResource(), nullptr);
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_UNKNOWN);
    // Nothing was asked of the link any more.
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

TEST_F(DebugRoadTest, AServerStoppedInOrderEndsTheLinkWithoutAnAlarm) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    d.RegisterForMsg(kLockWindow);
    ASSERT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_RUNNING);

    // The stop request the workbench sends when a simulation ends.
    Qip_Link::QipStop();
    EXPECT_TRUE(WaitFor([&] { return output.Broken().size() >= 2; }, 5000));
    const std::string line = "The data server has stopped: debugging has ended.";
    EXPECT_EQ(output.Broken(), (std::vector<std::pair<intptr_t, std::string>>{
                                   {kOutputWindow, line}, {kLockWindow, line}}));
    EXPECT_EQ(d.RefreshAllResource(), nullptr);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

// No resource has code: the debugger links its configuration only.
class DebugIdleRoadTest : public DebugRoadFixture {
protected:
    DebugIdleRoadTest() { loadResource1 = false; }
};

TEST_F(DebugIdleRoadTest, ABrokenCommunicationIsNoticedWithoutALinkedResource) {
    Wib_CDebug& d = StartDebugger();
    ASSERT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_NO_CODE);
    ASSERT_NE(d.RefreshAllResource(), nullptr);
    programs.KillAll();
    EXPECT_TRUE(WaitFor([&] { return !output.Broken().empty(); }, 5000));
    EXPECT_EQ(d.RefreshAllResource(), nullptr);
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();
}

TEST_F(DebugRoadTest, ANewLockedVariableListIsCopiedAndTheRegisteredWindowsAreTold) {
    ASSERT_NO_FATAL_FAILURE(StartResource1());
    Wib_CDebug& d = StartDebugger();
    d.RegisterForMsg(kLockWindow);
    Qip_VariablesList variables;
    variables.SetProject(project_);
    ASSERT_EQ(variables.AddVariable(1, Configuration(), "RESOURCE1", "PERIODS@CLOCK"), 0);
    ASSERT_EQ(variables.LockIo(1), 0);

    EXPECT_EQ(d.GetLockVarListA("Config1", "Resource1"), 20);
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard<std::mutex> hold(output.lock);
        return !output.lockLists.empty();
    }));
    EXPECT_EQ(output.lockLists,
              (std::vector<std::pair<intptr_t, int32_t>>{{kLockWindow, kResource1}}));
    Wib_CStringList locked;
    d.GetVarLockList(&locked);
    EXPECT_EQ(locked, Wib_CStringList{"PERIODS@CLOCK"});
    // A resource the debugger does not know is not asked.
    EXPECT_EQ(d.GetLockVarListA("Config1", "NoSuchResource"), 22);
    EXPECT_EQ(variables.UnlockIo(1), 0);
}

}  // namespace debug_road_test

namespace debug_password_road_test {

using namespace wib_debug_test;
using qip_server_process::WaitFor;

// The simulator's configuration manager wants the password "secret".
class DebugPasswordRoadTest : public DebugRoadFixture {
protected:
    DebugPasswordRoadTest() { targetPassword = "secret"; }
    Wib_CStringList PasswordStates() {
        Wib_CStringList states;
        EXPECT_EQ(debug->GetConfigPasswordStatusList(&states), 1);
        return states;
    }
    // The debugger of a project that has the target's password, once the
    // target took it (a moment after the links: until then the resource's
    // information is refused); its output emptied.
    Wib_CDebug& StartWithThePassword() {
        project.Run("UPDATE Configurations SET Password = 'secret'");
        Wib_CDebug& d = StartDebugger();
        EXPECT_TRUE(
            WaitFor([&] { return d.GetState("Config1", "Resource1", nullptr) == WIB_RES_READY; }));
        output.ClearLines();
        return d;
    }
};

TEST_F(DebugPasswordRoadTest, TheProjectsPasswordOpensTheConfigurationManager) {
    Wib_CDebug& d = StartWithThePassword();
    // Not known yet, confirmed by the lists.
    EXPECT_EQ(PasswordStates(), (Wib_CStringList{"CONFIG1", "-1"}));
    // A manager that wants the password gets the project's, which it takes.
    int32_t result = -1;
    EXPECT_TRUE(d.HandlePassword(configurationRef, 161, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(PasswordStates(), (Wib_CStringList{"CONFIG1", "3"}));
    EXPECT_FALSE(d.HandlePassword(configurationRef, 160, &result));
    EXPECT_TRUE(output.Lines().empty()) << output.Lines().front();

    // Without a password any more.
    EXPECT_EQ(d.PasswordChange("Config1", "secret", ""), 0);
    EXPECT_EQ(PasswordStates(), (Wib_CStringList{"CONFIG1", "4"}));
    EXPECT_EQ(output.Lines(), Wib_CStringList{"Password successfully changed: Config1"});
}

TEST_F(DebugPasswordRoadTest, AWrongPasswordIsRefused) {
    project.Run("UPDATE Configurations SET Password = 'other'");
    Wib_CDebug& d = StartDebugger();
    // The resource's information is refused: its state is not known.
    EXPECT_EQ(d.GetState("Config1", "Resource1", nullptr), WIB_RES_NO_CODE);
    ASSERT_FALSE(output.Lines().empty());
    EXPECT_EQ(output.Lines().back().rfind("RESOURCE1:Get information on resource failed.", 0), 0u)
        << output.Lines().back();
    std::string password;
    // The target refuses it with the code of a wanted password.
    EXPECT_EQ(d.PasswordCheck("Config1", password), -161);
    EXPECT_EQ(password, "other");
    int32_t result = 0;
    EXPECT_FALSE(d.HandlePassword(configurationRef, 161, &result));
    EXPECT_EQ(result, -160);
    EXPECT_EQ(PasswordStates(), (Wib_CStringList{"CONFIG1", "2"}));
}

// A target that, once told to forget, asks for the configuration
// password again before it lists the breakpoints (as after its restart).
class ForgetfulTarget : public Sim_CTarget {
public:
    using Sim_CTarget::Sim_CTarget;
    Sim_Status BreakpointList(uint16_t target, uint16_t start, uint16_t maximum, uint16_t pou,
                              Sim_BreakpointList& list) override {
        if (forgot) return SIM_STATUS_PASSWORD;
        return Sim_CTarget::BreakpointList(target, start, maximum, pou, list);
    }
    // Its configuration manager, once told to forget, wants the password
    // before it lists the resources.
    Sim_Status CmgResourceList(uint16_t target, bool active, std::vector<uint16_t>& list) override {
        if (listsForgot) return SIM_STATUS_PASSWORD;
        return Sim_CTarget::CmgResourceList(target, active, list);
    }
    Sim_Status PasswordCheck(uint16_t target, const Sim_PasswordForm& form) override {
        const Sim_Status status = Sim_CTarget::PasswordCheck(target, form);
        if (status == SIM_STATUS_OK) forgot = listsForgot = false;
        return status;
    }
    std::atomic<bool> forgot{false};
    std::atomic<bool> listsForgot{false};
};

class DebugForgetfulTargetTest : public DebugPasswordRoadTest {
protected:
    std::unique_ptr<Sim_CTarget> MakeTarget() override {
        auto made = std::make_unique<ForgetfulTarget>(Sim_MakeImageCodeBuilder(project_),
                                                      project_ + "/Simulator", targetPassword);
        forgetful = made.get();
        return made;
    }
    ForgetfulTarget* forgetful = nullptr;
};

// The capabilities and the breakpoint list are asked without the password:
// the data server keeps the one the resource's information gave, and gives
// it when the target asks for it again.
TEST_F(DebugForgetfulTargetTest, RequestsWithoutThePasswordKeepTheOneGiven) {
    Wib_CDebug& d = StartWithThePassword();
    strTgxResCapabilities caps{};
    std::vector<strTgxBkP> list;
    int32_t count = -1, next = -1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(d.GetCapabilities("Config1", "Resource1", &caps));
        forgetful->forgot = true;
        EXPECT_EQ(d.GetBreakPointList("Config1", "Resource1", 1, 0, 4, &list, &count, &next), 23);
        EXPECT_FALSE(forgetful->forgot);
    }
    EXPECT_TRUE(output.Lines().empty()) << ::testing::PrintToString(output.Lines());
}

// A configuration manager that wants the password before it lists the
// resources: the debugger hears why the list was refused, gives the
// project's password and asks again, without a message.
TEST_F(DebugForgetfulTargetTest, AResourceListRefusedForThePasswordIsAskedAgainWithIt) {
    Wib_CDebug& d = StartWithThePassword();
    forgetful->listsForgot = true;
    const Wib_CResourceList* one = d.GetResourceListForOneConfig("Config1", configurationRef);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(Find(*one, "RESOURCE1", WIB_TARGET_ACTIVE), nullptr);
    EXPECT_FALSE(forgetful->listsForgot);
    EXPECT_TRUE(output.Lines().empty()) << ::testing::PrintToString(output.Lines());
}

}  // namespace debug_password_road_test
