// The main of every test program. It runs the selected tests as the test
// framework's own main does, and answers 77 when every test that ran was
// skipped: CTest runs a whole test suite in one process and takes that code,
// and only that one, for "skipped", so a skipped case never hides a failed
// neighbour.
//
// The build state that the build library shares between processes is the
// test process's own (and its children's): not the user's, nor another test
// process's, and removed once its tests ended, failed or not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/folders/SharedObjects.h"
#include "platform/testsupport/TestEnv.h"

int main(int argc, char** argv) {
    const char* kBuildState = "VELMORA_TOV_SHARED_NAME";
    const bool ownBuildState = std::getenv(kBuildState) == nullptr;
    const std::string buildState = plat::testsupport::TestEnv::ObjectName("tov");
    if (ownBuildState) ::setenv(kBuildState, buildState.c_str(), 1);
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (ownBuildState) plat::folders::RemoveRuntimeObject(buildState);
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (result == 0 && unit.test_to_run_count() > 0 &&
        unit.skipped_test_count() == unit.test_to_run_count())
        return 77;
    return result;
}
