// The interpreter over hand-assembled code: every family of instructions
// with its types, wrapping at the bounds, division by zero, TIME and STRING
// operations, conversions, bits, jumps, calls and stepping points.
#include "simulator/vm/Sim_Vm.h"
#include "simulator/vm/tests/Sim_VmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace sim_vm_test {

using namespace sim_vm_test_support;

constexpr uint32_t kFirstVa = 0x400;
constexpr uint32_t R = 0x400, A = 0x410, B = 0x420, C = 0x430, D = 0x440, E = 0x450, P = 0x460;
constexpr uint32_t S1 = 0x500, S2 = 0x540, S3 = 0x580;  // strings
constexpr uint32_t END = 234;

uint64_t Bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    return b;
}
uint64_t Bits(double d) {
    uint64_t b = 0;
    std::memcpy(&b, &d, 8);
    return b;
}

// The items of instructions laid one after the other, and a stepping
// point at each of them.
void Lay(const std::vector<std::vector<uint32_t>>& code, std::vector<uint32_t>& items, std::vector<StepEntry>& each) {
    for (const std::vector<uint32_t>& ins : code) {
        each.push_back({static_cast<uint32_t>(4 * items.size()), static_cast<uint8_t>(ins.size() - 1), ins[0]});
        items.insert(items.end(), ins.begin(), ins.end());
    }
}

class Kernel : public Sim_IVmKernel {
public:
    void DivideByZero(uint32_t warning) override { warnings.push_back(warning); }
    void BoundCheckFailed(int32_t, int32_t, int32_t value) override { bounds.push_back(value); }
    bool SteppingPoint(const Sim_CPouCode&, const Sim_SteppingPoint& point) override {
        points.push_back(point.codeOffset);
        return !stopAt || point.codeOffset != stopAt;
    }
    std::vector<uint32_t> warnings;
    std::vector<int32_t> bounds;
    std::vector<uint32_t> points;
    uint32_t stopAt = 0;
};

// Records the calls; a standard function 12 adds its DINT parameters.
class Calls : public Sim_IVmCalls, public Sim_IStdCalls, public Sim_ISfcCalls {
public:
    explicit Calls(Sim_IVmMemory& memory) : m_memory(memory) {}
    Sim_VmStatus CallFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa, uint8_t type) override {
        log.push_back("fn " + std::to_string(number) + " " + std::to_string(params.size()) + " " +
                      std::to_string(resultVa) + " " + std::to_string(type));
        return result;
    }
    Sim_VmStatus CallBlock(uint32_t number, const Sim_VmParams& params) override {
        log.push_back("block " + std::to_string(number) + " " + std::to_string(params.size()));
        return result;
    }
    Sim_VmStatus RunInstance(uint32_t resultVa, const Sim_VmParams& params) override {
        log.push_back("run " + std::to_string(resultVa) + " " + std::to_string(params.empty() ? 0 : params[0].va));
        return result;
    }
    bool BlockParameter(uint32_t instanceVa, uint32_t position, uint32_t& va) override {
        va = instanceVa + 4 * position;
        return position < 4;
    }
    Sim_VmStatus CallStdFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa, uint8_t) override {
        log.push_back("std " + std::to_string(number));
        uint32_t sum = 0;
        for (const Sim_VmParam& p : params) {
            const uint8_t* b = m_memory.At(p.va, 4);
            sum += uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
        }
        uint8_t* r = m_memory.At(resultVa, 4);
        for (int k = 0; k < 4; ++k) r[k] = static_cast<uint8_t>(sum >> (8 * (3 - k)));
        return Sim_VmStatus::Ok;
    }
    Sim_VmStatus CallStdBlock(uint32_t number, const Sim_VmParams& params) override {
        log.push_back("stdblock " + std::to_string(number) + " " + (params.empty() ? std::string("-") : std::to_string(params[0].va)));
        return Sim_VmStatus::Ok;
    }
    Sim_VmStatus Control(uint16_t code, const Sim_VmParams& pushed, const std::vector<uint32_t>&) override {
        log.push_back("sfc " + std::to_string(code) + " " + std::to_string(pushed.size()));
        return Sim_VmStatus::Ok;
    }
    Sim_VmStatus Status(uint16_t code, const Sim_VmParams&, const std::vector<uint32_t>&) override {
        log.push_back("status " + std::to_string(code));
        return Sim_VmStatus::Ok;
    }
    Sim_VmStatus System(uint16_t code, const Sim_VmParams&, uint32_t) override {
        log.push_back("system " + std::to_string(code));
        return Sim_VmStatus::Ok;
    }
    Sim_VmStatus StepActivity(uint16_t code, uint32_t stepVa, uint32_t) override {
        log.push_back("step " + std::to_string(code) + " " + std::to_string(stepVa));
        return Sim_VmStatus::Ok;
    }
    std::vector<std::string> log;
    Sim_VmStatus result = Sim_VmStatus::Ok;

private:
    Sim_IVmMemory& m_memory;
};

class VmTest : public ::testing::Test {
protected:
    VmTest() : memory(bytes, kFirstVa), calls(memory) {}

    // Values in the memory's byte order (big endian unless a test says).
    void Set(uint32_t va, uint64_t value, uint32_t width) {
        for (uint32_t k = 0; k < width; ++k) bytes[va - kFirstVa + k] = static_cast<uint8_t>(value >> Shift(k, width));
    }
    void SetEach(std::initializer_list<std::pair<uint32_t, uint64_t>> values, uint32_t width) {
        for (const auto& [va, value] : values) Set(va, value, width);
    }
    uint64_t Get(uint32_t va, uint32_t width) const {
        uint64_t v = 0;
        for (uint32_t k = 0; k < width; ++k) v |= static_cast<uint64_t>(bytes[va - kFirstVa + k]) << Shift(k, width);
        return v;
    }
    uint32_t Shift(uint32_t k, uint32_t width) const { return 8 * (env.bigEndian ? width - 1 - k : k); }
    void SetString(uint32_t va, uint8_t max, const std::string& text) {
        bytes[va - kFirstVa] = max;
        bytes[va - kFirstVa + 1] = static_cast<uint8_t>(text.size());
        std::memcpy(&bytes[va - kFirstVa + 3], text.data(), text.size());
    }
    std::string GetString(uint32_t va) const {
        return std::string(reinterpret_cast<const char*>(&bytes[va - kFirstVa + 3]), bytes[va - kFirstVa + 1]);
    }

    // An interpreter over another memory and standard library.
    Sim_CVm Over(Sim_IVmMemory& other, Sim_IStdCalls& library) {
        Sim_VmEnvironment changed = env;
        changed.memory = &other;
        changed.std = &library;
        return Sim_CVm(changed);
    }

    // Decodes the body and runs it.
    Sim_VmStatus Run(std::vector<uint32_t> items, std::vector<StepEntry> steps = {}, uint32_t extra = 0) {
        ModuleSpec spec;
        spec.items = std::move(items);
        spec.steps = std::move(steps);
        spec.extraBodyBytes = extra;
        module = BuildModule(spec);
        EXPECT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
        return vm.RunBody(pou, frame);
    }

    // Runs `stepped` (a stepping point at each instruction: run one by one)
    // and `plain`, each from `start()`, and expects of the plain run the
    // stepped one's status, stop index and memory; gives that status.
    template <class Start>
    Sim_VmStatus ExpectAsOneByOne(const std::vector<uint32_t>& plain, const std::vector<uint32_t>& stepped,
                                  const std::vector<StepEntry>& steps, Start start, const std::string& label) {
        start();
        const Sim_VmStatus expected = Run(stepped, steps);
        const size_t expectedStop = vm.GetStopIndex();
        const std::vector<uint8_t> expectedBytes = bytes;
        start();
        EXPECT_EQ(Run(plain), expected) << label << ": " << vm.GetError();
        EXPECT_EQ(vm.GetStopIndex(), expectedStop) << label;
        EXPECT_EQ(bytes, expectedBytes) << label;
        return expected;
    }

    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x1000, 0);
    Sim_CVmFlatMemory memory;
    Kernel kernel;
    Calls calls;
    Sim_VmEnvironment env{&memory, &calls, &calls, &calls, &kernel};
    Sim_CVm vm{env};
    Sim_VmFrame frame;
    std::vector<uint8_t> module;
    Sim_CPouCode pou;
};

struct BinaryCase {
    uint16_t code;
    uint32_t width;
    uint64_t a, b, r;
    uint32_t resultWidth;
};

