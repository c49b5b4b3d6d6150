// The parameters tab: the rules of event and initialisation directions, a
// function's output parameter and the local event line.
#include "dictionary/data/tests/KejdataTestSupport.h"

namespace kejtest {
namespace {

// Checks how the parameters tab rewrites, refuses or announces changes to a parameter row. SetUp
// stores a function block and a function in the sample project and then builds the tree, and each
// test selects one of the two and works on its rows. Direction changes go through Write, which
// passes an edited copy of the row's values to the list. The tests then read the cells, the
// notifications collected in document_, the message log and the undo stack.
class KejdataParametersTest : public SampleTest {
protected:
    void SetUp() override {
        SampleTest::SetUp();
        // A function block Motor (inputs Start, output Done) and a function
        // Scale (input X, output Scale) of Res1.
        ProjectSql("INSERT INTO POUs (RefPOUs, Name, RefResource, RefPOUtype, RefLanguage, [Order]) VALUES "
                   "(300, 'Motor', 1, 3, 2, 2), (301, 'Scale', 1, 2, 2, 3)");
        ProjectSql("INSERT INTO [Function blocks] (RefPOUs, RefFather) VALUES (300, 0)");
        ProjectSql("INSERT INTO Functions (RefPOUs, RefDefType) VALUES (301, 3)");
        // Direction 1 is an input and 3 an output. Scale's output carries the function's own name,
        // which makes it the function's output parameter.
        ProjectSql("INSERT INTO [Functions and FB Parameters] (RefPOUs, Name, ShortName, RefParDirection, [Order], "
                   "RefDefType, RefParamInstance) VALUES (300, 'Start', 'Start', 1, 1, 1, 1), "
                   "(300, 'Done', 'Done', 3, 2, 1, 1), (301, 'X', 'X', 1, 1, 3, 1), (301, 'Scale', 'Scale', 3, 2, 3, 1)");
        // Comes after the inserts, so that the tree is built over a project that already holds
        // Motor and Scale.
        Tree(KEJDATA_TAB_PARAMETERS);
    }
    Kejdata_CList& Block() { return Select("Motor", "Res1"); }
    // Writes the name and direction (text and reference) into the row.
    void Write(Kejdata_CList& list, Ruk_CRowInfo* row, const std::string& name, const std::string& direction,
               int32_t reference) {
        // GetRowData gives a separate value list, so the row changes only when SetInfoInRowList
        // writes it back and applies the direction rules.
        auto values = list.GetRowData(row);
        values->Column(3)->m_strText = name;
        values->Column(6)->m_strText = direction;
        values->Column(6)->m_lValue = reference;
        list.SetInfoInRowList(*values, *row, 0);
    }
    // Returns the first note with this message, whether or not its posted flag is set, or null.
    // The pointer leads into document_.notes, so a later notification or clear() can invalidate
    // it.
    const Note* Posted(uint32_t message) const {
        for (const auto& note : document_.notes)
            if (note.message == message) return &note;
        return nullptr;
    }
};

TEST_F(KejdataParametersTest, ANameOfTheLocalEventKindLocksTheWholeRow) {
    Kejdata_CList& list = Block();
    ASSERT_EQ(Names(list), (Strings{"Start", "Done"}));
    Ruk_CRowInfo* start = Row(list, "Start");
    document_.notes.clear();
    Write(list, start, "LocalEventInput_Go", "Input", 1);
    EXPECT_EQ(list.CellText(*start, 5), "LocalEventInput");
    EXPECT_EQ(list.CellText(*start, 6), "Local");
    // Column() and CellText count from 1 but m_Cells from 0, so index 5 is column 6: the direction
    // written as 1 has become 4, the reference of Local.
    EXPECT_EQ(start->m_Cells[5]->m_lValue, 4);
    EXPECT_EQ(start->IsAllFieldsReadOnly(), 1);
    EXPECT_EQ(Posted(KEJDATA_MSG_LOCAL_EVENT), nullptr);
}

TEST_F(KejdataParametersTest, AnInitialisationDirectionNamesTheParameterAndFixesItsType) {
    Kejdata_CList& list = Block();
    Ruk_CRowInfo* start = Row(list, "Start");
    document_.notes.clear();
    Write(list, start, "Start", "INIT", 7);
    EXPECT_EQ(list.CellText(*start, 3), "INIT");
    EXPECT_EQ(list.CellText(*start, 5), "USINT");
    EXPECT_EQ(start->m_Cells[4]->m_lValue, 9);
    EXPECT_EQ(list.CellText(*start, 10), "");
    EXPECT_EQ(list.CellText(*start, 11), "");
    // IsFieldReadOnly counts from 0, hence column - 1.
    for (int column : {3, 5, 6, 10, 11}) EXPECT_EQ(start->IsFieldReadOnly(column - 1), 1) << column;
    EXPECT_EQ(start->m_lRowState, 2);
    // The list control is told afterwards, with the previous name.
    const Note* note = Posted(KEJDATA_MSG_LOCAL_EVENT);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->posted);
    EXPECT_EQ(note->wParam, 0);
    EXPECT_EQ(start->m_strNote, "Start");
}

TEST_F(KejdataParametersTest, AnEventInputWithoutTheLocalEventBlockSaysSo) {
    Kejdata_CList& list = Block();
    Ruk_CRowInfo* start = Row(list, "Start");
    Write(list, start, "Start", "Event Input", 5);
    ASSERT_FALSE(install_.Messages().Entries().empty());
    EXPECT_NE(install_.Messages().Entries().back().text.find("The LocalEventInput function block is not available"),
              std::string::npos);
    // The missing block does not hold back the notification: it still arrives, with the same
    // wParam 0 as for INIT.
    ASSERT_NE(Posted(KEJDATA_MSG_LOCAL_EVENT), nullptr);
    EXPECT_EQ(Posted(KEJDATA_MSG_LOCAL_EVENT)->wParam, 0);
}

TEST_F(KejdataParametersTest, AFunctionKeepsItsOutputParameter) {
    Kejdata_CList& list = Select("Scale", "Res1");
    ASSERT_EQ(Names(list), (Strings{"X", "Scale"}));
    // The call reports 1 although only X goes; the output parameter is refused with one beep and
    // stays.
    ASSERT_EQ(list.DeleteLine({Row(list, "Scale"), Row(list, "X")}, 1), 1);
    EXPECT_EQ(host_.beeps, 1);
    EXPECT_EQ(Names(list), (Strings{"Scale"}));
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 1u);
    // Undo brings back the one row deleted.
    tree_->GetUndoRedo().Undo();
    EXPECT_EQ(Names(list), (Strings{"X", "Scale"}));
    // Neither is a pasted output parameter.
    auto out = list.GetRowData(Row(list, "Scale"));
    auto in = list.GetRowData(Row(list, "X"));
    // Of the two lines only X is pasted, and as that name is taken it becomes CopyOfX, placed
    // first.
    list.Paste({Kejdata_CList::FormatClipboardLine(1, *out), Kejdata_CList::FormatClipboardLine(2, *in)}, 0, nullptr);
    EXPECT_EQ(Names(list), (Strings{"CopyOfX", "X", "Scale"}));
}

TEST_F(KejdataParametersTest, TheLocalEventLineIsAddedAfterTheLastRow) {
    Kejdata_CList& list = Block();
    document_.notes.clear();
    ASSERT_EQ(list.AddEventLocalParamLine("LocalEventInput_Go"), 1);
    EXPECT_EQ(Names(list), (Strings{"Start", "Done", "LocalEventInput_Go"}));
    Ruk_CRowInfo* line = Row(list, "LocalEventInput_Go");
    EXPECT_EQ(list.CellText(*line, 6), "Local");
    // The added line leaves no undo command, so Undo cannot take it away.
    EXPECT_EQ(tree_->GetUndoRedo().UndoCount(), 0u);
    EXPECT_EQ(Posted(KEJDATA_MSG_REDRAW), nullptr);
}

}  // namespace
}  // namespace kejtest
