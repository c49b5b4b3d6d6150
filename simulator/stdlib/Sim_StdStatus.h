#pragma once
// What a standard function or block call tells its caller: a status and,
// where the kernel posts one, the warning code to post (the codes of the
// kernel's warning list: divisions by zero by operand type).
#include <cstdint>

enum Sim_StdStatus : int32_t {
    SIM_STD_OK = 0,
    // No standard function of that number, no standard block of that class.
    SIM_STD_UNKNOWN = 1,
    // Too few or too many arguments for the function.
    SIM_STD_ARG_COUNT = 2,
    // An argument's type is not one the function takes, or the arguments
    // that must share a type do not.
    SIM_STD_ARG_TYPE = 3,
    // A zero divisor: the result is the type's zero, the warning is the
    // type's division-by-zero code; the kernel sets the resource's RESMODE.
    SIM_STD_DIV_ZERO = 4,
    // A STRING result longer than its capacity was cut; the result is valid.
    SIM_STD_STRING_TRUNCATED = 5,
    // A position, length, shift count or selector out of range, or an
    // argument outside the function's domain; the result is documented per
    // function (docs/library.md).
    SIM_STD_BAD_ARGUMENT = 6,
    // The instance bytes are shorter than the block's layout.
    SIM_STD_SHORT_INSTANCE = 7,
};

// Kernel warning codes of divisions by zero.
inline constexpr uint32_t SIM_KWNG_TICDIVZ = 0x100u;  // REAL (and any other type)
inline constexpr uint32_t SIM_KWNG_TICSINTDIVZ = 0x101u;
inline constexpr uint32_t SIM_KWNG_TICDINTDIVZ = 0x102u;
inline constexpr uint32_t SIM_KWNG_TICINTDIVZ = 0x104u;
inline constexpr uint32_t SIM_KWNG_TICUSINTDIVZ = 0x105u;
inline constexpr uint32_t SIM_KWNG_TICUINTDIVZ = 0x106u;
inline constexpr uint32_t SIM_KWNG_TICUDINTDIVZ = 0x107u;
inline constexpr uint32_t SIM_KWNG_TICLINTDIVZ = 0x108u;
inline constexpr uint32_t SIM_KWNG_TICULINTDIVZ = 0x109u;
inline constexpr uint32_t SIM_KWNG_TICLREALDIVZ = 0x10Bu;

struct Sim_StdResult {
    int32_t status = SIM_STD_OK;
    uint32_t warning = 0;  // 0: nothing to post

    bool Ok() const { return status == SIM_STD_OK; }
};
