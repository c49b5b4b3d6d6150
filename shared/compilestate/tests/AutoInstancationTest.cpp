#include <gtest/gtest.h>

#include <filesystem>

#include "shared/compilestate/AutoInstancation.h"
#include "shared/compilestate/CompileState.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/testsupport/TestEnv.h"
#include "platform/trace/QzCTrace.h"

namespace fs = std::filesystem;
using plat::testsupport::TestEnv;

namespace {

bool Same(const INC_CAinItem& a, const INC_CAinItem& b) {
    return a.first == b.first && a.second == b.second && a.third == b.third;
}

}  // namespace

TEST(AutoInstancationTest, LoadParsesItems) {
    TestEnv env;
    fs::create_directories(env.Path("Proj/C/RES1"));
    fs::copy_file(VELMORA_TEST_SOURCE_DIR "/tests/fixtures/RES1.ain", env.Path("Proj/C/RES1/RES1.ain"));
    INC_AutoInstancation ain;
    EXPECT_EQ(ain.Load(env.Path("Proj/C/RES1/")), 0);
    EXPECT_EQ(ain.FilePath(), env.Path("Proj/C/RES1/RES1.ain"));

    std::vector<INC_CAinItem> items;
    ASSERT_EQ(ain.GetItemCount("P1", items), 2);
    EXPECT_TRUE(Same(items[0], {"FB", "TON", "__T1"}));
    EXPECT_TRUE(Same(items[1], {"VAR", "INT", ""}));
    ASSERT_EQ(ain.GetItemCount("P2", items), 2);  // "solo" has no comma
    EXPECT_TRUE(Same(items[1], {"FB", "TON", "T2,extra"}));
    EXPECT_EQ(ain.GetItemCount("P3", items), 0);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(ain.Map().size(), 2u);
}

TEST(AutoInstancationTest, EditAndSave) {
    TestEnv env;
    fs::create_directories(env.Path("Proj/C/RES1.v2"));
    INC_AutoInstancation ain;
    EXPECT_EQ(ain.Load(env.Path("Proj/C/RES1.v2")), 0);  // no file yet
    EXPECT_TRUE(ain.Map().empty());

    ain.AddItem("FB", "TON", "__T0");  // no current key: ignored
    ain.AddKey("P1");
    ain.AddItem("FB", "TON", "__T1");
    ain.AddItem("FB", "TOF", "__T1");  // same instance name: kept once
    ain.AddItem("VAR", "INT", "");
    ain.AddKey("P0");
    ain.AddItem("FB", "CTU", "__C1");
    ASSERT_EQ(ain.Save(), 1);
    EXPECT_TRUE(ain.Map().empty());
    EXPECT_EQ(TestEnv::ReadFile(env.Path("Proj/C/RES1.v2/RES1.ain")),
              "P0:FB,CTU,__C1;\nP1:FB,TON,__T1;VAR,INT,;\n");

    // Loading it back gives the same items; a key added again starts over.
    ain.Load(env.Path("Proj/C/RES1.v2"));
    std::vector<INC_CAinItem> items;
    EXPECT_EQ(ain.GetItemCount("P1", items), 2);
    ain.AddKey("P1");
    EXPECT_EQ(ain.GetItemCount("P1", items), 0);
}

// Each load answers what the file holds now: after a rewrite by someone
// else of the same length, and after a save of an item whose text holds a
// separator (which reads back otherwise than it was written).
TEST(AutoInstancationTest, EveryLoadAnswersTheFilesCurrentText) {
    TestEnv env;
    fs::create_directories(env.Path("Proj/C/RES1"));
    INC_AutoInstancation ain;
    ain.Load(env.Path("Proj/C/RES1"));
    ain.AddKey("P1");
    ain.AddItem("FB", "TON", "__T1");
    ASSERT_EQ(ain.Save(), 1);
    std::vector<INC_CAinItem> items;
    ain.Load(env.Path("Proj/C/RES1"));
    ASSERT_EQ(ain.GetItemCount("P1", items), 1);
    EXPECT_EQ(items[0].second, "TON");

    env.WriteFile("Proj/C/RES1/RES1.ain", "P1:FB,TOF,__T1;\n");
    ain.Load(env.Path("Proj/C/RES1"));
    ASSERT_EQ(ain.GetItemCount("P1", items), 1);
    EXPECT_EQ(items[0].second, "TOF");

    ain.AddKey("P2");
    ain.AddItem("FB", "A,B", "__X");
    ASSERT_EQ(ain.Save(), 1);
    ain.Load(env.Path("Proj/C/RES1"));
    ASSERT_EQ(ain.GetItemCount("P2", items), 1);
    EXPECT_EQ(items[0].second, "A");
    EXPECT_EQ(items[0].third, "B,__X");
}

