#pragma once
// Messages of the POU text reader.
//
// The reader never shows anything itself: syntax errors, characters that are
// not allowed and errors of the flow-chart reading become messages handed to
// a sink that the caller supplies (the build adapts it to its output lines,
// an editor to its own window). Without a sink a message goes to the trace.
// The numbers are those of module 19 of the build's message file; the texts
// below are the reader's own wording, used for the trace and for callers
// without a message file.
#include <cstdint>
#include <string>
#include <vector>

namespace dsi_msg {

inline constexpr int32_t MODULE = 19;

enum : int32_t {
    SYNTAX_ERROR = 1,              // a rule with an error text failed
    INFO_NOT_CLOSED = 2,           // an info block runs to the end of the text
    CONTROL_CHARACTER = 3,         // a control byte in the source
    NOT_A_POU = 4,                 // the grammar refused the text without a message of its own
    FC_KEYWORD_UNKNOWN = 10,       // flow chart: a token that starts no object
    FC_END_PROGRAM_EXPECTED = 11,  // flow chart: no END_PROGRAM after the chart
    FC_OBJECT_ERROR = 12,          // flow chart: an object's label, info block or closing
    FC_DATA_ERROR = 13,            // flow chart: an object's data block
    FC_CODE_ERROR = 14,            // flow chart: a step's or test's code block
    FC_LINK_ERROR = 15,            // flow chart: a link
    FC_NO_TEST_RESULT = 16,        // flow chart: a link from a test without YES or NO
};

struct Text {
    int32_t number;
    const char* format;  // %s takes the next argument
};

// Every message of the reader with its own text, in number order.
const std::vector<Text>& Texts();
// The reader's own text of a message with its arguments filled in.
std::string Format(int32_t number, const std::vector<std::string>& args);

}  // namespace dsi_msg

// One message of the reader: its number, the arguments of its text, the item
// it is about (a rule name, an object label) and where it stands in the
// source (line and column of the token concerned; 0 when unknown).
struct DSI_CMessage {
    int32_t number = 0;
    std::vector<std::string> args;
    std::string text;  // the reader's own text
    std::string item;
    int32_t line = 0;
    int32_t column = 0;
};

class DSI_IMessageSink {
public:
    virtual ~DSI_IMessageSink() = default;
    virtual void Post(const DSI_CMessage& message) = 0;
};

// A sink that keeps the messages (tests, and callers that show them later).
class DSI_CCollectingSink : public DSI_IMessageSink {
public:
    void Post(const DSI_CMessage& message) override { messages.push_back(message); }
    std::vector<DSI_CMessage> messages;
};

// Hands a message to the sink, or writes its text to the trace without one.
void DSI_PostMessage(DSI_IMessageSink* sink, DSI_CMessage message);
