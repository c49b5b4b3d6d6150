/*
 * Builds one error-list line from a message number: the text comes from the message service, takes
 * in the argument, is formatted together with its place and goes to the sink. DFC_Post only fills
 * in the module and the place from a chart object and leaves the rest to GSFC_PostMessage.
 */
#include "toolchain/sfc/Dfc_Messages.h"

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "shared/poutext/DSI_Records.h"

namespace dfc_msg {
std::vector<int32_t> Numbers() {
    return {NO_SUCCESSOR,          NO_PREDECESSOR,    TOO_MANY_SUCCESSORS, TOO_MANY_PREDECESSORS,
            MISSING_BRANCH_NO,     MISSING_BRANCH_YES, NO_SUCH_SUBPROGRAM,  LD_WITHOUT_COMPILE};
}
}  // namespace dfc_msg

void GSFC_PostMessage(Tov_IOutputSink* sink, ERR_CError* errors, int32_t module, int32_t number,
                      const GSFC_MessagePlace& place) {
    if (!errors) return;
    std::string text;
    errors->GetModuleText(module, number, text);
    const size_t at = text.find("%s");
    // Only the first "%s" is replaced; with a text that has none, the argument is dropped.
    if (at != std::string::npos) text.replace(at, 2, place.argument);
    Tov_OutputLine line;
    line.kind = TOV_LINE_ERROR;
    line.module = module;
    line.number = number;
    line.pou = place.pou;
    errors->kind = TOV_LINE_ERROR;
    errors->WriteMessageAt(line.text, place.source, place.first, place.second, place.block, 0, 0, number, module,
                           place.item, text);
    // Without a sink the line is still formatted through the service, then dropped.
    if (sink) sink->Post(line);
}

void DFC_Post(Tov_IOutputSink* sink, ERR_CError* errors, int32_t number, const std::string& pou,
              const DSI_CFcObject& object, const std::string& argument) {
    GSFC_PostMessage(sink, errors, dfc_msg::MODULE, number,
                     {pou, pou, object.GetNumber(), 0, object.GetName(), "", argument});
}
