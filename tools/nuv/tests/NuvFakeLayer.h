#pragma once
// An exchange layer of the tests' own that answers each request when told,
// and a tree model made by hand: Config1 / Resource1 (number 1) with the
// device 3:DI of channels of one type at the variable addresses 100, 101, ...
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/testsupport/TestEnv.h"
#include "tools/nuv/NUV_Document.h"
#include "tools/nuv/NUV_Settings.h"
#include "tools/nuv/tests/NuvHandModel.h"

namespace nuv_test {

struct Sent {
    bool write;
    uint16_t number;
    std::vector<uint32_t> vas;
    std::vector<uint8_t> firstBytes;  // of each value, as sent
    std::vector<uint8_t> types;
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
        Sent s{write, static_cast<uint16_t>(nextNumber), {}, {}, {}};
        for (uint32_t i = 0; i < count; ++i) {
            s.vas.push_back(items[i].va);
            s.firstBytes.push_back(*static_cast<uint8_t*>(items[i].value));
            s.types.push_back(items[i].type);
        }
        sent.push_back(s);
        return nextNumber++;
    }
    // Answers every request sent so far with `result`.
    void AnswerAll(int16_t result) {
        for (const Sent& s : sent) answers.push_back({s.number, result});
    }
};
inline Layer* L = nullptr;

inline const zgxPort kPort = {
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

inline NUV_CResource* MakeResource(NUV_CTreeModel& model, int type, int count) {
    NUV_CResource* resource = AddHandMadeResource(model, type, count);
    model.ConnectAll();
    model.Cycle();  // connects at once
    return resource;
}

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
        resource = MakeResource(model, type, count);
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

}  // namespace nuv_test
