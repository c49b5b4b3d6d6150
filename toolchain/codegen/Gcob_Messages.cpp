/*
 * Turns a message number and an item into one error line of the build output, with the POU and
 * positions from the compile context and the text from its error service.
 */
#include "toolchain/codegen/Gcob_Messages.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Tov_Messages.h"
#include "shared/messages/ERR_Error.h"

namespace gcob_msg {

std::vector<int32_t> CodegenMessageNumbers() {
    return {RESULT_NEVER_ASSIGNED, LABEL_MISSING,     CHILD_NEVER_STARTED, CODE_TOO_LARGE,
            JUMP_TOO_FAR,          NOT_TRANSLATABLE, OBJECT_FILE_WRITE,   SFC_LINK_UNKNOWN,
            REFERENCE_TOO_WIDE,    SFC_TABLES_TOO_LARGE};
}

void Post(cls_gclb0ctx& ctx, int32_t number, const std::string& item) {
    Tov_OutputLine out;
    out.kind = TOV_LINE_ERROR;
    out.module = tov_msg::MODULE_COMPILER;
    out.number = number;
    const cls_gctr0cmd* request = ctx.GetCompileRequest();
    out.pou = request ? request->m_strPouName : std::string();
    ERR_CError* errors = ctx.GetErrorService();
    std::string message;
    if (errors) {
        errors->GetModuleText(out.module, number, message);
        // The service's kind is borrowed for the formatting and put back for its other users.
        const int32_t kind = errors->kind;
        errors->kind = TOV_LINE_ERROR;
        errors->WriteMessageAt(out.text, ctx.GetSourceName(), ctx.GetObjPos1(), ctx.GetObjPos2(), ctx.GetBlockName(),
                               0, 0, number, out.module, item, message);
        errors->kind = kind;
    } else {
        // Without the service no message text is known: item L1 gives "L1 ".
        out.text = item + " " + message;
    }
    // Without a sink the line is dropped.
    if (Tov_IOutputSink* sink = ctx.GetOutputSink()) sink->Post(out);
}

}  // namespace gcob_msg
