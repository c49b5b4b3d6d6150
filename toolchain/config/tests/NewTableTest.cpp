// The new symbol table builder: a consumer's types laid out again under a
// producer's memory model, in a table of their own.
#include "toolchain/config/DTF_BuildNewTable.h"
#include "toolchain/config/tests/TypeFixture.h"

using namespace gclb;

namespace {

struct NewTableTest : TypeFixture {
    NewTableTest() {
        rec = Structure("REC", {{"B", T_BOOL}, {"D", T_DINT}, {"I", T_INT}});
        Array("ARR", "REC", 1, 3);
        producer.m_lMaxAlign = 2;  // DINT on 2: the producer packs closer
        builder.SetOutputTable(&output, &producerLayout);
    }
    cls_gclb0smb* rec = nullptr;
    DDM_CMemoryModel producer;
    TargetLayout producerLayout;
    cls_gclb0tsy output{nullptr};
    DTF_CBuildNewTable builder;
};

TEST_F(NewTableTest, TypesAreLaidOutUnderTheProducersModel) {
    ASSERT_EQ(rec->GetSize(), 12);  // B 0, D 4, I 8 on the consumer
    const auto missing = builder.CreateANewTable(types, {"ARR", "REC", "DINT"}, producer);
    EXPECT_TRUE(missing.empty());
    const cls_gclb0smb* copy = output.FindByName("REC");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rec);
    EXPECT_EQ(static_cast<const cls_gclb0str*>(copy)->GetFieldOffset(2), 2);
    EXPECT_EQ(static_cast<const cls_gclb0str*>(copy)->GetFieldOffset(3), 6);
    EXPECT_EQ(copy->GetSize(), 8);
    EXPECT_EQ(output.FindByName("ARR")->GetSize(), 24);
    EXPECT_EQ(output.FindByName("ARR")->GetTypeSymbol(), copy);
    // each type once, members first, numbered in order of creation
    EXPECT_EQ(output.FindByName("BOOL")->GetNumber(), 0);
    int count = 0;
    output.ForEach(
        [&](cls_gclb0smb* s) { count += s->GetName() == "REC" || s->GetName() == "DINT"; });
    EXPECT_EQ(count, 2);
    // the consumer's own layout is left alone
    EXPECT_EQ(rec->GetSize(), 12);
    EXPECT_EQ(layout.structAlignment, 4);
}

TEST_F(NewTableTest, MissingTypesAreNamed) {
    const auto missing = builder.CreateANewTable(types, {"NOSUCH", "DINT", "NOSUCH"}, producer);
    EXPECT_EQ(missing, (std::vector<std::string>{"NOSUCH"}));
    EXPECT_NE(output.FindByName("DINT"), nullptr);
}

}  // namespace
