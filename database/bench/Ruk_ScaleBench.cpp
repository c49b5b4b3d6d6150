// How the project database's operations grow with the size of a project:
// each operation at 10 to 10,000 elements, beside the same work done with
// plain SQLite calls in the same run ("Raw" cases). Built with the tree,
// run by hand (not by the tests):
//     out-rel/bin/Ruk_scale_bench --benchmark_counters_tabular=true
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm: held in
// memory; point it at a disk folder to measure the commits on disk).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/Qesh/Qesh.h"
#include "platform/testsupport/TestEnv.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kResource = 1;       // "Resource1" of the template
constexpr int32_t kConfiguration = 1;  // "Config1"
constexpr int32_t kProgramKind = 1;
constexpr int32_t kGlobalScope = 1;

// The installation every case works in, made once.
class Installation {
public:
    static Installation& Get() {
        static Installation installation;
        return installation;
    }
    // A new project made from the template; gone with the returned object.
    std::string NewProject() { return install_.MakeProject("Projects/B" + std::to_string(++count_)); }
    Ruk_SettingsHandle& Settings() { return install_.Settings(); }

private:
    plat::testsupport::TestEnv env_;
    ruk_test::ServerTestInstall install_{env_};
    int count_ = 0;
};

// A project folder for one case, removed at the end.
class Project {
public:
    Project() : folder_(Installation::Get().NewProject()) {}
    ~Project() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    const std::string& Folder() const { return folder_; }
    std::string Database() const { return folder_ + "/PrjLibrary.mdb"; }
    // The last component of the folder: the name the project row must
    // carry for the model to open it without asking.
    std::string Name() const { return fs::path(folder_).filename().string(); }

private:
    std::string folder_;
};

// Plain SQLite on a project database.
class Raw {
public:
    explicit Raw(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~Raw() { sqlite3_close_v2(db_); }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    // A statement prepared once, run with bound values.
    class Statement {
    public:
        Statement(Raw& raw, const char* sql) : raw_(raw) {
            if (sqlite3_prepare_v2(raw.db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(raw.db_));
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        Statement& Int(int index, int64_t value) {
            sqlite3_bind_int64(stmt_, index, value);
            return *this;
        }
        Statement& Text(int index, const std::string& value) {
            sqlite3_bind_text(stmt_, index, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
            return *this;
        }
        // Steps through every row; the number of rows read.
        int Run() {
            int rows = 0;
            int rc;
            while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt_); ++i) benchmark::DoNotOptimize(sqlite3_column_text(stmt_, i));
                ++rows;
            }
            if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw_.db_));
            sqlite3_reset(stmt_);
            return rows;
        }
        // The first column of the first row (0 when there is none).
        int64_t Scalar() {
            const int64_t value = sqlite3_step(stmt_) == SQLITE_ROW ? sqlite3_column_int64(stmt_, 0) : 0;
            sqlite3_reset(stmt_);
            return value;
        }
        int64_t LastKey() const { return sqlite3_last_insert_rowid(raw_.db_); }

    private:
        Raw& raw_;
        sqlite3_stmt* stmt_ = nullptr;
    };

private:
    sqlite3* db_ = nullptr;
};

std::string Numbered(const char* prefix, int64_t i) { return prefix + std::to_string(i); }

// A data server connected to the project, without hooks.
std::unique_ptr<Ruk_CDataServer> Connect(const Project& project) {
    auto server = std::make_unique<Ruk_CDataServer>(0, &Installation::Get().Settings());
    if (server->DsConnect(project.Folder(), 1, 0, nullptr, nullptr, 0) != 1) return nullptr;
    return server;
}

// The type of the variables the cases write: BOOL.
int64_t BoolType(Raw& raw) {
    return Raw::Statement(raw, "SELECT RefDefType FROM [Definition type] WHERE Name = 'BOOL'").Scalar();
}

// N programs and N global variables of Resource1 written straight into the
// project database.
void FillProject(const Project& project, int64_t n) {
    Raw raw(project.Database());
    raw.Exec("BEGIN");
    {
        Raw::Statement pou(raw, "INSERT INTO POUs (Name, RefResource, RefPOUtype, [Order]) VALUES (?1, 1, 1, ?2)");
        Raw::Statement program(raw, "INSERT INTO Programs (RefPOUs, [Order]) VALUES (?1, ?2)");
        Raw::Statement symbol(raw,
                              "INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, [Order]) "
                              "VALUES (?1, 1, 1, 1, ?2, ?3)");
        const int64_t type = BoolType(raw);
        for (int64_t i = 0; i < n; ++i) {
            pou.Text(1, Numbered("P", i)).Int(2, i + 1).Run();
            program.Int(1, pou.LastKey()).Int(2, i + 1).Run();
            symbol.Text(1, Numbered("V", i)).Int(2, type).Int(3, i + 1).Run();
        }
    }
    raw.Exec("COMMIT");
}

