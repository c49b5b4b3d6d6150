/*
 * Interprets the decoded instructions of a POU's code block on the simulated target memory.
 * RunBody picks the first block, Run sets up a Run_ for it, and Execute goes through the
 * instructions and hands each to Step, which may choose the next one. Values are read from memory
 * by address into a Num and written back in the target's byte order. Push instructions collect
 * parameters until a call, conversion or similar instruction takes them. A status other than Ok
 * ends the block, while the error text, the last instruction's index and the edge memory stay in
 * the Sim_CVm.
 */
#include "platform/Simulator/vm/Sim_Vm.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sim_vm {

// DATE values count seconds.
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kAddressBytes = 4;
// The bytes ahead of a STRING's characters: maximum, current length, reserved.
constexpr uint32_t kStringHead = 3;
// The BOOL store of a transition condition's result.
constexpr uint16_t kTransitionStore = 289;

// The 0 of a STRING also serves as a refusal: Load and Save fail on it, so texts have to go
// through LoadString and SaveString.
uint32_t Width(uint8_t type) {
    switch (type) {
    case SIM_T_BOOL: case SIM_T_SINT: case SIM_T_USINT: return 1;
    case SIM_T_INT: case SIM_T_UINT: return 2;
    case SIM_T_LINT: case SIM_T_ULINT: case SIM_T_LREAL: return 8;
    case SIM_T_STRING: return 0;
    default: return 4;
    }
}
bool IsSigned(uint8_t t) { return t == SIM_T_SINT || t == SIM_T_INT || t == SIM_T_DINT || t == SIM_T_LINT; }
bool IsReal(uint8_t t) { return t == SIM_T_REAL || t == SIM_T_LREAL; }

// The divide-by-zero warning of a type, 0 for a type the C target does not check.
uint32_t DivideWarning(uint8_t type) {
    // REAL has no code here because Arith leaves its division by zero to IEEE arithmetic and never
    // reports it.
    switch (type) {
    case SIM_T_SINT: return 0x101;
    case SIM_T_DINT: return 0x102;
    case SIM_T_INT: return 0x104;
    case SIM_T_USINT: return 0x105;
    case SIM_T_UINT: return 0x106;
    case SIM_T_UDINT: return 0x107;
    case SIM_T_LINT: return 0x108;
    case SIM_T_ULINT: return 0x109;
    case SIM_T_LREAL: return 0x10B;
    default: return 0;
    }
}

// Moves the value's top bit to bit 63 and shifts back arithmetically, which copies the sign down:
// 0xFF of one byte is shifted by 56 and becomes -1. `bytes` must be at least 1, since a shift by
// 64 is undefined.
uint64_t SignExtend(uint64_t bits, uint32_t bytes) {
    if (bytes >= 8) return bits;
    const uint32_t shift = 64 - 8 * bytes;
    return static_cast<uint64_t>(static_cast<int64_t>(bits << shift) >> shift);
}

// A real value to an integer: rounded to the nearest, halves to the even
// one (the default rounding of the floating-point environment, which the
// simulator never changes), kept in range.
int64_t RoundToInt(double d) {
    // NaN has no integer value and would make the cast below undefined, so it becomes 0.
    if (std::isnan(d)) return 0;
    // This is 2^63, one more than the largest int64_t, which a double cannot hold exactly. The
    // limits are therefore tested with >= and <= before the cast.
    constexpr double kMax = 9.2233720368547748e18;
    if (d >= kMax) return std::numeric_limits<int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<int64_t>::min();
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(d));
}

}  // namespace sim_vm

using namespace sim_vm;

// A value as the interpreter computes with it: reals as double, the others
// as 64 bits (sign-extended for the signed types).
struct Sim_CVm::Num {
    // Tells whether `d` or `u` holds the value. Save goes by the type it is given instead, so the
    // two must agree.
    bool real = false;
    double d = 0;
    uint64_t u = 0;
    int64_t I() const { return static_cast<int64_t>(u); }
};

// The state of a single run of one block. Pushed parameters and the end mark die with it; whatever
// must outlast the run is kept in m_vm.
class Sim_CVm::Run_ {
public:
    Run_(Sim_CVm& vm, const Sim_CPouCode& pou, Sim_VmFrame& frame) : m_vm(vm), m_env(vm.m_env), m_pou(pou), m_frame(frame) {}

    Sim_VmStatus Execute(const Sim_CodeBlock& block);

private:
    using Ins = Sim_Instruction;

    // Returns the status it was given so that a caller can report and leave in one statement. The
    // index in the text counts from the start of the POU's code, not of the block.
    Sim_VmStatus Fault(Sim_VmStatus status, const std::string& text) {
        m_vm.m_error = text + " (instruction " + std::to_string(m_at) + ")";
        return status;
    }
    Sim_VmStatus BadAddress(uint32_t va) { return Fault(Sim_VmStatus::BadAddress, "address " + std::to_string(va)); }

