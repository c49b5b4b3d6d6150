/*
 * Checks that the list box's horizontal extent follows its widest line through adding, inserting,
 * deleting and clearing, and that tabs are measured as blanks when tab stops are on. The expected
 * widths come from the list's own font, so they do not depend on which font the platform gives.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollBar>

#include "shared/views/CHScrollListBox.h"
#include "shared/views/tests/ViewsTestSupport.h"

namespace hscroll_test {

int Plain(const QWidget& list, const char* text) { return QFontMetrics(list.font()).horizontalAdvance(text) + 3; }

TEST(HScrollListBox, ExtentFollowsTheWidestLine) {
    viewstest::App();
    CHScrollListBox list;
    const char* widest = "a rather long line of the list, wider than the box";
    const char* medium = "medium line";
    EXPECT_EQ(list.AddString("x"), 0);
    EXPECT_EQ(list.AddString(widest), 1);
    // Inserting at 0 moves the widest line from index 1 to 2, the index deleted further down.
    EXPECT_EQ(list.InsertString(0, medium), 0);
    EXPECT_EQ(list.GetHorizontalExtent(), Plain(list, widest));

    EXPECT_EQ(list.InsertString(99, "far too long to be counted, it is never added at all"), CHScrollListBox::kErr);
    EXPECT_EQ(list.GetHorizontalExtent(), Plain(list, widest));

    list.resize(120, 100);
    list.show();
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(viewstest::SaveScreenshot(list, "hscroll-list"));

    EXPECT_EQ(list.DeleteString(2), 2);  // the widest
    // With the widest gone, the extent has to come from the lines that are left.
    EXPECT_EQ(list.GetHorizontalExtent(), Plain(list, medium));
    EXPECT_EQ(list.DeleteString(7), CHScrollListBox::kErr);
    list.DeleteString(0);
    list.DeleteString(0);
    EXPECT_EQ(list.GetHorizontalExtent(), 0);

    list.AddString(widest);
    list.ResetContent();
    EXPECT_EQ(list.GetHorizontalExtent(), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST(HScrollListBox, TabStopsExpandTabsWhenMeasuring) {
    viewstest::App();
    CHScrollListBox list;
    list.SetUseTabStops(true);
    // "ab" fills two columns, so six blanks lead to column 8.
    list.AddString("ab\tc");
    // "ab" then blanks to the stop at 8 characters, then "c"; 2 pixels more.
    EXPECT_EQ(list.GetHorizontalExtent(), QFontMetrics(list.font()).horizontalAdvance("ab      c") + 2);
}

}  // namespace hscroll_test
