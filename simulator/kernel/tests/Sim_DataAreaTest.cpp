// The data area of a resource over the kernel's small code: its size follows
// the memory (0 without code or without typed values), it is made anew when
// that size changes and kept otherwise, numbers stand in host order and
// STRINGs as the queues carry them, and it goes when the sharing stops.
#include "simulator/kernel/tests/Sim_FakeCode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <tuple>

#include "simulator/kernel/Sim_TargetSymbols.h"
#include "platform/VmoSys/VmoSysHost.h"
#include "platform/testsupport/TestEnv.h"

namespace sim_data_area_test {

using namespace sim_fake;

constexpr uint16_t kNumber = 9;
constexpr uint32_t kLabel = 0x420;  // a STRING(5)

// The counting code with typed values, in a memory of `size` bytes.
class TypedCode : public CountingCode {
public:
    explicit TypedCode(size_t size) : m_size(size) {}
    size_t MemorySize() const override { return m_size; }
    void Initialise(std::vector<uint8_t>& memory) override {
        CountingCode::Initialise(memory);
        memory[kLabel] = 5;
    }
    std::vector<Sim_ValueRun> ValueRuns() const override {
        return {{kCounter, 3, 1, 4}, {kLabel, 6, 1, 8}, {kDivisor, 9, 2, 2}};
    }

private:
    size_t m_size;
};

// The area as a client links it: its bytes, or nothing when there is none.
std::optional<std::vector<uint8_t>> Linked() {
    strDsysSpcHdl handle{};
    uint32_t size = 0;
    auto* base = static_cast<uint8_t*>(dsysSpcLink(&handle, kNumber, SIM_DATA_AREA, &size));
    if (!base) return std::nullopt;
    std::vector<uint8_t> bytes(base, base + size);
    dsysSpcUnlink(&handle, base);
    return bytes;
}

// The names of the resource's area: its file in the user's private runtime
// folder, and the name it had among the shared-memory objects of every user.
std::string AreaFile() {
    return vmosys::RuntimeFolder().value() + "/" + vmosys::ObjectPrefix() + "spc-" + std::to_string(kNumber) + "-" +
           std::to_string(SIM_DATA_AREA);
}
std::string ForeseeableName() {
    return "/dev/shm/" + vmosys::ObjectPrefix() + "spc-" + std::to_string(kNumber) + "-" + std::to_string(SIM_DATA_AREA);
}

// Another user's object made first under the name every user could foresee
// does not keep the area from being made (root plays that user, giving the
// object away). An area that cannot be made is said once on the resource's
// log, and the resource runs on without it.
TEST(SimDataAreaTest, AnotherUsersObjectKeepsNoAreaOutAndARefusalIsSaid) {
    plat::testsupport::TestEnv env;
    Sim_CWarningLog warnings;
    if (::geteuid() == 0) {
        const std::string squat = ForeseeableName();
        const int fd = ::open(squat.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        ASSERT_GE(fd, 0) << squat;
        EXPECT_EQ(::fchown(fd, 65534, 65534), 0);
        ::close(fd);
        {
            Sim_CResource resource{kNumber, warnings};
            EXPECT_TRUE(resource.ShareMemory());
            EXPECT_TRUE(Linked());
        }
        ::unlink(squat.c_str());
    }
    std::filesystem::create_directory(AreaFile());
    std::vector<std::string> said;
    Sim_CResource resource{kNumber, warnings};
    resource.SetStopLog([&](const std::string& line) { said.push_back(line); });
    EXPECT_FALSE(resource.ShareMemory());
    resource.Load(std::make_shared<TypedCode>(0x500));
    EXPECT_EQ(resource.State(), SIM_RES_LOADED);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("resource 9: its data area cannot be made (", 0), 0u) << said[0];
    EXPECT_NE(said[0].find("): local clients read its variables by request only"), std::string::npos) << said[0];
    // Once it can be made, it is there.
    std::filesystem::remove(AreaFile());
    resource.Load(std::make_shared<TypedCode>(0x600));
    EXPECT_TRUE(Linked());
}

TEST(SimDataAreaTest, AreaFollowsTheMemory) {
    plat::testsupport::TestEnv env;
    Sim_CWarningLog warnings;
    Sim_CResource resource{kNumber, warnings};
    ASSERT_TRUE(resource.ShareMemory());
    ASSERT_TRUE(Linked());
    EXPECT_TRUE(Linked()->empty());  // no code

    resource.Load(std::make_shared<TypedCode>(0x500));
    std::vector<uint8_t> text = {5, 3, 'x', 'y', 'z', 0};
    ASSERT_TRUE(resource.WriteValue(kLabel, 6, 1, text));
    ASSERT_TRUE(resource.WriteValue(kDivisor, 9, 1, {0x34, 0x12}));
    auto area = Linked();
    ASSERT_TRUE(area);
    ASSERT_EQ(area->size(), 0x500u);
    uint32_t counter = 0;
    std::memcpy(&counter, area->data() + kCounter, 4);
    EXPECT_EQ(counter, 100u);
    EXPECT_EQ(std::vector<uint8_t>(area->begin() + kLabel, area->begin() + kLabel + 8),
              (std::vector<uint8_t>{5, 3, 'x', 'y', 'z', 0, 0, 0}));
    EXPECT_EQ((*area)[kDivisor], 0x34);
    EXPECT_EQ((*area)[kDivisor + 1], 0x12);
    // A write refreshes what it wrote: the second INT of the pair.
    ASSERT_TRUE(resource.WriteValue(kDivisor + 2, 9, 1, {0x78, 0x56}));
    area = Linked();
    EXPECT_EQ(std::vector<uint8_t>(area->begin() + kDivisor, area->begin() + kDivisor + 4),
              (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56}));

