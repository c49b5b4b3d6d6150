// POU rows and symbols of the generated programs, on a project of two
// configurations: Config1 with RES1 and Config2 with RES2.
#include "toolchain/iec61499/DST_Database.h"

#include <filesystem>
#include <functional>
#include <fstream>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"
#include "toolchain/iec61499/DST_DatabasePass.h"
#include "toolchain/iec61499/DST_Diagram.h"
#include "toolchain/iec61499/DST_Links.h"
#include "toolchain/iec61499/DST_Network.h"
#include "toolchain/iec61499/tests/DST_DbTestSupport.h"
#include "toolchain/iec61499/tests/DST_TestSupport.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/testsupport/LinearGrowth.h"

namespace dst_database_test {

constexpr int32_t kDint = 3, kProgram = 1, kBlock = 3, kFbd = 4, kInput = 1, kOutput = 3;

class DST_DatabaseTest : public DDI_Fixture {
protected:
    void SetUp() override {
        project.Run("UPDATE Resources SET Name = 'RES1' WHERE RefResource = 1");
        project.Run("INSERT INTO Configurations (RefConfiguration, RefProject, Name, RefTarget) VALUES (2, 1, "
                    "'Config2', 1)");
        res2Ref = project.AddResource(2, "RES2", 2);
        fbType = project.AddPou(0, "FB_P", kBlock, kFbd, 1);
        project.AddParameter(fbType, "IN", kDint, kInput, 1);
        project.AddParameter(fbType, "OUT", kDint, kOutput, 2);
        program = project.AddPou(1, "NET1", kProgram, kFbd, 1);
        project.Run("UPDATE POUs SET Is1499 = 1");
        cons.m_lNumber = 2;
        cons.m_strName = "CONS";
        cons.m_strTypeName = "FB_P";
        cons.m_strResource = "CONFIG2\\RES2";
        cons.m_bPlaced = true;
        res2.m_instances = {&cons};
        auto in = std::make_unique<DST_CVariable>();
        in->m_strName = in->m_strSymbolName = "RES2_2_CONS_In_0";
        in->m_lNumber = 4;
        in->m_pElement = &cons;
        in->m_pOwner = &res2;
        res2.m_variables.push_back(std::move(in));
        errors.SetErrorFilePath(kMessageFileOfTov);
    }
    bool Ready() {
        if (!Open()) return false;
        DST_ResolveResource(ddi, res2);
        res2.m_reporter.SetErrorService(&errors);
        res2.m_reporter.SetOutputWindow(&sink);
        pous.Load(ddi);
        return res2.m_lRefResource == res2Ref;
    }
    int64_t Scalar(const std::string& sql) const { return dst_test::Scalar(project_, sql); }
    // `count` programs on RES2, "<prefix><i>", each compiled (its object file
    // in RES2's folder under `root`) but the first; the first two hold a
    // stale local each.
    struct StalePrograms {
        std::vector<int32_t> programs;
        int32_t first = 0, second = 0;
        DST_StaleSymbols Stale() const { return {{first, programs[0]}, {second, programs[1]}}; }
    };
    StalePrograms CompiledButTheFirst(const std::string& root, const std::string& prefix, int count) {
        const std::filesystem::path folder = std::filesystem::path(root) / "CONFIG2" / "RES2";
        std::filesystem::create_directories(folder);
        StalePrograms made;
        project.BeginBatch();
        project.Run("DELETE FROM POUs WHERE Name LIKE '" + prefix + "%' AND RefResource = " + DDI_Sql::N(res2Ref));
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i);
            made.programs.push_back(project.AddPou(res2Ref, name, kProgram, kFbd, i + 2));
            if (i > 0) std::ofstream(folder / ("RES2_Pou_" + name + ".xbd")) << "x";
        }
        made.first = project.AddVariable(prefix + "_A_OUT", made.programs[0], 2, kDint);
        made.second = project.AddVariable(prefix + "_B_OUT", made.programs[1], 2, kDint);
        project.EndBatch();
        return made;
    }
    // `timed` deletes the stale symbols of such programs (made under
    // `root`) and gives the seconds it took; only the first program's goes,
    // in time that grows linearly with the programs.
    using StaleDeletion = std::function<double(const std::string& root, const StalePrograms& made, int count)>;
    void ExpectStaleDeletionInLinearTime(const std::string& prefix, int size, const StaleDeletion& timed) {
        const std::filesystem::path projectFolder = dst_test::OwnFolder();
        plat::testsupport::ExpectLinearGrowth(
            [&](int count) {
                const std::string root = (projectFolder / std::to_string(count)).string();
                const StalePrograms made = CompiledButTheFirst(root, prefix, count);
                const double seconds = timed(root, made, count);
                EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE RefSymbols = " + DDI_Sql::N(made.first)), 0);
                EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE RefSymbols = " + DDI_Sql::N(made.second)), 1);
                return seconds;
            },
            size);
        std::filesystem::remove_all(projectFolder);
    }
    const std::string kMessageFileOfTov = kDdiMessageFile;
    int32_t res2Ref = 0, program = 0, fbType = 0;
    DST_CFBInstance cons;
    DST_CResource res2{"CONFIG2\\RES2", "/p", "NET1", "NET1.stf"};
    DST_CPouRows pous;
};