TEST_F(VmTest, BinaryOperatorsOfEveryTypeWrapInTheirWidth) {
    const uint64_t minLint = uint64_t{1} << 63;
    const BinaryCase cases[] = {
        {8, 4, 0x7FFFFFFF, 1, 0x80000000, 4},                 // DINT +
        {248, 1, 127, 1, 0x80, 1},                            // SINT +
        {359, 1, 255, 1, 0, 1},                               // USINT +
        {402, 2, 0x7FFF, 1, 0x8000, 2},                       // INT +
        {445, 2, 0xFFFF, 2, 1, 2},                            // UINT +
        {488, 4, 0xFFFFFFFF, 1, 0, 4},                        // UDINT +
        {531, 8, 0x7FFFFFFFFFFFFFFF, 1, minLint, 8},          // LINT +
        {574, 8, ~uint64_t{0}, 1, 0, 8},                      // ULINT +
        {403, 2, 0x8000, 1, 0x7FFF, 2},                       // INT -
        {446, 2, 0, 1, 0xFFFF, 2},                            // UINT -
        {249, 1, 0x80, 1, 0x7F, 1},                           // SINT -
        {360, 1, 0, 1, 0xFF, 1},                              // USINT -
        {12, 4, 5, 7, 0xFFFFFFFE, 4},                         // DINT -
        {489, 4, 0, 1, 0xFFFFFFFF, 4},                        // UDINT -
        {532, 8, minLint, 1, 0x7FFFFFFFFFFFFFFF, 8},          // LINT -
        {575, 8, 0, 1, ~uint64_t{0}, 8},                      // ULINT -
        {4, 4, 0x10000, 0x10000, 0, 4},                       // DINT *
        {246, 1, 16, 16, 0, 1},                               // SINT *
        {357, 1, 16, 17, 16, 1},                              // USINT *
        {400, 2, 0x100, 0x100, 0, 2},                         // INT *
        {443, 2, 0x100, 0x101, 0x100, 2},                     // UINT *
        {486, 4, 0x10000, 0x10001, 0x10000, 4},               // UDINT *
        {529, 8, uint64_t{1} << 62, 2, minLint, 8},           // LINT *
        {572, 8, uint64_t{1} << 63, 2, 0, 8},                 // ULINT *
        {6, 4, 0xFFFFFFF9, 2, 0xFFFFFFFD, 4},                 // DINT -7 / 2 = -3
        {247, 1, 0x80, 0xFF, 0x80, 1},                        // SINT -128 / -1 wraps
        {358, 1, 200, 3, 66, 1},                              // USINT /
        {401, 2, 0x8000, 0xFFFF, 0x8000, 2},                  // INT -32768 / -1 wraps
        {444, 2, 0xFFFF, 2, 0x7FFF, 2},                       // UINT /
        {487, 4, 0xFFFFFFFF, 2, 0x7FFFFFFF, 4},               // UDINT /
        {530, 8, minLint, ~uint64_t{0}, minLint, 8},          // LINT MIN / -1
        {573, 8, ~uint64_t{0}, 2, 0x7FFFFFFFFFFFFFFF, 8},     // ULINT /
        {9, 4, Bits(1.5f), Bits(2.25f), Bits(3.75f), 4},      // REAL +
        {13, 4, Bits(1.5f), Bits(2.25f), Bits(-0.75f), 4},    // REAL -
        {5, 4, Bits(1.5f), Bits(2.0f), Bits(3.0f), 4},        // REAL *
        {7, 4, Bits(3.0f), Bits(2.0f), Bits(1.5f), 4},        // REAL /
        {653, 8, Bits(1.5), Bits(2.25), Bits(3.75), 8},       // LREAL +
        {654, 8, Bits(1.5), Bits(2.25), Bits(-0.75), 8},      // LREAL -
        {651, 8, Bits(1.5), Bits(2.0), Bits(3.0), 8},         // LREAL *
        {652, 8, Bits(3.0), Bits(2.0), Bits(1.5), 8},         // LREAL /
        {10, 4, 82800000, 7200000, 90000000, 4},              // TIME T#23h + T#2h = T#25h
        {10, 4, 4294967000, 1000, 704, 4},                    // TIME + wraps in 32 bits
        {14, 4, 1000, 2000, 4294966296, 4},                   // TIME T#1s - T#2s wraps in 32 bits
        {41, 1, 1, 0, 1, 1},                                  // OR
        {42, 1, 1, 0, 0, 1},                                  // AND
        {43, 1, 1, 1, 0, 1},                                  // XOR
        {104, 1, 0, 0, 0, 1},                                 // OR in a transition
        {15, 4, 0xFFFFFFFF, 1, 1, 1},                         // DINT -1 < 1
        {490, 4, 0xFFFFFFFF, 1, 0, 1},                        // UDINT big < 1
        {251, 1, 0xFF, 1, 0, 1},                              // SINT -1 > 1
        {362, 1, 0xFF, 1, 1, 1},                              // USINT 255 > 1
        {406, 2, 0x8000, 0x7FFF, 1, 1},                       // INT <=
        {449, 2, 0x8000, 0x7FFF, 0, 1},                       // UINT <=
        {536, 8, minLint, 0, 0, 1},                           // LINT >=
        {579, 8, minLint, 0, 1, 1},                           // ULINT >=
        {618, 4, 86400 * 3 + 5, 86400 * 3 + 999, 1, 1},       // DATE = compares days
        {614, 4, 86400 * 3 + 5, 86400 * 4, 1, 1},             // DATE <
        {38, 4, 5, 5, 0, 1},                                  // TIME <>
        {17, 4, 4, 5, 1, 1},                                  // TIME <
        {35, 1, 1, 1, 1, 1},                                  // BOOL =
        {40, 1, 1, 0, 1, 1},                                  // BOOL <>
        {32, 4, Bits(0.5f), Bits(0.5f), 1, 1},                // REAL =
        {20, 4, Bits(-0.5f), Bits(0.5f), 0, 1},               // REAL >
        {660, 8, Bits(0.5), Bits(0.25), 1, 1},                // LREAL <>
        {655, 8, Bits(-1.0), Bits(0.25), 1, 1},               // LREAL <
        {78, 4, 1, 2, 1, 1},                                  // DINT < in a transition
        {544, 8, 1, 2, 1, 1},                                 // LINT < in a transition
        {592, 8, 1, 1, 0, 1},                                 // ULINT <> in a transition
        {537, 8, 3, 3, 1, 1},                                 // LINT =
        {408, 2, 0xFFFF, 0xFFFF, 1, 1},                       // INT =
    };
    for (const BinaryCase& c : cases) {
        Set(R, 0xAAAAAAAAAAAAAAAA, 8);
        Set(A, c.a, c.width);
        Set(B, c.b, c.width);
        ASSERT_EQ(Run({c.code, R, A, B, END}), Sim_VmStatus::Ok) << c.code << " " << vm.GetError();
        EXPECT_EQ(Get(R, c.resultWidth), c.r) << "code " << c.code;
    }
    EXPECT_TRUE(kernel.warnings.empty());
}

TEST_F(VmTest, AMemoryInTheOtherByteOrderIsReadInItsOwn) {
    env.bigEndian = false;
    Sim_CVm little(env);
    Set(A, 0x7FFFFFFF, 4);
    Set(B, 1, 4);
    ASSERT_EQ(pou.Decode(BuildModule({"Main", "RES1", 7, {8, R, A, B, END}, 0, {}, {}})), Sim_CodeStatus::Ok);
    ASSERT_EQ(little.RunBody(pou, frame), Sim_VmStatus::Ok);
    EXPECT_EQ(bytes[R - kFirstVa], 0x00);
    EXPECT_EQ(bytes[R - kFirstVa + 3], 0x80);
}

TEST_F(VmTest, UnaryOperatorsNegateAndInvert) {
    const BinaryCase cases[] = {
        {1, 4, 0x80000000, 0, 0x80000000, 4},         // -MIN wraps
        {1, 4, 5, 0, 0xFFFFFFFB, 4},
        {245, 1, 0x80, 0, 0x80, 1},
        {399, 2, 0xFFFB, 0, 5, 2},
        {528, 8, 1, 0, ~uint64_t{0}, 8},
        {2, 4, Bits(1.5f), 0, Bits(-1.5f), 4},
        {650, 8, Bits(1.5), 0, Bits(-1.5), 8},
        {3, 1, 0, 0, 1, 1},
        {77, 1, 1, 0, 0, 1},
    };
    for (const BinaryCase& c : cases) {
        Set(A, c.a, c.width);
        ASSERT_EQ(Run({c.code, R, A, END}), Sim_VmStatus::Ok) << c.code;
        EXPECT_EQ(Get(R, c.resultWidth), c.r) << "code " << c.code;
    }
}

TEST_F(VmTest, DivisionByZeroGivesZeroWarnsTheKernelAndStopsThePou) {
    struct Case {
        uint16_t code;
        uint32_t width;
        uint32_t warning;
    };
    const Case cases[] = {{6, 4, 0x102},   {247, 1, 0x101}, {358, 1, 0x105}, {401, 2, 0x104}, {444, 2, 0x106},
                          {487, 4, 0x107}, {530, 8, 0x108}, {573, 8, 0x109}, {652, 8, 0x10B}, {871, 4, 0x102}};
    for (const Case& c : cases) {
        kernel.warnings.clear();
        Set(R, ~uint64_t{0}, 8);
        Set(A, 9, c.width);
        Set(B, 0, 8);
        Set(C, 0, 1);
        Set(D, 1, 1);  // the enable of the enable form
        std::vector<uint32_t> code = c.code == 871 ? std::vector<uint32_t>{c.code, R, D, 2, A, B}
                                                   : std::vector<uint32_t>{c.code, R, A, B};
        // Behind the division: C := TRUE, which must not run.
        for (uint32_t v : {44u, C, D, END}) code.push_back(v);
        EXPECT_EQ(Run(code), Sim_VmStatus::DivideByZero) << c.code;
        EXPECT_EQ(Get(R, c.width), 0u) << c.code;
        EXPECT_EQ(Get(C, 1), 0u) << c.code;
        EXPECT_EQ(kernel.warnings, std::vector<uint32_t>{c.warning}) << c.code;
    }
    // REAL follows IEEE without a warning, as the C target.
    kernel.warnings.clear();
    Set(A, Bits(1.0f), 4);
    Set(B, 0, 4);
    EXPECT_EQ(Run({7, R, A, B, END}), Sim_VmStatus::Ok);
    float f = 0;
    const auto inf = static_cast<uint32_t>(Get(R, 4));
    std::memcpy(&f, &inf, 4);
    EXPECT_TRUE(std::isinf(f));
    EXPECT_TRUE(kernel.warnings.empty());
}

