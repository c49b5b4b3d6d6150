// How the project database's operations grow with the size of a project:
// each operation at 10 to 10,000 elements, beside the same work done with
// plain SQLite calls in the same run ("Raw" cases). Built with the tree,
// run by hand (not by the tests):
//     out-rel/bin/Ruk_scale_bench --benchmark_counters_tabular=true
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm). Opening a
// project in the project model is measured by Zam_open_bench.
#include <memory>
#include <string>

#include "database/bench/Ruk_BenchSupport.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"

namespace {

using namespace ruk_bench;

// A data server connected to the project, without hooks.
std::unique_ptr<Ruk_CDataServer> Connect(const Project& project) {
    auto server = std::make_unique<Ruk_CDataServer>(0, &Installation::Get().Settings());
    if (server->DsConnect(project.Folder(), 1, 0, nullptr, nullptr, 0) != 1) return nullptr;
    return server;
}

// Runs `add(server, i)` for i from 0 to N - 1 on the server of a new
// project; only the adds are timed. `add` answers whether all went well.
template <class Add>
void EachOnServer(benchmark::State& state, Add add) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        auto server = Connect(project);
        if (!server) return Fail(state, "no connection");
        state.ResumeTiming();
        for (int64_t i = 0; i < state.range(0); ++i)
            if (!add(*server, i)) return Fail(state, "an element was not added or its check failed");
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
}

// --- create N programs, one operation each -------------------------------------------------

void CreatePrograms(benchmark::State& state) {
    EachOnServer(state, [](Ruk_CDataServer& server, int64_t i) {
        Ruk_CTPOU pou;
        pou.m_Name = Numbered("P", i);
        pou.m_RefResource = kResource;
        pou.m_RefPOUtype = kProgramKind;
        pou.m_Order = static_cast<int32_t>(i + 1);
        Ruk_CTPrograms program;
        int32_t check = 0, resource = 0;
        std::string text;
        return server.DsAddPOUs(pou, &program, check, text, resource, 0, 0, "") == 1 && check == 0;
    });
}

void CreateProgramsRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        state.ResumeTiming();
        Raw raw(project.Database());
        Raw::Statement clash(raw, "SELECT 1 FROM POUs WHERE RefResource = 1 AND Name = ?1 LIMIT 1");
        Raw::Statement variable(raw, "SELECT 1 FROM Symbols WHERE Name = ?1 LIMIT 1");
        Raw::Statement pou(raw, "INSERT INTO POUs (Name, RefResource, RefPOUtype, [Order]) VALUES (?1, 1, 1, ?2)");
        Raw::Statement program(raw, "INSERT INTO Programs (RefPOUs, [Order]) VALUES (?1, ?2)");
        for (int64_t i = 0; i < state.range(0); ++i) {
            const std::string name = Numbered("P", i);
            raw.Exec("BEGIN");
            pou.Text(1, name).Int(2, i + 1).Run();
            program.Int(1, pou.LastKey()).Int(2, i + 1).Run();
            raw.Exec("COMMIT");
            clash.Text(1, name).Run();
            variable.Text(1, name).Run();
        }
    }
}

// --- create N resources, one operation each --------------------------------------------------

void CreateResources(benchmark::State& state) {
    EachOnServer(state, [](Ruk_CDataServer& server, int64_t i) {
        Ruk_CTResource row;
        row.m_RefConfiguration = kConfiguration;
        row.m_Name = Numbered("R", i);
        row.m_ResourceNb = static_cast<int32_t>(i + 2);
        int32_t check = 0, configuration = 0;
        std::string text;
        return server.DsAddResource(row, check, text, configuration, nullptr, nullptr, nullptr) == 1 && check == 0;
    });
}

void CreateResourcesRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        state.ResumeTiming();
        Raw raw(project.Database());
        Raw::Statement name(raw, "SELECT 1 FROM Resources WHERE RefConfiguration = 1 AND Name = ?1 LIMIT 1");
        Raw::Statement number(raw, "SELECT 1 FROM Resources WHERE (ResourceNb & 65535) = (?1 & 65535) LIMIT 1");
        Raw::Statement resource(raw,
                                "INSERT INTO Resources (RefConfiguration, Name, ResourceNb) VALUES (1, ?1, ?2)");
        Raw::Statement properties(raw, "INSERT INTO [Resource properties] (RefResource) VALUES (?1)");
        Raw::Statement network(raw, "INSERT INTO ResTGDNet (RefResource) VALUES (?1)");
        for (int64_t i = 0; i < state.range(0); ++i) {
            raw.Exec("BEGIN");
            resource.Text(1, Numbered("R", i)).Int(2, i + 2).Run();
            const int64_t key = resource.LastKey();
            properties.Int(1, key).Run();
            network.Int(1, key).Run();
            raw.Exec("COMMIT");
            name.Text(1, Numbered("R", i)).Run();
            number.Int(1, i + 2).Run();
        }
    }
}

