/*
 * Evaluates the standard functions on Sim_Value arguments. Call looks up the number in kFunctions,
 * checks the argument count against the entry and hands over to its handler, which checks the
 * types and writes the result. `result` is also an input: string handlers read its capacity, and
 * Trunc its type, so the caller prepares it before the call. Handlers keep no state between calls
 * and report trouble through the returned status, often with a usable value in `result` as well.
 * The ANY_TO functions all end in Convert, which can also be called directly.
 */
#include "simulator/stdlib/Sim_CStdFunctions.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/Text.h"

namespace sim_usf {

using Args = std::span<const Sim_Value>;
using Handler = Sim_StdResult (*)(Args, Sim_Value&);
using Family = Sim_TypeFamily;

// The extensible inputs of the library take up to 16 repetitions.
constexpr int32_t kExtend = 16;

// Lets a handler return a bare status; the warning number stays 0 except where a division by zero
// supplies one.
Sim_StdResult Status(int32_t status, uint32_t warning = 0) { return {status, warning}; }

// Plain integers count as bit strings here, so shifts and logic accept an INT as well as BOOL,
// while REAL, TIME and STRING are refused.
bool IsBitType(const Sim_Value& v) {
    return v.GetFamily() == Family::Bool || v.IsInteger();
}

// Compares exact types, not families: an INT with a DINT does not match, and no handler widens one
// to the other.
bool SameType(Args args) {
    return std::all_of(args.begin(), args.end(),
                       [&](const Sim_Value& v) { return v.GetType() == args.front().GetType(); });
}

// Width of a value in bits for shifts and rotations (BOOL counts one bit).
int32_t BitWidth(const Sim_Value& v) {
    if (v.GetFamily() == Family::Bool) return 1;
    const Sim_TypeInfo* info = Sim_FindType(v.GetType());
    return info ? info->bits : 64;
}

// Shifting a 64-bit one by 64 is undefined in C++, hence the separate case. A width of 8 gives 256
// - 1 = 255.
uint64_t WidthMask(int32_t bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

Sim_Value RealOf(Sim_TicType type, double value) {
    return type == SIM_TIC_LREAL ? Sim_Value::LReal(value) : Sim_Value::Real(value);
}

// A real result that left the finite numbers from finite arguments is a
// domain or range error of the function; the value stays as computed.
Sim_StdResult RealResult(Sim_TicType type, double value, Args args, Sim_Value& result) {
    result = RealOf(type, value);
    // The test looks at the stored result, not at `value`. SQRT(-1.0) and LN(0.0) from finite
    // arguments report SIM_STD_BAD_ARGUMENT, while an infinity or NaN passed in simply carries
    // through with SIM_STD_OK.
    const bool finiteArgs =
        std::all_of(args.begin(), args.end(), [](const Sim_Value& v) { return std::isfinite(v.AsReal()); });
    return finiteArgs && !std::isfinite(result.AsReal()) ? Status(SIM_STD_BAD_ARGUMENT) : Status(SIM_STD_OK);
}

// Ordering of two values of one type (STRINGs as the kernel compares them:
// bytes, then length).
std::partial_ordering Order(const Sim_Value& a, const Sim_Value& b) {
    // A NaN makes the pair unordered, and then NotEqual is the one comparison that holds. This is
    // why the return type is a partial ordering.
    switch (a.GetFamily()) {
    case Family::Real: return a.AsReal() <=> b.AsReal();
    case Family::Signed: return a.AsSigned() <=> b.AsSigned();
    case Family::String: {
        const std::string& x = a.Text();
        const std::string& y = b.Text();
        // memcmp compares bytes as unsigned and stops at the shorter length. "B" sorts after "ABC"
        // by its first byte, and "AB" before "ABC" by length alone.
        const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
        if (c != 0) return c <=> 0;
        return x.size() <=> y.size();
    }
    default: return a.Bits() <=> b.Bits();
    }
}

// A STRING result cut at the capacity the caller gave.
Sim_StdResult StringResult(const std::string& text, Sim_Value& result) {
    // The capacity has to be read before `result` is overwritten, since it travels in the old
    // value.
    const uint32_t capacity = result.Capacity();
    result = Sim_Value::String(text, capacity);
    return text.size() > capacity ? Status(SIM_STD_STRING_TRUNCATED) : Status(SIM_STD_OK);
}

// ---- arithmetic

enum class Op { Add, Sub, Mul, Div, Mod };

// TIME can be added and subtracted but not multiplied, divided or reduced by MOD here; scaling a
// TIME goes through TimeScaled.
bool IsArithmeticType(const Sim_Value& v, Op op) {
    if (op == Op::Mod) return v.IsInteger();
    if (op == Op::Add || op == Op::Sub) return v.IsNumeric() || v.GetFamily() == Family::Time;
    return v.IsNumeric();
}

// One step of an arithmetic function on two values of one type; a zero
// divisor gives the type's zero and its warning.
Sim_StdResult Apply(Op op, const Sim_Value& a, const Sim_Value& b, Sim_Value& out) {
    const Sim_TicType type = a.GetType();
    // Tested for every family before any division, because an integer division by zero is
    // undefined. Reading the divisor as a real also catches a REAL zero of either sign.
    if ((op == Op::Div || op == Op::Mod) && b.AsReal() == 0) {
        out = Sim_Value::Zero(type);
        const Sim_TypeInfo* info = Sim_FindType(type);
        // The type's own warning number is preferred; SIM_KWNG_TICDIVZ stands in when the type has
        // no entry or a zero there.
        return Status(SIM_STD_DIV_ZERO, info && info->divZeroWarning ? info->divZeroWarning : SIM_KWNG_TICDIVZ);
    }
    switch (a.GetFamily()) {
    case Family::Real: {
        const double x = a.AsReal(), y = b.AsReal();
        out = RealOf(type, op == Op::Add ? x + y : op == Op::Sub ? x - y : op == Op::Mul ? x * y : x / y);
        return Status(SIM_STD_OK);
    }
    case Family::Time: {
        // TIME is a 32-bit count of milliseconds: it wraps in its width.
        const uint64_t x = a.Bits(), y = b.Bits();
        // Add and Sub are the operations that reach this case, so anything but Add subtracts.
        // T#10ms - T#20ms wraps to 4294967286 ms.
        out = Sim_Value::Time(static_cast<uint32_t>(op == Op::Add ? x + y : x - y));
        return Status(SIM_STD_OK);
    }
    case Family::Signed: {
        const int64_t x = a.AsSigned(), y = b.AsSigned();
        // Sums, differences and products are formed on the unsigned bits because signed overflow
        // is undefined. The low bits are the same either way.
        const uint64_t ux = a.Bits(), uy = b.Bits();
        uint64_t r = 0;
        if (op == Op::Add) r = ux + uy;
        if (op == Op::Sub) r = ux - uy;
        if (op == Op::Mul) r = ux * uy;
        // The one quotient that does not fit 64 bits wraps as the others do.
        const bool overflow = x == std::numeric_limits<int64_t>::min() && y == -1;
        // C++ division truncates toward zero and the remainder takes the dividend's sign: -7 DIV 2
        // is -3 and -7 MOD 2 is -1.
        if (op == Op::Div) r = overflow ? ux : static_cast<uint64_t>(x / y);
        // The smallest 64-bit value MOD -1 is undefined in C++ although the answer is plainly 0,
        // so it is given without dividing.
        if (op == Op::Mod) r = overflow ? 0 : static_cast<uint64_t>(x % y);
        out = Sim_Value::Unsigned(type, r);
        return Status(SIM_STD_OK);
    }
    default: {
        const uint64_t x = a.Bits(), y = b.Bits();
        uint64_t r = 0;
        switch (op) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        case Op::Mul: r = x * y; break;
        case Op::Div: r = x / y; break;
        case Op::Mod: r = x % y; break;
        }
        out = Sim_Value::Unsigned(type, r);
        return Status(SIM_STD_OK);
    }
    }
}

template <Op op>
Sim_StdResult Arithmetic(Args args, Sim_Value& result) {
    // On a type mismatch `result` is left untouched. args.front() relies on Call having enforced
    // the minimum count.
    if (!SameType(args) || !IsArithmeticType(args.front(), op)) return Status(SIM_STD_ARG_TYPE);
    // Folds from left to right, storing each partial result in the common type: ADD(a, b, c) is (a
    // + b) + c, so overflow or rounding happens at each step.
    Sim_Value acc = args.front();
    for (size_t k = 1; k < args.size(); ++k) {
        Sim_Value next;
        const Sim_StdResult r = Apply(op, acc, args[k], next);
        if (!r.Ok()) {
            // The failed step's value is passed on, so a division by zero delivers the type's zero
            // together with the status and warning.
            result = next;
            return r;
        }
        acc = next;
    }
    result = acc;
    return Status(SIM_STD_OK);
}

Sim_StdResult Expt(Args args, Sim_Value& result) {
    // The base must be a real and sets the result type, while the exponent may be any number. A
    // negative base with a fractional exponent gives NaN, which RealResult reports.
    if (args[0].GetFamily() != Family::Real || !args[1].IsNumeric()) return Status(SIM_STD_ARG_TYPE);
    return RealResult(args[0].GetType(), std::pow(args[0].AsReal(), args[1].AsReal()), args, result);
}

Sim_StdResult Move(Args args, Sim_Value& result) {
    // A STRING is cut at the capacity of the destination, so a plain assignment is not enough for
    // it.
    if (args[0].GetType() == SIM_TIC_STRING) return StringResult(args[0].Text(), result);
    result = args[0];
    return Status(SIM_STD_OK);
}

// ---- numeric functions

Sim_StdResult Abs(Args args, Sim_Value& result) {
    const Sim_Value& v = args[0];
    if (!v.IsNumeric()) return Status(SIM_STD_ARG_TYPE);
    if (v.GetFamily() == Family::Real) return RealResult(v.GetType(), std::fabs(v.AsReal()), args, result);
    // The most negative value has no opposite and stays as it is (wrapped).
    result = v.GetFamily() == Family::Signed && v.AsSigned() < 0
                 ? Sim_Value::Unsigned(v.GetType(), uint64_t{0} - v.Bits())
                 : v;
    return Status(SIM_STD_OK);
}

enum class RealOp { Sqrt, Ln, Log, Exp, Sin, Cos, Tan, Asin, Acos, Atan };

// LN is the natural logarithm and LOG the one to base 10. Angles are in radians, as in the C++
// library.
double Evaluate(RealOp op, double x) {
    switch (op) {
    case RealOp::Sqrt: return std::sqrt(x);
    case RealOp::Ln: return std::log(x);
    case RealOp::Log: return std::log10(x);
    case RealOp::Exp: return std::exp(x);
    case RealOp::Sin: return std::sin(x);
    case RealOp::Cos: return std::cos(x);
    case RealOp::Tan: return std::tan(x);
    case RealOp::Asin: return std::asin(x);
    case RealOp::Acos: return std::acos(x);
    case RealOp::Atan: return std::atan(x);
    }
    // Every enumerator returns above; this gives the function a value on all paths.
    return x;
}

template <RealOp op>
Sim_StdResult RealFunction(Args args, Sim_Value& result) {
    // Integers are refused rather than converted, so the program has to convert an INT before
    // taking its SQRT.
    if (args[0].GetFamily() != Family::Real) return Status(SIM_STD_ARG_TYPE);
    return RealResult(args[0].GetType(), Evaluate(op, args[0].AsReal()), args, result);
}

Sim_StdResult Trunc(Args args, Sim_Value& result) {
    if (args[0].GetFamily() != Family::Real) return Status(SIM_STD_ARG_TYPE);
    // The caller picks the integer type by preparing `result` with it; any other type there falls
    // back to DINT.
    const Sim_TicType type = result.IsInteger() ? result.GetType() : SIM_TIC_DINT;
    const double t = std::trunc(args[0].AsReal());
    // Beyond what 64 bits hold (or not a number) there is nothing to wrap.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) {
        result = Sim_Value::Zero(type);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    // Truncation is toward zero, 3.9 to 3 and -3.9 to -3, unlike Convert, which rounds to the
    // nearest.
    result = Sim_Value::Integer(type, static_cast<int64_t>(t));
    return Status(SIM_STD_OK);
}

// ---- bit strings

enum class Shift { Left, Right, RotateLeft, RotateRight };

template <Shift kind>
Sim_StdResult ShiftBits(Args args, Sim_Value& result) {
    const Sim_Value& in = args[0];
    if (!IsBitType(in) || !args[1].IsInteger()) return Status(SIM_STD_ARG_TYPE);
    const int32_t width = BitWidth(in);
    const uint64_t mask = WidthMask(width);
    // Drops whatever lies above the type's width, such as the sign bits of a negative value, so
    // that a right shift or a rotation cannot pull them in.
    const uint64_t bits = in.Bits() & mask;
    const bool negative = args[1].GetFamily() == Family::Signed && args[1].AsSigned() < 0;
    // Must be settled before the count is read as unsigned below, where a negative one would no
    // longer be recognisable. The input comes back unshifted.
    if (negative) {
        result = in;
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    const uint64_t n = args[1].Bits();
    uint64_t r = 0;
    // Counts at or beyond the width clear the value. The test is also needed because C++ leaves a
    // shift by 64 or more undefined.
    if (kind == Shift::Left) r = n >= static_cast<uint64_t>(width) ? 0 : bits << n;
    // Right shifts fill with zeros even for signed types: the byte 0x80 shifted by 1 becomes 0x40
    // and loses its sign.
    if (kind == Shift::Right) r = n >= static_cast<uint64_t>(width) ? 0 : bits >> n;
    if (kind == Shift::RotateLeft || kind == Shift::RotateRight) {
        const auto k = static_cast<int32_t>(n % static_cast<uint64_t>(width));
        // A right rotation by k is a left rotation by width - k: in 8 bits, ROR by 3 is ROL by 5.
        // The outer remainder turns k = 0 back into 0 instead of the full width.
        const int32_t left = kind == Shift::RotateLeft ? k : (width - k) % width;
        // For the byte 0x81 rotated left by 1 this gives 0x102 | 0x01 = 0x103, and the final mask
        // leaves 0x03. The zero case is separate because a shift right by the full width is
        // undefined for 64 bits.
        r = left == 0 ? bits : (bits << left) | (bits >> (width - left));
    }
    result = Sim_Value::Unsigned(in.GetType(), r & mask);
    return Status(SIM_STD_OK);
}

enum class Logic { And, Or, Xor };

template <Logic kind>
Sim_StdResult LogicBits(Args args, Sim_Value& result) {
    if (!SameType(args) || !IsBitType(args.front())) return Status(SIM_STD_ARG_TYPE);
    // Works on the raw bits, which for BOOL is the logical operation itself, so no separate case
    // is needed.
    uint64_t r = args.front().Bits();
    for (size_t k = 1; k < args.size(); ++k) {
        const uint64_t b = args[k].Bits();
        r = kind == Logic::And ? r & b : kind == Logic::Or ? r | b : r ^ b;
    }
    result = Sim_Value::Unsigned(args.front().GetType(), r);
    return Status(SIM_STD_OK);
}

Sim_StdResult Not(Args args, Sim_Value& result) {
    if (!IsBitType(args[0])) return Status(SIM_STD_ARG_TYPE);
    // BOOL is inverted logically: flipping all the bits of a 1 would leave a nonzero pattern.
    // Other types flip every bit.
    result = Sim_Value::Unsigned(args[0].GetType(), args[0].GetFamily() == Family::Bool ? !args[0].AsBool()
                                                                                        : ~args[0].Bits());
    return Status(SIM_STD_OK);
}

// ---- selection

// A selected value: a STRING cut at the result's capacity.
Sim_StdResult Selected(const Sim_Value& value, Sim_Value& result) {
    if (value.GetType() == SIM_TIC_STRING) return StringResult(value.Text(), result);
    result = value;
    return Status(SIM_STD_OK);
}

Sim_StdResult Sel(Args args, Sim_Value& result) {
    // The selector is left out of the type comparison; just the two candidates have to match each
    // other.
    if (args[0].GetType() != SIM_TIC_BOOL || !SameType(args.subspan(1))) return Status(SIM_STD_ARG_TYPE);
    // FALSE picks the first candidate, args[1], and TRUE the second, args[2].
    return Selected(args[0].AsBool() ? args[2] : args[1], result);
}

template <bool greatest>
Sim_StdResult Extreme(Args args, Sim_Value& result) {
    if (!SameType(args)) return Status(SIM_STD_ARG_TYPE);
    // Points into `args`, so no value is copied while searching. The strict comparison keeps the
    // earliest of equal values.
    const Sim_Value* best = &args.front();
    for (const Sim_Value& v : args.subspan(1))
        if (greatest ? Order(v, *best) > 0 : Order(v, *best) < 0) best = &v;
    return Selected(*best, result);
}

Sim_StdResult Limit(Args args, Sim_Value& result) {
    if (!SameType(args)) return Status(SIM_STD_ARG_TYPE);
    const Sim_Value& mn = args[0];
    const Sim_Value& in = args[1];
    const Sim_Value& mx = args[2];
    const Sim_Value& low = Order(in, mn) < 0 ? mn : in;
    // The upper bound is applied last and so wins when the bounds are crossed: LIMIT(10, 5, 1)
    // first raises 5 to 10 and then returns 1.
    return Selected(Order(low, mx) > 0 ? mx : low, result);
}

// A selector out of range selects the first input and says so.
Sim_StdResult Mux(Args args, Sim_Value& result) {
    const Args inputs = args.subspan(1);
    if (!args[0].IsInteger() || !SameType(inputs)) return Status(SIM_STD_ARG_TYPE);
    const bool negative = args[0].GetFamily() == Family::Signed && args[0].AsSigned() < 0;
    // The selector counts from 0, so with three inputs 0 to 2 are valid. Sign is tested on its own
    // because Bits() is an unsigned reading.
    if (negative || args[0].Bits() >= inputs.size()) {
        // The status of Selected is dropped on purpose of the return below: the bad selector is
        // reported even if the string was also cut.
        Selected(inputs.front(), result);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    return Selected(inputs[static_cast<size_t>(args[0].Bits())], result);
}

// ---- comparison

template <bool (*holds)(std::partial_ordering)>
Sim_StdResult Compare(Args args, Sim_Value& result) {
    if (!SameType(args)) return Status(SIM_STD_ARG_TYPE);
    bool all = true;
    // Compares neighbours and stops at the first failure: GT(3, 2, 2) fails at the second pair.
    // Neighbours are enough for the ordering relations because they are transitive. NE is not, and
    // its table entry admits just two arguments.
    for (size_t k = 1; k < args.size() && all; ++k) all = holds(Order(args[k - 1], args[k]));
    result = Sim_Value::Bool(all);
    return Status(SIM_STD_OK);
}

bool Greater(std::partial_ordering o) { return o > 0; }
bool GreaterEqual(std::partial_ordering o) { return o >= 0; }
bool Equal(std::partial_ordering o) { return o == 0; }
bool LessEqual(std::partial_ordering o) { return o <= 0; }
bool Less(std::partial_ordering o) { return o < 0; }
bool NotEqual(std::partial_ordering o) { return o != 0; }

// ---- character strings

bool AllStrings(Args args) {
    return std::all_of(args.begin(), args.end(), [](const Sim_Value& v) { return v.GetType() == SIM_TIC_STRING; });
}

// A length or position argument; false when it is not an integer.
bool Count(const Sim_Value& v, int64_t& n) {
    if (!v.IsInteger()) return false;
    // An unsigned value above the int64_t range is held at INT64_MAX. A plain cast would turn it
    // negative, and the caller would reject it as a negative length.
    n = v.GetFamily() == Family::Signed ? v.AsSigned()
                                        : static_cast<int64_t>(std::min<uint64_t>(v.Bits(), INT64_MAX));
    return true;
}

// LEN and FIND both return INT, whatever type `result` had before.
Sim_Value IntResult(int64_t n) { return Sim_Value::Integer(SIM_TIC_INT, n); }

Sim_StdResult Len(Args args, Sim_Value& result) {
    if (!AllStrings(args)) return Status(SIM_STD_ARG_TYPE);
    result = IntResult(static_cast<int64_t>(args[0].Text().size()));
    return Status(SIM_STD_OK);
}

template <bool left>
Sim_StdResult Side(Args args, Sim_Value& result) {
    int64_t l = 0;
    // The string is checked separately from the length, which may be of any integer type.
    if (!AllStrings(args.first(1)) || !Count(args[1], l)) return Status(SIM_STD_ARG_TYPE);
    const std::string& in = args[0].Text();
    if (l < 0) {
        StringResult({}, result);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    // Asking for more than there is gives the whole string: LEFT('ABC', 5) is 'ABC'. The limit to
    // the string's size also keeps in.size() - n from wrapping below zero.
    const size_t n = std::min<size_t>(static_cast<size_t>(std::min<int64_t>(l, SIM_STRING_MAX)), in.size());
    // RIGHT('ABCDE', 2) starts at offset 5 - 2 = 3 and gives 'DE'.
    return StringResult(left ? in.substr(0, n) : in.substr(in.size() - n), result);
}

// Positions count from 1; a position outside the string, or a negative
// length, leaves the string as it was (MID: empty) and says so.
bool ValidPosition(int64_t p, size_t size) { return p >= 1 && static_cast<uint64_t>(p) <= size; }

Sim_StdResult Mid(Args args, Sim_Value& result) {
    int64_t l = 0, p = 0;
    if (!AllStrings(args.first(1)) || !Count(args[1], l) || !Count(args[2], p)) return Status(SIM_STD_ARG_TYPE);
    const std::string& in = args[0].Text();
    // An empty string has no valid position, so MID of one reports SIM_STD_BAD_ARGUMENT even for
    // length 0.
    if (l < 0 || !ValidPosition(p, in.size())) {
        StringResult({}, result);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    // The arguments are string, length, position, and a length past the end is cut by substr:
    // MID('ABCDE', 3, 4) starts at offset 3 and gives 'DE'.
    return StringResult(in.substr(static_cast<size_t>(p - 1), static_cast<size_t>(l)), result);
}

Sim_StdResult Concat(Args args, Sim_Value& result) {
    if (!AllStrings(args)) return Status(SIM_STD_ARG_TYPE);
    // Joined in full and cut once at the end, so the truncation status reflects the whole length.
    std::string text;
    for (const Sim_Value& v : args) text += v.Text();
    return StringResult(text, result);
}

Sim_StdResult Insert(Args args, Sim_Value& result) {
    int64_t p = 0;
    if (!AllStrings(args.first(2)) || !Count(args[2], p)) return Status(SIM_STD_ARG_TYPE);
    std::string text = args[0].Text();
    // Inserted after the P-th character; 0 inserts at the start.
    if (p < 0 || static_cast<uint64_t>(p) > text.size()) {
        StringResult(text, result);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    text.insert(static_cast<size_t>(p), args[1].Text());
    return StringResult(text, result);
}

// DELETE and REPLACE: the string (the first argument) changed by `edit`
// at the L characters from position P (the arguments at `at` and `at + 1`).
template <typename Edit>
Sim_StdResult EditAt(Args args, size_t at, Sim_Value& result, Edit edit) {
    int64_t l = 0, p = 0;
    // The first `at` arguments must be strings: one for DELETE, two for REPLACE. Length and
    // position follow in that order.
    if (!AllStrings(args.first(at)) || !Count(args[at], l) || !Count(args[at + 1], p))
        return Status(SIM_STD_ARG_TYPE);
    std::string text = args[0].Text();
    if (l < 0 || !ValidPosition(p, text.size())) {
        StringResult(text, result);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    // `edit` works on a copy with a zero-based offset and may get a count past the end, which
    // std::string's erase and replace cut at the end of the text.
    edit(text, static_cast<size_t>(p - 1), static_cast<size_t>(l));
    return StringResult(text, result);
}

Sim_StdResult Delete(Args args, Sim_Value& result) {
    // DELETE('ABCDE', 2, 3) removes two characters from offset 2 and leaves 'ABE'.
    return EditAt(args, 1, result, [](std::string& text, size_t from, size_t count) { text.erase(from, count); });
}

Sim_StdResult Replace(Args args, Sim_Value& result) {
    const std::string& with = args[1].Text();
    // The lambda holds a reference into `args`, which is fine because EditAt calls it before
    // returning. REPLACE('ABCDE', 'X', 2, 3) gives 'ABXE'.
    return EditAt(args, 2, result,
                  [&with](std::string& text, size_t from, size_t count) { text.replace(from, count, with); });
}

// The position of the first IN2 in IN1, from 1; 0 when not found or empty.
Sim_StdResult Find(Args args, Sim_Value& result) {
    if (!AllStrings(args)) return Status(SIM_STD_ARG_TYPE);
    const std::string& in = args[0].Text();
    const std::string& what = args[1].Text();
    // std::string::find would report an empty text at offset 0, which would come out as position
    // 1, so that case is answered as not found.
    const size_t at = what.empty() ? std::string::npos : in.find(what);
    result = IntResult(at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1);
    return Status(SIM_STD_OK);
}

// ---- conversions

template <Sim_TicType type>
Sim_StdResult ConvertTo(Args args, Sim_Value& result) {
    // The capacity matters for a STRING target alone; the other targets ignore it.
    return Sim_CStdFunctions::Convert(args[0], type, result.Capacity(), result);
}

// A number read as the kernel's conversion reads it: a whole number, or a
// real when `isReal`.
struct Number {
    int64_t whole = 0;
    double real = 0;
    bool isReal = false;
};

// Fills `whole` and `real` together except for a real source, where `whole` stays 0 until Convert
// rounds it. Callers look at isReal before trusting `whole`.
Number ReadNumber(const Sim_Value& v) {
    Number n;
    switch (v.GetFamily()) {
    case Family::Real:
        n.real = v.AsReal();
        n.isReal = true;
        return n;
    case Family::String: {
        const std::string& text = v.Text();
        // Matched exactly, in capitals and without surrounding blanks. Other text that does not
        // start with a number reads as 0.
        if (text == "TRUE" || text == "FALSE") {
            n.whole = text == "TRUE" ? 1 : 0;
            n.real = static_cast<double>(n.whole);
            return n;
        }
        // A whole number up to a ULINT's largest (its bits, read back by the
        // target's type); a negative one as a LINT.
        char* end = nullptr;
        const size_t first = text.find_first_not_of(" \t");
        const bool negative = first != std::string::npos && text[first] == '-';
        // Negative text is kept away from strtoull, which would accept the minus sign and wrap the
        // value.
        const uint64_t magnitude = negative ? 0 : std::strtoull(text.c_str(), &end, 10);
        // "18446744073709551615" is stored as the bit pattern of -1, which a ULINT target reads
        // back as the original number.
        n.whole = negative ? std::strtoll(text.c_str(), &end, 10) : static_cast<int64_t>(magnitude);
        // Parsing stopped at a decimal point or exponent, so the whole text is read again as a
        // real: "3.7" gives 3.7 and "1e3" gives 1000. Other trailing characters are ignored, so
        // "12abc" is 12.
        if (end && (*end == '.' || *end == 'e' || *end == 'E')) {
            n.real = std::strtod(text.c_str(), nullptr);
            n.isReal = true;
            return n;
        }
        // Taken from the unsigned magnitude, because `whole` may already look negative for numbers
        // of 2^63 and above.
        n.real = negative ? static_cast<double>(n.whole) : static_cast<double>(magnitude);
        return n;
    }
    default:
        // For a signed source TextOf prints these bits as an int64_t, so it relies on the sign
        // reaching through all 64 of them.
        n.whole = static_cast<int64_t>(v.Bits());
        n.real = v.AsReal();
        return n;
    }
}

std::string TextOf(const Sim_Value& v, const Number& n) {
    // A 64-bit integer needs at most 20 characters, and "%g" stays short as well, so 64 bytes
    // leave ample room.
    char text[64];
    switch (v.GetFamily()) {
    case Family::Bool: return n.whole ? "TRUE" : "FALSE";
    // "%g" keeps six significant digits: 3.14159265 becomes "3.14159" and 1000000 becomes "1e+06".
    case Family::Real: std::snprintf(text, sizeof text, "%g", n.real); break;
    case Family::Signed: std::snprintf(text, sizeof text, "%" PRId64, n.whole); break;
    // TIME and DATE end up here and print as their plain counts, not as literals.
    default: std::snprintf(text, sizeof text, "%" PRIu64, v.Bits()); break;
    }
    return text;
}

// A real rounded to the nearest whole number, halves to the even one (the
// default rounding of the floating-point environment, which the simulator
// never changes); false when it is beyond 64 bits or not a number.
bool Rounded(double real, int64_t& whole) {
    // 2.5 becomes 2 and 3.5 becomes 4. The range test below rejects NaN in the same way as the one
    // in Trunc.
    const double r = std::nearbyint(real);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
    whole = static_cast<int64_t>(r);
    return true;
}

// ---- date and time functions

// SUB_DATE_DATE: the milliseconds from the second DATE to the first; a
// difference TIME cannot hold (negative, or beyond the largest TIME) gives
// the largest TIME, as the date difference instruction does.
Sim_StdResult SubDateDate(Args args, Sim_Value& result) {
    if (args[0].GetFamily() != Family::Date || args[1].GetFamily() != Family::Date) return Status(SIM_STD_ARG_TYPE);
    constexpr uint64_t kLargestTime = 0xFFFFFFFFu;
    const uint64_t a = args[0].Bits(), b = args[1].Bits();
    // DATE counts seconds, so one day apart gives 86400 * 1000 ms. The limit is compared in
    // seconds, 4294967295 / 1000 = 4294967, before multiplying. A saturated difference still
    // returns SIM_STD_OK.
    result = Sim_Value::Time(static_cast<uint32_t>(a < b || a - b > kLargestTime / 1000 ? kLargestTime : (a - b) * 1000));
    return Status(SIM_STD_OK);
}

// ADD_TIME and SUB_TIME: ADD and SUB of two TIMEs.
template <Op op>
Sim_StdResult TimeArithmetic(Args args, Sim_Value& result) {
    // Apply picks its branch from the first operand alone, so both must be known to be TIME before
    // it is called.
    if (args[0].GetFamily() != Family::Time || args[1].GetFamily() != Family::Time) return Status(SIM_STD_ARG_TYPE);
    return Apply(op, args[0], args[1], result);
}

// MUL_TIME and DIV_TIME: a TIME times or divided by a number. An integer
// factor wraps the product in TIME's 32 bits, an integer divisor truncates
// the quotient toward zero; a real one rounds the milliseconds to the
// nearest, halves to the even one. A zero divisor gives T#0s and TIME's
// division warning.
template <Op op>
Sim_StdResult TimeScaled(Args args, Sim_Value& result) {
    const Sim_Value& t = args[0];
    const Sim_Value& n = args[1];
    if (t.GetFamily() != Family::Time || !n.IsNumeric()) return Status(SIM_STD_ARG_TYPE);
    const Sim_TypeInfo* time = Sim_FindType(SIM_TIC_TIME);
    // Placed ahead of both branches, since an integer division by zero would be undefined and a
    // real one would give infinity or NaN.
    if (op == Op::Div && n.AsReal() == 0) {
        result = Sim_Value::Time(0);
        return Status(SIM_STD_DIV_ZERO, time && time->divZeroWarning ? time->divZeroWarning : SIM_KWNG_TICDIVZ);
    }
    const uint64_t ms = t.Bits();
    if (n.IsInteger()) {
        const int64_t k = n.GetFamily() == Family::Signed ? n.AsSigned() : static_cast<int64_t>(n.Bits());
        // The product may wrap in 64 bits without harm, as just the low 32 are kept. In the
        // division the dividend fits 32 bits, so the smallest-value by -1 overflow that Apply
        // guards against cannot arise. T#1000ms / 3 gives 333 ms.
        const uint64_t r = op == Op::Mul ? ms * static_cast<uint64_t>(k)
                                         : static_cast<uint64_t>(static_cast<int64_t>(ms) / k);
        result = Sim_Value::Time(static_cast<uint32_t>(r));
        return Status(SIM_STD_OK);
    }
    // T#5ms / 2.0 is 2.5 and rounds to 2 ms, while T#7ms / 2.0 is 3.5 and rounds to 4 ms.
    const double real = op == Op::Mul ? static_cast<double>(ms) * n.AsReal() : static_cast<double>(ms) / n.AsReal();
    int64_t whole = 0;
    if (!Rounded(real, whole)) {
        result = Sim_Value::Time(0);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    // Goes through int64_t first: converting a negative double straight to an unsigned type is
    // undefined, whereas the integer casts wrap it into 32 bits.
    result = Sim_Value::Time(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
    return Status(SIM_STD_OK);
}

// Pairs what callers may see of a function with the handler they reach through Call.
struct Entry {
    Sim_StdFunctionInfo info;
    Handler handler;
};

// Each entry gives number, name and the least and greatest argument count. Handlers index their
// arguments without checking, so a minimum must cover every index its handler uses. Extensible
// functions take 2 to 17 arguments, and MUX 3 to 18 because of its selector.
constexpr Entry kFunctions[] = {
    {{SIM_USF_ABS, "ABS", 1, 1}, Abs},
    {{SIM_USF_SQRT, "SQRT", 1, 1}, RealFunction<RealOp::Sqrt>},
    {{SIM_USF_LN, "LN", 1, 1}, RealFunction<RealOp::Ln>},
    {{SIM_USF_LOG, "LOG", 1, 1}, RealFunction<RealOp::Log>},
    {{SIM_USF_EXP, "EXP", 1, 1}, RealFunction<RealOp::Exp>},
    {{SIM_USF_SIN, "SIN", 1, 1}, RealFunction<RealOp::Sin>},
    {{SIM_USF_COS, "COS", 1, 1}, RealFunction<RealOp::Cos>},
    {{SIM_USF_TAN, "TAN", 1, 1}, RealFunction<RealOp::Tan>},
    {{SIM_USF_ASIN, "ASIN", 1, 1}, RealFunction<RealOp::Asin>},
    {{SIM_USF_ACOS, "ACOS", 1, 1}, RealFunction<RealOp::Acos>},
    {{SIM_USF_ATAN, "ATAN", 1, 1}, RealFunction<RealOp::Atan>},
    {{SIM_USF_TRUNC, "TRUNC", 1, 1}, Trunc},
    {{SIM_USF_ADD, "ADD", 2, 1 + kExtend}, Arithmetic<Op::Add>},
    {{SIM_USF_MUL, "MUL", 2, 1 + kExtend}, Arithmetic<Op::Mul>},
    {{SIM_USF_SUB, "SUB", 2, 2}, Arithmetic<Op::Sub>},
    {{SIM_USF_DIV, "DIV", 2, 2}, Arithmetic<Op::Div>},
    {{SIM_USF_MOD, "MOD", 2, 2}, Arithmetic<Op::Mod>},
    {{SIM_USF_EXPT, "EXPT", 2, 2}, Expt},
    {{SIM_USF_MOVE, "MOVE", 1, 1}, Move},
    {{SIM_USF_SHL, "SHL", 2, 2}, ShiftBits<Shift::Left>},
    {{SIM_USF_SHR, "SHR", 2, 2}, ShiftBits<Shift::Right>},
    {{SIM_USF_ROL, "ROL", 2, 2}, ShiftBits<Shift::RotateLeft>},
    {{SIM_USF_ROR, "ROR", 2, 2}, ShiftBits<Shift::RotateRight>},
    {{SIM_USF_AND, "AND", 2, 1 + kExtend}, LogicBits<Logic::And>},
    {{SIM_USF_OR, "OR", 2, 1 + kExtend}, LogicBits<Logic::Or>},
    {{SIM_USF_XOR, "XOR", 2, 1 + kExtend}, LogicBits<Logic::Xor>},
    {{SIM_USF_NOT, "NOT", 1, 1}, Not},
    {{SIM_USF_SEL, "SEL", 3, 3}, Sel},
    {{SIM_USF_MAX, "MAX", 2, 1 + kExtend}, Extreme<true>},
    {{SIM_USF_MIN, "MIN", 2, 1 + kExtend}, Extreme<false>},
    {{SIM_USF_LIMIT, "LIMIT", 3, 3}, Limit},
    {{SIM_USF_MUX, "MUX", 3, 2 + kExtend}, Mux},
    {{SIM_USF_GT, "GT", 2, 1 + kExtend}, Compare<Greater>},
    {{SIM_USF_GE, "GE", 2, 1 + kExtend}, Compare<GreaterEqual>},
    {{SIM_USF_EQ, "EQ", 2, 1 + kExtend}, Compare<Equal>},
    {{SIM_USF_LE, "LE", 2, 1 + kExtend}, Compare<LessEqual>},
    {{SIM_USF_LT, "LT", 2, 1 + kExtend}, Compare<Less>},
    {{SIM_USF_NE, "NE", 2, 2}, Compare<NotEqual>},
    {{SIM_USF_LEN, "LEN", 1, 1}, Len},
    {{SIM_USF_LEFT, "LEFT", 2, 2}, Side<true>},
    {{SIM_USF_RIGHT, "RIGHT", 2, 2}, Side<false>},
    {{SIM_USF_MID, "MID", 3, 3}, Mid},
    {{SIM_USF_CONCAT, "CONCAT", 2, 1 + kExtend}, Concat},
    {{SIM_USF_INSERT, "INSERT", 3, 3}, Insert},
    {{SIM_USF_DELETE, "DELETE", 3, 3}, Delete},
    {{SIM_USF_REPLACE, "REPLACE", 4, 4}, Replace},
    {{SIM_USF_FIND, "FIND", 2, 2}, Find},
    {{SIM_USF_ANY_TO_BOOL, "ANY_TO_BOOL", 1, 1}, ConvertTo<SIM_TIC_BOOL>},
    {{SIM_USF_ANY_TO_SINT, "ANY_TO_SINT", 1, 1}, ConvertTo<SIM_TIC_SINT>},
    {{SIM_USF_ANY_TO_INT, "ANY_TO_INT", 1, 1}, ConvertTo<SIM_TIC_INT>},
    {{SIM_USF_ANY_TO_DINT, "ANY_TO_DINT", 1, 1}, ConvertTo<SIM_TIC_DINT>},
    {{SIM_USF_ANY_TO_LINT, "ANY_TO_LINT", 1, 1}, ConvertTo<SIM_TIC_LINT>},
    {{SIM_USF_ANY_TO_USINT, "ANY_TO_USINT", 1, 1}, ConvertTo<SIM_TIC_USINT>},
    {{SIM_USF_ANY_TO_UINT, "ANY_TO_UINT", 1, 1}, ConvertTo<SIM_TIC_UINT>},
    {{SIM_USF_ANY_TO_UDINT, "ANY_TO_UDINT", 1, 1}, ConvertTo<SIM_TIC_UDINT>},
    {{SIM_USF_ANY_TO_ULINT, "ANY_TO_ULINT", 1, 1}, ConvertTo<SIM_TIC_ULINT>},
    {{SIM_USF_ANY_TO_REAL, "ANY_TO_REAL", 1, 1}, ConvertTo<SIM_TIC_REAL>},
    {{SIM_USF_ANY_TO_LREAL, "ANY_TO_LREAL", 1, 1}, ConvertTo<SIM_TIC_LREAL>},
    {{SIM_USF_ANY_TO_TIME, "ANY_TO_TIME", 1, 1}, ConvertTo<SIM_TIC_TIME>},
    {{SIM_USF_ANY_TO_DATE, "ANY_TO_DATE", 1, 1}, ConvertTo<SIM_TIC_DATE>},
    {{SIM_USF_ANY_TO_STRING, "ANY_TO_STRING", 1, 1}, ConvertTo<SIM_TIC_STRING>},
    {{SIM_USF_SUB_DATE_DATE, "SUB_DATE_DATE", 2, 2}, SubDateDate},
    {{SIM_USF_ADD_TIME, "ADD_TIME", 2, 2}, TimeArithmetic<Op::Add>},
    {{SIM_USF_SUB_TIME, "SUB_TIME", 2, 2}, TimeArithmetic<Op::Sub>},
    {{SIM_USF_MUL_TIME, "MUL_TIME", 2, 2}, TimeScaled<Op::Mul>},
    {{SIM_USF_DIV_TIME, "DIV_TIME", 2, 2}, TimeScaled<Op::Div>},
};

const Entry* FindEntry(int32_t number) {
    const auto* it = std::find_if(std::begin(kFunctions), std::end(kFunctions),
                                  [number](const Entry& e) { return e.info.number == number; });
    return it == std::end(kFunctions) ? nullptr : it;
}

const std::vector<Sim_StdFunctionInfo>& Infos() {
    // All() has to return a contiguous span of infos, but in kFunctions they alternate with
    // handlers, so they are copied out once. Being static, the list keeps that span valid after
    // the call.
    static const std::vector<Sim_StdFunctionInfo> infos = [] {
        std::vector<Sim_StdFunctionInfo> list;
        for (const Entry& e : kFunctions) list.push_back(e.info);
        return list;
    }();
    return infos;
}

}  // namespace sim_usf

using namespace sim_usf;

const Sim_StdFunctionInfo* Sim_CStdFunctions::Find(int32_t number) {
    const Entry* e = FindEntry(number);
    // Points into kFunctions, not into the list behind All(), so entries from the two must be
    // matched by number rather than by address.
    return e ? &e->info : nullptr;
}

const Sim_StdFunctionInfo* Sim_CStdFunctions::FindByName(std::string_view name) {
    for (const Entry& e : kFunctions)
        if (plat::text::EqualsNoCase(e.info.name, name)) return &e.info;
    return nullptr;
}

std::span<const Sim_StdFunctionInfo> Sim_CStdFunctions::All() { return Infos(); }

Sim_StdResult Sim_CStdFunctions::Call(int32_t number, std::span<const Sim_Value> args, Sim_Value& result) {
    const Entry* e = FindEntry(number);
    if (!e) return Status(SIM_STD_UNKNOWN);
    const auto count = static_cast<int64_t>(args.size());
    // Both early returns leave `result` as the caller prepared it.
    if (count < e->info.minArgs || count > e->info.maxArgs) return Status(SIM_STD_ARG_COUNT);
    return e->handler(args, result);
}

Sim_StdResult Sim_CStdFunctions::Convert(const Sim_Value& value, Sim_TicType type, uint32_t capacity,
                                         Sim_Value& result) {
    const Sim_TypeInfo* target = Sim_FindType(type);
    if (!target) return Status(SIM_STD_ARG_TYPE);
    if (type == SIM_TIC_STRING) {
        // Set first because StringResult takes the capacity from `result`.
        result.SetCapacity(capacity);
        // Text is copied as it is, without a detour through ReadNumber that would turn "007" into
        // a number.
        if (value.GetType() == SIM_TIC_STRING) return StringResult(value.Text(), result);
        return StringResult(TextOf(value, ReadNumber(value)), result);
    }
    Number n = ReadNumber(value);
    if (target->family == Family::Real) {
        // n.real is filled for every kind of source, so isReal need not be checked.
        result = RealOf(type, n.real);
        return Status(SIM_STD_OK);
    }
    // Comes before the rounding step: 0.3 converts to TRUE because it is not zero, though it would
    // round to 0.
    if (type == SIM_TIC_BOOL) {
        result = Sim_Value::Bool(n.whole != 0 || n.real != 0);
        return Status(SIM_STD_OK);
    }
    // Rounds into n.whole in place, so the line that builds the integer serves whole and real
    // sources alike. Text such as "2.5" takes this path too and gives 2.
    if (n.isReal && !Rounded(n.real, n.whole)) {
        result = Sim_Value::Zero(type);
        return Status(SIM_STD_BAD_ARGUMENT);
    }
    // Also serves TIME and DATE, whose value is the number taken as a plain count.
    result = Sim_Value::Integer(type, n.whole);
    return Status(SIM_STD_OK);
}
