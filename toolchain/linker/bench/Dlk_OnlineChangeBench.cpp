// Growth of the on-line change comparison and of the numbering of POUs by
// their previous numbers with the size of a resource: 1,000 and 10,000
// variables (or POUs), each time with the previous build's debug symbols
// read again, so that whatever the look-ups make once per file is paid in
// every iteration. Built only when asked for by name, run by hand (not by
// the tests):
//     out-rel/bin/Dlk_online_change_bench --benchmark_counters_tabular=true
// The symbols files live below $VELMORA_BENCH_DIR (default /dev/shm).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "shared/messages/ERR_Error.h"
#include "shared/symbols/SymbolFile.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/linker/Dlk_LinkReport.h"
#include "toolchain/linker/Dlk_Messages.h"
#include "toolchain/linker/Dlk_Numbering.h"
#include "toolchain/linker/Dlk_OnlineChange.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder(const std::string& name) {
    const char* base = std::getenv("VELMORA_BENCH_DIR");
    fs::path folder = fs::path(base && *base ? base : "/dev/shm") / ("dlk_bench_" + name) / "Res1";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    return folder;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A previous build of `count` variables in the proportions of a resource:
// a tenth of them I/O (every tenth of those an array), a twentieth each
// steps, transitions, retained variables, block instances and temporaries,
// the rest ordinary variables, half of them local to one of count / 10
// POUs. The new build has them all, every seventh named in another case,
// but for every fiftieth ordinary one, and as many added ones.
struct ChangeProject {
    std::string symbols;
    std::vector<Dlk_TypeDescription> types;
    std::deque<Dlk_CVariable> store;
    std::deque<Dlk_CIoVariable> ioStore;
    Dlk_VariableList steps, transitions, io, retained, instances, ordinary, others;

    explicit ChangeProject(size_t count) {
        const size_t pous = std::max<size_t>(count / 10, 1), part = std::max<size_t>(count / 20, 1);
        std::string pouLines, variableLines, temporaryLines;
        for (size_t k = 1; k <= pous; ++k)
            pouLines += "P" + std::to_string(k) + "=POU" + std::to_string(k) + ",B,0,0," +
                        std::to_string(k) + "\r\n";
        uint32_t address = 0x1000;
        size_t line = 0;
        // One previous variable line and, unless `kept` is false, the new
        // build's variable of that name.
        auto variable = [&](const std::string& name, size_t pou, int type, const char* letters,
                            bool kept, Dlk_VariableList* list) -> Dlk_CVariable* {
            char va[16];
            std::snprintf(va, sizeof va, "0x%X", address);
            std::string& lines = list == &others ? temporaryLines : variableLines;
            lines += "V" + std::to_string(++line) + "=" + name + "," + std::to_string(pou) + "," +
                     va + ",0,0x0,0," + std::to_string(type) + "," + letters + "\r\n";
            address += type == 6 ? 16 : 4;
            if (!kept) return nullptr;
            const bool io = list == &this->io;
            Dlk_CVariable& v = io ? ioStore.emplace_back() : store.emplace_back();
            // The ordinary variables and the instances are found whatever
            // the case of their names; steps, transitions and retained
            // variables by the name as it is.
            const bool anyCase = list == &ordinary || list == &instances;
            v.m_strName = anyCase && line % 7 == 0 ? plat::text::ToLowerAscii(name) : name;
            v.m_strOwner = pou ? "POU" + std::to_string(pou) : std::string();
            v.m_sScope = pou ? DLK_SCOPE_LOCAL : DLK_SCOPE_GLOBAL;
            v.m_sDirection = io ? DLK_DIR_INPUT : DLK_DIR_INTERNAL;
            static const char* const kTypeNames[] = {
                "", "DINT", "_STEP_TYPE", "_TRANSITION_TYPE", "BOOL", "TON", "ARR"};
            v.m_strTypeName = kTypeNames[type];
            v.m_sTypeCode = type == 6 ? DLK_TYPE_ARRAY : type == 4 ? DLK_TYPE_BOOL : DLK_TYPE_DINT;
            v.m_ulSize = type == 6 ? 16 : 4;
            list->push_back(&v);
            return &v;
        };
        for (size_t k = 0; k < part; ++k) {
            variable("S" + std::to_string(k), 1 + k % pous, 2, "X,X,X,0,N,0,0,0", true, &steps);
            variable("T" + std::to_string(k), 1 + k % pous, 3, "X,X,X,0,N,0,0,0", true,
                     &transitions);
            variable("KEPT" + std::to_string(k), 0, 1, "X,X,X,0,Y,0,0,0", true, &retained);
            variable("TIMER" + std::to_string(k), 1 + k % pous, 5, "X,X,X,0,N,0,0,0", true,
                     &instances);
            variable("__EDTMP1T" + std::to_string(k), 0, 1, "X,X,X,0,N,0,0,0", false, &others);
            Dlk_CVariable& temporary = store.emplace_back();
            temporary.m_strName = "__EDTMP22T" + std::to_string(k);
            temporary.m_strTypeName = "DINT";
            temporary.m_sTypeCode = DLK_TYPE_DINT;
            temporary.m_ulSize = 4;
            temporary.m_lTemporary = 1;
            others.push_back(&temporary);
        }
        for (size_t k = 0; k < count / 10; ++k) {
            const bool array = k % 10 == 0;
            const std::string position =
                "," + std::to_string(1 + k / 1000) + "," + std::to_string(1 + k % 1000) + ",1";
            Dlk_CVariable* v = variable("IN" + std::to_string(k), 0, array ? 6 : 4,
                                        ("I,X,X,0,N" + position).c_str(), true, &io);
            v->SetIoValue(0, static_cast<int32_t>(1 + k / 1000));
            v->SetIoValue(1, static_cast<int32_t>(1 + k % 1000));
            v->SetIoValue(2, 1);
        }
        const size_t rest = count - count / 10 - 5 * part;
        for (size_t k = 0; k < rest; ++k)
            variable("V" + std::to_string(k), k % 2 ? 1 + k % pous : 0, 1, "X,X,X,0,N,0,0,0",
                     k % 50 != 49, &ordinary);
        for (size_t k = 0; k < rest / 50; ++k) {
            Dlk_CVariable& v = store.emplace_back();
            v.m_strName = "NEW" + std::to_string(k);
            v.m_strTypeName = "DINT";
            v.m_sTypeCode = DLK_TYPE_DINT;
            v.m_ulSize = 4;
            ordinary.push_back(&v);
        }
        symbols = "[POU]\r\n" + pouLines +
                  "[TYPE]\r\nT1=DINT,0,4,3\r\nT2=_STEP_TYPE,0,4,0\r\nT3=_TRANSITION_TYPE,0,4,"
                  "0\r\nT4=BOOL,0,1,1\r\n"
                  "T5=TON,0,16,0\r\nT6=ARR,1,16,3,4,1,1,1,4\r\n"
                  "[VARIABLE]\r\n" +
                  variableLines + "[TEMPORARY]\r\n" + temporaryLines;
        Dlk_TypeDescription arr;
        arr.kind = Dlk_TypeDescription::ARRAY;
        arr.name = "ARR";
        arr.size = 16;
        arr.elementTypeName = "DINT";
        arr.lowBounds = {1};
        arr.highBounds = {4};
        types = {arr};
    }
    // The inputs with every address cleared, as the link hands them over.
    Dlk_ChangeInputs Inputs() {
        for (Dlk_CVariable& v : store) v.m_ulAddress = 0;
        for (Dlk_CIoVariable& v : ioStore) v.m_ulAddress = 0;
        return {types, steps, transitions, io, retained, instances, ordinary, others, {}, 0x1000};
    }
};

