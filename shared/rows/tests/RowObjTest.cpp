// The list rows: cells out of range, children, indentation, the cell-type
// couplings and the dictionary row's bound and debugger names.
#include <gtest/gtest.h>

#include "shared/rows/CDicRowObj.h"
#include "shared/rows/CRowObj.h"

// Exercises the list row classes and the drag-and-drop manager through their public methods. The
// row tests build small trees of local objects linked by address, then check what a row reports
// about its cells, its place in the tree and its names. The dictionary row tests add the rules
// that depend on object type, binding and wiring. Each test makes its own objects, so no test
// relies on another having run. Where one object is reused inside a test, the order of the calls
// is part of what is checked.
TEST(RowObj, CellsOutOfRangeReadNeutralValues) {
    CRowObj row(3, "first");
    // A row of three cells has the indexes 0 to 2, so -1 and 3 are the nearest values outside on
    // both sides.
    for (int index : {-1, 3}) {
        EXPECT_EQ(row.GetCellText(index), "");
        EXPECT_EQ(row.GetCellType(index), 0x10000u);
        EXPECT_EQ(row.GetCellIndexImage(index), -1);
        EXPECT_EQ(row.GetCellData(index), 0u);
        // Out of range, SelectCell answers the opposite of the requested state. For a real cell
        // the answer fits the state before the call, as the checks on cell 1 below show.
        EXPECT_EQ(row.SelectCell(index, 1), 0);
        EXPECT_EQ(row.SelectCell(index, 0), 1);
        row.SetCellText(index, "x");
    }
    EXPECT_EQ(row.GetCellText(0), "first");
    // The write of "x" to index 3 was dropped; it did not make the row longer.
    EXPECT_EQ(row.GetCellText(3), "");
    EXPECT_EQ(row.SelectCell(1, 1), 0);
    EXPECT_EQ(row.SelectCell(1, 0), 1);
}

TEST(RowObj, CellTypeCouplings) {
    CRowObj row(1);
    row.SetCellType(0, 0x20001);
    // 0x20001 comes back with 0x8 and 0x10000 added, 0x20000 with 0x8 alone. The second call
    // starts afresh, so the 0x10000 of the first does not linger.
    EXPECT_EQ(row.GetCellType(0), 0x30009u);
    row.SetCellType(0, 0x20000);
    EXPECT_EQ(row.GetCellType(0), 0x20008u);
}

TEST(RowObj, ChildrenIndentAndExpandableFlag) {
    CRowObj top, child, grandchild;
    top.AddChild(&child);
    // The repeated and the null child must leave nothing behind: a single RemoveChild below makes
    // top unexpandable again.
    top.AddChild(&child);
    top.AddChild(nullptr);
    EXPECT_EQ(top.HasChild(), 1);
    EXPECT_TRUE(top.IsExpandable());
    child.AddChild(&grandchild);
    EXPECT_EQ(top.GetIndent(0), 0);
    // The argument is a start value that grows by one for each ancestor: two ancestors give 0 + 2
    // and 1 + 3.
    EXPECT_EQ(grandchild.GetIndent(0), 2);
    EXPECT_EQ(grandchild.GetIndent(1), 3);
    EXPECT_TRUE(child.IsLastChild());
    // A row without a parent is not a last child.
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
    // Once top is open its children count, and the highest index among them is b's 2.
    EXPECT_EQ(top.GetMaxIndexInListUsed(0), 2);
    CRowObj leaf;
    leaf.SetIndexInList(7);
    leaf.SetCollapsed(0);
    // The row's own index 7 is not counted. Without children the argument 5 comes back unchanged.
    EXPECT_EQ(leaf.GetMaxIndexInListUsed(5), 5);
}

TEST(RowObj, WholeRowSelection) {
    CRowObj empty(1);
    CRowObj row(3);
    EXPECT_EQ(row.GetFirstCellSelected(), -1);
    row.SelectCell(1, 1);
    row.SelectCell(2, 1);
    EXPECT_EQ(row.GetFirstCellSelected(), 1);
    // Cells 1 and 2 are selected and cell 0 is not, so the range is 1 to 2 and the row is not
    // fully selected.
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
    // GetVarBinded follows the last call, while WasEverBinded remembers that the row was bound
    // once.
    EXPECT_EQ(row.WasEverBinded(), 1);
    EXPECT_EQ(row.GetDebugVar(), "Counter");
    row.SetPOUName("Main");
    EXPECT_EQ(row.GetDebugVar(), "Counter@Main");
    row.SetChildTGXName("CNT");
    // The child name replaces "Counter" in front of the '@'; the part behind it stays.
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
    // Only the address of this variable matters; it stands in as the identity of a window.
    int window = 0;
    EXPECT_EQ(manager.RegisterDropTarget(&window), 1);
    EXPECT_TRUE(manager.GetDropTarget().IsRegistered(&window));
}

