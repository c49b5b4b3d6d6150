// The upload layer's calls as the wizard binds them by name: what is
// refused before any target is asked.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/modules/Module.h"
#include "tools/kwup/Kwup_Upload.h"

namespace fiz_library_test {

TEST(FizLibrary, TheCallsRefuseAnotherVersionAndUnknownHandles) {
    static int argc = 1;
    static char name[] = "fiz-library-tests";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const auto fiz = plat::modules::Module::Load("Fiz");
    ASSERT_NE(fiz, nullptr);
    const Kwup_SFizEntries calls = Kwup_BindFiz(*fiz);
    ASSERT_TRUE(calls.Complete());

    uint32_t handle = 0;
    EXPECT_EQ(calls.init(&handle, 0, 0x10000, 0x403), 1);
    EXPECT_EQ(calls.init(nullptr, 0, 0x10001, 0x403), 2);
    ASSERT_EQ(calls.init(&handle, 0, 0x10001, 0x403), 0);
    Kwup_SUploadEvent event;
    void* context = &handle;
    EXPECT_EQ(calls.queryGet(handle, &event, 0, &context), 1);  // nothing waits
    // Nothing is asked of a target before a connection.
    EXPECT_EQ(calls.getList(handle, nullptr), 5);
    EXPECT_EQ(calls.upload(handle, 0, "/tmp/x.pxf", nullptr), 4);
    EXPECT_EQ(calls.connect(handle, "NODRIVER", "", "", nullptr, "", "0"), 3);
    EXPECT_EQ(calls.exit(handle), 0);
    const uint32_t gone = handle;
    EXPECT_EQ(calls.connect(gone, "HSD", "", "", nullptr, "", "0"), 5);
    EXPECT_EQ(calls.getList(gone, nullptr), 5);
    EXPECT_EQ(calls.upload(gone, 0, "/tmp/x.pxf", nullptr), 5);
    EXPECT_EQ(calls.abortUpload(gone, 0, nullptr), 5);
    EXPECT_EQ(calls.disconnect(gone, nullptr), 5);
    EXPECT_EQ(calls.queryGet(gone, &event, 0, &context), 5);
    EXPECT_EQ(calls.exit(gone), 5);
}

}  // namespace fiz_library_test
