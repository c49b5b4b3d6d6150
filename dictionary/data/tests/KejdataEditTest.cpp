// Editing the sample's rows and saving them: order numbers, undo and redo,
// paste with renaming and the clipboard text.
#include <algorithm>
#include <string>

#include "dictionary/data/tests/KejdataTestSupport.h"
#include "platform/testsupport/LinearGrowth.h"

namespace kejtest {
namespace {

using Strings = std::vector<std::string>;

class KejdataEditTest : public SampleTest {
protected:
    // The values of a new global variable `name` of the selected node.
    std::unique_ptr<KejdataCObList> NewValues(Kejdata_CList& list, const std::string& name) {
        auto values = std::make_unique<KejdataCObList>();
        list.CreateEmptyValue(*values);
        list.SetDefaultValue(*values);
        values->Column(2)->m_strText = name;
        return values;
    }
    std::string StoredOrder(const std::string& name) {
        return Query("SELECT [Order] FROM Symbols WHERE Name = '" + name + "'");
    }
    std::string StoredComment(const std::string& name) {
        return Query("SELECT SingleTextLine FROM Symbols WHERE Name = '" + name + "'");
    }
};

TEST_F(KejdataEditTest, TheFirstSaveRenumbersTheOrderInStepsOf100) {
    Tree();
    Select("Counter");
    // The sample numbers the globals 1, 2, 3 and the local 1; the resource's
    // list holds the globals first, then the program's local.
    EXPECT_EQ(StoredOrder("Count"), "1");
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Count", "100"}, {"MaxCount", "200"}, {"Wrapped", "300"}, {"Increment", "400"}};
    for (const auto& [name, order] : expected) EXPECT_EQ(StoredOrder(name), order) << name;
    // The save posts its end to the views.
    EXPECT_EQ(document_.notes.back().message, KEJDATA_MSG_TREE_SAVED);
}

TEST_F(KejdataEditTest, AnInsertedRowKeepsItsPlaceAfterSavingAndReopening) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    ASSERT_EQ(Names(list), (Strings{"Count", "MaxCount", "Wrapped"}));
    auto values = NewValues(list, "Speed");
    Ruk_CRowInfo* row = list.CreateRowInfo(values.get(), 1, 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_cEditState, RUK_ROW_WRITE_NEW);
    EXPECT_EQ(Names(list), (Strings{"Count", "Speed", "MaxCount", "Wrapped"}));
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);

    Tree();
    Kejdata_CList& reopened = Select("Global variables", "Res1", "Global variables");
    EXPECT_EQ(Names(reopened), (Strings{"Count", "Speed", "MaxCount", "Wrapped"}));
    EXPECT_EQ(StoredOrder("Speed"), "200");
}

