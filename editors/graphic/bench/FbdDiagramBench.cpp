// A diagram of 2,000 variables and 1,000 links (1,000 assignments of one
// variable to another) opened from its source file, drawn by the view at
// every screen of a scroll from top to bottom, and saved. Run by hand:
//   QT_QPA_PLATFORM=offscreen out-release/bin/Vek_fbd_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <string>

#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CView.h"

namespace {

constexpr int kPairs = 1000;

std::string DiagramText() {
    std::string variables, links;
    for (int k = 1; k <= kPairs; ++k) {
        const std::string y = std::to_string(10 * k);
        variables += "@VAR:" + std::to_string(2 * k - 1) + ",P=(0," + y + "),S=(25,5),C=(1,1),X=Start\r\n";
        variables += "@VAR:" + std::to_string(2 * k) + ",P=(40," + y + "),S=(25,5),C=(1,1),X=Lamp\r\n";
        links += "@ARC:D=0,Z=(0,0),F=(" + std::to_string(2 * k - 1) + ",0),T=(" + std::to_string(2 * k) +
                 ",0)\r\nP=(28." + std::to_string(10 * k + 2) + ";37." + std::to_string(10 * k + 2) + ")\r\n";
    }
    return "PROGRAM Main\r\n#info= FBD\r\n@@NBID=2000\r\n" + variables + links +
           "#end_info\r\n#info= ID_MAX\r\nNextId=2000\r\n#end_info\r\nEND_PROGRAM";
}

std::string SourceFile() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "vek_fbd_bench_main.stf";
        std::ofstream(file, std::ios::binary) << DiagramText();
        return file.string();
    }();
    return path;
}

QApplication& App() {
    static int argc = 1;
    static char name[] = "vek-fbd-bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void Open(EDFB_CDoc& doc) {
    if (!doc.LoadSourceFile(SourceFile()) || doc.GetElements().size() != 3u * kPairs)
        std::abort();  // a benchmark of nothing would mislead
}

void BM_Open(benchmark::State& state) {
    App();
    for (auto _ : state) {
        EDFB_CDoc doc;
        Open(doc);
        benchmark::DoNotOptimize(doc.GetElements().data());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// One paint of every screen from the top of the diagram to its bottom.
void BM_DrawWhileScrolling(benchmark::State& state) {
    App();
    EDFB_CDoc doc;
    Open(doc);
    EDFB_CView view;
    view.resize(800, 600);
    view.SetElementList(&doc.GetElements());
    QImage canvas(view.size(), QImage::Format_RGB32);
    int screens = 0;
    for (auto _ : state) {
        QScrollBar* bar = view.verticalScrollBar();
        for (int at = 0; at <= bar->maximum(); at += bar->pageStep()) {
            bar->setValue(at);
            view.viewport()->render(&canvas);
            ++screens;
        }
    }
    state.counters["screens"] = benchmark::Counter(screens, benchmark::Counter::kAvgIterations);
    view.SetElementList(nullptr);
}
BENCHMARK(BM_DrawWhileScrolling)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    App();
    EDFB_CDoc doc;
    Open(doc);
    doc.SetPOUKind(1);
    const std::string copy = SourceFile() + ".saved";
    for (auto _ : state)
        if (!doc.WriteSourceFile(copy)) std::abort();
    std::filesystem::remove(copy);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
