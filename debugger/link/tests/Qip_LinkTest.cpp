// The link against the data server program: connecting on the first link
// request, a stop through a control connection, the callback's start and
// end, and a server that goes away under a link with an active callback.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "dataserver/core/Qip_SharedMem.h"
#include "dataserver/server/tests/QipServerProcess.h"
#include "debugger/link/Qip_ObjsList.h"
#include "debugger/link/Qip_ResObjsList.h"
#include "debugger/link/Qip_VariablesList.h"
#include "debugger/link/tests/Qip_LinkTestSupport.h"

namespace qip_link_server_test {

using qip_link_test::RecordingCallback;
using qip_server_process::Server;
using qip_server_process::WaitFor;

// A resource handle (resource 1): the server validates only variables.
constexpr int32_t kResourceHandle = 1 << 15;

class QipLinkTest : public qip_server_process::QipServerFixture {
protected:
    // A status that the server gave (not the link's own failure).
    static bool FromServer(int32_t status) {
        return status != QIP_ERR_PIPE_BROKEN && status != QIP_ERR_NO_COMMAND_PIPE &&
               status != QIP_ERR_NO_EVENT_PIPE;
    }
};

// The client's view of the server's shared memory area: the file of the
// user's private runtime folder the server made, and only while no other
// user can have reached it (a file of wider rights is not read).
TEST_F(QipLinkTest, TheSharedViewReadsOnlyTheUsersPrivateArea) {
    Qip_CSharedView view;
    EXPECT_FALSE(view.Open());  // no server, no area
    const auto area = Qip_CSharedMemArea::Create(Qip_CSharedMemArea::kName, 65536);
    ASSERT_NE(area, nullptr);
    uint32_t offset = 0;
    auto* slot = static_cast<uint8_t*>(area->Allocator().Alloc(4, &offset));
    ASSERT_NE(slot, nullptr);
    slot[0] = 0x5A;
    ASSERT_TRUE(view.Open());
    EXPECT_EQ(view.Size(), 65536u);
    ASSERT_TRUE(view.Holds(static_cast<int32_t>(offset), 4));
    EXPECT_EQ(view.Base()[offset], 0x5A);
    view.Close();
    ASSERT_EQ(::chmod(area->HostName().c_str(), 0644), 0);
    EXPECT_FALSE(view.Open());
}

TEST_F(QipLinkTest, ALinkNeverConnectedRefusesWithoutOpeningAPipe) {
    Qip_ResObjsList link;
    EXPECT_EQ(link.StopResource(1), QIP_ERR_NOT_LINKED);
    EXPECT_EQ(link.AddSingleItem(-1, "C!1"), QIP_ERR_USER_ID_MINUS_ONE);
    EXPECT_EQ(link.LinkResource(1, "C", 1), QIP_ERR_NO_PROJECT_PATH);
    EXPECT_EQ(link.ValidateObject(kResourceHandle), QIP_ERR_PIPE_BROKEN);
    EXPECT_EQ(link.ConnectionState(), QIP_LINK_NEVER_CONNECTED);

    // With a project but no server.
    link.SetProject(env_.Root());
    EXPECT_EQ(link.LinkResource(1, "C", 1), QIP_ERR_NO_COMMAND_PIPE);
    EXPECT_EQ(link.ConnectionState(), QIP_LINK_NEVER_CONNECTED);
    EXPECT_EQ(Qip_Link::QipStop(), QIP_ERR_NO_COMMAND_PIPE);
}

TEST_F(QipLinkTest, ConnectsOnItsFirstLinkRequestEachLinkAsAClientOfItsOwn) {
    Server& server = StartReady();
    auto first = std::make_unique<Qip_ResObjsList>();
    first->SetProject(env_.Root());
    // The project has no such configuration: the server refuses the object,
    // and the link is connected all the same.
    const int32_t linked = first->LinkResource(1, "NOCONF", 1);
    EXPECT_LT(linked, 0);
    EXPECT_TRUE(FromServer(linked)) << linked;
    EXPECT_EQ(first->ItemCount(), 0u);
    EXPECT_EQ(first->ConnectionState(), QIP_LINK_CONNECTED);
    EXPECT_EQ(first->ValidateObject(kResourceHandle), 0);
    const int32_t number = first->ClientNumber();
    EXPECT_GT(number, 0);
    first.reset();

    Qip_VariablesList second;
    second.SetProject(env_.Root());
    EXPECT_TRUE(FromServer(second.AddVariable(1, "NOCONF", "R", "V")));
    EXPECT_EQ(second.ConnectionState(), QIP_LINK_CONNECTED);
    EXPECT_GT(second.ClientNumber(), number);
    EXPECT_EQ(second.ItemCount(), 0u);

    EXPECT_EQ(Qip_Link::QipStop(), 0);
    EXPECT_EQ(server.Wait(), 0) << server.Console();
}

TEST_F(QipLinkTest, ADeactivatedCallbackEndsWithoutBreakingTheLink) {
    StartReady();
    RecordingCallback callback;
    Qip_VariablesList list;
    list.SetProject(env_.Root());
    EXPECT_EQ(list.DeactivateCallback(), QIP_ERR_CALLBACK_NOT_ACTIVE);
    list.AddSingleItem(1, "NOCONF!R!V");  // connects
    ASSERT_EQ(list.ConnectionState(), QIP_LINK_CONNECTED);
    EXPECT_EQ(list.ActivateCallbackObj(&callback), 0);
    EXPECT_EQ(list.ActivateCallbackObj(&callback), QIP_ERR_CALLBACK_ACTIVE);
    EXPECT_EQ(list.DeactivateCallback(), 0);
    EXPECT_FALSE(list.CallbackActive());
    EXPECT_EQ(callback.Count(QIP_EVENT_END), 0u);
    EXPECT_EQ(list.ConnectionState(), QIP_LINK_CONNECTED);
    EXPECT_EQ(list.ValidateObject(kResourceHandle), 0);
}

TEST_F(QipLinkTest, AServerThatGoesAwayEndsTheEventStreamAndBreaksTheLink) {
    Server& server = StartReady();
    RecordingCallback callback;
    Qip_VariablesList list;
    list.SetProject(env_.Root());
    // Asked before the connection, the callback starts with it.
    EXPECT_EQ(list.ActivateCallbackObj(&callback), 0);
    EXPECT_EQ(list.ActivateCallbackObj(&callback), QIP_ERR_CALLBACK_ACTIVE);
    list.AddSingleItem(1, "NOCONF!R!V");
    ASSERT_EQ(list.ConnectionState(), QIP_LINK_CONNECTED);

    server.Kill();
    EXPECT_TRUE(WaitFor([&] { return callback.Count(QIP_EVENT_END, 0) == 1; }, 5000));
    EXPECT_EQ(list.ConnectionState(), QIP_LINK_BROKEN);
    // Nothing answers success on the broken link.
    EXPECT_EQ(list.ValidateObject(kResourceHandle), QIP_ERR_PIPE_BROKEN);
    EXPECT_EQ(list.SetNotifyWindow(1, 2), QIP_ERR_PIPE_BROKEN);
    char value[Qip_ObjsList::kValueTextSize], second[Qip_ObjsList::kValueTextSize];
    EXPECT_EQ(list.ReadSharedValue(1, QIP_SHARED_VALUE_TEXT, value, second), QIP_ERR_PIPE_BROKEN);

    // The next link request connects to a new server as a new client, and
    // the callback goes on with it.
    StartReady();
    EXPECT_TRUE(FromServer(list.AddSingleItem(2, "NOCONF!R!V")));
    EXPECT_EQ(list.ConnectionState(), QIP_LINK_CONNECTED);
    EXPECT_TRUE(list.CallbackActive());
    EXPECT_EQ(list.DeactivateCallback(), 0);
    EXPECT_EQ(callback.Count(QIP_EVENT_END), 1u);
}

}  // namespace qip_link_server_test
