#include <gtest/gtest.h>

#include <string>

#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"

// The entry points of two libraries, each with its own copy of the platform
// code (StateCopyModule.cpp).
#define VEL_COPY_ENTRIES(P)                                                                \
    extern "C" void P##SetSink(plat::usermsg::IUserMessages*);                              \
    extern "C" int P##Show(const char*);                                                    \
    extern "C" plat::usermsg::ScopedThreadSink* P##ThreadSink(plat::usermsg::IUserMessages*); \
    extern "C" void P##EndThreadSink(plat::usermsg::ScopedThreadSink*);                     \
    extern "C" void P##SetTraceFile(const char*);                                           \
    extern "C" void P##TraceFile(std::string*);                                             \
    extern "C" plat::paths::FileClockShift* P##ShiftFileClock(int64_t);                     \
    extern "C" void P##EndFileClockShift(plat::paths::FileClockShift*);                     \
    extern "C" int64_t P##FileClockNowNs();
VEL_COPY_ENTRIES(VelCopyA_)
VEL_COPY_ENTRIES(VelCopyB_)

using plat::usermsg::CollectingMessages;

// A library's calls to its own functions do not leave it, so what one
// library sets must be kept where the code of every other one reads it.
TEST(StateCopies, WhatOneLibrarySetsIsWhatAnotherReads) {
    CollectingMessages everyone;
    VelCopyA_SetSink(&everyone);
    VelCopyB_Show("through the process-wide sink");
    VelCopyA_SetSink(nullptr);
    ASSERT_EQ(everyone.Entries().size(), 1u);
    EXPECT_EQ(everyone.Entries()[0].text, "through the process-wide sink");

    CollectingMessages mine;
    plat::usermsg::ScopedThreadSink* scope = VelCopyB_ThreadSink(&mine);
    VelCopyA_Show("through this thread's sink");
    VelCopyB_EndThreadSink(scope);
    ASSERT_EQ(mine.Entries().size(), 1u);
    EXPECT_EQ(mine.Entries()[0].text, "through this thread's sink");

    std::string file;
    VelCopyA_SetTraceFile("/tmp/trace-of-a.txt");
    VelCopyB_TraceFile(&file);
    VelCopyA_SetTraceFile("");
    EXPECT_EQ(file, "/tmp/trace-of-a.txt");

    constexpr int64_t kDay = 86'400'000'000'000;
    plat::paths::FileClockShift* shift = VelCopyA_ShiftFileClock(kDay);
    const int64_t shifted = VelCopyB_FileClockNowNs();
    VelCopyA_EndFileClockShift(shift);
    EXPECT_GT(shifted - VelCopyB_FileClockNowNs(), kDay / 2);
}
