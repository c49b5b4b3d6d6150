// The binding model's exchange data and parameter values: bindings created,
// rewritten (also onto another network) and deleted, refused writes, and the
// parameter lines and edits of a binding.
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CBinding.h"
#include "bindings/tests/FumTestProject.h"
#include "database/recordsets/devices/Ruk_Bindings.h"

namespace fum_exchange_test {

using namespace fumtest;

class FumExchangeTest : public FumTest {
protected:
    // "parameter=value" of the binding's value rows, by parameter key.
    std::string Values(int32_t binding) {
        return Query(
            "SELECT coalesce(group_concat(RefVarNetPara || '=' || Value, ','), '') FROM (SELECT * "
            "FROM "
            "\"Instance of VarNetPara\" WHERE RefDataLink = " +
            N(binding) + " ORDER BY RefVarNetPara)");
    }
    std::vector<std::string> Lines(int32_t network, int32_t binding) {
        std::vector<std::string> lines;
        EXPECT_EQ(model_.GetBindingParam(network, binding, lines), 1);
        return lines;
    }
    // A new consumer variable of Res2 and its binding from Count over LocalNet.
    int32_t CreateCountBinding() {
        consumer_ = AddVariable(kRes2, kGlobal, "CountCopy", kDINT);
        int32_t key = -1;
        EXPECT_EQ(model_.CreateExchgtData(kCount, consumer_, kLocalNet, &key, 0, "7"), 1);
        return key;
    }
    int32_t consumer_ = -1;
};

TEST_F(FumExchangeTest, ANewBindingGetsOneValueRowPerParameterOfItsNetworkWithItsDefault) {
    const int32_t binding = CreateCountBinding();
    ASSERT_GT(binding, 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Exchange data\""), "1");
    EXPECT_EQ(Query("SELECT RefSymbolSrc || ' ' || RefSymbolDest || ' ' || RefNet || ' ' || "
                    "RefResourceLink || ' ' || "
                    "LastValue || ' ' || DefaultValue FROM \"Exchange data\""),
              N(kCount) + " " + N(consumer_) + " 1 1 0 7");
    EXPECT_EQ(Values(binding), "11=100,12=0");
    EXPECT_EQ(Lines(kLocalNet, binding),
              (std::vector<std::string>{"Period = 100 (* Period in ms *) ",
                                        "Mode = 0 (* Fixed mode *) "}));
    ASSERT_EQ(model_.UpdateExchgtData(), 1);
    EXPECT_EQ(model_.GetExchgtDataList().GetCount(), 1u);