TEST_F(KejdataEditTest, InsertingKeepsTheOrderNumbersIncreasing) {
    Tree();
    // All variables shows every row of the resource's list.
    Kejdata_CList& list = Select("All variables", "Res1", "All variables");
    auto set = [&](const std::vector<int32_t>& orders) {
        const auto& rows = list.GetRowList();
        ASSERT_EQ(rows.size(), orders.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i]->m_Cells[static_cast<size_t>(list.OrderColumn() - 1)]->m_lValue = orders[i];
    };
    auto orders = [&] {
        std::vector<int32_t> out;
        for (Ruk_CRowInfo* row : list.GetRowList()) out.push_back(Order(list, row));
        return out;
    };
    struct Case {
        std::vector<int32_t> before;
        int32_t position;
        std::vector<int32_t> after;  // the new row at `position`
    };
    // Res1 holds ten variables: its three globals and the locals of its
    // programs (Counter one, Fill and Filling two each, Main two).
    const std::vector<Case> cases = {
        // a free number: nothing else moves
        {{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}, 1,
         {100, 101, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
        // colliding numbers move on
        {{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, 1,
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}},
        // out of order: everything renumbered
        {{100, 50, 300, 400, 500, 600, 700, 800, 900, 1000}, 1,
         {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}},
        // appended after the last
        {{100, 200, 300, 400, 500, 600, 700, 800, 900, 1300}, 10,
         {100, 200, 300, 400, 500, 600, 700, 800, 900, 1300, 1400}},
    };
    int n = 0;
    for (const auto& c : cases) {
        Select("All variables", "Res1", "All variables");
        set(c.before);
        auto values = NewValues(list, "New" + std::to_string(n++));
        Ruk_CRowInfo* row = list.CreateRowInfo(values.get(), c.position, 1);
        EXPECT_EQ(orders(), c.after) << c.position;
        EXPECT_EQ(list.GetRowList()[static_cast<size_t>(c.position)], row);
    }
}

TEST_F(KejdataEditTest, AMovedRowKeepsItsNewPlaceAfterSaving) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    document_.notes.clear();
    list.ChangeOrderLine(Row(list, "Wrapped"), 0, 0);
    EXPECT_EQ(Names(list), (Strings{"Wrapped", "Count", "MaxCount"}));
    // The move is announced as a removal and an insertion at its place.
    EXPECT_EQ(document_.Messages(), (std::vector<uint32_t>{KEJDATA_MSG_REMOVE_ROW, KEJDATA_MSG_ADD_ROW, KEJDATA_MSG_REDRAW}));
    EXPECT_EQ(document_.notes[1].wParam, 0);
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    Tree();
    EXPECT_EQ(Names(Select("Global variables", "Res1", "Global variables")), (Strings{"Wrapped", "Count", "MaxCount"}));
    // Moving a row down: the target counts without the moved row.
    Kejdata_CList& again = tree_->GetList();
    again.ChangeOrderLine(Row(again, "Wrapped"), 3, 0);
    EXPECT_EQ(Names(again), (Strings{"Count", "MaxCount", "Wrapped"}));
}

// A drop of several rows moves them in one walk of the list to the place
// the moves one by one give them, with the same order numbers and flags;
// rows taken from above and below the target alike land before it.
TEST_F(KejdataEditTest, MovingRowsTogetherPlacesThemAsMovingThemOneByOne) {
    struct Case {
        std::vector<int32_t> orders;  // of the ten rows of All variables
        std::vector<size_t> dragged;  // indexes, in drag order
        int32_t position;
        bool sameNumbers = true;
    };
    const std::vector<int32_t> spaced = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    const std::vector<Case> cases = {
        {spaced, {0, 1}, 4},                                                // from above
        {spaced, {6, 8, 9}, 2},                                             // from below
        {spaced, {3, 1}, 0},                                                // to the top
        {spaced, {2, 5}, 10},                                               // to the end
        {{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {7, 8}, 2},    // numbers collide
        {{100, 200, 300, 301, 302, 600, 700, 800, 900, 1000}, {0, 1}, 3},  // numbers collide from above
        // out of order: the list is renumbered, one by one already at the
        // first move, together at the end, so only the order is compared
        {{100, 200, 50, 400, 500, 600, 700, 800, 900, 1000}, {6, 7}, 2, false},
    };
    struct State {
        Strings names;
        std::vector<int32_t> orders;
        std::vector<int> changed;
        // Each row's name and number, a star when its number is to be stored.
        std::string Text() const {
            std::string text;
            for (size_t i = 0; i < names.size(); ++i)
                text += names[i] + ' ' + std::to_string(orders[i]) + (changed[i] ? "* " : " ");
            return text;
        }
    };
    const auto run = [&](const Case& c, bool together) {
        Tree();
        Kejdata_CList& list = Select("All variables", "Res1", "All variables");
        std::vector<Ruk_CRowInfo*> rows = list.GetRowList();
        EXPECT_EQ(rows.size(), c.orders.size());
        for (size_t i = 0; i < rows.size() && i < c.orders.size(); ++i) {
            rows[i]->m_Cells[static_cast<size_t>(list.OrderColumn() - 1)]->m_lValue = c.orders[i];
            rows[i]->m_bOrderChanged = 0;
        }
        std::vector<Ruk_CRowInfo*> dragged;
        for (size_t i : c.dragged) dragged.push_back(rows[i]);
        if (together) {
            list.ChangeOrderLines(dragged, c.position);
        } else {
            for (size_t k = 0; k < dragged.size(); ++k)
                list.ChangeOrderLine(dragged[k], c.position, static_cast<int32_t>(k));
        }
        State state;
        for (Ruk_CRowInfo* row : list.GetRowList()) {
            state.names.push_back(row->GetFieldStringValue(1));
            state.orders.push_back(Order(list, row));
            state.changed.push_back(row->m_bOrderChanged);
        }
        return state;
    };
    for (const Case& c : cases) {
        const State one = run(c, false), together = run(c, true);
        if (c.sameNumbers) {
            EXPECT_EQ(together.Text(), one.Text()) << "case at " << c.position;
        } else {
            EXPECT_EQ(together.names, one.names) << "case at " << c.position;
            for (size_t i = 1; i < together.orders.size(); ++i) EXPECT_LT(together.orders[i - 1], together.orders[i]);
        }
    }
    // Rows from above and from below the target: all before it, in drag
    // order (one by one, the row from below went after the target).
    const State mixed = run({spaced, {8, 1}, 4}, true);
    const State spacedState = run({spaced, {}, 0}, true);
    Strings expected = spacedState.names;
    const std::string below = expected[8], above = expected[1], target = expected[4];
    expected.erase(expected.begin() + 8);
    expected.erase(expected.begin() + 1);
    const auto at = std::find(expected.begin(), expected.end(), target);
    expected.insert(at, {below, above});
    EXPECT_EQ(mixed.names, expected);
    for (size_t i = 1; i < mixed.orders.size(); ++i) EXPECT_LT(mixed.orders[i - 1], mixed.orders[i]);
    // One notification for the whole move.
    Kejdata_CList& list = Select("All variables", "Res1", "All variables");
    document_.notes.clear();
    list.ChangeOrderLines({list.GetRowList()[0], list.GetRowList()[1]}, 5);
    EXPECT_EQ(document_.Messages(), (std::vector<uint32_t>{KEJDATA_MSG_ROWS_ADDED}));
}

// At the save of the array types, an array type whose element type is a
// deleted array type loses its element type (exact names only), in a time
// that grows with the rows, not with rows times deleted rows.
TEST_F(KejdataEditTest, ElementTypesOfDeletedArraysAreEmptiedInLinearTime) {
    Tree(KEJDATA_TAB_TYPES);
    Ruk_CNodeTree* arrays = nullptr;
    for (auto* node : tree_->GetNodes().OfType<Ruk_CNodeTree>())
        if (node->m_strGridSource == "Array types") arrays = node;
    ASSERT_NE(arrays, nullptr);
    tree_->ChangeSel(arrays, KEJDATA_TAB_TYPES, 1);
    Kejdata_CList& list = tree_->GetList();
    ASSERT_TRUE(list.IsArray());
    // `count` array types A0, A1, ...: the even ones deleted, each odd one
    // of the element type of the one before it.
    const auto fill = [&](int count, const std::vector<std::string>& elements) {
        Ruk_CObList rows;
        for (int i = 0; i < count; ++i) {
            auto row = std::make_unique<Ruk_CRowInfo>();
            for (int c = 1; c <= 7; ++c) row->AddCell(std::make_unique<Ruk_CFieldValue>());
            row->m_Cells[1]->m_strValue = "A" + std::to_string(i);
            row->m_Cells[2]->m_strValue = i < static_cast<int>(elements.size()) ? elements[static_cast<size_t>(i)]
                                                                                : "A" + std::to_string(i - 1);
            if (i % 2 == 0) row->m_cEditState = RUK_ROW_DELETE;
            rows.AddTail(std::move(row));
        }
        list.SetRowList(rows);
    };
    const auto elements = [&] {
        Strings out;
        for (const auto& item : list.GetAllRows())
            out.push_back(static_cast<Ruk_CRowInfo*>(item.get())->m_Cells[2]->m_strValue);
        return out;
    };
    fill(6, {"DINT", "A0", "A1", "a2", "A4", "A4"});
    list._ClearElementTypesOfDeletedArrays();
    // A deleted row keeps its own; "a2" differs from "A2" by case.
    EXPECT_EQ(elements(), (Strings{"DINT", "", "A1", "a2", "A4", ""}));
    plat::testsupport::ExpectLinearGrowth(
        [&](int count) {
            fill(count, {});
            const double seconds = plat::testsupport::SecondsOf([&] { list._ClearElementTypesOfDeletedArrays(); });
            EXPECT_EQ(elements()[1], "");
            return seconds;
        },
        4000);
}

TEST_F(KejdataEditTest, UndoAndRedoRestoreEachStateAndASaveEmptiesTheStacks) {
    Tree();
    Kejdata_CList& list = Select("Counter");
    Ruk_CRowInfo* count = Row(list, "Count");
    ASSERT_NE(count, nullptr);
    auto comment = [&] { return list.GetRowData(count)->Column(15)->m_strText; };
    const std::string original = comment();
    EXPECT_EQ(original, "Current count");
    for (const char* text : {"first", "second"}) {
        auto values = list.GetRowData(count);
        values->Column(15)->m_strText = text;
        list.ModifyRow(count, *values, 1, 0);
    }
    Kejdata_CUndoRedo& stacks = tree_->GetUndoRedo();
    EXPECT_EQ(comment(), "second");
    EXPECT_EQ(count->m_cEditState, RUK_ROW_WRITE);
    EXPECT_EQ(stacks.Undo(), 1);
    EXPECT_EQ(comment(), "first");
    EXPECT_EQ(stacks.Undo(), 0);
    EXPECT_EQ(comment(), original);
    EXPECT_EQ(stacks.CanUndo(), 0);
    EXPECT_EQ(stacks.Redo(), 1);
    EXPECT_EQ(comment(), "first");
    EXPECT_EQ(stacks.Redo(), 0);
    EXPECT_EQ(comment(), "second");
    EXPECT_EQ(stacks.CanRedo(), 0);
    // Undo once more, then save: the database holds the state shown, and
    // neither stack keeps a command.
    stacks.Undo();
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(stacks.CanUndo(), 0);
    EXPECT_EQ(stacks.CanRedo(), 0);
    EXPECT_EQ(StoredComment("Count"), "first");
}

TEST_F(KejdataEditTest, UndoingAnAddDeletesTheRowAndRedoShowsItAgain) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    auto values = NewValues(list, "Speed");
    Ruk_CRowInfo* row = list.CreateRowInfo(values.get(), 0, 0);
    Kejdata_CUndoRedo& stacks = tree_->GetUndoRedo();
    stacks.Undo();
    EXPECT_EQ(row->m_cEditState, RUK_ROW_DELETE);
    EXPECT_EQ(Names(list), (Strings{"Count", "MaxCount", "Wrapped"}));
    stacks.Redo();
    EXPECT_EQ(row->m_cEditState, RUK_ROW_WRITE);
    EXPECT_EQ(Names(list), (Strings{"Speed", "Count", "MaxCount", "Wrapped"}));
    // A new command after an undo keeps the undone one for redo.
    stacks.Undo();
    auto more = NewValues(list, "Other");
    list.CreateRowInfo(more.get(), 0, 0);
    EXPECT_EQ(stacks.CanRedo(), 1);
}

TEST_F(KejdataEditTest, PasteGivesAFreeNameAndACommentKeepsItsLineEnds) {
    const std::string comment = "first line\r\nsecond\tline \\ end";
    ProjectSql("INSERT INTO Symbols (Name, RefVarInstance, RefResourcePOU, RefScope, RefDefType, RefAttribute, "
               "RefDirection, SingleTextLine, Wiring, [Order]) VALUES "
               "('A', 1, 1, 1, 1, 3, 3, '" + comment + "', '%IX0.0', 4), ('CopyOfA', 1, 1, 1, 1, 3, 3, '', '', 5), "
               "('CopyOfA1', 1, 1, 1, 1, 3, 3, '', '', 6)");
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    Ruk_CRowInfo* a = Row(list, "A");
    ASSERT_NE(a, nullptr);
    auto values = list.GetRowData(a);
    const int32_t key = values->Column(1)->m_lValue;
    const std::string line = Kejdata_CList::FormatClipboardLine(key, *values);
    // One line per record: no line feed and no carriage return of the
    // comment inside it (the cells end with the only carriage returns).
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("first line\\r\\nsecond\\tline \\\\ end\r"), std::string::npos);

    Kejdata_CopiedNames copied;
    list.Paste({line}, 1, &copied);
    Ruk_CRowInfo* pasted = Row(list, "CopyOfA2");
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Names(list)[1], "CopyOfA2");
    EXPECT_EQ(list.CellText(*pasted, 15), comment);
    EXPECT_EQ(list.CellText(*pasted, 13), "");  // the wiring is not pasted
    EXPECT_EQ(copied, (Kejdata_CopiedNames{{"CopyOfA2", key}}));
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
    ASSERT_EQ(tree_->SaveChangesInDataBase(), 0);
    EXPECT_EQ(StoredComment("CopyOfA2"), comment);
}

