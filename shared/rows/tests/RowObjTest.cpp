// The list rows: cells out of range, children, indentation, the cell-type
// couplings and the dictionary row's bound and debugger names.
#include <gtest/gtest.h>

#include "shared/rows/CDicRowObj.h"
#include "shared/rows/CRowObj.h"

TEST(RowObj, CellsOutOfRangeReadNeutralValues) {
    CRowObj row(3, "first");
    for (int index : {-1, 3}) {
        EXPECT_EQ(row.GetCellText(index), "");
        EXPECT_EQ(row.GetCellType(index), 0x10000u);
        EXPECT_EQ(row.GetCellIndexImage(index), -1);
        EXPECT_EQ(row.GetCellData(index), 0u);
        EXPECT_EQ(row.SelectCell(index, 1), 0);
        EXPECT_EQ(row.SelectCell(index, 0), 1);
        row.SetCellText(index, "x");
    }
    EXPECT_EQ(row.GetCellText(0), "first");
    EXPECT_EQ(row.GetCellText(3), "");
    EXPECT_EQ(row.SelectCell(1, 1), 0);
    EXPECT_EQ(row.SelectCell(1, 0), 1);
}

TEST(RowObj, CellTypeCouplings) {
    CRowObj row(1);
    row.SetCellType(0, 0x20001);
    EXPECT_EQ(row.GetCellType(0), 0x30009u);
    row.SetCellType(0, 0x20000);
    EXPECT_EQ(row.GetCellType(0), 0x20008u);
}

TEST(RowObj, ChildrenIndentAndExpandableFlag) {
    CRowObj top, child, grandchild;
    top.AddChild(&child);
    top.AddChild(&child);
    top.AddChild(nullptr);
    EXPECT_EQ(top.HasChild(), 1);
    EXPECT_TRUE(top.IsExpandable());
    child.AddChild(&grandchild);
    EXPECT_EQ(top.GetIndent(0), 0);
    EXPECT_EQ(grandchild.GetIndent(0), 2);
    EXPECT_EQ(grandchild.GetIndent(1), 3);
    EXPECT_TRUE(child.IsLastChild());
    EXPECT_FALSE(top.IsLastChild());
    top.RemoveChild(&child);
    EXPECT_FALSE(top.IsExpandable());
    EXPECT_EQ(child.GetParent(), &top);  // the removed row keeps its parent
}

TEST(RowObj, MaxIndexInListFollowsShownDescendants) {
    CRowObj top, a, b;
    top.SetIndexInList(0);
    a.SetIndexInList(1);
    b.SetIndexInList(2);
    top.AddChild(&a);
    top.AddChild(&b);
    EXPECT_EQ(top.GetMaxIndexInListUsed(0), 0);  // collapsed
    top.SetCollapsed(0);
    EXPECT_EQ(top.GetMaxIndexInListUsed(0), 2);
    CRowObj leaf;
    leaf.SetIndexInList(7);
    leaf.SetCollapsed(0);
    EXPECT_EQ(leaf.GetMaxIndexInListUsed(5), 5);
}

TEST(RowObj, WholeRowSelection) {
    CRowObj empty(1);
    CRowObj row(3);
    EXPECT_EQ(row.GetFirstCellSelected(), -1);
    row.SelectCell(1, 1);
    row.SelectCell(2, 1);
    EXPECT_EQ(row.GetFirstCellSelected(), 1);
    EXPECT_EQ(row.GetLastCellSelected(), 2);
    EXPECT_TRUE(row.HasACellSelected());
    EXPECT_FALSE(row.HasAllCellSelected());
    row.SelectAllCells(1);
    EXPECT_TRUE(row.HasAllCellSelected());
}

TEST(DicRowObj, BoundFlagsAndDebugName) {
    CDicRowObj row(2, "Counter");
    row.SetVarBinded(1);
    row.SetVarBinded(0);
    EXPECT_EQ(row.GetVarBinded(), 0);
    EXPECT_EQ(row.WasEverBinded(), 1);
    EXPECT_EQ(row.GetDebugVar(), "Counter");
    row.SetPOUName("Main");
    EXPECT_EQ(row.GetDebugVar(), "Counter@Main");
    row.SetChildTGXName("CNT");
    EXPECT_EQ(row.GetDebugVar(), "CNT@Main");
}

TEST(DragDropMgr, OwnsDraggedObjectsAndCachesBytes) {
    CDragDropMgr manager;
    manager.AddObject(std::make_unique<CDragDropObject>());
    manager.AddObject(std::make_unique<CDICFBObject>());
    EXPECT_EQ(manager.GetDropList().size(), 2u);
    manager.AddData(CDicDropTarget::kFormatName, {1, 2, 3});
    EXPECT_EQ(manager.GetData().at("ROROZU_OLE_FORMAT").size(), 3u);
    manager.EmptyCache();
    EXPECT_TRUE(manager.GetData().empty());
    manager.EmptyDropList();
    EXPECT_TRUE(manager.GetDropList().empty());
    int window = 0;
    EXPECT_EQ(manager.RegisterDropTarget(&window), 1);
    EXPECT_TRUE(manager.GetDropTarget().IsRegistered(&window));
}
