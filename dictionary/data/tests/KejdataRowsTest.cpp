// Row operations on the sample: the row dialog's add and modify paths, the
// writing rules of a variable's cells, duplicate, replace and renumber.
#include "dictionary/data/tests/KejdataTestSupport.h"

#include <algorithm>
#include <memory>
#include <tuple>

namespace kejtest {
namespace {

using Strings = std::vector<std::string>;

class KejdataRowsTest : public SampleTest {
protected:
    // Makes the sample's timer an instance of the project's own function
    // block Motor of Res2 (the names the list knows as function blocks are
    // the project's and the attached libraries').
    void MotorBlock() {
        ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) "
                   "VALUES (300, 'Motor', 2, 3, 2, 2)");
        ProjectSql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (300, 0)");
        ProjectSql("UPDATE Symbols SET RefDefType = 300 WHERE Name = 'BlinkTimer'");
    }
    // The shown column number of a real column.
    static int Shown(Kejdata_CList& list, int column) {
        for (int k = 1; k <= 40; ++k)
            if (list._SearchRealIndexOfColumn(k) == column) return k;
        return 0;
    }
    size_t Count(uint32_t message) const {
        size_t n = 0;
        for (const auto& note : document_.notes) n += note.message == message;
        return n;
    }
};

TEST_F(KejdataRowsTest, TheRowDialogAddsOnOkAndChangesNothingOnCancel) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    dialogs_.next = [](const Kejdata_SDialogArgs& args) {
        // An added row: no old cells, the defaults of a global variable.
        EXPECT_EQ(args.oldCells, nullptr);
        EXPECT_EQ(args.values->Column(4)->m_strText, "BOOL");
        EXPECT_EQ(args.values->Column(10)->m_strText, "Global");
        EXPECT_EQ(args.values->Column(13)->m_bEnabled, 0);  // wiring
        args.values->Column(2)->m_strText = "Speed";
        return 1;
    };
    document_.notes.clear();
    ASSERT_EQ(list.AddLine(1), 1);
    EXPECT_EQ(dialogs_.kinds, (std::vector<Kejdata_EDialog>{KEJDATA_DLG_ROW}));
    EXPECT_EQ(Names(list), (Strings{"Count", "Speed", "MaxCount", "Wrapped"}));
    EXPECT_EQ(Row(list, "Speed")->m_cEditState, RUK_ROW_WRITE_NEW);
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
    EXPECT_EQ(Count(KEJDATA_MSG_ADD_ROW), 1u);
    EXPECT_EQ(Count(KEJDATA_MSG_REDRAW), 1u);

    // Modifying the new row keeps it new; a cancelled dialog changes nothing.
    dialogs_.next = [](const Kejdata_SDialogArgs& args) {
        EXPECT_NE(args.oldCells, nullptr);
        args.values->Column(15)->m_strText = "typed";
        return 1;
    };
    list.ModifyLine(Row(list, "Speed"));
    EXPECT_EQ(list.CellText(*Row(list, "Speed"), 15), "typed");
    EXPECT_EQ(Row(list, "Speed")->m_cEditState, RUK_ROW_WRITE_NEW);
    dialogs_.next = [](const Kejdata_SDialogArgs& args) {
        args.values->Column(15)->m_strText = "dropped";
        return 2;
    };
    list.ModifyLine(Row(list, "Count"));
    EXPECT_EQ(list.CellText(*Row(list, "Count"), 15), "Current count");
    EXPECT_EQ(Row(list, "Count")->m_cEditState, RUK_ROW_UNCHANGED);
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 2u);
}

TEST_F(KejdataRowsTest, TheTypeDialogRecordsOnlyAReportedChange) {
    Tree();
    Kejdata_CList& list = Select("Counter");
    dialogs_.next = [](const Kejdata_SDialogArgs& args) {
        args.values->Column(4)->m_strText = "DINT";
        return 1;
    };
    dialogs_.resultFlag = 0;
    list.ModifyLine(nullptr, Row(list, "Wrapped"), 1, Kejdata_SRect{}, 0);
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 0u);
    EXPECT_EQ(list.CellText(*Row(list, "Wrapped"), 4), "BOOL");
    dialogs_.resultFlag = 1;
    list.ModifyLine(nullptr, Row(list, "Wrapped"), 1, Kejdata_SRect{}, 0);
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
    EXPECT_EQ(list.CellText(*Row(list, "Wrapped"), 4), "DINT");
    EXPECT_EQ(Row(list, "Wrapped")->m_cEditState, RUK_ROW_WRITE);
}