    // A client linked before the memory grows keeps the old area as it stood.
    strDsysSpcHdl handle{};
    uint32_t oldSize = 0;
    auto* old = static_cast<uint8_t*>(dsysSpcLink(&handle, kNumber, SIM_DATA_AREA, &oldSize));
    ASSERT_NE(old, nullptr);
    const auto copy = [](const std::vector<uint8_t>& from, std::vector<uint8_t>& to) {
        std::copy(from.begin(), from.end(), to.begin());
        return true;
    };
    ASSERT_TRUE(resource.Replace(std::make_shared<TypedCode>(0x800), copy));
    ASSERT_TRUE(resource.WriteValue(kCounter, 3, 1, {7, 0, 0, 0}));
    area = Linked();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->size(), 0x800u);
    EXPECT_EQ((*area)[kCounter], 7);
    EXPECT_EQ(old[kCounter], 100);
    EXPECT_EQ(oldSize, 0x500u);
    dsysSpcUnlink(&handle, old);

    // The same size: the same area, the new values.
    old = static_cast<uint8_t*>(dsysSpcLink(&handle, kNumber, SIM_DATA_AREA, &oldSize));
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(resource.Replace(std::make_shared<TypedCode>(0x800), copy));
    ASSERT_TRUE(resource.WriteValue(kCounter, 3, 1, {8, 0, 0, 0}));
    EXPECT_EQ(old[kCounter], 8);
    dsysSpcUnlink(&handle, old);

    // Code whose values are not typed, and no code: an empty area.
    resource.Load(std::make_shared<CountingCode>());
    ASSERT_TRUE(Linked());
    EXPECT_TRUE(Linked()->empty());
    resource.Load(std::make_shared<TypedCode>(0x500));
    EXPECT_EQ(Linked()->size(), 0x500u);
    resource.Unload();
    EXPECT_TRUE(Linked()->empty());

    resource.StopSharing();
    EXPECT_FALSE(Linked());
}

// The typed values of a symbols text: a structure's fields down to an
// array's elements, STRINGs with their slots; a type that would have the
// walk go on for ever makes the layout unknown.
TEST(SimDataAreaTest, SymbolsGiveTheTypedValues) {
    const std::string text =
        "[TYPE]\nT1=DINT,0,4,3\nT2=STRING,0,83,6\nT3=INT,0,2,9\nT4=ARR,1,6,9,3,3,1,0..2\n"
        "T5=POINT,2,24,7,3\nF1=X,1,0\nF2=NAME,2,4,8\nF3=V,4,16\n"
        "T6=HUGE,1,4000000000,7,4000000000,5,1,0..3999999999\n"
        "[VARIABLE]\nV1=P,0,0x100,1,0x0,0,5,I,R,N,0,N\nV2=S,0,0x200,2,0x0,0,2,I,R,N,10,N\n";
    const auto runs = [](const std::string& symbols) {
        std::vector<std::tuple<uint32_t, uint8_t, uint32_t, uint32_t>> list;
        for (const Sim_ValueRun& r :
             Sim_SymbolValueRuns(Sim_ReadTargetSymbols(std::vector<uint8_t>(symbols.begin(), symbols.end()))))
            list.emplace_back(r.va, r.type, r.count, r.stride);
        return list;
    };
    EXPECT_EQ(runs(text), (std::vector<std::tuple<uint32_t, uint8_t, uint32_t, uint32_t>>{
                              {0x100, 3, 1, 4}, {0x104, 6, 1, 11}, {0x110, 9, 3, 2}, {0x200, 6, 1, 13}}));
    EXPECT_TRUE(runs(text + "V3=H,0,0x300,3,0x0,0,6,I,R,N,0,N\n").empty());
}

}  // namespace sim_data_area_test
