#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;

namespace {

// A reader whose changes the test queues by variable name.
class ScriptedReader : public VariableReader {
public:
    bool Add(const std::string& name, const std::string&, const std::string&, uint32_t, int32_t user) override {
        added.push_back(name);
        users[name] = user;
        return true;
    }
    void Remove(const std::string& name, const std::string&, const std::string&) override { removed.push_back(name); }
    bool TakeChange(std::string& value, int32_t& user) override {
        if (changes.empty()) return false;
        user = users.count(changes.front().first) ? users[changes.front().first] : 0;
        value = changes.front().second;
        changes.pop_front();
        return true;
    }
    int32_t Write(const std::string& name, const std::string&, const std::string&, const std::string& text) override {
        written[name] = text;
        return 0;
    }
    std::vector<std::string> added, removed;
    std::map<std::string, int32_t> users;
    std::map<std::string, std::string> written;
    std::deque<std::pair<std::string, std::string>> changes;
};

// A variable list "plant" (key 7) of one entry: a REAL and a UDINT of
// resource 1.
void WriteList(const std::filesystem::path& folder) {
    // The entry starts at character 18, right after the header.
    std::ofstream(folder / "plant.hpf")
        << "#HPF=7,plant,1,18,"
        << "{0,2,<1,0,(1,10,0,100,C1:R1:Level,5,100,1)(1,8,0,104,C1:R1:Count,6,100,1)>";
}

struct HmiClient {
    ClientSession session;
    uint32_t subscriber = 0;
};

struct ListFixture {
    std::filesystem::path folder;
    Passwords passwords{3, 4, {}};
    ScriptedReader reader;
    Subscriptions subs{reader};
    Commands commands;

    ListFixture()
        : folder(std::filesystem::temp_directory_path() / ("qordts-" + std::to_string(::getpid()))),
          commands(passwords, subs, folder.string()) {
        std::filesystem::create_directories(folder);
        WriteList(folder);
    }
    ~ListFixture() { std::filesystem::remove_all(folder); }

    std::vector<FrameWriter> Run(HmiClient& c, FrameWriter request) {
        return qordts_test::RunCommand(commands, c.session, std::move(request));
    }
    void Open(HmiClient& c) {
        auto replies = Run(c, FrameWriter(2).U32(3).U32(0).U32(0));
        FrameReader in(replies.at(0).Body().data() + 5, replies[0].Size() - 5);
        c.subscriber = in.U32();
    }
    // Code 18 or 19 on entry 0 of the list `name`: the entry's result.
    uint32_t List(HmiClient& c, uint8_t code, const std::string& name) {
        auto replies = Run(c, FrameWriter(code).U32(3).U32(c.subscriber).String(name).U32(7).U8(1).U32(0));
        FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
        in.U32();
        in.U8();
        in.U32();
        return in.U32();
    }
};

Descriptor Level() { return {kKindPlain, 100, kReal, 0, 0}; }

FrameWriter& AddItem(FrameWriter& w, const Descriptor& d) {
    w.U32(1).U32(0);
    WriteDescriptor(w, d);
    return w;
}

// A code-5 request of the client for the variables `items` of resource 1.
FrameWriter ReadRequest(const HmiClient& c, const std::vector<Descriptor>& items) {
    FrameWriter read(5);
    read.U32(3).U32(c.subscriber).U8(static_cast<uint8_t>(items.size()));
    for (const Descriptor& d : items) AddItem(read, d);
    return read;
}

// The status of a client's one reply and a reader past it.
uint32_t ReplyStatusOf(const std::vector<FrameWriter>& replies, FrameReader& rest) {
    EXPECT_EQ(replies.size(), 1u);
    if (replies.empty()) return 0xFFFFFFFFu;
    rest = FrameReader(replies[0].Body().data() + 1, replies[0].Size() - 1);
    return rest.U32();
}

// The value of the first item of a client's gathered code-10 frame.
float NoticedLevel(const HmiClient& c) {
    const FrameWriter& frame = c.session.notices.at(0);
    FrameReader in(frame.Body().data() + 1, frame.Size() - 1);
    EXPECT_GE(in.U8(), 1u);
    EXPECT_EQ(in.U32(), 5u);  // client reference
    in.U32();
    for (int i = 0; i < 7; ++i) in.U8();
    EXPECT_EQ(in.U32(), 0u);
    const uint32_t raw = in.U32();
    float f;
    std::memcpy(&f, &raw, sizeof f);
    return f;
}

}  // namespace