// --- write N variables in one operation --------------------------------------------------------

void WriteVariables(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        auto server = Connect(project);
        if (!server) return Fail(state, "no connection");
        int64_t type = 0;
        {
            Raw raw(project.Database());
            type = BoolType(raw);
        }
        Ruk_CObList rows;
        for (int64_t i = 0; i < state.range(0); ++i) {
            auto* row = rows.AddTail(std::make_unique<Ruk_CTSymbols>());
            row->m_Name = Numbered("V", i);
            row->m_RefVarInstance = 1;
            row->m_RefResourcePOU = kResource;
            row->m_RefScope = kGlobalScope;
            row->m_RefDefType = static_cast<int32_t>(type);
            row->m_Order = static_cast<int32_t>(i + 1);
        }
        state.ResumeTiming();
        if (server->DsAddListOfSymbols(rows, kResource) != 1) return Fail(state, "variables not written");
        state.PauseTiming();
        server.reset();
        state.ResumeTiming();
    }
}

void WriteVariablesRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        state.ResumeTiming();
        Raw raw(project.Database());
        const int64_t type = BoolType(raw);
        Raw::Statement symbol(raw,
                              "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, [Order]) "
                              "VALUES (?1, 1, 1, 1, ?2, ?3)");
        raw.Exec("BEGIN");
        for (int64_t i = 0; i < state.range(0); ++i) symbol.Text(1, Numbered("V", i)).Int(2, type).Int(3, i + 1).Run();
        raw.Exec("COMMIT");
    }
}

// --- read, and store back, a variables grid of N rows ---------------------------------------

// Stand-in of the services module's resource notice: counts the notices.
int64_t g_serviceNotices = 0;
int32_t CountServiceNotice(int32_t, const char*) {
    ++g_serviceNotices;
    return 1;
}

// A project of N programs and N global variables, its server with the
// notice stand-in bound, and the tree node of the resource's globals grid.
struct GridCase {
    Project project;
    std::unique_ptr<Ruk_CDataServer> server;
    Ruk_CObList nodes;
    Ruk_CNodeTree* globals = nullptr;

    explicit GridCase(int64_t n) {
        FillProject(project, n);
        server = Connect(project);
        if (!server) return;
        server->m_pfnQeshUpdateResource2 = CountServiceNotice;
        server->DsGetTree(nodes);
        for (auto* node : nodes.OfType<Ruk_CNodeTree>())
            if (node->m_strKey == "111112" && server->DsGetResourceReference(node) == kResource) globals = node;
    }
    // The grid's rows; false when they are not all there.
    bool Read(Ruk_CObList& rows, int64_t n) {
        Ruk_CObList fields;
        return globals && server->DsGetInfoGrid(globals, &fields, &rows, 0, 0) == 1 &&
               rows.GetCount() == static_cast<size_t>(n);
    }
};

// The grid of the resource's global variables read; only the read is timed.
void ReadVariablesGrid(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GridCase grid(state.range(0));
        Ruk_CObList rows;
        state.ResumeTiming();
        if (!grid.Read(rows, state.range(0))) return Fail(state, "grid not read");
        state.PauseTiming();
        rows.RemoveAll();
        grid.server.reset();
        state.ResumeTiming();
    }
}

// The same grid with every row edited, stored back; only the store is
// timed. The counter "notices" tells how many notices the services had.
void StoreVariablesGrid(benchmark::State& state) {
    int64_t notices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GridCase grid(state.range(0));
        Ruk_CObList rows;
        if (!grid.Read(rows, state.range(0))) return Fail(state, "grid not read");
        for (auto* row : rows.OfType<Ruk_CRowInfo>()) row->m_cEditState = RUK_ROW_WRITE;
        g_serviceNotices = 0;
        std::string error;
        state.ResumeTiming();
        if (grid.server->DsListInfoGrid(grid.globals, &rows, error, 0) != 0) return Fail(state, "grid not stored");
        state.PauseTiming();
        notices = g_serviceNotices;
        rows.RemoveAll();
        grid.server.reset();
        state.ResumeTiming();
    }
    state.counters["notices"] = static_cast<double>(notices);
}

BENCHMARK(CreatePrograms)->Apply(Sizes);
BENCHMARK(CreateProgramsRaw)->Apply(Sizes);
BENCHMARK(CreateResources)->Apply(Sizes);
BENCHMARK(CreateResourcesRaw)->Apply(Sizes);
BENCHMARK(WriteVariables)->Apply(Sizes);
BENCHMARK(WriteVariablesRaw)->Apply(Sizes);
BENCHMARK(ReadVariablesGrid)->Apply(Sizes);
BENCHMARK(StoreVariablesGrid)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) { return ruk_bench::Main(argc, argv); }
