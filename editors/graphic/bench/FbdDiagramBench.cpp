// A diagram of 2,000 variables and 1,000 links (1,000 assignments of one
// variable to another), and one ten times as large, opened from its source
// file, drawn by the view at every screen of a scroll from top to bottom
// and at its last screen alone, and saved. Run by hand:
//   QT_QPA_PLATFORM=offscreen out-release/bin/Vek_fbd_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CView.h"

namespace {

std::string DiagramText(int pairs) {
    std::string variables, links;
    for (int k = 1; k <= pairs; ++k) {
        const std::string y = std::to_string(10 * k);
        variables += "@VAR:" + std::to_string(2 * k - 1) + ",P=(0," + y + "),S=(25,5),C=(1,1),X=Start\r\n";
        variables += "@VAR:" + std::to_string(2 * k) + ",P=(40," + y + "),S=(25,5),C=(1,1),X=Lamp\r\n";
        links += "@ARC:D=0,Z=(0,0),F=(" + std::to_string(2 * k - 1) + ",0),T=(" + std::to_string(2 * k) +
                 ",0)\r\nP=(28." + std::to_string(10 * k + 2) + ";37." + std::to_string(10 * k + 2) + ")\r\n";
    }
    const std::string ids = std::to_string(2 * pairs);
    return "PROGRAM Main\r\n#info= FBD\r\n@@NBID=" + ids + "\r\n" + variables + links +
           "#end_info\r\n#info= ID_MAX\r\nNextId=" + ids + "\r\n#end_info\r\nEND_PROGRAM";
}

std::string SourceFile(int pairs) {
    const auto file = std::filesystem::temp_directory_path() / ("vek_fbd_bench_" + std::to_string(pairs) + ".stf");
    // Written once a run, so that a file of an older run is never read.
    static std::set<int> written;
    if (written.insert(pairs).second) std::ofstream(file, std::ios::binary) << DiagramText(pairs);
    return file.string();
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "vek-fbd-bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void Open(EDFB_CDoc& doc, int pairs) {
    if (!doc.LoadSourceFile(SourceFile(pairs)) || doc.GetElements().size() != 3u * pairs)
        std::abort();  // a benchmark of nothing would mislead
}

void BM_Open(benchmark::State& state) {
    App();
    for (auto _ : state) {
        EDFB_CDoc doc;
        Open(doc, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(doc.GetElements().data());
    }
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The diagram opened in an 800 by 600 view that paints on an image.
struct ShownDiagram {
    explicit ShownDiagram(int pairs) {
        App();
        Open(doc, pairs);
        view.resize(800, 600);
        view.SetElementList(&doc.GetElements());
    }
    ~ShownDiagram() { view.SetElementList(nullptr); }
    void Paint() { view.viewport()->render(&canvas); }
    EDFB_CDoc doc;
    EDFB_CView view;
    QImage canvas{800, 600, QImage::Format_RGB32};
};

// One paint of every screen from the top of the diagram to its bottom.
void BM_DrawWhileScrolling(benchmark::State& state) {
    ShownDiagram shown(static_cast<int>(state.range(0)));
    int screens = 0;
    for (auto _ : state) {
        QScrollBar* bar = shown.view.verticalScrollBar();
        for (int at = 0; at <= bar->maximum(); at += bar->pageStep()) {
            bar->setValue(at);
            shown.Paint();
            ++screens;
        }
    }
    state.counters["screens"] = benchmark::Counter(screens, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawWhileScrolling)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One paint of the last screen: a repaint where the diagram ends.
void BM_RepaintLastScreen(benchmark::State& state) {
    ShownDiagram shown(static_cast<int>(state.range(0)));
    shown.view.verticalScrollBar()->setValue(shown.view.verticalScrollBar()->maximum());
    for (auto _ : state) shown.Paint();
}
BENCHMARK(BM_RepaintLastScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    App();
    EDFB_CDoc doc;
    Open(doc, static_cast<int>(state.range(0)));
    doc.SetPOUKind(1);
    const std::string copy = SourceFile(static_cast<int>(state.range(0))) + ".saved";
    for (auto _ : state)
        if (!doc.WriteSourceFile(copy)) std::abort();
    std::filesystem::remove(copy);
}
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
