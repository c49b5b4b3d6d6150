#pragma once
// The standard functions of the installation's standard library, called by
// their numbers (the numbers the build writes into "__DEFUSF" and into the
// calls of the code). Each takes its arguments in parameter order as plain
// values and gives one result value; nothing is read from or written to the
// resource's memory here.
//
// The result value is in-out: on entry its capacity is the capacity of the
// variable that takes a STRING result (255 by default), and for TRUNC its
// type chooses the integer type of the result (DINT when it is not an
// integer type). On return it holds the result, typed.
//
// A call never throws and never crashes on bad arguments: the status says
// what was wrong (Sim_StdStatus) and the warning, when not 0, is the kernel
// warning to post (divisions by zero).
#include <cstdint>
#include <span>
#include <string_view>

#include "simulator/stdlib/Sim_StdStatus.h"
#include "simulator/stdlib/Sim_Value.h"

// Numbers of the standard functions.
enum Sim_StdFunctionNumber : int32_t {
    SIM_USF_ABS = 11,
    SIM_USF_SQRT = 12,
    SIM_USF_LN = 13,
    SIM_USF_LOG = 14,
    SIM_USF_EXP = 15,
    SIM_USF_SIN = 16,
    SIM_USF_COS = 17,
    SIM_USF_TAN = 18,
    SIM_USF_ASIN = 19,
    SIM_USF_ACOS = 20,
    SIM_USF_ATAN = 21,
    SIM_USF_TRUNC = 22,
    SIM_USF_ADD = 23,
    SIM_USF_MUL = 24,
    SIM_USF_SUB = 25,
    SIM_USF_DIV = 26,
    SIM_USF_MOD = 27,
    SIM_USF_EXPT = 28,
    SIM_USF_MOVE = 29,
    SIM_USF_SHL = 30,
    SIM_USF_SHR = 31,
    SIM_USF_ROL = 32,
    SIM_USF_ROR = 33,
    SIM_USF_AND = 34,
    SIM_USF_OR = 35,
    SIM_USF_XOR = 36,
    SIM_USF_NOT = 37,
    SIM_USF_SEL = 38,
    SIM_USF_MAX = 39,
    SIM_USF_MIN = 40,
    SIM_USF_LIMIT = 41,
    SIM_USF_MUX = 42,
    SIM_USF_GT = 43,
    SIM_USF_GE = 44,
    SIM_USF_EQ = 45,
    SIM_USF_LE = 46,
    SIM_USF_LT = 47,
    SIM_USF_NE = 48,
    SIM_USF_LEN = 49,
    SIM_USF_LEFT = 50,
    SIM_USF_RIGHT = 51,
    SIM_USF_MID = 52,
    SIM_USF_CONCAT = 53,
    SIM_USF_INSERT = 54,
    SIM_USF_DELETE = 55,
    SIM_USF_REPLACE = 56,
    SIM_USF_FIND = 57,
    SIM_USF_ANY_TO_BOOL = 58,
    SIM_USF_ANY_TO_SINT = 59,
    SIM_USF_ANY_TO_INT = 60,
    SIM_USF_ANY_TO_DINT = 61,
    SIM_USF_ANY_TO_LINT = 62,
    SIM_USF_ANY_TO_USINT = 63,
    SIM_USF_ANY_TO_UINT = 64,
    SIM_USF_ANY_TO_UDINT = 65,
    SIM_USF_ANY_TO_ULINT = 66,
    SIM_USF_ANY_TO_REAL = 67,
    SIM_USF_ANY_TO_LREAL = 68,
    SIM_USF_ANY_TO_TIME = 69,
    SIM_USF_ANY_TO_DATE = 70,
    SIM_USF_ANY_TO_STRING = 71,
    // The compiled code computes SUB_DATE_DATE with an instruction of its
    // own; the number is the library's, for a caller that calls it.
    SIM_USF_SUB_DATE_DATE = 72,
    SIM_USF_ADD_TIME = 73,
    SIM_USF_SUB_TIME = 74,
    SIM_USF_MUL_TIME = 75,
    SIM_USF_DIV_TIME = 76,
};

// One standard function: number, name and how many arguments it takes
// (an extensible input repeated up to its limit).
struct Sim_StdFunctionInfo {
    int32_t number;
    const char* name;
    int32_t minArgs;
    int32_t maxArgs;
};

class Sim_CStdFunctions {
public:
    // The function of a number or of a name (case-blind); nullptr when none.
    static const Sim_StdFunctionInfo* Find(int32_t number);
    static const Sim_StdFunctionInfo* FindByName(std::string_view name);
    // Every function, by number.
    static std::span<const Sim_StdFunctionInfo> All();

    static Sim_StdResult Call(int32_t number, std::span<const Sim_Value> args, Sim_Value& result);

    // The conversion of the ANY_TO_<type> functions: `value` as a value of
    // `type` (a STRING result cut at `capacity`).
    static Sim_StdResult Convert(const Sim_Value& value, Sim_TicType type, uint32_t capacity, Sim_Value& result);
};