TEST(QordtsSubscriptions, ListLoadsShareTheVariableAndTheOneLeftKeepsItsNotifications) {
    ListFixture f;
    HmiClient a, b;
    f.Open(a);
    f.Open(b);
    ASSERT_EQ(f.List(a, 18, "plant"), 0u);
    ASSERT_EQ(f.List(a, 18, "plant"), 0u);  // a second load registers nothing more
    ASSERT_EQ(f.List(b, 18, "plant"), 0u);
    EXPECT_EQ(f.reader.added, (std::vector<std::string>{"Level", "Count"}));

    f.reader.changes.push_back({"Level", "2.25"});
    f.subs.Dispatch();
    EXPECT_FLOAT_EQ(NoticedLevel(a), 2.25f);
    EXPECT_FLOAT_EQ(NoticedLevel(b), 2.25f);

    // `a` leaves: the variables stay with the reader for `b`.
    f.commands.Release(a.session);
    EXPECT_TRUE(f.reader.removed.empty());
    b.session.notices.clear();
    f.reader.changes.push_back({"Level", "3.5"});
    f.subs.Dispatch();
    EXPECT_FLOAT_EQ(NoticedLevel(b), 3.5f);

    // One step delivers every queued change, gathered in one frame.
    b.session.notices.clear();
    for (const char* text : {"4", "5", "6"}) f.reader.changes.push_back({"Level", text});
    EXPECT_EQ(f.subs.Dispatch(), 3u);
    ASSERT_EQ(b.session.notices.size(), 1u);
    EXPECT_EQ(b.session.notices[0].Body()[1], 3u);

    // Removing the entry releases `b`'s links: now the reader lets go.
    EXPECT_EQ(f.List(b, 19, "plant"), 0u);
    EXPECT_EQ(f.reader.removed, (std::vector<std::string>{"Level", "Count"}));
    EXPECT_EQ(f.subs.VariableCount(), 0u);
}

TEST(QordtsSubscriptions, ReadsAnswerWithTheValueAndWritesReachTheReader) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    ASSERT_EQ(f.List(c, 18, "plant"), 0u);
    const FrameWriter read = ReadRequest(c, {Level()});
    FrameReader in(nullptr, 0);
    const auto before = f.Run(c, read);
    EXPECT_EQ(ReplyStatusOf(before, in), kStatusSomeFailed);
    in.U8();
    in.U32();
    Descriptor d;
    ReadDescriptor(in, d);
    // No value yet: no false 0, but the status of its resource, which the
    // read found ready.
    EXPECT_EQ(in.U32(), 0x2001000Cu);

    f.reader.changes.push_back({"Level", "1.5"});
    f.subs.Dispatch();
    const auto after = f.Run(c, read);
    FrameReader got(nullptr, 0);
    EXPECT_EQ(ReplyStatusOf(after, got), kStatusOk);
    EXPECT_EQ(got.U8(), 1u);
    got.U32();
    ReadDescriptor(got, d);
    EXPECT_EQ(got.U32(), 0u);
    EXPECT_EQ(got.U32(), 0x3FC00000u);

    FrameWriter write(6);
    write.U32(3).U32(c.subscriber).U8(2);
    AddItem(write, Level()).U32(0x3FC00000u);
    AddItem(write, {kKindPlain, 104, kUdint, 0, 0}).U32(3000000000u);
    EXPECT_TRUE(f.Run(c, write).empty());
    EXPECT_EQ(f.reader.written["Level"], "1.5");
    EXPECT_EQ(f.reader.written["Count"], "3000000000");
}

// A variable that never had a value reports its resource's status: not
// yet read (0x20014) until the resource's information is read, then ready
// (0x1000C); a value gives 0.
TEST(QordtsSubscriptions, ANeverValuedVariableReportsItsResourcesStatus) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    ASSERT_EQ(f.List(c, 18, "plant"), 0u);
    const ResourceKey key{1, 0};
    Value value{};
    EXPECT_EQ(f.subs.Current(key, Level(), value), 0x20014u);
    EXPECT_EQ(f.subs.ReadOnce(c.subscriber, key, {kKindPlain, 300, kDint, 0, 0}, nullptr), 0u);
    EXPECT_EQ(f.subs.Current(key, Level(), value), 0x1000Cu);
    f.reader.changes.push_back({"Level", "1.5"});
    f.subs.Dispatch();
    EXPECT_EQ(f.subs.Current(key, Level(), value), 0u);
}

