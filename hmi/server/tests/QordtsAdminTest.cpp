// The administrator's commands over frames: resource slots and the scratch
// file; the slot table's connections and planning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Slots.h"
#include "hmi/server/tests/QordtsTestHelpers.h"

using namespace qordts;
using qordts_test::FirstStatus;
using qordts_test::HexOf;

namespace {

constexpr uint32_t kAdmin = 4;
constexpr uint32_t kUser = 3;

// Section "ZGX" of a test: key to value.
std::map<std::string, std::string> g_zgxSection;

uint16_t ZgxTestSettings(uint32_t kind, const char* section, const char* key, void* out, uint32_t size, uint32_t,
                      uint32_t field) {
    if (kind != DSYS_ARG_TEXT || !out || size == 0) return 0xFFFF;
    std::string value;
    auto it = g_zgxSection.find(key ? key : "");
    if (section && std::strcmp(section, "ZGX") == 0 && it != g_zgxSection.end()) {
        value = it->second;
        if (field != 0xFFFFFFFFu) {
            std::istringstream fields(value);
            for (uint32_t i = 0; i <= field; ++i)
                if (!std::getline(fields, value, ',')) value.clear();
        }
    }
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::memcpy(out, value.data(), n);
    static_cast<char*>(out)[n] = 0;
    return 0;
}

class AdminNoWriter : public VariableWriter {
public:
    uint32_t Write(const ResourceKey&, const Descriptor&, const std::string&) override { return 0; }
};

struct QordtsAdmin : ::testing::Test {
    zgxPool pool{};
    ResourceSlots slots{pool, ZgxTestSettings};
    Passwords passwords{kUser, kAdmin, {}};
    AdminNoWriter writer;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qordts-admin-" + std::to_string(::getpid()));
    Commands commands{passwords, writer};
    ClientSession session;

