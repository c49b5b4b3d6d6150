// The binding model's binding error variables: which variables may serve,
// the ones set, their replacement, and what goes when the last binding of a
// link is deleted.
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CBinding.h"
#include "bindings/tests/FumTestProject.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace fum_error_variables_test {

using namespace fumtest;

// Keeps the order of the rows, so a comparison with the result checks the order of the list as
// well as its content.
std::vector<std::string> Names(const std::vector<Ruk_CTSymbols*>& rows) {
    std::vector<std::string> names;
    for (const auto* row : rows) names.push_back(row->m_Name);
    return names;
}

class FumErrorVariablesTest : public FumTest {
protected:
    // Each row reads symbol:resource:network:producer resource, and rows are joined by commas in
    // symbol key order. group_concat over no rows is NULL, which coalesce turns into an empty
    // text, so an empty table compares equal to "".
    std::string ErrorRows() {
        return Query(
            "SELECT coalesce(group_concat(RefSymbols || ':' || RefResource || ':' || RefNet || ':' "
            "|| "
            "RefProdResource, ','), '') FROM (SELECT * FROM \"Binding error symbols\" ORDER BY "
            "RefSymbols)");
    }
};

// Each variable but Err2 breaks one condition: ErrArray has a dimension, ErrLocal is local to a
// program, and Consumed is already the destination of a binding.
TEST_F(FumErrorVariablesTest, OnlyUnconsumedScalarGlobalDINTsAreCandidates) {
    const int32_t err = AddVariable(kRes2, kGlobal, "Err2", kDINT);
    const int32_t array = AddVariable(kRes2, kGlobal, "ErrArray", kDINT);
    AddDimension(array, 0, 3);
    AddVariable(kBlinker, kLocal, "ErrLocal", kDINT);
    const int32_t consumed = AddVariable(kRes2, kGlobal, "Consumed", kDINT);
    AddBinding(kCount, consumed);
    ASSERT_EQ(model_.GetListVarFromResDest(), 1);
    ASSERT_EQ(model_.GetListOfVarErrDest(kLocalNet), 1);
    EXPECT_EQ(Names(model_.GetVarErrDestList()), std::vector<std::string>{"Err2"});
    // Positions count from 1: 1 gives Err2, while 0, -1 and 2, one past the end of this list of
    // one, give -1.
    EXPECT_EQ(model_.FindDestSymbolErrRef(1), err);
    EXPECT_EQ(model_.FindDestSymbolErrRef(0), -1);
    EXPECT_EQ(model_.FindDestSymbolErrRef(-1), -1);
    EXPECT_EQ(model_.FindDestSymbolErrRef(2), -1);

    // The producer side: Res1's DINT globals Count and MaxCount.
    ASSERT_EQ(model_.GetListOfVarErrSrc(kLocalNet), 1);
    // Count is the source of the binding made above and is still listed: sending a variable does
    // not rule it out, only receiving into it does.
    EXPECT_EQ(Names(model_.GetVarErrSrcList()), (std::vector<std::string>{"Count", "MaxCount"}));
    EXPECT_EQ(model_.FindSrcSymbolErrRef(2), kMaxCount);
}

TEST_F(FumErrorVariablesTest, AnErrorVariableStaysACandidateForItsOwnRoleOnly) {
    const int32_t res3 = AddResource("Res3", 3);
    AddResourceLink(2, res3, kRes2);
    const int32_t err = AddVariable(kRes2, kGlobal, "Err2", kDINT);
    ASSERT_EQ(model_.AddBindingErrorSymbols(FUM_ERR_CONSUMER, err, kLocalNet), 1);
    // The consumer's row also names the producer: Err2 belongs to resource 2, on network 1, for
    // data from resource 1.
    EXPECT_EQ(ErrorRows(), N(err) + ":2:1:1");
    EXPECT_EQ(model_.GetErrRefVarOfResDestAndNet(kLocalNet), err);
    EXPECT_EQ(model_.GetErrRefVarOfResDestAndNet(kEthernet), -1);

    ASSERT_EQ(model_.GetListVarFromResDest(), 1);
    ASSERT_EQ(model_.GetListOfVarErrDest(kLocalNet), 1);
    EXPECT_EQ(Names(model_.GetVarErrDestList()), std::vector<std::string>{"Err2"});
    // The call still returns 1 when no variable qualifies; only the list is empty. Err2 already
    // serves LocalNet, so it is not offered for Ethernet.
    ASSERT_EQ(model_.GetListOfVarErrDest(kEthernet), 1);
    EXPECT_TRUE(model_.GetVarErrDestList().empty());

    // Same consumer and same network but another producer: Err2 is taken by the link from Res1, so
    // this link may not share it.
    Fum_CBinding fromRes3;
    SetUpModel(fromRes3, res3, "Res3", kRes2, "Res2");
    ASSERT_EQ(fromRes3.GetListVarFromResDest(), 1);
    ASSERT_EQ(fromRes3.GetListOfVarErrDest(kLocalNet), 1);
    EXPECT_TRUE(fromRes3.GetVarErrDestList().empty());

    // The producer's error variable of LocalNet.
    ASSERT_EQ(model_.AddBindingErrorSymbols(FUM_ERR_PRODUCER, kMaxCount, kLocalNet), 1);
    EXPECT_EQ(model_.GetErrRefVarOfResSrcAndNet(kLocalNet), kMaxCount);
    ASSERT_EQ(model_.GetListOfVarErrSrc(kEthernet), 1);
    EXPECT_EQ(Names(model_.GetVarErrSrcList()), std::vector<std::string>{"Count"});
}

