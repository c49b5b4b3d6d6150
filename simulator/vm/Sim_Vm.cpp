#include "simulator/vm/Sim_Vm.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

// The small accessors of the interpreter's loop are inlined into it.
#define SIM_INLINE [[gnu::always_inline]] inline
#define SIM_INLINE_LAMBDA __attribute__((always_inline))

namespace sim_vm {

// DATE values count seconds.
constexpr uint32_t kSecondsPerDay = 86400;
constexpr uint32_t kAddressBytes = 4;
// The bytes ahead of a STRING's characters: maximum, current length, reserved.
constexpr uint32_t kStringHead = 3;

constexpr uint32_t Width(uint8_t type) { return Sim_TypeWidth(type); }
constexpr bool IsSigned(uint8_t t) { return Sim_TypeSigned(t); }
constexpr bool IsReal(uint8_t t) { return t == SIM_T_REAL || t == SIM_T_LREAL; }

// The divide-by-zero warning of a type, 0 for a type the C target does not check.
uint32_t DivideWarning(uint8_t type) {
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

constexpr uint64_t SignExtend(uint64_t bits, uint32_t bytes) {
    if (bytes >= 8) return bits;
    const uint32_t shift = 64 - 8 * bytes;
    return static_cast<uint64_t>(static_cast<int64_t>(bits << shift) >> shift);
}

// A real value to an integer: rounded to the nearest, halves to the even
// one (the default rounding of the floating-point environment, which the
// simulator never changes), kept in range.
int64_t RoundToInt(double d) {
    if (std::isnan(d)) return 0;
    constexpr double kMax = 9.2233720368547748e18;
    if (d >= kMax) return std::numeric_limits<int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(d));
}

}  // namespace sim_vm

using namespace sim_vm;

// A value as the interpreter computes with it: reals as double, the others
// as 64 bits (sign-extended for the signed types).
struct Sim_CVm::Num {
    bool real = false;
    double d = 0;
    uint64_t u = 0;
    int64_t I() const { return static_cast<int64_t>(u); }
};

class Sim_CVm::Run_ {
public:
    // Each run takes the pushed list of its depth of calls, kept by the
    // interpreter from one call to the next with its room.
    Run_(Sim_CVm& vm, const Sim_CPouCode& pou, Sim_VmFrame& frame)
        : m_vm(vm), m_env(vm.m_env), m_pou(pou), m_frame(frame), m_pushed(vm.TakePushed()) {}
    ~Run_() { --m_vm.m_depth; }
    Run_(const Run_&) = delete;
    Run_& operator=(const Run_&) = delete;

    SIM_INLINE Sim_VmStatus Execute(const Sim_CodeBlock& block);

private:
    template <int M>
    Sim_VmStatus Loop(const Sim_CodeBlock& block);
    using Ins = Sim_Instruction;

    Sim_VmStatus Fault(Sim_VmStatus status, const std::string& text) {
        m_vm.m_error = text + " (instruction " + std::to_string(m_at) + ")";
        return status;
    }
    Sim_VmStatus BadAddress(uint32_t va) { return Fault(Sim_VmStatus::BadAddress, "address " + std::to_string(va)); }

    // ---- memory
    // Reads and writes of the memory, through its linear view when it lends
    // one (else every access asks the memory). The loop keeps a copy of its
    // own, which no write into the memory can change.
    // The loop is made for each way of reaching the memory: by asking it,
    // or through its linear view with values in the host's byte order or
    // in the other; through a view that holds every value the POU's
    // instructions name by their own operands (checked once when the loop
    // starts and after each change of the view), those operands are
    // reached without a check each (the Direct modes). An address made
    // from an index or a pointer is checked whatever the mode.
    enum Mode { kAsked, kHostOrder, kSwapped, kHostDirect, kSwappedDirect };
    template <int M>
    struct Access {
        Sim_IVmMemory* memory = nullptr;
        Sim_VmLinearView view;
        bool linear = false;
        bool swap = false;  // the memory's byte order is not the host's
        // The view's bytes as the address of VA 0 (an operand's place is
        // origin + VA): taken when the loop copies the access.
        uintptr_t origin = 0;

        Access(Sim_IVmMemory* m, bool s) : memory(m), swap(s) {}
        template <int N>
        explicit Access(const Access<N>& other)
            : memory(other.memory), view(other.view), linear(other.linear), swap(other.swap),
              origin(reinterpret_cast<uintptr_t>(other.view.base) - other.view.firstVa) {}
        static constexpr bool kDirect = M == kHostDirect || M == kSwappedDirect;
        SIM_INLINE bool Linear() const { return M == kAsked ? linear : true; }
        SIM_INLINE bool Swap() const { return M == kAsked ? swap : M == kSwapped || M == kSwappedDirect; }

