#pragma once
// The data types a pin of a box and the element connected to it are matched
// by: the eighteen elementary types numbered 1 (BOOL) to 18 (LWORD) in the
// order of the type-name messages, sets of them as bit masks, the type
// letters of the operator table, and the literals each type accepts.
#include <cstdint>
#include <string>

class cls_gclb0smb;

namespace lcpr_pin {

enum : int32_t {
    BOOL = 1, DINT, REAL, TIME, STRING, SINT, USINT, INT, UINT, UDINT, LINT, ULINT, DATE, LREAL, BYTE, WORD,
    DWORD, LWORD,
};
inline constexpr uint32_t ALL_TYPES = 0x3FFFF;

inline uint32_t Bit(int32_t type) { return type >= BOOL && type <= LWORD ? 1u << (type - 1) : 0u; }
// The number of a type symbol by its name, else by its elementary code; 0
// for any other type.
int32_t NumberOfType(const cls_gclb0smb* type);
// The number of a variable's or parameter's type.
int32_t NumberOf(const cls_gclb0smb* symbol);
// The type of an operator type letter; 0 for X (any type) and unknown letters.
int32_t TypeOfLetter(char letter);

// TRUE or FALSE in any case ("0" and "1" are no Boolean words here).
bool IsBoolKeyword(const std::string& text);
// A Boolean word, or a TIME, integer, STRING (255 characters at most),
// REAL, LREAL or DATE literal.
bool IsLiteral(const std::string& text);
// The literal is a valid value of the type.
bool LiteralFits(const std::string& text, int32_t type);
// The type a literal stands for when an operator takes any type: the
// smallest signed integer type that holds an integer; `widening` is set for
// integer and REAL choices, which a later pin may still widen.
int32_t LiteralType(const std::string& text, bool& widening);
// A variable of type `variable` accepts a value of type `value`.
bool Accepts(int32_t variable, int32_t value);

}  // namespace lcpr_pin
