/*
 * Turns the linker's message numbers into error lines and hands them to a sink. The three message
 * methods fetch their text by module and number, and all end in Post, which fills in the line. The
 * message source and the sink may both be absent: without the first, Post uses the text it was
 * given, and without the second the line is dropped.
 */
#include "build/linker/Dlk_Messages.h"

#include "build/core/Gclb_Context.h"
#include "build/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

namespace dlk_msg {

std::vector<int32_t> LinkerMessageNumbers() {
    return {MEMORY_BLOCKS_EXHAUSTED, TYPE_CHANGED,   VARIABLE_CHANGED,   DELETED_AND_ADDED,
            RETAIN_CHANGED,          TEMPORARY_AREA_TOO_LARGE, OFFSETS_FILE, ADDRESSES_OVERLAP,
            NUMBER_TAKEN,            REPORT_CREATE,  DOWNLOAD_INFO_WRITE, END_ADDRESS_CHANGED,
            RESERVE_TOO_SMALL,       MEMO_VARIABLE_ADDED, POU_LIST_CHANGED, POU_NUMBER_CHANGED,
            PROGRAM_DEFINITIONS_WRITE};
}

}  // namespace dlk_msg

void Dlk_CMessageOutput::Post(int32_t module, int32_t number, const std::string& text) {
    Tov_OutputLine line;
    line.kind = TOV_LINE_ERROR;
    line.module = module;
    line.number = number;
    line.line = TOV_NO_LINE;
    if (m_pErrors)
        m_pErrors->WriteMessage(line.text, number, module, "", text);
    else
        line.text = text;
    if (m_pSink) m_pSink->Post(line);
}

// Appends the text after a blank; without a message source only the blank and the text remain.
void Dlk_CMessageOutput::_Message(int32_t number, const std::string& text) {
    std::string message;
    if (m_pErrors) m_pErrors->GetModuleText(dlk_msg::MODULE_LINKER, number, message);
    if (!text.empty()) message += " " + text;
    Post(dlk_msg::MODULE_LINKER, number, message);
}

// Here the text goes into the message's own format instead of behind it.
void Dlk_CMessageOutput::_MessageFormat(int32_t number, const std::string& text) {
    std::string format;
    if (m_pErrors) m_pErrors->GetModuleText(dlk_msg::MODULE_LINKER, number, format);
    Post(dlk_msg::MODULE_LINKER, number, ERR_FormatText(format, {text}));
}

void Dlk_CMessageOutput::_ModuleMessage(int32_t number) {
    std::string message;
    if (m_pErrors) m_pErrors->GetModuleText(dlk_msg::MODULE_READERS, number, message);
    Post(dlk_msg::MODULE_READERS, number, message);
}