    std::vector<std::string> defaults;
    ASSERT_EQ(model_.UpdateParamBindingList(kLocalNet, defaults), 1);
    EXPECT_EQ(defaults, (std::vector<std::string>{"Period", "100", " (* Period in ms *) ", "Mode",
                                                  "0", " (* Fixed mode *) "}));
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(FumExchangeTest, AMissingKeyWritesNothing) {
    int32_t key = 42;
    EXPECT_EQ(model_.CreateExchgtData(-1, kLamp2, kLocalNet, &key, 1, ""), 0);
    EXPECT_EQ(model_.CreateExchgtData(kCount, kLamp2, -1, &key, 1, ""), 0);
    EXPECT_EQ(model_.PutExchgtData(kCount, -1, kLocalNet, 1, 1, ""), 0);
    EXPECT_EQ(key, 42);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Exchange data\""), "0");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(FumExchangeTest, ARefusedWriteOfABindingIsAFailure) {
    const int32_t binding = CreateCountBinding();
    RefuseInserts("Exchange data");
    int32_t key = 42;
    EXPECT_EQ(model_.CreateExchgtData(kCount, kLamp2, kLocalNet, &key, 1, ""), 0);
    EXPECT_EQ(key, 42);
    // The server tells why.
    EXPECT_EQ(MessageTexts().back(),
              "Ruk_CDataServer::DsAddOrPutExchangeData: Impossible to add information");

    Sql("CREATE TRIGGER refuse_update BEFORE UPDATE ON \"Exchange data\" BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    EXPECT_EQ(model_.PutExchgtData(kCount, consumer_, kLocalNet, binding, 1, "8"), 0);
    EXPECT_EQ(Query("SELECT DefaultValue FROM \"Exchange data\""), "7");
}

TEST_F(FumExchangeTest, MovingABindingToAnotherNetworkGivesItThatNetworksDefaults) {
    const int32_t binding = CreateCountBinding();
    ASSERT_EQ(model_.ChangeParamVal(kLocalNet, binding, "Period", "250"), 1);
    // The same network: the edited value stays.
    ASSERT_EQ(model_.PutExchgtData(kCount, consumer_, kLocalNet, binding, 1, "8"), 1);
    EXPECT_EQ(Values(binding), "11=250,12=0");

    ASSERT_EQ(model_.PutExchgtData(kCount, consumer_, kEthernet, binding, 1, "8"), 1);
    EXPECT_EQ(
        Query("SELECT RefNet || ' ' || LastValue || ' ' || DefaultValue FROM \"Exchange data\""),
        "2 1 8");
    EXPECT_EQ(Values(binding), "21=500");
    // A later edit is stored.
    ASSERT_EQ(model_.ChangeParamVal(kEthernet, binding, "Timeout", "750"), 1);
    EXPECT_EQ(Values(binding), "21=750");
    EXPECT_EQ(Lines(kEthernet, binding),
              std::vector<std::string>{"Timeout = 750 (* Timeout in ms *) "});
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(FumExchangeTest, AMoveTheDatabaseRefusesLeavesTheBindingAsItWas) {
    const int32_t binding = CreateCountBinding();
    RefuseInserts("Instance of VarNetPara");
    EXPECT_EQ(model_.PutExchgtData(kCount, consumer_, kEthernet, binding, 1, "8"), 0);
    EXPECT_EQ(Query("SELECT RefNet || ' ' || DefaultValue FROM \"Exchange data\""), "1 7");
    EXPECT_EQ(Values(binding), "11=100,12=0");
}

TEST_F(FumExchangeTest, ParameterEditsAreCheckedForAccessFormatAndName) {
    const int32_t binding = CreateCountBinding();
    EXPECT_EQ(model_.IsReadOnlyParam(kLocalNet, "Mode"), 1);
    EXPECT_EQ(model_.IsReadOnlyParam(kLocalNet, "Period"), 0);

    // Read-only: shown, nothing written, no failure.
    EXPECT_EQ(model_.ChangeParamVal(kLocalNet, binding, "Mode", "5"), 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "Binding parameter is read-only, you cannot modify its value!"});
    install_.Messages().Clear();
    // Not a 32-bit number.
    EXPECT_EQ(model_.ChangeParamVal(kLocalNet, binding, "Period", "fast"), 0);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The format of the parameter is not valid!"});
    // The name is compared with its case.
    EXPECT_EQ(model_.ChangeParamVal(kLocalNet, binding, "period", "300"), 0);
    EXPECT_EQ(Values(binding), "11=100,12=0");

    // The text the check gave is stored, not the one typed.
    EXPECT_EQ(model_.ChangeParamVal(kLocalNet, binding, "Period", " 300 "), 1);
    EXPECT_EQ(Values(binding), "11=300,12=0");

    // A binding without value rows of the parameter (its network got the
    // parameter later) is shown with the default; an edit gives it its row.
    Sql("DELETE FROM \"Instance of VarNetPara\"");
    EXPECT_EQ(Lines(kLocalNet, binding)[0], "Period = 100 (* Period in ms *) ");
    EXPECT_EQ(model_.ChangeParamVal(kLocalNet, binding, "Period", "400"), 1);
    EXPECT_EQ(Values(binding), "11=400");
    EXPECT_EQ(Lines(kLocalNet, binding)[0], "Period = 400 (* Period in ms *) ");
    // A parameter of a network the binding is not on is not given a row.
    EXPECT_EQ(model_.ChangeParamVal(kEthernet, binding, "Timeout", "750"), 0);
    EXPECT_EQ(Values(binding), "11=400");
    // A write the database refuses is a failure.
    RefuseInserts("Instance of VarNetPara");
    Sql("DELETE FROM \"Instance of VarNetPara\"");
    EXPECT_EQ(model_.ChangeParamVal(kLocalNet, binding, "Period", "500"), 0);
    EXPECT_EQ(Values(binding), "");
}

TEST_F(FumExchangeTest, ADefaultValueOf255CharactersIsStoredWhole) {
    const std::string value(255, 'x');
    int32_t key = -1;
    ASSERT_EQ(model_.CreateExchgtData(kCount, kLamp2, kLocalNet, &key, 0, value), 1);
    EXPECT_EQ(Query("SELECT DefaultValue FROM \"Exchange data\""), value);
}

TEST_F(FumExchangeTest, DeletingABindingTakesItsValuesAndRefreshesTheList) {
    const int32_t binding = CreateCountBinding();
    ASSERT_EQ(model_.UpdateExchgtData(), 1);
    ASSERT_EQ(model_.DeleteExchgtData(binding), 1);
    EXPECT_TRUE(model_.GetExchgtDataList().IsEmpty());
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Instance of VarNetPara\""), "0");
}

}  // namespace fum_exchange_test
