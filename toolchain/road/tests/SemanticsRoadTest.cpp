// The semantics road: the cases of the table, chapter by chapter, built into
// one project per chapter and cycle count and run on the simulator target;
// each variable named by a case must hold the value IEC 61131-3 gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/tests/support/Ruk_ServerTestSupport.h"
#include "exchange/Tgx_Driver.h"
#include "exchange/Tgx_ReqVar.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/Tgx_Sym.h"
#include "exchange/VmoTGX.h"
#include "simulator/image/Sim_Image.h"
#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Resource.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/kernel/tests/Sim_BuiltFiles.h"
#include "simulator/server/Sim_QueueServer.h"
#include "toolchain/controller/tests/ControllerTestSupport.h"
#include "toolchain/controller/tests/GeneratedPous.h"
#include "toolchain/road/tests/SemanticsRoad.h"

namespace semantics_road_test {

namespace fs = std::filesystem;
using namespace semantics;
using namespace std::chrono_literals;

constexpr int32_t kResource = 1;
constexpr uint16_t kResourceNumber = 1;
constexpr int32_t kLocalizationProject = 4;
constexpr int32_t kAttributeFree = 3;
constexpr int32_t kDirectionInternal = 3;
constexpr int32_t kParameterInput = 1, kParameterOutput = 3, kParameterLocal = 4;
constexpr int32_t kParameterTyped = 1, kParameterInstance = 2;
constexpr uint32_t kMessagesMode = 0, kSymbolsMode = 9;
constexpr uint8_t kTypeBool = 1, kTypeDint = 3;
constexpr int32_t kStructuredCCode = 2;
constexpr int32_t kCrcOfType = 1, kCrcOfBlock = 2;
constexpr uint16_t kCTableNumber = 2;
constexpr int kSfcLanguage = 1, kIlLanguage = 3, kFlowChartLanguage = 7;

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One test: the cases of a chapter that run for the same number of cycles.
struct Group {
    std::string chapter;
    int cycles = 1;
};
void PrintTo(const Group& group, std::ostream* out) {
    *out << group.chapter << ", " << group.cycles << " cycles";
}

// A case of the list of known faults of the road, or of the C code's list
// (`inC`), and the reason.
bool IsKnownFault(const std::string& name, std::string* reason = nullptr, bool inC = false) {
    for (const KnownFault& fault : inC ? KnownCFaults() : KnownFaults())
        if (fault.name == name) {
            if (reason) *reason = fault.reason;
            return true;
        }
    return false;
}

// Whether a case runs on the road (`inC`: and in C as well).
// IL is compiled to intermediate code only: it has no Structured-C form.
bool HasIlBody(const Case& c) { return c.text.find("#info= IL") != std::string::npos; }

bool Runs(const Case& c, bool inC) {
    return !IsKnownFault(c.name) && !(inC && (IsKnownFault(c.name, nullptr, true) || HasIlBody(c)));
}

std::vector<Group> Groups(bool inC) {
    std::vector<Group> groups;
    for (const Case& c : Cases()) {
        if (!Runs(c, inC)) continue;
        const bool known = std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
            return g.chapter == c.chapter && g.cycles == c.cycles;
        });
        if (!known) groups.push_back({c.chapter, c.cycles});
    }
    return groups;
}

// The skipped cases: a case's name, or "C: " and the name of a case of the
// C code's list.
std::vector<std::string> KnownFaultNames() {
    std::vector<std::string> names;
    for (const KnownFault& fault : KnownFaults()) names.push_back(fault.name);
    for (const KnownFault& fault : KnownCFaults()) names.push_back("C: " + fault.name);
    return names;
}

// A name fit for a test's name.
std::string TestName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

// ---------------------------------------------------------------------------
// The project, made through the database server's operations.

class ProjectMaker {
public:
    ProjectMaker(Ruk_CDataServer& server, std::string resourceFolder)
        : m_server(server), m_folder(std::move(resourceFolder)) {
        // The standard blocks of the installation.
        Ruk_CObList pous;
        if (m_server.DsGetStandardAndCPOU(pous))
            for (const Ruk_CTPOU* row : pous.OfType<Ruk_CTPOU>())
                if (row->m_RefPOUtype == static_cast<int32_t>(PouText::Kind::Block))
                    m_blocks[Upper(row->m_Name)] = row->m_RefPOUs;
    }

    // Every type and POU of the cases, with their rows and sources.
    void Add(const std::vector<CaseText>& cases) {
        for (const CaseText& c : cases)
            for (const TypeText& type : c.types) AddType(type);
        for (const CaseText& c : cases)
            for (const PouText& pou : c.pous) AddPou(pou, c.symbolMonitoring);
        for (const CaseText& c : cases)
            for (const PouText& pou : c.pous) {
                for (const Declaration& d : pou.variables) AddVariable(pou, d);
                WriteSource(pou);
            }
    }

private:
    struct TypeRef {
        int32_t reference = 0;
        bool block = false;
    };
    TypeRef Resolve(const std::string& name) {
        if (const auto found = m_types.find(name); found != m_types.end())
            return {found->second, false};
        if (const auto found = m_blocks.find(name); found != m_blocks.end())
            return {found->second, true};
        int32_t type = 0;
        if (m_server.DsIsTypeExisting(name, type) && type != 0) return {type, false};
        throw std::runtime_error("the type or block " + name + " is not known");
    }
    void Check(int result, const std::string& what) const {
        if (result != 1) throw std::runtime_error("the database server refused " + what);
    }
    void Unique(const std::string& name) {
        if (!m_names.insert(Upper(name)).second)
            throw std::runtime_error("the name " + name + " is used twice in the chapter");
    }

    // One row per dimension of `bounds`, numbered from 1, given its owner by
    // `own` and written by `write`.
    template <class Row, class Own, class Write>
    void AddBounds(const std::vector<Dimension>& bounds, Own own, Write write,
                   const std::string& what) const {
        int32_t order = 0;
        for (const Dimension& d : bounds) {
            Row row;
            own(row);
            row.m_Start = d.low;
            row.m_End = d.high;
            row.m_Order = ++order;
            Check(write(row), "the bounds of " + what);
        }
    }

    void AddType(const TypeText& type) {
        Unique(type.name);
        Ruk_CTDefinitionType row;
        row.m_Name = type.name;
        row.m_RefDataType = type.structure ? RUK_DATATYPE_STRUCTURE : RUK_DATATYPE_ARRAY;
        row.m_RefTypeAccess = 1;
        row.m_Order = ++m_typeOrder + 100;
        if (!type.structure) {
            row.m_RefDefType1 = Resolve(type.element).reference;
            row.m_StringSize = type.stringSize;
        }
        Check(m_server.DsAddOrPutDefinitionType(row), "the type " + type.name);
        if (row.m_RefDefType == 0)
            throw std::runtime_error("the type " + type.name + " got no key");
        m_types[Upper(type.name)] = row.m_RefDefType;
        AddBounds<Ruk_CTArrayDimension>(
            type.dimensions, [&](Ruk_CTArrayDimension& b) { b.m_RefDefType = row.m_RefDefType; },
            [&](Ruk_CTArrayDimension& b) { return m_server.DsAddArrayDimension(b); }, type.name);
        int32_t order = 0;
        for (const Declaration& f : type.fields) {
            if (!f.dimensions.empty())
                throw std::runtime_error("an array field needs a named array type");
            Ruk_CTFields field;
            field.m_RefDefType = row.m_RefDefType;
            field.m_Name = f.name;
            field.m_RefDefType1 = Resolve(f.type).reference;
            field.m_StringSize = f.stringSize;
            field.m_Order = ++order;
            Check(m_server.DsAddOrPutField(field), "the field " + type.name + "." + f.name);
        }
    }