// A variable the row dialog adds is stored with the checksums of its type
// and element count, so that its initial value reads back as entered for it.
TEST_F(KejdataRowsTest, AVariableTheRowDialogAddsIsStoredWithItsTypesChecksums) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    dialogs_.next = [](const Kejdata_SDialogArgs& args) {
        args.values->Column(2)->m_strText = "Speed";
        args.values->Column(4)->m_strText = "DINT";
        args.values->Column(6)->m_strText = "7";
        return 1;
    };
    ASSERT_EQ(list.AddLine(1), 1);
    EXPECT_EQ(Row(list, "Speed")->m_bNewRow, 1);
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    const int32_t dint = server_->GetCRCOfATypeOrFB(3, 0, 1);
    ASSERT_NE(dint, 0);
    EXPECT_EQ(Query("SELECT CRCInitValueType || ',' || CRCInitValueDim || ',' || InitialValue FROM Symbols "
                    "WHERE Name = 'Speed'"),
              std::to_string(dint) + ",1,7");
}

// The type dialog's OK on the variables tab asks the server to recompute the
// variable's checksums (both recompute flags) exactly when it leaves the
// variable without an initial value; a row the list makes has the first set.
TEST_F(KejdataRowsTest, TheTypeDialogSetsBothRecomputeFlagsOnlyForAnEmptyInitialValue) {
    const Ruk_CRowInfo fresh;
    EXPECT_EQ(fresh.m_bNewRow, 0);
    EXPECT_EQ(fresh.m_bNewRow2, 1);
    Tree();
    Kejdata_CList& list = Select("Counter");
    const struct {
        const char* initial;
        int32_t flags;
    } cases[] = {{"", 1}, {"5", 0}, {"", 1}};
    dialogs_.resultFlag = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        Ruk_CRowInfo* row = Row(list, "Wrapped");
        row->m_bNewRow = 1 - c.flags;
        row->m_bNewRow2 = 1 - c.flags;
        dialogs_.next = [&c](const Kejdata_SDialogArgs& args) {
            args.values->Column(6)->m_strText = c.initial;
            return 1;
        };
        list.ModifyLine(nullptr, row, 1, Kejdata_SRect{}, 0);
        EXPECT_EQ(list.CellText(*row, 6), c.initial);
        EXPECT_EQ(row->m_bNewRow, c.flags);
        EXPECT_EQ(row->m_bNewRow2, c.flags);
    }
    auto values = list.GetRowData(Row(list, "Wrapped"));
    values->Column(2)->m_strText = "Added";
    Ruk_CRowInfo* added = list.CreateRowInfo(values.get(), 1, 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_bNewRow, 1);
    EXPECT_EQ(added->m_bNewRow2, 1);
}

TEST_F(KejdataRowsTest, WritingAVariableFollowsTheRulesOfItsCells) {
    Tree();
    Kejdata_CList& list = Select("Counter");
    Ruk_CRowInfo* count = Row(list, "Count");
    struct Case {
        int column;
        std::string text;
        int32_t value;
        std::string cellText;
        int32_t cellInteger;
    };
    const std::vector<Case> cases = {
        {3, "12abc", 0, "12abc", 12},      // a text starting with a number gives it
        {3, "abc", 77, "abc", 77},         // else the value's integer
        {3, "", 77, "", 0},                // an empty text gives 0
        {10, "Nowhere", 0, "Global", 0},   // a scope the column does not offer
    };
    for (const auto& c : cases) {
        auto values = list.GetRowData(count);
        values->Column(c.column)->m_strText = c.text;
        values->Column(c.column)->m_lValue = c.value;
        list.SetInfoInRowList(*values, *count, 0);
        EXPECT_EQ(list.CellText(*count, c.column), c.cellText) << c.text;
        EXPECT_EQ(count->m_Cells[static_cast<size_t>(c.column - 1)]->m_lValue, c.cellInteger) << c.text;
    }
}

