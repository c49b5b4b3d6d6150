// A chart of 500 steps read from its source text, laid out and drawn, and
// written back. Run by hand:
//   out/bin/Lyrsfc_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <map>
#include <string>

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

// Also at 250 and 1000 steps, to show the time grows linearly.
void BM_Read(benchmark::State& state) {
    const std::string& text = Text(int(state.range(0)));
    for (auto _ : state) {
        Elements chart;
        Lyrsf_CChartText::ReadString(text, chart.list);
        benchmark::DoNotOptimize(chart.list.size());
    }
}
BENCHMARK(BM_Read)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LayOutAndDraw(benchmark::State& state) {
    Elements chart;
    Lyrsf_CChartText::ReadString(Text(), chart.list);
    for (auto _ : state) {
        NullPainter painter;
        LayOut(chart.list, painter);
        benchmark::DoNotOptimize(painter.calls);
    }
}
BENCHMARK(BM_LayOutAndDraw)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    Elements chart;
    Lyrsf_CChartText::ReadString(Text(), chart.list);
    for (auto _ : state) benchmark::DoNotOptimize(Lyrsf_CChartText::WriteString(chart.list, "Big", 0));
    state.counters["bytes"] = double(Text().size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_ReadLayOutWrite(benchmark::State& state) {
    for (auto _ : state) {
        Elements chart;
        Lyrsf_CChartText::ReadString(Text(), chart.list);
        NullPainter painter;
        LayOut(chart.list, painter);
        const std::string written = Lyrsf_CChartText::WriteString(chart.list, "Big", 0);
        if (written != Text()) state.SkipWithError("the chart did not read back unchanged");
        benchmark::DoNotOptimize(written.size());
    }
}
BENCHMARK(BM_ReadLayOutWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