    void AddPou(const PouText& text, bool symbolMonitoring) {
        Unique(text.name);
        Ruk_CTPOU pou;
        pou.m_Name = text.name;
        pou.m_GenerateSymbMon = symbolMonitoring ? 1 : 0;
        pou.m_RefResource = kResource;
        pou.m_RefPOUtype = static_cast<int32_t>(text.kind);
        pou.m_RefLanguage = text.language;
        pou.m_RefLocalization = kLocalizationProject;
        pou.m_Order = ++m_pouOrder;
        int32_t check = 0, resource = 0;
        std::string checkText;
        int result = 0;
        if (text.kind == PouText::Kind::Program) {
            Ruk_CTPrograms program;
            program.m_Order = ++m_programOrder;
            result = m_server.DsAddPOUs(pou, &program, check, checkText, resource, 0, 0, "");
        } else if (text.kind == PouText::Kind::Block) {
            Ruk_CTFunctionBlocks block;
            block.m_Order = m_pouOrder;
            result = m_server.DsAddPOUs(pou, &block, check, checkText, resource, 0, 0, "");
        } else {
            Ruk_CTFunctions function;
            function.m_RefDefType = Resolve(text.result).reference;
            result = m_server.DsAddPOUs(pou, &function, check, checkText, resource, 0, 0, "");
        }
        Check(result, "the POU " + text.name);
        if (check != 0)
            throw std::runtime_error("the POU " + text.name + " fails the name check " +
                                     std::to_string(check) + " (" + checkText + ")");
        m_pous[Upper(text.name)] = pou.m_RefPOUs;
        if (text.kind == PouText::Kind::Block) m_blocks[Upper(text.name)] = pou.m_RefPOUs;
        m_parameterOrder[pou.m_RefPOUs] = text.kind == PouText::Kind::Function ? 1 : 0;
    }

    void AddVariable(const PouText& pou, const Declaration& d) {
        const int32_t owner = m_pous.at(Upper(pou.name));
        const TypeRef type = Resolve(d.type);
        const bool global = d.section == Declaration::Section::Global;
        // A function's VAR section holds local variables, as a program's
        // does; only a block keeps its locals as parameters of its own.
        const bool functionLocal =
            pou.kind == PouText::Kind::Function && d.section == Declaration::Section::Local;
        if (pou.kind == PouText::Kind::Program || global || functionLocal) {
            if (global) Unique(d.name);
            Ruk_CTSymbols row;
            row.m_Name = d.name;
            row.m_RefVarInstance = type.block ? RUK_VAR_FB_INSTANCE : RUK_VAR_ORDINARY;
            row.m_RefResourcePOU = global ? kResource : owner;
            row.m_RefScope = global ? RUK_SCOPE_GLOBAL : RUK_SCOPE_LOCAL;
            row.m_RefDefType = type.reference;
            row.m_StringSize = d.stringSize;
            row.m_RefAttribute = kAttributeFree;
            row.m_RefDirection = kDirectionInternal;
            row.m_InitialValue = d.initialValue;
            // The check value the dictionary writes with an initial value:
            // the form of its type it was written for.
            if (!d.initialValue.empty())
                row.m_CRCInitValueType = m_server.GetCRCOfATypeOrFB(
                    type.reference, 0, type.block ? kCrcOfBlock : kCrcOfType);
            row.m_HasDimension = d.dimensions.empty() ? 0 : 1;
            row.m_Order = ++m_variableOrder[row.m_RefResourcePOU];
            Check(m_server.DsAddSymbols(row, kResource), "the variable " + d.name);
            AddBounds<Ruk_CTDimension>(
                d.dimensions, [&](Ruk_CTDimension& b) { b.m_RefSymbols = row.m_RefSymbols; },
                [&](Ruk_CTDimension& b) { return m_server.DsAddOrPutDimension(b); }, d.name);
            return;
        }
        Ruk_CFbParam row;
        row.m_RefPOUs = owner;
        row.m_Name = d.name;
        row.m_Order = ++m_parameterOrder[owner];
        row.m_RefDefType = type.reference;
        row.m_RefParDirection = d.section == Declaration::Section::Input    ? kParameterInput
                                : d.section == Declaration::Section::Output ? kParameterOutput
                                                                            : kParameterLocal;
        row.m_StringSize = d.stringSize;
        row.m_RefParamInstance = type.block ? kParameterInstance : kParameterTyped;
        row.m_InitValue = d.initialValue;
        Check(m_server.DsAddOrUpdateParameters(row), "the parameter " + pou.name + "." + d.name);
        AddBounds<Ruk_CTFFBParameterDimension>(
            d.dimensions,
            [&](Ruk_CTFFBParameterDimension& b) { b.m_RefParameter = row.m_RefParameter; },
            [&](Ruk_CTFFBParameterDimension& b) { return m_server.DsAddParameterDimension(b); },
            pou.name + "." + d.name);
    }

    void WriteSource(const PouText& pou) const {
        static const char* kHeads[] = {"", "PROGRAM", "FUNCTION", "FUNCTION_BLOCK"};
        const std::string head = kHeads[static_cast<int>(pou.kind)];
        std::ofstream(m_folder + "/" + Upper(pou.name) + ".stf", std::ios::binary)
            << head << " " << pou.name << "\n"
            << pou.body << "END_" << head << "\n";
    }

    Ruk_CDataServer& m_server;
    std::string m_folder;
    std::map<std::string, int32_t> m_types, m_blocks, m_pous;
    std::map<int32_t, int32_t> m_parameterOrder, m_variableOrder;
    std::set<std::string> m_names;
    int32_t m_typeOrder = 0, m_pouOrder = 0, m_programOrder = 0;
};

// ---------------------------------------------------------------------------
// The road.

using sim_files::ReadAll;