        SIM_INLINE uint8_t* Bytes(uint32_t va, uint32_t size) const {
            if (!Linear()) return memory->At(va, size);
            const uint32_t at = va - view.firstVa;
            if (va < view.firstVa || at > view.size || view.size - at < size) return nullptr;
            return view.base + at;
        }
        // The place of a value of w bytes (at most 8: a linear view is taken
        // only of a memory of at least that many); false outside the memory.
        SIM_INLINE bool Place(uint32_t va, uint32_t w, uint8_t*& p) const {
            if (Linear()) [[likely]] {
                // Below the first VA the difference is beyond any size.
                const uint64_t at = uint64_t{va} - view.firstVa;
                if (at > view.size - w) return false;
                p = reinterpret_cast<uint8_t*>(origin + va);
                return true;
            }
            p = memory->At(va, w);
            return p != nullptr;
        }
        // The place of a value an instruction's operand names.
        SIM_INLINE bool Operand(uint32_t va, uint32_t w, uint8_t*& p) const {
            if constexpr (kDirect) {
                p = reinterpret_cast<uint8_t*>(origin + va);
                return true;
            }
            return Place(va, w, p);
        }
        // The w bytes (1, 2, 4 or 8) of a value in memory as a number, and back.
        // (DINT, REAL and the other 4-byte values come first: most are.)
        SIM_INLINE uint64_t Raw(const uint8_t* p, uint32_t w) const {
            if (w == 4) [[likely]] {
                uint32_t v;
                std::memcpy(&v, p, sizeof v);
                return Swap() ? __builtin_bswap32(v) : v;
            }
            if (w == 1) return p[0];
            if (w == 2) {
                uint16_t v;
                std::memcpy(&v, p, sizeof v);
                return Swap() ? __builtin_bswap16(v) : v;
            }
            uint64_t v;
            std::memcpy(&v, p, sizeof v);
            return Swap() ? __builtin_bswap64(v) : v;
        }
        SIM_INLINE void PutRaw(uint8_t* p, uint32_t w, uint64_t bits) const {
            if (w == 4) [[likely]] {
                auto v = static_cast<uint32_t>(bits);
                if (Swap()) v = __builtin_bswap32(v);
                std::memcpy(p, &v, sizeof v);
            } else if (w == 1) {
                p[0] = static_cast<uint8_t>(bits);
            } else if (w == 2) {
                auto v = static_cast<uint16_t>(bits);
                if (Swap()) v = __builtin_bswap16(v);
                std::memcpy(p, &v, sizeof v);
            } else {
                if (Swap()) bits = __builtin_bswap64(bits);
                std::memcpy(p, &bits, sizeof bits);
            }
        }
        // An integer of w bytes, sign-extended or not.
        SIM_INLINE bool Int(uint32_t va, uint32_t w, bool sign, uint64_t& v) const {
            uint8_t* p = nullptr;
            if (!Operand(va, w, p)) return false;
            v = Raw(p, w);
            if (sign) v = w == 4 ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v))) : SignExtend(v, w);
            return true;
        }
        SIM_INLINE bool PutInt(uint32_t va, uint32_t w, uint64_t v) const {
            uint8_t* p = nullptr;
            if (!Operand(va, w, p)) return false;
            PutRaw(p, w, v);
            return true;
        }
        SIM_INLINE bool Real(uint32_t va, float& f) const {
            uint64_t bits = 0;
            if (!Int(va, 4, false, bits)) return false;
            f = std::bit_cast<float>(static_cast<uint32_t>(bits));
            return true;
        }
        SIM_INLINE bool PutReal(uint32_t va, float f) const { return PutInt(va, 4, std::bit_cast<uint32_t>(f)); }
        SIM_INLINE bool LReal(uint32_t va, double& d) const {
            uint64_t bits = 0;
            if (!Int(va, 8, false, bits)) return false;
            d = std::bit_cast<double>(bits);
            return true;
        }
        SIM_INLINE bool PutLReal(uint32_t va, double d) const { return PutInt(va, 8, std::bit_cast<uint64_t>(d)); }
        SIM_INLINE bool Flag(uint32_t va, bool& b) const {
            uint8_t* p = nullptr;
            if (!Operand(va, 1, p)) return false;
            b = p[0] != 0;
            return true;
        }
        SIM_INLINE bool PutFlag(uint32_t va, bool b) const {
            uint8_t* p = nullptr;
            if (!Operand(va, 1, p)) return false;
            p[0] = b;
            return true;
        }
        // A copy of one value of a run form's copy (0 as it is, 1 a BOOL, 2 a
        // REAL through its value) of w bytes; `To` and `From` say whether the
        // place is an operand's own VA (else it was made from an index or a
        // pointer).
        template <bool To = true, bool From = true>
        SIM_INLINE bool CopyAs(int form, uint32_t to, uint32_t from, uint32_t w) const {
            uint8_t *s = nullptr, *d = nullptr;
            if (!(From ? Operand(from, w, s) : Place(from, w, s)) || !(To ? Operand(to, w, d) : Place(to, w, d)))
                return false;
            if (form == 1) {
                d[0] = s[0] != 0;
            } else if (form == 2) {
                const double value = std::bit_cast<float>(static_cast<uint32_t>(Raw(s, 4)));
                PutRaw(d, 4, std::bit_cast<uint32_t>(static_cast<float>(value)));
            } else if (w == 4) {
                uint32_t bytes;
                std::memcpy(&bytes, s, sizeof bytes);
                std::memcpy(d, &bytes, sizeof bytes);
            } else {
                uint8_t bytes[8];
                std::memcpy(bytes, s, w);
                std::memcpy(d, bytes, w);
            }
            return true;
        }
    };
    // The view is taken at the start and after each call out of the loop:
    // the one taken last while the memory's stamp says it holds, else asked
    // for (always after a stepping point, which may wait while the memory
    // is given other bytes).
    void TakeView(bool ask = false) {
        Sim_VmLinearView& known = m_vm.m_view;
        if (ask || !known.stamp || *known.stamp != known.seen) {
            Sim_VmLinearView view;
            m_vm.m_viewLinear = m_mem.memory->Linear(view) && view.size >= 8;
            known = m_vm.m_viewLinear ? view : Sim_VmLinearView{};
        }
        m_mem.view = known;
        m_mem.linear = m_vm.m_viewLinear;
        m_mem.origin = reinterpret_cast<uintptr_t>(known.base) - known.firstVa;
    }
    // The loop's mode for the view as it was taken last.
    int ModeNow() const {
        if (!m_mem.linear) return kAsked;
        const bool direct = m_pou.RunOperandSpan().Within(m_mem.view.firstVa, m_mem.view.size);
        return m_mem.swap ? (direct ? kSwappedDirect : kSwapped) : (direct ? kHostDirect : kHostOrder);
    }
    uint8_t* Bytes(uint32_t va, uint32_t size) { return m_mem.Bytes(va, size); }
    uint64_t Raw(const uint8_t* p, uint32_t w) const { return m_mem.Raw(p, w); }
    void PutRaw(uint8_t* p, uint32_t w, uint64_t bits) const { m_mem.PutRaw(p, w, bits); }
    bool Load(uint32_t va, uint8_t type, Num& v) {
        const uint32_t w = Width(type);
        const uint8_t* p = w ? Bytes(va, w) : nullptr;
        if (!p) return false;
        const uint64_t bits = Raw(p, w);
        v = Num();
        if (type == SIM_T_REAL) {
            v.real = true;
            v.d = std::bit_cast<float>(static_cast<uint32_t>(bits));
        } else if (type == SIM_T_LREAL) {
            v.d = std::bit_cast<double>(bits);
            v.real = true;
        } else if (type == SIM_T_BOOL) {
            v.u = bits != 0;
        } else {
            v.u = IsSigned(type) ? SignExtend(bits, w) : bits;
        }
        return true;
    }
    bool Save(uint32_t va, uint8_t type, const Num& v) {
        const uint32_t w = Width(type);
        uint8_t* p = w ? Bytes(va, w) : nullptr;
        if (!p) return false;
        uint64_t bits = v.u;
        if (type == SIM_T_REAL) bits = std::bit_cast<uint32_t>(static_cast<float>(v.d));
        else if (type == SIM_T_LREAL) bits = std::bit_cast<uint64_t>(v.d);
        else if (type == SIM_T_BOOL) bits = v.u != 0;
        PutRaw(p, w, bits);
        return true;
    }
    bool LoadAddress(uint32_t va, uint32_t& address) {
        Num v;
        if (!Load(va, SIM_T_UDINT, v)) return false;
        address = static_cast<uint32_t>(v.u);
        return true;
    }
    bool LoadString(uint32_t va, std::string& text) {
        const uint8_t* head = Bytes(va, kStringHead);
        if (!head) return false;
        const uint32_t length = head[1] < head[0] ? head[1] : head[0];
        const uint8_t* chars = Bytes(va + kStringHead, length);
        if (!chars && length) return false;
        text.assign(reinterpret_cast<const char*>(chars), length);
        return true;
    }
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
        if (type == SIM_T_STRING) {
            std::string text;
            return LoadString(from, text) && SaveString(to, text);
        }
        Num v;
        return Load(from, type, v) && Save(to, type, v);
    }
    bool MemMove(uint32_t to, uint32_t from, uint32_t size) {
        if (size == 0) return true;
        uint8_t* d = Bytes(to, size);
        const uint8_t* s = Bytes(from, size);
        if (!d || !s) return false;
        std::memmove(d, s, size);
        return true;
    }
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
    // The result of a comparison's run form; false when its values are not
    // plain.
    template <int M>
    SIM_INLINE static bool Comparison(const Access<M>& mem, const Sim_RunOp& op, Sim_RunKind kind, bool& result) {
        using K = Sim_RunKind;
        if (kind == K::CompareSigned || kind == K::CompareUnsigned) {
            uint64_t x = 0, y = 0;
            const bool sign = kind == K::CompareSigned;
            if (!mem.Int(op.b, op.width, sign, x) || !mem.Int(op.c, op.width, sign, y)) return false;
            // The bit of the order: 0 less, 1 equal, 2 greater.
            const int at = sign ? (static_cast<int64_t>(x) > static_cast<int64_t>(y)) -
                                      (static_cast<int64_t>(x) < static_cast<int64_t>(y)) + 1
                                : (x > y) - (x < y) + 1;
            result = (op.order >> at) & 1;
            return true;
        }
        double x = 0, y = 0;
        if (kind == K::CompareReal) {
            float f = 0, g = 0;
            if (!mem.Real(op.b, f) || !mem.Real(op.c, g)) return false;
            x = f;
            y = g;
        } else if (!mem.LReal(op.b, x) || !mem.LReal(op.c, y)) {
            return false;
        }
        // Unordered values are neither less, greater nor equal.
        const int at = x < y ? 0 : x > y ? 2 : x == y ? 1 : 3;
        result = (op.order >> at) & 1;
        return true;
    }
    // Whether the comparison `op` holds for values in order c (-1 less, 0
    // equal, 1 greater).
    // The forms that runs of instructions are made of, over the loop's
    // access to the memory; false when the values are not plain.
    // a := b f c on integers of the op's width, wrapping in it.
    SIM_INLINE static bool Integers(const auto& mem, const Sim_RunOp& op, auto f) {
        uint64_t x = 0, y = 0;
        return mem.Int(op.b, op.width, false, x) && mem.Int(op.c, op.width, false, y) &&
               mem.PutInt(op.a, op.width, f(x, y));
    }
    SIM_INLINE static bool Add(const auto& mem, const Sim_RunOp& op) { return Integers(mem, op, std::plus<uint64_t>()); }
    SIM_INLINE static bool Sub(const auto& mem, const Sim_RunOp& op) { return Integers(mem, op, std::minus<uint64_t>()); }
    SIM_INLINE static bool Mul(const auto& mem, const Sim_RunOp& op) {
        return Integers(mem, op, std::multiplies<uint64_t>());
    }
    // The result of a signed comparison of 4-byte values.
    SIM_INLINE static bool Ordered4(const Sim_RunOp& op, int32_t x, int32_t y) {
        return (op.order >> ((x > y) - (x < y) + 1)) & 1;
    }
    SIM_INLINE static bool Signed4(const auto& mem, const Sim_RunOp& op, bool& result) {
        uint64_t x = 0, y = 0;
        if (!mem.Int(op.b, 4, true, x) || !mem.Int(op.c, 4, true, y)) return false;
        result = Ordered4(op, static_cast<int32_t>(x), static_cast<int32_t>(y));
        return true;
    }
    // Instructions run together (their values of 4 bytes, a BOOL copy's
    // of 1): the value the one before stored last is held, 4 bytes at
    // `va`, and the next takes it from there instead of reading it back
    // from the memory. Any other store leaves nothing held.
    struct Held {
        uint32_t va = 0;
        uint32_t bits = 0;
        bool held = false;
    };
    // (Their values are worked on as 32 bits: a sum, difference or product
    // wraps the same, an index adds to an address the same, signed or not.)
    SIM_INLINE static bool Load4(const auto& mem, uint32_t va, uint32_t& v) {
        uint8_t* p = nullptr;
        if (!mem.Operand(va, 4, p)) return false;
        v = static_cast<uint32_t>(mem.Raw(p, 4));
        return true;
    }
    SIM_INLINE static bool Store4(const auto& mem, uint32_t va, uint32_t v) {
        uint8_t* p = nullptr;
        if (!mem.Operand(va, 4, p)) return false;
        mem.PutRaw(p, 4, v);
        return true;
    }
    SIM_INLINE static bool Read4(const auto& mem, const Held& h, uint32_t va, uint32_t& v) {
        if (h.held && va == h.va) {
            v = h.bits;
            return true;
        }
        return Load4(mem, va, v);
    }
    SIM_INLINE static bool Write4(const auto& mem, Held& h, uint32_t va, uint32_t v) {
        if (!Store4(mem, va, v)) return false;
        h = {va, v, true};
        return true;
    }
    SIM_INLINE static bool Ints4(const auto& mem, const Sim_RunOp& op, Held& h, auto f) {
        uint32_t x = 0, y = 0;
        return Read4(mem, h, op.b, x) && Read4(mem, h, op.c, y) && Write4(mem, h, op.a, f(x, y));
    }
    SIM_INLINE static bool Sum(const auto& mem, const Sim_RunOp& op, Held& h) {
        return Ints4(mem, op, h, std::plus<uint32_t>());
    }
    SIM_INLINE static bool Difference(const auto& mem, const Sim_RunOp& op, Held& h) {
        return Ints4(mem, op, h, std::minus<uint32_t>());
    }
    SIM_INLINE static bool Product(const auto& mem, const Sim_RunOp& op, Held& h) {
        return Ints4(mem, op, h, std::multiplies<uint32_t>());
    }
    SIM_INLINE static bool CompareSigned(const auto& mem, const Sim_RunOp& op, Held& h) {
        bool r = false;
        h.held = false;
        return Signed4(mem, op, r) && mem.PutFlag(op.a, r);
    }
    // A copy of 4 bytes as they are (their number read and written back in
    // the same order is the same bytes).
    SIM_INLINE static bool CopyRaw(const auto& mem, const Sim_RunOp& op, Held& h) {
        uint32_t v = 0;
        return Read4(mem, h, op.b, v) && Write4(mem, h, op.a, v);
    }
    SIM_INLINE static bool CopyBool(const auto& mem, const Sim_RunOp& op, Held& h) {
        h.held = false;
        return mem.CopyAs(1, op.a, op.b, 1);
    }
    SIM_INLINE static bool Element(const auto& mem, const Sim_RunOp& op, Held& h) {
        uint32_t index = 0;
        uint8_t* from = nullptr;
        if (!Read4(mem, h, op.c, index) || !mem.Place(op.b + index, 4, from)) return false;
        return Write4(mem, h, op.a, static_cast<uint32_t>(mem.Raw(from, 4)));
    }
    // Writes v at the place, held there.
    SIM_INLINE static bool Put4(const auto& mem, Held& h, uint32_t at, uint32_t v) {
        uint8_t* to = nullptr;
        if (!mem.Place(at, 4, to)) return false;
        mem.PutRaw(to, 4, v);
        h = {at, v, true};
        return true;
    }
    SIM_INLINE static bool StoreRaw(const auto& mem, const Sim_RunOp& op, Held& h) {
        uint32_t index = 0, v = 0;
        return Read4(mem, h, op.b, index) && Read4(mem, h, op.c, v) && Put4(mem, h, op.a + index, v);
    }
    // The same through the address held at b (a := [*b + index(c)]) or at a
    // ([*a + index(b)] := c).
    SIM_INLINE static bool ElementPtr(const auto& mem, const Sim_RunOp& op, Held& h) {
        uint32_t base = 0, index = 0;
        uint8_t* from = nullptr;
        if (!Read4(mem, h, op.b, base) || !Read4(mem, h, op.c, index) || !mem.Place(base + index, 4, from))
            return false;
        return Write4(mem, h, op.a, static_cast<uint32_t>(mem.Raw(from, 4)));
    }
    SIM_INLINE static bool StorePtr(const auto& mem, const Sim_RunOp& op, Held& h) {
        uint32_t base = 0, index = 0, v = 0;
        return Read4(mem, h, op.a, base) && Read4(mem, h, op.b, index) && Read4(mem, h, op.c, v) &&
               Put4(mem, h, base + index, v);
    }
    SIM_INLINE static bool Ordered(uint8_t op, int c) {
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
    Sim_VmParams& m_pushed;
    size_t m_at = 0;
    bool m_ended = false;
    Access<kAsked> m_mem{m_env.memory, m_env.bigEndian != (std::endian::native == std::endian::big)};
    // Where a loop left off when the memory's view changed under it.
    bool m_resume = false;
    size_t m_last = 0;
    uint64_t m_budget = 0;
};

