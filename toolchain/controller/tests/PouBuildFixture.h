#pragma once
// A build object over a resource folder "P/CONF/RES" under the test's
// temporary folder, for the tests of the POU order and the POU compilation:
// the build's tables filled as the symbol preparation would (elementary
// types, two global DINT variables, function blocks with their instance
// layouts), the simulator code kind in the compile request, POU entries
// with their sources, and the compile driver of the compiler tests with its
// stand-in text compilers (CompilerFixture.h) in place of the compiler.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "toolchain/compiler/tests/CompilerFixture.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/core/tests/TovMessageFile.h"

namespace pou_build {

namespace fs = std::filesystem;

inline constexpr int32_t kSfc = Tov_CBuild::kPouLanguageSfc, kSt = 2,
                         kLd = Tov_CBuild::kPouLanguageLd, kFbd = Tov_CBuild::kPouLanguageFbd;

// The build with the steps of other build parts replaced: the tables are
// the test's, a POU's symbols are the instances the test gives it, the
// compiler is the stand-in driver, and a stop can be asked after a number
// of compiled POUs.
class PouTestBuild : public Tov_CBuild {
public:
    PouTestBuild() : Tov_CBuild(0) {}

    bool SortPou(Tov_PouList& list, Tov_PouList* libraryFunctions, Tov_UsedNames* used) {
        return _SortPOU(m_strResourceName, &list, libraryFunctions, used);
    }

