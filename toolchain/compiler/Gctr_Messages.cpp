/*
 * Posts numbered error lines of module 9 to the context's output sink, with the error service
 * supplying the wording, and lists the message numbers for checks that walk them.
 */
#include "toolchain/compiler/Gctr_Messages.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

namespace gctr_msg {

std::vector<int32_t> PouMessageNumbers() {
    return {SOURCE_UNREADABLE, SOURCE_SYNTAX,  NAME_NOT_A_POU,  IL_IN_FUNCTION_BLOCK, RESERVED_MARKER,
            LANGUAGE_NOT_BUILT, CLEAR_FILE_LEFT, NO_DEFAULT_VALUE, STATE_FILE_WRITE, CHART_FILE_WRITE,
            NOT_IN_STRUCTURED_C};
}

std::vector<int32_t> CompilerMessageNumbers() { return {TEXT_AFTER_STATEMENTS}; }

// The caller keeps its own error count. Without a sink the line is still formatted but goes
// nowhere.
void Post(cls_gclb0ctx& ctx, int32_t number, const std::string& item, const Place& place, const std::string& pou,
          const std::string& named) {
    ERR_CError* errors = ctx.GetErrorService();
    if (!errors) return;
    Tov_OutputLine out;
    out.kind = TOV_LINE_ERROR;
    out.module = MODULE_POU;
    out.number = number;
    out.line = place.line;
    out.pou = pou;
    std::string message;
    // Just the first "%s" is filled: with item "A" and named "B" the text shows B, while A still
    // goes to WriteMessageAt as the item.
    errors->GetModuleText(MODULE_POU, number, message);
    // A text that names its item takes it in its place.
    if (const size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, named.empty() ? item : named);
    errors->kind = TOV_LINE_ERROR;
    errors->WriteMessageAt(out.text, place.source, place.first, place.second, place.block, 0, place.line, number,
                           MODULE_POU, item, message);
    if (Tov_IOutputSink* sink = ctx.GetOutputSink()) sink->Post(out);
}

}  // namespace gctr_msg