// Lines another program put on the clipboard: only lines with one value per
// column make rows; the others are passed over and the save still works.
TEST_F(KejdataEditTest, PasteTakesOnlyLinesWithAValuePerColumn) {
    Tree();
    Kejdata_CList& list = Select("Global variables", "Res1", "Global variables");
    auto values = list.GetRowData(Row(list, "Count"));
    const std::string good = Kejdata_CList::FormatClipboardLine(1, *values);
    std::string tooMany = good;
    for (int i = 0; i < 200; ++i) tooMany += "0\t1\t0\t0\tX" + std::to_string(i) + "\r";
    const std::string tooFew = good.substr(0, good.find('\r', good.find('\r') + 1) + 1);
    list.Paste({"garbage", "5\rOnly", "\r", tooFew, tooMany, good}, 0, nullptr);
    EXPECT_EQ(Names(list), (Strings{"CopyOfCount", "Count", "MaxCount", "Wrapped"}));
    EXPECT_EQ(list.GetRowList().size(), 4u);
    EXPECT_EQ(tree_->SaveChangesInDataBase(), 0);
}

TEST(KejdataClipboardText, EscapingRoundTrips) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a\r\nb", "a\\r\\nb"},
        {"tab\there", "tab\\there"},
        {"C:\\new", "C:\\\\new"},
        {"\\n", "\\\\n"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(Kejdata_CList::EscapeClipboardText(text), escaped);
        EXPECT_EQ(Kejdata_CList::UnescapeClipboardText(escaped), text);
    }
    // A lone escape at the end and an unknown pair stay as they are.
    EXPECT_EQ(Kejdata_CList::UnescapeClipboardText("a\\"), "a\\");
    EXPECT_EQ(Kejdata_CList::UnescapeClipboardText("a\\x"), "a\\x");
}

