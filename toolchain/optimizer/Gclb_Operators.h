#pragma once
// The CI operators the optimizer tells apart, by their descriptor words in
// the table of CI operators (Gclb_Keywords.cpp).
#include <cstdint>

enum GCLB_OptOperator : uint32_t {
    GCLB_OP_ADD = 0x200100A0,
    GCLB_OP_SUB = 0x200200A0,
    GCLB_OP_MUL = 0x200300A0,
    GCLB_OP_DIV = 0x200400A0,
    GCLB_OP_OR = 0x201500A0,
    GCLB_OP_XOR = 0x201600A0,
    GCLB_OP_AND = 0x201700A0,
    GCLB_OP_NOT = 0x200700A0,
    GCLB_OP_LT = 0x400800A0,
    GCLB_OP_GT = 0x400900A0,
    GCLB_OP_LE = 0x400A00A0,
    GCLB_OP_GE = 0x400B00A0,
    GCLB_OP_EQ = 0x400C00A0,
    GCLB_OP_NE = 0x400D00A0,
};

// The operator number of a descriptor, -1 when the table has none.
int32_t GCLB_OperatorNumber(uint32_t descriptor);
// The descriptor of an operator number, 0 outside the table.
uint32_t GCLB_OperatorDescriptor(int32_t number);
inline bool GCLB_IsComparison(uint32_t descriptor) {
    return (descriptor & 0x60000000) == 0x40000000;
}
