#include "toolchain/diagram/Dft_Messages.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

namespace dft_msg {

std::vector<int32_t> MessageNumbers() {
    return {BAD_STRING, BAD_TIME, BAD_REAL, BAD_HEX, BAD_OCTAL, BAD_BINARY, BAD_DECIMAL, BAD_NUMBER, KEYWORD_NAME,
            NO_NAME, COIL_LITERAL, BAD_DATE, PAR_NO_NAME, PAR_BAD_STRING, PAR_BAD_TIME, PAR_BAD_REAL,
            PAR_BAD_HEX, PAR_BAD_OCTAL, PAR_BAD_BINARY, PAR_BAD_DECIMAL, PAR_UNREADABLE, PAR_NOT_A_NUMBER, PAR_BAD_DATE,
            UNKNOWN_BLOCK, INPUTS_MISSING, OUTPUTS_MISSING, OR_WITHOUT_INPUT, OR_WITHOUT_OUTPUT, NOT_LINKED, CONSTANT_ASSIGNED,
            NEGATED_NOT_BOOLEAN, CONDITION_NOT_BOOLEAN, TOO_FEW_INPUTS, OUTPUT_NOT_USED, TOO_MANY_INPUTS, OUTPUT_PINS_MISUSED,
            JUMP_WITHOUT_INPUT, FEWER_OUTPUTS_SHOWN, RETURN_WITHOUT_INPUT, LABEL_MISSING, TYPE_MISMATCH, OPERATOR_TABLE_UNREADABLE, SINT_OPERATION,
            NOT_DECLARED, PIN_TYPE_MISMATCH, OUTPUT_TYPE_MISMATCH, RESERVE_EXCEEDED, NOT_ASSIGNABLE, ARRAY_TYPES_DIFFER,
            WRITE_ONLY_READ, READ_ONLY_WRITTEN, SHAPE_UNKNOWN, CONTACT_NOT_SCALAR, SCALAR_INTO_ARRAY, ARRAY_INTO_SCALAR,
            SFC_CHILD_CALLED, SFC_CHILD_MEMBER, ARRAY_BOUNDS_DIFFER, SCALAR_ON_ARRAY_INPUT, SCALAR_ON_ARRAY_OUTPUT};
}

namespace {

// The messages posted with a text of their own (a type, a name) besides
// the element's.
bool WithOwnText(int32_t number) {
    return number == TYPE_MISMATCH || number == CONDITION_NOT_BOOLEAN || number == CONTACT_NOT_SCALAR ||
           number == PIN_TYPE_MISMATCH || number == OUTPUT_TYPE_MISMATCH || number == FEWER_OUTPUTS_SHOWN ||
           number == RESERVE_EXCEEDED;
}

void PostAt(const Reporter& r, std::string text, int32_t number, const std::string& name, uint16_t x, uint16_t y,
            const std::string& argument, int32_t kind) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, argument);
    std::string line;
    // The line starts with its kind, which the output window reads. A plain
    // line has the form of the compilers' plain lines: the element's name
    // and the message after "::", which the window shows as they are.
    const int32_t before = r.messages->kind;
    r.messages->kind = kind;
    if (kind == TOV_LINE_TEXT)
        r.messages->WriteMessage(line, 0, 0, "", name + " " + text);
    else
        r.messages->WriteMessageAt(line, "", 0, 0, "", x / 16, y / 12, number, MODULE_DIAGRAM, name, text);
    r.messages->kind = before;
    if (r.window == nullptr) return;
    Tov_OutputLine out;
    out.kind = kind;
    out.module = MODULE_DIAGRAM;
    out.number = number;
    out.text = line;
    out.pou = r.pou;
    out.line = y / 12;
    r.window->Post(out);
}

}  // namespace

void Reporter::Report(int32_t number, const std::string& name, uint16_t x, uint16_t y,
                      const std::string& argument) const {
    std::string text;
    const int32_t kind = plain && !WithOwnText(number) ? TOV_LINE_TEXT : TOV_LINE_ERROR;
    if (messages != nullptr && messages->GetModule07Text(number, text))
        PostAt(*this, text, number, name, x, y, argument, kind);
}

void Reporter::ReportModule0(int32_t number, const std::string& name, uint16_t x, uint16_t y) const {
    std::string text;
    if (messages != nullptr && messages->GetModule00Text(number, text))
        PostAt(*this, text, number, name, x, y, "", TOV_LINE_ERROR);
}

void Reporter::ReportText(int32_t number) const {
    if (messages == nullptr || window == nullptr) return;
    std::string text;
    // A line of the error list like the others, without an element: the
    // output window reads an error line after its kind and position, so a
    // bare text would lose its first letters there.
    if (messages->GetModule07Text(number, text)) PostAt(*this, text, number, "", 0, 0, "", TOV_LINE_ERROR);
}

}  // namespace dft_msg
