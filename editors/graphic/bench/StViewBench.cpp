// The ST view at a user's scale: a source of N lines (assignments with
// comments, IF blocks, string literals) opened by the view as the editor
// opens a POU (read from the file, every line coloured, the first screen
// painted), and a character typed in the middle of it (the line coloured
// again, the screen painted). Run by hand:
//   QT_QPA_PLATFORM=offscreen out-rel/bin/Vek_st_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "editors/graphic/Vek_CApp.h"
#include "editors/graphic/Vek_CDocIL.h"
#include "editors/graphic/Vek_CViewIL.h"

namespace {

// "PROGRAM Main", n lines of body, "END_PROGRAM".
std::string SourceFile(int64_t n) {
    const auto file = std::filesystem::temp_directory_path() / ("vek_st_bench_" + std::to_string(n) + ".stf");
    // Written once a run, so that a file of an older run is never read.
    static std::set<int64_t> written;
    if (!written.insert(n).second) return file.string();
    std::ofstream out(file, std::ios::binary);
    out << "PROGRAM Main\r\n";
    for (int64_t i = 0; i < n; ++i) {
        switch (i % 4) {
            case 0: out << "IF Count" << i << " > 10 THEN (* limit " << i << " *)\r\n"; break;
            case 1: out << "    Count" << i << " := Count" << i << " + 16#FF; // step\r\n"; break;
            case 2: out << "    Message := 'line " << i << " reached';\r\n"; break;
            default: out << "END_IF;\r\n"; break;
        }
    }
    out << "END_PROGRAM";
    return file.string();
}

struct View {
    explicit View(int64_t n) : document(VEK_LANG_ST), view(&document) {
        document.SetPathName(SourceFile(n));
        view.resize(1000, 800);
        view.show();
    }
    Vek_CDocIL document;
    Vek_CViewST view;
};

void OpenAndColour(benchmark::State& state) {
    SourceFile(state.range(0));
    std::unique_ptr<View> v;
    for (auto _ : state) {
        state.PauseTiming();  // the last view goes outside the measure
        v.reset();
        state.ResumeTiming();
        v = std::make_unique<View>(state.range(0));
        v->view.OnInitialUpdate();
        benchmark::DoNotOptimize(v->view.viewport()->grab());
    }
    if (v->view.document()->blockCount() != state.range(0)) state.SkipWithError("lines missing");
}

void TypeACharacter(benchmark::State& state) {
    View v(state.range(0));
    v.view.OnInitialUpdate();
    v.view.setFocus();
    QTextCursor cursor(v.view.document()->findBlockByNumber(static_cast<int>(state.range(0) / 2)));
    v.view.setTextCursor(cursor);
    v.view.ensureCursorVisible();
    QApplication::processEvents();
    const int length = v.view.document()->characterCount();
    for (auto _ : state) {
        QTest::keyClick(&v.view, Qt::Key_X);
        benchmark::DoNotOptimize(v.view.viewport()->grab());
    }
    if (v.view.document()->characterCount() == length) state.SkipWithError("nothing was typed");
}

BENCHMARK(OpenAndColour)->Arg(50000)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeACharacter)->Arg(50000)->Arg(500000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