bool Sim_CVm::Run_::Arith(uint8_t op, uint8_t type, const Num& a, const Num& b, Num& r, bool& divZero) {
    r = Num();
    if (IsReal(type)) {
        r.real = true;
        if (type == SIM_T_REAL) {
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
            if (b.d == 0) return divZero = true;
            r.d = a.d / b.d;
            return true;
        default: return false;
        }
    }
    // TIME is a 32-bit count of milliseconds: a sum or difference wraps in
    // its width like every other integer's; it has no product or quotient.
    if (type == SIM_T_TIME && op != SIM_OP_ADD && op != SIM_OP_SUB) return false;
    switch (op) {
    case SIM_OP_ADD: r.u = a.u + b.u; return true;
    case SIM_OP_SUB: r.u = a.u - b.u; return true;
    case SIM_OP_MUL: r.u = a.u * b.u; return true;
    case SIM_OP_DIV:
        if (b.u == 0) return divZero = true;
        if (!IsSigned(type)) r.u = a.u / b.u;
        else if (a.I() == std::numeric_limits<int64_t>::min() && b.I() == -1) r.u = a.u;
        else r.u = static_cast<uint64_t>(a.I() / b.I());
        return true;
    default: return false;
    }
}

bool Sim_CVm::Run_::Compare(uint8_t op, uint8_t type, const Num& a, const Num& b) {
    int c = 0;
    if (IsReal(type)) {
        if (op == SIM_OP_NE) return !(a.d == b.d);
        c = a.d < b.d ? -1 : a.d > b.d ? 1 : a.d == b.d ? 0 : 2;  // 2: unordered
        if (c == 2) return false;
    } else if (type == SIM_T_DATE) {
        const uint64_t x = a.u - a.u % kSecondsPerDay, y = b.u - b.u % kSecondsPerDay;
        c = x < y ? -1 : x > y ? 1 : 0;
    } else if (IsSigned(type)) {
        c = a.I() < b.I() ? -1 : a.I() > b.I() ? 1 : 0;
    } else {
        c = a.u < b.u ? -1 : a.u > b.u ? 1 : 0;
    }
    return Ordered(op, c);
}

