// The reader on the whole road: a counter of a running resource is watched,
// its changes reach the owner window and are taken formatted in bases 10
// and 16, a value is forced through the write dialog, and a server that
// goes away is noticed.
#include <gtest/gtest.h>

#include "debugger/reader/tests/ReadVarRoadFixture.h"

namespace read_var_road_test {

using namespace read_var_road;

class ReadVarTest : public ReadVarRoadTest {
protected:
    void TearDown() override {
        Wib_SetReadVarDialogs(nullptr);
        ReadVarRoadTest::TearDown();
    }
    // The counter's value as the reader reads it now.
    std::string Read(Wib_CReadVar& reader) {
        std::string value, physical;
        return reader.ReadVarValue(Configuration(), "Resource1", kPeriods, value, physical)
                   ? value
                   : "(failed)";
    }
};

TEST_F(ReadVarTest, ChangesReachTheOwnerAndAreTakenInTheDisplayFormat) {
    RecordingWindow owner, messages;
    Wib_CReadVar reader;
    ASSERT_EQ(reader.InitRead(&owner, project_, &messages), 1);
    ASSERT_EQ(reader.AddVarInList(kPeriods, "Resource1", Configuration(), "", 0, 0), 1)
        << ::testing::PrintToString(messages.Texts(WIB_MSG_READVAR_ERROR));
    EXPECT_EQ(reader.GetFlagCallBack(), 1);
    // A variable the resource does not have is refused without a message.
    EXPECT_EQ(reader.AddVarInList("NO_SUCH@CLOCK", "Resource1", Configuration(), "", 0, 0), 0);
    EXPECT_EQ(messages.Count(WIB_MSG_READVAR_ERROR), 0u);

    ASSERT_TRUE(WaitFor([&] { return owner.Count(WIB_MSG_READVAR_CHANGED) >= 2; }));
    // One entry is taken part by part: it goes once value and name are taken.
    EXPECT_EQ(reader.GetPouName(), "CLOCK");
    const std::string value = reader.GetValue();
    EXPECT_TRUE(IsDecimal(value)) << value;
    EXPECT_EQ(reader.GetVarName(), "PERIODS");
    EXPECT_EQ(reader.GetResName(), "RESOURCE1");

    // Base 16: every numeric variable is read again and queued.
    const size_t told = owner.Count(WIB_MSG_READVAR_CHANGED);
    reader.PutFormatValue(16, 1);
    EXPECT_GT(owner.Count(WIB_MSG_READVAR_CHANGED), told);
    std::string name, shown, pou, resource, configuration, physical;
    reader.GetVarChange(name, shown, pou, resource, configuration, physical);
    EXPECT_EQ(name, "PERIODS");
    EXPECT_EQ(shown.rfind("16#", 0), 0u) << shown;
    EXPECT_EQ(configuration, Upper(Configuration()));
    EXPECT_EQ(Read(reader).rfind("16#", 0), 0u);

    // A value entered as a based literal is written in decimal.
    ScriptedDialogs dialogs;
    Wib_SetReadVarDialogs(&dialogs);
    ASSERT_EQ(resources.StopResource(kResource), 0);
    reader.PutFormat(10, 1);
    dialogs.answer = {Wib_SWriteAnswer::WriteText, "16#FF"};
    EXPECT_EQ(reader.ForceVarValue(Configuration(), "Resource1", kPeriods, 0, 0, 0, 0, 0, ""), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].dialog, WIB_DLG_WRITE_VALUE);
    EXPECT_EQ(dialogs.shown[0].title, "Write DINT");
    EXPECT_EQ(dialogs.shown[0].name, "PERIODS");
    EXPECT_TRUE(dialogs.shown[0].nonIo);
    EXPECT_TRUE(WaitFor([&] { return Read(reader) == "255"; }, 5000)) << Read(reader);
    EXPECT_EQ(reader.GetForceError(), "");
    // A write the server refuses is a failure, and says why.
    dialogs.answer = {Wib_SWriteAnswer::WriteText, "12abc"};
    EXPECT_EQ(reader.ForceVarValue(Configuration(), "Resource1", kPeriods, 0, 0, 0, 0, 0, ""), 0);
    const auto errors = messages.Texts(WIB_MSG_READVAR_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(reader.GetForceError(), errors[0]);
    EXPECT_EQ(Read(reader), "255");
    // A cancelled dialog writes nothing and is no failure.
    dialogs.answer = {Wib_SWriteAnswer::Cancel, ""};
    EXPECT_EQ(reader.ForceVarValue(Configuration(), "Resource1", kPeriods, 0, 0, 0, 0, 0, ""), 1);
    EXPECT_EQ(reader.GetForceError(), "");
    dialogs.shown.clear();
    // A constant is not forced.
    EXPECT_EQ(reader.ForceVarValue(Configuration(), "Resource1", "true", 0, 0, 0, 0, 0, ""), 1);
    EXPECT_TRUE(dialogs.shown.empty());

    // A removed variable stays known with no item; removing it again
    // leaves the other variables linked.
    ASSERT_EQ(reader.AddVarInList("RUN@CLOCK", "Resource1", Configuration(), "", 0, 0), 1);
    reader.RemoveVar(Configuration(), "Resource1", kPeriods);
    reader.RemoveVar(Configuration(), "Resource1", kPeriods);
    std::string run, runPhysical;
    EXPECT_EQ(reader.ReadVarValue(Configuration(), "Resource1", "RUN@CLOCK", run, runPhysical), 1);
    EXPECT_EQ(run, "TRUE");
    EXPECT_EQ(reader.FindIdOfVar(Wib_CReadVar::MakeKey(Configuration(), "Resource1", kPeriods)),
              -1);
    EXPECT_EQ(Read(reader), "(failed)");
    EXPECT_EQ(reader.ForceVarValue(Configuration(), "Resource1", kPeriods, 0, 0, 0, 0, 0, ""), 0);
}

TEST_F(ReadVarTest, AServerThatGoesAwayIsNoticedAndTheReaderKeepsItsVariables) {
    RecordingWindow owner, messages;
    Wib_CReadVar reader;
    reader.InitRead(&owner, project_, &messages);
    ASSERT_EQ(reader.AddVarInList(kPeriods, "Resource1", Configuration(), "", 0, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return owner.Count(WIB_MSG_READVAR_CHANGED) >= 1; }));

