// What the benchmarks of the project database and of the project model
// share: an installation made once, projects made from its template and
// removed after each case, plain SQLite on a project database (the "Raw"
// cases beside each operation), projects filled straight in the database,
// the sizes every case runs at, and the benchmark program's entry.
// The projects live below $VELMORA_BENCH_DIR (default /dev/shm: held in
// memory; point it at a disk folder to measure the commits on disk).
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "platform/testsupport/TestEnv.h"

namespace ruk_bench {

namespace fs = std::filesystem;

inline constexpr int32_t kResource = 1;       // "Resource1" of the template
inline constexpr int32_t kConfiguration = 1;  // "Config1"
inline constexpr int32_t kProgramKind = 1;
inline constexpr int32_t kGlobalScope = 1;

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

inline std::string Numbered(const char* prefix, int64_t i) { return prefix + std::to_string(i); }

// The type of the variables the cases write: BOOL.
inline int64_t BoolType(Raw& raw) {
    return Raw::Statement(raw, "SELECT RefDefType FROM [Definition type] WHERE Name = 'BOOL'").Scalar();
}

// N programs and N global variables of Resource1 written straight into the
// project database (a project of the template "prjmonoresource").
inline void FillProject(const std::string& database, int64_t n) {
    Raw raw(database);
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
inline void FillProject(const Project& project, int64_t n) { FillProject(project.Database(), n); }

inline void Fail(benchmark::State& state, const char* what) { state.SkipWithError(what); }

inline void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

// The program's entry: the projects are made where the caller says, by
// default in memory.
inline int Main(int argc, char** argv) {
    const char* folder = std::getenv("VELMORA_BENCH_DIR");
    ::setenv("TMPDIR", folder && *folder ? folder : "/dev/shm", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ruk_bench
