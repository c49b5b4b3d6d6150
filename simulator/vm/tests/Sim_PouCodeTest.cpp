// Decoding of POU code modules: the header, "__MAIN", the code blocks, the
// operands, the jumps and the stepping points; malformed modules refused.
#include "simulator/vm/Sim_PouCode.h"
#include "simulator/vm/Sim_Vm.h"
#include "simulator/vm/tests/Sim_VmTestSupport.h"

#include <gtest/gtest.h>

namespace sim_pou_code_test {

using namespace sim_vm_test_support;

constexpr uint32_t kVa = 0x400;

// x := x + 1; IF x < 5 GOTO start; with a stepping point on the test.
ModuleSpec LoopSpec() {
    ModuleSpec spec;
    spec.items = {8,  kVa, kVa, kVa + 4,        // 16: x := x + one
                  15, kVa + 8, kVa, kVa + 12,   // 32: c := x < five
                  65, kVa + 8, static_cast<uint32_t>(-44),  // 48: IF c GOTO 16 (end 60)
                  234};                         // 60
    spec.steps = {{16, 3, 15}, {44, 0, 234}};
    return spec;
}

TEST(Sim_PouCodeTest, DecodesTheModuleItsBlockOperandsJumpsAndSteppingPoints) {
    const std::vector<uint8_t> bytes = BuildModule(LoopSpec());
    Sim_CPouCode pou;
    ASSERT_EQ(pou.Decode(bytes), Sim_CodeStatus::Ok) << pou.GetError();
    EXPECT_EQ(pou.GetPouName(), "Main");
    EXPECT_EQ(pou.GetResourceName(), "RES1");
    EXPECT_EQ(pou.GetPouNumber(), 7u);
    EXPECT_EQ(pou.GetModuleCheckSum(), 0x1234u);
    ASSERT_EQ(pou.Blocks().size(), 1u);
    EXPECT_EQ(pou.Blocks()[0].kind, Sim_BlockKind::Body);
    EXPECT_EQ(pou.Blocks()[0].count, 4u);
    const auto& code = pou.Instructions();
    ASSERT_EQ(code.size(), 4u);
    EXPECT_EQ(code[0].code, 8);
    EXPECT_EQ(code[0].operands, (std::vector<uint32_t>{kVa, kVa, kVa + 4}));
    EXPECT_EQ(code[2].target, 0);
    EXPECT_EQ(code[3].codeOffset, 60u);
    ASSERT_EQ(pou.SteppingPoints().size(), 2u);
    EXPECT_EQ(code[1].step, 0);
    EXPECT_EQ(code[3].step, 1);
    EXPECT_EQ(code[0].step, -1);
    EXPECT_EQ(pou.FindInstruction(48), 2);
    EXPECT_EQ(pou.FindInstruction(50), -1);
}

TEST(Sim_PouCodeTest, AStepTableBehindACodeTableWithLinksIsFoundByTheCodesEnd) {
    // A chart without steps and transitions: the first transition and step,
    // the two counts and the offsets of the two entry tables.
    ModuleSpec spec = LoopSpec();
    spec.link = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16};
    std::vector<uint8_t> bytes = BuildModule(spec);
    Sim_CPouCode pou;
    ASSERT_EQ(pou.Decode(bytes), Sim_CodeStatus::Ok) << pou.GetError();
    EXPECT_EQ(pou.LinkTable().size(), 16u);
    EXPECT_TRUE(pou.SfcLinks().steps.empty());
    EXPECT_FALSE(pou.HasRelativeLinks());
    EXPECT_EQ(pou.SteppingPoints().size(), 2u);
    EXPECT_EQ(pou.Instructions()[1].step, 0);
    // More steps than the table holds.
    bytes[96 + 10] = 0xFF;
    EXPECT_EQ(pou.Decode(bytes), Sim_CodeStatus::BadLinks);
}

TEST(Sim_PouCodeTest, ARelativeLinkTableFollowsTheCodeTable) {
    // One step (offset 24 in the instance) after the first transition (8).
    ModuleSpec spec = LoopSpec();
    spec.steps.clear();
    spec.relativeLinks = true;
    spec.link = {0, 0, 0, 8, 0, 0, 0, 24, 0, 1, 0, 1, 0, 16, 0, 24,  // header
                 0, 0, 0, 32,                                         // step entry: successors at 32
                 0, 0, 0, 0,                                          // end of the steps
                 0, 0, 0, 40,                                         // transition entry: successors at 40
                 0, 0, 0, 0,                                          // end of the transitions
                 0, 0, 0, 8, 0, 0, 0, 0,                              // the step's successors
                 0, 0, 0, 24, 0, 0, 0, 0};                            // the transition's
    const std::vector<uint8_t> bytes = BuildModule(spec);
    Sim_CPouCode pou;
    ASSERT_EQ(pou.Decode(bytes), Sim_CodeStatus::Ok) << pou.GetError();
    EXPECT_TRUE(pou.HasRelativeLinks());
    EXPECT_EQ(pou.Instructions().size(), 4u);
    EXPECT_EQ(pou.SfcLinks().firstStep, 24u);
    ASSERT_EQ(pou.SfcLinks().steps.size(), 1u);
    ASSERT_EQ(pou.SfcLinks().transitions.size(), 1u);
    EXPECT_EQ(pou.SfcLinks().steps[0].successors, std::vector<uint32_t>{8});
    EXPECT_EQ(pou.SfcLinks().transitions[0].successors, std::vector<uint32_t>{24});
}

