// How opening the dictionary list and painting it grow with the number of
// variables of a resource: N global variables of Resource1, the node
// "Global variables" selected (the dictionary data reads the rows, the list
// makes its row objects), then a full paint of the shown list and of its
// last page, a sort by a column, a search for the last name and a
// replacement in every name. Built with the tree, run by hand (not by the tests):
//     out-rel/bin/Kejlist_open_bench --benchmark_counters_tabular=true
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm).
#include <QApplication>
#include <QScrollBar>
#include <cstdlib>
#include <memory>

#include "database/bench/Ruk_BenchSupport.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/server/Ruk_CDataServer.h"
#include "dictionary/data/Kejdata_CTree.h"
#include "dictionary/data/Kejdata_Host.h"
#include "dictionary/list/Kejlist_CListCtrl.h"

namespace {

using namespace ruk_bench;

class ListDocument : public Kejdata_IDocument {
public:
    void NotifyViews(uint32_t message, intptr_t wParam, void* lParam, bool) override {
        if (list) list->OnDataNotification(message, wParam, lParam);
    }
    Kejlist_CListCtrl* list = nullptr;
};

class Host : public Kejdata_IHost {
public:
    Ruk_CDataServer* GetDataServer() override { return server; }
    Ruk_CDataServer* server = nullptr;
};

// N global BOOL variables of Resource1.
void FillVariables(const Project& project, int64_t n) {
    Raw raw(project.Database());
    raw.Exec("BEGIN");
    {
        Raw::Statement symbol(raw,
                              "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, [Order], "
                              "RefAttribute, RefDirection) VALUES (?1, 1, 1, 1, ?2, ?3, 3, 3)");
        const int64_t type = BoolType(raw);
        for (int64_t i = 0; i < n; ++i) symbol.Text(1, Numbered("V", i)).Int(2, type).Int(3, i + 1).Run();
    }
    raw.Exec("COMMIT");
}

Ruk_CNodeTree* GlobalsNode(Kejdata_CTree& tree) {
    for (auto* node : tree.GetNodes().OfType<Ruk_CNodeTree>()) {
        if (node->m_strClass != "Global variables") continue;
        for (Ruk_CNodeTree* up = node; up; up = up->m_pParent)
            if (up->m_strSourceName == "Resources") return node;
    }
    return nullptr;
}

// The project, its server, the tree and a shown list.
struct Setup {
    explicit Setup(int64_t n) {
        FillVariables(project, n);
        server = std::make_unique<Ruk_CDataServer>(0, &Installation::Get().Settings());
        connected = server->DsConnect(project.Folder(), 1, 0, nullptr, nullptr, 0) == 1;
        host.server = server.get();
        Kejdata_SetHost(&host);
        list.SetServer(server.get());
        list.resize(1200, 800);
        list.show();
        document.list = &list;
        tree = std::make_unique<Kejdata_CTree>(server.get(), KEJDATA_TAB_VARIABLES, "", "");
        tree->Init(&document);
        node = GlobalsNode(*tree);
    }
    ~Setup() {
        tree.reset();
        Kejdata_SetHost(nullptr);
    }
    Project project;
    std::unique_ptr<Ruk_CDataServer> server;
    bool connected = false;
    Host host;
    ListDocument document;
    Kejlist_CListCtrl list;
    std::unique_ptr<Kejdata_CTree> tree;
    Ruk_CNodeTree* node = nullptr;
};

// The setup with the globals node selected; false (the case failed) when
// the project or the node is missing.
bool Shown(benchmark::State& state, Setup& setup) {
    if (!setup.connected || !setup.node) {
        Fail(state, "no project or no globals node");
        return false;
    }
    setup.tree->ChangeSel(setup.node, KEJDATA_TAB_VARIABLES, 1);
    QApplication::processEvents();
    return true;
}

void Open(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!setup.connected || !setup.node) return Fail(state, "no project or no globals node");
    for (auto _ : state) setup.tree->ChangeSel(setup.node, KEJDATA_TAB_VARIABLES, 1);
    if (setup.list.GetDataRows().size() != static_cast<size_t>(state.range(0))) Fail(state, "rows missing");
    state.counters["rows"] = static_cast<double>(setup.list.GetDataRows().size());
}

// The same selection with no list told: what the dictionary data alone takes.
void ReadRowsOnly(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!setup.connected || !setup.node) return Fail(state, "no project or no globals node");
    setup.document.list = nullptr;
    for (auto _ : state) setup.tree->ChangeSel(setup.node, KEJDATA_TAB_VARIABLES, 1);
}

void Repaint(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!setup.connected || !setup.node) return Fail(state, "no project or no globals node");
    setup.tree->ChangeSel(setup.node, KEJDATA_TAB_VARIABLES, 1);
    QApplication::processEvents();
    for (auto _ : state) {
        // The first page, then the last one, each painted whole.
        setup.list.verticalScrollBar()->setValue(0);
        benchmark::DoNotOptimize(setup.list.grab());
        setup.list.verticalScrollBar()->setValue(setup.list.verticalScrollBar()->maximum());
        benchmark::DoNotOptimize(setup.list.grab());
    }
}

// A click on the header of the second column (ascending, then descending).
void SortByColumn(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!Shown(state, setup)) return;
    for (auto _ : state) {
        setup.list.OnHeaderClick(1);
        QApplication::processEvents();
    }
}

// From the first cell, the next cell holding the last variable's name: a
// search through every row.
void FindLast(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!Shown(state, setup)) return;
    const std::string last = Numbered("V", state.range(0) - 1);
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        setup.list.SelectCell(setup.list.GetRow(0), 0);
        state.ResumeTiming();
        found = setup.list.FindNext(last, true, true) && found;
    }
    if (!found) Fail(state, "the last variable was not found");
}

// Every name's "V" replaced by "W", and back the next time.
void ReplaceAll(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!Shown(state, setup)) return;
    bool forth = true;
    for (auto _ : state) {
        setup.list.ReplaceAll(forth ? "V" : "W", forth ? "W" : "V", true, false);
        forth = !forth;
    }
    CRowObj* first = setup.list.GetRow(0);
    if (!first || first->GetCellText(0).rfind(forth ? "V" : "W", 0) != 0) Fail(state, "names not replaced");
}

void ListSizes(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Open)->Apply(ListSizes)->Iterations(3);
BENCHMARK(ReadRowsOnly)->Apply(ListSizes)->Iterations(3);
BENCHMARK(Repaint)->Apply(ListSizes)->Iterations(10);
BENCHMARK(SortByColumn)->Apply(ListSizes)->Iterations(2);
BENCHMARK(FindLast)->Apply(ListSizes)->Iterations(3);
BENCHMARK(ReplaceAll)->Apply(ListSizes)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return ruk_bench::Main(argc, argv);
}