    // ---- memory
    // Where byte k of a value of w bytes stands in the value.
    uint32_t Shift(uint32_t k, uint32_t w) const { return 8 * (m_env.bigEndian ? w - 1 - k : k); }
    // Null stands for an address range that cannot be used; each caller checks for it before
    // touching the bytes.
    uint8_t* Bytes(uint32_t va, uint32_t size) { return m_env.memory ? m_env.memory->At(va, size) : nullptr; }
    // `v` is changed only when the whole value could be reached.
    bool Load(uint32_t va, uint8_t type, Num& v) {
        const uint32_t w = Width(type);
        const uint8_t* p = w ? Bytes(va, w) : nullptr;
        if (!p) return false;
        uint64_t bits = 0;
        // The INT bytes 12 34 (hex) give 0x1234 on a big-endian target, where byte 0 is shifted by
        // 8, and 0x3412 on a little-endian one.
        for (uint32_t k = 0; k < w; ++k) bits |= static_cast<uint64_t>(p[k]) << Shift(k, w);
        v = Num();
        if (type == SIM_T_REAL) {
            float f = 0;
            const auto b32 = static_cast<uint32_t>(bits);
            std::memcpy(&f, &b32, sizeof f);
            v.real = true;
            v.d = f;
        } else if (type == SIM_T_LREAL) {
            std::memcpy(&v.d, &bits, sizeof v.d);
            v.real = true;
        } else if (type == SIM_T_BOOL) {
            // Any nonzero byte counts as TRUE and is loaded as 1; the bitwise BOOL operators rely
            // on getting just 0 or 1.
            v.u = bits != 0;
        } else {
            v.u = IsSigned(type) ? SignExtend(bits, w) : bits;
        }
        return true;
    }
    // Only the low bytes of the type's width are stored, and this is what makes integers wrap:
    // DINT 2147483647 + 1 is stored as 0x80000000 and loads again as -2147483648.
    bool Save(uint32_t va, uint8_t type, const Num& v) {
        const uint32_t w = Width(type);
        uint8_t* p = w ? Bytes(va, w) : nullptr;
        if (!p) return false;
        uint64_t bits = v.u;
        if (type == SIM_T_REAL) {
            const float f = static_cast<float>(v.d);
            uint32_t b32 = 0;
            std::memcpy(&b32, &f, sizeof b32);
            bits = b32;
        } else if (type == SIM_T_LREAL) {
            std::memcpy(&bits, &v.d, sizeof bits);
        } else if (type == SIM_T_BOOL) {
            bits = v.u != 0;
        }
        for (uint32_t k = 0; k < w; ++k) p[k] = static_cast<uint8_t>(bits >> Shift(k, w));
        return true;
    }
    // A pointer in target memory is a UDINT, read in the target's byte order.
    bool LoadAddress(uint32_t va, uint32_t& address) {
        Num v;
        if (!Load(va, SIM_T_UDINT, v)) return false;
        address = static_cast<uint32_t>(v.u);
        return true;
    }
    bool LoadString(uint32_t va, std::string& text) {
        const uint8_t* head = Bytes(va, kStringHead);
        if (!head) return false;
        // The current length is capped by the maximum, so a head with maximum 10 and current
        // length 12 yields 10 characters.
        const uint32_t length = head[1] < head[0] ? head[1] : head[0];
        const uint8_t* chars = Bytes(va + kStringHead, length);
        // An empty text needs no characters, so a null for zero bytes is accepted.
        if (!chars && length) return false;
        text.assign(reinterpret_cast<const char*>(chars), length);
        return true;
    }
    // The destination's maximum length must already be in its head: it is read here, never
    // written, and a longer text is cut to it. With maximum 3, "abcd" is stored as "abc". The
    // characters are checked before anything is written.
    bool SaveString(uint32_t va, const std::string& text) {
        uint8_t* head = Bytes(va, kStringHead);
        if (!head) return false;
        const auto length = static_cast<uint32_t>(text.size() < head[0] ? text.size() : head[0]);
        uint8_t* chars = Bytes(va + kStringHead, length);
        if (!chars && length) return false;
        if (length) std::memcpy(chars, text.data(), length);
        head[1] = static_cast<uint8_t>(length);
        return true;
    }
    // Copies one value of the type (a STRING as text) from `from` to `to`.
    bool Copy(uint32_t to, uint32_t from, uint8_t type) {
        // Going through a text lets source and destination have different maximum lengths, and
        // lets them overlap.
        if (type == SIM_T_STRING) {
            std::string text;
            return LoadString(from, text) && SaveString(to, text);
        }
        Num v;
        return Load(from, type, v) && Save(to, type, v);
    }
    // Overlapping areas are copied correctly. A size of 0 succeeds without looking at either
    // address.
    bool MemMove(uint32_t to, uint32_t from, uint32_t size) {
        if (size == 0) return true;
        uint8_t* d = Bytes(to, size);
        const uint8_t* s = Bytes(from, size);
        if (!d || !s) return false;
        std::memmove(d, s, size);
        return true;
    }
    // An index is a signed DINT, so it can be negative.
    bool LoadIndex(uint32_t va, int64_t& index) {
        Num v;
        if (!Load(va, SIM_T_DINT, v)) return false;
        index = v.I();
        return true;
    }

    // ---- computing
    bool Arith(uint8_t op, uint8_t type, const Num& a, const Num& b, Num& r, bool& divZero);
    static bool Compare(uint8_t op, uint8_t type, const Num& a, const Num& b);
    static bool CompareText(uint8_t op, const std::string& a, const std::string& b);
    Sim_VmStatus Binary(const Ins& ins);
    Sim_VmStatus Enable(const Ins& ins);
    Sim_VmStatus DivideByZero(uint8_t type, uint32_t resultVa);
    Sim_VmStatus Convert(const Ins& ins);
    Sim_VmStatus Step(const Ins& ins, size_t& next);
    Sim_VmStatus Called(Sim_VmStatus status);

