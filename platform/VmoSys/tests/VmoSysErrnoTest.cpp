#include "platform/VmoSys/VmoSys.h"

#include <gtest/gtest.h>

#include <thread>

// Each thread has its own error number.
TEST(VmoSysErrno, IsPerThread)
{
    dsysFctErrnoSet(0x20000530);
    uint32_t other = 1;
    std::thread t([&] { other = dsysFctErrnoGet(); dsysFctErrnoSet(7); });
    t.join();
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(dsysFctErrnoGet(), 0x20000530u);
}
