// The image a build leaves is the same whichever way the build came to it:
// a resource built again after one block's source changed (that block and
// its user compiled, every object file linked), and built again after every
// source changed, over its old files, leaves the modules a build from
// nothing leaves, byte for byte.
//
// A build stamps its modules with its compile version, which each build of a
// resource counts up, and with the second it wrote its header in: the
// version is reset before each build, and the headers of the process are
// given one date, so that two builds compared agree however long apart.
#include "toolchain/controller/tests/RoadTestSupport.h"
#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/image/Dxi_KeptTables.h"
#include "toolchain/linker/Dlk_KeptObjects.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/grids/Ruk_CVarByProg.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace image_rebuild_test {

using namespace road_test;
using Files = std::map<std::string, std::string>;

class ImageRebuildTest : public RoadProjectTest {
protected:
    ImageRebuildTest() {
        DhcCHeader::SetDefaultClock([](std::time_t*) -> std::time_t { return 1797508800; });
    }
    ~ImageRebuildTest() override { DhcCHeader::SetDefaultClock(nullptr); }
    // The modules of Resource1 (the ".xws" files) and its header data file,
    // with their bytes, by name; with `symbols` also its symbols files and
    // global variable files, whatever their extension.
    Files Outputs(bool symbols = false) const {
        Files files;
        for (const auto& entry : fs::directory_iterator(res1)) {
            const std::string name = entry.path().filename().string();
            const bool symbolFile = symbols && (name.find("_Symbols") != std::string::npos ||
                                                name.rfind("GlobalVariable", 0) == 0);
            if (entry.path().extension() != ".xws" && name != "Header.rws" && !symbolFile) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
    void RemoveOutputs() const {
        for (const auto& entry : fs::directory_iterator(res1))
            if (entry.path().extension() != ".stf") fs::remove_all(entry.path());
    }
    // A source of Resource1 made newer than its object file.
    void Touch(const std::string& pou) const {
        const fs::file_time_type written = fs::last_write_time(res1 + "/" + pou + ".rws");
        fs::last_write_time(res1 + "/" + pou + ".stf", written + std::chrono::nanoseconds(1));
    }
    // One build of Resource1 with its compile version reset; the POUs it
    // compiled.
    std::vector<std::string> Build() {
        project.Run("UPDATE Resources SET NumVersionCompil = 0");
        RecordingObserver owner;
        EXPECT_EQ(Tov_PackedErrors(Tov_BuildResource(&owner, res1.c_str(), 0)), 0) << Dump(owner.Lines());
        return Compiled(owner.Lines());
    }
    // Empties what the builds of the process keep: the object files read
    // and the code tables encoded.
    static void ForgetKept() {
        dlk_kept::Forget();
        dxi_kept_tables::Forget();
    }
    // The names of the files missing from one or differing between the two.
    static std::vector<std::string> Differing(const Files& a, const Files& b) {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : a) {
            const auto it = b.find(name);
            if (it == b.end() || it->second != bytes) names.push_back(name);
        }
        for (const auto& [name, bytes] : b)
            if (!a.count(name)) names.push_back(name);
        return names;
    }
    static bool SameHeader(const Files& a, const Files& b) {
        return a.count("Header.rws") && b.count("Header.rws") && a.at("Header.rws") == b.at("Header.rws");
    }
};

TEST_F(ImageRebuildTest, AnIncrementalBuildAndAWholeOneOverOldFilesLeaveTheBytesOfACleanBuild) {
    const std::vector<std::string> all{"COUNTER", "MAIN", "AUX"};
    ASSERT_EQ(Build(), all);
    // The block and its user compiled, Aux only linked again; then every POU.
    const std::pair<std::vector<std::string>, std::vector<std::string>> rebuilds[] = {
        {{"COUNTER"}, {"COUNTER", "MAIN"}},
        {all, all},
    };
    for (const auto& [touched, compiled] : rebuilds) {
        SCOPED_TRACE(touched.size());
        for (const std::string& pou : touched) Touch(pou);
        ASSERT_EQ(Build(), compiled);
        const Files built = Outputs();
        RemoveOutputs();
        ASSERT_EQ(Build(), all);
        const Files clean = Outputs();
        ASSERT_TRUE(SameHeader(built, clean));
        EXPECT_GT(built.size(), 6u);
        EXPECT_EQ(Differing(built, clean), std::vector<std::string>{});
    }
}

// A link keeps the object files it read for the next link of its resource
// in the process (each again taken only with the same bytes, and its
// global references looked up again when the global variable file
// changed), and the image the code tables it encoded (each again taken only
// for the same items and addresses). Each change below is built over kept
// files and tables, then compared with a clean build that reads and encodes
// everything.
TEST_F(ImageRebuildTest, ALinkOverKeptObjectFilesLeavesTheBytesOfALinkThatReadThemAll) {
    const std::vector<std::string> all{"COUNTER", "MAIN", "AUX"};
    // The POUs of Resource1 as a clean build compiles them.
    std::vector<std::string> pous = all;
    struct Change {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> compiled;
        bool sameAddresses;  // every code table is taken again
    };
    const Change changes[] = {
        // Every object file is taken again; the global variable file is not
        // the clean build's (its status variables are numbered after the
        // POUs compiled), so their global references are looked up again.
        {"block source", [&] { Touch("COUNTER"); }, {"COUNTER", "MAIN"}, true},
        // Aux's object file holds other bytes: its kept file is not taken.
        {"program text",
         [&] { Source(res1, "AUX", "PROGRAM Aux\nTicks := Ticks + 2;\nLevel := Ticks;\nEND_PROGRAM\n");
         },
         {"AUX"},
         false},
        // Main gets a variable: Aux's object file holds the same bytes and
        // is taken again, but its variable now lies further on, so its code
        // table holds another address than the one kept.
        {"variable before Aux's",
         [&] {
             project.Run("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, "
                         "RefAttribute, RefDirection, HasDimension, RefLibrary) SELECT 'Spare0', 1, RefPOUs, " + std::to_string(kLocal) + ", " +
                         std::to_string(kDint) + ", 3, " + std::to_string(kInternal) +
                         ", 0, 0 FROM POUs WHERE Name = 'Main'");
             Touch("MAIN");  // as its editor stores the declaration
         },
         {"MAIN"},
         false},
        // Aux's variable takes another type.
        {"variable type",
         [&] {
             project.Run("UPDATE Symbols SET RefDefType = " + std::to_string(kBool) + " WHERE Name = 'Ticks'");
             Source(res1, "AUX", "PROGRAM Aux\nTicks := NOT Ticks;\nEND_PROGRAM\n");
         },
         {"AUX"},
         false},
        // A program added, using the global: the kept files are all taken
        // again and the new POU is read.
        {"program added",
         [&] {
             project.AddPou(1, "Extra", kProgram, kSt, 4);
             pous.push_back("EXTRA");
             Source(res1, "EXTRA", "PROGRAM Extra\nLevel := Level + 1;\nEND_PROGRAM\n");
         },
         {"EXTRA"},
         false},
        // The program added removed again, with the block's source changed
        // so that the resource is linked again: its kept file is not taken
        // (its module, which a build leaves, is removed with it: the link
        // must not write it again).
        {"program removed",
         [&] {
             project.Run("DELETE FROM Programs WHERE RefPOUs IN (SELECT RefPOUs FROM POUs WHERE Name = 'Extra')");
             project.Run("DELETE FROM POUs WHERE Name = 'Extra'");
             fs::remove(res1 + "/Resource1_Pou_EXTRA.xws");
             pous = all;
             Touch("COUNTER");
         },
         {"COUNTER", "MAIN"},
         false},
    };
    ForgetKept();
    ASSERT_EQ(Build(), all);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_EQ(dlk_kept::Count(), 1u);  // the last build's files
        change.make();
        const size_t taken = dxi_kept_tables::Taken();
        ASSERT_EQ(Build(), change.compiled);
        if (change.sameAddresses) EXPECT_EQ(dxi_kept_tables::Taken(), taken + all.size());
        const Files built = Outputs();
        ForgetKept();
        RemoveOutputs();
        ASSERT_EQ(Build(), pous);
        const Files clean = Outputs();
        ASSERT_TRUE(SameHeader(built, clean));
        EXPECT_GT(built.size(), 6u);
        EXPECT_EQ(Differing(built, clean), std::vector<std::string>{});
    }
}

