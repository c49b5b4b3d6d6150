/*
 * Builds message texts and delivers messages: DSI_PostMessage completes a message that has no text
 * yet through Format, which finds the number's wording in Texts, and then passes it on.
 */
#include "shared/poutext/DSI_Messages.h"

#include "platform/trace/QzCTrace.h"
#include "shared/messages/ERR_Error.h"

namespace dsi_msg {

const std::vector<Text>& Texts() {
    static const std::vector<Text> texts = {
        {SYNTAX_ERROR, "name : %s, error : %s token: %s"},
        {INFO_NOT_CLOSED, "'#endif' is expected"},
        {CONTROL_CHARACTER, "The control character %s is not allowed in a POU source"},
        {NOT_A_POU, "The text is not a POU declaration: unexpected '%s'"},
        {FC_KEYWORD_UNKNOWN, "DSI : Keyword Unknown : %s"},
        {FC_END_PROGRAM_EXPECTED, "DSI : Keyword END_PROGRAM expected"},
        {FC_OBJECT_ERROR, "DSI : Error in the %s object : %s"},
        {FC_DATA_ERROR, "DSI : Error in the data of object number : %s"},
        {FC_CODE_ERROR, "DSI : Error in the code of object number : %s"},
        {FC_LINK_ERROR, "DSI : Error in the LINK object."},
        {FC_NO_TEST_RESULT, "DSI : No result for the test : %s"},
    };
    return texts;
}

std::string Format(int32_t number, const std::vector<std::string>& args) {
    // Searched by number, not indexed, because the numbers have gaps: the fifth entry holds number
    // 10.
    for (const Text& t : Texts()) {
        if (t.number == number) return ERR_FormatText(t.format, args);
    }
    return std::string();
}

}  // namespace dsi_msg

void DSI_PostMessage(DSI_IMessageSink* sink, DSI_CMessage message) {
    // Text already present is kept, as MakeMessage fills it in beforehand. A number without a
    // table entry leaves the text empty, and the message still goes out.
    if (message.text.empty()) message.text = dsi_msg::Format(message.number, message.args);
    if (sink) {
        sink->Post(message);
    } else {
        QzCTrace_CTrace().Trace(message.text);
    }
}
