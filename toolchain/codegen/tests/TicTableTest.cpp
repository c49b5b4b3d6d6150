// The TIC instruction set: names, table counts, classes and operators, and
// the agreement of the entries with the mnemonics that name them.
#include "toolchain/codegen/Gcob_TicTable.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Names and entries are separate lists: 868 codes have a name but only 596 have an entry, so 272
// are named without one. The reverse is not allowed, and the last loop checks that an entry never
// lacks a name. Adding an instruction means updating these counts.
TEST(TicTableTest, TheTableHoldsEveryCodeAndEntry) {
    const cls_gcob0tic table;
    EXPECT_EQ(cls_gcob0tic::DefinedCodeCount(), 868u);
    EXPECT_EQ(table.EntryCount(), 596u);
    EXPECT_EQ(table.EntryCount(1), 492u);
    size_t defined = 0;
    // Counting by name must reach the same total as DefinedCodeCount, which also shows that the
    // named codes lie within 0 to 3000.
    for (uint32_t code = 0; code <= 3000; ++code)
        if (cls_gcob0tic::GetName(code) != "UNKNOWN") ++defined;
    EXPECT_EQ(defined, 868u);
    for (uint32_t code = 0; code <= 3000; ++code)
        if (table.GetTic(code)) {
            EXPECT_NE(cls_gcob0tic::GetName(code), "UNKNOWN") << code;
        }
}

TEST(TicTableTest, NamesAreTheSystemsOwnSpellings) {
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {
        {1, "TIC_A1SI"},       {76, "TIC_L1"},         {146, "IC_OUT_A2NEB"},   {167, "TICC_OUT_A6I"},
        {222, "IC_STD_A4I"},   {234, "TIC_END_BLOCK"}, {335, "TIC_MEM_CPY"},    {356, "TIC_SYS_PAGSTATUS"},
        {478, "TIC_OUT_A6UIN"}, {666, "TIC_P1LRE"},    {842, "TIC_A2AT_EN"},    {876, "TIC_A2DLRE_EN"},
        {2306, "TIC_VA_INCVA"}, {0x10001, "TIC_A1SI"},  {0, "UNKNOWN"},          {235, "UNKNOWN"},
        {239, "UNKNOWN"},      {477, "UNKNOWN"},       {665, "UNKNOWN"},        {841, "UNKNOWN"},
        {877, "UNKNOWN"},      {2303, "UNKNOWN"},      {2307, "UNKNOWN"},
    };
    // Gaps such as 235 or 477 give "UNKNOWN" like codes past the end. A code wider than 16 bits is
    // looked up by its low half, so 0x10001 gives the name of code 1.
    for (const auto& c : cases) EXPECT_EQ(cls_gcob0tic::GetName(c.code), c.name) << c.code;
    // The prefix is part of the name, and some names start with "IC_" and not "TIC_". The search
    // matches the exact spelling and returns 0 when nothing fits, which is free to mean "none"
    // since code 0 has no name.
    EXPECT_EQ(cls_gcob0tic::FindCode("IC_STD_A4I"), 222);
    EXPECT_EQ(cls_gcob0tic::FindCode("TIC_STD_A4I"), 0);
}

TEST(TicTableTest, ClassesAndOperatorsOfCodes) {
    const cls_gcob0tic table;
    const struct {
        uint32_t code;
        uint8_t ci;
        uint32_t oper;
    } cases[] = {
        {294, 5, 0},  {295, 11, 0}, {296, 11, 0}, {2304, 6, 0},          {110, 0, 0}, {170, 0, 0},
        {325, 4, 0},  {187, 13, 0}, {752, 44, 0}, {12, 2, 0x200200A0},  {44, 3, 0},  {3, 1, 0x200700A0},
        {42, 2, 0x201700A0}, {832, 45, 0x400D00A0}, {999, 0, 0},
    };
    // A code that is not in the table, such as 999, answers 0 for both the class and the operator,
    // as do some codes that are in use, such as 110.
    for (const auto& c : cases) {
        EXPECT_EQ(table.GetCodeCi(c.code), c.ci) << c.code;
        EXPECT_EQ(table.GetOperCi(c.code), c.oper) << c.code;
    }
}

// The mnemonic of an ordinary instruction spells its class, treatment,
// operator and data type: a slip in either list shows as a mismatch.
TEST(TicTableTest, OrdinaryEntriesAgreeWithTheirMnemonics) {
    const cls_gcob0tic table;
    // Indexed by the operator number from 1 to 14, so the order must follow the numbering of
    // GetOper. The empty entry at 0 only fills the place.
    const char* const ops[] = {"", "A", "S", "M", "D", "N", "LT", "GT", "LE", "GE", "EQ", "NE", "OR", "XO", "AN"};
    std::vector<std::string> mismatches;
    for (uint32_t code = 1; code <= 876; ++code) {
        const TicIns* e = table.GetTic(code);
        if (!e || e->GetKind() != 1) continue;
        const uint8_t ci = e->GetCodeCi();
        // Only classes up to 6 and the classes 45 and 46 build their names by this rule. The last
        // two are spelled as class 2 with "_EN" at the end, as in TIC_A2DLRE_EN: class 2, operator
        // D, type LRE.
        if (ci > 6 && ci != 45 && ci != 46) continue;
        const GCOB_TicType* type = GCOB_FindTicType(e->GetTypData());
        std::string letters = type ? type->letters : "";
        if (e->GetTypData() == TIC_T_NIL && ci == 4) letters = "N";
        const std::string op = e->GetOper() == TIC_NO_OPERATOR ? "" : ops[e->GetOper()];
        const int cls = ci > 6 ? 2 : ci;
        const std::string prefix = e->GetTypTrt() == 2 ? "TIC_TRS_" : e->GetTypTrt() == 5 ? "TIC_TRS_P"
                                   : e->GetTypTrt() == 6 ? "TIC_OUT_P" : e->GetTypTrt() == 4 ? "TIC_P" : "TIC_";
        std::string expected = prefix + "A" + std::to_string(cls) + op + letters + (ci > 6 ? "_EN" : "");
        // Two codes have names that do not follow the rule, so their spelling is set by hand
        // instead of loosening the comparison.
        if (code == 350) expected = "TIC_SEQ_A4B";
        if (code == 293) expected = "TIC_A5";
        if (cls_gcob0tic::GetName(code) != expected) mismatches.push_back(std::to_string(code) + " " + expected);
    }
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " first: " << (mismatches.empty() ? "" : mismatches[0]);
}