bool Sim_CVm::Run_::CompareText(uint8_t op, const std::string& a, const std::string& b) {
    const int c = a.compare(b);  // byte-wise: char_traits<char> compares as unsigned
    Num x, y;
    x.u = static_cast<uint64_t>(c > 0);
    y.u = static_cast<uint64_t>(c < 0);
    return Compare(op, SIM_T_UDINT, x, y);
}

Sim_VmStatus Sim_CVm::Run_::DivideByZero(uint8_t type, uint32_t resultVa) {
    // The result is 0; the kernel sets RESMODE and logs the warning; the POU
    // stops here as the C target's function returns.
    Save(resultVa, type, Num{IsReal(type), 0, 0});
    if (m_env.kernel) m_env.kernel->DivideByZero(DivideWarning(type));
    m_vm.m_error = "division by zero";
    return Sim_VmStatus::DivideByZero;
}

Sim_VmStatus Sim_CVm::Run_::Binary(const Ins& ins) {
    const uint8_t type = ins.info->type, op = ins.info->oper;
    const uint32_t r = ins.operands[0], x = ins.operands[1], y = ins.operands[2];
    const bool comparison = op >= SIM_OP_LT && op <= SIM_OP_NE;
    if (type == SIM_T_STRING) {
        std::string a, b;
        if (!LoadString(x, a)) return BadAddress(x);
        if (!LoadString(y, b)) return BadAddress(y);
        if (comparison) return Save(r, SIM_T_BOOL, Num{false, 0, CompareText(op, a, b)}) ? Sim_VmStatus::Ok : BadAddress(r);
        if (op != SIM_OP_ADD) return Fault(Sim_VmStatus::BadInstruction, "STRING operator");
        return SaveString(r, a + b) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    Num a, b, v;
    if (!Load(x, type, a)) return BadAddress(x);
    if (!Load(y, type, b)) return BadAddress(y);
    if (comparison) return Save(r, SIM_T_BOOL, Num{false, 0, Compare(op, type, a, b)}) ? Sim_VmStatus::Ok : BadAddress(r);
    if (type == SIM_T_BOOL) {
        v.u = op == SIM_OP_OR ? (a.u | b.u) : op == SIM_OP_AND ? (a.u & b.u) : (a.u ^ b.u);
        return Save(r, type, v) ? Sim_VmStatus::Ok : BadAddress(r);
    }
    bool divZero = false;
    if (!Arith(op, type, a, b, v, divZero)) return Fault(Sim_VmStatus::BadInstruction, "operator of the type");
    if (divZero) return DivideByZero(type, r);
    return Save(r, type, v) ? Sim_VmStatus::Ok : BadAddress(r);
}

Sim_VmStatus Sim_CVm::Run_::Enable(const Ins& ins) {
    // Result, enable, count and the operands.
    const uint8_t type = ins.info->type, op = ins.info->oper;
    const uint32_t r = ins.operands[0];
    Num enable;
    if (!Load(ins.operands[1], SIM_T_BOOL, enable)) return BadAddress(ins.operands[1]);
    if (!enable.u) return Sim_VmStatus::Ok;
    const size_t n = ins.operands.size() - 3;
    if (n == 0) return Fault(Sim_VmStatus::BadInstruction, "enable form without operands");
    const bool comparison = op >= SIM_OP_LT && op <= SIM_OP_NE;
    if (type == SIM_T_STRING) {
        std::vector<std::string> texts(n);
        for (size_t k = 0; k < n; ++k)
            if (!LoadString(ins.operands[3 + k], texts[k])) return BadAddress(ins.operands[3 + k]);
        if (comparison) {
            bool all = true;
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

std::string IntText(uint64_t u, bool isSigned) {
    char text[32];
    if (isSigned) std::snprintf(text, sizeof text, "%lld", static_cast<long long>(u));
    else std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(u));
    return text;
}

}  // namespace sim_vm

Sim_VmStatus Sim_CVm::Run_::Convert(const Ins& ins) {
    // Result, its type, the source's type; the source is the first pushed value.
    const uint32_t r = ins.operands[0];
    const auto to = static_cast<uint8_t>(ins.operands[1]), from = static_cast<uint8_t>(ins.operands[2]);
    if (m_pushed.empty()) return Fault(Sim_VmStatus::BadParameter, "conversion without its value");
    const uint32_t source = m_pushed.front().va;
    if (Width(to) == 0 && to != SIM_T_STRING) return Fault(Sim_VmStatus::BadInstruction, "conversion type");
    Num v;
    if (from == SIM_T_STRING) {
        std::string text;
        if (!LoadString(source, text)) return BadAddress(source);
        if (to == SIM_T_STRING) return SaveString(r, text) ? Sim_VmStatus::Ok : BadAddress(r);
        if (to == SIM_T_BOOL && (text == "TRUE" || text == "true")) {
            v.u = 1;
        } else if (IsReal(to)) {
            v.real = true;
            v.d = std::strtod(text.c_str(), nullptr);
        } else {
            // A whole number up to a ULINT's largest; a negative one as its
            // two's complement.
            const size_t first = text.find_first_not_of(" \t");
            v.u = first != std::string::npos && text[first] == '-'
                      ? static_cast<uint64_t>(std::strtoll(text.c_str(), nullptr, 10))
                      : std::strtoull(text.c_str(), nullptr, 10);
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
        out.d = v.real ? v.d : IsSigned(from) ? static_cast<double>(v.I()) : static_cast<double>(v.u);
    } else {
        out.u = v.real ? static_cast<uint64_t>(RoundToInt(v.d)) : v.u;
    }
    return Save(r, to, out) ? Sim_VmStatus::Ok : BadAddress(r);
}

Sim_VmStatus Sim_CVm::Run_::Called(Sim_VmStatus status) {
    // A callee stopped by a division by zero, a bound check or the stepping
    // callback has ended; its caller goes on. Faults stop the caller too.
    m_pushed.clear();
    switch (status) {
    case Sim_VmStatus::Ok:
    case Sim_VmStatus::DivideByZero:
    case Sim_VmStatus::BoundCheck: return Sim_VmStatus::Ok;
    default:
        if (m_vm.m_error.empty()) m_vm.m_error = "call failed";
        return status;
    }
}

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
        uint32_t base = o[1];
        int64_t index = 0;
        const bool ptr = info.family == Sim_Family::IndexPtr || info.family == Sim_Family::AddressPtr;
        if (ptr && !LoadAddress(o[1], base)) return BadAddress(o[1]);
        if (!LoadIndex(o[2], index)) return BadAddress(o[2]);
        const auto at = static_cast<uint32_t>(base + static_cast<uint64_t>(index));
        if (info.family == Sim_Family::AddressOf || info.family == Sim_Family::AddressPtr)
            return Save(o[0], SIM_T_UDINT, Num{false, 0, at}) ? ok : BadAddress(o[0]);
        return Copy(o[0], at, type) ? ok : BadAddress(at);
    }
    case Sim_Family::Store:
    case Sim_Family::StorePtr: {
        uint32_t base = o[0];
        int64_t index = 0;
        // In the chart of an SFC function block (its links are relative to
        // the instance) a transition's receptivity is written through the
        // instance pointer.
        const bool throughPointer =
            info.family == Sim_Family::StorePtr || (ins.code == SIM_CODE_TRANSITION_STORE && m_pou.HasRelativeLinks());
        if (throughPointer && !LoadAddress(o[0], base)) return BadAddress(o[0]);
        if (!LoadIndex(o[1], index)) return BadAddress(o[1]);
        const auto at = static_cast<uint32_t>(base + static_cast<uint64_t>(index));
        return Copy(at, o[2], type) ? ok : BadAddress(at);
    }
    case Sim_Family::MemCopy: return MemMove(o[0], o[1], o[2]) ? ok : BadAddress(o[0]);
    case Sim_Family::MemCopyToPtr:
    case Sim_Family::MemCopyPtrs: {
        uint32_t to = 0, from = o[1];
        if (!LoadAddress(o[0], to)) return BadAddress(o[0]);
        if (info.family == Sim_Family::MemCopyPtrs && !LoadAddress(o[1], from)) return BadAddress(o[1]);
        return MemMove(to, from, o[2]) ? ok : BadAddress(to);
    }
    case Sim_Family::BoundCheck: {
        int64_t value = 0;
        if (!LoadIndex(o[2], value)) return BadAddress(o[2]);
        const auto low = static_cast<int32_t>(o[0]), high = static_cast<int32_t>(o[1]);
        if (value >= low && value <= high) return ok;
        if (m_env.kernel) m_env.kernel->BoundCheckFailed(low, high, static_cast<int32_t>(value));
        m_vm.m_error = "index out of bounds";
        return Sim_VmStatus::BoundCheck;
    }
    case Sim_Family::JumpIf:
    case Sim_Family::JumpIfNot: {
        Num c;
        if (!Load(o[0], SIM_T_BOOL, c)) return BadAddress(o[0]);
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
        if (m_pushed.size() >= SIM_VM_MAX_PARAMS) return Fault(Sim_VmStatus::BadParameter, "parameter list full");
        uint32_t va = o[0];
        if (info.family == Sim_Family::PushPtr && !LoadAddress(o[0], va)) return BadAddress(o[0]);
        m_pushed.push_back({va, type});
        return ok;
    }
    case Sim_Family::GetParam:
    case Sim_Family::PutParam: {
        const bool get = info.family == Sim_Family::GetParam;
        const uint32_t local = get ? o[0] : o[1], order = get ? o[1] : o[0];
        // A function's store of its result (the result's order is 0; its
        // inputs are never written back) goes to the call's result variable;
        // the caller's parameters stay as they are. Other orders are outputs.
        if (!get && order == 0 && m_frame.resultType != 0 && type != SIM_T_NIL)
            return Copy(m_frame.resultVa, local, type) ? ok : BadAddress(m_frame.resultVa);
        const Sim_VmParams& params = m_frame.Params();
        if (order >= params.size()) return Fault(Sim_VmStatus::BadParameter, "parameter " + std::to_string(order));
        const uint32_t outside = params[order].va;
        if (type == SIM_T_NIL) {
            // A parameter without an elementary type goes by its address.
            if (get) return Save(local, SIM_T_UDINT, Num{false, 0, outside}) ? ok : BadAddress(local);
            uint32_t address = 0;
            if (!LoadAddress(local, address)) return BadAddress(local);
            return Save(outside, SIM_T_UDINT, Num{false, 0, address}) ? ok : BadAddress(outside);
        }
        return (get ? Copy(local, outside, type) : Copy(outside, local, type)) ? ok : BadAddress(outside);
    }
    case Sim_Family::GetBlockParam: {
        uint32_t va = 0;
        if (!m_env.calls) return Fault(Sim_VmStatus::Unsupported, "no block calls");
        if (!m_env.calls->BlockParameter(o[2], o[1], va))
            return Fault(Sim_VmStatus::BadParameter, "block parameter " + std::to_string(o[1]));
        return Copy(o[0], va, type) ? ok : BadAddress(va);
    }
    case Sim_Family::Call:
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
        const uint64_t ms = a.u < b.u || a.u - b.u > kLargestTime / 1000 ? kLargestTime : (a.u - b.u) * 1000;
        return Save(o[0], SIM_T_TIME, Num{false, 0, ms}) ? ok : BadAddress(o[0]);
    }
    case Sim_Family::BitRead:
    case Sim_Family::BitWrite: {
        const bool read = info.family == Sim_Family::BitRead;
        const uint32_t word = read ? o[1] : o[0], bit = o[2];
        Num v;
        if (!Load(word, type, v)) return BadAddress(word);
        const bool inside = bit < 8 * Width(type);
        if (read) return Save(o[0], SIM_T_BOOL, Num{false, 0, inside && ((v.u >> bit) & 1)}) ? ok : BadAddress(o[0]);
        Num b;
        if (!Load(o[1], SIM_T_BOOL, b)) return BadAddress(o[1]);
        if (!inside) return ok;
        v.u = b.u ? v.u | (uint64_t{1} << bit) : v.u & ~(uint64_t{1} << bit);
        return Save(word, type, v) ? ok : BadAddress(word);
    }
    case Sim_Family::Edge: {
        if (m_pushed.empty()) return Fault(Sim_VmStatus::BadParameter, "edge without its input");
        Num in;
        if (!Load(m_pushed[0].va, SIM_T_BOOL, in)) return BadAddress(m_pushed[0].va);
        m_pushed.clear();
        bool& previous = m_vm.m_edges[{m_pou.GetPouNumber(), ins.codeOffset, m_frame.instanceVa}];
        const bool now = in.u != 0;
        const bool edge = info.oper == 1 ? previous && !now : !previous && now;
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
        if (info.family == Sim_Family::Status) s = m_env.sfc->Status(ins.code, m_pushed, o);
        else if (info.family == Sim_Family::System) s = m_env.sfc->System(ins.code, m_pushed, o[0]);
        else if (info.family == Sim_Family::StepActivity) s = m_env.sfc->StepActivity(ins.code, o[0], o[1]);
        else s = m_env.sfc->Control(ins.code, m_pushed, o);
        return Called(s);
    }
    case Sim_Family::None: break;
    }
    return Fault(Sim_VmStatus::BadInstruction, "code " + std::to_string(ins.code));
}

