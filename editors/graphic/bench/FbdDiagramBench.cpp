// A diagram of 2,000 variables and 1,000 links (1,000 assignments of one
// variable to another), and one ten times as large; and one of 2,000 AND
// blocks (each with two input variables, an output variable and three
// links), and one of 20,000. Each is opened from its source file, drawn by
// the view at every screen of a scroll from top to bottom and at its last
// screen alone, saved, and worked on through the view's mouse and key
// events (a click, a drag step, a move, the Delete key) and through the
// window's Undo, Redo and redraw requests. The second
// argument of a case is the diagram: 0 assignments, 1 blocks. Run by hand
// in a Release tree, on a quiet core:
//   QT_QPA_PLATFORM=offscreen taskset -c 14 out-rel/bin/Vek_fbd_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "editors/graphic/fbd/EDFB_CDoc.h"
#include "editors/graphic/fbd/EDFB_CUndoRedo.h"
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

// AND blocks one under the other, each fed by two variables and feeding a
// third one.
std::string BlocksText(int blocks) {
    std::string records;
    for (int k = 1; k <= blocks; ++k) {
        const int y = 14 * k;
        const std::string box = std::to_string(4 * k - 3), a = std::to_string(4 * k - 2),
                          b = std::to_string(4 * k - 1), q = std::to_string(4 * k);
        records +=
            "@BOX:" + box + ",P=(20," + std::to_string(y) + "),S=(15,10),C=(2,1),X=AND\r\nT=0\r\n";
        records += "@VAR:" + a + ",P=(0," + std::to_string(y + 2) + "),S=(8,2),C=(1,1),X=Start\r\n";
        records += "@VAR:" + b + ",P=(0," + std::to_string(y + 6) + "),S=(8,2),C=(1,1),X=Stop\r\n";
        records += "@VAR:" + q + ",P=(50," + std::to_string(y + 2) + "),S=(8,2),C=(1,1),X=Lamp\r\n";
        records += "@ARC:D=0,Z=(0,0),F=(" + a + ",0),T=(" + box + ",0)\r\nP=(\r\n";
        records += "@ARC:D=0,Z=(0,0),F=(" + b + ",0),T=(" + box + ",1)\r\nP=(\r\n";
        records += "@ARC:D=0,Z=(0,0),F=(" + box + ",0),T=(" + q + ",0)\r\nP=(\r\n";
    }
    const std::string ids = std::to_string(4 * blocks);
    return "PROGRAM Main\r\n#info= FBD\r\n@@NBID=" + ids + "\r\n" + records +
           "#end_info\r\n#info= ID_MAX\r\nNextId=" + ids + "\r\n#end_info\r\nEND_PROGRAM";
}

enum Diagram { kAssignments = 0, kBlocks = 1 };

// The diagram's source file and the number of elements it opens to.
struct Source {
    std::string path;
    size_t elements;
};
Source SourceFile(int count, int diagram) {
    const auto file =
        std::filesystem::temp_directory_path() /
        ("vek_fbd_bench_" + std::to_string(diagram) + "_" + std::to_string(count) + ".stf");
    // Written once a run, so that a file of an older run is never read.
    static std::set<std::pair<int, int>> written;
    if (written.insert({count, diagram}).second)
        std::ofstream(file, std::ios::binary)
            << (diagram == kBlocks ? BlocksText(count) : DiagramText(count));
    return {file.string(), diagram == kBlocks ? 7u * count : 3u * count};
}