class SemanticsRoadTest : public ruk_test::ServerProjectTest,
                          public testing::WithParamInterface<Group> {
protected:
    SemanticsRoadTest() {
        Tov_SetMessageFilePath(kMessageFile);
        // The diagram translations read their operator table in the
        // installation's program folder.
        std::filesystem::copy_file(VELMORA_SOURCE_ROOT "/toolchain/diagram/PyxOperators.dat",
                                   std::filesystem::path(install_.Folder(10)) / "PyxOperators.dat",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ~SemanticsRoadTest() override {
        if (messages) tgxExit(&context);
        server.Stop();
        target.Shutdown();
        Tov_ClearResourceQueue();
    }

    // The cases of the test, read.
    void ReadCases() {
        for (const Case& c : Cases())
            if (c.chapter == GetParam().chapter && c.cycles == GetParam().cycles &&
                Runs(c, structuredC)) {
                cases.push_back(&c);
                try {
                    texts.push_back(ReadCaseText(c.text));
                    texts.back().symbolMonitoring = c.symbolMonitoring;
                } catch (const std::exception& e) {
                    FAIL() << c.name << ": " << e.what();
                }
            }
    }

    void MakeProject() {
        resourceFolder = project_ + "/Config1/Resource1";
        fs::create_directories(resourceFolder);
        auto dataServer = ConnectedServer();
        try {
            ProjectMaker(*dataServer, resourceFolder).Add(texts);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        if (structuredC) {
            // The Structured-C code kind besides the simulator's.
            Ruk_CTCodeForTarget target;
            target.m_RefTarget = 1;
            target.m_RefTypeCode = kStructuredCCode;
            ASSERT_EQ(dataServer->DsAddCodeForTarget(target), 1);
            Ruk_CTCodeForResource resource;
            resource.m_RefResource = kResource;
            resource.m_RefTypeCode = kStructuredCCode;
            ASSERT_EQ(dataServer->DsAddTypeCodeForResource(resource), 1);
        }
        if (optimised) {
            // The resource's optimisation settings: local and global passes,
            // copies, dead code and the conditional-instruction switch.
            Ruk_CObList list;
            ASSERT_EQ(dataServer->DsGetResourceProperties(list, kResource), 1);
            Ruk_CTResourceProperties* row = list.GetAt<Ruk_CTResourceProperties>(0);
            ASSERT_NE(row, nullptr);
            row->m_LocExp = row->m_GloExp = row->m_VarCpy = row->m_UnCod = row->m_Unlab = 1;
            ASSERT_EQ(dataServer->DsPutResourceProperties(*row), 1);
        }
        ASSERT_EQ(dataServer->DsDisconnect(), 1);
    }

    void Build() {
        std::vector<Tov_OutputLine> lines;
        uint32_t errors = 0;
        ASSERT_NO_FATAL_FAILURE(RunBuild(lines, errors));
        std::string dump;
        for (const Tov_OutputLine& line : lines)
            dump += std::to_string(line.module) + ":" + std::to_string(line.number) + " " +
                    line.text + "\n";
        ASSERT_EQ(errors, 0u) << dump;
    }

    // One build of the project: its output lines and its error count.
    void RunBuild(std::vector<Tov_OutputLine>& lines, uint32_t& errors) {
        controller_test::RecordingObserver owner;
        ASSERT_EQ(Tov_BuildProjectThread(&owner, project_.c_str(), 0, 0), 1);
        ASSERT_TRUE(owner.WaitEnd(std::chrono::seconds(300)));
        ASSERT_TRUE(controller_test::WaitWorkersEnded());
        Tov_ClearResourceQueue();
        lines = owner.Lines();
        const auto ends = owner.Ends();
        ASSERT_EQ(ends.size(), 1u);
        errors = Tov_PackedErrors(ends[0].counts);
    }

    template <class Send>
    static void Packets(const std::vector<char>& bytes, uint32_t packet, Send send) {
        for (uint32_t at = 0; at < bytes.size(); at += packet) {
            const uint32_t n = std::min<uint32_t>(packet, static_cast<uint32_t>(bytes.size()) - at);
            ASSERT_EQ(send(n, at, reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())) + at),
                      0);
        }
    }

    // The simulator target with the resource declared, its queues served,
    // and the exchange layer's connections: one for requests, one for the
    // symbol table of the resource.
    // `timeOutMs` bounds each request: the link of a resource of thousands
    // of POUs takes longer than the usual requests on a loaded machine.
    void Connect(uint32_t timeOutMs = 3000) {
        target.AddResource(kResourceNumber);
        std::string error;
        ASSERT_TRUE(server.Start({kResourceNumber}, &error)) << error;
        tgxDrvStartupClear();
        ASSERT_EQ(tgxInit(&context, 4242, nullptr, 0, nullptr), 0);
        const strTgxAddress address{kResourceNumber, "HSD\\local", kMessagesMode, timeOutMs};
        messages = tgxConnect(&context, &address, nullptr, 0);
        ASSERT_NE(messages, nullptr);
        ASSERT_EQ(tgxStartDialog(messages, 0), 0);
    }

    // The download of the built resource as the data server sends it: the
    // configuration module, the POU modules, the link. The resource is then
    // stopped: cycle-to-cycle mode, no cycle run yet.
    void Download() {
        const std::vector<char> conf = ReadAll(resourceFolder + "/Resource1_Conf.xws");
        ASSERT_FALSE(conf.empty());
        uint32_t packet = 0;
        ASSERT_EQ(tgxDwnPrepare(messages, 0, static_cast<uint32_t>(conf.size()), &packet), 0);
        ASSERT_GT(packet, 0u);
        ASSERT_NO_FATAL_FAILURE(Packets(conf, packet, [&](uint32_t n, uint32_t at, uint8_t* data) {
            return tgxDwnConfPkTrans(messages, 0, n, at, data);
        }));
        ASSERT_EQ(tgxDwnPouAlloc(messages, 0), 0);
        uint16_t number = 0;
        const std::vector<std::string> files =
            sim_files::DownloadOrder(resourceFolder, "Resource1");
        ASSERT_FALSE(files.empty());
        for (const std::string& file : files) {
            ++number;
            ASSERT_NO_FATAL_FAILURE(Packets(ReadAll(resourceFolder + "/" + file), packet,
                                            [&](uint32_t n, uint32_t at, uint8_t* data) {
                                                return tgxDwnPouPkTrans(messages, 0, number, n, at,
                                                                        data);
                                            }));
        }
        ASSERT_EQ(tgxDwnLink(messages, 0, 0), 0);
        ASSERT_EQ(tgxCtlRStop(messages, 0), 0);
        uint8_t state = 0;
        ASSERT_EQ(tgxCtlKerStateGet(messages, 0, &state), 0);
        ASSERT_EQ(Dint(sim_sysva::CYCLECNT), 0);
    }

    int32_t Dint(uint32_t va) {
        int32_t value = -1;
        strTgxSymInfo record{};
        record.ulVA = va;
        record.ucType = kTypeDint;
        record.ulCount = 1;
        record.pValue = &value;
        record.ulSize = 4;
        EXPECT_EQ(tgxRead(messages, 0, TGX_DRV_DATA_KIND, &record, 1), 0);
        return value;
    }

    // Runs exactly `cycles` cycles: each one asked by "__SYSVA_CCEXEC" and
    // waited for in the cycle counter.
    void RunCycles(int cycles) {
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            uint8_t one = 1;
            strTgxSymInfo record{};
            record.ulVA = sim_sysva::CCEXEC;
            record.ucType = kTypeBool;
            record.ulCount = 1;
            record.pValue = &one;
            record.ulSize = 1;
            ASSERT_EQ(tgxWrite(messages, 0, TGX_DRV_DATA_KIND, &record, 1), 0);
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (Dint(sim_sysva::CYCLECNT) < cycle && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            ASSERT_EQ(Dint(sim_sysva::CYCLECNT), cycle);
        }
        const std::shared_ptr<Sim_IResourceCode> code = target.Resource(kResourceNumber)->Code();
        ASSERT_TRUE(code);
    }

    // The debug symbols file of the resource, loaded on a connection of its
    // own (the simulator's: the C code's build places some variables
    // elsewhere).
    void LoadSymbols() {
        std::string path;
        for (const auto& file : fs::directory_iterator(resourceFolder))
            if (file.path().filename().string().find("_SymbolsDebug") != std::string::npos &&
                file.path().extension() != ".xcc")
                path = file.path().string();
        ASSERT_FALSE(path.empty()) << "the build wrote no debug symbols file";
        const strTgxAddress address{kResourceNumber, nullptr, kSymbolsMode, 3000};
        symbols = tgxConnect(&context, &address, nullptr, 0);
        ASSERT_NE(symbols, nullptr);
        ASSERT_EQ(tgxSymLoad(symbols, nullptr, path.c_str()), 0) << path;
    }

    // The watch name of an expected variable: a global by its name, a
    // variable of the case's program with "@" and the program's name.
    static std::string WatchName(const CaseText& text, const std::string& name) {
        const std::string root = Upper(name.substr(0, name.find_first_of(".[")));
        const PouText* program = nullptr;
        for (const PouText& pou : text.pous) {
            if (pou.kind == PouText::Kind::Program && !program) program = &pou;
            for (const Declaration& d : pou.variables)
                if (d.section == Declaration::Section::Global && Upper(d.name) == root) return name;
        }
        return program ? name + "@" + program->name : name;
    }

    // The declared type of the path's root variable when the path names it
    // whole (or an element of its array), else empty.
    static std::string DeclaredType(const CaseText& text, const std::string& name) {
        if (name.find('.') != std::string::npos) return "";
        const std::string root = Upper(name.substr(0, name.find('[')));
        for (const PouText& pou : text.pous)
            if (pou.kind == PouText::Kind::Program)
                for (const Declaration& d : pou.variables)
                    if (Upper(d.name) == root) return d.type;
        return "";
    }

    // The bytes of a variable in a table of symbols, read from the simulator:
    // what a watch list shows of a name.
    static std::optional<std::vector<unsigned char>> Read(strTgxCnx* table, strTgxCnx* target,
                                                          const std::string& watch,
                                                          strTgxSymInfo* found = nullptr) {
        strTgxSymInfo record{};
        record.pszName = watch.c_str();
        if (tgxSymInfoFromName(table, &record, 1) != 0 || record.ulVA == 0 || record.ulCount == 0)
            return std::nullopt;
        if (found) *found = record;
        std::vector<unsigned char> value(record.ulSize, 0xEE);
        if (!target) return value;
        record.pValue = value.data();
        if (tgxRead(target, 0, TGX_DRV_DATA_KIND, &record, 1) != 0) return std::nullopt;
        return value;
    }

    // Reads every expected value of a case by name, as a watch list does.
    void CheckCase(const Case& c, const CaseText& text) {
        for (const Expect& e : c.expect) {
            const std::string watch = WatchName(text, e.name);
            const auto value = Read(symbols, messages, watch);
            if (!value) {
                ADD_FAILURE() << c.name << ": " << watch << " cannot be read by name";
                continue;
            }
            std::string why;
            EXPECT_TRUE(MatchesValue(*value, DeclaredType(text, e.name), e.value, why))
                << c.name << ": " << e.name << " should be " << e.value << ", " << why;
        }
    }

    // --- the Structured-C code of the same resource --------------------------

    // The C symbols file of the resource, loaded as the table of another
    // target number.
    void LoadCSymbols() {
        const std::string path = resourceFolder + "/Resource1_SymbolsDebug.xcc";
        ASSERT_TRUE(fs::exists(path)) << "the build wrote no C symbols file";
        const strTgxAddress address{kCTableNumber, nullptr, kSymbolsMode, 3000};
        cSymbols = tgxConnect(&context, &address, nullptr, 0);
        ASSERT_NE(cSymbols, nullptr);
        ASSERT_EQ(tgxSymLoad(cSymbols, nullptr, path.c_str()), 0) << path;
    }

    // A string's bytes as the C kernel keeps them (maximum, length, a
    // reserved byte, characters) made as the exchange layer carries them
    // (maximum, length, characters, terminator), element by element.
    static void StringsFromMemory(std::vector<unsigned char>& bytes, uint32_t count) {
        const size_t element = count ? bytes.size() / count : 0;
        for (size_t at = 0; element >= 3 && at + element <= bytes.size(); at += element) {
            std::memmove(&bytes[at + 2], &bytes[at + 3], element - 3);
            bytes[at + element - 1] = 0;
        }
        ClearPastLength(bytes, count);
    }

    // The characters after each string's length cleared: what a string held
    // before a shorter one was written over it is no part of its value.
    static void ClearPastLength(std::vector<unsigned char>& bytes, uint32_t count) {
        const size_t element = count ? bytes.size() / count : 0;
        for (size_t at = 0; element >= 3 && at + element <= bytes.size(); at += element)
            std::fill(bytes.begin() +
                          static_cast<long>(at + 2 + std::min<size_t>(bytes[at + 1], element - 2)),
                      bytes.begin() + static_cast<long>(at + element), 0);
    }

    // The C memory before the first cycle, as the C image gives it: its
    // configuration and constants modules' initial values, in the host's
    // byte order.
    std::vector<unsigned char> InitialCMemory() {
        Sim_CResourceImage image;
        const std::vector<char> conf = ReadAll(resourceFolder + "/Resource1_Conf.xcc");
        const std::vector<char> constants = ReadAll(resourceFolder + "/Resource1_Constants.xcc");
        EXPECT_EQ(Sim_DecodeConfiguration(std::vector<uint8_t>(conf.begin(), conf.end()), image),
                  Sim_EImageStatus::Ok);
        if (!constants.empty())
            EXPECT_EQ(Sim_AddConstantsModule(
                          std::vector<uint8_t>(constants.begin(), constants.end()), image),
                      Sim_EImageStatus::Ok);
        EXPECT_EQ(image.Layout(), Sim_EImageStatus::Ok);
        static_assert(std::endian::native == std::endian::little,
                      "the host kernel runs little-endian here");
        image.format.byteOrder = Sim_EByteOrder::LowFirst;
        const std::vector<uint8_t> memory = image.InitialMemory();
        return {memory.begin(), memory.end()};
    }

    // The steps and transitions of a chart program: an SFC body's, or the
    // three steps a flow chart is translated into.
    struct Chart {
        struct Transition {
            std::string name;
            std::vector<std::string> from, to;
        };
        std::vector<std::string> steps;
        std::vector<bool> initial;
        std::vector<Transition> transitions;
        size_t Step(const std::string& name) const {
            return static_cast<size_t>(std::find(steps.begin(), steps.end(), name) - steps.begin());
        }
    };

    // The words of an SFC body outside its code blocks, in order.
    static std::vector<std::string> ChartWords(const std::string& body) {
        std::vector<std::string> words;
        std::istringstream lines(body);
        std::string line;
        int depth = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("#info=", 0) == 0) ++depth;
            if (line.rfind("#end_info", 0) == 0 && depth > 0) --depth;
            if (depth > 0 || line.rfind("#end_info", 0) == 0) continue;
            for (char& c : line)
                if (c == ',' || c == ':') c = ' ';
            std::istringstream in(line);
            for (std::string word; in >> word;) words.push_back(Upper(word));
        }
        return words;
    }

    static Chart ChartOf(const PouText& pou) {
        Chart chart;
        if (pou.body.find("#info= FC") != std::string::npos) {
            chart.steps = {"__GS1", "__GS2", "__GS3"};
            chart.initial = {true, false, false};
            chart.transitions = {{"__GT1", {"__GS1"}, {"__GS2"}}, {"__GT2", {"__GS2"}, {"__GS3"}}};
            return chart;
        }
        const std::vector<std::string> words = ChartWords(pou.body);
        const std::set<std::string> keys = {"INITIAL_STEP", "STEP",   "END_STEP", "TRANSITION",
                                            "FROM",         "TO",     "END_TRANSITION", "ACTION",
                                            "END_ACTION"};
        for (size_t k = 0; k < words.size(); ++k) {
            if ((words[k] == "INITIAL_STEP" || words[k] == "STEP") && k + 1 < words.size()) {
                chart.steps.push_back(words[k + 1]);
                chart.initial.push_back(words[k] == "INITIAL_STEP");
            } else if (words[k] == "TRANSITION" && k + 1 < words.size()) {
                Chart::Transition t{words[k + 1], {}, {}};
                std::vector<std::string>* list = nullptr;
                for (size_t j = k + 2; j < words.size() && words[j] != "END_TRANSITION"; ++j) {
                    if (words[j] == "FROM") list = &t.from;
                    else if (words[j] == "TO") list = &t.to;
                    else if (list && !keys.count(words[j])) list->push_back(words[j]);
                }
                // The transition into the initial steps has no step before it.
                if (!t.from.empty()) chart.transitions.push_back(t);
            }
        }
        return chart;
    }

    // A chart's evolution in C, as the simulator's engine runs it: in the
    // first cycle the initial steps are reached; in the others the
    // transitions whose steps are all active and not yet left fire in
    // order. Then the P0 actions of the steps left, the P1 actions of the
    // steps reached, the N actions of the steps active. A step's activity
    // is the first byte of its record. An SFC block's chart (`block`) runs
    // on the instance at `base`, one evolution a call: its steps and
    // transitions are members of the instance ("__" and the name), and
    // the dispatcher finds the instance in the first parameter slot.
    static std::string EvolutionC(const std::string& pou, const Chart& chart, bool block = false) {
        const auto step = [&](const std::string& s) {
            return block ? "base + _SCC_" + pou + "___" + Upper(s) : "_SCC_" + pou + "_" + s;
        };
        const std::string dispatch = block ? "( _SCC_TB_PARAMVA[ 0 ].Va = base, _SCC_" + pou + "_Code( "
                                           : "_SCC_" + pou + "_Code( ";
        const std::string close = block ? " ) )" : " )";
        const std::string n = std::to_string(chart.steps.size());
        std::string c = "static void Evolve_" + pou + (block ? "( typVa base, int cycle )" : "( int cycle )") +
                        "\n{\n    uchar left[" + n + "] = { 0 }, reached[" + n + "] = { 0 };\n    int k;\n";
        c += std::string(block ? "    const" : "    static const") + " typVa steps[" + n + "] = {";
        for (size_t k = 0; k < chart.steps.size(); ++k) c += (k ? ", " : " ") + step(chart.steps[k]);
        c += " };\n    if ( cycle == 0 )\n    {\n";
        for (size_t k = 0; k < chart.steps.size(); ++k)
            if (chart.initial[k]) c += "        reached[" + std::to_string(k) + "] = 1;\n";
        c += "    }\n    else\n    {\n";
        for (const Chart::Transition& t : chart.transitions) {
            std::string enabled;
            for (const std::string& s : t.from) {
                const std::string k = std::to_string(chart.Step(s));
                enabled += "KBF_BOOL( steps[" + k + "] ) && !left[" + k + "] && ";
            }
            c += "        if ( " + enabled + dispatch + step(t.name) + ", 0" + close + " )\n        {\n";
            for (const std::string& s : t.from) c += "            left[" + std::to_string(chart.Step(s)) + "] = 1;\n";
            for (const std::string& s : t.to) c += "            reached[" + std::to_string(chart.Step(s)) + "] = 1;\n";
            c += "        }\n";
        }
        c += "    }\n    for ( k = 0; k < " + n + "; ++k )\n    {\n"
             "        if ( left[k] && !reached[k] ) KBF_BOOL( steps[k] ) = 0;\n"
             "        if ( reached[k] ) KBF_BOOL( steps[k] ) = 1;\n    }\n";
        for (const auto& [kind, when] : {std::pair{"P0", "left[k]"}, std::pair{"P1", "reached[k]"},
                                         std::pair{"N", "KBF_BOOL( steps[k] )"}})
            c += "    for ( k = 0; k < " + n + "; ++k )\n        if ( " + when + " ) " + dispatch +
                 "steps[k], VMO_TICEXEC_SFCSTP_" + kind + close + ";\n";
        return c + "}\n";
    }

    // The evolution of the chart of an SFC block's instance that a call
    // asks for: the instances of SFC blocks declared in the programs, each
    // with its count of calls.
    std::string BlockEvolutionC(const std::string& evolutions) {
        std::set<std::string> sfcBlocks;
        for (const CaseText& text : texts)
            for (const PouText& pou : text.pous)
                if (pou.kind == PouText::Kind::Block && pou.language == kSfcLanguage) sfcBlocks.insert(Upper(pou.name));
        if (sfcBlocks.empty()) return evolutions;
        std::string c = evolutions +
                        "extern void ( *dsysSfcFblEvolve )( typVa instance );\n"
                        "static void EvolveInstance( typVa instance )\n{\n"
                        "    static typVa known[ 64 ];\n    static int calls[ 64 ], count;\n    int k;\n"
                        "    for ( k = 0; k < count && known[k] != instance; ++k ) ;\n"
                        "    if ( k == count && count < 64 ) known[count++] = instance;\n"
                        "    if ( k == count ) return;\n";
        for (const CaseText& text : texts)
            for (const PouText& pou : text.pous)
                if (pou.kind == PouText::Kind::Program)
                    for (const Declaration& d : pou.variables)
                        if (sfcBlocks.count(d.type) && d.dimensions.empty())
                            c += "    if ( instance == _SCC_" + Upper(pou.name) + "_" + Upper(d.name) +
                                 " ) Evolve_" + d.type + "( instance, calls[k] );\n";
        return c + "    ++calls[k];\n}\n";
    }

    // Compiles the resource's C files with the kernel headers and the
    // host's kernel services, runs `cycles` cycles of its programs (in the
    // resource's order; a chart program by its evolution) on `memory` and
    // gives the memory after them.
    void RunC(int cycles, std::vector<unsigned char>& memory) {
        std::string headers, calls, evolutions, sources = " appli.c";
        for (const CaseText& text : texts)
            for (const PouText& pou : text.pous) {
                const std::string name = Upper(pou.name);
                headers += "#include <" + name + ".h>\n";
                sources += " " + name + ".c";
                if (pou.kind == PouText::Kind::Block && pou.language == kSfcLanguage)
                    evolutions += EvolutionC(name, ChartOf(pou), true);
                if (pou.kind != PouText::Kind::Program) continue;
                if (pou.language == kSfcLanguage || pou.language == kFlowChartLanguage) {
                    evolutions += EvolutionC(name, ChartOf(pou));
                    calls += "        Evolve_" + name + "( cycle );\n";
                } else {
                    calls += "        _SCC_" + name + "_Code();\n";
                }
            }
        std::ofstream(resourceFolder + "/cycles.c")
            << "#include <stdio.h>\n#include <dsys0def.h>\n#include <dker0def.h>\n#include "
               "<appli.h>\n"
            << headers << BlockEvolutionC(evolutions) << "int main( void )\n{\n    int cycle;\n"
            << "    FILE* in = fopen( \"before.bin\", \"rb\" );\n    FILE* out;\n"
            << "    if ( !in ) return 2;\n    if ( fread( dsysKerBuf, 1, DSYS_KERBUF_SIZE, in ) == "
               "0 ) return 3;\n"
            << "    fclose( in );\n"
            << (BlockEvolutionC("").empty() ? "" : "    dsysSfcFblEvolve = EvolveInstance;\n")
            << "    for ( cycle = 0; cycle < " << cycles
            << "; ++cycle )\n    {\n"
            << calls << "    }\n    out = fopen( \"after.bin\", \"wb\" );\n"
            << "    if ( !out || fwrite( dsysKerBuf, 1, DSYS_KERBUF_SIZE, out ) != "
               "DSYS_KERBUF_SIZE ) return 4;\n"
            << "    fclose( out );\n    return 0;\n}\n";
        std::ofstream(resourceFolder + "/before.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(memory.data()),
                   static_cast<std::streamsize>(memory.size()));
        // An overflow of a signed C operation stops the cycles: the code
        // must give the wrapped value in defined C, not what one machine
        // happens to give.
        const std::string gcc = std::string("gcc -std=c99 -Wall -Werror -fsanitize=signed-integer-overflow,shift "
                                            "-fno-sanitize-recover=all -I'") +
                                TOV_CKERNEL_INCLUDE + "' -I." + sources + " cycles.c '" +
                                TOV_CKERNEL_SUPPORT + "' -lm -o cycles";
        const std::string log = resourceFolder + "/gcc.txt";
        const std::string folder = "cd '" + resourceFolder + "' && ";
        ASSERT_EQ(std::system((folder + gcc + " >'" + log + "' 2>&1").c_str()), 0)
            << plat::testsupport::TestEnv::ReadFile(log);
        // A program that does not end (a loop that never ends) is stopped
        // and fails the case, as the simulator's cycle limit stops a cycle.
        ASSERT_EQ(std::system((folder + "timeout 60 ./cycles >'" + log + "' 2>&1").c_str()), 0)
            << "the C cycles did not end or failed\n" << plat::testsupport::TestEnv::ReadFile(log);
        const std::vector<char> after = ReadAll(resourceFolder + "/after.bin");
        memory.assign(after.begin(), after.end());
    }

    // Every expected value of a case, read by name in the C memory: the
    // simulator's bytes, and the standard's value.
    void CheckCaseInC(const Case& c, const CaseText& text,
                      const std::vector<unsigned char>& memory) {
        for (const Expect& e : c.expect) {
            const std::string watch = WatchName(text, e.name);
            strTgxSymInfo record{};
            const auto simulator = Read(symbols, messages, watch);
            if (!simulator || !Read(cSymbols, nullptr, watch, &record) ||
                record.ulVA + record.ulSize > memory.size()) {
                ADD_FAILURE() << c.name << ": " << watch
                              << " cannot be read by name in both tables";
                continue;
            }
            std::vector<unsigned char> value(memory.begin() + record.ulVA,
                                             memory.begin() + record.ulVA + record.ulSize);
            std::vector<unsigned char> inSimulator = *simulator;
            if (record.ucType == TGX_TYPE_STRING) {
                StringsFromMemory(value, record.ulCount);
                ClearPastLength(inSimulator, record.ulCount);
            }
            EXPECT_EQ(value, inSimulator)
                << c.name << ": " << e.name << " differs between the C code and the simulator";
            std::string why;
            EXPECT_TRUE(MatchesValue(value, DeclaredType(text, e.name), e.value, why))
                << c.name << ": " << e.name << " should be " << e.value << " in C, " << why;
        }
    }

    std::vector<const Case*> cases;
    std::vector<CaseText> texts;
    std::string resourceFolder;
    bool structuredC = false;
    bool optimised = false;

    // The cases of the test built, downloaded, run and read back.
    void RunTheCases() {
        ASSERT_NO_FATAL_FAILURE(ReadCases());
        ASSERT_FALSE(cases.empty());
        ASSERT_NO_FATAL_FAILURE(MakeProject());
        ASSERT_NO_FATAL_FAILURE(Build());
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_NO_FATAL_FAILURE(Download());
        ASSERT_NO_FATAL_FAILURE(RunCycles(GetParam().cycles));
        ASSERT_NO_FATAL_FAILURE(LoadSymbols());
        for (size_t i = 0; i < cases.size(); ++i) CheckCase(*cases[i], texts[i]);
    }
    Sim_CTarget target{Sim_MakeImageCodeBuilder(project_), project_ + "/Simulator"};
    Sim_CQueueServer server{target};
    strTgxCtx context{};
    strTgxCnx* messages = nullptr;
    strTgxCnx* symbols = nullptr;
    strTgxCnx* cSymbols = nullptr;
};