// A map changed and not saved leaves the next load the file's map; the
// items of one key read alone are those a load gives, whether the file was
// written by someone else or saved here (an item holding a separator reads
// back otherwise than it was written).
TEST(AutoInstancationTest, UnsavedChangesAndItemsOfOneKey) {
    TestEnv env;
    plat::trace::SetTraceFile(env.Path("trace.txt"));
    fs::create_directories(env.Path("Proj/C/RES1"));
    const std::string folder = env.Path("Proj/C/RES1");
    env.WriteFile("Proj/C/RES1/RES1.ain", "P1:FB,TON,__T1;\nP2:VAR,INT,X;\n");
    std::vector<INC_CAinItem> items;
    ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P2", items), 1);
    EXPECT_TRUE(Same(items[0], {"VAR", "INT", "X"}));
    EXPECT_EQ(INC_AutoInstancation::ReadItems(folder, "P3", items), 0);
    EXPECT_TRUE(items.empty());
    {
        INC_AutoInstancation ain;
        ain.Load(folder);
        ain.AddKey("NEW");
        ain.AddKey("P1");
        ain.DeletePouInMap("P2");
    }
    {
        INC_AutoInstancation ain;
        ain.Load(folder);
        EXPECT_EQ(ain.Map().size(), 2u);
        ASSERT_EQ(ain.GetItemCount("P1", items), 1);
        EXPECT_TRUE(Same(items[0], {"FB", "TON", "__T1"}));
        ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P2", items), 1);
        ain.AddKey("P2");
        ain.AddItem("FB", "A,B", "__X");
        ASSERT_EQ(ain.Save(), 1);
    }
    ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P2", items), 1);
    EXPECT_TRUE(Same(items[0], {"FB", "A", "B,__X"}));
    ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P1", items), 1);
    EXPECT_TRUE(Same(items[0], {"FB", "TON", "__T1"}));
    EXPECT_EQ(INC_AutoInstancation::ReadItems(env.Path("nowhere"), "P1", items), 0);
}

TEST(AutoInstancationTest, DeletePouInMap) {
    TestEnv env;
    plat::trace::SetTraceFile(env.Path("trace.txt"));
    INC_AutoInstancation ain;
    ain.Load(env.Path("nowhere"));
    ain.AddKey("EMPTY");
    ain.AddKey("FULL");
    ain.AddItem("FB", "TON", "__T1");

    ain.DeletePouInMap("ABSENT");
    ain.DeletePouInMap("EMPTY");
    EXPECT_FALSE(fs::exists(env.Path("trace.txt")));
    ain.DeletePouInMap("FULL");
    EXPECT_TRUE(ain.Map().empty());
    EXPECT_EQ(TestEnv::ReadFile(env.Path("trace.txt")),
              "INC_AutoInstancation::DeletePouInMap, the list of the POU is not empty!\r\n");
}