// Lives to the end of the process: ended among the static objects, after a
// window was shown, it would outlive the platform's devices.
QApplication& App() {
    static int argc = 1;
    static char name[] = "vek-fbd-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void Open(EDFB_CDoc& doc, int count, int diagram) {
    const Source source = SourceFile(count, diagram);
    if (!doc.LoadSourceFile(source.path) || doc.GetElements().size() != source.elements)
        std::abort();  // a benchmark of nothing would mislead
}
void Open(EDFB_CDoc& doc, const benchmark::State& state) {
    Open(doc, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

// 1,000 and 10,000 assignments, 2,000 and 20,000 blocks.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({1000, kAssignments})
        ->Args({10000, kAssignments})
        ->Args({2000, kBlocks})
        ->Args({20000, kBlocks});
    b->Unit(benchmark::kMillisecond);
}

void BM_Open(benchmark::State& state) {
    App();
    for (auto _ : state) {
        EDFB_CDoc doc;
        Open(doc, state);
        benchmark::DoNotOptimize(doc.GetElements().data());
    }
}
BENCHMARK(BM_Open)->Apply(Sizes);

// The diagram opened in an 800 by 600 view that paints on an image.
struct ShownDiagram {
    explicit ShownDiagram(const benchmark::State& state) {
        Open(doc, state);
        view.resize(800, 600);
        view.SetElementList(&doc.GetElements());
    }
    ~ShownDiagram() { view.SetElementList(nullptr); }
    void Paint() { view.viewport()->render(&canvas); }
    // The application comes before the view (a case run alone makes it).
    QApplication& app = App();
    EDFB_CDoc doc;
    EDFB_CView view;
    QImage canvas{800, 600, QImage::Format_RGB32};
};

// One paint of every screen from the top of the diagram to its bottom; the
// counter "per_screen" is the CPU time of one screen.
void BM_DrawWhileScrolling(benchmark::State& state) {
    ShownDiagram shown(state);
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
    state.counters["per_screen"] =
        benchmark::Counter(screens, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawWhileScrolling)->Apply(Sizes);

// One paint of the last screen: a repaint where the diagram ends.
void BM_RepaintLastScreen(benchmark::State& state) {
    ShownDiagram shown(state);
    shown.view.verticalScrollBar()->setValue(shown.view.verticalScrollBar()->maximum());
    for (auto _ : state) shown.Paint();
}
BENCHMARK(BM_RepaintLastScreen)->Apply(Sizes);

// The view's own event path in the blocks diagram: a click that selects a
// block, a step of a drag of it (the button held), a drag that moves it (an
// edit) and the Delete key, each followed by the paint it asks for. The
// block is the last one unless told, shown near the bottom of the screen;
// the body of block k lies around (27, 14 k + 5).
struct BlockUnderMouse : ShownDiagram {
    explicit BlockUnderMouse(const benchmark::State& state, int block = 0) : ShownDiagram(state) {
        view.show();
        QApplication::processEvents();
        const int k = block > 0 ? block : static_cast<int>(state.range(0));
        // 3 by 5 pixels a unit at 100 %.
        const QPoint at(27 * 3, (14 * k + 5) * 5);
        QScrollBar* bar = view.verticalScrollBar();
        bar->setValue(std::min(bar->maximum(), at.y() - view.viewport()->height() + 100));
        Paint();
        const QPoint scroll(view.horizontalScrollBar()->value(), bar->value());
        body = at - scroll;
        if (!view.viewport()->rect().contains(body)) std::abort();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    QPoint body;
};

void BM_ClickSelectAndPaint(benchmark::State& state) {
    BlockUnderMouse shown(state);
    const QPoint empty(shown.body.x() + 300, shown.body.y());
    bool onBlock = true;
    for (auto _ : state) {
        const QPoint at = onBlock ? shown.body : empty;
        shown.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        shown.Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        shown.Paint();
        onBlock = !onBlock;
    }
}
BENCHMARK(BM_ClickSelectAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

void BM_DragStepAndPaint(benchmark::State& state) {
    BlockUnderMouse shown(state);
    shown.Mouse(QEvent::MouseButtonPress, shown.body, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        shown.Mouse(QEvent::MouseMove, shown.body + QPoint(6 + 3 * (step++ % 4), 0), Qt::LeftButton);
        shown.Paint();
    }
    shown.Mouse(QEvent::MouseButtonRelease, shown.body, Qt::NoButton);
}
BENCHMARK(BM_DragStepAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

void BM_DragMoveAndPaint(benchmark::State& state) {
    BlockUnderMouse shown(state);
    QPoint at = shown.body;
    int dx = 15;
    for (auto _ : state) {
        shown.Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        shown.Mouse(QEvent::MouseMove, at + QPoint(dx / 3, 0), Qt::LeftButton);
        shown.Mouse(QEvent::MouseMove, at + QPoint(dx, 0), Qt::LeftButton);
        shown.Mouse(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
        shown.Paint();
        at += QPoint(dx, 0);
        dx = -dx;
    }
}
BENCHMARK(BM_DragMoveAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

// The Delete key on the selected block, which takes its links along, and
// the paint it asks for. Between the timed steps the block is selected by a
// click and comes back through the undo history, as the window's Undo
// brings it back.
void BM_DeleteKeyAndPaint(benchmark::State& state) {
    // A block in the middle of the diagram, and so of its list.
    BlockUnderMouse shown(state, static_cast<int>(state.range(0)) / 2);
    EDFB_CDoc& doc = shown.doc;
    doc.SetContext(&shown.view.Context());
    shown.view.SetUndoHook([&doc](int kind, const EDFB_CEltList& list, QPoint a, QPoint b, int group,
                                  const std::string& text) {
        doc.GetUndoRedo().Push(static_cast<int16_t>(kind), list, a, b, group, text);
    });
    const size_t elements = doc.GetElements().size();
    for (auto _ : state) {
        state.PauseTiming();
        shown.Mouse(QEvent::MouseButtonPress, shown.body, Qt::LeftButton);
        shown.Mouse(QEvent::MouseButtonRelease, shown.body, Qt::NoButton);
        shown.Paint();
        if (shown.view.Context().GetSelection().size() != 1) std::abort();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&shown.view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&shown.view, &release);
        shown.Paint();
        state.PauseTiming();
        // A benchmark of nothing would mislead: the block and its links left.
        if (doc.GetElements().size() != elements - 4) std::abort();
        doc.GetUndoRedo().Undo();
        shown.view.OnUpdate();
        shown.Paint();
        state.ResumeTiming();
    }
    if (doc.GetElements().size() != elements) std::abort();
}
BENCHMARK(BM_DeleteKeyAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

// The window's history and redraw requests on a block in the middle of the
// blocks diagram, each followed by the paint it asks for: Undo and Redo of
// the Delete key on the block (which takes the block and its links out), as
// the document gives them and the window that shows the document is
// refreshed, and a redraw request (the view's InvalidateView) that changes
// nothing; beside them the paint of that screen alone.
struct DeletedBlock : BlockUnderMouse {
    explicit DeletedBlock(const benchmark::State& state)
        : BlockUnderMouse(state, static_cast<int>(state.range(0)) / 2), elements(doc.GetElements().size()) {
        doc.SetContext(&view.Context());
        view.SetUndoHook([this](int kind, const EDFB_CEltList& list, QPoint a, QPoint b, int group,
                                const std::string& text) {
            doc.GetUndoRedo().Push(static_cast<int16_t>(kind), list, a, b, group, text);
        });
    }
    ~DeletedBlock() { doc.SetContext(nullptr); }
    // The block selected by a click and deleted by the key.
    void Delete() {
        Mouse(QEvent::MouseButtonPress, body, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, body, Qt::NoButton);
        Paint();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&view, &release);
        Paint();
        Expect(true);
    }
    // What the frame does on Undo and Redo: the document's step, then the
    // refresh of its window.
    void Undo() {
        doc.OnEditUndo();
        view.OnUpdate();
    }
    void Redo() {
        doc.OnEditRedo();
        view.OnUpdate();
    }
    // A benchmark of nothing would mislead: the block and its links out of
    // the diagram, or all there.
    void Expect(bool deleted) {
        if (doc.GetElements().size() != (deleted ? elements - 4 : elements)) std::abort();
    }
    size_t elements;
};

void BM_UndoAndPaint(benchmark::State& state) {
    DeletedBlock shown(state);
    for (auto _ : state) {
        state.PauseTiming();
        shown.Delete();
        state.ResumeTiming();
        shown.Undo();
        shown.Paint();
        state.PauseTiming();
        shown.Expect(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

void BM_RedoAndPaint(benchmark::State& state) {
    DeletedBlock shown(state);
    for (auto _ : state) {
        state.PauseTiming();
        shown.Delete();
        shown.Undo();
        shown.Paint();
        state.ResumeTiming();
        shown.Redo();
        shown.Paint();
        state.PauseTiming();
        shown.Expect(true);
        shown.Undo();
        shown.Paint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedoAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

void BM_RedrawRequestAndPaint(benchmark::State& state) {
    DeletedBlock shown(state);
    for (auto _ : state) {
        shown.view.InvalidateView();
        shown.Paint();
    }
}
BENCHMARK(BM_RedrawRequestAndPaint)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

void BM_PaintAlone(benchmark::State& state) {
    DeletedBlock shown(state);
    for (auto _ : state) shown.Paint();
}
BENCHMARK(BM_PaintAlone)->Args({2000, kBlocks})->Args({20000, kBlocks})->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
    App();
    EDFB_CDoc doc;
    Open(doc, state);
    doc.SetPOUKind(1);
    const std::string copy =
        SourceFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).path +
        ".saved";
    for (auto _ : state)
        if (!doc.WriteSourceFile(copy)) std::abort();
    std::filesystem::remove(copy);
}
BENCHMARK(BM_Save)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
