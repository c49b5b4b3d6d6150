// A chart of 500 steps (and of 1,000 and 10,000) read from its source text,
// laid out and drawn, and written back; and scrolled in the chart view's window, each scroll
// repainting what the window shows. Run by hand:
//   out/bin/Lyrsfc_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <map>
#include <string>

#include "editors/sfc/Lyrsf_CView.h"
#include "editors/sfc/model/Lyrsf_CCtx.h"
#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/model/Lyrsf_CLnk.h"

namespace {

// Counts what a screen would be asked to draw.
class NullPainter : public Lyrsf_IPainter {
public:
    void Line(int32_t, int32_t, int32_t, int32_t, uint32_t) override { ++calls; }
    void FillRect(const Lyrsf_Rect&, uint32_t) override { ++calls; }
    void FrameRect(const Lyrsf_Rect&, uint32_t) override { ++calls; }
    void Ellipse(const Lyrsf_Rect&, uint32_t) override { ++calls; }
    void Text(int32_t, int32_t, const std::string&, bool) override { ++calls; }
    int32_t TextWidth(const std::string& text) override { return int32_t(text.size()) * 6; }
    void Picture(const std::string&, const Lyrsf_Rect&) override { ++calls; }
    long calls = 0;
};

struct Elements {
    ~Elements() {
        for (Lyrsf_CElt* e : list) delete e;
    }
    Lyrsf_CEltList list;
};

// S1, T1, S2, T2 ... S500 in one column, each step with one action, a
// transition after every step and a jump from the last back to S1.
std::string ChartText(int steps) {
    Elements chart;
    Lyrsf_CCtx context;
    context.SetElementList(&chart.list);
    std::vector<Lyrsf_CBoxElt*> column;
    for (int i = 0; i < steps; ++i) {
        auto* s = new Lyrsf_CStep(0);
        s->SetName("S" + std::to_string(i + 1));
        s->SetType(i == 0);
        s->SetPosition(48, 12 + 48 * i);
        s->AddActionRow("A" + std::to_string(i + 1), 0, "x" + std::to_string(i) + " := TRUE;", "N");
        auto* t = new Lyrsf_CTrs();
        t->AddCodeRow("T" + std::to_string(i + 1), 0, "c" + std::to_string(i));
        t->SetPosition(48, 36 + 48 * i);
        chart.list.push_back(s);
        chart.list.push_back(t);
        column.push_back(s);
        column.push_back(t);
    }
    for (size_t i = 0; i + 1 < column.size(); ++i) {
        auto* l = new Lyrsf_CLnk(column[i], column[i]->OutputPoint(), column[i + 1], column[i + 1]->InputPoint());
        l->RecomputeRoute(context);
        chart.list.push_back(l);
    }
    auto* jump = new Lyrsf_CLnk();
    jump->SetType(1);
    chart.list.push_back(jump);
    jump->AddPrevious(column.back());
    column.back()->AddNextAt(jump, column.back()->OutputPoint().x, column.back()->OutputPoint().y);
    jump->SetPosition(0, 0);
    column.front()->ConnectFrom(column.front()->InputPoint(), context, jump);
    return Lyrsf_CChartText::WriteString(chart.list, "Big", 0);
}

const std::string& Text(int steps = 500) {
    static std::map<int, std::string> texts;
    auto it = texts.find(steps);
    if (it == texts.end()) it = texts.emplace(steps, ChartText(steps)).first;
    return it->second;
}

void LayOut(Lyrsf_CEltList& list, NullPainter& painter) {
    Lyrsf_CCtx context;
    context.SetElementList(&list);
    context.SetZoom(100);
    context.PrepareDC(&painter);
    const Lyrsf_Point extent = context.GetElementsExtent(list);
    context.SetExtent({extent.x / 16, extent.y / 12});
    for (Lyrsf_CElt* e : list) e->Draw(context);
}

// Also at 250 up to 10,000 steps, to show the time grows linearly.
void BM_Read(benchmark::State& state) {
    const std::string& text = Text(int(state.range(0)));
    for (auto _ : state) {
        Elements chart;
        Lyrsf_CChartText::ReadString(text, chart.list);
        benchmark::DoNotOptimize(chart.list.size());
    }
}
BENCHMARK(BM_Read)->Arg(250)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LayOutAndDraw(benchmark::State& state) {
    Elements chart;
    Lyrsf_CChartText::ReadString(Text(int(state.range(0))), chart.list);
    for (auto _ : state) {
        NullPainter painter;
        LayOut(chart.list, painter);
        benchmark::DoNotOptimize(painter.calls);
    }
}
BENCHMARK(BM_LayOutAndDraw)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    Elements chart;
    const std::string& text = Text(int(state.range(0)));
    Lyrsf_CChartText::ReadString(text, chart.list);
    for (auto _ : state) benchmark::DoNotOptimize(Lyrsf_CChartText::WriteString(chart.list, "Big", 0));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_Write)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadLayOutWrite(benchmark::State& state) {
    const std::string& text = Text(int(state.range(0)));
    for (auto _ : state) {
        Elements chart;
        Lyrsf_CChartText::ReadString(text, chart.list);
        NullPainter painter;
        LayOut(chart.list, painter);
        const std::string written = Lyrsf_CChartText::WriteString(chart.list, "Big", 0);
        if (written != text) state.SkipWithError("the chart did not read back unchanged");
        benchmark::DoNotOptimize(written.size());
    }
}
BENCHMARK(BM_ReadLayOutWrite)->Arg(500)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The chart view's window, 1000 by 700 at 100 %, scrolled down by a number
// of rows at a time (1: a wheel turn, 12: about a page), back to the top at
// the end; each scroll paints what the window shows as the view does, on an
// image. The time of one scroll and repaint does not grow with the chart.
void BM_ScrollAndPaint(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "Lyrsfc_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    Elements chart;
    Lyrsf_CChartText::ReadString(Text(int(state.range(0))), chart.list);
    struct Window : Lyrsf_ICtxHost {
        Lyrsf_Point GetClientSize() const override { return {1000, 700}; }
    } window;
    Lyrsf_CCtx context(&window);
    context.SetElementList(&chart.list);
    context.SetZoom(100);
    const Lyrsf_Point extent = context.GetElementsExtent(chart.list);
    context.SetExtent({extent.x / 16, extent.y / 12});
    QImage image(1000, 700, QImage::Format_RGB32);
    const int32_t rows = int32_t(state.range(1));
    int drawn = 0;
    for (auto _ : state) {
        if (!context.ScrollByCells(0, rows, 0)) context.ScrollToCell(0, 0, 0);
        image.fill(Qt::white);
        QPainter painter(&image);
        const Lyrsf_Point o = context.GetViewportOrigin();
        painter.translate(o.x, o.y);
        drawn = Lyrsf_CView::PaintChart(context, chart.list, painter, QRect(-o.x, -o.y, 1000, 700));
    }
    state.counters["drawn"] = drawn;
}
BENCHMARK(BM_ScrollAndPaint)
    ->Args({500, 1})
    ->Args({500, 12})
    ->Args({1000, 1})
    ->Args({1000, 12})
    ->Args({10000, 1})
    ->Args({10000, 12})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