SIM_INLINE Sim_VmStatus Sim_CVm::Run_::Execute(const Sim_CodeBlock& block) {
    const std::vector<Sim_Instruction>& code = m_pou.Instructions();
    const size_t end = block.first + block.count;
    if (end > code.size()) return Fault(Sim_VmStatus::BadInstruction, "block beyond the code");
    // The decoding checked that each jump of a block of the POU lands in it,
    // so the loop does not check it again: a block that is not one of the
    // POU's (by its place, else by its range) is refused. The loop runs the
    // POU's own, whose run forms it knows.
    const std::vector<Sim_CodeBlock>& blocks = m_pou.Blocks();
    const Sim_CodeBlock* own = &block;
    if (own < blocks.data() || own >= blocks.data() + blocks.size()) {
        const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Sim_CodeBlock& b) {
            return b.first == block.first && b.count == block.count;
        });
        if (it == blocks.end()) return Fault(Sim_VmStatus::BadInstruction, "block not of the POU");
        own = &*it;
    }
    m_at = m_last = block.first;
    if (block.count == 0 || own->run + block.count + 2 > m_pou.RunOps().size()) {
        m_vm.m_stop = m_at;
        return block.count == 0 ? Sim_VmStatus::Ok : Fault(Sim_VmStatus::BadInstruction, "block beyond the code");
    }
    // The instructions the limit allows (no limit: more than a run ever
    // executes).
    m_budget = m_vm.m_limit ? m_vm.m_limit : std::numeric_limits<uint64_t>::max();
    Sim_VmStatus status = Sim_VmStatus::Ok;
    do {
        m_resume = false;
        TakeView();
        switch (ModeNow()) {
        case kHostOrder: status = Loop<kHostOrder>(*own); break;
        case kSwapped: status = Loop<kSwapped>(*own); break;
        case kHostDirect: status = Loop<kHostDirect>(*own); break;
        case kSwappedDirect: status = Loop<kSwappedDirect>(*own); break;
        default: status = Loop<kAsked>(*own); break;
        }
    } while (m_resume);
    // The instruction the run stopped at, or its last one.
    m_vm.m_stop = m_at;
    return status;
}