TEST_F(FumErrorVariablesTest, ReplacingAnErrorVariableDeletesTheOldRowsFirst) {
    const int32_t first = AddVariable(kRes2, kGlobal, "Err2", kDINT);
    const int32_t second = AddVariable(kRes2, kGlobal, "Err3", kDINT);
    ASSERT_EQ(model_.AddBindingErrorSymbols(FUM_ERR_CONSUMER, first, kLocalNet), 1);
    ASSERT_EQ(model_.ChangeBindingErrorSymbols(FUM_ERR_CONSUMER, first, second, kLocalNet), 1);
    EXPECT_EQ(ErrorRows(), N(second) + ":2:1:1");
    // With FUM_ERR_NONE and -1 as the new variable, the change only removes the old row and adds
    // none.
    ASSERT_EQ(model_.ChangeBindingErrorSymbols(FUM_ERR_NONE, second, -1, kLocalNet), 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Binding error symbols\""), "0");
}

TEST_F(FumErrorVariablesTest, TheLastBindingOfALinkTakesOnlyThatLinksErrorVariables) {
    // Res1 -> Res2 and Res3 -> Res2 over LocalNet, each consumer error
    // variable of Res2 and each producer error variable set.
    const int32_t res3 = AddResource("Res3", 3);
    AddResourceLink(2, res3, kRes2);
    const int32_t from3 = AddVariable(res3, kGlobal, "Out3", kDINT);
    const int32_t prodErr3 = AddVariable(res3, kGlobal, "ProdErr3", kDINT);
    const int32_t err12 = AddVariable(kRes2, kGlobal, "Err12", kDINT);
    const int32_t err32 = AddVariable(kRes2, kGlobal, "Err32", kDINT);
    const int32_t into2 = AddVariable(kRes2, kGlobal, "In12", kDINT);
    const int32_t into32 = AddVariable(kRes2, kGlobal, "In32", kDINT);
    const int32_t binding = AddBinding(kCount, into2);
    // The last argument is the key of the link added above, so this binding belongs to Res3 ->
    // Res2 and not to the fixture's link.
    AddBinding(from3, into32, kLocalNet, 2);
    // A producer's error row has 0 as its producer resource, while a consumer's row names the
    // resource it receives from.
    AddErrorRow(kMaxCount, kRes1, kLocalNet, 0);
    AddErrorRow(prodErr3, res3, kLocalNet, 0);
    AddErrorRow(err12, kRes2, kLocalNet, kRes1);
    AddErrorRow(err32, kRes2, kLocalNet, res3);
    // An error variable of the link on another network.
    const int32_t errEthernet = AddVariable(kRes2, kGlobal, "ErrEth", kDINT);
    AddErrorRow(errEthernet, kRes2, kEthernet, kRes1);

    ASSERT_EQ(model_.DeleteExchgtData(binding), 1);
    // Runs after the binding is deleted, because what goes depends on the bindings that are left.
    // Res1 now sends nothing over LocalNet, so the rows of MaxCount and Err12 go. Res3 still
    // sends, so ProdErr3 and Err32 stay, and ErrEth stays because it is on Ethernet.
    model_.DeleteErrBindingList(kLocalNet);
    EXPECT_EQ(ErrorRows(), N(prodErr3) + ":" + N(res3) + ":1:0," + N(err32) + ":2:1:" + N(res3) +
                               "," + N(errEthernet) + ":2:2:1");
}

TEST_F(FumErrorVariablesTest, TheProducersErrorVariableStaysWhileAnotherConsumerUsesTheNetwork) {
    const int32_t res3 = AddResource("Res3", 3);
    AddResourceLink(2, kRes1, res3);
    const int32_t into3 = AddVariable(res3, kGlobal, "In13", kDINT);
    const int32_t err12 = AddVariable(kRes2, kGlobal, "Err12", kDINT);
    const int32_t into2 = AddVariable(kRes2, kGlobal, "In12", kDINT);
    const int32_t binding = AddBinding(kCount, into2);
    AddBinding(kCount, into3, kLocalNet, 2);
    AddErrorRow(kMaxCount, kRes1, kLocalNet, 0);
    AddErrorRow(err12, kRes2, kLocalNet, kRes1);

    ASSERT_EQ(model_.DeleteExchgtData(binding), 1);
    model_.DeleteErrBindingList(kLocalNet);
    // Err12 went with the last binding of Res1 -> Res2, but MaxCount serves all that Res1 sends
    // over LocalNet, and Count -> In13 still does.
    EXPECT_EQ(ErrorRows(), N(kMaxCount) + ":1:1:0");

    // Once Res1 sends nothing more over LocalNet, it goes too.
    Fum_CBinding toRes3;
    SetUpModel(toRes3, kRes1, "Res1", res3, "Res3");
    ASSERT_EQ(toRes3.UpdateExchgtData(), 1);
    ASSERT_EQ(toRes3.GetExchgtDataList().GetCount(), 1u);
    // Deletes the row behind the model's back, after its list was loaded with one binding. The
    // error row must go all the same, so the cleanup may not rely on that earlier list.
    Sql("DELETE FROM \"Exchange data\"");
    toRes3.DeleteErrBindingList(kLocalNet);
    EXPECT_EQ(ErrorRows(), "");
}

}  // namespace fum_error_variables_test
