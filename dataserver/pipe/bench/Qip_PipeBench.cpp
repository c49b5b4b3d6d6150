// Pipe benchmark: the round trip of a small message (16 bytes) through a
// pipe pair, echoed by a second thread, against the same ping-pong over a
// bare shared-memory block with one process-shared mutex and condition
// variable. Run by hand:
//     out-rel/bin/QipPipe_bench
// Items per second are round trips per second.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstring>
#include <thread>

#include "dataserver/pipe/Qip_NamedPipeEmul.h"
#include "platform/testsupport/TestEnv.h"

namespace qip_pipe_bench {

constexpr int32_t kMessage = 16;
// The timed messages start with the bytes 1, 2, 3, 0, which never read as -1, so the echo cannot
// take one for the stop message.
constexpr int32_t kStop = -1;

void PipeRoundTrip(benchmark::State& state) {
    plat::testsupport::TestEnv env;
    NamedPipeEmulInitialize();
    int32_t created = 0;
    PipeHandle* server = CreateNamedPipeEmul("Pyx_DDC_SCNXP", QIP_PIPE_BUFFER_SIZE, &created);
    PipeHandle* client = CreateNamedPipeInstance("Pyx_DDC_SCNXP");
    // The client attaches before the server waits for it, so one thread can set up both ends in
    // turn.
    if (!server || !client || WaitClientConnection(server) != QIP_PIPE_OK) {
        state.SkipWithError("no pipe");
        return;
    }
    std::thread echo([server] {
        char message[kMessage];
        // Besides the stop message, a failed read or write ends the loop, so a broken pipe cannot
        // leave the echo running.
        while (ReadPipe(server, message, kMessage) == QIP_PIPE_OK) {
            int32_t first;
            std::memcpy(&first, message, 4);
            if (first == kStop || WritePipe(server, message, kMessage) != QIP_PIPE_OK) break;
        }
    });
    char message[kMessage] = {1, 2, 3};
    for (auto _ : state) {
        WritePipe(client, message, kMessage);
        ReadPipe(client, message, kMessage);
        benchmark::DoNotOptimize(message);
    }
    // Only the first four bytes change, since the echo looks at no others. It leaves without
    // answering, so no read follows here. The join comes before the closes because the echo thread
    // still uses the server's end.
    std::memcpy(message, &kStop, 4);
    WritePipe(client, message, kMessage);
    echo.join();
    ClosePipe(client);
    ClosePipe(server);
    for (const std::string& name : qip_named::ListPipeObjects())
        qip_named::RemoveObject(qip_named::PipeObjectName(name));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PipeRoundTrip)->UseRealTime();

// The bare form: a turn word says whose message is in the block.
struct PingPong {
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    int32_t turn;  // 0: the caller's, 1: the echo's, 2: stop
    char message[kMessage];
};

void RawSharedMemoryPingPong(benchmark::State& state) {
    void* area = ::mmap(nullptr, sizeof(PingPong), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    auto* block = static_cast<PingPong*>(area);
    pthread_mutexattr_t ma;
    pthread_mutexattr_init(&ma);
    pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&block->mutex, &ma);
    pthread_condattr_t ca;
    pthread_condattr_init(&ca);
    pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
    pthread_cond_init(&block->cond, &ca);
    block->turn = 0;
    auto await = [block](int32_t mine, char* copy) {
        pthread_mutex_lock(&block->mutex);
        // The turn is tested again after each wake, since a condition wait may return without
        // cause. A turn of 2 releases either side, whichever turn it waits for.
        while (block->turn != mine && block->turn != 2)
            pthread_cond_wait(&block->cond, &block->mutex);
        const bool stop = block->turn == 2;
        std::memcpy(copy, block->message, kMessage);
        pthread_mutex_unlock(&block->mutex);
        return !stop;
    };
    auto hand = [block](int32_t to, const char* copy) {
        pthread_mutex_lock(&block->mutex);
        std::memcpy(block->message, copy, kMessage);
        // The turn changes under the same lock as the message, so a side that sees its turn also
        // sees the whole message that goes with it.
        block->turn = to;
        pthread_cond_broadcast(&block->cond);
        pthread_mutex_unlock(&block->mutex);
    };
    std::thread echo([&] {
        char message[kMessage];
        while (await(1, message)) hand(0, message);
    });
    char message[kMessage] = {1, 2, 3};
    for (auto _ : state) {
        hand(1, message);
        await(0, message);
        benchmark::DoNotOptimize(message);
    }
    // The last await(0) left the turn at 0 and the echo waiting for 1. A turn of 2 makes its await
    // return false, so it ends without handing anything back, and the block can be destroyed after
    // the join.
    hand(2, message);
    echo.join();
    pthread_mutex_destroy(&block->mutex);
    pthread_cond_destroy(&block->cond);
    ::munmap(area, sizeof(PingPong));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawSharedMemoryPingPong)->UseRealTime();

}  // namespace qip_pipe_bench

BENCHMARK_MAIN();
