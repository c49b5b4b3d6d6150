/*
 * Turns a rule's failure into a positioned message: Reject calls ReportError, which goes through
 * Post and PostAt, where MakeMessage builds the message and DSI_PostMessage delivers it.
 */
#include "shared/poutext/DSI_RuleBase.h"

DSI_CRuleBase::DSI_CRuleBase() = default;

DSI_CRuleBase::~DSI_CRuleBase() = default;

void DSI_CRuleBase::PutError(const std::string& text) { m_strError = text; }

void DSI_CRuleBase::Reject() { ReportError(); }

void DSI_CRuleBase::ReportError() {
    if (m_strError.empty()) return;
    // The argument order follows the three %s of the SYNTAX_ERROR text: rule name, error text,
    // token.
    Post(dsi_msg::SYNTAX_ERROR, {GetName(), m_strError, GetTokText()}, GetName());
}

void DSI_CRuleBase::Post(int32_t number, std::vector<std::string> args, const std::string& item) {
    PostAt(nullptr, number, std::move(args), item);
}

DSI_CMessage DSI_CRuleBase::MakeMessage(const QzPa0Tok_CToken* at, int32_t number,
                                        std::vector<std::string> args,
                                        const std::string& item) const {
    if (!at) at = GetCurrentToken();
    DSI_CMessage message;
    message.number = number;
    // Format must read the arguments before the next line moves them away, or the text would lose
    // its values.
    message.text = dsi_msg::Format(number, args);
    message.args = std::move(args);
    message.item = item;
    if (at) {
        message.line = at->GetLine();
        message.column = at->GetColumn();
    }
    return message;
}

void DSI_CRuleBase::PostAt(const QzPa0Tok_CToken* at, int32_t number, std::vector<std::string> args,
                           const std::string& item) {
    DSI_PostMessage(m_pSink, MakeMessage(at, number, std::move(args), item));
}