template <int M>
Sim_VmStatus Sim_CVm::Run_::Loop(const Sim_CodeBlock& block) {
    using K = Sim_RunKind;
    // The loop steps through the block's run forms by their places, which
    // follow one another as the instructions do: the place of the
    // instruction at index i lies i forms from `ops` (which may lie before
    // the block's forms and is never read), and a place's index is its
    // distance from there.
    constexpr uintptr_t kSize = sizeof(Sim_RunOp);
    const uintptr_t ops = reinterpret_cast<uintptr_t>(m_pou.RunOps().data() + block.run) - block.first * kSize;
    auto index = [ops](const Sim_RunOp* at) SIM_INLINE_LAMBDA {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(at) - ops) / kSize);
    };
    auto to = [ops](size_t target) SIM_INLINE_LAMBDA {
        return reinterpret_cast<const Sim_RunOp*>(ops + target * kSize);
    };
    // Where a jump goes: its target is its distance from the jump.
    auto target = [](const Sim_RunOp* jump) SIM_INLINE_LAMBDA { return jump + jump->target; };
    uint64_t budget = m_budget;
    Access<M> mem(m_mem);
    // After a call out of the loop: the memory's view again; a loop made
    // for a linear view leaves off when the memory no longer lends one, or
    // lends one of another mode.
#define SIM_RETAKE_VIEW(from)                                      \
    TakeView();                                                    \
    if (M != kAsked && ModeNow() != M) {                           \
        m_at = index(from), m_last = index(op), m_budget = budget; \
        m_resume = true;                                           \
        return Sim_VmStatus::Ok;                                   \
    }                                                              \
    mem = Access<M>(m_mem)
    // The instruction being run (m_at keeps it for the general step and the
    // faults, and at the end), the last one a jump ran or passed (see
    // SIM_NEXT), the one to run next.
    const Sim_RunOp *op = to(m_at), *last = to(m_last), *next = op;
    K kind = K::General;
#define SIM_FAULT(status, text) return (m_at = index(op), Fault(status, text))
    // Each form ends by going to the next instruction's form itself (with
    // GCC's label addresses; a switch elsewhere).
#if defined(__GNUC__)
#define SIM_FORM_ADDRESS(name) &&form_##name,
    static const void* const kForms[] = {SIM_RUN_KINDS(SIM_FORM_ADDRESS)};
#undef SIM_FORM_ADDRESS
    static_assert(sizeof kForms / sizeof *kForms == static_cast<size_t>(K::Stepping) + 1);
#define SIM_GO() goto* kForms[static_cast<int>(kind)]
#define SIM_CASE(name) form_##name
#else
#define SIM_GO() goto dispatch
#define SIM_CASE(name) case K::name
#endif
    // The next instruction: the limit, then its entry (its stepping point,
    // which goes on to its form, or the form; past the block's end an After
    // or a Landed). (The limit's test is the borrow of the count's step:
    // nothing counts on after it.) The last instruction run is known by its
    // place (the one before an After) or kept by the jumps (`last`).
#define SIM_NEXT()                                                 \
    do {                                                           \
        op = next;                                                 \
        if (__builtin_sub_overflow(budget, 1, &budget)) goto limit; \
        next = op + 1;                                             \
        kind = op->entry;                                          \
        SIM_GO();                                                  \
    } while (false)
    // After a jump to `next`: the labels and plain jumps that lead on from
    // there are passed at once, counted as the instructions they are, when
    // the limit leaves room for them all (see Sim_RunLandings); else a label
    // it lands on is run here (it does nothing). A conditional jump that
    // comes next (the head of a loop, the end of an IF) is run here too,
    // as is a plain one the landing did not pass.
#define SIM_JUMP()                                                                                         \
    do {                                                                                                   \
        last = op;                                                                                         \
        const uint32_t skipped = next->landSkipped;                                                        \
        if (skipped <= budget) {                                                                           \
            budget -= skipped;                                                                             \
            if (skipped) last = next + next->landLast;                                                     \
            next += next->landAt;                                                                          \
        } else if (next->entry == K::Nothing && budget) {                                                  \
            --budget;                                                                                      \
            last = next++;                                                                                 \
        }                                                                                                  \
        if (budget && next->entry >= K::Jump && next->entry <= K::JumpIfNot) goto follow;                  \
        SIM_NEXT();                                                                                        \
    } while (false)
    // The instruction run together with the one before it.
#define SIM_ON()         \
    do {                 \
        --budget;        \
        ++op;            \
        next = op + 1;   \
    } while (false)
    // An instruction run alone.
#define SIM_ALONE()        \
    do {                   \
        kind = op->alone;  \
        SIM_GO();          \
    } while (false)
    // A run of instructions as the shorter run `shorter` when the limit
    // leaves room for fewer than `room` more after its first.
#define SIM_SHORT_OF(room, shorter) \
    if (budget < (room)) {          \
        kind = K::shorter;          \
        SIM_GO();                   \
    }
    // The first two instructions of a run, when the limit leaves room for
    // `room` more after the first (else it runs alone; the block holds them
    // all, see Sim_LayBlockRuns).
#define SIM_FIRST_TWO(first, second, room)                \
    if (budget < (room)) SIM_ALONE();                     \
    Held held;                                            \
    if (!first(mem, *op, held)) goto general;             \
    SIM_ON();                                             \
    if (!second(mem, *op, held)) goto general
    // Two instructions run together.
#define SIM_RUN2(name, first, second)                     \
    SIM_CASE(name) : {                                    \
        SIM_FIRST_TWO(first, second, 1);                  \
        SIM_NEXT();                                       \
    }
    // Two instructions run together, then the jump after them.
#define SIM_RUN2_JUMP(name, first, second)                \
    SIM_CASE(name) : {                                    \
        SIM_FIRST_TWO(first, second, 2);                  \
        SIM_ON();                                         \
        next = target(op);                            \
        SIM_JUMP();                                       \
    }
    // Three instructions run together.
#define SIM_RUN3(name, first, second, third)              \
    SIM_CASE(name) : {                                    \
        SIM_FIRST_TWO(first, second, 2);                  \
        SIM_ON();                                         \
        if (!third(mem, *op, held)) goto general;         \
        SIM_NEXT();                                       \
    }
    SIM_NEXT();
    // The run forms; one whose values are not plain goes to the general
    // step, which does it (or says what is wrong) as for any other
    // instruction. Nothing is written before it goes there.
