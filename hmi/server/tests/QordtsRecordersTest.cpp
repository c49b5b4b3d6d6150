#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;

namespace {

class LevelReader : public VariableReader {
public:
    bool Add(const std::string&, const std::string&, const std::string&, uint32_t, int32_t user) override {
        id = user;
        return true;
    }
    void Remove(const std::string&, const std::string&, const std::string&) override {}
    bool TakeChange(std::string& value, int32_t& user) override {
        if (changes.empty()) return false;
        value = changes.front();
        changes.pop_front();
        user = id;
        return true;
    }
    int32_t Write(const std::string&, const std::string&, const std::string&, const std::string&) override { return 0; }
    int32_t id = 0;
    std::deque<std::string> changes;
};

constexpr uint64_t kT0 = 1700000000000ull;

std::filesystem::path NewFolder() {
    static int made = 0;
    return std::filesystem::temp_directory_path() /
           ("qordts-rec-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
}

struct RecorderFixture {
    std::filesystem::path folder;
    Passwords passwords{3, 4};
    LevelReader reader;
    Subscriptions subs{reader};
    Recorders recorders;
    Commands commands;
    ClientSession session;

    RecorderFixture()
        : folder(NewFolder()),
          recorders(subs, folder.string()),
          commands(passwords, subs, folder.string()) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "plant.hpf") << "#HPF=7,plant,1,18,{0,1,<1,0,(1,10,0,100,C1:R1:Level,5,100,1)>";
        commands.UseRecorders(recorders);
        Run(FrameWriter(2).U32(3).U32(0).U32(0));
        Run(FrameWriter(18).U32(3).U32(session.subscriber).String("plant").U32(7).U8(1).U32(0));
    }
    ~RecorderFixture() { std::filesystem::remove_all(folder); }

    std::vector<FrameWriter> Run(FrameWriter request) {
        return qordts_test::RunCommand(commands, session, std::move(request));
    }
    uint32_t Status(FrameWriter request) { return qordts_test::FirstStatus(Run(std::move(request))); }
    void Change(const char* text) {
        reader.changes.push_back(text);
        subs.Dispatch();
    }
    // Code 12: a REAL recorder of 4 samples every 100 ms, started at once,
    // never stopped nor reset.
    uint32_t Create(const std::string& name) {
        FrameWriter w(12);
        w.U32(3).String(name).U32(0).U32(100).U16(4).U32(100).U8(1).U32(1).U32(0);
        w.U8(kKindPlain).U32(100).U8(kReal).U8(0);
        w.U8(Trigger::kAlways).U8(Trigger::kNever).U8(Trigger::kNever);
        return Status(w);
    }
    // Codes 14 and 16 (or 29): the values newest first.
    std::vector<float> Samples(const std::string& name, uint8_t code, uint32_t* status = nullptr) {
        Run(FrameWriter(15).U32(3).U32(1));
        Run(FrameWriter(14).U32(3).String(name).U32(1));
        auto replies = Run(FrameWriter(code).U32(3).U32(1).U16(0).U16(10));
        FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
        const uint32_t s = in.U32();
        if (status) *status = s;
        std::vector<float> values;
        if (in.Remaining() == 0) return values;
        in.U32();
        in.U16();
        const uint16_t last = in.U16();
        if (code == 29) {
            in.U32();
            in.U32(); in.U16();
            in.U32(); in.U16();
        }
        for (unsigned i = 0; i <= last; ++i) {
            if (code == 29) in.U16();
            const uint32_t raw = in.U32();
            float f;
            std::memcpy(&f, &raw, sizeof f);
            values.push_back(f);
        }
        return values;
    }
};

}  // namespace

TEST(QordtsRecorders, SamplesComeNewestFirstWithoutAMadeUpFirstOne) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    // No value yet: nothing is recorded.
    f.recorders.SampleAll(kT0);
    f.recorders.SampleAll(kT0 + 100);
    uint32_t status = 0;
    EXPECT_TRUE(f.Samples("level", 16, &status).empty());
    EXPECT_EQ(status, 0x1004000eu);

    f.Change("1.5");
    f.recorders.SampleAll(kT0 + 200);
    f.recorders.SampleAll(kT0 + 300);
    f.Change("2.5");
    f.recorders.SampleAll(kT0 + 400);
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{2.5f, 1.5f, 1.5f}));
    EXPECT_EQ(f.Samples("level", 29), (std::vector<float>{2.5f, 1.5f, 1.5f}));
    // The ring keeps the newest four.
    f.Change("3.5");
    f.recorders.SampleAll(kT0 + 600);
    EXPECT_EQ(f.Samples("level", 16), (std::vector<float>{3.5f, 3.5f, 2.5f, 1.5f}));

    // Opened twice without closing; deleting while it is open.
    EXPECT_EQ(f.Status(FrameWriter(14).U32(3).String("level").U32(9)), 0x1003000eu);
    EXPECT_EQ(f.Status(FrameWriter(13).U32(3).String("level")), 0x20040009u);
    // Closing the subscriber leaves the recorder read open.
    EXPECT_EQ(f.Status(FrameWriter(3).U32(3).U32(f.session.subscriber)), 0u);
    EXPECT_EQ(f.Status(FrameWriter(15).U32(3).U32(1)), 0u);
}

TEST(QordtsRecorders, SavedRecordersLoadBackWithPeriodAndCount) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    EXPECT_EQ(f.Status(FrameWriter(20).U32(3).String("plant")), 0u);

    RecorderFixture fresh;
    std::filesystem::copy_file(f.folder / "plant.hrf", fresh.folder / "plant.hrf");
    EXPECT_EQ(fresh.Status(FrameWriter(21).U32(3).String("plant")), 0u);
    uint16_t number = 0;
    ASSERT_EQ(fresh.recorders.ReadBegin("level", number), 0u);
    RecorderSettings settings;
    ResourceKey key;
    Descriptor d;
    uint64_t last;
    ASSERT_EQ(fresh.recorders.Describe(number, settings, key, d, last), 0u);
    EXPECT_EQ(settings.periodMs, 100u);
    EXPECT_EQ(settings.count, 4u);
    EXPECT_EQ(d.address, 100u);
    EXPECT_EQ(d.type, kReal);

    // Code 22: the recorders the file names go; others stay.
    ASSERT_EQ(fresh.Create("other"), 0u);
    EXPECT_EQ(fresh.Status(FrameWriter(22).U32(3).String("plant")), 0u);
    EXPECT_NE(fresh.recorders.ReadBegin("level", number), 0u);
    EXPECT_EQ(fresh.recorders.ReadBegin("other", number), 0u);
    EXPECT_EQ(fresh.Status(FrameWriter(22).U32(3).String("missing")), kRecFileFailed | kStatusError);
}

TEST(QordtsRecorders, FileNamesMustStayInTheDataFolder) {
    RecorderFixture f;
    ASSERT_EQ(f.Create("level"), 0u);
    for (const char* name : {"../x", "a/b", "..", "/tmp/x", "C:x"}) {
        EXPECT_EQ(f.Status(FrameWriter(20).U32(3).String(name)), kRecFileFailed) << name;
        EXPECT_EQ(f.Status(FrameWriter(21).U32(3).String(name)), kRecFileFailed | kStatusError) << name;
        EXPECT_EQ(f.Status(FrameWriter(22).U32(3).String(name)), kRecFileFailed | kStatusError) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(f.folder.parent_path() / "x.hrf"));
}