    // Instances of function blocks that a POU's symbols declare: POU name
    // to (instance name, block name).
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> instances;
    // Block names the symbols of a POU use.
    std::map<std::string, std::vector<std::string>> usedBlocks;
    std::vector<cls_gctr0cmd> requests;
    std::vector<std::string> compiled;
    size_t stopAfter = SIZE_MAX;
    GCTR_CStandInDriver* driver = nullptr;

protected:
    int _PouPrepareResourceSymbols(const Tov_PouList&) override { return 0; }
    int _PouLoadSymbols(const DDI_CPouEntry& entry, std::set<std::string>* used) override {
        for (const auto& [name, block] : instances[entry.m_strName]) {
            cls_gclb0smb* type = m_pGlobalTable->FindByName(block);
            cls_gclb0smb* s = DDI_CDbInterface::NewVariableSymbol(
                *m_pGlobalTable, gclb::OBJ_O, name, type, gclb::OBJ_O | gclb::STO_L, 0, 0, 0);
            s->SetNumber(m_pGlobalTable->GetCount());
            m_pGlobalTable->Add(s);
        }
        if (used)
            for (const std::string& name : usedBlocks[entry.m_strName]) used->insert(name);
        return m_nPouErrors;
    }
    bool _PouStopRequested() override { return compiled.size() >= stopAfter; }
    void _RunPouCompiler(const std::vector<std::string>& names, int32_t& errors,
                         int32_t& warnings) override {
        requests.push_back(*m_pCompileRequest);
        compiled.push_back(m_pCompileRequest->m_strPouName);
        driver->gctr0cmp_compile(*m_pCompileRequest, m_pError, *m_pCurrentCode, nullptr, &names);
        errors = driver->GetErrorCount();
        warnings = driver->GetWarningCount();
    }
};

// The owner of the build: keeps the texts of its output lines.
struct LineCollector : Tov_IBuildObserver {
    void OnOutputLine(const Tov_OutputLine& line) override { lines.push_back(line.text); }
    void OnBuildEnd(uint32_t, uint32_t) override {}
    std::vector<std::string> lines;
};

struct PouBuildFixture : ::testing::Test {
    PouBuildFixture() {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = fs::path(::testing::TempDir()) / ("pou_" + test);
        fs::remove_all(root);
        resource = root / "P" / "CONF" / "RES";
        fs::create_directories(resource);
        // The build owns its reporter and deletes it.
        build.m_pError = new ERR_CError;
        build.m_pError->SetErrorFilePath(kMessageFile);
        build.m_hOwnerWnd = &owner;
        build.m_CompileState.SetProjectPath((root / "P").string());
        build.m_strConfigName = "CONF";
        build.m_strResourceName = "RES";
        build.m_strResourcePath = resource.string();
        build.m_bOpenFlag = 1;
        simulator->m_strName = DDI_SIMULATOR_TARGET;
        simulator->m_lKind = 2;
        simulator->m_lAddressSize = 4;
        simulator->AddCodeKind(".rws", ".xws", DDI_CODE_TIC);
        build.m_pCompileRequest = std::make_unique<cls_gctr0cmd>();
        build.m_pCompileRequest->m_targetEntries.push_back(simulator);
        build.m_pCurrentCode = simulator.get();
        build.m_pTypeTable->FillTable1();
        build.m_pTypeTable->DeclareSimpleType(gclb::T_DINT, "DINT",
                                              build.m_pTypeTable->GetNextNumber());
        build.m_pTypeTable->SetNextNumber(build.m_pTypeTable->GetNextNumber() + 1);
        for (const char* name : {"A", "B"}) Global(name);
        driver.InitTables("RES", &sink, build.m_pTypeTable.get(), build.m_pGlobalTable.get(),
                          build.m_pFunctionTable.get());
        build.driver = &driver;
    }
    ~PouBuildFixture() override {
        driver.FreeTables();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    cls_gclb0smb* Global(const std::string& name) {
        cls_gclb0smb* s = build.m_pGlobalTable->NewSymbol(gclb::OBJ_V);
        s->SetCode(gclb::OBJ_V | gclb::STO_G | gclb::T_DINT);
        s->put_text(name);
        s->SetTypeSymbol(build.m_pTypeTable->FindByName("DINT"));
        s->ComputeSize();
        s->SetNumber(build.m_pGlobalTable->GetCount());
        build.m_pGlobalTable->Add(s);
        return s;
    }

    // A POU entry of the resource, and its source when a text is given.
    DDI_CPouEntry* Entry(const std::string& name, uint8_t kind, int32_t language,
                         const std::string& text = "", const std::string& extension = ".STF") {
        auto entry = std::make_unique<DDI_CPouEntry>();
        entry->m_strName = name;
        entry->m_strFolder = resource.string() + "/";
        entry->m_ucKind = kind;
        entry->SetLanguage(language);
        entry->m_lNumber = entry->m_lRefPou = static_cast<int32_t>(entries.size()) + 1;
        entry->m_lRefResource = 1;
        if (!text.empty()) Source(name, text, extension);
        list.push_back(entry.get());
        entries.push_back(std::move(entry));
        return list.back();
    }
    void Source(const std::string& name, const std::string& text,
                const std::string& extension = ".STF") {
        std::ofstream(resource / (name + extension), std::ios::binary) << text;
    }

    // A function block: its entry, its symbol in the global table and its
    // instance layout (one DINT) in the type table.
    cls_gclb0smb* Block(const std::string& name, int32_t language, const std::string& text = "",
                        const std::string& extension = ".STF") {
        Entry(name, DDI_POU_FUNCTION_BLOCK, language, text, extension);
        cls_gclb0smb* layout = build.m_pTypeTable->NewSymbol(gclb::OBJ_S);
        layout->SetCode(gclb::OBJ_S | gclb::GEN_T | gclb::STO_G);
        layout->put_text(name);
        layout->SetNumber(build.m_pTypeTable->GetCount());
        build.m_pTypeTable->Add(layout);
        cls_gclb0smb* block = build.m_pGlobalTable->NewSymbol(gclb::OBJ_B);
        block->SetCode(gclb::OBJ_B | gclb::ORG_PRJ | gclb::STO_G | gclb::GEN_T);
        block->put_text(name);
        block->SetTypeSymbol(layout);
        block->SetNumber(build.m_pGlobalTable->GetCount());
        build.m_pGlobalTable->Add(block);
        DDI_CDbInterface::CreateInstanceMember(
            gclb::OBJ_V, name, "VALUE", build.m_pTypeTable->FindByName("DINT"), gclb::T_DINT,
            *build.m_pGlobalTable, *build.m_pGlobalTable, nullptr);
        DDI_CDbInterface::RefreshBlockSize(*block);
        return block;
    }

    DDI_CPouEntry* Find(const std::string& name) const {
        for (const auto& e : entries)
            if (e->m_strName == name) return e.get();
        return nullptr;
    }

    fs::path root, resource;
    Tov_CCollectingSink sink;
    LineCollector owner;
    PouTestBuild build;
    std::shared_ptr<DDI_CTargetEntry> simulator = std::make_shared<DDI_CTargetEntry>();
    GCTR_CStandInDriver driver{build.m_Context};
    std::vector<std::unique_ptr<DDI_CPouEntry>> entries;
    Tov_CBuild::Tov_PouList list;
};

}  // namespace pou_build
