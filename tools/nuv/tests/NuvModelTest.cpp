// The cyclic exchange of a resource and the document's rows over an
// exchange layer of the test's own that answers each request when told.
#include "tools/nuv/tests/NuvFakeLayer.h"

namespace {

using namespace nuv_test;

TEST_F(ModelFixture, RowsShowNamesLabelsAndColours) {
    Make(NUV_BOOL, 2);
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    EXPECT_FALSE(NUV_CDocument(model, options).OpenFromIdentity(Id("3:di")));
    EXPECT_FALSE(NUV_CDocument(model, options).OpenFromIdentity(Id("DI")));
    ASSERT_EQ(doc.GetRows().size(), 2u);
    NUV_SChannelRow& row = *doc.GetRows()[1];
    EXPECT_EQ(row.name, "%IX3.1");
    EXPECT_EQ(doc.GetRowLabel(row), "(001) %IX3.1");
    doc.SetShowNames(0);
    EXPECT_EQ(doc.GetRowLabel(row), "(001) ");
    EXPECT_EQ(row.text, "FALSE");
    uint32_t text = 0, back = 0;
    doc.GetRowColours(2, row, text, back);
    EXPECT_EQ(text, 0xFF0000u);
    EXPECT_EQ(back, 0xFFFFFFu);
    EXPECT_EQ(doc.m_nDeviceNumber, 3);
    EXPECT_EQ(doc.m_iResource, 1);
}

TEST_F(ModelFixture, OnlyRowsInViewAreReadInPlannedBlocks) {
    Make(NUV_BOOL, 150);
    model.Cycle();
    EXPECT_TRUE(layer.sent.empty());  // no document: nothing is read
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    for (int tick = 0; tick < 20 && layer.sent.size() < 4; ++tick) {
        Tick(doc);
        layer.AnswerAll(0);
    }
    Tick(doc);
    ASSERT_GE(layer.sent.size(), 4u);
    EXPECT_EQ(layer.sent[0].vas.size(), 39u);
    EXPECT_EQ(layer.sent[0].vas.front(), 100u);
    EXPECT_EQ(layer.sent[1].vas.front(), 139u);
    Tick(doc);
    EXPECT_EQ(doc.RefreshRow(*doc.GetRows()[0]), "TRUE");
}

TEST_F(ModelFixture, AnInvalidTextWritesNothing) {
    Make(NUV_DINT, 1);
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    NUV_SChannelRow& row = *doc.GetRows()[0];
    EXPECT_FALSE(doc.WriteRowText(row, "2147483648"));
    EXPECT_FALSE(doc.WriteRowText(row, "abc"));
    EXPECT_FALSE(row.element->m_bWritePending);
    for (int tick = 0; tick < 3; ++tick) model.Cycle();
    EXPECT_EQ(Writes(), 0u);
    EXPECT_TRUE(doc.WriteRowText(row, "-7"));
    model.Cycle();  // the write chain
    model.Cycle();  // its block
    ASSERT_EQ(Writes(), 1u);
    EXPECT_EQ(layer.sent.back().vas, std::vector<uint32_t>{100});
    EXPECT_EQ(layer.sent.back().firstBytes, std::vector<uint8_t>{0xF9});
}

// A block the target refuses gives its writes up (the values read show
// again and the loss is counted for the status bar); the writes of the
// blocks not sent yet go at the next pass.
TEST_F(ModelFixture, AFailedWriteIsGivenUpAndTheRestGoAtTheNextPass) {
    Make(NUV_BOOL, 45);
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    // 45 writes: two blocks, the first of which the target refuses.
    for (auto& row : doc.GetRows()) ASSERT_TRUE(doc.WriteRowText(*row, "TRUE"));
    model.Cycle();  // chain built
    model.Cycle();  // first block sent
    ASSERT_EQ(Writes(), 1u);
    const size_t refused = layer.sent.back().vas.size();
    ASSERT_LT(refused, 45u);
    layer.AnswerAll(-2);  // a target status: the block failed
    model.Cycle();
    model.Cycle();  // the pass ends
    EXPECT_EQ(model.TakeWritesLost(), static_cast<int>(refused));
    EXPECT_EQ(model.TakeWritesLost(), 0);
    const auto& rows = doc.GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->element->m_bWritePending != 0, i >= refused) << rows[i]->name;
    EXPECT_EQ(doc.RefreshRow(*rows[0]), "FALSE");  // the value read, not the one typed
    EXPECT_EQ(doc.RefreshRow(*rows[44]), "TRUE");  // still on its way
    layer.sent.clear();
    for (int tick = 0; tick < 10; ++tick) {
        model.Cycle();
        layer.AnswerAll(0);
        layer.sent.erase(layer.sent.begin(), layer.sent.end());
    }
    for (auto& row : rows) EXPECT_FALSE(row->element->m_bWritePending) << row->name;
    EXPECT_EQ(model.TakeWritesLost(), 0);
}

TEST_F(ModelFixture, AWrittenValueIsShownUntilTwoReadPassesIncludedIt) {
    Make(NUV_BOOL, 1);
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    layer.readByte = 0;  // the target still reads FALSE
    NUV_SChannelRow& row = *doc.GetRows()[0];
    ASSERT_TRUE(doc.WriteRowText(row, "TRUE"));
    std::vector<std::string> shown;
    for (int tick = 0; tick < 16; ++tick) {
        Tick(doc);
        layer.AnswerAll(0);
        layer.sent.clear();
        shown.push_back(row.text);
    }
    EXPECT_EQ(shown.front(), "TRUE");
    EXPECT_EQ(shown.back(), "FALSE");
}

// A structure is read and written as its first member's type, at its own
// address; its members follow it.
TEST_F(ModelFixture, AStructureGoesAsItsFirstMembersType) {
    Make(NUV_BOOL, 1);
    AddStructureChannel(*resource->FindDevice(Id()), 1, "S", 200, {NUV_DINT, NUV_BOOL});
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    ASSERT_EQ(doc.GetRows().size(), 2u);
    NUV_SChannelRow& structure = *doc.GetRows()[1];
    ASSERT_EQ(structure.children.size(), 2u);
    doc.SetRowRefresh(structure, 1);
    doc.SetRowRefresh(*structure.children[1], 1);
    model.Cycle();
    model.Cycle();
    ASSERT_EQ(layer.sent.size(), 1u);
    EXPECT_EQ(layer.sent[0].vas, (std::vector<uint32_t>{200, 201}));
    EXPECT_EQ(layer.sent[0].types, (std::vector<uint8_t>{NUV_DINT, NUV_BOOL}));
}

TEST_F(ModelFixture, DocumentsRestoreFromTheirSections) {
    Make(NUV_BOOL, 1);
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    for (int i = 0; i < 3; ++i) doc.SaveToIni(i);
    IniWriteString("m_szDevice_S", "3:di", "DOC_2");  // edited by hand with another case
    for (int i = 0; i < 3; ++i) {
        NUV_CDocument again(model, options);
        EXPECT_EQ(again.LoadFromIni(i), i < 2) << i;
        if (i < 2) EXPECT_TRUE(again.HasIdentity(Id()));
    }
    // A section without the device key gets an empty key and is dropped.
    NUV_CDocument missing(model, options);
    EXPECT_FALSE(missing.LoadFromIni(7));
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(IniPath()).find("[DOC_7]") != std::string::npos,
              true);
}

}  // namespace