TEST(Sim_PouCodeTest, AMemoryCopyCountsItsIndexRecordInTheGeneratorsOffsets) {
    // GOTO over the copy: the generator counted five items for it.
    ModuleSpec spec;
    spec.items = {67, 20, 335, kVa, kVa + 8, 4, 234};
    spec.extraBodyBytes = 4;
    const std::vector<uint8_t> bytes = BuildModule(spec);
    Sim_CPouCode pou;
    ASSERT_EQ(pou.Decode(bytes), Sim_CodeStatus::Ok) << pou.GetError();
    ASSERT_EQ(pou.Instructions().size(), 3u);
    EXPECT_EQ(pou.Instructions()[1].operands.size(), 3u);
    EXPECT_EQ(pou.Instructions()[0].target, 2);
    EXPECT_EQ(pou.Instructions()[2].codeOffset, 44u);
}

TEST(Sim_PouCodeTest, EveryTruncationOfAModuleIsRefusedWithoutReadingBeyondIt) {
    const std::vector<uint8_t> bytes = BuildModule(LoopSpec());
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        Sim_CPouCode pou;
        EXPECT_NE(pou.Decode(cut), Sim_CodeStatus::Ok) << size;
    }
}

TEST(Sim_PouCodeTest, MalformedModulesAreRefusedWithTheirStatus) {
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
        Sim_CodeStatus status;
    };
    const Case cases[] = {
        {"total size beyond the bytes", [](std::vector<uint8_t>& b) { Set32(b, kTotalSizeField, 100000); },
         Sim_CodeStatus::Truncated},
        {"sizes disagree", [](std::vector<uint8_t>& b) { Set32(b, kTotalSizeField + 4, 3); }, Sim_CodeStatus::BadHeader},
        {"not a POU module", [](std::vector<uint8_t>& b) { b[16 + 48 + 5] = 'X'; }, Sim_CodeStatus::BadHeader},
        {"code address beyond the module", [](std::vector<uint8_t>& b) { Set32(b, 84, 0x7FFFFFF); },
         Sim_CodeStatus::BadMain},
        {"unknown code", [](std::vector<uint8_t>& b) { Set32(b, 96 + 16, 999); }, Sim_CodeStatus::UnknownCode},
        {"jump out of its block", [](std::vector<uint8_t>& b) { Set32(b, 96 + 56, 400); }, Sim_CodeStatus::BadJump},
        {"block beyond the table", [](std::vector<uint8_t>& b) { b[96 + 6] = 0xF0; }, Sim_CodeStatus::Truncated},
        {"stepping count beyond the table", [](std::vector<uint8_t>& b) { b[b.size() - 3 * 8 - 16 + 6] = 0xFF; },
         Sim_CodeStatus::BadStepping},
    };
    const std::vector<uint8_t> good = BuildModule(LoopSpec());
    ASSERT_EQ(good[97], 4);  // the code table starts at 96 in this layout
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        Sim_CPouCode pou;
        EXPECT_EQ(pou.Decode(bytes), c.status) << c.what << ": " << pou.GetError();
        EXPECT_FALSE(pou.GetError().empty()) << c.what;
    }
}

TEST(Sim_PouCodeTest, AnySpoiledByteGivesAStatusAndWhatDecodesRunsSafely) {
    // Every byte of a module with a memory copy, a jump and stepping points
    // spoiled in turn: the decoder answers, and a module it takes runs
    // within the memory or stops with a status.
    ModuleSpec spec = LoopSpec();
    spec.items.insert(spec.items.begin(), {335, kVa + 16, kVa, 8});
    spec.extraBodyBytes = 4;
    spec.items[4 + 10] = static_cast<uint32_t>(-64);
    spec.steps = {{0, 3, 335}, {20, 3, 8}};
    const std::vector<uint8_t> good = BuildModule(spec);
    Sim_CPouCode check;
    ASSERT_EQ(check.Decode(good), Sim_CodeStatus::Ok) << check.GetError();
    std::vector<uint8_t> memoryBytes(64, 0);
    Sim_CVmFlatMemory memory(memoryBytes, kVa);
    Sim_VmEnvironment env;
    env.memory = &memory;
    Sim_CVm vm(env);
    vm.SetInstructionLimit(200);
    size_t decoded = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        for (uint8_t value : {0x00, 0x7F, 0xFF}) {
            std::vector<uint8_t> bytes = good;
            if (bytes[at] == value) continue;
            bytes[at] = value;
            Sim_CPouCode pou;
            if (pou.Decode(bytes) != Sim_CodeStatus::Ok) continue;
            ++decoded;
            Sim_VmFrame frame;
            for (const Sim_CodeBlock& block : pou.Blocks()) vm.Run(pou, block, frame);
        }
    }
    EXPECT_GT(decoded, 0u);
}

}  // namespace sim_pou_code_test