    Sim_CVm& m_vm;
    const Sim_VmEnvironment& m_env;
    const Sim_CPouCode& m_pou;
    Sim_VmFrame& m_frame;
    // Addresses and types in the order they were pushed. The instruction that takes them also
    // clears them, or they would be passed to the next call as well.
    Sim_VmParams m_pushed;
    // Index of the current instruction in the POU's code, also used in fault texts.
    size_t m_at = 0;
    // Set by a return or end of block; Execute looks at it before the next instruction.
    bool m_ended = false;
};

// Returns false when the type has no such operator. A checked division by zero returns true with
// `divZero` set, so callers must test both before they use `r`. An integer result is not yet cut
// to the type's width.
bool Sim_CVm::Run_::Arith(uint8_t op, uint8_t type, const Num& a, const Num& b, Num& r, bool& divZero) {
    // `r` is cleared first and must therefore be another object than `a` and `b`.
    r = Num();
    if (IsReal(type)) {
        r.real = true;
        if (type == SIM_T_REAL) {
            // REAL is computed in float so that the result is rounded to single precision, not
            // carried on with the precision of double.
            const auto x = static_cast<float>(a.d), y = static_cast<float>(b.d);
            switch (op) {
            case SIM_OP_ADD: r.d = x + y; return true;
            case SIM_OP_SUB: r.d = x - y; return true;
            case SIM_OP_MUL: r.d = x * y; return true;
            case SIM_OP_DIV: r.d = x / y; return true;  // IEEE, unchecked as in the C target
            default: return false;
            }
        }
        switch (op) {
        case SIM_OP_ADD: r.d = a.d + b.d; return true;
        case SIM_OP_SUB: r.d = a.d - b.d; return true;
        case SIM_OP_MUL: r.d = a.d * b.d; return true;
        case SIM_OP_DIV:
            // The assignment is intended: it sets the flag and returns true. Negative zero
            // compares equal to 0 and is caught as well.
            if (b.d == 0) return divZero = true;
            r.d = a.d / b.d;
            return true;
        default: return false;
        }
    }
    // TIME is a 32-bit count of milliseconds: a sum or difference wraps in
    // its width like every other integer's; it has no product or quotient.
    if (type == SIM_T_TIME && op != SIM_OP_ADD && op != SIM_OP_SUB) return false;
    // Unsigned arithmetic wraps without undefined behaviour and gives the same low bits for signed
    // values. INT 30000 + 10000 is 40000 here and reads back as -25536 once Save has kept two
    // bytes.
    switch (op) {
    case SIM_OP_ADD: r.u = a.u + b.u; return true;
    case SIM_OP_SUB: r.u = a.u - b.u; return true;
    case SIM_OP_MUL: r.u = a.u * b.u; return true;
    case SIM_OP_DIV:
        if (b.u == 0) return divZero = true;
        // Signed and unsigned quotients differ, so the type decides. The smallest 64-bit value
        // divided by -1 does not fit and would be undefined in C++; it gives the dividend, as
        // wrapping does.
        if (!IsSigned(type)) r.u = a.u / b.u;
        else if (a.I() == std::numeric_limits<int64_t>::min() && b.I() == -1) r.u = a.u;
        else r.u = static_cast<uint64_t>(a.I() / b.I());
        return true;
    default: return false;
    }
}

// Brings both values down to an order of -1, 0 or 1, which the operator then judges.
bool Sim_CVm::Run_::Compare(uint8_t op, uint8_t type, const Num& a, const Num& b) {
    int c = 0;
    if (IsReal(type)) {
        // Inequality is answered before the ordering because it is the one comparison that holds
        // when a value is NaN; the unordered case below makes all others false.
        if (op == SIM_OP_NE) return !(a.d == b.d);
        c = a.d < b.d ? -1 : a.d > b.d ? 1 : a.d == b.d ? 0 : 2;  // 2: unordered
        if (c == 2) return false;
    } else if (type == SIM_T_DATE) {
        // Dates are compared by day, with the seconds within the day cut off: 90000 and 100000
        // both become 86400 and are equal.
        const uint64_t x = a.u - a.u % kSecondsPerDay, y = b.u - b.u % kSecondsPerDay;
        c = x < y ? -1 : x > y ? 1 : 0;
    } else if (IsSigned(type)) {
        c = a.I() < b.I() ? -1 : a.I() > b.I() ? 1 : 0;
    } else {
        c = a.u < b.u ? -1 : a.u > b.u ? 1 : 0;
    }
    switch (op) {
    case SIM_OP_LT: return c < 0;
    case SIM_OP_GT: return c > 0;
    case SIM_OP_LE: return c <= 0;
    case SIM_OP_GE: return c >= 0;
    case SIM_OP_EQ: return c == 0;
    case SIM_OP_NE: return c != 0;
    default: return false;
    }
}

// The order of the texts is recast as two numbers so that Compare can apply the operator: greater
// gives 1 and 0, less gives 0 and 1, equal gives 0 and 0.
bool Sim_CVm::Run_::CompareText(uint8_t op, const std::string& a, const std::string& b) {
    const int c = a.compare(b);  // byte-wise: char_traits<char> compares as unsigned
    Num x, y;
    x.u = static_cast<uint64_t>(c > 0);
    y.u = static_cast<uint64_t>(c < 0);
    return Compare(op, SIM_T_UDINT, x, y);
}