TEST_P(SemanticsRoadTest, EveryVariableHoldsTheStandardsValue) { RunTheCases(); }

// The same programs built with the resource's optimisation switched on:
// the optimiser's rewriting of the code changes no value.
class SemanticsOptimisedRoadTest : public SemanticsRoadTest {};

TEST_P(SemanticsOptimisedRoadTest, EveryVariableHoldsTheStandardsValueWithTheOptimiserOn) {
    optimised = true;
    RunTheCases();
}

// Programs the build refuses: IEC 61131-3 allows no recursion, so a call
// that closes a cycle of calls, directly or through other POUs, is refused
// at the call, with the POUs of the cycle named, and nothing is made to be
// downloaded. A second build of the unchanged project refuses it again.
struct Refusal {
    std::string name;
    std::string text;
    // The POUs of the cycle in call order; the POU refused is one of them,
    // at the line of its call of the next one.
    std::vector<std::string> cycle;
    // The message: a call refused by the compiler, or blocks that hold
    // instances of each other refused when they are declared (no line).
    int32_t module = 0, number = 175;
};

// clang-format off
const std::vector<Refusal>& Refusals() {
    static const std::vector<Refusal> refusals = {
        {"a function that calls itself", R"(
FUNCTION FACT : DINT
VAR_INPUT n : DINT; END_VAR
IF n <= 1 THEN
    FACT := 1;
ELSE
    FACT := n * FACT(n - 1);
END_IF;
END_FUNCTION
PROGRAM RcFact
VAR r : DINT; END_VAR
r := FACT(5);
END_PROGRAM
)",
         {"FACT"}},
        {"two functions that call each other", R"(
FUNCTION ISEVEN : BOOL
VAR_INPUT n : DINT; END_VAR
IF n = 0 THEN ISEVEN := TRUE; ELSE ISEVEN := ISODD(n - 1); END_IF;
END_FUNCTION
FUNCTION ISODD : BOOL
VAR_INPUT n : DINT; END_VAR
IF n = 0 THEN
    ISODD := FALSE;
ELSE
    ISODD := ISEVEN(n - 1);
END_IF;
END_FUNCTION
PROGRAM RcEven
VAR b : BOOL; END_VAR
b := ISEVEN(4);
END_PROGRAM
)",
         {"ISEVEN", "ISODD"}},
        {"an IL function that calls itself", R"(
FUNCTION ILFACT : DINT
VAR_INPUT n : DINT; END_VAR
#info= IL
LD n
SUB 1
ILFACT
MUL n
#end_info
END_FUNCTION
PROGRAM RcIlFact
VAR r : DINT; END_VAR
r := ILFACT(5);
END_PROGRAM
)",
         {"ILFACT"}},
        {"two IL functions that call each other", R"(
FUNCTION ILEVEN : BOOL
VAR_INPUT n : DINT; END_VAR
#info= IL
LD n
SUB 1
ILODD
NOT
#end_info
END_FUNCTION
FUNCTION ILODD : BOOL
VAR_INPUT n : DINT; END_VAR
#info= IL
LD n
SUB 1
ILEVEN
NOT
#end_info
END_FUNCTION
PROGRAM RcIlEven
VAR b : BOOL; END_VAR
b := ILEVEN(4);
END_PROGRAM
)",
         {"ILEVEN", "ILODD"}},
        {"an ST function calling an IL function that calls it", R"(
FUNCTION MXST : DINT
VAR_INPUT n : DINT; END_VAR
IF n <= 0 THEN MXST := 0; ELSE MXST := MXIL(n - 1) + 1; END_IF;
END_FUNCTION
FUNCTION MXIL : DINT
VAR_INPUT n : DINT; END_VAR
#info= IL
LD n
MXST
ADD 1
#end_info
END_FUNCTION
PROGRAM RcMixed
VAR r : DINT; END_VAR
r := MXST(3);
END_PROGRAM
)",
         {"MXST", "MXIL"}},
        {"an IL function calling an ST function that calls it", R"(
FUNCTION MYIL : DINT
VAR_INPUT n : DINT; END_VAR
#info= IL
LD n
MYST
ADD 1
#end_info
END_FUNCTION
FUNCTION MYST : DINT
VAR_INPUT n : DINT; END_VAR
IF n <= 0 THEN MYST := 0; ELSE MYST := MYIL(n - 1) + 1; END_IF;
END_FUNCTION
PROGRAM RcMixed2
VAR r : DINT; END_VAR
r := MYIL(3);
END_PROGRAM
)",
         {"MYIL", "MYST"}},
        {"two blocks that hold instances of each other", R"(
FUNCTION_BLOCK RCA
VAR_OUTPUT y : DINT; END_VAR
VAR inner : RCB; END_VAR
inner();
y := inner.y + 1;
END_FUNCTION_BLOCK
FUNCTION_BLOCK RCB
VAR_OUTPUT y : DINT; END_VAR
VAR inner : RCA; END_VAR
inner();
y := inner.y + 1;
END_FUNCTION_BLOCK
PROGRAM RcBlocks
VAR a : RCA; END_VAR
a();
END_PROGRAM
)",
         {"RCA", "RCB"}, 5, 35},
    };
    return refusals;
}
// clang-format on