TEST_F(DST_DatabaseTest, AProgramNewInAResourceGetsItsPouRowAndItsBorderSymbolsOnce) {
    ASSERT_TRUE(Ready());
    DST_CSymbolUpdate update(ddi, pous);
    ASSERT_EQ(update.ResolveTypes(res2, res2.m_reporter), 0);
    DST_StaleSymbols stale;
    ASSERT_EQ(update.UpdateDataBaseWithPouAndVar(res2, stale), 0);
    const DST_CVariable& in = *res2.m_variables[0];
    EXPECT_EQ(in.m_strSymbolName, "NET1_CONS_IN");
    EXPECT_EQ(in.m_bCreated, 1);
    const int64_t added = Scalar("SELECT RefPOUs FROM POUs WHERE Name = 'NET1' AND RefResource = " +
                                 DDI_Sql::N(res2Ref));
    ASSERT_GT(added, 0);
    EXPECT_EQ(Scalar("SELECT Is1499 FROM POUs WHERE RefPOUs = " + DDI_Sql::N(added)), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Programs WHERE RefPOUs = " + DDI_Sql::N(added)), 1);
    EXPECT_EQ(Scalar("SELECT RefResourcePOU FROM Symbols WHERE Name = 'NET1_CONS_IN'"), added);
    EXPECT_EQ(Scalar("SELECT RefDefType FROM Symbols WHERE Name = 'NET1_CONS_IN'"), kDint);
    EXPECT_EQ(dst_test::Text(project_, "SELECT Alias FROM Symbols WHERE Name = 'NET1_CONS_IN'"), "RES2_2_CONS_In_0");
    EXPECT_TRUE(stale.empty());

    // The next build finds the symbol; a local variable no border needs is stale.
    const int32_t old = project.AddVariable("NET1_GONE_OUT", static_cast<int32_t>(added), 2, kDint);
    DST_CPouRows again;
    again.Load(ddi);
    DST_CSymbolUpdate second(ddi, again);
    res2.m_variables[0]->m_bCreated = 0;
    ASSERT_EQ(second.ResolveTypes(res2, res2.m_reporter), 0);
    ASSERT_EQ(second.UpdateDataBaseWithPouAndVar(res2, stale), 0);
    EXPECT_EQ(res2.m_variables[0]->m_bCreated, 0);
    EXPECT_EQ(res2.m_variables[0]->m_lRefSymbol, in.m_lRefSymbol);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'NET1_CONS_IN'"), 1);
    EXPECT_EQ(stale, (DST_StaleSymbols{{old, static_cast<int32_t>(added)}}));
}

TEST_F(DST_DatabaseTest, AProgramWithoutAnyPouRowIsAnErrorNamingNetworkAndResource) {
    project.Run("DELETE FROM Programs WHERE RefPOUs = " + DDI_Sql::N(program));
    project.Run("DELETE FROM POUs WHERE RefPOUs = " + DDI_Sql::N(program));
    ASSERT_TRUE(Ready());
    DST_CSymbolUpdate update(ddi, pous);
    DST_StaleSymbols stale;
    EXPECT_EQ(update.UpdateDataBaseWithPouAndVar(res2, stale), dst_msg::NO_POU_ROW);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].number, dst_msg::NO_POU_ROW);
    EXPECT_NE(sink.lines[0].text.find("NET1"), std::string::npos);
    EXPECT_NE(sink.lines[0].text.find("CONFIG2\\RES2"), std::string::npos);
}

