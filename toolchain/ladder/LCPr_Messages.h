/*
 * Gives the errors and warnings of the LD compiler the fixed numbers that its checks hand to the
 * reporting calls. A number has meaning only together with its module: 60 is the first type name
 * here, while the name lookup uses 60 of module 0 for an unknown word. Messages about wrong types
 * also carry a mask of type bits, from which the expected types are listed. The values are tied to
 * the texts of the message file, so changing one here alone would show another text.
 */
#pragma once
// Numbered messages of module 8, the LD compiler. Every number here has a
// text in the build's message file; the message-file test walks the list.
#include <cstdint>
#include <vector>

namespace lcpr_msg {

inline constexpr int32_t UNDEFINED_LABEL = 2;
inline constexpr int32_t PRAGMA = 3;
inline constexpr int32_t UNKNOWN_CLASS = 4;
inline constexpr int32_t NOT_AN_INSTANCE = 5;
inline constexpr int32_t BAD_INSTANCE = 6;
inline constexpr int32_t STRING_TOO_LONG = 7;
inline constexpr int32_t CLASS_NAME = 16;
inline constexpr int32_t INSTANCE_NAME = 17;
inline constexpr int32_t OPEN_PARENTHESIS = 18;
inline constexpr int32_t INPUT_LIST = 19;
inline constexpr int32_t SEMICOLON = 20;
inline constexpr int32_t OUTPUT_LIST = 21;
inline constexpr int32_t CLOSE_PARENTHESIS = 22;
// For operators only, once an input has fixed the type. A function block's output may stay open.
inline constexpr int32_t OPERATOR_OUTPUT_MISSING = 23;
inline constexpr int32_t INPUT_NOT_CONNECTED = 24;
inline constexpr int32_t FUNCTION_PARAMETERS = 25;
inline constexpr int32_t BLOCK_PARAMETERS = 26;
inline constexpr int32_t INPUT_WRITE_ONLY = 27;
inline constexpr int32_t OUTPUT_READ_ONLY = 28;
inline constexpr int32_t OPEN_BRACKET = 29;
inline constexpr int32_t COORDINATE = 30;
inline constexpr int32_t COMMA = 31;
inline constexpr int32_t CLOSE_BRACKET = 32;
inline constexpr int32_t SOR = 33;
inline constexpr int32_t LABEL = 34;
inline constexpr int32_t RUNG_ALIAS = 35;
inline constexpr int32_t EOR = 36;
inline constexpr int32_t DUPLICATE_LABEL = 37;
inline constexpr int32_t BRANCH_ELEMENTS = 38;
inline constexpr int32_t NXB = 39;
inline constexpr int32_t NEXT_BRANCH_ELEMENTS = 40;
inline constexpr int32_t BND = 41;
inline constexpr int32_t VARIABLE_NAME = 42;
inline constexpr int32_t ELEMENT_ALIAS = 43;
inline constexpr int32_t JUMP_LABEL = 44;
inline constexpr int32_t JUMP_ALIAS = 45;
inline constexpr int32_t BACKWARD_JUMP = 47;
inline constexpr int32_t BOF = 48;
// The underscore keeps the name apart from the EOF macro of the C library, which would otherwise
// replace it.
inline constexpr int32_t EOF_ = 49;
inline constexpr int32_t CONTACT_VARIABLE = 51;
inline constexpr int32_t COIL_VARIABLE = 52;
inline constexpr int32_t FIRST_PIN = 54;
inline constexpr int32_t FURTHER_PIN = 55;
inline constexpr int32_t PIN_NAME = 56;
inline constexpr int32_t PIN_ELEMENT = 57;
inline constexpr int32_t PIN_ALIAS = 58;
inline constexpr int32_t INPUT_WRONG_TYPE = 59;  // the list of types expected
inline constexpr int32_t TYPE_NAMES = 60;  // 60 + bit: the name of one elementary type
// With 18 names from 60 on, the numbers 60 to 77 are taken and cannot serve as messages.
inline constexpr int32_t TYPE_NAME_COUNT = 18;
// Used for array pins of BOOL, SINT, DINT, REAL, TIME and STRING; other array pins give
// TYPES_DO_NOT_MATCH.
inline constexpr int32_t NOT_AN_ARRAY_OF_PIN_TYPE = 80;
inline constexpr int32_t INPUT_ARRAY_ON_SCALAR = 81;
inline constexpr int32_t OUTPUT_ARRAY_ON_SCALAR = 82;
inline constexpr int32_t OUTPUT_WRONG_TYPE = 122;  // the list of types expected
inline constexpr int32_t SFC_CHILD_INSTANCE = 130;
inline constexpr int32_t SFC_CHILD_MEMBER = 131;
// Takes the place of SFC_CHILD_MEMBER when the compile has ctx.sfcChildren set.
inline constexpr int32_t SFC_CHILD_MEMBER_IN_CHART = 132;
inline constexpr int32_t TYPES_DO_NOT_MATCH = 185;
inline constexpr int32_t FUNCTION_RESULT_NOT_SCALAR = 186;
inline constexpr int32_t INSTANCE_NOT_MEMBER = 190;
inline constexpr int32_t BLOCK_OUTSIDE_BLOCK = 191;
inline constexpr int32_t MEMORIES_DO_NOT_FIT = 192;
// A warning: the array was accepted by the lenient comparison for blocks written in C.
inline constexpr int32_t LENIENT_TYPES = 201;
inline constexpr int32_t EDGE_COIL = 202;
// Faults and seams of this library.
inline constexpr int32_t FILE_WRITE = 901;
inline constexpr int32_t LABEL_NUMBER_TOO_LARGE = 902;

std::vector<int32_t> LadderMessageNumbers();

}  // namespace lcpr_msg