class SemanticsRefusalTest : public SemanticsRoadTest {
protected:
    // One build of the project made, which must fail with the message
    // `module`:`number` (its line in `refused`) and make nothing to be
    // downloaded.
    void BuildRefused(int32_t module, int32_t number, Tov_OutputLine& refused) {
        std::vector<Tov_OutputLine> lines;
        uint32_t errors = 0;
        ASSERT_NO_FATAL_FAILURE(RunBuild(lines, errors));
        EXPECT_GT(errors, 0u);
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const Tov_OutputLine& l) {
            return l.module == module && l.number == number;
        });
        std::string dump;
        for (const Tov_OutputLine& l : lines)
            dump += std::to_string(l.module) + ":" + std::to_string(l.number) + " " + l.text + "\n";
        ASSERT_NE(at, lines.end()) << "no line refuses the program\n" << dump;
        refused = *at;
        for (const auto& file : fs::directory_iterator(resourceFolder)) {
            const std::string name = file.path().filename().string();
            EXPECT_FALSE(name.find("_Conf.x") != std::string::npos ||
                         name.find("_Pou_") != std::string::npos)
                << name << " is written for a refused program";
        }
    }
};

TEST_F(SemanticsRefusalTest, ACallCycleIsRefusedAtItsCallAndNothingIsDownloadable) {
    for (const Refusal& refusal : Refusals()) {
        SCOPED_TRACE(refusal.name);
        project_ =
            install_.MakeProject("Projects/R" + std::to_string(&refusal - Refusals().data() + 1));
        texts = {ReadCaseText(refusal.text)};
        ASSERT_NO_FATAL_FAILURE(MakeProject());
        for (int build = 1; build <= 2; ++build) {
            SCOPED_TRACE("build " + std::to_string(build));
            Tov_OutputLine refused;
            ASSERT_NO_FATAL_FAILURE(BuildRefused(refusal.module, refusal.number, refused));
            // Every POU of the cycle named; a refused call at the line of the
            // refused POU's call of the next POU of the cycle.
            for (const std::string& pou : refusal.cycle)
                EXPECT_NE(refused.text.find(pou), std::string::npos) << refused.text;
            if (refusal.module == 0) {
                EXPECT_NE(refused.text.find("recursion"), std::string::npos) << refused.text;
                const auto at = std::find(refusal.cycle.begin(), refusal.cycle.end(), refused.pou);
                ASSERT_NE(at, refusal.cycle.end()) << refused.pou << " is not in the cycle";
                const std::string next =
                    at + 1 == refusal.cycle.end() ? refusal.cycle.front() : *(at + 1);
                const PouText* source = nullptr;
                for (const PouText& pou : texts[0].pous)
                    if (Upper(pou.name) == refused.pou) source = &pou;
                ASSERT_NE(source, nullptr);
                // Lines are counted in the body, as the editor shows it: an IL
                // body without its language marks. An ST call names the
                // function before its "("; an IL call names it as the
                // operator of its line.
                std::istringstream body(source->body);
                int line = 0, callLine = 0;
                for (std::string text; !callLine && std::getline(body, text);) {
                    if (source->language == kIlLanguage && text.rfind('#', 0) == 0) continue;
                    ++line;
                    std::istringstream words(Upper(text));
                    std::string first;
                    words >> first;
                    if (Upper(text).find(next + "(") != std::string::npos ||
                        (source->language == kIlLanguage && first == next))
                        callLine = line;
                }
                EXPECT_EQ(refused.line, callLine) << refused.text;
            }
        }
    }
}