// CONS is declared in RES2 with the type FB_P; an instance of another name,
// or of a type the project does not have, is not: error 4 at its position.
TEST_F(DST_DatabaseTest, OnlyInstancesDeclaredInTheirResourceWithTheirTypePass) {
    project.AddVariable("CONS", res2Ref, 1, fbType, 3, 2);
    DST_CFBInstance other;
    other.m_lNumber = 3, other.m_lX = 160, other.m_lY = 48;
    other.m_strName = "OTHER";
    other.m_strTypeName = "NOT_THERE";
    other.m_strResource = "CONFIG2\\RES2";
    ASSERT_TRUE(Ready());
    DST_CSymbolUpdate update(ddi, pous);
    ASSERT_EQ(update.ResolveTypes(res2, res2.m_reporter), 0);
    EXPECT_EQ(update.CheckInstances(res2), 0);
    res2.m_instances.push_back(&other);
    ASSERT_EQ(update.ResolveTypes(res2, res2.m_reporter), 0);
    EXPECT_EQ(other.m_pType->m_lRefPou, -1);
    EXPECT_EQ(update.CheckInstances(res2), dst_msg::NOT_DECLARED);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].text.substr(0, 19), "2::10,4:0004-0017:O");

    DST_CResource unknown{"CONFIG9\\RES9", "/p", "NET1", "NET1.stf"};
    unknown.m_instances = {&other};
    other.m_pType = nullptr;
    EXPECT_EQ(update.ResolveTypes(unknown, res2.m_reporter), dst_msg::UNKNOWN_TYPE);
}

// A library block: the instance declared with the library's block gives
// the type, its parameters come from the library.
TEST_F(DST_DatabaseTest, AnInstanceOfALibraryBlockTakesTheBlocksParameters) {
    const int32_t library = AddLibrary("Libs/L1");
    const int32_t block = Library(0).AddPou(1, "LIBFB", kBlock, kFbd, 1, 0, "", 0, 4);
    Library(0).AddParameter(block, "A", kDint, kInput, 1);
    Library(0).AddParameter(block, "Q", kDint, kOutput, 2);
    project.AddVariable("CONS", res2Ref, 1, block, 3, 2, 0, library);
    cons.m_strTypeName = "LIBFB";
    ASSERT_TRUE(Ready());
    DST_CSymbolUpdate update(ddi, pous);
    ASSERT_EQ(update.ResolveTypes(res2, res2.m_reporter), 0);
    EXPECT_EQ(update.CheckInstances(res2), 0);
    EXPECT_EQ(cons.m_pType->m_lRefLibrary, library);
    ASSERT_EQ(cons.m_pType->m_parameters.size(), 2u);
    DST_StaleSymbols stale;
    ASSERT_EQ(update.UpdateDataBaseWithPouAndVar(res2, stale), 0);
    EXPECT_EQ(res2.m_variables[0]->m_strSymbolName, "NET1_CONS_A");
    EXPECT_TRUE(sink.lines.empty());
}

// The IEC 61499 POU rows of many networks on two resources: each program
// and type is found by its name in time that grows with the rows.
TEST(PouRowsTest, ManyRowsAreFoundByNameInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            DST_CPouRows pous;
            for (int i = 0; i < count; ++i)
                for (int32_t resource : {1, 2}) {
                    auto row = std::make_unique<Ruk_CTPOU>();
                    row->m_Name = "Net" + std::to_string(i);
                    row->m_RefResource = resource;
                    row->m_RefPOUs = 2 * i + resource;
                    pous.m_rows.push_back(std::move(row));
                }
            int32_t found = 0;
            const double seconds = plat::testsupport::SecondsOf([&] {
                for (int i = 0; i < count; ++i) {
                    const std::string name = "NET" + std::to_string(i);
                    if (const Ruk_CTPOU* row = pous.Find(name, 2); row && row->m_RefPOUs == 2 * i + 2) ++found;
                    if (const Ruk_CTPOU* row = pous.FindAny(name); row && row->m_RefResource == 2) ++found;
                }
            });
            EXPECT_EQ(found, 2 * count);
            return seconds;
        },
        1000);
}

// A resource share of many instances and the symbol update that checks it,
// without a database (nothing is read from one).
struct LargeShare {
    explicit LargeShare(int count) {
        resource.m_lRefResource = 1;
        for (int i = 0; i < count; ++i) {
            auto& box = *boxes.emplace_back(std::make_unique<DST_CFBInstance>());
            box.m_strName = "FB" + std::to_string(i);
            resource.m_instances.push_back(&box);
        }
    }
    DDI_CDbInterface ddi;
    DST_CPouRows pous;
    DST_CSymbolUpdate symbols{ddi, pous};
    DST_CResource resource{"CFG\\RES1", "/p", "NET1", "NET1.stf"};
    std::vector<std::unique_ptr<DST_CFBInstance>> boxes;
};

