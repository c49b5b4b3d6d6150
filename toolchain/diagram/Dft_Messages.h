#pragma once
// Numbered messages of the diagram translation (module 7). Every number here
// has a text in the build's message file; the message-file test walks them.
// A message points at an element's position in grid units: x / 16, y / 12.
#include <cstdint>
#include <string>
#include <vector>

class ERR_CError;
class Tov_IOutputSink;

namespace dft_msg {

inline constexpr int32_t MODULE_DIAGRAM = 7;

// The name and literal check (1 to 10, 44, 66).
inline constexpr int32_t BAD_STRING = 1, BAD_TIME = 2, BAD_REAL = 3, BAD_HEX = 4, BAD_OCTAL = 5, BAD_BINARY = 6,
                         BAD_DECIMAL = 7, BAD_NUMBER = 8, KEYWORD_NAME = 9, NO_NAME = 10, COIL_LITERAL = 44,
                         BAD_DATE = 66;
// The same faults of a block's parameter element, reported at the block.
inline constexpr int32_t PAR_NO_NAME = 26, PAR_BAD_STRING = 27, PAR_BAD_TIME = 28, PAR_BAD_REAL = 29, PAR_BAD_HEX = 30,
                         PAR_BAD_OCTAL = 31, PAR_BAD_BINARY = 32, PAR_BAD_DECIMAL = 33, PAR_UNREADABLE = 34,
                         PAR_NOT_A_NUMBER = 61, PAR_BAD_DATE = 67;
inline constexpr int32_t UNKNOWN_BLOCK = 12;
inline constexpr int32_t LABEL_MISSING = 13;
inline constexpr int32_t TYPE_MISMATCH = 15;
// Links an element needs, and the pins of functions and function blocks.
inline constexpr int32_t INPUTS_MISSING = 16, OUTPUTS_MISSING = 17, OR_WITHOUT_INPUT = 18, OR_WITHOUT_OUTPUT = 19,
                         NOT_LINKED = 22, CONSTANT_ASSIGNED = 23, NEGATED_NOT_BOOLEAN = 24, TOO_FEW_INPUTS = 35, OUTPUT_NOT_USED = 36,
                         TOO_MANY_INPUTS = 37, OUTPUT_PINS_MISUSED = 38, JUMP_WITHOUT_INPUT = 49, CONDITION_NOT_BOOLEAN = 51,
                         FEWER_OUTPUTS_SHOWN = 59, RETURN_WITHOUT_INPUT = 60;
inline constexpr int32_t OPERATOR_TABLE_UNREADABLE = 21;
inline constexpr int32_t SINT_OPERATION = 46;
inline constexpr int32_t NOT_DECLARED = 50;
inline constexpr int32_t PIN_TYPE_MISMATCH = 53, OUTPUT_TYPE_MISMATCH = 54;
// The memories of a function block exceed the size its instance data keeps.
inline constexpr int32_t RESERVE_EXCEEDED = 65;
// Access modes and the shapes of variables.
inline constexpr int32_t NOT_ASSIGNABLE = 20, ARRAY_TYPES_DIFFER = 41, WRITE_ONLY_READ = 42, READ_ONLY_WRITTEN = 43,
                         SHAPE_UNKNOWN = 48, CONTACT_NOT_SCALAR = 52, SCALAR_INTO_ARRAY = 55, ARRAY_INTO_SCALAR = 56,
                         SFC_CHILD_CALLED = 63, SFC_CHILD_MEMBER = 64, ARRAY_BOUNDS_DIFFER = 47,
                         SCALAR_ON_ARRAY_INPUT = 57, SCALAR_ON_ARRAY_OUTPUT = 58;
// Module 0: a name the symbol table does not know.
inline constexpr int32_t UNKNOWN_WORD = 60;

std::vector<int32_t> MessageNumbers();

// Where the lines of one translation go: the message texts and the sink
// (either may be null: then nothing is posted, counting is unchanged).
struct Reporter {
    ERR_CError* messages = nullptr;
    Tov_IOutputSink* window = nullptr;
    std::string pou;
    // The build folder is not the source folder (the request's flag): the
    // lines of the name, link and connection checks are then plain lines,
    // not error-list lines; a line that gives a type or a text of its own
    // (messages 15, 51 to 54, 59, 65) and the name resolution's line stay
    // error-list lines.
    bool plain = false;

    // Message `number` about `name` at editor position (x, y); a "%s" of the
    // text takes `argument`.
    void Report(int32_t number, const std::string& name, uint16_t x, uint16_t y,
                const std::string& argument = std::string()) const;
    // Message `number` of module 0 (the compiler's name resolution), posted as a diagram line.
    void ReportModule0(int32_t number, const std::string& name, uint16_t x, uint16_t y) const;
    // Message `number` alone, about no element, always an error-list line.
    void ReportText(int32_t number) const;
};

}  // namespace dft_msg
