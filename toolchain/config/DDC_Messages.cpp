#include "toolchain/config/DDC_Messages.h"

#include "toolchain/core/Gclb_Context.h"
#include "shared/messages/ERR_Error.h"

namespace ddc_msg {

std::vector<std::pair<int32_t, int32_t>> ConfigMessageNumbers() {
    return {{MODULE_OEM, OEM_STRING_CUT},         {MODULE_OEM, OEM_NOT_INTEGER},
            {MODULE_OEM, OEM_NOT_BOOL},           {MODULE_OEM, OEM_NOT_REAL},
            {MODULE_OEM, OEM_EMPTY},              {MODULE_OEM, OEM_NUMBER_TWICE},
            {MODULE_OEM, OEM_DOES_NOT_FIT},       {MODULE_OEM, SETTING_OUT_OF_RANGE},
            {MODULE_OEM, DATA_FILE_CREATE},       {MODULE_OEM, DATA_FILE_WRITE},
            {MODULE_NETWORK, NET_ROUTE_CONFLICT}, {MODULE_NETWORK, NET_FILE_OPEN},
            {MODULE_NETWORK, NET_VALUE_CUT},      {MODULE_NETWORK, NET_ROUTE_CONFLICT_PROJECT}};
}

}  // namespace ddc_msg

void DDC_PostMessage(cls_gclb0ctx* ctx, int32_t module, int32_t number, const std::vector<std::string>& args,
                     bool countError) {
    if (!ctx) return;
    if (countError) ctx->CountError();
    ERR_CError* errors = ctx->GetErrorService();
    std::string text;
    if (errors) errors->GetModuleText(module, number, text);
    text = ERR_FormatText(text, args);
    Tov_OutputLine line;
    line.kind = TOV_LINE_ERROR;
    line.module = module;
    line.number = number;
    line.line = TOV_NO_LINE;
    if (errors) {
        const int32_t kind = errors->kind;
        errors->kind = TOV_LINE_ERROR;
        errors->WriteMessage(line.text, number, module, "", text);
        errors->kind = kind;
    } else {
        line.text = text;
    }
    if (Tov_IOutputSink* sink = ctx->GetOutputSink()) sink->Post(line);
}