// A global variable added to the database between two builds, as the
// new-variable dialog adds it (one row through the data server) or as the
// dictionary does (a new row of the resource's global variable grid
// stored), is in every output of the next build, which leaves what a clean
// build leaves; with the object files of the first build kept in the
// process and without them.
TEST_F(ImageRebuildTest, AGlobalVariableAddedThroughTheDataServerIsInTheNextBuildsOutputs) {
    const std::vector<std::string> all{"COUNTER", "MAIN", "AUX"};
    const auto addRow = [](Ruk_CDataServer& server, const std::string& name) {
        Ruk_CTSymbols row;
        row.m_Name = name;
        row.m_RefVarInstance = RUK_VAR_ORDINARY;
        row.m_RefResourcePOU = 1;
        row.m_RefScope = RUK_SCOPE_GLOBAL;
        row.m_RefDefType = kDint;
        row.m_RefAttribute = 3;  // free
        row.m_RefDirection = kInternal;
        row.m_Order = 10;
        EXPECT_EQ(server.DsAddSymbols(row, 1), 1);
    };
    const auto storeGridRow = [](Ruk_CDataServer& server, const std::string& name) {
        Ruk_CObList nodes, fields, rows;
        ASSERT_EQ(server.DsGetTree(nodes), 1);
        Ruk_CNodeTree* globals = nullptr;  // the global variables of Resource1
        for (auto* node : nodes.OfType<Ruk_CNodeTree>())
            if (node->m_strKey == "111112" && server.DsGetResourceReference(node) == 1) globals = node;
        ASSERT_NE(globals, nullptr);
        ASSERT_EQ(server.DsGetInfoGrid(globals, &fields, &rows, 0, 0), 1);
        auto row = std::make_unique<Ruk_CRowInfo>();
        for (int i = 0; i < Ruk_CVarByProg::kCellCount; ++i)
            row->AddCell(std::make_unique<Ruk_CFieldValue>());
        row->GetCell(Ruk_CVarByProg::kName)->m_strValue = name;
        row->GetCell(Ruk_CVarByProg::kType)->m_strValue = "DINT";
        row->GetCell(Ruk_CVarByProg::kScope)->m_strValue = "Global";
        row->GetCell(Ruk_CVarByProg::kAttribute)->m_strValue = "Free";
        row->GetCell(Ruk_CVarByProg::kDirection)->m_strValue = "Internal";
        row->GetCell(Ruk_CVarByProg::kOrder)->m_lValue = 10;
        row->m_cEditState = RUK_ROW_WRITE_NEW;
        row->m_bNewRow = 1;
        rows.AddTail(std::move(row));
        std::string error;
        EXPECT_EQ(server.DsListInfoGrid(globals, &rows, error, 0), 0) << error;
    };
    const struct {
        const char* way;
        std::function<void(Ruk_CDataServer&, const std::string&)> add;
        bool kept;
    } ways[] = {{"one row, kept object files", addRow, true},
                {"the dictionary's grid, no kept object files", storeGridRow, false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ForgetKept();
        RemoveOutputs();
        ASSERT_EQ(Build(), all);
        if (!way.kept) ForgetKept();
        const std::string added = "SPARE" + std::to_string(way.kept);  // in upper case
        {
            auto server = ConnectedServer();
            way.add(*server, "Spare" + added.substr(5));
            ASSERT_EQ(server->DsDisconnect(), 1);
        }
        // Every POU may use the new variable: all are compiled again.
        ASSERT_EQ(Build(), all);
        Files built = Outputs(true);
        ForgetKept();
        RemoveOutputs();
        ASSERT_EQ(Build(), all);
        const Files clean = Outputs(true);
        ASSERT_TRUE(SameHeader(built, clean));
        EXPECT_GT(built.size(), 8u);
        EXPECT_EQ(Differing(built, clean), std::vector<std::string>{});
        // The variable is in the global variable file and the symbols file.
        for (const char* file : {"GlobalVariable.rws", "Resource1_SymbolsDebug.xws"}) {
            std::string bytes = built[file];
            std::transform(bytes.begin(), bytes.end(), bytes.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            EXPECT_NE(bytes.find(added), std::string::npos) << file << " lacks " << added;
        }
    }
}

}  // namespace image_rebuild_test
