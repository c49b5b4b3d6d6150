// The link on the whole road: the data server program serves a resource
// built by the build library and running in the simulator target; a
// variable linked through a variable list is read from the shared memory at
// the place the server gives, and its changes call the owner back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "dataserver/server/tests/QipSimulatedRoad.h"
#include "debugger/link/Qip_CmgObjsList.h"
#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/link/tests/Qip_LinkTestSupport.h"

namespace qip_link_road_test {

using qip_link_test::RecordingCallback;
using qip_server_process::WaitFor;

constexpr int32_t kPeriods = 7, kMissing = 8;
constexpr int32_t kNotText = QIP_VALUE_KIND_TEXT - 1;  // a value kind SetValue refuses

// A callback that, once asked, holds the next change of a variable until it
// is let go, and reads the variable's record only then.
class HoldingCallback : public RecordingCallback {
public:
    HoldingCallback(Qip_VariablesList& list, int32_t userId) : m_list(list), m_userId(userId) {}
    void QipCallback(int32_t userId, int32_t eventKind) override {
        RecordingCallback::QipCallback(userId, eventKind);
        if (eventKind != QIP_EVENT_VALUE_CHANGE || userId != m_userId || !hold.exchange(false))
            return;
        const Qip_SVariable* record = m_list.Variable(userId);
        held = true;
        WaitFor([&] { return release.load(); }, 5000);
        nameAfterRelease = record ? record->name : "";
        done = true;
    }
    std::atomic<bool> hold{false}, held{false}, release{false}, done{false};
    std::string nameAfterRelease;

private:
    Qip_VariablesList& m_list;
    int32_t m_userId;
};

class QipLinkRoadTest : public qip_simulated_road::SimulatedRoadTest {
protected:
    // The number in a value text ("... (n)"), or -1.
    static long Number(const char* text) {
        const char* open = std::strchr(text, '(');
        return open ? std::strtol(open + 1, nullptr, 10) : -1;
    }
    long SharedNumber(Qip_VariablesList& list) {
        char value[Qip_ObjsList::kValueTextSize] = {}, second[Qip_ObjsList::kValueTextSize] = {};
        return list.ReadSharedValue(kPeriods, QIP_SHARED_VALUE_TEXT, value, second) == 0
                   ? Number(value)
                   : -1;
    }
    // The data server started, and Resource1 linked on `resources` and running.
    void StartTheRunningResource(Qip_ResObjsList& resources) {
        programs.StartReady();
        resources.SetProject(project_);
        ASSERT_GT(resources.LinkResource(kResource, Configuration(), kResource), 0);
        ASSERT_EQ(resources.StartResource(kResource), 0);
    }
};

TEST_F(QipLinkRoadTest, AVariableIsReadInTheSharedMemoryAndItsChangesCallBack) {
    Qip_ResObjsList resources;
    ASSERT_NO_FATAL_FAILURE(StartTheRunningResource(resources));

    Qip_VariablesList variables;
    HoldingCallback callback(variables, kPeriods);
    variables.SetProject(project_);
    ASSERT_EQ(variables.ActivateCallbackObj(&callback), 0);
    ASSERT_EQ(variables.AddVariable(kPeriods, Configuration(), "Resource1", "PERIODS@CLOCK"), 0);
    // A variable the resource does not have is refused and not kept.
    EXPECT_EQ(variables.AddVariable(kMissing, Configuration(), "Resource1", "NO_SUCH@CLOCK"), -541);
    EXPECT_EQ(variables.ItemCount(), 1u);
    ASSERT_NE(variables.Variable(kPeriods), nullptr);
    EXPECT_EQ(variables.Variable(kPeriods)->name, "PERIODS@CLOCK");
    Qip_SPlacement placement;
    ASSERT_EQ(variables.CopyPlacement(kPeriods, &placement), 0);
    EXPECT_EQ(placement.length, 4);  // a DINT

    // The counter runs: each change is told, and the shared memory holds
    // what the server reads out too.
    EXPECT_TRUE(
        WaitFor([&] { return callback.Count(QIP_EVENT_VALUE_CHANGE, kPeriods) >= 3; }, 10000));
    const long shared = SharedNumber(variables);
    EXPECT_GT(shared, 0);
    std::string value, second;
    ASSERT_EQ(variables.GetValue(kPeriods, &value, &second), 0);
    EXPECT_GE(Number(value.c_str()), shared);
    EXPECT_TRUE(WaitFor([&] { return SharedNumber(variables) > shared; }, 5000));
    int32_t type = 0;
    EXPECT_EQ(variables.GetVariableType(kPeriods, &type), 0);
    EXPECT_GT(type, 0);

    // A locked variable shows in the resource's locked list, which comes as
    // a list-change event item by item.
    RecordingCallback resourceEvents;
    ASSERT_EQ(resources.ActivateCallbackObj(&resourceEvents), 0);
    ASSERT_EQ(variables.LockIo(kPeriods), 0);
    ASSERT_EQ(resources.GetLockedList(kResource), 0);
    EXPECT_TRUE(
        WaitFor([&] { return resourceEvents.Count(QIP_EVENT_LIST_CHANGE, kResource) >= 1; }, 5000));
    std::vector<std::string> locked;
    EXPECT_EQ(resources.GetLastList(&locked), 0);
    EXPECT_EQ(locked, std::vector<std::string>{"PERIODS@CLOCK"});
    EXPECT_EQ(variables.UnlockIo(kPeriods), 0);

    // A stopped resource takes a written value.
    ASSERT_EQ(resources.StopResource(kResource), 0);
    EXPECT_GE(variables.SetValue(kPeriods, QIP_VALUE_KIND_TEXT, "5000"), 0);
    EXPECT_EQ(variables.SetValue(kPeriods, kNotText, "5000"), QIP_ERR_NOT_SUPPORTED);
    EXPECT_TRUE(WaitFor([&] { return SharedNumber(variables) == 5000; }, 5000));

    // Removed while its change is being told, the variable is gone for the
    // owner at once; its record lasts until the callback has returned.
    ASSERT_EQ(resources.StartResource(kResource), 0);
    callback.hold = true;
    ASSERT_TRUE(WaitFor([&] { return callback.held.load(); }, 5000));
    EXPECT_EQ(variables.RemoveVariable(kPeriods), 0);
    EXPECT_EQ(variables.Variable(kPeriods), nullptr);
    EXPECT_EQ(variables.RemoveVariable(kPeriods), QIP_ERR_NOT_LINKED);
    callback.release = true;
    ASSERT_TRUE(WaitFor([&] { return callback.done.load(); }, 5000));
    EXPECT_EQ(callback.nameAfterRelease, "PERIODS@CLOCK");
    EXPECT_EQ(variables.DeactivateCallback(), 0);
    EXPECT_EQ(callback.Count(QIP_EVENT_END), 0u);

    // The server goes and another starts. The resource link, whose callback
    // ran, knows at once; the variable link learns it from its next request.
    // Both then connect to the new server, and a variable's place is in the
    // new server's area.
    programs.KillAll();
    EXPECT_TRUE(WaitFor([&] { return resourceEvents.Count(QIP_EVENT_END) == 1; }, 5000));
    EXPECT_EQ(resources.ConnectionState(), QIP_LINK_BROKEN);
    EXPECT_EQ(resources.RemoveSingleItem(kResource), QIP_ERR_PIPE_BROKEN);
    EXPECT_EQ(resources.ItemCount(), 0u);
    programs.StartReady();
    ASSERT_GT(resources.LinkResource(kResource, Configuration(), kResource), 0);
    ASSERT_EQ(resources.StartResource(kResource), 0);
    EXPECT_EQ(variables.AddVariable(kPeriods, Configuration(), "Resource1", "PERIODS@CLOCK"),
              QIP_ERR_PIPE_BROKEN);
    EXPECT_EQ(variables.ConnectionState(), QIP_LINK_BROKEN);
    ASSERT_EQ(variables.AddVariable(kPeriods, Configuration(), "Resource1", "PERIODS@CLOCK"), 0);
    EXPECT_EQ(variables.ConnectionCount(), 2);
    EXPECT_TRUE(WaitFor([&] { return SharedNumber(variables) > 5000; }, 5000))
        << SharedNumber(variables);
}

// An on-line change computed for another resource than the running one is
// refused with the reason and the running value before the status, for a
// check sum, a compilation date or a compilation version: the link reads
// them all, and the next request gets its own answer.
TEST_F(QipLinkRoadTest, ARefusedOnlineChangeLeavesTheLinkInStep) {
    Qip_ResObjsList resources;
    ASSERT_NO_FATAL_FAILURE(StartTheRunningResource(resources));
    Qip_SResourceInfo running;
    ASSERT_EQ(resources.GetActiveResourceInfo(kResource, "", 0, &running), 0);
    const auto crc = static_cast<uint32_t>(running.dataBaseCrc);
    const auto date = static_cast<uint32_t>(running.values[1]);
    const auto version = static_cast<uint32_t>(running.values[2]);
    const struct {
        const char* what;
        std::string report;
        int32_t status;
        uint32_t refusal;
    } cases[] = {
        {"another check sum", "CRC_OLD=" + std::to_string(crc + 1) + "\r\n", -548, crc},
        {"another date",
         "CRC_OLD=" + std::to_string(crc) + "\r\nDAT_OLD=" + std::to_string(date + 1) + "\r\n", -561,
         date},
        {"another version",
         "CRC_OLD=" + std::to_string(crc) + "\r\nDAT_OLD=" + std::to_string(date) +
             "\r\nVER_OLD=" + std::to_string(version + 1) + "\r\n",
         -560, version},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(res1 + "/Resource1_MdfLinkReport.mtc", std::ios::binary)
            << "[RESULT]\r\nON_LINE=Y\r\n" << c.report;
        int32_t refusal = 0;
        EXPECT_EQ(resources.StartOnlineChangeDownload(kResource, 0, 0, "", 0, 0, &refusal), c.status);
        EXPECT_EQ(static_cast<uint32_t>(refusal), c.refusal);
        Qip_SResourceInfo again;
        EXPECT_EQ(resources.GetActiveResourceInfo(kResource, "", 0, &again), 0);
        EXPECT_EQ(again.dataBaseCrc, running.dataBaseCrc);
        EXPECT_EQ(again.number, kResource);
    }
}

TEST_F(QipLinkRoadTest, AnObjectLinkedUnderTwoIdentifiersStaysLinkedUntilBothGo) {
    programs.StartReady();
    Qip_ResObjsList resources;
    resources.SetProject(project_);
    const int32_t handle = resources.LinkResource(kResource, Configuration(), kResource);
    ASSERT_GT(handle, 0);
    // The server gives the same object the same handle on one connection.
    ASSERT_EQ(resources.LinkResource(kResource + 100, Configuration(), kResource), handle);
    EXPECT_EQ(resources.RemoveSingleItem(kResource + 100), handle);
    EXPECT_EQ(resources.StartResource(kResource), 0);
    EXPECT_EQ(resources.RemoveSingleItem(kResource), handle);
    EXPECT_EQ(resources.StopResource(kResource), QIP_ERR_NOT_LINKED);  // gone from the table
}

TEST_F(QipLinkRoadTest, ADownloadIsFollowedToItsEndAndTheRunningResourceIsListed) {
    programs.StartReady();
    Qip_ResObjsList resources;
    resources.SetProject(project_);
    ASSERT_GT(resources.LinkResource(kResource, Configuration(), kResource), 0);
    EXPECT_EQ(resources.DownloadResult(), QIP_ERR_NO_DOWNLOAD);

    const int32_t total = resources.StartDownload(kResource, 0, "", 0);
    ASSERT_GT(total, 0);
    ASSERT_TRUE(resources.DownloadRunning());
    // One download per link, and nothing of another object meanwhile.
    EXPECT_EQ(resources.StartDownload(kResource, 0, "", 0), QIP_ERR_DOWNLOAD_RUNNING);
    EXPECT_EQ(resources.AbortDownload(kResource + 1), QIP_ERR_OTHER_DOWNLOAD);
    int32_t sent = 0, result = 0;
    while (resources.DownloadRunning()) {
        result = resources.DownloadResult();
        if (resources.DownloadRunning()) {
            EXPECT_GE(result, sent);
            EXPECT_LE(result, total);
            sent = result;
        }
    }
    EXPECT_EQ(result, total);
    EXPECT_EQ(resources.DownloadResult(), QIP_ERR_NO_DOWNLOAD);
    // The link is in step with the server after the conversation.
    EXPECT_EQ(resources.StartResource(kResource), 0);

    // The resource runs: its configuration's manager lists it, and its
    // information comes field by field.
    Qip_CmgObjsList configurations;
    configurations.SetProject(project_);
    ASSERT_GT(configurations.LinkConfiguration(1, Configuration()), 0);
    std::string active;
    EXPECT_EQ(configurations.CmgGetActiveResourceList(1, &active), 0);
    EXPECT_EQ(active, "1");
    Qip_SResourceInfo info;
    EXPECT_EQ(resources.GetActiveResourceInfo(kResource, "", 0, &info), 0);
    EXPECT_EQ(info.number, kResource);
    EXPECT_EQ(info.name, "Resource1");
    EXPECT_NE(info.dataBaseCrc, 0);
}

}  // namespace qip_link_road_test