TEST_F(KejdataRowsTest, AnInstanceOfAFunctionBlockIsNeverRetained) {
    MotorBlock();
    Tree();
    Kejdata_CList& list = Select("Blinker", "Res2");
    const auto& blocks = tree_->GetFunctionBlockNames();
    ASSERT_NE(std::find(blocks.begin(), blocks.end(), "Motor"), blocks.end());
    Ruk_CRowInfo* timer = Row(list, "BlinkTimer");
    ASSERT_NE(timer, nullptr);
    auto values = list.GetRowData(timer);
    values->Column(12)->m_strText = "Yes";
    list.SetInfoInRowList(*values, *timer, 0);
    EXPECT_EQ(list.CellText(*timer, 12), "No");
    EXPECT_EQ(timer->m_Cells[1]->m_bInstance, 1);  // the name cell is marked
}

// A list filled from one row after another holds each time what a new list
// of that row would: nothing is left from the row before (an instance of a
// block next to plain variables, in both orders), and a row the list does
// not hold gives no values.
TEST_F(KejdataRowsTest, AReusedValueListHoldsOnlyTheRowItWasFilledFrom) {
    MotorBlock();
    Tree();
    Kejdata_CList& list = Select("Blinker", "Res2");
    std::vector<Ruk_CRowInfo*> rows = list.GetRowList();
    ASSERT_GE(rows.size(), 2u);
    ASSERT_NE(std::find(rows.begin(), rows.end(), Row(list, "BlinkTimer")), rows.end());
    std::vector<Ruk_CRowInfo*> backwards(rows.rbegin(), rows.rend());
    rows.insert(rows.end(), backwards.begin(), backwards.end());
    KejdataCObList reused;
    for (Ruk_CRowInfo* row : rows) {
        SCOPED_TRACE(list.CellText(*row, 2));
        std::unique_ptr<KejdataCObList> fresh = list.GetRowData(row);
        ASSERT_EQ(list.FillRowData(row, reused), fresh != nullptr);
        if (!fresh) continue;
        ASSERT_EQ(reused.GetCount(), fresh->GetCount());
        for (size_t i = 0; i < fresh->GetCount(); ++i) {
            const Kejdata_CValue& a = *reused.GetAt(i);
            const Kejdata_CValue& b = *fresh->GetAt(i);
            EXPECT_EQ(std::tie(a.m_strText, a.m_lValue, a.m_bEnabled, a.m_bHidden, a.m_bMark),
                      std::tie(b.m_strText, b.m_lValue, b.m_bEnabled, b.m_bHidden, b.m_bMark))
                << "column " << i + 1;
        }
    }
    Ruk_CRowInfo stranger;
    EXPECT_TRUE(list.FillRowData(&stranger, reused));
    EXPECT_TRUE(reused.IsEmpty());
}

TEST_F(KejdataRowsTest, AnEmptyChoiceCellReadsFourQuestionMarks) {
    // No attribute at all: the cell of a column with choices has neither a
    // text nor a number to show.
    ProjectSql("UPDATE Symbols SET RefAttribute = 0 WHERE Name = 'Count'");
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    Ruk_CRowInfo* count = Row(list, "Count");
    Ruk_CRowInfo* maxCount = Row(list, "MaxCount");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(maxCount, nullptr);
    EXPECT_EQ(list.GetRowData(count)->Column(9)->m_strText, "????");
    const std::string other = list.GetRowData(maxCount)->Column(9)->m_strText;
    EXPECT_NE(other, "????");
    EXPECT_FALSE(other.empty());
}

TEST_F(KejdataRowsTest, DuplicateCountsNamesAndAddresses) {
    ProjectSql("UPDATE Symbols SET UserAddress = '1F' WHERE Name = 'Count'");
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    Ruk_CRowInfo* count = Row(list, "Count");
    const int32_t key = count->m_Cells[0]->m_lValue;
    Kejdata_CopiedNames copied;
    EXPECT_EQ(list.Duplicate(count, 1, 3, 1, &copied), 0);
    EXPECT_EQ(Names(list), (Strings{"Count", "Count1", "Count2", "Count3", "MaxCount", "Wrapped"}));
    const Strings addresses = {list.CellText(*Row(list, "Count1"), 14), list.CellText(*Row(list, "Count2"), 14),
                               list.CellText(*Row(list, "Count3"), 14)};
    EXPECT_EQ(addresses, (Strings{"20", "21", "22"}));
    // The key of a duplicate carries the scope, also "Global".
    EXPECT_EQ(copied, (Kejdata_CopiedNames{{"Count@Global", key}}));
    EXPECT_EQ(Count(KEJDATA_MSG_ADD_ROW_NO_SELECT), 3u);
    // An empty range makes no copy but still records a command.
    EXPECT_EQ(list.Duplicate(count, 5, 3, 0, nullptr), 0);
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 2u);
    EXPECT_EQ(Names(list).size(), 6u);
    // A range beyond the limit makes nothing and records nothing: the whole
    // number range, and one number too many.
    for (const auto& [first, last] : {std::pair<int32_t, int32_t>{0, INT32_MAX},
                                      {1, static_cast<int32_t>(Kejdata_CList::kMaxDuplicates) + 1}}) {
        EXPECT_EQ(list.Duplicate(count, first, last, 0, nullptr), 0);
        EXPECT_EQ(Names(list).size(), 6u) << last;
        EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 2u) << last;
    }
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(Query("SELECT UserAddress FROM Symbols WHERE Name = 'Count3'"), "22");
}