// In a state write batch the map itself is kept and lent to the next load:
// reads while it is on loan, a change given up without a save, and a batch
// that ends first all see the file as it was read; the text reaches the
// disk once, when the batch ends, with every saved change.
TEST(AutoInstancationTest, ABatchLendsTheMapAndReadsSeeOnlySavedChanges) {
    TestEnv env;
    plat::trace::SetTraceFile(env.Path("trace.txt"));
    fs::create_directories(env.Path("Proj/C/RES1"));
    const std::string folder = env.Path("Proj/C/RES1");
    const std::string file = env.Path("Proj/C/RES1/RES1.ain");
    env.WriteFile("Proj/C/RES1/RES1.ain", "P1:FB,TON,__T1;\nP2:VAR,INT,X;\n");
    std::vector<INC_CAinItem> items;
    INC_AutoInstancation ain;
    {
        INC_CStateWriteBatch batch;
        ain.Load(folder);
        ain.AddKey("P3");
        ain.AddItem("FB", "CTU", "__C1");
        ASSERT_EQ(ain.Save(), 1);
        EXPECT_EQ(*INC_ReadText(file), "P1:FB,TON,__T1;\nP2:VAR,INT,X;\nP3:FB,CTU,__C1;\n");
        ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P3", items), 1);

        // On loan: P1 starts over, P2 goes, P0 is new; others see the file
        // as it was read.
        ain.Load(folder);
        ain.AddKey("P1");
        ain.AddKey("P0");
        ain.AddItem("VAR", "BOOL", "B");
        ain.DeletePouInMap("P2");
        EXPECT_EQ(*INC_ReadText(file), "P1:FB,TON,__T1;\nP2:VAR,INT,X;\nP3:FB,CTU,__C1;\n");
        ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P2", items), 1);
        EXPECT_TRUE(Same(items[0], {"VAR", "INT", "X"}));
        EXPECT_EQ(INC_AutoInstancation::ReadItems(folder, "P0", items), 0);
        ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P1", items), 1);
        {
            INC_AutoInstancation other;  // the map is on loan: parsed from the text
            other.Load(folder);
            EXPECT_EQ(other.Map().size(), 3u);
        }
        ain.Load(folder);  // given up: the map goes back as lent
        EXPECT_EQ(ain.Map().size(), 3u);
        ASSERT_EQ(ain.GetItemCount("P1", items), 1);

        ain.AddKey("P1");
        ain.AddKey("P0");
        ain.AddItem("VAR", "BOOL", "B");
        ain.DeletePouInMap("P2");
        ASSERT_EQ(ain.Save(), 1);
        EXPECT_EQ(TestEnv::ReadFile(file), "P1:FB,TON,__T1;\nP2:VAR,INT,X;\n");  // nothing on disk yet
        EXPECT_EQ(INC_AutoInstancation::ReadItems(folder, "P2", items), 0);
        ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P0", items), 1);

        // The batch ends while the map is on loan: the text as read goes to
        // disk, the save after it writes the change.
        ain.Load(folder);
        ain.AddKey("P4");
        EXPECT_TRUE(batch.Finish().empty());
        EXPECT_EQ(TestEnv::ReadFile(file), "P0:VAR,BOOL,B;\nP1:\nP3:FB,CTU,__C1;\n");
        ASSERT_EQ(ain.Save(), 1);
    }
    EXPECT_EQ(TestEnv::ReadFile(file), "P0:VAR,BOOL,B;\nP1:\nP3:FB,CTU,__C1;\nP4:\n");
    ASSERT_EQ(INC_AutoInstancation::ReadItems(folder, "P4", items), 0);
    ain.Load(folder);
    EXPECT_EQ(ain.Map().size(), 4u);
}

// The compiler adds one item per instance it makes for a POU: each new
// item is told from the ones already there in constant time, so a POU's
// items cost in time of their number; a key made current again, a load or
// a deletion in between still leave one item per instance name.
TEST(AutoInstancationTest, ItemsOfAPOUGrowLinearly) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            INC_AutoInstancation ain;
            ain.AddKey("P1");
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int i = 0; i < count; ++i) ain.AddItem("FB", "TON", "__T" + std::to_string(i));
                ain.AddItem("FB", "TON", "__T0");
            });
            std::vector<INC_CAinItem> items;
            EXPECT_EQ(ain.GetItemCount("P1", items), count);
            return seconds;
        },
        5000);

    TestEnv env;
    const std::string folder = env.Path("Proj/C/RES2");
    fs::create_directories(folder);
    INC_AutoInstancation ain;
    ain.Load(folder);
    ain.AddKey("P2");
    ain.AddItem("FB", "TON", "__T1");
    ain.AddKey("P1");
    ain.AddItem("FB", "TON", "__T1");  // another POU may use the name
    ain.AddKey("P2");
    std::vector<INC_CAinItem> items;
    EXPECT_EQ(ain.GetItemCount("P2", items), 0);  // made current again: no item yet
    ain.AddItem("FB", "TON", "__T1");
    ain.AddItem("FB", "TON", "__T1");
    EXPECT_EQ(ain.GetItemCount("P2", items), 1);
    ASSERT_EQ(ain.Save(), 1);
    // Loaded again, a key made current again starts without items.
    ain.Load(folder);
    ASSERT_EQ(ain.GetItemCount("P1", items), 1);
    ain.AddKey("P1");
    ain.AddItem("FB", "TON", "__T1");
    ain.AddItem("FB", "TON", "__T2");
    ain.AddItem("FB", "TON", "__T1");
    ASSERT_EQ(ain.GetItemCount("P1", items), 2);
    EXPECT_TRUE(Same(items[0], {"FB", "TON", "__T1"}));
    EXPECT_TRUE(Same(items[1], {"FB", "TON", "__T2"}));
    // Gone, the key takes no item until it is made again.
    ain.DeletePouInMap("P1");
    ain.AddItem("FB", "TON", "__T1");
    EXPECT_EQ(ain.GetItemCount("P1", items), 0);
    ain.AddKey("P1");
    ain.AddItem("FB", "TON", "__T2");
    ain.AddItem("FB", "TON", "__T2");
    EXPECT_EQ(ain.GetItemCount("P1", items), 1);
}
