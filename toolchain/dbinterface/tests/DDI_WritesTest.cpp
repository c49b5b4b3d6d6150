// Writes through the compiler database interface: variables with the
// dimension of a parameter, binding error symbols, and a refused write that
// becomes an output line instead of a message box.
#include "toolchain/dbinterface/tests/DDI_Fixture.h"

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/base/testing/Ruk_TestQueries.h"

#include <gtest/gtest.h>

namespace ddi_writes_test {

// Checks what the interface writes into the project database, and how it reports a write the
// database turns down. The tests call ddi and then read the rows back with SQL over a connection
// of their own, so they see what reached the file and not what the interface remembers. Refusals
// are produced by triggers that abort an insert; they are created after Open, and a refusal must
// then show as a counted output line with the message list left empty.
constexpr int32_t kDint = 3, kBlock = 3, kSt = 2;

class DDI_WritesTest : public DDI_Fixture {
protected:
    // Opens the project file anew for each query, so the answer does not depend on recordsets or
    // objects that ddi keeps open.
    int64_t Scalar(const std::string& sql) const {
        dao::Database db;
        db.Open(project_ + "/PrjLibrary.mdb");
        return ruk_test::QueryScalar(db, sql, ruk_test::NullScalar::Value);
    }
};

TEST_F(DDI_WritesTest, AVariableTakesTheFirstDimensionOfItsParameter) {
    const int32_t fb = project.AddPou(1, "Fb", kBlock, kSt, 1);
    const int32_t array = project.AddParameter(fb, "A", kDint, 1, 1);
    project.AddParameterDimension(array, 1, 10, 1);
    const int32_t single = project.AddParameter(fb, "S", kDint, 1, 2);
    // The range 4..4 holds a single element. A variable made from this parameter counts as having
    // no dimension, while the range 1..10 above is copied.
    project.AddParameterDimension(single, 4, 4, 1);
    ASSERT_TRUE(Open());
    // The last argument is the parameter whose dimension the new variable takes over. The result
    // is the key of the new row, or 0 when the write fails.
    const int32_t withDimension = ddi.AddSymbol("V1", fb, 2, kDint, 0, 0, 1, "text", array);
    const int32_t without = ddi.AddSymbol("V2", fb, 2, kDint, 0, 0, 1, "", single);
    ASSERT_GT(withDimension, 0);
    ASSERT_GT(without, 0);
    const std::string v1 = DDI_Sql::N(withDimension), v2 = DDI_Sql::N(without);
    EXPECT_EQ(Scalar("SELECT HasDimension FROM Symbols WHERE RefSymbols = " + v1), 1);
    EXPECT_EQ(Scalar("SELECT CRCInitValueDim FROM Symbols WHERE RefSymbols = " + v1), 10);
    EXPECT_EQ(Scalar("SELECT \"End\" FROM Dimension WHERE RefSymbols = " + v1), 10);
    EXPECT_EQ(Scalar("SELECT HasDimension FROM Symbols WHERE RefSymbols = " + v2), 0);
    // The flag and the rows have to agree: with HasDimension 0 there must be no row in Dimension
    // either.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Dimension WHERE RefSymbols = " + v2), 0);
}

TEST_F(DDI_WritesTest, ABindingErrorReusesAGlobalStatusVariableOnly) {
    const int32_t consumer = project.AddResource(1, "Cons", 2);
    const int32_t pou = project.AddPou(consumer, "P", 1, kSt, 1);
    project.AddVariable("Consumer_Cons_Resource1_Status", pou, 2, kDint);  // a local: not reused
    ASSERT_TRUE(Open());
    Ruk_CObList variables;
    // The list is read before the call and handed to it. It already holds the local variable of
    // the wanted name, so a match by name alone would pick the wrong symbol.
    ddi.Server().DsGetAllSymbols(variables);
    // The pattern takes the two resource names in turn: "Cons" and "Resource1" give
    // "Consumer_Cons_Resource1_Status", the name of the local above.
    ddi.AddBindingError(consumer, 0, 1, "Consumer_%s_%s_Status", variables);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE Name = 'Consumer_Cons_Resource1_Status' AND RefScope = 1"), 1);
    const int64_t status =
        Scalar("SELECT RefSymbols FROM Symbols WHERE Name = 'Consumer_Cons_Resource1_Status' AND RefScope = 1");
    // The link row of the consumer must point to the new global and not to the local of the same
    // name.
    EXPECT_EQ(Scalar("SELECT RefSymbols FROM \"Binding error symbols\" WHERE RefResource = " +
                     DDI_Sql::N(consumer)),
              status);
    // Read again, the global of that name (in other case) is reused.
    Ruk_CObList again;
    ddi.Server().DsGetAllSymbols(again);
    project.Run("UPDATE Symbols SET Name = 'CONSUMER_CONS_RESOURCE1_STATUS' WHERE RefScope = 1");
    ddi.AddBindingError(consumer, 0, 1, "Consumer_%s_%s_Status", again);
    // Still one global after the second call, so that call added no further variable.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Symbols WHERE RefScope = 1"), 1);
}

TEST_F(DDI_WritesTest, ARefusedWriteIsAnOutputLineNeverAMessageBox) {
    ASSERT_TRUE(Open());
    // The trigger aborts inserts into Symbols only; reading still works, so the failure arises at
    // the write itself.
    project.Run("CREATE TRIGGER NoMore BEFORE INSERT ON Symbols BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // Emptied so that an entry found afterwards can only come from the refused write.
    install_.Messages().Clear();
    EXPECT_EQ(ddi.AddSymbol("V", 1, 1, kDint, 0, 0, 1, "", 0), 0);
    EXPECT_TRUE(install_.Messages().Entries().empty());
    ASSERT_EQ(Lines(ddi_msg::DATABASE_WRITE_FAILED).size(), 1u);
    // The line names the call that failed and carries the database's own text, so the cause can be
    // found from the output alone.
    EXPECT_NE(Lines(ddi_msg::DATABASE_WRITE_FAILED)[0].find("DsAddSymbols"), std::string::npos);
    EXPECT_NE(Lines(ddi_msg::DATABASE_WRITE_FAILED)[0].find("refused"), std::string::npos);
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

TEST_F(DDI_WritesTest, APouIsAddedWithItsKindRowAndARefusalIsAnOutputLine) {
    ASSERT_TRUE(Open());
    Ruk_CTPOU pou;
    pou.m_Name = "Added";
    pou.m_RefResource = 1;
    pou.m_RefPOUtype = 1;
    Ruk_CTPrograms program;
    int32_t check = 0, resource = 0;
    std::string text;
    ASSERT_EQ(ddi.AddPous(pou, &program, check, text, resource, 0, 0, ""), 1);
    // The call fills in the key of the new row in the object passed to it. The query for the kind
    // row in Programs relies on that key.
    ASSERT_GT(pou.m_RefPOUs, 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Programs WHERE RefPOUs = " + DDI_Sql::N(pou.m_RefPOUs)), 1);
    EXPECT_TRUE(Lines(ddi_msg::DATABASE_WRITE_FAILED).empty());

    // This time the insert into POUs is refused. The first AddPous has already succeeded without
    // an output line, so the single error counted at the end belongs to the second.
    project.Run("CREATE TRIGGER NoMore BEFORE INSERT ON POUs BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    install_.Messages().Clear();
    Ruk_CTPOU refused;
    refused.m_Name = "Refused";
    refused.m_RefResource = 1;
    refused.m_RefPOUtype = 1;
    Ruk_CTPrograms another;
    EXPECT_EQ(ddi.AddPous(refused, &another, check, text, resource, 0, 0, ""), 0);
    EXPECT_TRUE(install_.Messages().Entries().empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM POUs WHERE Name = 'Refused'"), 0);
    ASSERT_EQ(Lines(ddi_msg::DATABASE_WRITE_FAILED).size(), 1u);
    EXPECT_NE(Lines(ddi_msg::DATABASE_WRITE_FAILED)[0].find("DsAddPOUs"), std::string::npos);
    EXPECT_EQ(ddi.m_lErrorCount, 1);
}

}  // namespace ddi_writes_test