// The layout of an instance or a structure is one computation: every member
// of a block mixing BOOL, INT, DINT, REAL members and instances, of a block
// and a structure with LREAL, LINT and ULINT members after 1-, 2- and 4-byte
// ones, and of the elements of an array of such structures lies at the same
// offset in the Structured-C code (as gcc lays its structure out), in the
// simulator's symbols file and in the C symbols file.
class SemanticsCLayoutTest : public SemanticsRoadTest {};

TEST_F(SemanticsCLayoutTest, EveryMemberOfAnInstanceLiesAtOneOffsetInTheCCodeAndBothSymbolsFiles) {
    if (std::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gcc is not installed";
    structuredC = true;
    texts = {ReadCaseText(R"(
TYPE LyRec : STRUCT b : BOOL; r : LREAL; i : INT; l : LINT; d : DINT; u : ULINT; s : SINT; END_STRUCT; END_TYPE
TYPE LyRecs : ARRAY[1..3] OF LyRec; END_TYPE
FUNCTION_BLOCK LyIn
VAR_OUTPUT q : DINT; END_VAR
q := q + 1;
END_FUNCTION_BLOCK
FUNCTION_BLOCK LyMix
VAR_INPUT b : BOOL; END_VAR
VAR_OUTPUT i : INT; END_VAR
VAR in1 : LyIn; d : DINT; b2 : BOOL; r : REAL; i2 : INT; in2 : LyIn; b3 : BOOL; END_VAR
in1();
in2();
i := i2;
END_FUNCTION_BLOCK
FUNCTION_BLOCK LyWide
VAR_INPUT b : BOOL; END_VAR
VAR_OUTPUT i : INT; END_VAR
VAR r : LREAL; k : SINT; l : LINT; d : DINT; u : ULINT; i2 : INT; r2 : LREAL; in1 : LyIn; b2 : BOOL; END_VAR
in1();
r := r + 1.0;
i := i2;
END_FUNCTION_BLOCK
PROGRAM LyProg
VAR m : LyMix; w : LyWide; rec : LyRec; recs : LyRecs; END_VAR
m(b := TRUE);
w(b := TRUE);
rec.r := 1.25;
recs[2].l := 5;
END_PROGRAM
)")};
    // Each member: its name in the symbols files, the variable it is in and
    // its offset in that variable as a C expression.
    struct Member {
        std::string watch, base, inC;
    };
    std::vector<Member> members;
    const auto add = [&](const std::string& base, const std::string& type,
                         const std::vector<std::string>& names, const std::string& element = "",
                         const std::string& before = "") {
        for (const std::string& m : names)
            members.push_back({base + element + "." + m, base,
                               before + "offsetof( " + type + ", _SCC_m" + m + " )"});
    };
    add("m", "_SCC_strLYMIX", {"B", "I", "IN1", "D", "B2", "R", "I2", "IN2", "B3"});
    add("w", "_SCC_strLYWIDE", {"B", "I", "R", "K", "L", "D", "U", "I2", "R2", "IN1", "B2"});
    const std::vector<std::string> record = {"B", "R", "I", "L", "D", "U", "S"};
    add("rec", "_SCC_strLYREC", record);
    add("recs", "_SCC_strLYREC", record, "[2]", "sizeof( _SCC_strLYREC ) + ");
    add("recs", "_SCC_strLYREC", record, "[3]", "2 * sizeof( _SCC_strLYREC ) + ");
    ASSERT_NO_FATAL_FAILURE(MakeProject());
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(LoadSymbols());
    ASSERT_NO_FATAL_FAILURE(LoadCSymbols());
    // The offsets, as gcc computes them from the C code.
    std::string program =
        "#include <stdio.h>\n#include <stddef.h>\n#include <dsys0def.h>\n"
        "#include <dker0def.h>\n#include <appli.h>\nint main( void )\n{\n";
    for (const Member& m : members)
        program += "    printf( \"%lu\\n\", ( unsigned long )( " + m.inC + " ) );\n";
    std::ofstream(resourceFolder + "/offsets.c") << program << "    return 0;\n}\n";
    const std::string folder = "cd '" + resourceFolder + "' && ";
    const std::string log = resourceFolder + "/offsets.txt";
    ASSERT_EQ(std::system((folder + "gcc -std=c99 -Wall -Werror -I'" + TOV_CKERNEL_INCLUDE +
                           "' -I. offsets.c -o offsets >'" + log + "' 2>&1")
                              .c_str()),
              0)
        << plat::testsupport::TestEnv::ReadFile(log);
    ASSERT_EQ(std::system((folder + "./offsets >'" + log + "'").c_str()), 0);
    std::istringstream printed(plat::testsupport::TestEnv::ReadFile(log));
    for (const Member& m : members) {
        unsigned long inC = 0;
        ASSERT_TRUE(printed >> inC) << m.watch;
        const std::string watch = m.watch + "@LyProg", base = m.base + "@LyProg";
        strTgxSymInfo simulatorBase{}, cBase{}, simulator{}, c{};
        ASSERT_TRUE(Read(symbols, nullptr, base, &simulatorBase)) << base;
        ASSERT_TRUE(Read(cSymbols, nullptr, base, &cBase)) << base;
        ASSERT_TRUE(Read(symbols, nullptr, watch, &simulator)) << watch;
        ASSERT_TRUE(Read(cSymbols, nullptr, watch, &c)) << watch;
        EXPECT_EQ(simulator.ulVA - simulatorBase.ulVA, inC)
            << m.watch << " in the simulator's symbols";
        EXPECT_EQ(c.ulVA - cBase.ulVA, inC) << m.watch << " in the C symbols";
    }
}

// A function's own result read in its body is no call: the build refuses
// the read as a name without its "(" (0:65), in both code kinds, as the
// first message of the compile, and names no cycle of calls (0:175).
TEST_F(SemanticsRefusalTest, AReadOfAFunctionsOwnResultIsRefusedAsNoCallNotAsACycle) {
    const std::string text = R"(
FUNCTION TWICE1 : DINT
VAR_INPUT n : DINT; END_VAR
TWICE1 := n;
TWICE1 := TWICE1 + n;
END_FUNCTION
PROGRAM RdOwn
VAR r : DINT; END_VAR
r := TWICE1(4);
END_PROGRAM
)";
    for (const bool inC : {false, true}) {
        SCOPED_TRACE(inC ? "Structured C" : "simulator");
        project_ = install_.MakeProject(std::string("Projects/O") + (inC ? "C" : "S"));
        structuredC = inC;
        texts = {ReadCaseText(text)};
        ASSERT_NO_FATAL_FAILURE(MakeProject());
        std::vector<Tov_OutputLine> lines;
        uint32_t errors = 0;
        ASSERT_NO_FATAL_FAILURE(RunBuild(lines, errors));
        EXPECT_GT(errors, 0u);
        std::string dump;
        for (const Tov_OutputLine& l : lines)
            dump += std::to_string(l.module) + ":" + std::to_string(l.number) + " " + l.text + "\n";
        const auto first = std::find_if(lines.begin(), lines.end(),
                                        [](const Tov_OutputLine& l) { return l.module == 0; });
        ASSERT_NE(first, lines.end()) << dump;
        EXPECT_EQ(first->number, 65) << dump;
        EXPECT_EQ(first->pou, "TWICE1") << dump;
        EXPECT_EQ(first->line, 2) << dump;
        EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const Tov_OutputLine& l) {
            return l.module == 0 && l.number == 175;
        })) << dump;
    }
}