// Many instances of one type, all declared in their resource: each is
// checked in constant time.
TEST(InstanceCheckTest, ManyInstancesOfOneTypeAreCheckedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            LargeShare share(count);
            DST_CFBType type;
            for (int i = 0; i < count; ++i) {
                share.boxes[static_cast<size_t>(i)]->m_pType = &type;
                type.m_declared.insert("FB" + std::to_string(count - 1 - i));
            }
            int32_t result = -1;
            const double seconds =
                plat::testsupport::SecondsOf([&] { result = share.symbols.CheckInstances(share.resource); });
            EXPECT_EQ(result, 0);
            return seconds;
        },
        3000);
}

// Many instances, each of a type of its own that the project lacks: every
// type entry is made once, and found in time that grows with the types.
TEST(TypeResolutionTest, ManyTypesAreResolvedInLinearTime) {
    plat::testsupport::ExpectLinearGrowth(
        [](int count) {
            LargeShare share(count);
            for (int i = 0; i < count; ++i)  // two instances per type
                share.boxes[static_cast<size_t>(i)]->m_strTypeName = "T" + std::to_string(i / 2);
            DST_CError reporter;
            int32_t result = -1;
            const double seconds =
                plat::testsupport::SecondsOf([&] { result = share.symbols.ResolveTypes(share.resource, reporter); });
            EXPECT_EQ(result, 0);
            EXPECT_EQ(share.boxes[0]->m_pType, share.boxes[1]->m_pType);
            EXPECT_NE(share.boxes[0]->m_pType, share.boxes[2]->m_pType);
            return seconds;
        },
        3000);
}

// Many instances on RES2, each of a type of its own, against as many
// instances declared in the resource: each instance's own declaration is
// looked up in constant time once the declarations are read.
TEST_F(DST_DatabaseTest, TypesOfManyInstancesAreLookedUpAmongTheDeclaredInLinearTime) {
    ASSERT_TRUE(Ready());
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            project.BeginBatch();
            project.Run("DELETE FROM Symbols WHERE Name LIKE 'D%'");
            for (int i = 0; i < count; ++i) project.AddVariable("D" + std::to_string(i), res2Ref, 1, fbType, 3, 2);
            project.EndBatch();
            std::vector<std::unique_ptr<DST_CFBInstance>> boxes;
            DST_CResource share{"CONFIG2\\RES2", "/p", "NET1", "NET1.stf"};
            share.m_lRefResource = res2Ref;
            for (int i = 0; i < count; ++i) {
                auto& box = *boxes.emplace_back(std::make_unique<DST_CFBInstance>());
                box.m_strName = "X" + std::to_string(i);
                box.m_strTypeName = "T" + std::to_string(i);
                share.m_instances.push_back(&box);
            }
            DST_CSymbolUpdate update(ddi, pous);
            // The declarations are read with the first type.
            DST_CResource first{"CONFIG2\\RES2", "/p", "NET1", "NET1.stf"};
            first.m_lRefResource = res2Ref;
            first.m_instances = {&cons};
            EXPECT_EQ(update.ResolveTypes(first, res2.m_reporter), 0);
            EXPECT_TRUE(cons.m_pType->m_declared.count("D0"));
            EXPECT_EQ(cons.m_pType->m_declared.size(), static_cast<size_t>(count));
            cons.m_pType = nullptr;
            int32_t result = -1;
            const double seconds =
                plat::testsupport::SecondsOf([&] { result = update.ResolveTypes(share, res2.m_reporter); });
            EXPECT_EQ(result, 0);
            EXPECT_EQ(update.m_types.size(), static_cast<size_t>(count + 1));
            EXPECT_EQ(boxes.back()->m_pType->m_lRefPou, -1);
            return seconds;
        },
        1500);
}

