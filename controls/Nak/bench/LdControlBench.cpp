// An LD POU of 2,000 and of 20,000 rungs (a contact in parallel with a
// negated one, a TON block and a coil each) opened from its source file,
// drawn by the control at every screen of a scroll from top to bottom,
// saved, and edited in its middle rung through the program and through
// the control's keys (an insertion and its undo). Run by hand:
//   QT_QPA_PLATFORM=offscreen out-release/bin/Nak_ld_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "controls/Nak/Nak_CEDLdCtrl.h"

namespace {

std::string PouText(int rungs) {
    std::string text = "PROGRAM Main\r\n#info= RVL\r\nBOF\r\n";
    for (int r = 1; r <= rungs; ++r) {
        const std::string n = std::to_string(r);
        text += "(*rung " + n + "*) SOR [0," + n + "] (**) (**) BST XIC [1,0] (*A" + n + "*) (**) NXB XIO [1,1] (*B" +
                n + "*) (**) BND FB [2,0] (*TON*) (*T" + n + "*) ( (*IN*) (**) (**) , (*PT*) (*T#1s*) (**) ; "
                "(*Q*) (**) (**) , (*ET*) (*E" + n + "*) (**) ) OTE [5,0] (*C" + n + "*) (**) EOR [6,0]\r\n";
    }
    return text + "EOF\r\n#end_info\r\n#info= ID_MAX\r\nNextId=1\r\n#end_info\r\nEND_PROGRAM\r\n";
}

// The source file of a POU of `rungs` rungs, written once a size.
std::string SourceFile(int rungs) {
    static std::map<int, std::string> paths;
    auto& path = paths[rungs];
    if (path.empty()) {
        const auto file =
            std::filesystem::temp_directory_path() / ("nak_ld_bench_main_" + std::to_string(rungs) + ".txt");
        std::ofstream(file, std::ios::binary) << PouText(rungs);
        path = file.string();
    }
    return path;
}

// Lives to the end of the process: ended among the static objects, after a
// window was shown, it would outlive the platform's devices.
QApplication& App() {
    static int argc = 1;
    static char name[] = "nak-ld-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void Open(CLDProg& prog, int rungs) {
    // A benchmark of nothing would mislead.
    if (!prog.Load(SourceFile(rungs), nullptr) || prog.RungCount() != rungs) std::abort();
}

int Rungs(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void Sizes(benchmark::internal::Benchmark* b) { b->ArgName("rungs")->Arg(2000)->Arg(20000); }

void BM_Open(benchmark::State& state) {
    for (auto _ : state) {
        CLDProg prog;
        Open(prog, Rungs(state));
        benchmark::DoNotOptimize(prog.RungCount());
    }
}
BENCHMARK(BM_Open)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Every screen of a 1280 x 800 control from the first rung to the last.
void BM_ScrollAndPaint(benchmark::State& state) {
    App();
    CEDLdCtrl ctrl;
    ctrl.resize(1280, 800);
    ctrl.show();
    QApplication::processEvents();
    Open(ctrl.GetProg(), Rungs(state));
    ctrl.ChangeSize();
    QImage image(ctrl.viewport()->size(), QImage::Format_RGB32);
    const int height = ctrl.viewport()->height();
    if (height < 700) std::abort();
    int screens = 0;
    for (auto _ : state) {
        screens = 0;
        for (int y = 0; y <= ctrl.verticalScrollBar()->maximum(); y += height) {
            ctrl.verticalScrollBar()->setValue(y);
            QPainter painter(&image);
            painter.translate(0, -y);
            ctrl.PaintArea(painter, QRect(0, y, image.width(), image.height()));
            ++screens;
        }
    }
    state.counters["screens"] = screens;
    // The time of one screen's paint.
    state.counters["s_per_screen"] =
        benchmark::Counter(screens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollAndPaint)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    CLDProg prog;
    Open(prog, Rungs(state));
    const std::string out = (std::filesystem::temp_directory_path() / "nak_ld_bench_out.txt").string();
    for (auto _ : state)
        if (!prog.Generate(out, nullptr, 1)) std::abort();
}
BENCHMARK(BM_Save)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// An insertion in the middle rung and its undo: one rung copied, the rows
// below it counted again.
void BM_InsertAndUndo(benchmark::State& state) {
    CLDProg prog;
    Open(prog, Rungs(state));
    const NakPoint cell{1, prog.RungElementRow(Rungs(state) / 2)};
    for (auto _ : state) {
        prog.Insert(cell, nak_kind::kContact, true, true);
        prog.UndoRequest(nak_undo::kUndo, 0);
    }
}
BENCHMARK(BM_InsertAndUndo)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The same through the control's keys, as a user gives them: F3 (a contact
// on the right of the selected one) or F4 (in parallel), then Ctrl+Z, in
// the middle rung of a shown control.
void KeyInsertAndUndo(benchmark::State& state, Qt::Key insert) {
    App();
    CEDLdCtrl ctrl;
    ctrl.resize(1280, 800);
    ctrl.show();
    QApplication::processEvents();
    Open(ctrl.GetProg(), Rungs(state));
    ctrl.GetProg().UndoRequest(nak_undo::kNewHistory, 0);
    ctrl.ChangeSize();
    const int32_t row = ctrl.GetProg().RungElementRow(Rungs(state) / 2);
    const auto key = [&ctrl](Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(&ctrl, &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers);
        QApplication::sendEvent(&ctrl, &release);
    };
    for (auto _ : state) {
        ctrl.SetNewSel({1, row, 1, row});
        key(insert, Qt::NoModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
    }
    // A benchmark of nothing would mislead: the program is as it was.
    if (ctrl.GetProg().RungCount() != Rungs(state) || ctrl.GetProg().UndoRequest(nak_undo::kCanRedo, 0) == 0)
        std::abort();
}
void BM_KeyF3AndUndo(benchmark::State& state) { KeyInsertAndUndo(state, Qt::Key_F3); }
void BM_KeyF4AndUndo(benchmark::State& state) { KeyInsertAndUndo(state, Qt::Key_F4); }
BENCHMARK(BM_KeyF3AndUndo)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyF4AndUndo)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