// One resource of the simulator holds a library's worth of POUs: the 2,000
// generated POUs of the build benchmark (400 blocks, 1,600 programs with
// their instances, over the resource's globals), written into the project
// as the benchmark writes them, build into one resource, download and run.
class GeneratedResourceRoadTest : public SemanticsRoadTest {};

TEST_F(GeneratedResourceRoadTest, TwoThousandGeneratedPousBuildDownloadAndRunInOneResource) {
    resourceFolder = project_ + "/Config1/Resource1";
    fs::create_directories(resourceFolder);
    DDI_Sql sql(project_ + "/PrjLibrary.mdb");
    sql.BeginBatch();
    tov_generated::AddToProject(sql, tov_generated::MakePous(2000, 1), {kResource},
                                [&](const tov_generated::Pou& pou) {
                                    return resourceFolder + "/" + pou.name + ".stf";
                                });
    sql.EndBatch();
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(Connect(60000));
    ASSERT_NO_FATAL_FAILURE(Download());
    ASSERT_NO_FATAL_FAILURE(RunCycles(3));
}

// The same programs built for the Structured-C code kind as well: the C
// files compile with gcc and, run on the host's kernel services from the
// simulator's memory before the first cycle, give the simulator's values.
class SemanticsCRoadTest : public SemanticsRoadTest {};

