// The cyclic exchange of a resource and the document's rows over an
// exchange layer of the test's own that answers each request when told.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "tools/nuv/NUV_Document.h"
#include "tools/nuv/NUV_Settings.h"

namespace {

struct Sent {
    bool write;
    uint16_t number;
    std::vector<uint32_t> vas;
    std::vector<uint8_t> firstBytes;  // of each value, as sent
};

struct Layer {
    zgxNotifFn notify = nullptr;
    int16_t nextNumber = 1;
    std::vector<Sent> sent;
    std::deque<std::pair<uint16_t, int16_t>> answers;  // (number, result) to notify
    int16_t current = 0;
    uint8_t readByte = 1;
    zgxItem* lastItems = nullptr;
    int token = 0;

    int16_t Send(bool write, zgxItem* items, uint32_t count) {
        Sent s{write, static_cast<uint16_t>(nextNumber), {}, {}};
        for (uint32_t i = 0; i < count; ++i) {
            s.vas.push_back(items[i].va);
            s.firstBytes.push_back(*static_cast<uint8_t*>(items[i].value));
        }
        sent.push_back(s);
        return nextNumber++;
    }
    // Answers every request sent so far with `result`.
    void AnswerAll(int16_t result) {
        for (const Sent& s : sent) answers.push_back({s.number, result});
    }
};
Layer* L = nullptr;

const zgxPort kPort = {
    [](uint16_t, zgxNotifFn n, dsysArgReader) -> int16_t {
        L->notify = n;
        return 0;
    },
    []() -> int16_t { return 0; },
    [](const char*, void*, uint32_t, uint32_t) -> int16_t { return 0; },
    [](uint16_t, const char*, uint32_t, uint32_t, const char*) -> void* { return &L->token; },
    [](void*) -> int16_t { return 0; },
    [](void*) -> int16_t { return 0; },
    [](void*) -> int16_t { return 0; },
    [](void*) -> int16_t { return 0; },
    [](void*) -> int16_t { return 0; },
    []() {
        while (!L->answers.empty()) {
            auto [number, result] = L->answers.front();
            L->answers.pop_front();
            L->current = result;
            bool write = false;
            for (const Sent& s : L->sent)
                if (s.number == number) write = s.write;
            L->notify(&L->token, number, write ? 2 : 1);
        }
    },
    [](void*, uint16_t) -> int16_t { return L->current; },
    [](void*, zgxItem* items, uint32_t count) -> int16_t { return L->Send(false, items, count); },
    [](void*, zgxItem* items, uint32_t count) -> int16_t { return L->Send(true, items, count); },
    [](void*, zgxItem* items, uint32_t count) -> int16_t {
        for (uint32_t i = 0; i < count; ++i) *static_cast<uint8_t*>(items[i].value) = L->readByte;
        return 0;
    },
    [](void*, uint16_t, zgxResInfo* out) -> int16_t {
        out->state = 3;
        return 0;
    },
    [](void*, zgxResInfo*) -> int16_t { return 0; },
    [](void*, uint32_t) -> int16_t { return 0; },
};

// Config1 / Resource1 (number 1) with the device 3:DI of `count` channels
// of `type`, variable addresses 100, 101, ...
struct ModelFixture : ::testing::Test {
    plat::testsupport::TestEnv env;
    Layer layer;
    NUV_CTreeModel model;
    NUV_DisplayOptions options;
    NUV_CResource* resource = nullptr;

    void SetUp() override {
        L = &layer;
        zgxPortSet(&kPort);
        IniSetPath(env.Path("project"));
        env.WriteFile("project/Nuv.INI", "");
    }
    void TearDown() override {
        model.Clear();
        zgxPortSet(nullptr);
        L = nullptr;
    }
    void Make(int type, int count) {
        auto configuration = std::make_unique<NUV_CConfiguration>();
        configuration->SetName("Config1");
        auto res = std::make_unique<NUV_CResource>();
        res->SetName("Resource1");
        res->SetNumber(1);
        auto device = std::make_unique<NUV_CSimpleDevice>();
        device->SetName("DI");
        device->SetNumber(3);
        device->m_nTypeOfChannels = type;
        for (int i = 0; i < count; ++i) {
            auto channel = std::make_unique<NUV_CChannel>();
            channel->m_nChannel = i;
            auto element = std::make_unique<NUV_CChannelElement>();
            element->SetName("_IO_IX3_" + std::to_string(i));
            element->SetType(type);
            element->m_nVarNumber = 100 + i;
            channel->GetChildren().push_back(std::move(element));
            device->GetChildren().push_back(std::move(channel));
        }
        res->AddSimpleDevice(std::move(device));
        resource = res.get();
        configuration->GetChildren().push_back(std::move(res));
        model.Configurations().push_back(std::move(configuration));
        model.ConnectAll();
        model.Cycle();  // connects at once
        ASSERT_EQ(resource->m_nLastStatus, ZGX_ST_CONNECTED);
    }
    static NUV_Identity Id(const std::string& device = "3:DI") {
        return {"P1", "Config1", "Resource1", "", device};
    }
    // One tick as the main frame runs it: the documents' refresh, then the cycle.
    void Tick(NUV_CDocument& doc) {
        doc.RefreshAllRows();
        for (auto& row : doc.GetRows()) {
            doc.RefreshRow(*row);
            doc.SetRowRefresh(*row, 1);
        }
        model.Cycle();
    }
    size_t Writes() const {
        size_t n = 0;
        for (const Sent& s : layer.sent) n += s.write;
        return n;
    }
};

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

TEST_F(ModelFixture, AFailedWriteStaysPendingAndGoesAtTheNextPass) {
    Make(NUV_BOOL, 45);
    NUV_CDocument doc(model, options);
    ASSERT_TRUE(doc.OpenFromIdentity(Id()));
    // 45 writes: two blocks, the first of which the target refuses.
    for (auto& row : doc.GetRows()) ASSERT_TRUE(doc.WriteRowText(*row, "TRUE"));
    model.Cycle();  // chain built
    model.Cycle();  // first block sent
    ASSERT_EQ(Writes(), 1u);
    layer.AnswerAll(5);  // a target status: the block failed
    model.Cycle();
    model.Cycle();  // the pass ends
    for (auto& row : doc.GetRows()) EXPECT_TRUE(row->element->m_bWritePending) << row->name;
    EXPECT_EQ(doc.RefreshRow(*doc.GetRows()[44]), "TRUE");  // the typed value is still shown
    // The next pass sends all of them again, and they are acknowledged.
    layer.sent.clear();
    for (int tick = 0; tick < 10; ++tick) {
        model.Cycle();
        layer.AnswerAll(0);
        layer.sent.erase(layer.sent.begin(), layer.sent.end());
    }
    for (auto& row : doc.GetRows()) EXPECT_FALSE(row->element->m_bWritePending) << row->name;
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
    EXPECT_EQ(plat::testsupport::TestEnv::ReadFile(IniPath()).find("[DOC_7]") != std::string::npos, true);
}

}  // namespace