TEST(KejdataClipboardText, AValueLineReadsItsFieldsFromTheLeft) {
    KejdataCObList values;
    // The key, then a full cell, an empty cell (skipped), a cell with two
    // fields only, and a text that holds an escaped tab.
    const int32_t key = Kejdata_CList::ParseClipboardLine("812\r7\t0\t1\t300\tName\r\r5\tText\r0\t1\t0\t0\ta\\tb\r", values);
    EXPECT_EQ(key, 812);
    ASSERT_EQ(values.GetCount(), 3u);
    EXPECT_EQ(values.GetAt(0)->m_lValue, 7);
    EXPECT_EQ(values.GetAt(0)->m_bEnabled, 0);
    EXPECT_EQ(values.GetAt(0)->m_bHidden, 1);
    EXPECT_EQ(values.GetAt(0)->m_bMark, 300 & 0xFF);
    EXPECT_EQ(values.GetAt(0)->m_strText, "Name");
    EXPECT_EQ(values.GetAt(1)->m_lValue, 5);
    EXPECT_EQ(values.GetAt(1)->m_bEnabled, 1);  // the default
    EXPECT_EQ(values.GetAt(1)->m_strText, "Text");
    EXPECT_EQ(values.GetAt(2)->m_strText, "a\tb");
}

}  // namespace
}  // namespace kejtest

namespace kejtest {
namespace {

TEST(KejdataDimension, BoundsAreReadOneRangeAtATime) {
    struct Case {
        std::string text;
        size_t start;
        int32_t lower, upper;
        int last;
        size_t end;
    };
    const std::vector<Case> cases = {
        {"1..10]", 0, 1, 10, 1, 5},           // the last range: left on "]"
        {"0..3,2..5]", 0, 0, 3, 0, 5},        // another follows: past the ","
        {"0..3,2..5]", 5, 2, 5, 1, 9},
        {"..]", 0, 0, 0, 1, 2},               // missing numbers read 0
        {"99999999999..1]", 0, INT32_MAX, 1, 1, 14},  // too many digits: the largest number
    };
    for (const auto& c : cases) {
        int32_t lower = -1, upper = -1;
        size_t position = c.start;
        EXPECT_EQ(Kejdata_CList::RetrieveDimension(c.text, lower, upper, position), c.last) << c.text;
        EXPECT_EQ(lower, c.lower) << c.text;
        EXPECT_EQ(upper, c.upper) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
}

}  // namespace
}  // namespace kejtest