TEST_P(SemanticsCRoadTest, TheStructuredCGivesTheSimulatorsValues) {
    if (std::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gcc is not installed";
    structuredC = true;
    ASSERT_NO_FATAL_FAILURE(ReadCases());
    ASSERT_NO_FATAL_FAILURE(MakeProject());
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Download());
    ASSERT_NO_FATAL_FAILURE(LoadSymbols());
    ASSERT_NO_FATAL_FAILURE(LoadCSymbols());
    std::vector<unsigned char> memory;
    ASSERT_NO_FATAL_FAILURE(memory = InitialCMemory());
    ASSERT_FALSE(memory.empty());
    ASSERT_NO_FATAL_FAILURE(RunCycles(GetParam().cycles));
    ASSERT_NO_FATAL_FAILURE(RunC(GetParam().cycles, memory));
    for (size_t i = 0; i < cases.size(); ++i) CheckCaseInC(*cases[i], texts[i], memory);
}

INSTANTIATE_TEST_SUITE_P(Table, SemanticsRoadTest, testing::ValuesIn(Groups(false)),
                         [](const testing::TestParamInfo<Group>& info) {
                             return TestName(info.param.chapter) + "_" +
                                    std::to_string(info.param.cycles) + "cycles";
                         });
INSTANTIATE_TEST_SUITE_P(Table, SemanticsOptimisedRoadTest, testing::ValuesIn(Groups(false)),
                         [](const testing::TestParamInfo<Group>& info) {
                             return TestName(info.param.chapter) + "_" +
                                    std::to_string(info.param.cycles) + "cycles";
                         });
INSTANTIATE_TEST_SUITE_P(Table, SemanticsCRoadTest, testing::ValuesIn(Groups(true)),
                         [](const testing::TestParamInfo<Group>& info) {
                             return TestName(info.param.chapter) + "_" +
                                    std::to_string(info.param.cycles) + "cycles";
                         });

// The cases of the list of known faults, each skipped with its reason.
class SemanticsKnownFaultTest : public testing::TestWithParam<std::string> {};

TEST_P(SemanticsKnownFaultTest, IsSkippedUntilMended) {
    std::string reason;
    const bool inC = GetParam().rfind("C: ", 0) == 0;
    const std::string name = inC ? GetParam().substr(3) : GetParam();
    ASSERT_TRUE(IsKnownFault(name, &reason, inC));
    const bool inTable =
        std::any_of(Cases().begin(), Cases().end(), [&](const Case& c) { return c.name == name; });
    ASSERT_TRUE(inTable) << name << " is in a list of known faults but not in the table";
    GTEST_SKIP() << reason;
}

INSTANTIATE_TEST_SUITE_P(Table, SemanticsKnownFaultTest, testing::ValuesIn(KnownFaultNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return TestName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SemanticsKnownFaultTest);

// Every case has a unique name, reads, and names at least one value.
TEST(SemanticsTable, CasesAreUniqueAndReadable) {
    std::set<std::string> names;
    for (const Case& c : Cases()) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name << " is in the table twice";
        EXPECT_FALSE(c.expect.empty()) << c.name;
        EXPECT_GE(c.cycles, 1) << c.name;
        try {
            const CaseText text = ReadCaseText(c.text);
            EXPECT_EQ(
                std::count_if(text.pous.begin(), text.pous.end(),
                              [](const PouText& p) { return p.kind == PouText::Kind::Program; }),
                1)
                << c.name << " needs exactly one program";
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
}

}  // namespace semantics_road_test
