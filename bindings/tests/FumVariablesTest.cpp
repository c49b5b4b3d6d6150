// The binding model's variables: the lists of the two resources, the
// description and key of the variable a display text names, the lines of the
// binding list and the checks of a binding.
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CBinding.h"
#include "bindings/tests/FumTestProject.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"

namespace fum_variables_test {

using namespace fumtest;

// Adds one helper to the shared fixture. The sample's own variables are there from the start; a
// test that needs others inserts them before it loads the model's lists.
class FumVariablesTest : public FumTest {
protected:
    // Turns a loaded list into the display texts it offers, in list order. A row counts as offered
    // when the model returns non-zero for it, so refused rows drop out without a trace. The
    // matching GetListVarFromRes call has to come first, as this only reads what the model already
    // holds.
    std::vector<std::string> Offered(bool producer) {
        std::vector<std::string> texts;
        const Ruk_CObList& list = producer ? model_.GetVarResSrcList() : model_.GetVarResDestList();
        for (const auto* row : list.OfType<Ruk_CTSymbols>()) {
            std::string text;
            if (producer ? model_.GetVarFromResSrc(*row, text)
                         : model_.GetVarFromResDest(*row, text))
                texts.push_back(text);
        }
        return texts;
    }
};

// Pump and Level occur in both Fill and Filling, so the part after "@" is what keeps their texts
// unique. Globals carry no such part.
TEST_F(FumVariablesTest, TheListsHoldTheGlobalsThenEachPOUsVariablesAndOfferNoInputAsConsumer) {
    // Inserted before the lists are loaded; otherwise its absence among the consumers would prove
    // nothing.
    AddVariable(kRes2, kGlobal, "Request", kBOOL, /*input*/ 1);
    ASSERT_EQ(model_.GetListVarFromResSrc(), 1);
    ASSERT_EQ(model_.GetListVarFromResDest(), 1);
    EXPECT_EQ(Offered(true),
              (std::vector<std::string>{"Count", "MaxCount", "Wrapped", "Increment@Counter",
                                        "Pump@Fill", "Level@Fill", "Pump@Filling", "Level@Filling",
                                        "Start@Main", "Lamp@Main"}));
    // The block instance BlinkTimer and the input Request are no consumers.
    EXPECT_EQ(Offered(false), (std::vector<std::string>{"Lamp", "Period"}));
}

// The two variables get different types, so the type name shows which of them a text has reached,
// besides the key.
TEST_F(FumVariablesTest, AGlobalAndAPOUVariableOfOneNameAreToldApartByThePOUPart) {
    const int32_t global = AddVariable(kRes1, kGlobal, "Speed", kDINT);
    const int32_t local = AddVariable(kMain, kLocal, "Speed", kSINT);
    ASSERT_EQ(model_.GetListVarFromResSrc(), 1);
    EXPECT_EQ(model_.GetRefSymbSrc("Speed"), global);
    EXPECT_EQ(model_.GetRefSymbSrc("Speed@Main"), local);
    // An unknown POU part gives -1 and does not fall back to the global Speed.
    EXPECT_EQ(model_.GetRefSymbSrc("Speed@Nowhere"), -1);
    // Names are compared with their case: "speed" does not find "Speed".
    EXPECT_EQ(model_.GetRefSymbSrc("speed"), -1);

    Fum_SVarData data;
    ASSERT_EQ(model_.GetVarDataOfResSrc("Speed@Main", data), 1);
    EXPECT_EQ(data.symbol, local);
    EXPECT_EQ(data.typeName, "SINT");
    ASSERT_EQ(model_.GetVarDataOfResSrc("Speed", data), 1);
    EXPECT_EQ(data.symbol, global);
    EXPECT_EQ(data.typeName, "DINT");
    EXPECT_EQ(data.direction, "INTERNAL");
    // The description call reports an unknown text with 0, where the key lookup above answers -1.
    EXPECT_EQ(model_.GetVarDataOfResSrc("Speed@Nowhere", data), 0);
}

TEST_F(FumVariablesTest, AVariableIsDescribedByItsKey) {
    // Key 4 is Increment of the POU Counter. Direction 2 is the one described as OUTPUT below.
    Sql("UPDATE Symbols SET Alias = 'Inc', RefDirection = 2 WHERE RefSymbols = 4");
    std::string text, type, direction, comment, alias;
    ASSERT_EQ(model_.GetVarData(4, text, type, direction, comment, alias), 1);
    EXPECT_EQ((std::vector<std::string>{text, type, direction, comment, alias}),
              (std::vector<std::string>{"Increment@Counter", "DINT", "OUTPUT",
                                        "Added to the count each cycle", "Inc"}));
    // An input leaves the direction as it was passed.
    const int32_t input = AddVariable(kRes2, kGlobal, "Request", kBOOL, 1);
    // A marker value: if the call wrote anything for an input, even an empty text, the comparison
    // below would fail.
    direction = "as passed";
    ASSERT_EQ(model_.GetVarData(input, text, type, direction, comment, alias), 1);
    EXPECT_EQ(text + " " + type + " " + direction, "Request BOOL as passed");
    // No such variable: nothing changes.
    ASSERT_EQ(model_.GetVarData(9999, text, type, direction, comment, alias), 1);
    // The call returned 1 for the missing key as well, so its result does not tell a caller
    // whether the variable exists; the strings still hold the previous variable's data.
    EXPECT_EQ(text, "Request");
    EXPECT_EQ(model_.GetTypeName(kDINT, 0), "DINT");
    EXPECT_EQ(model_.GetTypeName(kDINT, 5), "");
    EXPECT_EQ(model_.GetPouName(kMain), "Main");
    EXPECT_EQ(model_.GetPouName(9999), "");
}

// A length here is end minus start, not the number of elements: [1..4] gives 3 and [0..5] gives 5.
// A variable without dimensions answers -1 and has an empty shape.
TEST_F(FumVariablesTest, ADimensionIsTheLengthOfTheFirstAndTheShapeHoldsThemAll) {
    const int32_t grid = AddVariable(kRes1, kGlobal, "Grid", kDINT);
    AddDimension(grid, 1, 4);
    AddDimension(grid, 0, 5);
    EXPECT_EQ(model_.GetDimensionOfSymbol(grid), 3);
    EXPECT_EQ(model_.GetShapeOfSymbol(grid), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(model_.GetDimensionOfSymbol(kCount), -1);
    EXPECT_TRUE(model_.GetShapeOfSymbol(kCount).empty());
}

// One check of a binding: the producing and the consuming variable (display
// texts), the default value when one is used, and the messages shown.
struct CheckCase {
    // Printed when an expectation fails, to tell which row of the table it was.
    const char* what;
    const char* producer;
    const char* consumer;
    const char* defaultValue;  // null: the last value is kept
    // The message numbers in the order they are expected; an empty list means that the check has
    // to succeed.
    std::vector<int> messages;
};

TEST_F(FumVariablesTest, TheChecksOfABindingShowTheirMessagesInTurn) {
    // Creates a variable of direction 3; each pair in dims is the start and end of one dimension,
    // added in the given order.
    auto var = [&](int32_t owner, int32_t scope, const char* name, int32_t type, int32_t size,
                   std::vector<std::pair<int32_t, int32_t>> dims = {}) {
        const int32_t key = AddVariable(owner, scope, name, type, 3, size);
        for (const auto& [start, end] : dims) AddDimension(key, start, end);
    };
    // Producers in Res1, consumers in Res2.
    var(kRes1, kGlobal, "Msg80", kSTRING, 80);
    var(kRes1, kGlobal, "Msg80a", kSTRING, 80, {{0, 9}});
    var(kRes2, kGlobal, "Msg40", kSTRING, 40);
    var(kRes2, kGlobal, "Msg80b", kSTRING, 80);
    // [0..9] and Arr10b's [1..10] both have the length 9, so they match although their bounds
    // differ.
    var(kRes1, kGlobal, "Arr10", kDINT, 0, {{0, 9}});
    var(kRes1, kGlobal, "Grid", kDINT, 0, {{0, 3}, {0, 5}});
    var(kRes2, kGlobal, "Arr10b", kDINT, 0, {{1, 10}});
    // 2 x 5 makes ten elements, as many as Arr10 has, but the shapes are {1, 4} and {9}. Comparing
    // element counts would wrongly accept this pair.
    var(kRes2, kGlobal, "Rank2", kDINT, 0, {{0, 1}, {0, 4}});
    // The shapes are {3, 5} for Grid and {3, 2} here. A comparison of the first dimension alone
    // would miss the difference.
    var(kRes2, kGlobal, "Grid2", kDINT, 0, {{0, 3}, {0, 2}});
    var(kRes2, kGlobal, "Total", kDINT, 0);
    var(kRes1, kGlobal, "Small", kSINT, 0);
    var(kRes2, kGlobal, "Small2", kSINT, 0);
    var(kRes1, kGlobal, "Speed", kDINT, 0);
    var(kMain, kLocal, "Speed", kSINT, 0);
    // Loaded after the last insert, so that the display texts in the table below can be found.
    ASSERT_EQ(model_.GetListVarFromResSrc(), 1);
    ASSERT_EQ(model_.GetListVarFromResDest(), 1);

    // One pair can fail several checks: Msg80a and Msg40 differ in string length and in
    // dimensions, and both numbers are expected, in that order. A SINT holds -128 to 127, so "300"
    // is refused and the lower bound itself is accepted.
    const std::vector<CheckCase> cases = {
        {"types differ", "Count", "Lamp", nullptr, {3014}},
        {"strings of 80 and 40", "Msg80", "Msg40", nullptr, {3033}},
        {"strings of one length", "Msg80", "Msg80b", nullptr, {}},
        {"string lengths and dimensions differ", "Msg80a", "Msg40", nullptr, {3033, 3034}},
        {"arrays of one shape, other bounds", "Arr10", "Arr10b", nullptr, {}},
        {"ten elements in one and in two dimensions", "Arr10", "Rank2", nullptr, {3034}},
        {"equal first dimensions, second differs", "Grid", "Grid2", nullptr, {3034}},
        {"array and scalar", "Arr10", "Total", nullptr, {3034}},
        {"default out of range", "Small", "Small2", "300", {3036}},
        {"default in range", "Small", "Small2", "-128", {}},
        {"last value kept: any default", "Small", "Small2", nullptr, {}},
        {"empty default of a DINT", "Count", "Total", "", {}},
        {"the global Speed is a DINT", "Speed", "Total", nullptr, {}},
        {"the local Speed@Main is a SINT", "Speed@Main", "Total", nullptr, {3014}},
        {"an unknown variable", "Nothing", "Total", nullptr, {3015}},
    };
    for (const auto& c : cases) {
        // Cleared for each row, because the number of messages shown is compared with that row's
        // list.
        install_.Messages().Clear();
        std::vector<int> failures;
        // The -1 stands where the last check of this test passes an error variable's key. A row
        // without a default still passes "300", which no SINT can hold; the "last value kept" row
        // thus proves that the text is ignored when the flag is 0.
        const int result =
            model_.CheckCompatibilityOfVar(c.producer, c.consumer, -1, c.defaultValue != nullptr,
                                           c.defaultValue ? c.defaultValue : "300", &failures);
        EXPECT_EQ(failures, c.messages) << c.what;
        EXPECT_EQ(result, c.messages.empty() ? 1 : 0) << c.what;
        EXPECT_EQ(MessageTexts().size(), c.messages.size()) << c.what;
    }
    // The last row left its message for the unknown variable behind.
    install_.Messages().Clear();
    // The counterpart of the Speed@Main row: the same SINT producer is accepted once the consumer
    // is a SINT too.
    EXPECT_EQ(model_.CheckCompatibilityOfVar("Speed@Main", "Small2", -1, 0, ""), 1);
    EXPECT_TRUE(MessageTexts().empty());
    // The consuming variable as its own error variable, after a mismatch.
    std::vector<int> failures;
    // Count is a DINT and Small2 a SINT, which gives 3014. The check goes on after that and also
    // refuses the consumer as its own error variable with 3038.
    EXPECT_EQ(model_.CheckCompatibilityOfVar("Count", "Small2", model_.GetRefSymbDest("Small2"), 0,
                                             "", &failures),
              0);
    EXPECT_EQ(failures, (std::vector<int>{3014, 3038}));
    EXPECT_EQ(MessageTexts().back(), "Error while adding consuming error variable.");
}

// The status judges the two variables, not the network: Count to Total over Ethernet shows the
// network as "Unknown" and still reads "OK".
TEST_F(FumVariablesTest, ALineOfTheBindingListNamesBothSidesTheNetworkAndTheStatus) {
    // The shapes become {3, 5} and {3, 2}, equal in the first dimension, so "Err" depends on the
    // second one being compared.
    const int32_t grid = AddVariable(kRes1, kGlobal, "Grid", kDINT);
    AddDimension(grid, 0, 3);
    AddDimension(grid, 0, 5);
    const int32_t grid2 = AddVariable(kRes2, kGlobal, "Grid2", kDINT);
    AddDimension(grid2, 0, 3);
    AddDimension(grid2, 0, 2);
    const int32_t total = AddVariable(kRes2, kGlobal, "Total", kDINT);
    const int32_t increment = 4;  // Increment@Counter

    struct LineCase {
        const char* what;
        int32_t producer, consumer, network;
        std::vector<std::string>
            line;  // producer, its POU part, consumer, its POU part, network, status
    };
    const std::vector<LineCase> cases = {
        {"a POU variable to a global",
         increment,
         total,
         kLocalNet,
         {"Increment", "@Counter", "Total", "", "LocalNet", "OK"}},
        {"types differ", kCount, kLamp2, kLocalNet, {"Count", "", "Lamp", "", "LocalNet", "Err"}},
        {"second dimensions differ",
         grid,
         grid2,
         kLocalNet,
         {"Grid", "", "Grid2", "", "LocalNet", "Err"}},
        {"a network the resources cannot use",
         kCount,
         total,
         kEthernet,
         {"Count", "", "Total", "", "Unknown", "OK"}},
        {"a producer that is gone",
         9999,
         total,
         kLocalNet,
         {"Unknown", "", "Total", "", "LocalNet", "Err"}},
    };
    for (const auto& c : cases) {
        // The record is filled in memory and never stored, so it can name the producer 9999, which
        // has no row.
        Ruk_CTExchangeData binding;
        binding.m_RefSymbolSrc = c.producer;
        binding.m_RefSymbolDest = c.consumer;
        binding.m_RefNet = c.network;
        // Six output strings, in the order of LineCase::line. The call answers 1 even when the
        // producer is gone; the problem shows in the texts alone.
        std::vector<std::string> line(6);
        EXPECT_EQ(model_.GetDataBindingList(binding, line[0], line[1], line[2], line[3], line[4],
                                            line[5]),
                  1)
            << c.what;
        EXPECT_EQ(line, c.line) << c.what;
    }
}

// Two ways of asking are compared. IsVarConsumerUsed notices the new binding without any loading
// call, while IsVarDestConsumerUsed is asked after GetConsummedVariablesForResource has gathered
// the consumed variables.
TEST_F(FumVariablesTest, ConsumedVariablesAreThoseABindingConsumes) {
    const int32_t binding = AddBinding(kCount, kPeriod2);
    EXPECT_EQ(model_.IsVarConsumerUsed(kPeriod2), 1);
    EXPECT_EQ(model_.IsVarConsumerUsed(kLamp2), 0);
    ASSERT_EQ(model_.GetConsummedVariablesForResource(), 1);
    EXPECT_EQ(model_.IsVarDestConsumerUsed(kPeriod2), 1);
    model_.DeleteConsummedVariablesForResource();
    // The binding still exists here; the answer is 0 because the gathered variables were dropped
    // just before.
    EXPECT_EQ(model_.IsVarDestConsumerUsed(kPeriod2), 0);
    ASSERT_EQ(model_.DeleteExchgtData(binding), 1);
    // Follows the deletion at once, with nothing reloaded in between.
    EXPECT_EQ(model_.IsVarConsumerUsed(kPeriod2), 0);
}

}  // namespace fum_variables_test