TEST(QordtsSubscriptions, ReadsAreRegisteredOnceAndEndWithTheirAnswer) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    ASSERT_EQ(f.List(c, 18, "plant"), 0u);
    f.reader.changes.push_back({"Level", "1.5"});
    f.subs.Dispatch();
    const size_t variables = f.subs.VariableCount();

    // Level twice and a variable nothing subscribes to, in one request.
    const Descriptor fresh{kKindPlain, 300, kDint, 0, 0};
    FrameReader in(nullptr, 0);
    const auto replies = f.Run(c, ReadRequest(c, {Level(), Level(), fresh}));
    EXPECT_EQ(ReplyStatusOf(replies, in), kStatusSomeFailed);
    EXPECT_EQ(in.U8(), 3u);
    Descriptor d;
    // The fresh variable has no value: its resource's status, ready.
    const uint32_t expected[] = {0, 0x2002000eu, 0x2001000Cu};
    for (uint32_t status : expected) {
        EXPECT_EQ(in.U32(), 1u);
        ReadDescriptor(in, d);
        EXPECT_EQ(in.U32(), status);
        if (status == 0) EXPECT_EQ(in.U32(), 0x3FC00000u);  // 1.5
    }
    EXPECT_TRUE(in.Ok());
    // The answer ended the reads: none stays, the variable made for the read
    // went, and the next request reads Level again.
    EXPECT_EQ(f.subs.ReadsWaiting(), 0u);
    EXPECT_EQ(f.subs.VariableCount(), variables);
    const auto second = f.Run(c, ReadRequest(c, {Level()}));
    EXPECT_EQ(ReplyStatusOf(second, in), kStatusOk);

    // On their own: a registered read waits on its resource (its slot made
    // no request) until it is done or its subscriber goes.
    const ResourceKey key{1, 0};
    EXPECT_EQ(f.subs.ReadOnce(c.subscriber, key, fresh, nullptr), 0u);
    EXPECT_EQ(f.subs.ReadOnce(c.subscriber, key, fresh, nullptr), 0x2000eu);
    EXPECT_EQ(f.subs.ReadOnce(99, key, fresh, nullptr), 0x20002u);
    EXPECT_EQ(f.subs.ReadsWaiting(), 1u);
    EXPECT_EQ(f.subs.ReadsOpen(), 0u);
    EXPECT_EQ(f.subs.VariableCount(), variables + 1);
    f.commands.Release(c.session);
    EXPECT_EQ(f.subs.ReadsWaiting(), 0u);
    EXPECT_EQ(f.subs.VariableCount(), 0u);
}

TEST(QordtsSubscriptions, ListNamesMustBePlainFileNames) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    for (const char* name : {"../plant", "..", "sub/plant", "/etc/passwd", "C:plant", "a\\b", ""}) {
        EXPECT_EQ(f.List(c, 18, name), 0x20020013u) << name;
    }
    EXPECT_EQ(f.List(c, 18, "missing"), 0x20020010u);
    EXPECT_TRUE(f.reader.added.empty());
}