#if !defined(__GNUC__)
dispatch:
    switch (kind) {
#endif
        SIM_CASE(General): goto general;
        SIM_CASE(Stepping):
            if (m_env.kernel) {
                m_at = index(op);
                if (!m_env.kernel->SteppingPoint(m_pou, m_pou.SteppingPoints()[static_cast<size_t>(op->step)]))
                    return Sim_VmStatus::Stopped;
                // The general step runs the instruction when the view is gone or
                // no longer holds every operand.
                TakeView(true);
                if (M != kAsked && ModeNow() != M) goto general;
                mem = Access<M>(m_mem);
            }
            kind = op->kind;
            SIM_GO();
        SIM_CASE(Missing): SIM_FAULT(Sim_VmStatus::BadInstruction, "operands missing");
        SIM_CASE(Nothing): SIM_JUMP();  // on to what comes after the label
        SIM_CASE(End): m_at = index(op); return Sim_VmStatus::Ok;
        SIM_CASE(After): last = op - 1; goto done;
        SIM_CASE(Landed): goto done;
        SIM_CASE(Jump): next = target(op); SIM_JUMP();
        SIM_CASE(JumpIf):
        SIM_CASE(JumpIfNot): {
            bool c = false;
            if (!mem.Flag(op->a, c)) goto general;
            if (c == (kind == K::JumpIf)) next = target(op);
            SIM_JUMP();
        }
        SIM_CASE(CopyRaw): SIM_CASE(CopyBool): SIM_CASE(CopyReal):
            if (!mem.CopyAs(static_cast<int>(kind) - static_cast<int>(K::CopyRaw), op->a, op->b, op->width)) goto general;
            SIM_NEXT();
        SIM_CASE(IndexRaw): SIM_CASE(IndexBool): SIM_CASE(IndexReal): {
            uint64_t index = 0;
            if (!mem.Int(op->c, 4, true, index) ||
                !mem.template CopyAs<true, false>(static_cast<int>(kind) - static_cast<int>(K::IndexRaw), op->a,
                        static_cast<uint32_t>(op->b + index), op->width))
                goto general;
            SIM_NEXT();
        }
        SIM_CASE(StoreRaw): SIM_CASE(StoreBool): SIM_CASE(StoreReal): {
            uint64_t index = 0;
            if (!mem.Int(op->b, 4, true, index) ||
                !mem.template CopyAs<false, true>(static_cast<int>(kind) - static_cast<int>(K::StoreRaw),
                                                  static_cast<uint32_t>(op->a + index),
                        op->c, op->width))
                goto general;
            SIM_NEXT();
        }
        SIM_CASE(IndexPtrRaw): SIM_CASE(IndexPtrBool): SIM_CASE(IndexPtrReal): {
            uint64_t base = 0, index = 0;
            if (!mem.Int(op->b, 4, false, base) || !mem.Int(op->c, 4, true, index) ||
                !mem.template CopyAs<true, false>(static_cast<int>(kind) - static_cast<int>(K::IndexPtrRaw), op->a,
                        static_cast<uint32_t>(base + index), op->width))
                goto general;
            SIM_NEXT();
        }
        SIM_CASE(StorePtrRaw): SIM_CASE(StorePtrBool): SIM_CASE(StorePtrReal): {
            uint64_t base = 0, index = 0;
            if (!mem.Int(op->a, 4, false, base) || !mem.Int(op->b, 4, true, index) ||
                !mem.template CopyAs<false, true>(static_cast<int>(kind) - static_cast<int>(K::StorePtrRaw),
                                                  static_cast<uint32_t>(base + index),
                        op->c, op->width))
                goto general;
            SIM_NEXT();
        }
        SIM_CASE(AddInt):
            if (!Add(mem, *op)) goto general;
            SIM_NEXT();
        SIM_CASE(SubInt):
            if (!Sub(mem, *op)) goto general;
            SIM_NEXT();
        SIM_CASE(MulInt):
            if (!Mul(mem, *op)) goto general;
            SIM_NEXT();
        SIM_CASE(DivSigned): SIM_CASE(DivUnsigned): {
            const bool sign = kind == K::DivSigned;
            uint64_t x = 0, y = 0, r = 0;
            if (!mem.Int(op->b, op->width, sign, x) || !mem.Int(op->c, op->width, sign, y) || y == 0) goto general;
            if (!sign) {
                r = x / y;
            } else {
                const auto i = static_cast<int64_t>(x), j = static_cast<int64_t>(y);
                r = i == std::numeric_limits<int64_t>::min() && j == -1 ? x : static_cast<uint64_t>(i / j);
            }
            if (!mem.PutInt(op->a, op->width, r)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(AddReal): SIM_CASE(SubReal): SIM_CASE(MulReal): SIM_CASE(DivReal): {
            float x = 0, y = 0, r = 0;
            if (!mem.Real(op->b, x) || !mem.Real(op->c, y)) goto general;
            switch (kind) {
            case K::AddReal: r = x + y; break;
            case K::SubReal: r = x - y; break;
            case K::MulReal: r = x * y; break;
            default: r = x / y; break;  // IEEE, unchecked as in the C target
            }
            if (!mem.PutReal(op->a, r)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(AddLReal): SIM_CASE(SubLReal): SIM_CASE(MulLReal): SIM_CASE(DivLReal): {
            double x = 0, y = 0, r = 0;
            if (!mem.LReal(op->b, x) || !mem.LReal(op->c, y)) goto general;
            switch (kind) {
            case K::AddLReal: r = x + y; break;
            case K::SubLReal: r = x - y; break;
            case K::MulLReal: r = x * y; break;
            default:
                if (y == 0) goto general;
                r = x / y;
                break;
            }
            if (!mem.PutLReal(op->a, r)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(AndBool): SIM_CASE(OrBool): SIM_CASE(XorBool): {
            bool x = false, y = false;
            if (!mem.Flag(op->b, x) || !mem.Flag(op->c, y)) goto general;
            const bool r = kind == K::AndBool ? x && y : kind == K::OrBool ? x || y : x != y;
            if (!mem.PutFlag(op->a, r)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(CompareSigned): SIM_CASE(CompareUnsigned): SIM_CASE(CompareReal): SIM_CASE(CompareLReal): {
            bool r = false;
            if (!Comparison(mem, *op, kind, r) || !mem.PutFlag(op->a, r)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(CompareSignedJump): SIM_CASE(CompareUnsignedJump): SIM_CASE(CompareRealJump): SIM_CASE(CompareLRealJump): {
            if (budget < 1) SIM_ALONE();
            bool r = false;
            // Most compare DINTs.
            const bool plain = kind == K::CompareSignedJump && op->width == 4 ? Signed4(mem, *op, r)
                                                                               : Comparison(mem, *op, op->alone, r);
            if (!plain || !mem.PutFlag(op->a, r)) goto general;
            // The jump.
            --budget;
            next = r == op->jumpIf ? target(op) : op + 2;
            ++op;
            SIM_JUMP();
        }
        SIM_RUN2(SubMul, Difference, Product);
        SIM_RUN2(SubCopy, Difference, CopyRaw);
        SIM_RUN2(AddSub, Sum, Difference);
        SIM_RUN2(MulSub, Product, Difference);
        SIM_RUN2(MulElement, Product, Element);
        SIM_RUN2(ElementStore, Element, StoreRaw);
        SIM_RUN2(StoreSub, StoreRaw, Difference);
        SIM_RUN3(AddSubMul, Sum, Difference, Product);
        SIM_RUN3(StoreSubCopy, StoreRaw, Difference, CopyRaw);
        SIM_RUN3(SubMulElement, Difference, Product, Element);
        SIM_RUN3(PtrSubStore, ElementPtr, Difference, StorePtr);
        SIM_CASE(PtrsAddStore): {
            SIM_FIRST_TWO(ElementPtr, ElementPtr, 3);
            SIM_ON();
            if (!Sum(mem, *op, held)) goto general;
            SIM_ON();
            if (!StorePtr(mem, *op, held)) goto general;
            SIM_NEXT();
        }
        // The chained runs: `t` the result the next one takes, at the end
        // the third's (the element's value, or the offset).
#define SIM_CHAIN(element, t)                                                                              \
    do {                                                                                                   \
        uint32_t x = 0, y = 0;                                                                             \
        if (!Load4(mem, op->b, x) || !Load4(mem, op->c, y)) goto general;                                  \
        t = (element) ? x - y : x + y;                                                                     \
        if (!Store4(mem, op->a, t)) goto general;                                                          \
        SIM_ON();                                                                                          \
        if (!Load4(mem, op->c, y)) goto general;                                                           \
        t = (element) ? t * y : t - y;                                                                     \
        if (!Store4(mem, op->a, t)) goto general;                                                          \
        SIM_ON();                                                                                          \
        if (element) {                                                                                     \
            uint8_t* from = nullptr;                                                                       \
            if (!mem.Place(op->b + t, 4, from)) goto general;                                              \
            t = static_cast<uint32_t>(mem.Raw(from, 4));                                                   \
        } else {                                                                                           \
            if (!Load4(mem, op->c, y)) goto general;                                                       \
            t *= y;                                                                                        \
        }                                                                                                  \
        if (!Store4(mem, op->a, t)) goto general;                                                          \
    } while (false)
        SIM_CASE(ChainSubMulElement): SIM_CASE(ChainAddSubMul): {
            if (budget < 2) SIM_ALONE();
            uint32_t t = 0;
            SIM_CHAIN(kind == K::ChainSubMulElement, t);
            SIM_NEXT();
        }
        SIM_CASE(ChainElementTest): {
            SIM_SHORT_OF(4, ChainSubMulElement);
            uint32_t t = 0, y = 0;
            SIM_CHAIN(true, t);
            // The comparison of the element, then its jump.
            SIM_ON();
            if (!Load4(mem, op->c, y)) goto general;
            const bool r = Ordered4(*op, static_cast<int32_t>(t), static_cast<int32_t>(y));
            if (!mem.PutFlag(op->a, r)) goto general;
            --budget;
            next = r == op->jumpIf ? target(op) : op + 2;
            ++op;
            SIM_JUMP();
        }
        SIM_CASE(ChainElementCopy): {
            SIM_SHORT_OF(6, ChainAddSubMul);
            uint32_t offset = 0, value = 0;
            SIM_CHAIN(false, offset);
            SIM_ON();
            SIM_CHAIN(true, value);
            // The element written at the offset.
            SIM_ON();
            uint8_t* to = nullptr;
            if (!mem.Place(op->a + offset, 4, to)) goto general;
            mem.PutRaw(to, 4, value);
            SIM_NEXT();
        }
#undef SIM_CHAIN
        SIM_RUN2_JUMP(CopyAddJump, CopyBool, Sum);
        SIM_RUN2_JUMP(CompareCopyJump, CompareSigned, CopyBool);
        SIM_CASE(CopyBoolJump): {
            if (budget < 1) SIM_ALONE();
            Held held;
            if (!CopyBool(mem, *op, held)) goto general;
            SIM_ON();
            next = target(op);
            SIM_JUMP();
        }
        // A FOR loop's step (Sim_FuseForSteps): its instructions one by one,
        // each counted; where a value leads elsewhere than the step's path
        // (the flag, a comparison), the run goes on there.
        SIM_CASE(ForStep): {
            SIM_SHORT_OF(SIM_FOR_STEP_MORE, CopyBoolJump);
            // On to the instruction at `place` on the path.
#define SIM_TO(place)         \
    do {                      \
        --budget;             \
        op = (place);         \
        next = op + 1;        \
    } while (false)
            if (!mem.CopyAs(1, op->a, op->b, 1)) goto general;
            SIM_TO(op + 1);
            const Sim_RunOp* const head = target(op);
            SIM_TO(head);
            SIM_TO(head + 1);
            bool flag = false;
            if (!mem.Flag(op->a, flag)) goto general;
            if (!flag) SIM_JUMP();
            const Sim_RunOp* const step = target(op);
            SIM_TO(step);
            SIM_TO(step + 1);
            if (!mem.CopyAs(1, op->a, op->b, 1)) goto general;
            SIM_TO(step + 2);
            Held held;
            if (!Sum(mem, *op, held)) goto general;
            SIM_TO(step + 3);
            SIM_TO(head);
            SIM_TO(head + 1);
            if (!mem.Flag(op->a, flag)) goto general;
            if (flag) {
                next = step;
                SIM_JUMP();
            }
            SIM_TO(head + 2);
            SIM_TO(head + 3);
            bool r = false;
            if (!Signed4(mem, *op, r) || !mem.PutFlag(op->a, r)) goto general;
            SIM_TO(head + 4);
            const bool negative = r;
            if (negative) {
                const Sim_RunOp* const below = target(op);
                SIM_TO(below);
                SIM_TO(below + 1);
            } else {
                SIM_TO(head + 5);
            }
            if (!Signed4(mem, *op, r) || !mem.PutFlag(op->a, r)) goto general;
            SIM_TO(op + 1);
            if (r) {
                next = target(op);
            } else if (!negative) {
                SIM_TO(head + 7);
                next = target(op);
            }
            SIM_JUMP();
#undef SIM_TO
        }
        SIM_CASE(NegateInt): {
            uint64_t x = 0;
            if (!mem.Int(op->b, op->width, false, x) || !mem.PutInt(op->a, op->width, 0 - x)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(NegateReal): {
            float x = 0;
            if (!mem.Real(op->b, x) || !mem.PutReal(op->a, -x)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(NegateLReal): {
            double x = 0;
            if (!mem.LReal(op->b, x) || !mem.PutLReal(op->a, -x)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(NotBool): {
            bool x = false;
            if (!mem.Flag(op->b, x) || !mem.PutFlag(op->a, !x)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(BoundCheck): {
            uint64_t value = 0;
            if (!mem.Int(op->c, 4, true, value)) goto general;
            const auto v = static_cast<int64_t>(value);
            if (v < static_cast<int32_t>(op->a) || v > static_cast<int32_t>(op->b)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(ConvertDintReal): {
            uint8_t* from = nullptr;
            if (m_pushed.empty() || !mem.Place(m_pushed.front().va, 4, from)) goto general;
            const auto value = static_cast<int32_t>(mem.Raw(from, 4));
            if (!mem.PutReal(op->a, static_cast<float>(value))) goto general;
            m_pushed.clear();
            SIM_NEXT();
        }
        SIM_CASE(Push):
            if (m_pushed.size() >= SIM_VM_MAX_PARAMS) goto general;
            m_pushed.push_back({op->a, op->type});
            SIM_NEXT();
        SIM_CASE(ParamAddress): {
            // A parameter beyond the caller's list is the general step's fault.
            const Sim_VmParams& params = m_frame.Params();
            if (op->b >= params.size() || !mem.PutInt(op->a, 4, params[op->b].va)) goto general;
            SIM_NEXT();
        }
        SIM_CASE(CallPou): {
            // The general step's call without its look-up. The loop's view
            // stays while the memory's stamp says it holds.
            if (!m_env.calls) goto general;
            m_at = index(op);
            const Sim_VmStatus status = Called(m_env.calls->CallFunction(op->b, m_pushed, op->a, op->type));
            if (status != Sim_VmStatus::Ok) return status;
            if (!m_mem.view.stamp || *m_mem.view.stamp != m_mem.view.seen) {
                SIM_RETAKE_VIEW(next);
            }
            SIM_NEXT();
        }
#if !defined(__GNUC__)
    }
#endif
    // A jump reached by a jump, run without going through its entry (it
    // has no stepping point: its entry is its form).
follow: {
    op = next;
    --budget;
    next = op + 1;
    kind = op->entry;
    if (kind == K::Jump) {
        next = target(op);
    } else {
        bool c = false;
        if (!mem.Flag(op->a, c)) goto general;
        if (c == (kind == K::JumpIf)) next = target(op);
    }
    SIM_JUMP();
}
general: {
    m_at = index(op);
    size_t after = index(next);
    const Sim_VmStatus status = Step(m_pou.Instructions()[m_at], after);
    if (status != Sim_VmStatus::Ok || m_ended) return status;
    if (after < block.first || after > block.first + block.count)
        SIM_FAULT(Sim_VmStatus::BadInstruction, "jump out of the block");
    // To the block's end: its Landed, which takes this one as the last run.
    last = op;
    next = to(after == block.first + block.count ? after + 1 : after);
    // The memory's view again after a call out of the interpreter (or when
    // a stepping point took it away or changed it).
    if (op->callsOut || (M != kAsked && ModeNow() != M)) {
        SIM_RETAKE_VIEW(next);
    }
    SIM_NEXT();
}
limit:
    // Past the block's end nothing more is run: no limit is reached there.
    if (op->entry == K::After || op->entry == K::Landed) {
        kind = op->entry;
        SIM_GO();
    }
    SIM_FAULT(Sim_VmStatus::InstructionLimit, "instruction limit reached");
done:
#undef SIM_NEXT
#undef SIM_JUMP
#undef SIM_ON
#undef SIM_ALONE
#undef SIM_SHORT_OF
#undef SIM_RUN2
#undef SIM_RUN2_JUMP
#undef SIM_RUN3
#undef SIM_FIRST_TWO
#undef SIM_GO
#undef SIM_CASE
#undef SIM_FAULT
#undef SIM_RETAKE_VIEW
    m_at = index(last);
    return Sim_VmStatus::Ok;
}

Sim_VmStatus Sim_CVm::Run(const Sim_CPouCode& pou, const Sim_CodeBlock& block, Sim_VmFrame& frame) {
    m_error.clear();
    m_stop = block.first;
    if (!m_env.memory) {
        m_error = "no memory";
        return Sim_VmStatus::BadAddress;
    }
    Run_ run(*this, pou, frame);
    return run.Execute(block);
}

Sim_VmStatus Sim_CVm::RunBody(const Sim_CPouCode& pou, Sim_VmFrame& frame) {
    if (pou.Blocks().empty()) return Sim_VmStatus::Ok;
    return Run(pou, pou.Blocks().front(), frame);
}
