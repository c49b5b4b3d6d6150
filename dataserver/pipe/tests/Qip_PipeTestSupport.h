#pragma once
// What the pipe tests share: a private object prefix per test (through the
// test environment's runtime folder), removed again at the end, and a
// connected pair of pipe ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "dataserver/pipe/Qip_NamedPipeEmul.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_pipe_test {

inline constexpr const char* kPipe = "Pyx_DDC_SCNXP";

class PipeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(NamedPipeEmulInitialize(), 0); }
    void TearDown() override {
        for (const std::string& name : qip_named::ListPipeObjects())
            qip_named::RemoveObject(qip_named::PipeObjectName(name));
    }

    // A server end and the client end attached to it.
    void Connect(PipeHandle** server, PipeHandle** client, int32_t size = QIP_PIPE_BUFFER_SIZE) {
        int32_t created = -1;
        *server = CreateNamedPipeEmul(kPipe, size, &created);
        ASSERT_NE(*server, nullptr);
        *client = CreateNamedPipeInstance(kPipe);
        ASSERT_NE(*client, nullptr);
        ASSERT_EQ(WaitClientConnection(*server), QIP_PIPE_OK);
    }

    // A new server end of `pipe`.
    PipeHandle* NewServerEnd(const char* pipe = kPipe, int32_t size = QIP_PIPE_BUFFER_SIZE) {
        int32_t created = -1;
        return CreateNamedPipeEmul(pipe, size, &created);
    }

    // Runs `work` in a forked child that ends with it (exit status 0 when
    // it answered true).
    static pid_t Spawn(const std::function<bool()>& work) {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(work() ? 0 : 1);
        return child;
    }
    // Waits for the child; true when it ended with status 0.
    static bool EndedWell(pid_t child) {
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    plat::testsupport::TestEnv env_;
};

}  // namespace qip_pipe_test
