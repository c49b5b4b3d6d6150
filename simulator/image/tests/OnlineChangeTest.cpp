// An on-line change of a built resource: a rebuilt POU module and an
// on-line modification module sent as delta packets, applied to a running
// memory that keeps every value and gains the added variable's initial
// value; and the deltas that are refused.
#include <algorithm>

#include "simulator/image/Sim_OnlineChange.h"
#include "simulator/image/tests/SimImageTestSupport.h"

namespace online_change_test {

using namespace sim_image_test;

class OnlineChangeTest : public BuiltProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Build());
        ASSERT_EQ(Sim_BuildImage(Configuration(), Pous(), image), Sim_EImageStatus::Ok);
        memory = image.InitialMemory();
        for (const Sim_CInitValue& v : image.initialValues)
            if (v.kind == Sim_EInitKind::Long && v.value == 42 && !v.constant) count = v.va;
        ASSERT_NE(count, 0u);
    }
    void Write32(std::vector<uint8_t>& bytes, uint32_t va, uint32_t value) const {
        size_t at = 0;
        ASSERT_TRUE(image.VaToOffset(va, 4, at));
        Sim_StoreValue(bytes.data() + at, 4, value, image.format.byteOrder);
    }
    uint32_t Read32(const Sim_CResourceImage& in, const std::vector<uint8_t>& bytes, uint32_t va) const {
        size_t at = 0;
        EXPECT_TRUE(in.VaToOffset(va, 4, at));
        return static_cast<uint32_t>(Sim_LoadValue(bytes.data() + at, 4, in.format.byteOrder));
    }
    // A place in the reserve for an added variable: the page after the
    // variables and the POU areas, below the constants.
    uint32_t FreeVa() const {
        constexpr uint32_t kPage = 1024;
        const Sim_CVariableArea& area = image.variables;
        uint32_t end = std::max(area.pouStatusVa + area.pouStatusSize, area.steppingInfoVa + area.steppingInfoSize);
        uint32_t constants = area.lastVaLimit;
        for (const Sim_CInitValue& v : image.initialValues) {
            if (v.constant) constants = std::min(constants, v.va);
            else if (v.va >= area.firstVa) end = std::max(end, v.va + 8);
        }
        const uint32_t va = (end + kPage - 1) / kPage * kPage;
        EXPECT_LT(va + 4, constants);
        return va;
    }
    static void Send(Sim_COnlineChange& change, uint16_t number, const std::vector<uint8_t>& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 64)
            ASSERT_EQ(change.DeltaPacket(number, static_cast<uint32_t>(at), bytes.data() + at,
                                         std::min<size_t>(64, bytes.size() - at)),
                      Sim_EImageStatus::Ok);
    }

    Sim_CResourceImage image;
    std::vector<uint8_t> memory;
    uint32_t count = 0;
};

TEST_F(OnlineChangeTest, AChangeKeepsEveryValueAndInitialisesTheAddedVariable) {
    // The resource ran: its variable holds another value than its initial one.
    Write32(memory, count, 1234);
    Source("AUX", "PROGRAM Aux\nTicks := Ticks + 2;\nEND_PROGRAM\n");
    ASSERT_TRUE(Build());
    const std::vector<uint8_t> aux = ReadFile(Module("_Pou_AUX"));
    const uint32_t added = FreeVa();
    const std::vector<uint8_t> update = UpdateModule(added, 99, 3, 4);

    Sim_COnlineChange change;
    change.Clean();
    change.AddCheckSum(0xCAFE);
    uint16_t pouDelta = 0, updateDelta = 0;
    ASSERT_EQ(change.NewDelta(SIM_DELTA_POU, static_cast<uint32_t>(aux.size()), pouDelta), Sim_EImageStatus::Ok);
    ASSERT_EQ(change.NewDelta(SIM_DELTA_UPDATE, static_cast<uint32_t>(update.size()), updateDelta),
              Sim_EImageStatus::Ok);
    EXPECT_EQ(pouDelta, 1);
    EXPECT_EQ(updateDelta, 2);
    Send(change, pouDelta, aux);
    Send(change, updateDelta, update);
    Sim_CDelta delta;
    ASSERT_EQ(change.Build(image, delta), Sim_EImageStatus::Ok);
    ASSERT_TRUE(delta.hasUpdate);
    EXPECT_EQ(delta.update.compatibility, 2);
    ASSERT_EQ(delta.update.drivers.size(), 1u);
    EXPECT_EQ(delta.update.drivers[0].index, 3);
    EXPECT_EQ(delta.update.drivers[0].changeMask, 4u);

    Sim_CResourceImage changed;
    std::vector<uint8_t> after;
    ASSERT_EQ(Sim_ApplyDelta(image, memory, delta, changed, after), Sim_EImageStatus::Ok);
    EXPECT_EQ(changed.ResourceCheckSum(), 0xCAFEu);
    const Sim_CPouModule* changedAux = nullptr;
    for (const auto& [number, pou] : changed.pous)
        if (pou.name == "AUX") changedAux = &pou;
    ASSERT_NE(changedAux, nullptr);
    EXPECT_EQ(changedAux->bytes, aux);
    EXPECT_EQ(changed.pous.size(), 3u);
    // The running value stays; the added variable has its initial value;
    // every other byte is the old memory's.
    EXPECT_EQ(Read32(changed, after, count), 1234u);
    EXPECT_EQ(Read32(changed, after, added), 99u);
    ASSERT_GE(after.size(), memory.size());
    size_t at = 0;
    ASSERT_TRUE(changed.VaToOffset(added, 4, at));
    std::vector<uint8_t> expected = memory;
    expected.resize(after.size(), 0);
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(at), expected.begin() + static_cast<std::ptrdiff_t>(at + 4),
              0);
    std::vector<uint8_t> rest = after;
    std::fill(rest.begin() + static_cast<std::ptrdiff_t>(at), rest.begin() + static_cast<std::ptrdiff_t>(at + 4), 0);
    EXPECT_EQ(rest, expected);
}