// The next build of a program of many border variables on RES2, whose
// symbols it has from the last build, and one local no border needs any
// more: every symbol is found among the POU's locals in constant time, none
// added, the left-over one stale.
TEST_F(DST_DatabaseTest, ManyBorderSymbolsAreFoundAmongThePousLocalsInLinearTime) {
    const int32_t pou = project.AddPou(res2Ref, "NET1", kProgram, kFbd, 1);
    project.Run("UPDATE POUs SET Is1499 = 1");
    ASSERT_TRUE(Ready());
    DST_CFBType type;
    type.m_strName = "FB_P";
    type.m_lRefPou = fbType;
    type.m_parameters = {{1, "IN", kDint, kInput, 0, 0}, {2, "OUT", kDint, kOutput, 0, 0}};
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            DST_CResource share{"CONFIG2\\RES2", "/p", "NET1", "NET1.stf"};
            share.m_lRefResource = res2Ref;
            std::vector<std::unique_ptr<DST_CFBInstance>> boxes;
            std::vector<int32_t> symbols;
            project.BeginBatch();
            project.Run("DELETE FROM Symbols WHERE RefResourcePOU = " + DDI_Sql::N(pou));
            const int32_t gone = project.AddVariable("NET1_GONE_OUT", pou, 2, kDint);
            for (int i = 0; i < count; ++i) {
                auto& box = *boxes.emplace_back(std::make_unique<DST_CFBInstance>());
                box.m_strName = "CONS" + std::to_string(i);
                box.m_pType = &type;
                auto in = std::make_unique<DST_CVariable>();
                in->m_strName = in->m_strSymbolName = "RES2_" + std::to_string(i) + "_CONS_In_0";
                in->m_bNewSymbol = 1;
                in->m_pElement = &box;
                in->m_lPin = 0;
                in->m_pOwner = &share;
                share.m_variables.push_back(std::move(in));
            }
            // The locals are read in the reverse order of the variables.
            for (int i = count - 1; i >= 0; --i)
                symbols.insert(symbols.begin(),
                               project.AddVariable("NET1_CONS" + std::to_string(i) + "_IN", pou, 2, kDint));
            project.EndBatch();
            DST_CSymbolUpdate update(ddi, pous);
            DST_StaleSymbols stale;
            int32_t result = -1;
            const double seconds =
                plat::testsupport::SecondsOf([&] { result = update.UpdateDataBaseWithPouAndVar(share, stale); });
            EXPECT_EQ(result, 0);
            for (int i : {0, count - 1}) {
                EXPECT_EQ(share.m_variables[static_cast<size_t>(i)]->m_lRefSymbol, symbols[static_cast<size_t>(i)]);
                EXPECT_EQ(share.m_variables[static_cast<size_t>(i)]->m_bCreated, 0);
            }
            EXPECT_EQ(stale, (DST_StaleSymbols{{gone, pou}}));
            EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE RefResourcePOU = " + DDI_Sql::N(pou)), count + 1);
            return seconds;
        },
        1500);
}

// Many programs on RES2, all compiled but the first, each with its object
// file in the resource's folder: only the first one's stale symbol goes,
// found in time that grows with the programs and files.
TEST_F(DST_DatabaseTest, StaleSymbolsOfManyProgramsAreMatchedToTheirObjectsInLinearTime) {
    ASSERT_TRUE(Ready());
    ExpectStaleDeletionInLinearTime("P_CONVEYOR_SECTION_", 2000, [&](const std::string& root, const StalePrograms& made,
                                                                     int) {
        DST_CResource share{"CONFIG2\\RES2", root, "NET1", "NET1.stf"};
        share.m_lRefResource = res2Ref;
        DST_CSymbolUpdate update(ddi, pous);
        const DST_StaleSymbols stale = made.Stale();
        return plat::testsupport::SecondsOf([&] { update.DeleteStaleSymbols(share, stale); });
    });
}

// Many networks, each with its program on RES2, all compiled but the first
// one's: its stale symbol goes, and RES2's folder and POU rows are looked at
// once, not once per network.
TEST_F(DST_DatabaseTest, StaleSymbolsOfManyNetworksOnOneResourceAreDeletedInLinearTime) {
    ASSERT_TRUE(Ready());
    ExpectStaleDeletionInLinearTime("N", 150, [&](const std::string& root, const StalePrograms& made, int count) {
        std::vector<std::unique_ptr<DST_CDiagram1499>> networks;
        std::vector<DST_CDiagram1499*> processed;
        for (int i = 0; i < count; ++i) {
            const std::string name = "N" + std::to_string(i);
            auto& network = *networks.emplace_back(std::make_unique<DST_CDiagram1499>(name, name + ".stf", root));
            network.m_resources.push_back(std::make_unique<DST_CResource>("CONFIG2\\RES2", root, name, name + ".stf"));
            network.m_resources.back()->m_lRefResource = res2Ref;
            processed.push_back(&network);
        }
        DST_CDatabasePass pass(ddi);
        pass.m_stale = made.Stale();
        return plat::testsupport::SecondsOf([&] { pass.DeleteStaleSymbols(processed); });
    });
}

}  // namespace dst_database_test
