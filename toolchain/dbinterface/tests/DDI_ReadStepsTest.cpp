// The reads of a build step in one read transaction: no step leaves the
// project database in a transaction or locked against another program, a
// step that stops on an error included, and a write within a step's reads
// is in the file at once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

namespace ddi_read_steps_test {

constexpr int32_t kProgram = 1, kFunction = 2, kBlock = 3;
constexpr int32_t kSt = 2;

class DDI_ReadStepsTest : public DDI_Fixture {
protected:
    int32_t PouList(DDI_CDbInterface& db) {
        list.clear();
        names.clear();
        return db.GetPousToCompile("P1", &list, 1, &names, firstLibraryNumber, 1, 1);
    }
    // The project database as another program sees it: it can write at once
    // (the connection waits two seconds for a lock and throws then).
    void ExpectWritableByAnother() const {
        EXPECT_NO_THROW(
            project.Run("UPDATE Resources SET SingleTextLine = 'other' WHERE RefResource = 1"));
    }
    static void ExpectNoTransaction(DDI_CDbInterface& db) {
        dao::Database* connection = db.Server().GetDatabase();
        ASSERT_NE(connection, nullptr);
        EXPECT_FALSE(connection->InReadRun());
        EXPECT_NE(sqlite3_get_autocommit(connection->Handle()), 0);
    }
    int32_t CompileVersionInFile() const {
        dao::Database db;
        db.Open(project_ + "/PrjLibrary.mdb", dao::kOpenReadOnly);
        dao::Recordset rs(&db);
        rs.OpenTable("Resources", "RefResource = 1");
        return rs.GetFieldValue("NumVersionCompil").AsLong();
    }

    DDI_PouEntryList list;
    DDI_PouEntryMap names;
    int32_t firstLibraryNumber = 0;
};

TEST_F(DDI_ReadStepsTest, NoStepLeavesATransactionOrALock) {
    struct Case {
        const char* step;
        std::function<void()> prepare;  // the project before it is opened
        std::function<void(DDI_CDbInterface&)> run;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"open", nothing, [](DDI_CDbInterface&) {}},
        {"POU list", nothing, [this](DDI_CDbInterface& db) { EXPECT_EQ(PouList(db), 0); }},
        {"a step's scope", nothing,
         [this](DDI_CDbInterface& db) {
             const dao::ReadRun reads = db.ReadsOfOneStep();
             EXPECT_TRUE(db.Server().GetDatabase()->InReadRun());
             EXPECT_EQ(PouList(db), 0);
         }},
        {"POU list stopped by a clash",
         [this] {
             AddLibrary("Libs/L1");
             AddLibrary("Libs/L2");
             Library(0).AddPou(1, "Twin", kFunction, kSt, 1, 0, "", 0, 3);
             Library(1).AddPou(1, "Twin", kBlock, kSt, 1, 0, "", 0, 3);
         },
         [this](DDI_CDbInterface& db) {
             EXPECT_EQ(PouList(db), ddi_msg::BLOCK_AND_FUNCTION_CLASH);
         }},
    };
    project.AddPou(1, "Main", kProgram, kSt, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        c.prepare();
        DDI_CDbInterface db;
        db.SetMessageService(&errors);
        int32_t hasLibraries = 0, status = 0;
        ASSERT_EQ(db.OpenProject(project_, &sink, hasLibraries, status), 1);
        c.run(db);
        ExpectNoTransaction(db);
        ExpectWritableByAnother();
        db.Disconnect();
    }
}

TEST_F(DDI_ReadStepsTest, AWriteAmongAStepsReadsIsInTheFileAtOnce) {
    project.AddPou(1, "Main", kProgram, kSt, 1);
    ASSERT_TRUE(Open());
    const int32_t before = CompileVersionInFile();
    {
        const dao::ReadRun reads = ddi.ReadsOfOneStep();
        ASSERT_EQ(PouList(ddi), 0);
        const auto* found = ddi.GetResourceList().GetAt<Ruk_CTResource>(0);
        ASSERT_NE(found, nullptr);
        Ruk_CTResource row = *found;
        ++row.m_NumVersionCompil;
        ddi.SaveResource(row);
        EXPECT_EQ(CompileVersionInFile(), before + 1);
        ExpectWritableByAnother();
        // The step reads on after its write.
        ASSERT_EQ(PouList(ddi), 0);
        EXPECT_EQ(list.size(), 1u);
    }
    ExpectNoTransaction(ddi);
    EXPECT_EQ(CompileVersionInFile(), before + 1);
}

}  // namespace ddi_read_steps_test
