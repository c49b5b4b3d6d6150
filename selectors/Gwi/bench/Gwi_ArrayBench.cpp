// How the variable selector opens an array of N elements and goes to its
// last element by the typed index: a program's local ARRAY[0..N-1] OF DINT,
// the "Select variable" dialog shown offscreen, "big[" typed (the row
// opens) and then the last digit of "big[N-1]" (the element's page is
// shown and the element selected). Built with the tree, run by hand:
//     out-rel/bin/Gwi_array_bench --benchmark_counters_tabular=true
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm).
#include <sys/resource.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "controls/Quillist/CListCtrlEx.h"
#include "database/bench/Ruk_BenchSupport.h"
#include "database/server/Ruk_CDataServer.h"
#include "selectors/Gwi/Gwi_CDataServer.h"
#include "selectors/Gwi/Gwi_CDialogVariables.h"

namespace {

using namespace ruk_bench;

// Program "Main" with the local array "big" of n elements.
int64_t AddArrayProgram(const Project& project, int64_t n) {
    Raw raw(project.Database());
    Raw::Statement pou(raw, "INSERT INTO POUs (Name, RefResource, RefPOUtype, RefLanguage, [Order]) "
                            "VALUES ('Main', 1, 1, 2, 1)");
    pou.Run();
    const int64_t main = pou.LastKey();
    const int64_t dint = Raw::Statement(raw, "SELECT RefDefType FROM [Definition type] WHERE Name = 'DINT'").Scalar();
    Raw::Statement symbol(raw, "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                               "RefAttribute, RefDirection, RefGroup, [Order], HasDimension) "
                               "VALUES ('big', 1, ?1, 2, ?2, 3, 3, 0, 1, 1)");
    symbol.Int(1, main).Int(2, dint).Run();
    Raw::Statement(raw, "INSERT INTO Dimension (RefSymbols, Start, [End], [Order]) VALUES (?1, 0, ?2, 1)")
        .Int(1, symbol.LastKey())
        .Int(2, n - 1)
        .Run();
    return main;
}

struct Setup {
    explicit Setup(int64_t n) {
        main = AddArrayProgram(project, n);
        server = std::make_unique<Ruk_CDataServer>(0, &Installation::Get().Settings());
        connected = server->DsConnect(project.Folder(), 1, 0, nullptr, nullptr, 0) == 1;
    }
    ~Setup() { Gwi_CDataServer::DeleteAllDataServers(); }
    // The dialog shown on a freshly read scope.
    void Show() {
        Gwi_CDataServer::DeleteAllDataServers();
        dialog = std::make_unique<Gwi_CDialogVariables>();
        Gwi_CDialogVariables::Start start;
        start.server = &Gwi_CDataServer::GetPOUDataServer(server.get(), "P1", kConfiguration, "Config1", kResource,
                                                          "Resource1", static_cast<int32_t>(main), "Main");
        start.db = server.get();
        dialog->StartModeless(start);
        QApplication::processEvents();
    }
    std::string Selected() const {
        CRowObj* row = dialog->List()->GetFirstSelectedRow();
        return row ? row->GetCellText(0) : std::string();
    }
    Project project;
    int64_t main = 0;
    std::unique_ptr<Ruk_CDataServer> server;
    bool connected = false;
    std::unique_ptr<Gwi_CDialogVariables> dialog;
};

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void OpenArray(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!setup.connected) return Fail(state, "no project");
    for (auto _ : state) {
        state.PauseTiming();
        setup.Show();
        QTest::keyClicks(setup.dialog->NameBox(), "big");
        state.ResumeTiming();
        QTest::keyClick(setup.dialog->NameBox(), '[');
    }
    CRowObj* big = setup.dialog->List()->FindItem("big", false);
    if (!big || big->GetChildList().size() != 1001) Fail(state, "not one page and the row after it");
    state.counters["peak_MB"] = PeakMegabytes();
}

void GoToLastElement(benchmark::State& state) {
    Setup setup(state.range(0));
    if (!setup.connected) return Fail(state, "no project");
    const std::string last = std::to_string(state.range(0) - 1);
    for (auto _ : state) {
        state.PauseTiming();
        setup.Show();
        QTest::keyClicks(setup.dialog->NameBox(), QString::fromStdString("big[" + last.substr(0, last.size() - 1)));
        state.ResumeTiming();
        QTest::keyClick(setup.dialog->NameBox(), last.back());
    }
    if (setup.Selected() != "big[" + last + "]") Fail(state, "the last element is not selected");
    state.counters["peak_MB"] = PeakMegabytes();
}

void ArraySizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Arg(10000000)->Iterations(5)->Unit(benchmark::kMillisecond);
}

BENCHMARK(OpenArray)->Apply(ArraySizes);
BENCHMARK(GoToLastElement)->Apply(ArraySizes);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return ruk_bench::Main(argc, argv);
}