TEST_F(KejdataRowsTest, ReplaceChangesTheFirstOccurrenceAndReplaceAllWholeTexts) {
    ProjectSql("UPDATE Symbols SET SingleTextLine = 'MinInput' WHERE Name = 'Count'");
    ProjectSql("UPDATE Symbols SET SingleTextLine = 'in' WHERE Name = 'MaxCount'");
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    const int comment = Shown(list, 15);
    ASSERT_GT(comment, 0);
    EXPECT_EQ(list.Replace(Row(list, "Count"), comment, "out", "IN"), 0);
    EXPECT_EQ(list.CellText(*Row(list, "Count"), 15), "MoutInput");
    EXPECT_EQ(Row(list, "Count")->m_cEditState, RUK_ROW_WRITE);
    // Only the comment that is the whole searched text changes.
    ASSERT_EQ(list.GetRowList().size(), 3u);
    EXPECT_EQ(list.ReplaceAll("in", "IN!", 1, 1), 0);
    EXPECT_EQ(list.CellText(*Row(list, "MaxCount"), 15), "IN!");
    EXPECT_EQ(list.CellText(*Row(list, "Count"), 15), "MoutInput");
    EXPECT_EQ(list.CellText(*Row(list, "Wrapped"), 15), "The count has reached the limit once");
    // Replacements are not recorded.
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 0u);
}

TEST_F(KejdataRowsTest, RenumberingSkipsInstancesOfFunctionBlocks) {
    MotorBlock();
    Tree();
    Kejdata_CList& list = Select("Blinker", "Res2");
    Ruk_CRowInfo* lamp = Row(list, "Lamp");
    Ruk_CRowInfo* timer = Row(list, "BlinkTimer");
    Ruk_CRowInfo* period = Row(list, "Period");
    list.RenumberAddress({lamp, timer, period}, 10);
    EXPECT_EQ(list.CellText(*lamp, 14), "A");
    EXPECT_EQ(list.CellText(*timer, 14), "");
    EXPECT_EQ(list.CellText(*period, 14), "B");
    // Undo gives the addresses back.
    tree_->GetUndoRedo().Undo();
    EXPECT_EQ(list.CellText(*lamp, 14), "");
    EXPECT_EQ(list.CellText(*period, 14), "");
}

TEST_F(KejdataRowsTest, SortingRenumbersAndDeletedRowsComeBackOnUndo) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    list.Sort(1, 1);  // the name column, descending
    EXPECT_EQ(Names(list), (Strings{"Wrapped", "MaxCount", "Count"}));
    std::vector<int32_t> orders;
    for (Ruk_CRowInfo* row : list.GetRowList()) orders.push_back(Order(list, row));
    // The list also holds the locals of the resource's programs, sorted
    // among them: Start and Pump twice (Fill's and Filling's) between
    // Wrapped and MaxCount, Level twice, Lamp and Increment between MaxCount
    // and Count. Ten rows: 100 to 1000.
    EXPECT_EQ(orders, (std::vector<int32_t>{100, 500, 1000}));
    ASSERT_EQ(list.DeleteLine({Row(list, "MaxCount")}, 1), 1);
    EXPECT_EQ(Names(list), (Strings{"Wrapped", "Count"}));
    tree_->GetUndoRedo().Undo();
    EXPECT_EQ(Names(list), (Strings{"Wrapped", "MaxCount", "Count"}));
    EXPECT_EQ(Row(list, "MaxCount")->m_cEditState, RUK_ROW_WRITE);
}

}  // namespace
}  // namespace kejtest