TEST_F(OnlineChangeTest, IncompleteOrMalformedDeltasAreRefusedAndChangeNothing) {
    Sim_COnlineChange change;
    Sim_CDelta delta;
    uint16_t number = 0;
    EXPECT_EQ(change.Build(image, delta), Sim_EImageStatus::OutOfSequence);
    EXPECT_EQ(change.NewDelta(7, 10, number), Sim_EImageStatus::BadKind);
    EXPECT_EQ(change.NewDelta(SIM_DELTA_POU, 0, number), Sim_EImageStatus::Truncated);
    const uint8_t byte = 0;
    EXPECT_EQ(change.DeltaPacket(1, 0, &byte, 1), Sim_EImageStatus::OutOfSequence);

    // A delta that never got all its bytes.
    const std::vector<uint8_t> update = UpdateModule(FreeVa(), 1, 0, 1);
    ASSERT_EQ(change.NewDelta(SIM_DELTA_UPDATE, static_cast<uint32_t>(update.size()), number), Sim_EImageStatus::Ok);
    ASSERT_EQ(change.DeltaPacket(number, 0, update.data(), update.size() - 1), Sim_EImageStatus::Ok);
    EXPECT_EQ(change.DeltaPacket(number, static_cast<uint32_t>(update.size()), &byte, 1), Sim_EImageStatus::Overflow);
    EXPECT_EQ(change.Build(image, delta), Sim_EImageStatus::Truncated);
    change.Clean();
    EXPECT_TRUE(change.Empty());

    // An update module whose initial value lies outside the memory: the
    // change is refused and the old image and memory stay as they were.
    Sim_CDelta outside;
    ASSERT_EQ(Sim_DecodeUpdateModule(UpdateModule(0x7FFFFFF0, 1, 0, 1), image.format, outside.update),
              Sim_EImageStatus::Ok);
    outside.hasUpdate = true;
    Sim_CResourceImage changed;
    std::vector<uint8_t> after = {1, 2, 3};
    EXPECT_EQ(Sim_ApplyDelta(image, memory, outside, changed, after), Sim_EImageStatus::BadTable);
    EXPECT_EQ(after, (std::vector<uint8_t>{1, 2, 3}));

    // A POU module cut short, and an update module whose table leaves it.
    Sim_CDelta cut;
    std::vector<uint8_t> pou = ReadFile(Module("_Pou_AUX"));
    pou.resize(pou.size() / 2);
    cut.pous.push_back(pou);
    EXPECT_EQ(Sim_ApplyDelta(image, memory, cut, changed, after), Sim_EImageStatus::Truncated);
    std::vector<uint8_t> broken = UpdateModule(FreeVa(), 1, 0, 1);
    Sim_CModuleHeader header;
    ASSERT_EQ(Sim_DecodeModuleHeader(broken.data(), broken.size(), header), Sim_EImageStatus::Ok);
    Sim_StoreValue(broken.data() + header.dataOffset + 6, 2, header.totalSize - 4, header.byteOrder);
    FixCheckSum(broken);
    Sim_CUpdateModule decoded;
    EXPECT_EQ(Sim_DecodeUpdateModule(broken, image.format, decoded), Sim_EImageStatus::BadTable);
}

}  // namespace online_change_test
