// The uses of array descriptors and their move into a symbol table.
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/core/tests/CoreFixture.h"
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include <gtest/gtest.h>

namespace {

// Checks how the interface keeps track of which symbols use which array descriptor, and how the
// used descriptors move into another symbol table. Descriptors are made in the interface's own
// table and users in the fixture's symbol table; RecordDescriptorUse links the two by descriptor
// number.
struct DDI_DescriptorsTest : CoreFixture {
    cls_gclb0smb* Descriptor(const std::string& name) { return Make(ddi.DescriptorTable(), gclb::OBJ_A, name, 0); }
    cls_gclb0smb* User(const std::string& name) { return Make(symbols, gclb::OBJ_V, name, gclb::STO_L); }
    DDI_CDbInterface ddi;
};

TEST_F(DDI_DescriptorsTest, OnlyUsedDescriptorsMoveAndTheirUsersFollow) {
    Descriptor("__D0");  // used by nobody
    cls_gclb0smb* shared = Descriptor("__D1");
    cls_gclb0smb* users[] = {User("A"), User("B"), User("C")};
    for (cls_gclb0smb* u : users) ddi.RecordDescriptorUse(1, u);
    // Recording a use also writes the descriptor's number into the user: __D1 is the second one
    // made, so its number is 1.
    EXPECT_EQ(users[2]->GetAuxNumber(), 1);

    cls_gclb0tsy table{&layout, &ctx};
    Make(table, gclb::OBJ_V, "X", 0);
    table.SetNextNumber(7);
    ddi.MoveDescriptorsToTable(table);
    EXPECT_EQ(table.GetAt(7), shared);
    EXPECT_EQ(shared->GetNumber(), 7);
    EXPECT_EQ(table.FindByName("__D0"), nullptr);
    // The move renumbers __D1 from 1 to 7, the table's next number, and each recorded user must
    // follow or it would point at the old place.
    for (cls_gclb0smb* u : users) EXPECT_EQ(u->GetAuxNumber(), 7) << u->GetName();
    EXPECT_EQ(ddi.DescriptorTable().GetAt(1), nullptr);
    EXPECT_EQ(ddi.GetDescriptorUsers(1), nullptr);
}

TEST_F(DDI_DescriptorsTest, ForgettingAUseRemovesOnlyThatOne) {
    Descriptor("__D0");
    cls_gclb0smb* a = User("A");
    cls_gclb0smb* b = User("B");
    ddi.RecordDescriptorUse(0, a);
    ddi.RecordDescriptorUse(0, b);
    ddi.RecordDescriptorUse(0, a);
    ddi.ForgetDescriptorUse(a);
    ASSERT_NE(ddi.GetDescriptorUsers(0), nullptr);
    // The uses were recorded as a, b, a. Forgetting a removes its earliest entry only, which
    // leaves b, a in that order.
    EXPECT_EQ(*ddi.GetDescriptorUsers(0), (std::vector<cls_gclb0smb*>{b, a}));
    // A symbol that refers to no descriptor changes nothing.
    cls_gclb0smb* none = User("N");
    ddi.ForgetDescriptorUse(none);
    EXPECT_EQ(ddi.GetDescriptorUsers(0)->size(), 2u);
}

}  // namespace
