// The viewer's cost of one 10 ms tick with 1,000 variables in view: the
// document's refresh of every row (shown value, text, read flag), then the
// exchange cycle that plans, fills and sends the read requests and takes
// their values. The exchange layer under it answers every request in the
// next cycle without any work of its own, so the figure is the viewer's.
// A tick's time divided by 10 ms is the share of one core. Built only when
// asked for by name, run by hand, not a test.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>

#include "tools/nuv/NUV_Document.h"
#include "tools/nuv/tests/NuvHandModel.h"

namespace {

std::deque<uint16_t> g_answers;
zgxNotifFn g_notify = nullptr;
int g_token = 0;
int16_t g_next = 1;

int16_t Zero(void*) { return 0; }

const zgxPort kPort = {
    [](uint16_t, zgxNotifFn n, dsysArgReader) -> int16_t {
        g_notify = n;
        return 0;
    },
    []() -> int16_t { return 0; },
    [](const char*, void*, uint32_t, uint32_t) -> int16_t { return 0; },
    [](uint16_t, const char*, uint32_t, uint32_t, const char*) -> void* { return &g_token; },
    [](void*) -> int16_t { return 0; },
    Zero,
    Zero,
    Zero,
    Zero,
    []() {
        while (!g_answers.empty()) {
            const uint16_t n = g_answers.front();
            g_answers.pop_front();
            g_notify(&g_token, n, 1);
        }
    },
    [](void*, uint16_t) -> int16_t { return 0; },
    [](void*, zgxItem*, uint32_t) -> int16_t {
        const int16_t number = g_next;
        g_next = static_cast<int16_t>(g_next % 30000 + 1);
        g_answers.push_back(static_cast<uint16_t>(number));
        return number;
    },
    [](void*, zgxItem*, uint32_t) -> int16_t { return 0; },
    [](void*, zgxItem* items, uint32_t count) -> int16_t {
        for (uint32_t i = 0; i < count; ++i) ++*static_cast<int32_t*>(items[i].value);
        return 0;
    },
    [](void*, uint16_t, zgxResInfo* out) -> int16_t {
        out->state = 3;
        return 0;
    },
    [](void*, zgxResInfo*) -> int16_t { return 0; },
    [](void*, uint32_t) -> int16_t { return 0; },
};

void BM_TickWith1000Variables(benchmark::State& state) {
    zgxPortSet(&kPort);
    NUV_CTreeModel model;
    nuv_test::AddHandMadeResource(model, NUV_DINT, static_cast<int>(state.range(0)), "AI", 1, 0, 4);
    model.ConnectAll();
    model.Cycle();
    NUV_DisplayOptions options;
    NUV_CDocument doc(model, options);
    if (!doc.OpenFromIdentity({"P", "Config1", "Resource1", "", "1:AI"}))
        state.SkipWithError("no device");
    for (auto _ : state) {
        doc.RefreshAllRows();
        for (auto& row : doc.GetRows()) {
            doc.RefreshRow(*row);
            doc.SetRowRefresh(*row, 1);
        }
        model.Cycle();
    }
    model.Clear();
    zgxPortSet(nullptr);
}
BENCHMARK(BM_TickWith1000Variables)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