void Fail(benchmark::State& state, const char* what) { state.SkipWithError(what); }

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

// --- open (and close) a project of N programs and N variables -------------------------------

// The user hooks of the open answer as a workbench without hook library
// does: the open goes on, no load hook runs.
class OpenHooks {
public:
    OpenHooks() {
        hooks_.onOpenProjectFile = [](const char*) -> int32_t { return 1; };
        hooks_.existFunction = [](const char*) -> int32_t { return 0; };
        hooks_.prjLoad = [](intptr_t, const char*, int32_t, int32_t) -> int32_t { return 0; };
        hooks_.withAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        hooks_.qeshSetAdvancedOptions = [](int32_t) -> int32_t { return 0; };
        Zam_SetProjectHooks(&hooks_);
    }
    ~OpenHooks() { Zam_SetProjectHooks(nullptr); }

private:
    Zam_ProjectHooks hooks_;
};

// Opens a new project of N programs and N variables in each iteration.
void OpenEach(benchmark::State& state) {
    OpenHooks hooks;
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        FillProject(project, state.range(0));
        // The rest of the template's folder goes beside the database, and
        // the project row takes the folder's name.
        fs::copy(fs::path(ruk_test::InstalledTemplate("prjmonoresource")).parent_path(), project.Folder(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        {
            Raw raw(project.Database());
            Raw::Statement(raw, "UPDATE [Project] SET [Name] = ?1").Text(1, project.Name()).Run();
        }
        state.ResumeTiming();
        {
            Zam_CProjectStructure structure;
            if (structure.Open(project.Database(), 0, 0) != 1 || !structure.GetProject())
                return Fail(state, "project not opened");
            // The open must have read what the raw case reads: the last
            // program is there.
            state.PauseTiming();
            const bool complete =
                structure.GetProject()->FindElement(Numbered("P", state.range(0) - 1), ZAM_TYPE_PROGRAM) != nullptr;
            state.ResumeTiming();
            if (!complete) return Fail(state, "programs missing after the open");
        }
    }
}

void OpenProject(benchmark::State& state) { OpenEach(state); }

// The same with the session service running, as under the workbench (which
// registers with it first).
void OpenProjectWithService(benchmark::State& state) {
    if (QeshInitExeA("Zam", 0) != 1) return Fail(state, "no session service");
    OpenEach(state);
    const int32_t service = QeshGetServicePid();
    QeshExitExe("Zam");
    QeshDisconnect();
    if (service > 0) ::kill(service, SIGTERM);
}

void OpenProjectRaw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        FillProject(project, state.range(0));
        state.ResumeTiming();
        Raw raw(project.Database());
        Raw::Statement(raw, "SELECT * FROM POUs WHERE RefResource = 1 ORDER BY [Order], RefPOUs").Run();
        Raw::Statement(raw, "SELECT * FROM Programs").Run();
        Raw::Statement(raw, "SELECT * FROM Symbols WHERE RefResourcePOU = 1 AND RefScope = 1").Run();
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

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(CreatePrograms)->Apply(Sizes);
BENCHMARK(CreateProgramsRaw)->Apply(Sizes);
BENCHMARK(CreateResources)->Apply(Sizes);
BENCHMARK(CreateResourcesRaw)->Apply(Sizes);
BENCHMARK(OpenProject)->Apply(Sizes);
BENCHMARK(OpenProjectWithService)->Apply(Sizes);
BENCHMARK(OpenProjectRaw)->Apply(Sizes);
BENCHMARK(WriteVariables)->Apply(Sizes);
BENCHMARK(WriteVariablesRaw)->Apply(Sizes);
BENCHMARK(ReadVariablesGrid)->Apply(Sizes);
BENCHMARK(StoreVariablesGrid)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    // The projects are made where the caller says, by default in memory.
    const char* folder = std::getenv("VELMORA_BENCH_DIR");
    ::setenv("TMPDIR", folder && *folder ? folder : "/dev/shm", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