TEST_F(VmTest, StringsAssignConcatenateAndCompareWithinTheirMaximum) {
    SetString(S1, 5, "");
    SetString(S2, 10, "abc");
    SetString(S3, 10, "defgh");
    EXPECT_EQ(Run({11, S1, S2, S3, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(GetString(S1), "abcde");
    EXPECT_EQ(Run({48, S1, S3, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(GetString(S1), "defgh");
    SetString(S1, 5, "ab");
    EXPECT_EQ(Run({48, S3, S1, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(GetString(S3), "ab");
    SetString(S3, 10, "abd");
    const struct {
        uint16_t code;
        uint64_t r;
    } comparisons[] = {{18, 1}, {22, 0}, {26, 1}, {30, 0}, {34, 0}, {39, 1}, {81, 1}};
    for (const auto& c : comparisons) {
        EXPECT_EQ(Run({c.code, R, S2, S3, END}), Sim_VmStatus::Ok);
        EXPECT_EQ(Get(R, 1), c.r) << c.code;
    }
    SetString(S3, 10, "abc\xE9");
    EXPECT_EQ(Run({18, R, S2, S3, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 1u) << "a prefix is smaller; bytes compare unsigned";
}

TEST_F(VmTest, ConversionsTakeThePushedValue) {
    struct Case {
        uint16_t push;
        uint32_t from, to;
        uint64_t value;
        uint32_t fromWidth;
        uint64_t r;
        uint32_t width;
    };
    const Case cases[] = {
        {73, 3, 2, Bits(2.5f), 4, 2, 4},                  // REAL -> DINT rounds halves to even
        {73, 3, 2, Bits(-2.5f), 4, 0xFFFFFFFE, 4},
        {73, 3, 2, Bits(0.5f), 4, 0, 4},
        {73, 3, 2, Bits(1.5f), 4, 2, 4},
        {73, 3, 2, Bits(-1.5f), 4, 0xFFFFFFFE, 4},
        {73, 3, 2, Bits(2.6f), 4, 3, 4},                  // not a half: the nearest
        {666, 19, 12, Bits(-3.5), 8, 0xFFFC, 2},          // LREAL -> INT: -4, the even one
        {73, 3, 11, Bits(300.0f), 4, 44, 1},              // REAL -> SINT wraps
        {72, 2, 15, 0xFFFFFFFF, 4, 0xFFFFFFFF, 4},        // DINT -> UDINT
        {72, 2, 11, 300, 4, 44, 1},                       // DINT -> SINT wraps
        {72, 2, 16, 0xFFFFFFFF, 4, ~uint64_t{0}, 8},      // DINT -1 -> LINT
        {500, 15, 16, 0xFFFFFFFF, 4, 0xFFFFFFFF, 8},      // UDINT -> LINT
        {72, 2, 1, 0, 4, 0, 1},                           // DINT 0 -> BOOL
        {72, 2, 1, 8, 4, 1, 1},
        {72, 2, 3, 0xFFFFFFFE, 4, Bits(-2.0f), 4},        // DINT -> REAL
        {72, 2, 3, 16777219, 4, Bits(16777220.0f), 4},    // to the nearest REAL, the even one
        {72, 2, 3, 0x7FFFFFFF, 4, Bits(2147483648.0f), 4},
        {72, 2, 3, 0x80000001, 4, Bits(-2147483648.0f), 4},
        {666, 19, 3, Bits(0.5), 8, Bits(0.5f), 4},        // LREAL -> REAL
        {72, 2, 4, 90000000, 4, 90000000, 4},             // DINT -> TIME: no wrap at a day
        {72, 2, 4, 0xFFFFFFFF, 4, 0xFFFFFFFF, 4},         // DINT -1 -> TIME: its 32 bits
    };
    for (const Case& c : cases) {
        Set(R, 0, 8);
        Set(A, c.value, c.fromWidth);
        ASSERT_EQ(Run({c.push, A, 205, R, c.to, c.from, END}), Sim_VmStatus::Ok) << vm.GetError();
        EXPECT_EQ(Get(R, c.width), c.r) << c.from << " -> " << c.to;
    }
    Set(A, static_cast<uint32_t>(-42), 4);
    SetString(S1, 10, "");
    EXPECT_EQ(Run({72, A, 205, S1, 5, 2, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(GetString(S1), "-42");
    Set(A, 1, 1);
    EXPECT_EQ(Run({71, A, 205, S1, 5, 1, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(GetString(S1), "TRUE");
    SetString(S2, 10, "123");
    EXPECT_EQ(Run({75, S2, 205, R, 12, 5, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 2), 123u);
    // A STRING holds any value of a ULINT, and of a LINT down to its smallest.
    for (const auto& [text, to, bits] : std::vector<std::tuple<std::string, uint32_t, uint64_t>>{
             {"18446744073709551615", 17, UINT64_MAX},
             {"9223372036854775808", 17, 9223372036854775808ull},
             {"-9223372036854775808", 16, 9223372036854775808ull},
             {"9223372036854775807", 16, 9223372036854775807ull},
             {"4294967295", 15, 4294967295ull}}) {
        SetString(S2, 30, text);
        Set(R, 0, 8);
        EXPECT_EQ(Run({75, S2, 205, R, to, 5, END}), Sim_VmStatus::Ok);
        EXPECT_EQ(Get(R, to == 15 ? 4 : 8), bits) << text;
    }
    EXPECT_EQ(Run({205, R, 12, 5, END}), Sim_VmStatus::BadParameter) << "nothing pushed";
    EXPECT_EQ(Run({205, R, 3, 2, END}), Sim_VmStatus::BadParameter) << "nothing pushed";
    EXPECT_EQ(Run({72, 0x13FE, 205, R, 3, 2, END}), Sim_VmStatus::BadAddress);
    EXPECT_EQ(vm.GetError(), "address 5118 (instruction 1)");
}

TEST_F(VmTest, BitsAreReadAndWrittenInTheIntegersWidth) {
    Set(A, 0x80000000, 4);
    EXPECT_EQ(Run({329, R, A, 31, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 1u);
    EXPECT_EQ(Run({329, R, A, 30, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 0u);
    Set(A, 0xFF, 1);
    EXPECT_EQ(Run({327, R, A, 40, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 0u) << "a bit beyond the width reads FALSE";
    Set(A, 0, 2);
    Set(B, 1, 1);
    EXPECT_EQ(Run({730, A, B, 15, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(A, 2), 0x8000u);
    Set(B, 0, 1);
    Set(A, ~uint64_t{0}, 8);
    EXPECT_EQ(Run({736, A, B, 63, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(A, 8), 0x7FFFFFFFFFFFFFFFu);
    Set(B, 1, 1);
    Set(A, 0, 1);
    EXPECT_EQ(Run({328, A, B, 8, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(A, 1), 0u) << "a bit beyond the width is not written";
}

TEST_F(VmTest, JumpsLoopAndSkip) {
    // x := x + 1; s := s + x; c := x < 5; IF c GOTO start  (sum 1..5)
    Set(D, 1, 4);
    Set(E, 5, 4);
    ASSERT_EQ(Run({8, A, A, D, 8, B, B, A, 15, C, A, E, 65, C, static_cast<uint32_t>(-60), END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(B, 4), 15u);
    // IF NOT c GOTO over one assignment; GOTO forward; return ends the POU.
    Set(C, 0, 1);
    Set(R, 0, 4);
    ASSERT_EQ(Run({66, C, 12, 45, R, D, 67, 0, 68, 45, R, E, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 0u);
    // The long forms: 344 forward, 345 backward by its magnitude.
    Set(R, 0, 4);
    ASSERT_EQ(Run({344, 20, 45, R, D, 67, 20, 345, 28, 45, R, E, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 1u);
}

// The loop runs a block's jumps without checking that they land in it (the
// decoding did, for the POU's own blocks): a block with another range is
// refused, a copy of one of the POU's runs.
TEST_F(VmTest, ARunTakesOnlyABlockOfThePou) {
    // GOTO over R := D; return.
    Set(D, 5, 4);
    Set(R, 0, 4);
    ModuleSpec spec;
    spec.items = {67, 12, 45, R, D, END};
    module = BuildModule(spec);
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    Sim_CodeBlock block = pou.Blocks().front();
    ASSERT_EQ(vm.Run(pou, block, frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(Get(R, 4), 0u);
    // The jump alone: where it lands lies beyond.
    block.count = 1;
    EXPECT_EQ(vm.Run(pou, block, frame), Sim_VmStatus::BadInstruction);
    EXPECT_EQ(vm.GetError(), "block not of the POU (instruction 0)");
    EXPECT_EQ(Get(R, 4), 0u);
}

// A run that leaves its block, in sequence or by a jump (over labels, by a
// comparison's jump, after the general step), stops at the last instruction
// it ran; under each limit it does what the instructions do one by one
// (each with a stepping point), wherever the limit falls.
TEST_F(VmTest, ARunThatLeavesItsBlockStopsAtTheLastInstructionItRan) {
    constexpr uint32_t T = 0x470, Z = 0x474;
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> code;  // the instructions, none returning
        size_t stop;                              // without a limit
        uint64_t r;                               // R then
    };
    const Case cases[] = {
        {"in sequence, a run of two last", {{12, T, A, B}, {4, T, T, Z}}, 1, 0},
        {"a copy last", {{12, T, A, B}, {45, R, T}}, 1, 2},
        {"by a jump", {{67, 12}, {45, R, D}}, 0, 0},
        {"by a comparison's jump", {{15, C, B, A}, {65, C, 12}, {45, R, D}}, 1, 0},
        {"over labels", {{67, 12}, {45, R, D}, {76, 0}, {76, 0}}, 3, 0},
        {"the comparison not jumping", {{15, C, A, B}, {65, C, 12}, {45, R, D}}, 2, 5},
        {"the general step last", {{67, 12}, {45, R, D}, {48, S1, S3}}, 2, 0},
    };
    auto start = [&] {
        std::fill(bytes.begin(), bytes.end(), 0);
        SetEach({{A, 3}, {B, 1}, {D, 5}, {Z, 4}}, 4);
        SetString(S1, 5, "");
        SetString(S3, 10, "ab");
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> plain;
        std::vector<StepEntry> each;
        Lay(c.code, plain, each);
        vm.SetInstructionLimit(0);
        start();
        ASSERT_EQ(Run(plain), Sim_VmStatus::Ok) << c.name << ": " << vm.GetError();
        EXPECT_EQ(vm.GetStopIndex(), c.stop) << c.name;
        EXPECT_EQ(Get(R, 4), c.r) << c.name;
        for (uint64_t limit = 1; limit <= c.code.size() + 1; ++limit) {
            vm.SetInstructionLimit(limit);
            ExpectAsOneByOne(plain, plain, each, start, std::string(c.name) + ", limit " + std::to_string(limit));
        }
    }
    vm.SetInstructionLimit(0);
}

// Instructions that run together when they lie in one block run one by one
// when a block ends between them: each block runs its own alone.
TEST_F(VmTest, InstructionsOfTwoBlocksDoNotRunTogether) {
    constexpr uint32_t T = 0x470, Z = 0x474;
    // T := A - B | T := T * Z; R := T.
    SetEach({{A, 3}, {B, 1}, {Z, 4}}, 4);
    ModuleSpec spec;
    spec.items = {12, T, A, B, 4, T, T, Z, 45, R, T};
    spec.splitAt = 16;
    module = BuildModule(spec);
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    ASSERT_EQ(pou.Blocks().size(), 2u);
    ASSERT_EQ(vm.Run(pou, pou.Blocks()[0], frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(vm.GetStopIndex(), 0u);
    EXPECT_EQ(Get(T, 4), 2u);
    EXPECT_EQ(Get(R, 4), 0u);
    ASSERT_EQ(vm.Run(pou, pou.Blocks()[1], frame), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(vm.GetStopIndex(), 2u);
    EXPECT_EQ(Get(T, 4), 8u);
    EXPECT_EQ(Get(R, 4), 8u);
    // Together when they lie in one block.
    spec.splitAt = 0;
    module = BuildModule(spec);
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    EXPECT_EQ(pou.RunOps()[0].kind, Sim_RunKind::SubMul);
}

TEST_F(VmTest, AnEndlessLoopStopsAtTheInstructionLimit) {
    vm.SetInstructionLimit(1000);
    EXPECT_EQ(Run({67, static_cast<uint32_t>(-8), END}), Sim_VmStatus::InstructionLimit);
}

TEST_F(VmTest, IndexedAccessPointersCopiesAndBounds) {
    // An array of DINT at P; the index is a byte offset.
    Set(P + 8, 77, 4);
    Set(A, 8, 4);
    EXPECT_EQ(Run({56, R, P, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 77u);
    Set(B, 99, 4);
    EXPECT_EQ(Run({61, P, A, B, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(P + 8, 4), 99u);
    // Through an address variable C holding P.
    Set(C, P, 4);
    EXPECT_EQ(Run({299, R, C, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 99u);
    EXPECT_EQ(Run({305, C, A, D, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(P + 8, 4), Get(D, 4));
    EXPECT_EQ(Run({293, R, P, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), P + 8);
    EXPECT_EQ(Run({294, R, C, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), P + 8);
    // Memory copies: plain, to an address, between addresses.
    Set(A, 0x0102030405060708, 8);
    EXPECT_EQ(Run({335, B, A, 8, END}, {}, 4), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(B, 8), 0x0102030405060708u);
    Set(C, D, 4);
    EXPECT_EQ(Run({336, C, A, 4, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(D, 4), 0x01020304u);
    Set(E, A, 4);
    Set(R, 0, 8);
    Set(C, R, 4);
    EXPECT_EQ(Run({337, C, E, 2, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 8), 0x0102000000000000u);
    // An index outside the memory is a fault, not a write.
    Set(A, 0x7FFFFFF0, 4);
    EXPECT_EQ(Run({61, P, A, B, END}), Sim_VmStatus::BadAddress);
    // Bound check: inside passes, outside stops the POU and tells the kernel.
    Set(A, 3, 4);
    EXPECT_EQ(Run({341, 0, 3, A, END}), Sim_VmStatus::Ok);
    Set(A, static_cast<uint32_t>(-1), 4);
    Set(R, 0, 1);
    EXPECT_EQ(Run({341, 0, 3, A, 44, R, D, END}), Sim_VmStatus::BoundCheck);
    EXPECT_EQ(kernel.bounds, std::vector<int32_t>{-1});
    EXPECT_EQ(Get(R, 1), 0u);
}

TEST_F(VmTest, ParametersAndCallsGoThroughTheHandlers) {
    // A parameter without an elementary type goes by its address: 297
    // takes it, 324 hands an address back.
    frame.params = {{P, SIM_T_NIL}};
    EXPECT_EQ(Run({297, C, 0, 324, 0, D, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(C, 4), P);
    EXPECT_EQ(Get(P, 4), Get(D, 4));
    // An address beyond the caller's list is a fault; nothing is written.
    Set(C, 0, 4);
    EXPECT_EQ(Run({297, C, 1, END}), Sim_VmStatus::BadParameter);
    EXPECT_EQ(vm.GetError(), "parameter 1 (instruction 0)");
    EXPECT_EQ(Get(C, 4), 0u);
    // The caller's list: a DINT at A and a DINT output at B.
    frame.params = {{A, SIM_T_DINT}, {B, SIM_T_DINT}};
    Set(A, 41, 4);
    EXPECT_EQ(Run({171, R, 0, 8, R, R, D, 176, 1, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(B, 4), 41u + Get(D, 4));
    EXPECT_EQ(Run({171, R, 2, END}), Sim_VmStatus::BadParameter);
    // A function's frame: its store of the result (176 with its order 0)
    // goes to the call's result variable E, never to the input at A.
    frame.resultVa = E;
    frame.resultType = SIM_T_DINT;
    Set(A, 6, 4);
    Set(E, 0, 4);
    EXPECT_EQ(Run({171, R, 0, 4, R, R, R, 176, 0, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(E, 4), 36u);
    EXPECT_EQ(Get(A, 4), 6u) << "the input stays as it is";
    // An output parameter (order 1) is still the caller's parameter.
    EXPECT_EQ(Run({171, R, 0, 176, 1, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(B, 4), 6u);
    frame.resultType = 0;
    frame.params.clear();
    // Standard function 12 sums what was pushed.
    Set(A, 40, 4);
    Set(B, 2, 4);
    EXPECT_EQ(Run({72, A, 72, B, 222, R, 12, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 42u);
    // 296 pushes the address a variable holds.
    Set(C, B, 4);
    EXPECT_EQ(Run({296, C, 222, R, 12, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 2u);
    calls.log.clear();
    // A block call gets the block's type number and the instance pushed before it.
    EXPECT_EQ(Run({72, A, 51, R, 9, 325, 4, 295, P, 326, 9, 295, P, 350, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"fn 9 1 " + std::to_string(R) + " 2", "block 4 0",
                                                   "stdblock 9 " + std::to_string(P),
                                                   "run " + std::to_string(R) + " " + std::to_string(P)}));
    // A block's output by its position.
    Set(P + 8, 5, 4);
    EXPECT_EQ(Run({182, R, 2, P, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 5u);
    // A callee that faulted stops its caller; one stopped by a division goes on.
    calls.result = Sim_VmStatus::DivideByZero;
    Set(R, 0, 1);
    EXPECT_EQ(Run({325, P, 44, R, D, END}), Sim_VmStatus::Ok);
    calls.result = Sim_VmStatus::BadAddress;
    EXPECT_EQ(Run({325, P, END}), Sim_VmStatus::BadAddress);
    // Without a handler a call is unsupported.
    env.std = nullptr;
    Sim_CVm bare(env);
    EXPECT_EQ(pou.Decode(BuildModule({"Main", "RES1", 7, {222, R, 12, END}, 0, {}, {}})), Sim_CodeStatus::Ok);
    EXPECT_EQ(bare.RunBody(pou, frame), Sim_VmStatus::Unsupported);
    // Too many pushes.
    std::vector<uint32_t> pushes;
    for (size_t k = 0; k <= SIM_VM_MAX_PARAMS; ++k) pushes.insert(pushes.end(), {72, A});
    pushes.push_back(END);
    EXPECT_EQ(Run(pushes), Sim_VmStatus::BadParameter);
}

TEST_F(VmTest, EdgesKeepTheirPreviousValuePerPlaceAndInstance) {
    const std::vector<uint32_t> rising = {71, A, 197, R, END};
    const struct {
        uint64_t input, edge;
    } steps[] = {{1, 1}, {1, 0}, {0, 0}, {1, 1}};
    for (const auto& s : steps) {
        Set(A, s.input, 1);
        EXPECT_EQ(Run(rising), Sim_VmStatus::Ok);
        EXPECT_EQ(Get(R, 1), s.edge);
    }
    frame.instanceVa = P;  // another instance has its own memory
    Set(A, 1, 1);
    EXPECT_EQ(Run(rising), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 1u);
    vm.ResetEdges();
    Set(A, 0, 1);
    EXPECT_EQ(Run({71, A, 196, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 0u) << "a falling edge starts from FALSE";
}

TEST_F(VmTest, SfcAndSystemCallsGoToTheSfcEngine) {
    EXPECT_EQ(Run({69, P, 187, 352, A, B, 191, 193, R, 194, R, 208, P, 0, 351, P, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"sfc 187 1", "sfc 352 0", "sfc 191 0", "status 193", "system 194",
                                                   "step 208 " + std::to_string(P), "step 351 " + std::to_string(P)}));
}

TEST_F(VmTest, EnableFormsComputeOnlyWhenEnabled) {
    Set(A, 1, 4);
    Set(B, 2, 4);
    Set(C, 3, 4);
    Set(D, 1, 1);
    EXPECT_EQ(Run({837, R, D, 3, A, B, C, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 6u);
    EXPECT_EQ(Run({757, R, D, 3, C, B, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 1u) << "3 > 2 > 1";
    EXPECT_EQ(Run({757, R, D, 3, C, A, B, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 0u);
    Set(A, 0x7F, 1);
    EXPECT_EQ(Run({833, R, D, 2, A, A, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 1), 0xFEu) << "SINT wraps";
    SetString(S1, 4, "");
    SetString(S2, 9, "ab");
    SetString(S3, 9, "cde");
    EXPECT_EQ(Run({843, S1, D, 2, S2, S3, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(GetString(S1), "abcd");
    Set(D, 0, 1);
    Set(R, 9, 4);
    EXPECT_EQ(Run({837, R, D, 3, A, B, C, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 9u) << "disabled: nothing written";
}

TEST_F(VmTest, DateDifferenceIsATime) {
    Set(A, 86400 * 2 + 10, 4);
    Set(B, 86400 * 2, 4);
    EXPECT_EQ(Run({624, A, 624, B, 648, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 10000u);
    // Two days apart: 172,800,000 ms, beyond one day. A negative difference
    // and one beyond the largest TIME (4,294,967 s) give the largest TIME.
    Set(A, 86400 * 4, 4);
    EXPECT_EQ(Run({624, A, 624, B, 648, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 172800000u);
    EXPECT_EQ(Run({624, B, 624, A, 648, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 0xFFFFFFFFu);
    Set(A, 86400 * 2 + 4294967, 4);
    EXPECT_EQ(Run({624, A, 624, B, 648, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 4294967000u);
    Set(A, 86400 * 2 + 4294968, 4);
    EXPECT_EQ(Run({624, A, 624, B, 648, R, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(Get(R, 4), 0xFFFFFFFFu);
}

TEST_F(VmTest, SteppingPointsCallTheKernelWhichMayStopThePou) {
    Set(D, 1, 4);
    // A3 @0, A3 @12, END @24 in the body; points on the second assignment and the end.
    const std::vector<uint32_t> code = {45, A, D, 45, B, D, END};
    Set(A, 0, 4);
    EXPECT_EQ(Run(code, {{12, 2, 45}, {24, 0, 234}}), Sim_VmStatus::Ok);
    EXPECT_EQ(kernel.points, (std::vector<uint32_t>{12, 24}));
    kernel.points.clear();
    kernel.stopAt = 12;
    Set(A, 0, 4);
    Set(B, 0, 4);
    EXPECT_EQ(Run(code, {{12, 2, 45}, {24, 0, 234}}), Sim_VmStatus::Stopped);
    EXPECT_EQ(Get(A, 4), 1u);
    EXPECT_EQ(Get(B, 4), 0u);
}

// The loop runs common instructions in forms of their own; their values
// keep the rules of any other: a BOOL byte other than 0 is TRUE, unordered
// REALs compare false (but differ), a value outside the memory is a fault
// naming its address and instruction.
TEST_F(VmTest, CommonInstructionsKeepTheRulesOfUnusualValues) {
    const uint32_t nan = 0x7FC00000;
    struct Case {
        std::vector<uint32_t> code;
        uint32_t width;  // of A and B
        uint64_t a, b, r;  // A and B before, R (a BOOL) after
    };
    const Case cases[] = {
        {{44, R, A, END}, 1, 2, 0, 1},              // BOOL := a byte of 2
        {{3, R, A, END}, 1, 2, 0, 0},               // NOT
        {{42, R, A, B, END}, 1, 2, 1, 1},           // AND
        {{43, R, A, B, END}, 1, 2, 1, 0},           // XOR
        {{35, R, A, B, END}, 1, 2, 1, 1},           // BOOL =
        {{16, R, A, B, END}, 4, nan, Bits(1.0f), 0},  // REAL NaN < 1.0
        {{24, R, A, B, END}, 4, nan, Bits(1.0f), 0},  // NaN <= 1.0
        {{28, R, A, B, END}, 4, nan, nan, 0},          // NaN >= NaN
        {{32, R, A, B, END}, 4, nan, nan, 0},          // NaN = NaN
        {{37, R, A, B, END}, 4, nan, nan, 1},          // NaN <> NaN
        // R := B; IF A GOTO over R := E (0): a byte of 2 jumps.
        {{44, R, B, 65, A, 12, 44, R, E, END}, 1, 2, 1, 1},
        {{44, R, B, 66, A, 12, 44, R, E, END}, 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        Set(A, 0, 4);
        Set(B, 0, 4);
        Set(E, 0, 4);
        Set(A, c.a, c.width);
        Set(B, c.b, c.width);
        Set(R, 0xAA, 1);
        ASSERT_EQ(Run(c.code), Sim_VmStatus::Ok) << c.code[0] << " " << vm.GetError();
        EXPECT_EQ(Get(R, 1), c.r) << "code " << c.code[0] << ", " << c.code.size() << " items";
    }
    // A DINT read from beyond the memory: the second instruction faults and
    // the run stops there.
    Set(D, 3, 4);
    EXPECT_EQ(Run({45, R, D, 45, R, 0x10000, 45, E, D, END}), Sim_VmStatus::BadAddress);
    EXPECT_EQ(vm.GetError(), "address 65536 (instruction 1)");
    EXPECT_EQ(vm.GetStopIndex(), 1u);
    EXPECT_EQ(Get(R, 4), 3u);
    EXPECT_EQ(Get(E, 4), 0u);
    // A sum written beyond the memory is no write either.
    EXPECT_EQ(Run({8, 0x13FE, D, D, END}), Sim_VmStatus::BadAddress);
    EXPECT_EQ(vm.GetError(), "address 5118 (instruction 0)");
    EXPECT_EQ(bytes.back(), 0u);
    // A run that ends at its end block stops there.
    EXPECT_EQ(Run({45, R, D, 45, E, D, END}), Sim_VmStatus::Ok);
    EXPECT_EQ(vm.GetStopIndex(), 2u);
}

// A memory that lends no linear view: every value is asked of it.
class AskedMemory : public Sim_IVmMemory {
public:
    explicit AskedMemory(Sim_IVmMemory& memory) : m_memory(memory) {}
    uint8_t* At(uint32_t va, uint32_t size) override {
        ++asked;
        vas.push_back(va);
        return m_memory.At(va, size);
    }
    int asked = 0;
    std::vector<uint32_t> vas;  // asked for, in order

private:
    Sim_IVmMemory& m_memory;
};

TEST_F(VmTest, AMemoryWithoutALinearViewGivesTheSameValues) {
    // x := x + 1; a[x * 4] := x; s := s + a[x * 4]; IF x < 5 GOTO start:
    // s = 1 + 2 + 3 + 4 + 5, the array at P holds 1 .. 5 at P + 4 .. P + 20.
    constexpr uint32_t kCondition = 0x490, kFive = 0x4A0;
    const std::vector<uint32_t> code = {8,  A, A, D, 4,  C, A, E, 61, P,          C, A,
                                        56, R, P, C, 8,  B, B, R, 15, kCondition, A, kFive,
                                        65, kCondition, static_cast<uint32_t>(-108), END};
    auto check = [&](Sim_CVm& machine) {
        Set(A, 0, 4);
        Set(B, 0, 4);
        Set(D, 1, 4);
        Set(E, 4, 4);
        Set(kFive, 5, 4);
        ModuleSpec spec;
        spec.items = code;
        module = BuildModule(spec);
        ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
        ASSERT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::Ok) << machine.GetError();
        EXPECT_EQ(Get(B, 4), 15u);
        for (uint32_t k = 1; k <= 5; ++k) EXPECT_EQ(Get(P + 4 * k, 4), k);
    };
    check(vm);
    bytes.assign(bytes.size(), 0);
    AskedMemory asked(memory);
    Sim_VmEnvironment other = env;
    other.memory = &asked;
    Sim_CVm piecewise(other);
    check(piecewise);
    EXPECT_GT(asked.asked, 0);
}

// A memory that stops lending its linear view at a stepping point: the run
// goes on by asking it, from the instruction it was at, within the same
// instruction limit.
TEST_F(VmTest, ARunGoesOnWhenTheMemoryStopsLendingItsView) {
    class Lending : public AskedMemory {
    public:
        explicit Lending(Sim_CVmFlatMemory& flat) : AskedMemory(flat), m_flat(flat) {}
        bool Linear(Sim_VmLinearView& view) override { return lend && m_flat.Linear(view); }
        bool lend = true;

    private:
        Sim_CVmFlatMemory& m_flat;
    };
    class Withdrawing : public Kernel {
    public:
        bool SteppingPoint(const Sim_CPouCode& pou, const Sim_SteppingPoint& point) override {
            *lend = false;
            return Kernel::SteppingPoint(pou, point);
        }
        bool* lend = nullptr;
    };
    Lending lending(memory);
    Withdrawing withdrawing;
    withdrawing.lend = &lending.lend;
    Sim_VmEnvironment other = env;
    other.memory = &lending;
    other.kernel = &withdrawing;
    Set(D, 9, 4);
    // A := D; B := D (a stepping point); C := D.
    const std::vector<uint32_t> code = {45, A, D, 45, B, D, 45, C, D, END};
    ModuleSpec spec;
    spec.items = code;
    spec.steps = {{12, 2, 45}};
    module = BuildModule(spec);
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    Sim_CVm machine(other);
    ASSERT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::Ok) << machine.GetError();
    EXPECT_EQ(Get(A, 4), 9u);
    EXPECT_EQ(Get(B, 4), 9u);
    EXPECT_EQ(Get(C, 4), 9u);
    EXPECT_EQ(withdrawing.points, std::vector<uint32_t>{12});
    // The instructions from the stepping point on ask the memory for their
    // values; the one before it did not.
    EXPECT_EQ(std::count(lending.vas.begin(), lending.vas.end(), A), 0);
    EXPECT_EQ(std::count(lending.vas.begin(), lending.vas.end(), B), 1);
    EXPECT_EQ(std::count(lending.vas.begin(), lending.vas.end(), C), 1);
    EXPECT_EQ(machine.GetStopIndex(), 3u);
    // Four instructions against a limit of three: the end block is one too many.
    lending.lend = true;
    machine.SetInstructionLimit(3);
    EXPECT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::InstructionLimit);
    EXPECT_EQ(machine.GetStopIndex(), 3u);
}

// Instructions that often follow one another run together; each keeps its
// own result, its own fault and its place under the instruction limit.
TEST_F(VmTest, InstructionsRunTogetherKeepTheirResultsFaultsAndLimit) {
    constexpr uint32_t T = 0x470, Z = 0x474;
    // T := A - B; T := T * Z; R := [P + T]; E := T - B (a difference, then a copy: D := E).
    Set(A, 3, 4);
    Set(B, 1, 4);
    Set(Z, 4, 4);
    Set(P + 8, 77, 4);
    const std::vector<uint32_t> code = {12, T, A, B, 4, T, T, Z, 56, R, P, T, 12, E, T, B, 45, D, E, END};
    ASSERT_EQ(Run(code), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(Get(T, 4), 8u);
    EXPECT_EQ(Get(R, 4), 77u);
    EXPECT_EQ(Get(E, 4), 7u);
    EXPECT_EQ(Get(D, 4), 7u);
    // The product written beyond the memory: the difference is kept, the
    // fault is the second instruction's.
    Set(T, 0, 4);
    EXPECT_EQ(Run({12, T, A, B, 4, 0x13FE, T, Z, END}), Sim_VmStatus::BadAddress);
    EXPECT_EQ(vm.GetError(), "address 5118 (instruction 1)");
    EXPECT_EQ(Get(T, 4), 2u);
    // A limit of two instructions: the element read is the third.
    Set(T, 0, 4);
    Set(R, 0, 4);
    vm.SetInstructionLimit(2);
    EXPECT_EQ(Run(code), Sim_VmStatus::InstructionLimit);
    EXPECT_EQ(vm.GetStopIndex(), 2u);
    EXPECT_EQ(Get(T, 4), 8u);
    EXPECT_EQ(Get(R, 4), 0u);
    vm.SetInstructionLimit(0);
    // R := A (a BOOL), then a jump over E := D.
    Set(A, 2, 1);
    Set(R, 0, 1);
    Set(E, 0, 4);
    Set(D, 5, 4);
    ASSERT_EQ(Run({44, R, A, 67, 12, 45, E, D, END}), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(Get(R, 1), 1u);
    EXPECT_EQ(Get(E, 4), 0u);
}

// Instructions run together take the value the one before stored when
// they read it back from the same place, and the memory's bytes when they
// read a place that only overlaps it.
TEST_F(VmTest, RunsTakeAStoredValueBackOnlyFromItsOwnPlace) {
    constexpr uint32_t T = 0x470, Z = 0x474, U = 0x478;
    SetEach({{A, 3}, {B, 1}, {Z, 4}, {T, 0}, {U, 0}}, 4);
    // T := A - B; U := [T + 2] * Z: the product's first value is the
    // difference's low half and Z's high half.
    ASSERT_EQ(Run({12, T, A, B, 4, U, T + 2, Z, END}), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(Get(T, 4), 2u);
    EXPECT_EQ(Get(U, 4), 0x00020000u * 4);
    // T := A - B; T := T - B; U := T: each reads the one before's value.
    ASSERT_EQ(Run({12, T, A, B, 12, T, T, B, 45, U, T, END}), Sim_VmStatus::Ok) << vm.GetError();
    EXPECT_EQ(Get(U, 4), 1u);
}

// Runs of three that an element shift of a sort makes: the offset of the
// element at J + 1, the element written there, J stepped down and copied.
// Each instruction keeps its result, its fault and its place under the
// limit, wherever the limit cuts the run.
TEST_F(VmTest, RunsOfThreeKeepEachResultFaultAndLimit) {
    constexpr uint32_t T = 0x470, J = A, ONE = B, Z = C, X = D, G = E;
    // T := J + ONE; T := T - ONE; T := T * Z; [P + T] := X; J := J - ONE; G := J.
    const std::vector<uint32_t> code = {8, T, J, ONE, 12, T, T, ONE, 4, T, T, Z,
                                        61, P, T, X, 12, J, J, ONE, 45, G, J, END};
    auto reset = [&] {
        Set(T, 0, 4);
        Set(J, 3, 4);
        Set(ONE, 1, 4);
        Set(Z, 4, 4);
        Set(X, 77, 4);
        Set(G, 0, 4);
        Set(P + 12, 0, 4);
    };
    // The values after each number of instructions run (the seventh, the
    // end, changes none).
    const uint64_t t[] = {0, 4, 3, 12, 12, 12, 12}, element[] = {0, 0, 0, 0, 77, 77, 77};
    const uint64_t j[] = {3, 3, 3, 3, 3, 2, 2}, g[] = {0, 0, 0, 0, 0, 0, 2};
    for (uint64_t limit = 0; limit <= 7; ++limit) {
        reset();
        vm.SetInstructionLimit(limit);
        const size_t ran = limit == 0 ? 6 : std::min<size_t>(limit, 6);
        ASSERT_EQ(Run(code), limit == 0 || limit == 7 ? Sim_VmStatus::Ok : Sim_VmStatus::InstructionLimit) << limit;
        if (limit != 0 && limit != 7) EXPECT_EQ(vm.GetStopIndex(), limit);
        EXPECT_EQ(Get(T, 4), t[ran]) << limit;
        EXPECT_EQ(Get(P + 12, 4), element[ran]) << limit;
        EXPECT_EQ(Get(J, 4), j[ran]) << limit;
        EXPECT_EQ(Get(G, 4), g[ran]) << limit;
    }
    vm.SetInstructionLimit(0);
    // The product, the element and the difference written beyond the
    // memory: what came before in the run is kept, the fault is the
    // instruction's own.
    struct Fault {
        size_t at;  // the item that becomes the bad address
        const char* error;
        uint64_t t, element, j;
    };
    const Fault faults[] = {{9, "address 5118 (instruction 2)", 3, 0, 3},
                            {13, "address 5130 (instruction 3)", 12, 0, 3},
                            {17, "address 5118 (instruction 4)", 12, 77, 3}};
    for (const Fault& f : faults) {
        reset();
        std::vector<uint32_t> bad = code;
        bad[f.at] = 0x13FE;
        EXPECT_EQ(Run(bad), Sim_VmStatus::BadAddress) << f.at;
        EXPECT_EQ(vm.GetError(), f.error);
        EXPECT_EQ(Get(T, 4), f.t) << f.at;
        EXPECT_EQ(Get(P + 12, 4), f.element) << f.at;
        EXPECT_EQ(Get(J, 4), f.j) << f.at;
    }
}

// The offset of an element as a statement computes it (T := J - 1 or
// J + 1 - 1, times the element's size, an element read there) runs as one
// form taking each result on as it was computed, as do the statements made
// of them (IF a[J - 1] > V, a[J + 1 - 1] := a[K - 1]); whatever the values
// and places, under each limit, they do what their instructions do one by
// one.
TEST_F(VmTest, AChainedElementOffsetDoesWhatItsInstructionsDoOneByOne) {
    constexpr uint32_t T = 0x470, U = 0x474, W = 0x47C, Q = 0x480, X = 0x484, K = 0x488, J = A, ONE = B, SIZE = C,
                       V = E;
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> code;
        Sim_RunKind fused;  // the first's form
        int32_t j;
    };
    const Case cases[] = {
        {"an element at J - 1", {{12, T, J, ONE}, {4, T, T, SIZE}, {56, R, P, T}}, Sim_RunKind::ChainSubMulElement, 2},
        {"its product by itself", {{12, T, J, ONE}, {4, T, T, T}, {56, R, P, T}}, Sim_RunKind::ChainSubMulElement, 3},
        {"an index beyond the memory", {{12, T, J, ONE}, {4, T, T, SIZE}, {56, R, P, T}},
         Sim_RunKind::ChainSubMulElement, 0x1000},
        {"the element's index another", {{12, T, J, ONE}, {4, T, T, SIZE}, {56, R, P, U}}, Sim_RunKind::SubMulElement, 2},
        {"the offset at J + 1 - 1", {{8, T, J, ONE}, {12, T, T, ONE}, {4, T, T, SIZE}}, Sim_RunKind::ChainAddSubMul, 2},
        {"its difference from itself", {{8, T, J, ONE}, {12, T, T, T}, {4, T, T, SIZE}}, Sim_RunKind::ChainAddSubMul, 2},
        {"the product of another", {{8, T, J, ONE}, {12, T, T, ONE}, {4, T, U, SIZE}}, Sim_RunKind::AddSubMul, 2},
        // IF NOT a[J - 1] > V GOTO over R := D.
        {"an element not greater", {{12, T, J, ONE}, {4, T, T, SIZE}, {56, U, P, T}, {19, X, U, V}, {66, X, 12}, {45, R, D}},
         Sim_RunKind::ChainElementTest, 2},
        {"an element greater", {{12, T, J, ONE}, {4, T, T, SIZE}, {56, U, P, T}, {19, X, U, V}, {66, X, 12}, {45, R, D}},
         Sim_RunKind::ChainElementTest, 3},
        {"an element compared with itself",
         {{12, T, J, ONE}, {4, T, T, SIZE}, {56, U, P, T}, {19, X, U, U}, {66, X, 12}, {45, R, D}},
         Sim_RunKind::ChainElementTest, 3},
        {"a compared element beyond the memory",
         {{12, T, J, ONE}, {4, T, T, SIZE}, {56, U, P, T}, {19, X, U, V}, {66, X, 12}, {45, R, D}},
         Sim_RunKind::ChainElementTest, 0x1000},
        {"another value compared", {{12, T, J, ONE}, {4, T, T, SIZE}, {56, U, P, T}, {19, X, V, U}, {66, X, 12}, {45, R, D}},
         Sim_RunKind::ChainSubMulElement, 3},
        // [P + (J + 1 - 1) * SIZE] := [P + (K - 1) * SIZE].
        {"an element copied",
         {{8, T, J, ONE}, {12, T, T, ONE}, {4, T, T, SIZE}, {12, W, K, ONE}, {4, W, W, SIZE}, {56, Q, P, W}, {61, P, T, Q}},
         Sim_RunKind::ChainElementCopy, 2},
        {"an element copied beyond the memory",
         {{8, T, J, ONE}, {12, T, T, ONE}, {4, T, T, SIZE}, {12, W, K, ONE}, {4, W, W, SIZE}, {56, Q, P, W}, {61, P, T, Q}},
         Sim_RunKind::ChainElementCopy, 0x1000},
        {"the offset's place written again",
         {{8, T, J, ONE}, {12, T, T, ONE}, {4, T, T, SIZE}, {12, T, K, ONE}, {4, T, T, SIZE}, {56, Q, P, T}, {61, P, T, Q}},
         Sim_RunKind::ChainAddSubMul, 2},
        {"the offset's place written in part",
         {{8, T, J, ONE}, {12, T, T, ONE}, {4, T, T, SIZE}, {12, T + 2, K, ONE}, {4, T + 2, T + 2, SIZE},
          {56, Q, P, T + 2}, {61, P, T, Q}},
         Sim_RunKind::ChainAddSubMul, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> plain;
        std::vector<StepEntry> each;
        Lay(c.code, plain, each);
        plain.push_back(END);
        auto start = [&] {
            std::fill(bytes.begin(), bytes.end(), 0);
            SetEach({{J, static_cast<uint32_t>(c.j)}, {ONE, 1}, {SIZE, 4}, {U, 8}, {K, 3}, {V, 101}, {D, 5}}, 4);
            for (uint32_t k = 0; k < 8; ++k) Set(P + 4 * k, 100 + k, 4);
        };
        for (uint64_t limit = 0; limit <= c.code.size() + 1; ++limit) {
            vm.SetInstructionLimit(limit);
            ExpectAsOneByOne(plain, plain, each, start, std::string(c.name) + ", limit " + std::to_string(limit));
            EXPECT_EQ(pou.RunOps()[0].kind, c.fused) << c.name;
        }
    }
    vm.SetInstructionLimit(0);
}

// A block's body reads its instance's values through the instance's
// address and writes them back there: two elements, their sum stored, and
// an element, a difference stored, run together. Each instruction counts,
// the limit stops at the one beyond it, a fault is the instruction's own
// with what came before kept.
TEST_F(VmTest, RunsThroughPointersKeepEachResultFaultAndLimit) {
    constexpr uint32_t PTR = A, I0 = B, I1 = C, T = D, U = E, K = P, INST = 0x480;
    // T := [*PTR + I0]; U := [*PTR + I1]; T := T + U; [*PTR + I0] := T;
    // U := [*PTR + I1]; U := U - K; [*PTR + I1] := U.
    const std::vector<uint32_t> code = {299, T, PTR, I0, 299, U, PTR, I1, 8, T, T, U, 305, PTR, I0, T,
                                        299, U, PTR, I1, 12, U, U, K, 305, PTR, I1, U, END};
    auto reset = [&] {
        SetEach({{PTR, INST}, {I0, 0}, {I1, 4}, {T, 0}, {U, 0}, {K, 2}, {INST, 40}, {INST + 4, 5}}, 4);
    };
    // The values after each number of instructions run.
    const uint64_t t[] = {0, 40, 40, 45, 45, 45, 45, 45}, u[] = {0, 0, 5, 5, 5, 5, 3, 3};
    const uint64_t first[] = {40, 40, 40, 40, 45, 45, 45, 45}, second[] = {5, 5, 5, 5, 5, 5, 5, 3};
    for (uint64_t limit = 0; limit <= 8; ++limit) {
        reset();
        vm.SetInstructionLimit(limit);
        const size_t ran = limit == 0 ? 7 : std::min<size_t>(limit, 7);
        ASSERT_EQ(Run(code), limit == 0 || limit == 8 ? Sim_VmStatus::Ok : Sim_VmStatus::InstructionLimit) << limit;
        EXPECT_EQ(pou.RunOps()[0].kind, Sim_RunKind::PtrsAddStore);
        EXPECT_EQ(pou.RunOps()[4].kind, Sim_RunKind::PtrSubStore);
        if (limit != 0 && limit != 8) EXPECT_EQ(vm.GetStopIndex(), limit);
        EXPECT_EQ(Get(T, 4), t[ran]) << limit;
        EXPECT_EQ(Get(U, 4), u[ran]) << limit;
        EXPECT_EQ(Get(INST, 4), first[ran]) << limit;
        EXPECT_EQ(Get(INST + 4, 4), second[ran]) << limit;
    }
    vm.SetInstructionLimit(0);
    // The second element's index, the first store's place and the second
    // store's place beyond the memory.
    struct Fault {
        size_t at;  // the item that becomes the bad value
        uint32_t bad;
        const char* error;
        uint64_t t, u, first;
    };
    const Fault faults[] = {{7, I0 + 0x100, "address 5248 (instruction 1)", 40, 0, 40},
                            {13, 0x13FE, "address 5118 (instruction 3)", 45, 5, 40},
                            {26, 0x13FE, "address 5118 (instruction 6)", 45, 3, 45}};
    for (const Fault& f : faults) {
        reset();
        Set(I0 + 0x100, 0x1000, 4);
        std::vector<uint32_t> bad = code;
        bad[f.at] = f.bad;
        EXPECT_EQ(Run(bad), Sim_VmStatus::BadAddress) << f.at;
        EXPECT_EQ(vm.GetError(), f.error) << f.at;
        EXPECT_EQ(Get(T, 4), f.t) << f.at;
        EXPECT_EQ(Get(U, 4), f.u) << f.at;
        EXPECT_EQ(Get(INST, 4), f.first) << f.at;
    }
}

// A jump into the middle of instructions that run together runs the later
// one alone, and a jump onto labels and plain jumps passes them at once:
// each still counts under the limit, which stops the run at the instruction
// beyond it wherever it cuts the chain.
TEST_F(VmTest, JumpsIntoRunsAndOverChainsOfLabelsCountEveryInstruction) {
    constexpr uint32_t T = 0x470, Z = 0x474, G = C;
    const std::vector<uint32_t> code = {
        67, 16,           // 0: GOTO 2, the product of a difference and a product
        12, T, A, B,      // 1: T := A - B
        4, T, T, Z,       // 2: T := T * Z
        67, 24,           // 3: GOTO 6
        45, E, D,         // 4
        45, E, D,         // 5
        76, 1,            // 6: label
        76, 2,            // 7: label
        67, 12,           // 8: GOTO 10
        45, E, D,         // 9
        45, G, D,         // 10: G := D
        END,              // 11
    };
    // The instructions run: 0, 2, 3, 6, 7, 8, 10, 11.
    struct Case {
        uint64_t limit;
        size_t stop;
        uint64_t t, g;
    };
    const Case cases[] = {{0, 11, 20, 7}, {8, 11, 20, 7}, {1, 2, 5, 0}, {2, 3, 20, 0}, {3, 6, 20, 0},
                          {4, 7, 20, 0},  {5, 8, 20, 0},  {6, 10, 20, 0}, {7, 11, 20, 7}};
    for (const Case& c : cases) {
        SetEach({{A, 3}, {B, 1}, {Z, 4}, {T, 5}, {D, 7}, {E, 0}, {G, 0}}, 4);
        vm.SetInstructionLimit(c.limit);
        const bool ends = c.limit == 0 || c.limit == 8;
        EXPECT_EQ(Run(code), ends ? Sim_VmStatus::Ok : Sim_VmStatus::InstructionLimit) << "limit " << c.limit;
        EXPECT_EQ(vm.GetStopIndex(), c.stop) << "limit " << c.limit;
        EXPECT_EQ(Get(T, 4), c.t) << "limit " << c.limit;
        EXPECT_EQ(Get(G, 4), c.g) << "limit " << c.limit;
        EXPECT_EQ(Get(E, 4), 0u) << "limit " << c.limit;
    }
    vm.SetInstructionLimit(0);
}

// Every comparison operator gives its result for values in each order,
// stored alone and when a jump on it follows (the jump skips E := D).
TEST_F(VmTest, ComparisonsGiveTheirResultForEachOrderOfTheValues) {
    struct Operator {
        const char* name;
        uint16_t dint, udint, real;
        uint64_t less, equal, greater;  // the results
    };
    const Operator operators[] = {
        {"<", 15, 490, 16, 1, 0, 0},  {">", 19, 491, 20, 0, 0, 1},  {"<=", 23, 492, 24, 1, 1, 0},
        {">=", 27, 493, 28, 0, 1, 1}, {"=", 31, 494, 32, 0, 1, 0}, {"<>", 36, 495, 37, 1, 0, 1},
    };
    const uint64_t minusOne = 0xFFFFFFFF;
    struct Values {
        uint64_t a, b;
        int order;  // -1 less, 0 equal, 1 greater
    };
    // DINT -1 < 1; UDINT 16#FFFFFFFF > 1; REAL -0.5 < 0.5.
    const Values dint[] = {{minusOne, 1, -1}, {7, 7, 0}, {1, minusOne, 1}};
    const Values udint[] = {{1, minusOne, -1}, {7, 7, 0}, {minusOne, 1, 1}};
    const Values real[] = {{Bits(-0.5f), Bits(0.5f), -1}, {Bits(0.5f), Bits(0.5f), 0}, {Bits(2.0f), Bits(-2.0f), 1}};
    Set(D, 9, 4);
    for (const Operator& o : operators)
        for (const auto& [code, values] : {std::pair{o.dint, dint}, std::pair{o.udint, udint}, std::pair{o.real, real}})
            for (int k = 0; k < 3; ++k) {
                const Values& v = values[k];
                const uint64_t expected = v.order < 0 ? o.less : v.order == 0 ? o.equal : o.greater;
                Set(A, v.a, 4);
                Set(B, v.b, 4);
                Set(R, 0xAA, 1);
                ASSERT_EQ(Run({code, R, A, B, END}), Sim_VmStatus::Ok) << code;
                EXPECT_EQ(Get(R, 1), expected) << o.name << " code " << code << " order " << v.order;
                Set(R, 0xAA, 1);
                Set(E, 0, 4);
                ASSERT_EQ(Run({code, R, A, B, 65, R, 12, 45, E, D, END}), Sim_VmStatus::Ok) << code;
                EXPECT_EQ(Get(R, 1), expected) << o.name << " code " << code << " order " << v.order;
                EXPECT_EQ(Get(E, 4), expected ? 0u : 9u) << o.name << " code " << code << " order " << v.order;
            }
}

// A loop as the ST compiler makes a FOR and a WHILE: a label, a jump out
// when its condition is false, the body, the condition computed and
// copied, a jump to a label and the counter's step with the jump back.
// Jumps that land on a label and a jump run them on; each instruction
// counts under the limit and the run stops at the one beyond it.
TEST_F(VmTest, LoopsOfJumpsToLabelsAndJumpsCountEveryInstruction) {
    constexpr uint32_t S = A, I = B, GO = C, NEXT = D, SEEN = E, FIVE = P, ONE = P + 4, YES = P + 8;
    const std::vector<uint32_t> code = {
        76, 1,                // 0: label
        66, GO, 96,           // 1: IF NOT GO GOTO 10
        8, S, S, I,           // 2: S := S + I
        15, NEXT, I, FIVE,    // 3: NEXT := I < 5
        44, GO, NEXT,         // 4: GO := NEXT
        67, 0,                // 5: GOTO 6
        76, 2,                // 6: label
        44, SEEN, YES,        // 7: SEEN := TRUE
        8, I, I, ONE,         // 8: I := I + 1
        67, static_cast<uint32_t>(-116),  // 9: GOTO 0
        END,                  // 10
    };
    struct Case {
        uint64_t limit;
        Sim_VmStatus status;
        size_t stop;
        uint64_t s, i, next, seen;
    };
    // Ten instructions a round; the fifth round ends with GO false, then
    // the label, the jump out and the end: 53 in all.
    const Case cases[] = {
        {0, Sim_VmStatus::Ok, 10, 15, 6, 0, 1},
        {53, Sim_VmStatus::Ok, 10, 15, 6, 0, 1},
        {52, Sim_VmStatus::InstructionLimit, 10, 15, 6, 0, 1},
        {4, Sim_VmStatus::InstructionLimit, 4, 1, 1, 1, 0},
        {16, Sim_VmStatus::InstructionLimit, 6, 3, 2, 1, 1},
        {19, Sim_VmStatus::InstructionLimit, 9, 3, 3, 1, 1},
        {20, Sim_VmStatus::InstructionLimit, 0, 3, 3, 1, 1},
    };
    for (const Case& c : cases) {
        Set(S, 0, 4);
        Set(I, 1, 4);
        Set(GO, 1, 1);
        Set(NEXT, 0, 1);
        Set(SEEN, 0, 1);
        Set(FIVE, 5, 4);
        Set(ONE, 1, 4);
        Set(YES, 1, 1);
        vm.SetInstructionLimit(c.limit);
        EXPECT_EQ(Run(code), c.status) << "limit " << c.limit << ": " << vm.GetError();
        EXPECT_EQ(vm.GetStopIndex(), c.stop) << "limit " << c.limit;
        EXPECT_EQ(Get(S, 4), c.s) << "limit " << c.limit;
        EXPECT_EQ(Get(I, 4), c.i) << "limit " << c.limit;
        EXPECT_EQ(Get(NEXT, 1), c.next) << "limit " << c.limit;
        EXPECT_EQ(Get(SEEN, 1), c.seen) << "limit " << c.limit;
    }
    vm.SetInstructionLimit(0);
    // A sum written beyond the memory after the copy: the copy is kept, the
    // fault is the sum's.
    Set(SEEN, 0, 1);
    EXPECT_EQ(Run({44, SEEN, YES, 8, 0x13FE, I, ONE, 67, 0, END}), Sim_VmStatus::BadAddress);
    EXPECT_EQ(vm.GetError(), "address 5118 (instruction 1)");
    EXPECT_EQ(Get(SEEN, 1), 1u);
    // A comparison reading beyond the memory writes nothing.
    Set(NEXT, 0xAA, 1);
    EXPECT_EQ(Run({15, NEXT, I, 0x13FE, 44, GO, NEXT, 67, 0, END}), Sim_VmStatus::BadAddress);
    EXPECT_EQ(vm.GetError(), "address 5118 (instruction 0)");
    EXPECT_EQ(Get(NEXT, 1), 0xAAu);
}

// A memory whose view carries a stamp is not asked for it again after a
// call while the stamp holds; a changed stamp and a stepping point ask.
TEST_F(VmTest, AStampedViewIsAskedForAgainOnlyWhenItsStampChanges) {
    class Stamped : public Sim_IVmMemory {
    public:
        explicit Stamped(Sim_CVmFlatMemory& flat) : m_flat(flat) {}
        uint8_t* At(uint32_t va, uint32_t size) override { return m_flat.At(va, size); }
        bool Linear(Sim_VmLinearView& view) override {
            ++asked;
            if (!m_flat.Linear(view)) return false;
            view.stamp = &stamp;
            view.seen = stamp;
            return true;
        }
        uint64_t stamp = 0;
        int asked = 0;

    private:
        Sim_CVmFlatMemory& m_flat;
    };
    class Restamping : public Calls {
    public:
        using Calls::Calls;
        Sim_VmStatus CallStdFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa,
                                     uint8_t type) override {
            if (stamp) ++*stamp;
            return Calls::CallStdFunction(number, params, resultVa, type);
        }
        uint64_t* stamp = nullptr;
    };
    Stamped stamped(memory);
    Restamping restamping(memory);
    Sim_CVm machine = Over(stamped, restamping);
    Set(A, 40, 4);
    Set(D, 3, 4);
    // Two calls of standard function 12 (the sum of what was pushed), then C := D.
    const std::vector<uint32_t> code = {72, A, 222, R, 12, 72, A, 222, E, 12, 45, C, D, END};
    module = BuildModule({"Main", "RES1", 7, code, 0, {}, {}});
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    ASSERT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::Ok) << machine.GetError();
    EXPECT_EQ(Get(R, 4), 40u);
    EXPECT_EQ(Get(E, 4), 40u);
    EXPECT_EQ(Get(C, 4), 3u);
    EXPECT_EQ(stamped.asked, 1);
    // The next run too takes the view it has.
    ASSERT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::Ok) << machine.GetError();
    EXPECT_EQ(stamped.asked, 1);
    // Each call changes the stamp: the view is asked for after each.
    restamping.stamp = &stamped.stamp;
    ASSERT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::Ok) << machine.GetError();
    EXPECT_EQ(stamped.asked, 3);
    restamping.stamp = nullptr;
    // A stepping point (on C := D) asks for it whatever its stamp.
    module = BuildModule({"Main", "RES1", 7, code, 0, {{40, 2, 45}}, {}});
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    ASSERT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::Ok) << machine.GetError();
    EXPECT_EQ(stamped.asked, 4);
    EXPECT_EQ(kernel.points, std::vector<uint32_t>{40});
}

// The first `limit` bytes of a vector from kFirstVa, lent as a stamped
// view (unless `lend` is false) that the tests shrink or restamp.
class BoundedMemory : public Sim_IVmMemory {
public:
    explicit BoundedMemory(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint8_t* At(uint32_t va, uint32_t size) override {
        if (va < kFirstVa || va - kFirstVa > limit || limit - (va - kFirstVa) < size) return nullptr;
        return m_bytes.data() + (va - kFirstVa);
    }
    bool Linear(Sim_VmLinearView& view) override {
        ++asked;
        if (!lend) return false;
        view = {m_bytes.data(), kFirstVa, limit, &stamp, stamp};
        return true;
    }
    bool lend = true;
    size_t limit = 0;
    uint64_t stamp = 0;
    int asked = 0;  // views asked for

private:
    std::vector<uint8_t>& m_bytes;
};

// A view that shrinks during a run (after a call) so that an operand no
// longer lies in it: the instructions after the call check their operands
// again, and one beyond the memory writes nothing.
TEST_F(VmTest, AViewThatShrinksAfterACallChecksTheOperandsAgain) {
    using Shrinking = BoundedMemory;
    class Shrinker : public Calls {
    public:
        Shrinker(Sim_IVmMemory& memory, Shrinking& shrinking) : Calls(memory), m_shrinking(shrinking) {}
        Sim_VmStatus CallStdFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa,
                                     uint8_t type) override {
            const Sim_VmStatus status = Calls::CallStdFunction(number, params, resultVa, type);
            m_shrinking.limit = D + 4 - kFirstVa;  // E no longer in it
            ++m_shrinking.stamp;
            return status;
        }

    private:
        Shrinking& m_shrinking;
    };
    Shrinking shrinking(bytes);
    shrinking.limit = bytes.size();
    Shrinker shrinker(shrinking, shrinking);
    Sim_CVm machine = Over(shrinking, shrinker);
    Set(A, 40, 4);
    Set(D, 3, 4);
    Set(E, 9, 4);
    // R := the sum of A (standard function 12), then E := D.
    module = BuildModule({"Main", "RES1", 7, {72, A, 222, R, 12, 45, E, D, END}, 0, {}, {}});
    ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
    EXPECT_EQ(machine.RunBody(pou, frame), Sim_VmStatus::BadAddress);
    EXPECT_EQ(machine.GetError(), "address " + std::to_string(D) + " (instruction 2)");
    EXPECT_EQ(Get(R, 4), 40u);
    EXPECT_EQ(Get(E, 4), 9u);
}

// A FOR loop as the ST compiler makes it: the flag that skips the step on
// the first round, the head testing it, the sign of the step picking the
// bound test, the step, then the body's own instructions. The step from
// the end of the body to the next round runs as one form; whatever the
// values and wherever the limit cuts, it must leave what the instructions
// leave one by one, as a stepping point on each of them makes them run.
TEST_F(VmTest, AForLoopsStepDoesWhatItsInstructionsDoOneByOne) {
    constexpr uint32_t F = R, I = A, STEP = B, TO = C, N = D, X = E, SUM = P, ZERO = P + 4, YES = P + 8,
                       NO = P + 12, FROM = P + 16, ONE = P + 20, MOST = P + 24, OUT = P + 28;
    // Instructions with the index a jump goes to (its displacement made
    // when the code is laid out).
    struct Ins {
        std::vector<uint32_t> items;
        int to = -1;
    };
    enum Body { kSum, kCounterChanged, kStepChanged, kExit };
    auto loop = [&](Body body, bool stepEverywhere, std::vector<StepEntry>& steps, size_t& fused) {
        const int head = 2, neg = 10, first = 13;
        std::vector<Ins> code = {
            {{44, F, NO}}, {{45, I, FROM}}, {{76, 0}}, {{65, F, 0}}, {{76, 0}}, {{15, N, STEP, ZERO}},
            {{65, N, 0}, neg}, {{19, X, I, TO}}, {{65, X, 0}}, {{67, 0}, first}, {{76, 0}}, {{15, X, I, TO}},
            {{65, X, 0}}, {{76, 0}}, {{8, SUM, SUM, I}},
        };
        std::vector<size_t> exits = {8, 12};
        if (body == kCounterChanged) code.push_back({{8, I, I, ONE}});
        if (body == kStepChanged) code.push_back({{12, STEP, STEP, ONE}});
        if (body == kExit) {
            code.push_back({{19, OUT, I, MOST}});
            exits.push_back(code.size());
            code.push_back({{65, OUT, 0}});
        }
        fused = code.size();
        code.push_back({{44, F, YES}});
        code.push_back({{67, 0}, head});
        code[3].to = static_cast<int>(code.size());
        code.push_back({{76, 0}});
        code.push_back({{44, F, NO}});
        code.push_back({{8, I, I, STEP}});
        code.push_back({{67, 0}, head});
        for (size_t e : exits) code[e].to = static_cast<int>(code.size());
        code.push_back({{76, 0}});
        code.push_back({{END}});
        std::vector<uint32_t> offsets;
        uint32_t at = 0;
        for (const Ins& ins : code) offsets.push_back(at), at += 4 * static_cast<uint32_t>(ins.items.size());
        std::vector<uint32_t> items;
        steps.clear();
        for (size_t k = 0; k < code.size(); ++k) {
            Ins ins = code[k];
            const uint32_t after = offsets[k] + 4 * static_cast<uint32_t>(ins.items.size());
            if (ins.to >= 0) ins.items.back() = offsets[static_cast<size_t>(ins.to)] - after;
            items.insert(items.end(), ins.items.begin(), ins.items.end());
            if (stepEverywhere)
                steps.push_back({offsets[k], static_cast<uint8_t>(ins.items.size() - 1), ins.items[0]});
        }
        return items;
    };
    struct Case {
        const char* name;
        Body body;
        int32_t from, to, step;
    };
    const Case cases[] = {
        {"up by one", kSum, 1, 5, 1},
        {"down by one", kSum, 5, 1, -1},
        {"up by three", kSum, 0, 10, 3},
        {"no round", kSum, 6, 5, 1},
        {"step changed in the body", kStepChanged, 0, 10, 3},
        {"counter changed in the body", kCounterChanged, 1, 12, 1},
        {"exit from the body", kExit, 1, 36, 1},
    };
    for (const Case& c : cases) {
        auto start = [&] {
            std::fill(bytes.begin(), bytes.end(), 0);
            Set(YES, 1, 1);
            Set(FROM, static_cast<uint32_t>(c.from), 4);
            Set(TO, static_cast<uint32_t>(c.to), 4);
            Set(STEP, static_cast<uint32_t>(c.step), 4);
            Set(ONE, 1, 4);
            Set(MOST, 4, 4);
        };
        std::vector<StepEntry> none, each;
        size_t fused = 0;
        const std::vector<uint32_t> plain = loop(c.body, false, none, fused);
        const std::vector<uint32_t> stepped = loop(c.body, true, each, fused);
        bool ended = false;
        for (uint64_t limit = 0; limit < 400 && !ended; ++limit) {
            vm.SetInstructionLimit(limit);
            const Sim_VmStatus expected =
                ExpectAsOneByOne(plain, stepped, each, start, std::string(c.name) + ", limit " + std::to_string(limit));
            ASSERT_EQ(pou.RunOps()[fused].kind, Sim_RunKind::ForStep) << c.name;
            ended = limit > 0 && expected == Sim_VmStatus::Ok;
        }
        EXPECT_TRUE(ended) << c.name;
    }
    vm.SetInstructionLimit(0);
}

// A call of a project's function whose handler runs the callee in the same
// interpreter, as the kernel does. The caller keeps its view after the call
// only while the memory's stamp says it holds; whatever the callee and the
// memory do, the run leaves what it leaves over a memory asked for every
// value.
TEST_F(VmTest, ACallKeepsTheCallersViewOnlyWhileItHolds) {
    using Viewed = BoundedMemory;
    // What the memory does while the callee runs: nothing, other bytes of
    // the same size, or bytes that end before E.
    enum Change { kNone, kRestamp, kShrink };
    class Nesting : public Calls {
    public:
        Nesting(Viewed& viewed, const Sim_CPouCode& callee) : Calls(viewed), m_viewed(viewed), m_callee(callee) {}
        Sim_VmStatus CallFunction(uint32_t, const Sim_VmParams& params, uint32_t resultVa, uint8_t type) override {
            Sim_VmFrame frame;
            frame.lent = &params;
            frame.resultVa = resultVa;
            frame.resultType = type;
            const Sim_VmStatus status = machine->RunBody(m_callee, frame);
            if (change == kShrink) m_viewed.limit = D + 4 - kFirstVa;
            if (change != kNone) ++m_viewed.stamp;
            return status;
        }
        Sim_CVm* machine = nullptr;
        Change change = kNone;

    private:
        Viewed& m_viewed;
        const Sim_CPouCode& m_callee;
    };
    // The callee: its result is its DINT parameter plus the value at `add`.
    auto callee = [](uint32_t add) { return std::vector<uint32_t>{171, P, 0, 8, P, P, add, 176, 0, P, END}; };
    // R := f(A); C := R; E := D; B := f(C).
    const std::vector<uint32_t> caller = {72, A, 51, R, 9, 45, C, R, 45, E, D, 72, C, 51, B, 9, END};
    struct Case {
        const char* name;
        Change change;
        uint32_t add;  // where the callee's addend lies
        Sim_VmStatus status;
        int asked;  // views the linear run asks for
    };
    const Case cases[] = {
        {"the view holds", kNone, D, Sim_VmStatus::Ok, 1},
        {"other bytes after each call", kRestamp, D, Sim_VmStatus::Ok, 3},
        {"E outside after the first call", kShrink, D, Sim_VmStatus::BadAddress, 2},
        {"the callee's addend outside", kNone, 0x2000, Sim_VmStatus::BadAddress, 1},
    };
    for (const Case& c : cases) {
        Sim_CPouCode called;
        const std::vector<uint8_t> calledModule = BuildModule({"F9", "RES1", 9, callee(c.add), 0, {}, {}});
        ASSERT_EQ(called.Decode(calledModule), Sim_CodeStatus::Ok) << called.GetError();
        module = BuildModule({"Main", "RES1", 7, caller, 0, {}, {}});
        ASSERT_EQ(pou.Decode(module), Sim_CodeStatus::Ok) << pou.GetError();
        ASSERT_EQ(pou.RunOps()[1].kind, Sim_RunKind::CallPou);
        struct Outcome {
            Sim_VmStatus status;
            std::string error;
            size_t stop;
            std::vector<uint8_t> bytes;
            int asked;
        };
        auto run = [&](bool lend) {
            std::fill(bytes.begin(), bytes.end(), 0);
            SetEach({{A, 40}, {D, 3}, {E, 9}}, 4);
            Viewed viewed(bytes);
            viewed.lend = lend;
            viewed.limit = bytes.size();
            Nesting nesting(viewed, called);
            nesting.change = c.change;
            Sim_VmEnvironment changed = env;
            changed.memory = &viewed;
            changed.calls = &nesting;
            Sim_CVm machine(changed);
            nesting.machine = &machine;
            const Sim_VmStatus status = machine.RunBody(pou, frame);
            return Outcome{status, machine.GetError(), machine.GetStopIndex(), bytes, viewed.asked};
        };
        const Outcome asked = run(false), linear = run(true);
        EXPECT_EQ(linear.status, c.status) << c.name << ": " << linear.error;
        EXPECT_EQ(linear.status, asked.status) << c.name;
        EXPECT_EQ(linear.error, asked.error) << c.name;
        EXPECT_EQ(linear.stop, asked.stop) << c.name;
        EXPECT_EQ(linear.bytes, asked.bytes) << c.name;
        EXPECT_EQ(linear.asked, c.asked) << c.name;
    }
}

}  // namespace sim_vm_test