    QordtsAdmin() {
        g_zgxSection.clear();
        zgxPoolSetup(&pool);
        commands.UseSlots(slots);
    }
    ~QordtsAdmin() override {
        slots.FreeAll();
        zgxPoolRelease(&pool);
        std::filesystem::remove_all(folder);
    }
    std::vector<FrameWriter> Run(FrameWriter request) {
        return qordts_test::RunCommand(commands, session, std::move(request));
    }
    uint32_t Status(FrameWriter request) { return FirstStatus(Run(std::move(request))); }
    uint32_t Open(uint32_t number, const std::string& connection = "", uint32_t password = kAdmin) {
        return Status(FrameWriter(48).U32(password).U32(number).String(connection));
    }
    std::string ListReply(uint32_t maximum) {
        const auto replies = Run(FrameWriter(52).U32(kAdmin).U32(maximum));
        return replies.empty() ? "" : HexOf(replies[0].Body());
    }
};

TEST_F(QordtsAdmin, SlotsOpenCloseAndListOverFrames) {
    struct Case {
        const char* what;
        uint32_t number;
        std::string connection;
        uint32_t password;
        uint32_t status;
    };
    const Case cases[] = {
        {"a new slot", 5, "", kAdmin, 0},
        {"the same number again", 5, "", kAdmin, 0x20010001},
        {"number 0", 0, "", kAdmin, 0x2001000A},
        {"a number beyond 16 bits", 0x10000, "", kAdmin, 0x50001},
        {"a connection nobody configured", 6, "Plant", kAdmin, 0x20010003},
        {"a connection name of 32 characters", 6, std::string(32, 'c'), kAdmin, 0x20030011},
        {"the user's password", 6, "", kUser, 0x20030009},
        {"the default connection by name", 3, "local", kAdmin, 0},
        {"another slot", 7, "", kAdmin, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Open(c.number, c.connection, c.password), c.status) << c.what;

    const auto opened = Run(FrameWriter(48).U32(kAdmin).U32(9).String(""));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(HexOf(opened[0].Body()), "30 00 00 00 00 00 00 00 09");

    EXPECT_EQ(Status(FrameWriter(49).U32(kAdmin).U32(7)), 0u);
    EXPECT_EQ(Status(FrameWriter(49).U32(kAdmin).U32(8)), 0x20010004u);
    EXPECT_EQ(Status(FrameWriter(49).U32(kAdmin).U32(0x12345)), 0x50001u);
    // A closed slot stays in the table (it cannot be opened again) and is
    // not listed; the list goes from the last number to the first.
    EXPECT_EQ(Open(7), 0x20010001u);
    EXPECT_EQ(ListReply(100), "34 00 00 00 00 00 00 00 03 00 00 00 03 00 00 00 09 00 00 00 05 00 00 00 03");
    EXPECT_EQ(ListReply(2), "34 00 00 00 00 00 00 00 03 00 00 00 02 00 00 00 05 00 00 00 03");

    EXPECT_EQ(Status(FrameWriter(50).U32(kAdmin)), 0u);
    EXPECT_EQ(ListReply(5), "34 00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST_F(QordtsAdmin, SlotListStopsAtTwentyAndCloseAllNeedsASlot) {
    EXPECT_EQ(Status(FrameWriter(50).U32(kAdmin)), 0x20010004u);
    for (uint32_t n = 1; n <= 25; ++n) ASSERT_EQ(Open(n), 0u);
    const auto replies = Run(FrameWriter(52).U32(kAdmin).U32(100));
    ASSERT_EQ(replies.size(), 1u);
    FrameReader in(replies[0].Body().data() + 1, replies[0].Size() - 1);
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_EQ(in.U32(), 25u);
    ASSERT_EQ(in.U32(), 20u);
    for (uint32_t n = 20; n >= 1; --n) EXPECT_EQ(in.U32(), n);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST_F(QordtsAdmin, ResourceInformationIsFixedAndNeedsNoSlot) {
    const auto replies = Run(FrameWriter(51).U32(kAdmin).U32(42));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(HexOf(replies[0].Body()),
              "33 00 00 00 00 00 00 00 2A 00 01 00 0C 00 00 00 00 03 0D "
              "52 45 53 4E 41 4D 45 4E 4F 54 53 45 54 00");
    EXPECT_EQ(Status(FrameWriter(51).U32(kAdmin).U32(0x10000)), 0x50001u);
    EXPECT_EQ(Status(FrameWriter(51).U32(kAdmin)), kStatusMalformed);
}

TEST_F(QordtsAdmin, WithoutAnAdministratorPasswordSlotsAndScratchAreRefused) {
    passwords.admin.reset();
    for (uint8_t code : {25, 26, 27, 28, 48, 49, 50, 51, 52})
        EXPECT_EQ(Status(FrameWriter(code).U32(0).U32(1).String("")), 0x20030009u) << int(code);
}

class AdminNullReader : public VariableReader {
public:
    bool Add(const std::string&, const std::string&, const std::string&, uint32_t, int32_t) override { return true; }
    void Remove(const std::string&, const std::string&, const std::string&) override {}
    bool TakeChange(std::string&, int32_t&) override { return false; }
    int32_t Write(const std::string&, const std::string&, const std::string&, const std::string&) override { return 0; }
};

std::string ScratchText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(QordtsAdmin, ScratchFileTakesSectionsAndKeysOnceCreated) {
    // Without a data folder there is nowhere to create the file.
    EXPECT_EQ(Status(FrameWriter(25).U32(kAdmin)), 0x20030019u);

    std::filesystem::create_directories(folder);
    AdminNullReader reader;
    Subscriptions subs(reader);
    Commands scratch(passwords, subs, folder.string());
    auto status = [&](FrameWriter request) {
        return FirstStatus(qordts_test::RunCommand(scratch, session, std::move(request)));
    };
    EXPECT_EQ(status(FrameWriter(26).U32(kAdmin).String("Early")), 0x20030019u) << "not created yet";
    EXPECT_EQ(status(FrameWriter(25).U32(kAdmin)), 0u);
    EXPECT_EQ(status(FrameWriter(26).U32(kAdmin).String("Plant")), 0u);
    EXPECT_EQ(status(FrameWriter(27).U32(kAdmin).String("Level").String("12")), 0u);
    // Key, "=", value and the line end reach 200 characters: not written.
    EXPECT_EQ(status(FrameWriter(27).U32(kAdmin).String(std::string(198, 'k')).String(std::string(97, 'v'))), 0u);
    // A section name is cut to 45 characters.
    EXPECT_EQ(status(FrameWriter(26).U32(kAdmin).String(std::string(50, 's'))), 0u);
    EXPECT_EQ(status(FrameWriter(28).U32(kAdmin)), 0u);
    EXPECT_EQ(status(FrameWriter(27).U32(kAdmin).String("Cut")), kStatusMalformed);
    EXPECT_EQ(ScratchText(folder / "qordts.tmp"), "[Plant]\r\nLevel=12\r\n[" + std::string(45, 's') + "]\r\n");

    // A second code 25 starts the file again.
    EXPECT_EQ(status(FrameWriter(25).U32(kAdmin)), 0u);
    EXPECT_EQ(ScratchText(folder / "qordts.tmp"), "");

    // A link planted under the name is not followed.
    std::filesystem::remove(folder / "qordts.tmp");
    std::ofstream(folder / "elsewhere") << "keep";
    std::filesystem::create_symlink(folder / "elsewhere", folder / "qordts.tmp");
    EXPECT_EQ(status(FrameWriter(25).U32(kAdmin)), 0x20030019u);
    EXPECT_EQ(ScratchText(folder / "elsewhere"), "keep");
}

// The table on its own: its records come from the pool, the default
// connection follows section "ZGX", planning the rule of the driver.
struct PlanMarks {
    static std::vector<void*> seen;
    static void Mark(void* cursor, uint16_t, uint32_t, uint32_t) { seen.push_back(cursor); }
};
std::vector<void*> PlanMarks::seen;

struct TypeRun {
    std::vector<uint8_t> types;
    static void* Next(void* c) {
        auto* p = static_cast<uint8_t*>(c) + 1;
        return *p == 0 ? nullptr : p;
    }
    static void Fill(void* c, zgxItem* item) {
        item->type = *static_cast<uint8_t*>(c);
        item->count = 1;
    }
    zgxReqDesc Desc() {
        types.push_back(0);
        zgxReqDesc d{};
        d.cursor = types.data();
        d.next = Next;
        d.fill = Fill;
        return d;
    }
};

TEST_F(QordtsAdmin, TheDefaultConnectionFollowsItsKeyAndItsDriverPlans) {
    EXPECT_EQ(slots.Open(1, ""), 0u);
    EXPECT_EQ(slots.Driver(1), "HSD") << "no key for Local";
    EXPECT_GT(pool.chunksInUse, 0u);
    slots.FreeAll();
    EXPECT_EQ(pool.chunksInUse, 0u);

    g_zgxSection["Local"] = "vmo3,10.0.0.2,502";
    EXPECT_EQ(slots.Open(2, ""), 0u);
    EXPECT_EQ(slots.Driver(2), "vmo3");
    EXPECT_EQ(slots.State(2), kSlotOpen);
    // A one-time read of one item: no request, the reason in the descriptor.
    struct {
        uint32_t resource;
        bool functions;
        uint32_t error;
    } const reads[] = {{2, true, kSlotOpen}, {4, true, kSlotNone}, {2, false, kSlotNoFunctions}};
    for (const auto& r : reads) {
        TypeRun one{{4}};
        zgxReqDesc desc = one.Desc();
        desc.cnxId = r.resource;
        desc.count = 1;
        if (!r.functions) desc.fill = nullptr;
        EXPECT_FALSE(slots.RequestCreate(desc)) << "no slot becomes ready";
        EXPECT_EQ(desc.error, r.error) << r.resource;
    }
    slots.Close(2);
    TypeRun one{{4}};
    zgxReqDesc closed = one.Desc();
    closed.cnxId = 2;
    EXPECT_FALSE(slots.RequestCreate(closed));
    EXPECT_EQ(closed.error, kSlotClosed);

    // A string and two other variables: two requests under the sorted rule.
    TypeRun run{{6, 4, 4}};
    zgxReqDesc desc = run.Desc();
    PlanMarks::seen.clear();
    EXPECT_EQ(slots.Plan(2, desc, PlanMarks::Mark), 0u);
    ASSERT_EQ(PlanMarks::seen.size(), 2u);
    EXPECT_EQ(PlanMarks::seen[0], run.types.data());
    EXPECT_EQ(PlanMarks::seen[1], run.types.data() + 1);
    EXPECT_EQ(slots.Plan(3, desc, PlanMarks::Mark), kSlotNone);

    // The same run on a byte-counting driver is one request.
    g_zgxSection.clear();
    slots.FreeAll();
    EXPECT_EQ(slots.Open(3, ""), 0u);
    PlanMarks::seen.clear();
    desc = run.Desc();
    EXPECT_EQ(slots.Plan(3, desc, PlanMarks::Mark), 0u);
    EXPECT_EQ(PlanMarks::seen.size(), 1u);

    g_zgxSection.clear();
    slots.FreeAll();
    g_zgxSection["Local"] = ",a,b";
    EXPECT_EQ(slots.Open(3, ""), kSlotNoDriver);
    EXPECT_EQ(pool.chunksInUse, 0u) << "the refused slot goes back to the pool";
}

}  // namespace

// Subscribing plans the reading through the slot of the resource: under
// the sorted rule a string and two other variables of one period are two
// requests, a variable of another period a request of its own.
TEST_F(QordtsAdmin, SubscriptionsArePlannedByTheDriverOfTheirSlot) {
    g_zgxSection["Local"] = "VMO3";
    AdminNullReader reader;
    Subscriptions subs(reader);
    Commands planned(passwords, subs, folder.string());
    planned.UseSlots(slots);
    auto run = [&](FrameWriter request) { return qordts_test::RunCommand(planned, session, std::move(request)); };
    run(FrameWriter(2).U32(kUser).U32(0).U32(0));
    auto subscribe = [&](uint32_t address, uint8_t targetType, uint32_t period) {
        FrameWriter w(8);
        w.U32(kUser).U32(session.subscriber).U8(1).U32(1).U32(0);
        w.U8(kKindPlain).U32(address).U8(kDint).U8(targetType).U32(address).U32(period).U8(1);
        return FirstStatus(run(std::move(w)));
    };
    ASSERT_EQ(subscribe(100, 6, 100), 0u);
    EXPECT_EQ(subs.TakenCount(), 0u) << "no slot for resource 1 yet";
    ASSERT_EQ(run(FrameWriter(48).U32(kAdmin).U32(1).String("")).size(), 1u);
    ASSERT_EQ(subscribe(104, 3, 100), 0u);
    ASSERT_EQ(subscribe(108, 3, 100), 0u);
    EXPECT_EQ(subs.TakenCount(), 2u);
    ASSERT_EQ(subscribe(112, 3, 500), 0u);
    EXPECT_EQ(subs.TakenCount(), 3u);
    // Unsubscribing the string leaves one request of the two others.
    FrameWriter un(9);
    un.U32(kUser).U32(session.subscriber).U8(1).U32(1);
    run(un);
    EXPECT_EQ(subs.TakenCount(), 2u);
    planned.Release(session);
}