// The status is not Ok, so Execute leaves the block, but Called turns it into Ok for a calling
// POU.
Sim_VmStatus Sim_CVm::Run_::DivideByZero(uint8_t type, uint32_t resultVa) {
    // The result is 0; the kernel sets RESMODE and logs the warning; the POU
    // stops here as the C target's function returns.
    Save(resultVa, type, Num{IsReal(type), 0, 0});
    // The kernel is optional; without it the run still stops, just without a warning.
    if (m_env.kernel) m_env.kernel->DivideByZero(DivideWarning(type));
    m_vm.m_error = "division by zero";
    return Sim_VmStatus::DivideByZero;
}

// Operands are the addresses of the result, the left and the right value. Both values are read
// before the result is written, so the result may be one of the operands.
Sim_VmStatus Sim_CVm::Run_::Binary(const Ins& ins) {
    const uint8_t type = ins.info->type, op = ins.info->oper;
    const uint32_t r = ins.operands[0], x = ins.operands[1], y = ins.operands[2];
    // This range test, repeated in Enable, needs the comparison operators to stay adjacent from
    // SIM_OP_LT to SIM_OP_NE.
    const bool comparison = op >= SIM_OP_LT && op <= SIM_OP_NE;
    if (type == SIM_T_STRING) {
        std::string a, b;
        if (!LoadString(x, a)) return BadAddress(x);
        if (!LoadString(y, b)) return BadAddress(y);
        // A comparison stores a BOOL, whatever type it compares.
        if (comparison) return Save(r, SIM_T_BOOL, Num{false, 0, CompareText(op, a, b)}) ? Sim_VmStatus::Ok : BadAddress(r);
        if (op != SIM_OP_ADD) return Fault(Sim_VmStatus::BadInstruction, "STRING operator");
        return SaveString(r, a + b) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    Num a, b, v;
    if (!Load(x, type, a)) return BadAddress(x);
    if (!Load(y, type, b)) return BadAddress(y);
    if (comparison) return Save(r, SIM_T_BOOL, Num{false, 0, Compare(op, type, a, b)}) ? Sim_VmStatus::Ok : BadAddress(r);
    if (type == SIM_T_BOOL) {
        // Load gave 0 or 1 for each operand, so the bitwise result is 0 or 1 too. What is neither
        // OR nor AND is taken as XOR.
        v.u = op == SIM_OP_OR ? (a.u | b.u) : op == SIM_OP_AND ? (a.u & b.u) : (a.u ^ b.u);
        return Save(r, type, v) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    bool divZero = false;
    if (!Arith(op, type, a, b, v, divZero)) return Fault(Sim_VmStatus::BadInstruction, "operator of the type");
    if (divZero) return DivideByZero(type, r);
    return Save(r, type, v) ? Sim_VmStatus::Ok : BadAddress(r);
}

// Applies one operator across a list of values, but only when the enable input is TRUE.
Sim_VmStatus Sim_CVm::Run_::Enable(const Ins& ins) {
    // Result, enable, count and the operands.
    const uint8_t type = ins.info->type, op = ins.info->oper;
    const uint32_t r = ins.operands[0];
    Num enable;
    if (!Load(ins.operands[1], SIM_T_BOOL, enable)) return BadAddress(ins.operands[1]);
    // When not enabled, the result variable keeps its old value and the operands are not read.
    if (!enable.u) return Sim_VmStatus::Ok;
    // The number of values comes from the decoded operand list, not from the count operand. At
    // least three operands must be there, or the unsigned subtraction would wrap.
    const size_t n = ins.operands.size() - 3;
    if (n == 0) return Fault(Sim_VmStatus::BadInstruction, "enable form without operands");
    const bool comparison = op >= SIM_OP_LT && op <= SIM_OP_NE;
    if (type == SIM_T_STRING) {
        std::vector<std::string> texts(n);
        for (size_t k = 0; k < n; ++k)
            if (!LoadString(ins.operands[3 + k], texts[k])) return BadAddress(ins.operands[3 + k]);
        if (comparison) {
            bool all = true;
            // Only neighbours are compared, each with the one before: LT holds for 1, 2, 3 but not
            // for 1, 3, 2, and NE holds for 1, 2, 1. A single operand gives TRUE.
            for (size_t k = 1; k < n; ++k) all = all && CompareText(op, texts[k - 1], texts[k]);
            return Save(r, SIM_T_BOOL, Num{false, 0, all}) ? Sim_VmStatus::Ok : BadAddress(r);
        }
        std::string joined;
        for (const std::string& t : texts) joined += t;
        return SaveString(r, joined) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    std::vector<Num> values(n);
    for (size_t k = 0; k < n; ++k)
        if (!Load(ins.operands[3 + k], type, values[k])) return BadAddress(ins.operands[3 + k]);
    if (comparison) {
        bool all = true;
        for (size_t k = 1; k < n; ++k) all = all && Compare(op, type, values[k - 1], values[k]);
        return Save(r, SIM_T_BOOL, Num{false, 0, all}) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    Num acc = values[0];
    // Works from left to right, so 100, 5, 2 divided give 10. The cut to the width after each step
    // matters for division: SINT -128 / -1 / 2 goes from 128 back to -128 and ends as -64, not 64.
    for (size_t k = 1; k < n; ++k) {
        Num next;
        bool divZero = false;
        if (!Arith(op, type, acc, values[k], next, divZero)) return Fault(Sim_VmStatus::BadInstruction, "operator");
        if (divZero) return DivideByZero(type, r);
        // Each step wraps in the type's width.
        if (!IsReal(type)) next.u = IsSigned(type) ? SignExtend(next.u, Width(type))
                                                   : (Width(type) >= 8 ? next.u : next.u & ((uint64_t{1} << (8 * Width(type))) - 1));
        acc = next;
    }
    return Save(r, type, acc) ? Sim_VmStatus::Ok : BadAddress(r);
}

namespace sim_vm {

// The same bits need the right reading: all ones is -1 when signed and 18446744073709551615 when
// unsigned.
std::string IntText(uint64_t u, bool isSigned) {
    char text[32];
    if (isSigned) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(u));
    else std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(u));
    return text;
}

}  // namespace sim_vm

// Loads the source by its own type, then writes it by the target type. Step clears the pushed
// values afterwards.
Sim_VmStatus Sim_CVm::Run_::Convert(const Ins& ins) {
    // Result, its type, the source's type; the source is the first pushed value.
    const uint32_t r = ins.operands[0];
    // Here these two operands are type codes, not addresses.
    const auto to = static_cast<uint8_t>(ins.operands[1]), from = static_cast<uint8_t>(ins.operands[2]);
    if (m_pushed.empty()) return Fault(Sim_VmStatus::BadParameter, "conversion without its value");
    const uint32_t source = m_pushed.front().va;
    if (Width(to) == 0 && to != SIM_T_STRING) return Fault(Sim_VmStatus::BadInstruction, "conversion type");
    Num v;
    if (from == SIM_T_STRING) {
        std::string text;
        if (!LoadString(source, text)) return BadAddress(source);
        if (to == SIM_T_STRING) return SaveString(r, text) ? Sim_VmStatus::Ok : BadAddress(r);
        // Only these two spellings are TRUE as words. Other texts for a BOOL are read as a number
        // below, so "1" is TRUE and "abc" is FALSE.
        if (to == SIM_T_BOOL && (text == "TRUE" || text == "true")) {
            v.u = 1;
        } else if (IsReal(to)) {
            v.real = true;
            v.d = std::strtod(text.c_str(), nullptr);
        } else {
            // Reads the leading decimal digits; a text without any gives 0. Save then keeps the
            // low bytes, so "300" to USINT becomes 44.
            v.u = static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10));
        }
        return Save(r, to, v) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    if (Width(from) == 0) return Fault(Sim_VmStatus::BadInstruction, "conversion type");
    if (!Load(source, from, v)) return BadAddress(source);
    if (to == SIM_T_STRING) {
        std::string text;
        if (from == SIM_T_BOOL) {
            text = v.u ? "TRUE" : "FALSE";
        } else if (v.real) {
            char buffer[40];
            // The digits match the precision of the type: a REAL 0.1, held as a slightly larger
            // double, prints as 0.1 with 7 significant digits.
            std::snprintf(buffer, sizeof buffer, "%.*g", from == SIM_T_REAL ? 7 : 15, v.d);
            text = buffer;
        } else {
            text = IntText(v.u, IsSigned(from));
        }
        return SaveString(r, text) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    Num out;
    if (to == SIM_T_BOOL) {
        out.u = v.real ? v.d != 0 : v.u != 0;
    } else if (IsReal(to)) {
        out.real = true;
        // An unsigned source must not go through int64_t, or a ULINT with its top bit set would
        // turn negative.
        out.d = v.real ? v.d : IsSigned(from) ? static_cast<double>(v.I()) : static_cast<double>(v.u);
    } else {
        // Rounding limits the value to 64 bits only; Save cuts it further, so 70000.0 to INT gives
        // 4464.
        out.u = v.real ? static_cast<uint64_t>(RoundToInt(v.d)) : v.u;
    }
    return Save(r, to, out) ? Sim_VmStatus::Ok : BadAddress(r);
}

// Ends each call made by Step: the parameters are used up whether it succeeded or not, and the
// callee's status becomes the caller's.
Sim_VmStatus Sim_CVm::Run_::Called(Sim_VmStatus status) {
    // A callee stopped by a division by zero, a bound check or the stepping
    // callback has ended; its caller goes on. Faults stop the caller too.
    m_pushed.clear();
    switch (status) {
    case Sim_VmStatus::Ok:
    case Sim_VmStatus::DivideByZero:
    case Sim_VmStatus::BoundCheck: return Sim_VmStatus::Ok;
    default:
        // A text that is already there is kept, as it says more than this one.
        if (m_vm.m_error.empty()) m_vm.m_error = "call failed";
        return status;
    }
}

// Carries out one instruction. `next` arrives as the index of the following instruction and only
// jumps change it. Operands are indexed without a check here, since Execute has compared their
// number with the instruction's shape.
Sim_VmStatus Sim_CVm::Run_::Step(const Ins& ins, size_t& next) {
    const Sim_TicInfo& info = *ins.info;
    const std::vector<uint32_t>& o = ins.operands;
    const uint8_t type = info.type;
    const Sim_VmStatus ok = Sim_VmStatus::Ok;
    switch (info.family) {
    case Sim_Family::Negate:
    case Sim_Family::Not: {
        Num v;
        if (!Load(o[1], type, v)) return BadAddress(o[1]);
        // NOT is logical, so any nonzero value becomes 0. Negating an integer wraps: the smallest
        // DINT stays as it is.
        if (info.family == Sim_Family::Not) v.u = !v.u;
        else if (v.real) v.d = -v.d;
        else v.u = 0 - v.u;
        return Save(o[0], type, v) ? ok : BadAddress(o[0]);
    }
    case Sim_Family::Binary: return Binary(ins);
    case Sim_Family::Enable: return Enable(ins);
    case Sim_Family::Assign: return Copy(o[0], o[1], type) ? ok : BadAddress(o[1]);
    case Sim_Family::Index:
    case Sim_Family::IndexPtr:
    case Sim_Family::AddressOf:
    case Sim_Family::AddressPtr: {
        // Operands are the result, the base and the index variable. The pointer forms first
        // replace the base by the address stored there.
        uint32_t base = o[1];
        int64_t index = 0;
        const bool ptr = info.family == Sim_Family::IndexPtr || info.family == Sim_Family::AddressPtr;
        if (ptr && !LoadAddress(o[1], base)) return BadAddress(o[1]);
        if (!LoadIndex(o[2], index)) return BadAddress(o[2]);
        // The index is added in bytes, without scaling by the value's size. The sum is cut to 32
        // bits, which makes negative indexes work: 1000 with index -4 gives 996.
        const auto at = static_cast<uint32_t>(base + static_cast<uint64_t>(index));
        // These two forms store the computed address itself, not the value found there.
        if (info.family == Sim_Family::AddressOf || info.family == Sim_Family::AddressPtr)
            return Save(o[0], SIM_T_UDINT, Num{false, 0, at}) ? ok : BadAddress(o[0]);
        return Copy(o[0], at, type) ? ok : BadAddress(at);
    }
    case Sim_Family::Store:
    case Sim_Family::StorePtr: {
        // The mirror of the indexed read: here the base and index give the destination, and the
        // third operand is the source.
        uint32_t base = o[0];
        int64_t index = 0;
        // In the chart of an SFC function block (its links are relative to
        // the instance) a transition's receptivity is written through the
        // instance pointer.
        const bool throughPointer =
            info.family == Sim_Family::StorePtr || (ins.code == kTransitionStore && m_pou.HasRelativeLinks());
        if (throughPointer && !LoadAddress(o[0], base)) return BadAddress(o[0]);
        if (!LoadIndex(o[1], index)) return BadAddress(o[1]);
        const auto at = static_cast<uint32_t>(base + static_cast<uint64_t>(index));
        return Copy(at, o[2], type) ? ok : BadAddress(at);
    }
    // The third operand of the memory copies is the number of bytes itself, not an address.
    case Sim_Family::MemCopy: return MemMove(o[0], o[1], o[2]) ? ok : BadAddress(o[0]);
    case Sim_Family::MemCopyToPtr:
    case Sim_Family::MemCopyPtrs: {
        uint32_t to = 0, from = o[1];
        // The destination is reached through a pointer in both forms, the source only in
        // MemCopyPtrs.
        if (!LoadAddress(o[0], to)) return BadAddress(o[0]);
        if (info.family == Sim_Family::MemCopyPtrs && !LoadAddress(o[1], from)) return BadAddress(o[1]);
        return MemMove(to, from, o[2]) ? ok : BadAddress(to);
    }
    case Sim_Family::BoundCheck: {
        int64_t value = 0;
        if (!LoadIndex(o[2], value)) return BadAddress(o[2]);
        // The limits are constants in the instruction, taken as signed: 0xFFFFFFFF is -1. Both
        // limits belong to the allowed range.
        const auto low = static_cast<int32_t>(o[0]), high = static_cast<int32_t>(o[1]);
        if (value >= low && value <= high) return ok;
        if (m_env.kernel) m_env.kernel->BoundCheckFailed(low, high, static_cast<int32_t>(value));
        m_vm.m_error = "index out of bounds";
        // Ends this POU before the index is used; a calling POU goes on, as after a division by
        // zero.
        return Sim_VmStatus::BoundCheck;
    }
    case Sim_Family::JumpIf:
    case Sim_Family::JumpIfNot: {
        Num c;
        if (!Load(o[0], SIM_T_BOOL, c)) return BadAddress(o[0]);
        // One test serves both forms: the jump is taken when the condition equals the value this
        // form waits for. Execute checks that the target lies in the block.
        if ((c.u != 0) == (info.family == Sim_Family::JumpIf)) next = static_cast<size_t>(ins.target);
        return ok;
    }
    case Sim_Family::Jump: next = static_cast<size_t>(ins.target); return ok;
    case Sim_Family::Return:
    case Sim_Family::EndBlock: m_ended = true; return ok;
    case Sim_Family::Label:
    case Sim_Family::Nothing: return ok;
    case Sim_Family::Push:
    case Sim_Family::PushPtr: {
        // Checked before the push, so the list never grows beyond SIM_VM_MAX_PARAMS.
        if (m_pushed.size() >= SIM_VM_MAX_PARAMS) return Fault(Sim_VmStatus::BadParameter, "parameter list full");
        uint32_t va = o[0];
        if (info.family == Sim_Family::PushPtr && !LoadAddress(o[0], va)) return BadAddress(o[0]);
        // Only the address and type are kept; the value is read when the parameter is used, so a
        // change made in between is seen.
        m_pushed.push_back({va, type});
        return ok;
    }
    case Sim_Family::GetParam:
    case Sim_Family::PutParam: {
        const bool get = info.family == Sim_Family::GetParam;
        // The two operands trade places: a get names the local variable first, a put names the
        // parameter's position first.
        const uint32_t local = get ? o[0] : o[1], order = get ? o[1] : o[0];
        // A function's store of its result (the result's order is 0; its
        // inputs are never written back) goes to the call's result variable;
        // the caller's parameters stay as they are. Other orders are outputs.
        if (!get && order == 0 && m_frame.resultType != 0 && type != SIM_T_NIL)
            return Copy(m_frame.resultVa, local, type) ? ok : BadAddress(m_frame.resultVa);
        // The position comes from the code, while the list comes from the caller and may be
        // shorter.
        if (order >= m_frame.params.size()) return Fault(Sim_VmStatus::BadParameter, "parameter " + std::to_string(order));
        const uint32_t outside = m_frame.params[order].va;
        if (type == SIM_T_NIL) {
            // A parameter without an elementary type goes by its address.
            if (get) return Save(local, SIM_T_UDINT, Num{false, 0, outside}) ? ok : BadAddress(local);
            uint32_t address = 0;
            // The opposite direction: the address held in the local variable is written to the
            // caller's parameter.
            if (!LoadAddress(local, address)) return BadAddress(local);
            return Save(outside, SIM_T_UDINT, Num{false, 0, address}) ? ok : BadAddress(outside);
        }
        return (get ? Copy(local, outside, type) : Copy(outside, local, type)) ? ok : BadAddress(outside);
    }
    case Sim_Family::GetBlockParam: {
        uint32_t va = 0;
        if (!m_env.calls) return Fault(Sim_VmStatus::Unsupported, "no block calls");
        // The call interface turns the two operands into the parameter's address; the value is
        // then copied like any other.
        if (!m_env.calls->BlockParameter(o[2], o[1], va))
            return Fault(Sim_VmStatus::BadParameter, "block parameter " + std::to_string(o[1]));
        return Copy(o[0], va, type) ? ok : BadAddress(va);
    }
    case Sim_Family::Call:
        // Each service of the environment is optional, and an instruction that needs an absent one
        // ends in Unsupported instead of using a null pointer.
        if (!m_env.calls) return Fault(Sim_VmStatus::Unsupported, "no function calls");
        return Called(m_env.calls->CallFunction(o[1], m_pushed, o[0], type));
    case Sim_Family::CallSeq:
        if (!m_env.calls) return Fault(Sim_VmStatus::Unsupported, "no POU calls");
        return Called(m_env.calls->RunInstance(o[0], m_pushed));
    case Sim_Family::CallBlock:
        if (!m_env.calls) return Fault(Sim_VmStatus::Unsupported, "no block calls");
        return Called(m_env.calls->CallBlock(o[0], m_pushed));
    case Sim_Family::CallStd:
        if (!m_env.std) return Fault(Sim_VmStatus::Unsupported, "no standard library");
        return Called(m_env.std->CallStdFunction(o[1], m_pushed, o[0], type));
    case Sim_Family::CallStdBlock:
        if (!m_env.std) return Fault(Sim_VmStatus::Unsupported, "no standard library");
        return Called(m_env.std->CallStdBlock(o[0], m_pushed));
    case Sim_Family::Convert: {
        const Sim_VmStatus s = Convert(ins);
        // A conversion does not go through Called, so its parameter is dropped here.
        m_pushed.clear();
        return s;
    }
    case Sim_Family::SubDate: {
        if (m_pushed.size() < 2) return Fault(Sim_VmStatus::BadParameter, "date difference without its dates");
        Num a, b;
        if (!Load(m_pushed[0].va, SIM_T_DATE, a)) return BadAddress(m_pushed[0].va);
        if (!Load(m_pushed[1].va, SIM_T_DATE, b)) return BadAddress(m_pushed[1].va);
        m_pushed.clear();
        // The difference in milliseconds; one that TIME cannot hold
        // (negative, or beyond the largest TIME) gives the largest TIME, as
        // the C target's does.
        constexpr uint64_t kLargestTime = 0xFFFFFFFFu;
        // The order is tested first so that the unsigned subtraction cannot wrap. Up to 4294967
        // seconds fit: one day gives 86400000 ms, while 4294968 seconds give the largest TIME.
        const uint64_t ms = a.u < b.u || a.u - b.u > kLargestTime / 1000 ? kLargestTime : (a.u - b.u) * 1000;
        return Save(o[0], SIM_T_TIME, Num{false, 0, ms}) ? ok : BadAddress(o[0]);
    }
    case Sim_Family::BitRead:
    case Sim_Family::BitWrite: {
        const bool read = info.family == Sim_Family::BitRead;
        // A read has result, word and bit; a write has word, new value and bit. The bit is a
        // number in the instruction, not an address.
        const uint32_t word = read ? o[1] : o[0], bit = o[2];
        Num v;
        if (!Load(word, type, v)) return BadAddress(word);
        // Keeps the shifts below within the value. A bit outside reads as FALSE, and writing it
        // changes nothing.
        const bool inside = bit < 8 * Width(type);
        if (read) return Save(o[0], SIM_T_BOOL, Num{false, 0, inside && ((v.u >> bit) & 1)}) ? ok : BadAddress(o[0]);
        Num b;
        if (!Load(o[1], SIM_T_BOOL, b)) return BadAddress(o[1]);
        if (!inside) return ok;
        // Only the chosen bit changes: setting bit 1 of binary 0101 gives 0111.
        v.u = b.u ? v.u | (uint64_t{1} << bit) : v.u & ~(uint64_t{1} << bit);
        return Save(word, type, v) ? ok : BadAddress(word);
    }
    case Sim_Family::Edge: {
        if (m_pushed.empty()) return Fault(Sim_VmStatus::BadParameter, "edge without its input");
        Num in;
        if (!Load(m_pushed[0].va, SIM_T_BOOL, in)) return BadAddress(m_pushed[0].va);
        m_pushed.clear();
        // The last input is kept per POU, place in the code and instance, so two edges in one POU,
        // or two instances of a block, do not disturb each other.
        bool& previous = m_vm.m_edges[{m_pou.GetPouNumber(), ins.codeOffset, m_frame.instanceVa}];
        const bool now = in.u != 0;
        const bool edge = info.oper == 1 ? previous && !now : !previous && now;
        // Stored only after the edge was worked out from the old value.
        previous = now;
        return Save(o[0], SIM_T_BOOL, Num{false, 0, edge}) ? ok : BadAddress(o[0]);
    }
    case Sim_Family::SfcControl:
    case Sim_Family::Timer:
    case Sim_Family::Status:
    case Sim_Family::System:
    case Sim_Family::StepActivity: {
        if (!m_env.sfc) return Fault(Sim_VmStatus::Unsupported, "no SFC engine");
        Sim_VmStatus s = ok;
        // SfcControl and Timer have no branch of their own and go to Control.
        if (info.family == Sim_Family::Status) s = m_env.sfc->Status(ins.code, m_pushed, o);
        else if (info.family == Sim_Family::System) s = m_env.sfc->System(ins.code, m_pushed, o[0]);
        else if (info.family == Sim_Family::StepActivity) s = m_env.sfc->StepActivity(ins.code, o[0], o[1]);
        else s = m_env.sfc->Control(ins.code, m_pushed, o);
        return Called(s);
    }
    case Sim_Family::None: break;
    }
    // Reached by the None family, as the other cases return.
    return Fault(Sim_VmStatus::BadInstruction, "code " + std::to_string(ins.code));
}

// Runs from the block's first instruction until its end, a return, or a status other than Ok.
Sim_VmStatus Sim_CVm::Run_::Execute(const Sim_CodeBlock& block) {
    const std::vector<Sim_Instruction>& code = m_pou.Instructions();
    const size_t end = block.first + block.count;
    if (end > code.size()) return Fault(Sim_VmStatus::BadInstruction, "block beyond the code");
    uint64_t executed = 0;
    m_at = block.first;
    while (m_at < end && !m_ended) {
        const Sim_Instruction& ins = code[m_at];
        // Noted before the instruction is tried, so after any early stop it names the instruction
        // concerned.
        m_vm.m_stop = m_at;
        // A limit of 0 means none. With a limit of 1000 the 1001st instruction is refused before
        // it runs. The count starts anew with each Execute.
        if (m_vm.m_limit && ++executed > m_vm.m_limit)
            return Fault(Sim_VmStatus::InstructionLimit, "instruction limit reached");
        // The kernel is asked before the instruction runs. When it answers false, the instruction
        // is not carried out.
        if (ins.step >= 0 && m_env.kernel &&
            static_cast<size_t>(ins.step) < m_pou.SteppingPoints().size() &&
            !m_env.kernel->SteppingPoint(m_pou, m_pou.SteppingPoints()[static_cast<size_t>(ins.step)]))
            return Sim_VmStatus::Stopped;
        // The shape has one character per required operand, so its length is the smallest number
        // Step can work with.
        if (!ins.info || ins.operands.size() < std::char_traits<char>::length(ins.info->shape))
            return Fault(Sim_VmStatus::BadInstruction, "operands missing");
        size_t next = m_at + 1;
        const Sim_VmStatus status = Step(ins, next);
        if (status != Sim_VmStatus::Ok) return status;
        // Jump targets count from the start of the POU's code. The index just past the block is
        // allowed and ends it normally.
        if (next < block.first || next > end) return Fault(Sim_VmStatus::BadInstruction, "jump out of the block");
        m_at = next;
    }
    return Sim_VmStatus::Ok;
}

// Clears the error text of an earlier run first, so that whatever is there afterwards belongs to
// this one.
Sim_VmStatus Sim_CVm::Run(const Sim_CPouCode& pou, const Sim_CodeBlock& block, Sim_VmFrame& frame) {
    m_error.clear();
    m_stop = block.first;
    if (!m_env.memory) {
        m_error = "no memory";
        return Sim_VmStatus::BadAddress;
    }
    // A new Run_ each time, so that no pushed parameter or end mark is left over from another run.
    Run_ run(*this, pou, frame);
    return run.Execute(block);
}

Sim_VmStatus Sim_CVm::RunBody(const Sim_CPouCode& pou, Sim_VmFrame& frame) {
    // A POU without blocks has nothing to do and counts as run; the error text and stop index then
    // keep their earlier values.
    if (pou.Blocks().empty()) return Sim_VmStatus::Ok;
    return Run(pou, pou.Blocks().front(), frame);
}