TEST(QordtsSubscriptions, ValueTexts) {
    const struct {
        uint8_t type;
        const char* text;
        uint64_t bits;
    } cases[] = {
        {kTime, "T#1h2m3s4ms", 3723004}, {kTime, "T#1.5s", 1500}, {kTime, "t#2M_3S", 123000},
        {kBool, "TRUE", 1}, {kBool, "true", 0}, {kUdint, "4294967295", 4294967295u},
        {kSint, "-1", 0xFF}, {kUlint, "18446744073709551615", 18446744073709551615ull},
        // DATE: seconds to the day's midnight; a text that is no date of
        // 1970 to 2038 gives 0xFFFFFFFF.
        {kDate, "D#2024-05-17", 1715904000}, {kDate, "DATE#1970-01-01", 0}, {kDate, "D#2038-12-31", 2177366400u},
        {kDate, "2024-05-17", 0xFFFFFFFF}, {kDate, "D#1969-12-31", 0xFFFFFFFF}, {kDate, "D#2039-01-01", 0xFFFFFFFF},
        {kDate, "D#2024-13-01", 0xFFFFFFFF}, {kDate, "D#2024-05-32", 0xFFFFFFFF}, {kDate, "D#2024-05-00", 0xFFFFFFFF},
        {kDate, "D#2024-05", 0xFFFFFFFF}, {kDate, "D#2024-05-17x", 0xFFFFFFFF}, {kDate, "D#noon", 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        Value v;
        ASSERT_TRUE(TextToValue({kKindPlain, 0, c.type, 0, 0}, c.text, v)) << c.text;
        EXPECT_EQ(v.bits, c.bits) << c.text;
    }
    Value v;
    EXPECT_FALSE(TextToValue({kKindPlain, 0, kTime, 0, 0}, "1s", v));
    EXPECT_FALSE(TextToValue({kKindPlain, 0, kTime, 0, 0}, "T#1x", v));
}

namespace {

// Code 8 on the list's REAL with the client reference, period and mode;
// the handle given.
uint32_t SubscribeLevel(ListFixture& f, HmiClient& c, uint32_t ref, uint8_t mode) {
    FrameWriter w(8);
    w.U32(3).U32(c.subscriber).U8(1);
    AddItem(w, Level()).U32(ref).U32(100).U8(mode);
    auto replies = f.Run(c, w);
    FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
    in.U32();
    in.U8();
    EXPECT_EQ(in.U32(), ref);
    return in.U32();
}

// The items of a client's gathered notifications: client reference and
// handle of each.
std::vector<std::pair<uint32_t, uint32_t>> Noticed(HmiClient& c) {
    std::vector<std::pair<uint32_t, uint32_t>> items;
    for (const FrameWriter& frame : c.session.notices) {
        FrameReader in(frame.Body().data() + 1, frame.Size() - 1);
        for (unsigned n = in.U8(); n > 0; --n) {
            const uint32_t ref = in.U32();
            const uint32_t handle = in.U32();
            for (int i = 0; i < 7; ++i) in.U8();
            if (in.U32() == 0) in.U32();  // the REAL's value
            items.emplace_back(ref, handle);
        }
    }
    c.session.notices.clear();
    return items;
}

}  // namespace

// The same variable twice in one code 8 with the same settings: one link,
// its handle twice; the second item answers 0x20006 (a link reused, no
// error) and the reply tells that not every item was new.
TEST(QordtsSubscriptions, ASubscriptionRepeatedReusesItsLink) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    FrameWriter w(8);
    w.U32(3).U32(c.subscriber).U8(2);
    AddItem(w, Level()).U32(5).U32(100).U8(1);
    AddItem(w, Level()).U32(5).U32(100).U8(1);
    FrameReader in(nullptr, 0);
    const std::vector<FrameWriter> replies = f.Run(c, w);
    EXPECT_EQ(ReplyStatusOf(replies, in), kStatusSomeFailed);
    EXPECT_EQ(in.U8(), 2u);
    uint32_t handles[2], statuses[2];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(in.U32(), 5u);
        handles[i] = in.U32();
        statuses[i] = in.U32();
    }
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(statuses[0], 0u);
    EXPECT_EQ(statuses[1], 0x20006u);
}

TEST(QordtsSubscriptions, AcknowledgementsNotifyLinksThatDoNotFollowChanges) {
    using Items = std::vector<std::pair<uint32_t, uint32_t>>;
    ListFixture f;
    HmiClient c;
    f.Open(c);
    ASSERT_EQ(f.List(c, 18, "plant"), 0u);
    const uint32_t polled = SubscribeLevel(f, c, 77, 0);
    const uint32_t confirmed = SubscribeLevel(f, c, 78, 2);
    f.reader.changes.push_back({"Level", "1.5"});
    f.subs.Dispatch();
    EXPECT_EQ(Noticed(c), (Items{{5, 1}})) << "a change goes to the list's link of mode 1 only";

    auto ack = [&](uint8_t code, uint32_t subscriber, uint32_t handle) {
        EXPECT_TRUE(f.Run(c, FrameWriter(code).U32(3).U32(subscriber).U8(1).U32(handle)).empty());
        return Noticed(c);
    };
    EXPECT_EQ(ack(10, c.subscriber + 1, polled), Items{}) << "not the client's subscriber";
    EXPECT_EQ(ack(10, c.subscriber, polled), Items{}) << "the first turns awaiting on";
    EXPECT_EQ(ack(11, c.subscriber, polled), Items{}) << "the second acknowledgement does nothing";
    EXPECT_EQ(ack(10, c.subscriber, polled), (Items{{77, 0}}));
    EXPECT_EQ(ack(10, c.subscriber, polled), Items{}) << "notified: no longer pending";
    EXPECT_EQ(ack(10, c.subscriber, polled), Items{});

    EXPECT_EQ(ack(10, c.subscriber, confirmed), Items{});
    EXPECT_EQ(ack(10, c.subscriber, confirmed), (Items{{78, 0}}));
    // Subscribed again with the same settings: pending once more, and as
    // mode 2 it awaits an acknowledgement before that is notified.
    EXPECT_EQ(SubscribeLevel(f, c, 78, 2), confirmed);
    EXPECT_EQ(ack(10, c.subscriber, confirmed), (Items{{78, 0}}));
    EXPECT_EQ(ack(10, c.subscriber, 999), Items{}) << "an unknown handle";
    EXPECT_TRUE(f.Run(c, FrameWriter(10).U32(3).U32(c.subscriber).U8(2).U32(polled)).empty()) << "short";
}

