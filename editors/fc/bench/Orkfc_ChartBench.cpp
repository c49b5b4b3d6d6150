// A flow chart of N steps in one column between BEGIN and END (each step
// with a line of ST), read from its source file as the editor opens a POU,
// the window's last screen (1000 by 700 at 100 %) painted through the Qt
// painter the view uses, and written back. Run by hand:
//   QT_QPA_PLATFORM=offscreen out-rel/bin/Orkfc_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "editors/fc/qtpaint/Orkfc_CQtPainter.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Painter.h"

namespace {

constexpr int kPitch = 70;  // between two steps

std::string Number(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

std::string Info(const std::string& kind, int number, const std::string& name, int y, const char* size) {
    return "#info= Orkfc_" + kind + "\r\niNb=" + std::to_string(number) + "\r\nName=" + name + "\r\nPos=100," +
           std::to_string(y) + "\r\nItemSize=" + size + "\r\n#end_info\r\n";
}

std::string Link(const std::string& from, const std::string& to) {
    return "LINK \r\nFROM " + from + "\r\nTO " + to + "\r\n#info= Orkfc_LINK\r\nParLnk=0\r\nLnkDir=0\r\n#end_info\r\nEND_LINK\r\n\r\n";
}

std::string ChartText(int steps) {
    std::string text = "PROGRAM  Big\r\n\r\n#info= FC\r\n\r\n";
    for (int i = 0; i < steps; ++i) {
        const int number = i + 2;
        text += "STEP S" + Number(number) + "\r\n" + Info("STEP", number, "Step" + std::to_string(i), 110 + kPitch * i, "80,30") +
                "#info= ST\r\nx" + std::to_string(i) + " := TRUE;\r\n#end_info\r\nEND_STEP\r\n\r\n";
    }
    const int end = steps + 2;
    text += Info("BEGIN", 1, "Begin", 40, "60,24") + "\r\n\r\n" + Info("END", end, "End", 110 + kPitch * steps, "60,24") +
            "\r\n\r\n";
    std::string previous = "BEGIN01";
    for (int i = 0; i < steps; ++i) {
        const std::string step = "S" + Number(i + 2);
        text += Link(previous, step);
        previous = step;
    }
    return text + Link(previous, "END" + Number(end)) + "#end_info\r\n\r\n\r\nEND_PROGRAM\r\n";
}

std::string SourceFile(int steps) {
    const auto file = std::filesystem::temp_directory_path() / ("orkfc_bench_" + std::to_string(steps) + ".stf");
    // Written once a run, so that a file of an older run is never read.
    static std::set<int> written;
    if (written.insert(steps).second) std::ofstream(file, std::ios::binary) << ChartText(steps);
    return file.string();
}

// Lives to the end of the process: ended among the static objects, it
// would outlive the platform's devices.
QApplication& App() {
    static int argc = 1;
    static char name[] = "orkfc-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class Host : public Orkfc_IDocHost {
public:
    void Beep() override {}
    void MessageBox(const std::string&) override {}
    int32_t ChooseConnectorTarget(const OrkfcItemList&) override { return -1; }
    bool IsEditingLocked() override { return false; }
    bool IsReadOnly() override { return false; }
    bool ChooseSubProgram(std::string&) override { return false; }
    void ShowCode(Orkfc_CItem*, bool) override {}
};

void Open(Orkfc_CDoc& doc, int steps) {
    // BEGIN, END and the steps (the links are checked by the save).
    if (!doc.LoadFromFile(SourceFile(steps)) || doc.GetSortedItems().size() != static_cast<size_t>(steps) + 2)
        std::abort();  // a benchmark of nothing would mislead
}

void BM_Open(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        Orkfc_CDoc doc(&host);
        Open(doc, static_cast<int>(state.range(0)));
    }
}
BENCHMARK(BM_Open)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RepaintLastScreen(benchmark::State& state) {
    App();
    Host host;
    Orkfc_CDoc doc(&host);
    Open(doc, static_cast<int>(state.range(0)));
    const Orkfc_Point size = doc.GetContentSize();
    const Orkfc_Rect area{0, size.y - 700, 1000, size.y};
    QImage image(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(-area.left, -area.top);
        Orkfc_CQtPainter surface(painter);
        Orkfc_DrawContext dc;
        dc.painter = &surface;
        doc.DrawItems(dc, area);
    }
}
BENCHMARK(BM_RepaintLastScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    Host host;
    Orkfc_CDoc doc(&host);
    Open(doc, static_cast<int>(state.range(0)));
    const std::string copy = SourceFile(static_cast<int>(state.range(0))) + ".saved";
    for (auto _ : state)
        if (!doc.SaveToFile(copy)) std::abort();
    std::ifstream saved(copy, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    if (text != ChartText(static_cast<int>(state.range(0))))
        state.SkipWithError("the chart did not save unchanged (the copy is kept)");
    else
        std::filesystem::remove(copy);
}
BENCHMARK(BM_Save)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