TEST(DicRowObj, DimensionTextCountsElements) {
    // Each range counts upper - lower + 1 and the ranges are multiplied: "1..10,0..3" gives 10 * 4
    // = 40. Brackets make no difference, and an empty text counts as one element.
    const struct {
        const char* text;
        int32_t count;
    } cases[] = {
        {"", 1},           {"0..0", 1},  {"[1..10]", 10}, {"1..10,0..3", 40},
        {"1..10,1..2,1..3", 60}, {"[0..9,1..2]", 20},
    };
    for (const auto& c : cases) EXPECT_EQ(CDicRowObj::GetDimensionChildren(c.text), c.count) << c.text;
    CDicRowObj row;
    row.SetDimension("[1..4]");
    EXPECT_EQ(row.GetChildren(), 1);  // only array parameters count their elements
    row.SetObjectType(CDicRowObj::kArrayParameter);
    EXPECT_EQ(row.GetChildren(), 4);
    EXPECT_EQ(row.GetCRCDimension(), 4);
    EXPECT_EQ(row.m_lCRCDimension, 4);
}

TEST(DicRowObj, ObjectTypeOpensRowsAndBindingKeepsReadOnly) {
    CDicRowObj row;
    // One row takes all the types in turn, so 6 after 5 also shows that the expandable flag is
    // cleared again.
    for (uint32_t type : {1u, 2u, 3u, 4u, 5u, 6u}) {
        row.SetObjectType(type);
        EXPECT_EQ(row.IsExpandable(), type >= 2 && type <= 5 ? 1 : 0) << type;
    }
    EXPECT_EQ(row.IsReadOnly(), 0);
    row.SetVarBinded(1);
    row.SetVarBinded(0);
    EXPECT_EQ(row.IsReadOnly(), 1);
}

TEST(DicRowObj, ChannelRowAndPhysicalName) {
    // Station (wired to %IX1.0) > Part > Bit: the channel is Station and the
    // member path below it follows the wiring.
    CDicRowObj station(1, "Station"), part(1, "Station.Part"), bit(1, "Station.Part.Bit");
    // Only the upward links are set, without AddChild, so the channel has to be found through the
    // parents.
    part.SetParent(&station);
    bit.SetParent(&part);
    station.m_bWired = 1;
    station.m_strWiring = "%IX1.0";
    bit.m_strWiring = "%IX1.0";
    bit.SetPOUName("Main");
    EXPECT_EQ(bit.GetRowChannel(), &station);
    // The name is "%PHY", the wiring and the path below the channel. The POU name "Main" does not
    // enter it.
    EXPECT_EQ(bit.GetPhysDebugVar(), "%PHY%IX1.0.Part.Bit");
    CDicRowObj lone(1, "Lone");
    // With no wired row to be found there is no channel, and the physical name is empty.
    EXPECT_EQ(lone.GetRowChannel(), nullptr);
    EXPECT_EQ(lone.GetPhysDebugVar(), "");
}

TEST(DicRowObj, LeafAndDimensionChildLists) {
    CDicRowObj top, a, b, a1, a2;
    top.SetObjectType(CDicRowObj::kStructure);
    a.SetObjectType(CDicRowObj::kArrayParameter);
    b.SetObjectType(CDicRowObj::kSimple);
    a1.SetObjectType(CDicRowObj::kSimple);
    a2.SetObjectType(CDicRowObj::kSimple);
    top.AddChild(&a);
    top.AddChild(&b);
    a.AddChild(&a1);
    a.AddChild(&a2);
    std::vector<CDicRowObj*> leaves, dims;
    top.GetLastChildList(leaves);
    // The children of a come before b, in tree order; a has children and so is not listed itself.
    EXPECT_EQ(leaves, (std::vector<CDicRowObj*>{&a1, &a2, &b}));
    top.GetChildListForDim(dims);  // the array parameter opens into its elements
    EXPECT_EQ(dims, (std::vector<CDicRowObj*>{&a1, &a2, &b}));
}
