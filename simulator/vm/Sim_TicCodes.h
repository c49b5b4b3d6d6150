#pragma once
// What the interpreter knows of each instruction code: its family (what it
// computes), the data type it works on, its operator and the shape of its
// operands in the code table ('S' a resolved symbol reference, 'N' a number;
// 'L' the list of the enable forms: a count and that many references).
#include <cstdint>

// TIC data types (one byte).
enum : uint8_t {
    SIM_T_BOOL = 1, SIM_T_DINT = 2, SIM_T_REAL = 3, SIM_T_TIME = 4, SIM_T_STRING = 5, SIM_T_NIL = 6,
    SIM_T_FATHER = 7, SIM_T_CHILD = 8, SIM_T_NONE = 9, SIM_T_SELF = 10, SIM_T_SINT = 11, SIM_T_INT = 12,
    SIM_T_USINT = 13, SIM_T_UINT = 14, SIM_T_UDINT = 15, SIM_T_LINT = 16, SIM_T_ULINT = 17, SIM_T_DATE = 18,
    SIM_T_LREAL = 19,
};

// Operators (the numbering of the code table).
enum : uint8_t {
    SIM_OP_ADD = 1, SIM_OP_SUB = 2, SIM_OP_MUL = 3, SIM_OP_DIV = 4, SIM_OP_NOT = 5, SIM_OP_LT = 6, SIM_OP_GT = 7,
    SIM_OP_LE = 8, SIM_OP_GE = 9, SIM_OP_EQ = 10, SIM_OP_NE = 11, SIM_OP_OR = 12, SIM_OP_XOR = 13, SIM_OP_AND = 14,
};

enum class Sim_Family : uint8_t {
    None,
    Negate,        // r := -x
    Not,           // r := NOT x
    Binary,        // r := a op b
    Assign,        // r := x
    Index,         // r := [VA(y) + i]
    IndexPtr,      // r := [*(y) + i]
    AddressOf,     // r := VA(y) + i
    AddressPtr,    // r := *(y) + i
    Store,         // [VA(a) + i] := v
    StorePtr,      // [*(a) + i] := v
    JumpIf,        // if c jump
    JumpIfNot,     // if not c jump
    Jump,          // jump
    Return,        // end of the POU
    Push,          // push the operand
    PushPtr,       // push the address held in the operand
    Label,
    Nothing,       // call stack marks
    Call,          // r := f(list)
    CallSeq,       // run the POU instance
    CallBlock,     // user block instance
    CallStdBlock,  // standard block instance
    CallStd,       // r := standard function N (list)
    GetParam,      // S := parameter N
    PutParam,      // parameter N := S
    GetBlockParam, // S1 := parameter N of instance S2
    Convert,       // S := convert(list[0])
    SubDate,       // S := list[0] - list[1] (DATE to TIME)
    BitRead,
    BitWrite,
    MemCopy,       // 335
    MemCopyToPtr,  // 336
    MemCopyPtrs,   // 337
    BoundCheck,
    Enable,        // enable forms, operator and type
    SfcControl,    // GSTART .. GRST
    Timer,
    Status,
    System,        // SYSTEM, OPERATE
    Edge,          // FEDGE, REDGE
    StepActivity,
    EndBlock,
};

struct Sim_TicInfo {
    Sim_Family family = Sim_Family::None;
    uint8_t type = 0;   // TIC data type worked on (0 when none)
    uint8_t oper = 0;   // operator of Binary, Enable and Edge (SIM_OP_* or 1 falling / 2 rising)
    const char* shape = "";
};

// The entry of a code; family None for a code the interpreter does not run.
const Sim_TicInfo& Sim_TicLookup(uint32_t code);