void BM_OnlineChange(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const fs::path folder = BenchFolder("online_change");
    ChangeProject project(count);
    const fs::path symbols = folder / "Res1_SymbolsDebug.xtc";
    WriteText(symbols, project.symbols);
    ERR_CError errors;
    Tov_CCollectingSink sink;
    Dlk_CMessageOutput output(&errors, &sink);
    size_t deleted = 0;
    for (auto _ : state) {
        SYM_CSymbolFile previous;
        previous.OpenPath(symbols.string(), SYM_CSymbolFile::kLoadFull);
        Dlk_CLinkReport report;
        report.OpenReport(folder.string(), "xtc", true, output);
        Dlk_COnlineChange change(previous, report, output);
        Dlk_ChangeInputs in = project.Inputs();
        if (!change.Compare(in)) state.SkipWithError("the comparison asks for a full download");
        Dlk_VariableList main = project.ordinary;
        change.InsertDeleted(main);
        deleted = change.Deleted().size();
        benchmark::DoNotOptimize(main.data());
    }
    state.counters["deleted"] = static_cast<double>(deleted);
    state.counters["per_var"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(folder.parent_path());
}
BENCHMARK(BM_OnlineChange)->ArgName("vars")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Numbers `count` function blocks of a resource by the previous symbols,
// which list them all (every seventh named in another case) in reverse.
void BM_NumberPous(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const fs::path folder = BenchFolder("numbering");
    std::string text = "[POU]\r\n";
    std::vector<Drb_CResourcePou> pous(count);
    for (size_t k = 0; k < count; ++k) {
        const std::string name = "FB" + std::to_string(k);
        text += "P" + std::to_string(k + 1) + "=" + (k % 7 ? name : "fb" + std::to_string(k)) +
                ",B,0,0," + std::to_string(count - k) + "\r\n";
        pous[k].m_strName = name;
        pous[k].m_ucKind = DRB_POU_FUNCTION_BLOCK;
    }
    const fs::path symbols = folder / "Res1_SymbolsDebug.xtc";
    WriteText(symbols, text);
    for (auto _ : state) {
        SYM_CSymbolFile previous;
        previous.OpenPath(symbols.string(), SYM_CSymbolFile::kLoadFull);
        std::vector<std::unique_ptr<Drb_CImagePou>> entries;
        if (Drb_NumberPous(pous, &previous, entries) != 0)
            state.SkipWithError("a kept number was taken");
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["per_pou"] =
        benchmark::Counter(static_cast<double>(count) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(folder.parent_path());
}
BENCHMARK(BM_NumberPous)->ArgName("pous")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