TEST(TicTableTest, TypeAndOperatorMappings) {
    EXPECT_EQ(cls_gcob0tic::TradType(1), TIC_T_DINT);
    EXPECT_EQ(cls_gcob0tic::TradType(2), TIC_T_BOOL);
    EXPECT_EQ(cls_gcob0tic::TradType(9), TIC_T_NIL);
    EXPECT_EQ(cls_gcob0tic::TradType(18), TIC_T_LREAL);
    EXPECT_EQ(cls_gcob0tic::TradType(0), 0);
    EXPECT_EQ(cls_gcob0tic::TradType(19), 0);
    // Each operator number must survive the trip to its CI code and back, which also proves that
    // no two operators share a code.
    for (uint8_t op = 1; op <= 14; ++op) EXPECT_EQ(cls_gcob0tic::TradOper(cls_gcob0tic::CodeOperCi(op)), op);
    EXPECT_EQ(cls_gcob0tic::CodeOperCi(TIC_NO_OPERATOR), 0u);
    EXPECT_TRUE(cls_gcob0tic::IsSysCallCode(199));
    EXPECT_FALSE(cls_gcob0tic::IsSysCallCode(200));
    EXPECT_TRUE(cls_gcob0tic::IsSfcActionCode(752));
    EXPECT_FALSE(cls_gcob0tic::IsSfcActionCode(356));
}

// The translation's look-up answers what a walk over the entries in code
// order answers: the lowest matching code, for the values of every entry
// and for each of them with one value changed.
TEST(TicTableTest, MatchingCodeIsTheLowestMatchingEntry) {
    const cls_gcob0tic table;
    std::vector<std::pair<uint16_t, const TicIns*>> entries;
    // The counter is wider than 16 bits because a 16-bit one would wrap from 0xFFFF to 0 and never
    // end the loop. Going upwards leaves the entries sorted by code, which the walk below relies
    // on.
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
        if (const TicIns* e = table.GetTic(code))
            entries.emplace_back(static_cast<uint16_t>(code), e);
    using Key = std::tuple<int32_t, uint8_t, uint8_t, uint8_t, uint8_t>;
    std::set<Key> keys;
    for (const auto& [code, e] : entries) {
        // The fields stand in the order in which MatchingCode takes them, with `byType` left out.
        const Key own{e->GetKind(), e->GetOper(), e->GetTypData(), e->GetCodeCi(), e->GetTypTrt()};
        keys.insert(own);
        // Changing one value at a time gives up to 20 near misses for each entry. Many of them
        // match nothing or match another entry, and the set removes the duplicates.
        for (int field = 0; field < 5; ++field)
            for (int value : {0, 3, 13, int{TIC_NO_OPERATOR}}) {
                Key k = own;
                switch (field) {
                    case 0:
                        std::get<0>(k) = value;
                        break;
                    case 1:
                        std::get<1>(k) = static_cast<uint8_t>(value);
                        break;
                    case 2:
                        std::get<2>(k) = static_cast<uint8_t>(value);
                        break;
                    case 3:
                        std::get<3>(k) = static_cast<uint8_t>(value);
                        break;
                    default:
                        std::get<4>(k) = static_cast<uint8_t>(value);
                        break;
                }
                keys.insert(k);
            }
    }
    size_t found = 0;
    for (const auto& [kind, o, d, c, t] : keys)
        for (bool byType : {true, false}) {
            uint16_t walked = 0;
            // The reference answer: entries are tried from the lowest code upwards and the first
            // match wins. With `byType` all four values count; without it only the class and the
            // treatment do, so the operator and data type are ignored.
            for (const auto& [code, e] : entries)
                if (e->GetKind() == kind &&
                    (byType ? e->Match(o, d, c, t) : e->GetCodeCi() == c && e->GetTypTrt() == t)) {
                    walked = code;
                    break;
                }
            EXPECT_EQ(table.MatchingCode(kind, byType, o, d, c, t), walked)
                << kind << " " << byType << " " << int(o) << " " << int(d) << " " << int(c) << " "
                << int(t);
            found += walked != 0;
        }
    // Guards against an empty success, where the look-up and the walk would agree only because
    // both keep answering 0.
    EXPECT_GT(found, entries.size());
}

// A setter given a value outside its range leaves the old one in place. Treatment 3, data type 20
// and operator 15 are all refused, so the entry still matches the values given to Set.
TEST(TicTableTest, SettersRefuseValuesOutsideTheirRange) {
    TicOperIns e(1);
    e.Set(2, 3, 2, 1);
    e.PutTypTrt(3);
    e.PutTypData(20);
    e.PutOper(15);
    EXPECT_TRUE(e.Match(2, 3, 2, 1));
}

}  // namespace
