#pragma once
// The editor in the test's process with a recording workbench link in place
// of the services module's: the requests of the views and the frame are
// recorded, the answers come from the test.
#include "editors/graphic/tests/VekDebugTestSupport.h"
#include "editors/graphic/tests/VekTestSupport.h"

namespace vekdbg {

class LinkedEditorTest : public vektest::EditorTest {
protected:
    void SetUp() override {
        vektest::EditorTest::SetUp();
        Vek_SetWorkbenchLink(&link);
    }
    void TearDown() override {
        vektest::EditorTest::TearDown();
        Vek_SetWorkbenchLink(nullptr);
    }
    RecordingLink link;
};

}  // namespace vekdbg