// The records come from the pool the program names; when it is exhausted a
// subscription is refused with its no-memory status, and every record goes
// back when its client leaves.
TEST(QordtsSubscriptions, RecordsComeFromThePoolAndItsExhaustionIsAnItemStatus) {
    zgxPool pool{};
    zgxPoolSetup(&pool);
    static int blocks = 0;
    blocks = 0;
    pool.blockBytes = [](void*) -> uint32_t { return blocks++ == 0 ? 4096 : 0; };  // one block only
    UsePool(&pool);
    {
        ListFixture f;
        HmiClient c;
        f.Open(c);
        FrameWriter w(8);
        w.U32(3).U32(c.subscriber).U8(60);
        for (uint32_t i = 0; i < 60; ++i) AddItem(w, {kKindPlain, 1000 + 4 * i, kDint, 0, 0}).U32(i).U32(100).U8(1);
        auto replies = f.Run(c, w);
        FrameReader in(replies.at(0).Body().data() + 1, replies[0].Size() - 1);
        EXPECT_EQ(in.U32(), kStatusSomeFailed);
        EXPECT_EQ(in.U8(), 60u);
        unsigned made = 0, refused = 0;
        for (int i = 0; i < 60; ++i) {
            in.U32();
            in.U32();
            const uint32_t status = in.U32();
            if (status == 0) ++made;
            else if (status == 0x20020008u || status == 0x20020005u) ++refused;
        }
        EXPECT_GT(made, 0u);
        EXPECT_GT(refused, 0u) << "one block holds fewer than 60";
        EXPECT_EQ(made + refused, 60u);
        EXPECT_EQ(f.subs.VariableCount(), made);
        EXPECT_GT(pool.chunksInUse, 0u);
        f.commands.Release(c.session);
        EXPECT_EQ(pool.chunksInUse, 0u);
        EXPECT_EQ(f.subs.VariableCount(), 0u);
    }
    UsePool(nullptr);
    zgxPoolRelease(&pool);
}

// A bit item is read in both layouts a list file may hold: with its
// variable's names, which the reader registers, and without names, which
// reach the reader empty (the reader's refusal is its answer).
TEST(QordtsSubscriptions, BitItemsAreReadWithOrWithoutTheirVariablesNames) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    std::ofstream(f.folder / "bits.hpf", std::ios::binary | std::ios::trunc)
        << "#HPF=7,bits,1,17,{0,2,<1,0,(3,6,0,100,2,C1:R1:Flags,5,100,1)(3,6,0,100,3,6,100,1)>";
    EXPECT_EQ(f.List(c, 18, "bits"), 0u);
    EXPECT_EQ(f.reader.added, (std::vector<std::string>{"Flags", ""}));
}

// Offsets and counts of a list file are the file's word: one that lies past
// its end (or a file cut short) is refused with the format status, and the
// good list still loads after it.
TEST(QordtsSubscriptions, ListFilesWithOffsetsPastTheirEndAreRefused) {
    ListFixture f;
    HmiClient c;
    f.Open(c);
    const std::string entry = "{0,1,<1,0,(1,10,0,100,C1:R1:Level,5,100,1)>";
    const char* bad[] = {
        "#HPF=7,bad,1,4000000000,",         // the offset of entry 0 far past the end
        "#HPF=7,bad,1,26,",                 // just past the end
        "#HPF=7,bad,1,18,{0,1,<1,0,(1,10",  // cut inside the item
        "#HPF=7,bad,4294967295,18,",
        "#HPF=7,bad,",
    };
    for (const char* text : bad) {
        std::ofstream(f.folder / "bad.hpf", std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(f.List(c, 18, "bad"), 0x20020011u) << text;
    }
    EXPECT_TRUE(f.reader.added.empty());
    std::ofstream(f.folder / "bad.hpf", std::ios::binary | std::ios::trunc)
        << "#HPF=7,bad,1,16," << entry;
    EXPECT_EQ(f.List(c, 18, "bad"), 0u);
    EXPECT_EQ(f.reader.added.size(), 1u);
}
