// The main of every test program. It runs the selected tests as the test
// framework's own main does, and answers 77 when every test that ran was
// skipped: CTest runs a whole test suite in one process and takes that code,
// and only that one, for "skipped", so a skipped case never hides a failed
// neighbour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (result == 0 && unit.test_to_run_count() > 0 &&
        unit.skipped_test_count() == unit.test_to_run_count())
        return 77;
    return result;
}