    programs.KillAll();
    ASSERT_TRUE(WaitFor([&] { return reader.LinkBroken(); }, 5000));
    EXPECT_EQ(reader.GetFlagCallBack(), 0);
    const auto errors = messages.Texts(WIB_MSG_READVAR_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // The test installation has no message file.
    EXPECT_EQ(errors[0], "Can't open Qip errors file! error number: 1");
    // Nothing is removed, and that is not reported as done.
    EXPECT_EQ(reader.RemoveAllVar(), 0);
    EXPECT_NE(reader.FindIdOfVar(Wib_CReadVar::MakeKey(Configuration(), "Resource1", kPeriods)),
              -1);
}

// A window open when debugging starts: its variables are added before the
// data server runs and before the program reaches the target, and cannot be
// linked yet. Once the server answers, the reader links them on the owner's
// next call and hands their values over at once, each name once.
class ReadVarBeforeDownloadTest : public qip_simulated_road::SimulatedRoadTest {
protected:
    void SetUp() override {
        serverSettings += "[REFRESH]\nDefaultRefreshTime=20\n";
        ASSERT_NO_FATAL_FAILURE(SetUpRoad(true, false));
        resources.SetProject(project_);
    }
    Qip_ResObjsList resources;
};

TEST_F(ReadVarBeforeDownloadTest,
       VariablesAddedBeforeTheServerAndTheCodeAreLinkedOnceTheyAreThere) {
    RecordingWindow owner, messages;
    Wib_CReadVar reader;
    reader.InitRead(&owner, project_, &messages);
    EXPECT_EQ(reader.AddVarInList(kPeriods, "Resource1", Configuration(), "", 0, 0), 0);
    EXPECT_EQ(reader.AddVarInList(kPeriods, "Resource1", Configuration(), "", 0, 0), 0);
    EXPECT_EQ(reader.AddVarInList("RUN@CLOCK", "Resource1", Configuration(), "", 0, 0), 0);
    // One removed before the code comes is not linked after.
    reader.RemoveVar(Configuration(), "Resource1", "RUN@CLOCK");
    EXPECT_TRUE(reader.HasPending());
    EXPECT_EQ(reader.LinkPending(), 0);
    // A server that does not run yet is no news: debugging is starting.
    EXPECT_EQ(messages.Count(WIB_MSG_READVAR_ERROR), 0u);

    programs.StartReady();
    ASSERT_NO_FATAL_FAILURE(LoadResource1());
    ASSERT_GT(resources.LinkResource(kResource, Upper(Configuration()), kResource), 0);
    ASSERT_EQ(resources.StartResource(kResource), 0);
    int linked = 0;
    ASSERT_TRUE(WaitFor([&] { return (linked += reader.LinkPending()) > 0; }, 5000));
    EXPECT_EQ(linked, 1);
    EXPECT_FALSE(reader.HasPending());
    EXPECT_NE(reader.FindIdOfVar(Wib_CReadVar::MakeKey(Configuration(), "Resource1", kPeriods)),
              -1);
    EXPECT_EQ(reader.FindIdOfVar(Wib_CReadVar::MakeKey(Configuration(), "Resource1", "RUN@CLOCK")),
              -1);
    // Its value is the owner's at once, before any change of the target.
    ASSERT_GE(owner.Count(WIB_MSG_READVAR_CHANGED), 1u);
    std::string name, value, pou, physical;
    reader.GetVarChange(name, value, pou, physical);
    EXPECT_EQ(name, "PERIODS");
    EXPECT_TRUE(IsDecimal(value)) << value;
    EXPECT_EQ(reader.LinkPending(), 0);
}

}  // namespace read_var_road_test
