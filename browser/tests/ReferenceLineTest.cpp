// Reference lines: the text built for each kind of occurrence, and the same
// text read back into a record that opens the POU at the same place.
#include <gtest/gtest.h>

#include "browser/Yul_RefGrammar.h"

namespace reference_line_test {

// The line number is the whole position of a text occurrence: Text(12, DBM_DIR_WRITE) gives the
// "(12)" and "WRITING TO" of the first case. The name "X" is not part of any expected line.
std::unique_ptr<DBM_COccurrence> Text(int32_t line, int16_t direction) {
    return std::make_unique<DBM_CTextOccurrence>("X", line, direction);
}

// The row goes into m_lFirst, the field that holds the line for text occurrences, and the column
// has a field of its own; Fbd(5, 9, ...) is printed as "(5,9)".
std::unique_ptr<DBM_COccurrence> Fbd(int32_t column, int32_t row, int16_t direction) {
    auto o = std::make_unique<DBM_CFbdOccurrence>("X");
    o->m_lColumn = column;
    o->m_lFirst = row;
    o->m_sDirection = direction;
    return o;
}

// The direction is fixed to write, so the ladder case ends in "WRITING TO". Ld(4, 1, 2) prints the
// rung first and then the cell, ":4:(1,2)".
std::unique_ptr<DBM_COccurrence> Ld(int32_t rung, int32_t column, int32_t row) {
    auto o = std::make_unique<DBM_CLdOccurrence>("X", DBM_DIR_WRITE);
    o->m_lRung = rung;
    o->m_lColumn = column;
    o->m_lFirst = row;
    return o;
}

template <class T>
std::unique_ptr<DBM_COccurrence> Chart(std::string element, int32_t p1, int32_t p2, int32_t line, int16_t dir,
                                       std::string action = {}, int16_t elementKind = 1) {
    auto o = std::make_unique<T>("X");
    o->m_strElement = std::move(element);
    o->m_lPosition1 = p1;
    o->m_lFirst = p2;
    o->m_lLine = line;
    // A line of -1 stands for ladder code inside the element, which has a rung and a cell instead
    // of a line: the place then reads "2:(3,4)" where a line of 6 gives "(6)".
    if (line == -1) {
        o->m_lLdRung = 2;
        o->m_lLdColumn = 3;
        o->m_lLdRow = 4;
    }
    o->m_sOwnDirection = dir;
    // Resolved at compile time, so the flow chart instantiation does not need the action and
    // element kind fields.
    if constexpr (std::is_same_v<T, DBM_CSfcOccurrence>) {
        o->m_strAction = std::move(action);
        o->m_sElementKind = elementKind;
    }
    return o;
}

struct Case {
    const char* language;
    std::unique_ptr<DBM_COccurrence> occurrence;
    int32_t entryKind;
    int32_t option;
    const char* line;
};

std::vector<Case> Cases() {
    // Filled by push_back because a Case holds a unique_ptr and cannot be copied out of an
    // initializer list.
    std::vector<Case> cases;
    cases.push_back({"ST", Text(12, DBM_DIR_WRITE), DBP_ENTRY_VARIABLE, 1, "<ST>,(CONF1,RES1,MAIN):(12),WRITING TO"});
    cases.push_back({"IL", Text(3, DBM_DIR_READ), DBP_ENTRY_VARIABLE, 1, "<IL>,(CONF1,RES1,MAIN):(3),READING FROM"});
    // Option 0 drops the direction together with its comma. The next case shows an FB entry
    // without it as well, even with option 1.
    cases.push_back({"ST", Text(3, DBM_DIR_READ), DBP_ENTRY_VARIABLE, 0, "<ST>,(CONF1,RES1,MAIN):(3)"});
    cases.push_back({"ST", Text(7, DBM_DIR_READ), DBP_ENTRY_FB, 1, "<ST>,(CONF1,RES1,MAIN):(7)"});
    cases.push_back({"FBD", Fbd(5, 9, DBM_DIR_READ), DBP_ENTRY_VARIABLE, 1,
                     "<FBD>,(CONF1,RES1,MAIN)::(5,9),READING FROM"});
    // An unclassified direction keeps the comma and leaves the words after it empty.
    cases.push_back({"FBD", Fbd(5, 9, DBM_DIR_UNCLASSIFIED), DBP_ENTRY_VARIABLE, 1,
                     "<FBD>,(CONF1,RES1,MAIN)::(5,9),"});
    cases.push_back({"LD", Ld(4, 1, 2), DBP_ENTRY_VARIABLE, 1, "<LD>,(CONF1,RES1,MAIN):4:(1,2),WRITING TO"});
    cases.push_back({"FC", Chart<DBM_CFcOccurrence>("F1", 10, 20, 6, DBM_DIR_READ), DBP_ENTRY_VARIABLE, 1,
                     "<FC>,(CONF1,RES1,MAIN):F1:(10,20):(6),READING FROM"});
    cases.push_back({"FC", Chart<DBM_CFcOccurrence>("F1", 10, 20, -1, DBM_DIR_WRITE), DBP_ENTRY_VARIABLE, 1,
                     "<FC>,(CONF1,RES1,MAIN):F1:(10,20):2:(3,4),WRITING TO"});
    cases.push_back({"SFC", Chart<DBM_CSfcOccurrence>("S1", 1, 2, 5, DBM_DIR_WRITE, "2"), DBP_ENTRY_VARIABLE, 1,
                     "<SFC>,(CONF1,RES1,MAIN):S1:2:(1,2):(5),WRITING TO"});
    // Without an action the field disappears together with its colon: "T1:(1,3)" here, against
    // "S1:2:(1,2)" for action 2 above.
    cases.push_back({"SFC", Chart<DBM_CSfcOccurrence>("T1", 1, 3, 1, DBM_DIR_READ, "", 2), DBP_ENTRY_VARIABLE, 1,
                     "<SFC>,(CONF1,RES1,MAIN):T1:(1,3):(1),READING FROM"});
    return cases;
}

TEST(ReferenceLineTest, BuiltLinesReadBackToTheSamePlace) {
    for (Case& c : Cases()) {
        CRefInPouPosition ref;
        ref.m_pOccurrence = c.occurrence.get();
        ref.m_strConfiguration = "CONF1";
        ref.m_strResource = "RES1";
        ref.m_strPou = "MAIN";
        ref.m_strLanguage = c.language;
        ref.m_lEntryKind = c.entryKind;
        ref.BuildText(c.option);
        EXPECT_EQ(ref.GetLine(), c.line);

        DBM_CRefList read;
        ParseReferenceLines({ref.GetLine()}, read);
        ASSERT_EQ(read.size(), 1u) << c.line;
        auto* back = dynamic_cast<CRefInPouPosition*>(read[0].get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPouName(), "MAIN");
        EXPECT_EQ(back->m_strConfiguration, "CONF1");
        EXPECT_EQ(back->m_pOccurrence->m_uKind, c.occurrence->m_uKind) << c.line;
        EXPECT_EQ(back->m_pOccurrence->m_strOwner, "MAIN");
        // The position read back is compared with that of the original record, so the text alone
        // has to carry everything a position is made of.
        const DBM_Position want = ref.GetPosition(), got = back->GetPosition();
        EXPECT_EQ(got.text, want.text) << c.line;
        EXPECT_EQ(std::tie(got.first1, got.first2, got.second1, got.second2, got.action),
                  std::tie(want.first1, want.first2, want.second1, want.second2, want.action))
            << c.line;
        // Built again from what was read, the line is the same.
        back->m_strLanguage = c.language;
        back->m_lEntryKind = c.entryKind;
        back->BuildText(c.option);
        // Only lines with a direction part are compared after the rebuild; the option 0 and FB
        // cases are rebuilt without a check.
        if (c.option != 0 && c.entryKind == DBP_ENTRY_VARIABLE) EXPECT_EQ(back->GetLine(), c.line);
    }
}

TEST(ReferenceLineTest, WiringLinesAndReadingStopsAtABadLine) {
    CRefInPouNumbered simple;
    simple.m_strConfiguration = "CONF1";
    simple.m_strResource = "RES1";
    simple.m_strFirstNumber = "1";
    simple.m_strDevice = "DI8";
    simple.m_strSecondNumber = "3";
    simple.BuildText();
    EXPECT_EQ(simple.GetLine(), "(CONF1,RES1):1(DI8)3");
    // A wiring line names just configuration and resource in its brackets, so the POU name is
    // empty.
    EXPECT_EQ(simple.GetPouName(), "");

    CRefInPouNumberedComplex complex;
    complex.m_strConfiguration = "CONF1";
    complex.m_strResource = "RES1";
    complex.m_strFirstNumber = "2";
    complex.m_strComplexDevice = "RACK";
    complex.m_strSecondIndex = "1";
    complex.m_strDevice = "DO4";
    complex.m_strSecondNumber = "0";
    complex.BuildText();
    EXPECT_EQ(complex.GetLine(), "(CONF1,RES1):2(RACK)1(DO4)0");

    DBM_CRefList read;
    ParseReferenceLines({"<ST>,(C,R,P):(1),READING FROM", complex.GetLine()}, read);
    ASSERT_EQ(read.size(), 2u);
    auto* wiring = dynamic_cast<CRefInPouNumberedComplex*>(read[1].get());
    ASSERT_NE(wiring, nullptr);
    EXPECT_EQ(wiring->GetNumberedText(), "2(RACK)1(DO4)0");

    read.clear();
    // The unknown tag in the second line ends the reading: the first record stays, and the valid
    // third line is not reached.
    ParseReferenceLines({"<ST>,(C,R,P):(1)", "<XX>,(C,R,P):(2)", "<ST>,(C,R,P):(3)"}, read);
    EXPECT_EQ(read.size(), 1u);
    read.clear();
    EXPECT_TRUE(ParseReferenceLines({}, read));
    EXPECT_TRUE(read.empty());
}

}  // namespace
