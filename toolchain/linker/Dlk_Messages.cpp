/*
 * Looks up message texts by module and number through the error reporter and passes them on as
 * output lines. The public message functions get their text from Text and hand it to Post, which
 * serves the reporter and the sink. None of them changes the error count, so a caller that wants
 * an error counted calls CountError itself.
 */
#include "toolchain/linker/Dlk_Messages.h"

#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"

namespace dlk_msg {

std::vector<int32_t> LinkerMessageNumbers() {
    // Listed by hand and not in numeric order: a new module-1 constant has to be added here as
    // well.
    return {MEMORY_BLOCKS_EXHAUSTED, TYPE_CHANGED,   VARIABLE_CHANGED,   DELETED_AND_ADDED,
            RETAIN_CHANGED,          TEMPORARY_AREA_TOO_LARGE, OFFSETS_FILE, ADDRESSES_OVERLAP,
            NUMBER_TAKEN,            REPORT_CREATE,  DOWNLOAD_INFO_WRITE, END_ADDRESS_CHANGED,
            RESERVE_TOO_SMALL,       MEMO_VARIABLE_ADDED, POU_LIST_CHANGED, POU_NUMBER_CHANGED,
            PROGRAM_DEFINITIONS_WRITE, POU_CODE_NOT_RESOLVED, IO_CODE_NOT_RESOLVED, IO_VARIABLES_NOT_CREATED,
            FB_DATA_NOT_CREATED,     FUNCTION_DATA_NOT_CREATED, DATA_FILE_UNREADABLE, IMAGE_NOT_GENERATED,
            STEPS_CHANGED, TRANSITIONS_CHANGED, IO_CHANGED, INSTANCE_MISSING,
            INSTANCE_NEEDS_INITIALISATION, SEQUENTIAL_PLACEMENT, MAP_FILE_WRITE, DOWNLOAD_ORDER_WRITE, MODULES_WRITE};
}

}  // namespace dlk_msg

void Dlk_CMessageOutput::Post(int32_t module, int32_t number, const std::string& text, const std::string& item,
                              const std::string& pou) {
    Tov_OutputLine line;
    line.kind = TOV_LINE_ERROR;
    line.module = module;
    line.number = number;
    line.line = TOV_NO_LINE;
    line.pou = pou;
    // With a reporter, line.text is handed to WriteMessage; without one it is joined here, so item
    // "a.obj" and text "bad" give "a.obj: bad".
    if (m_pErrors)
        m_pErrors->WriteMessage(line.text, number, module, item, text);
    else
        line.text = item.empty() ? text : item + ": " + text;
    if (m_pSink) m_pSink->Post(line);
}

// Without a reporter the result is empty, and a line posted from it still carries its module and
// number.
std::string Dlk_CMessageOutput::Text(int32_t module, int32_t number) const {
    std::string message;
    if (m_pErrors) m_pErrors->GetModuleText(module, number, message);
    return message;
}

void Dlk_CMessageOutput::_Message(int32_t number, const std::string& text) {
    std::string message = Text(dlk_msg::MODULE_LINKER, number);
    if (!text.empty()) message += " " + text;
    Post(dlk_msg::MODULE_LINKER, number, message);
}

void Dlk_CMessageOutput::_MessageBox(int32_t number, bool showBox) {
    const std::string message = Text(dlk_msg::MODULE_LINKER, number);
    Post(dlk_msg::MODULE_LINKER, number, message);
    // The error line has gone out by now, whatever showBox says. The box line goes straight to the
    // sink, so the reporter gets the message only once.
    if (!showBox || !m_pSink) return;
    Tov_OutputLine box;
    box.kind = TOV_LINE_BOX;
    box.module = dlk_msg::MODULE_LINKER;
    box.number = number;
    box.text = message;
    m_pSink->Post(box);
}

void Dlk_CMessageOutput::_MessageFormat(int32_t number, const std::string& text) {
    Post(dlk_msg::MODULE_LINKER, number, ERR_FormatText(Text(dlk_msg::MODULE_LINKER, number), {text}));
}

void Dlk_CMessageOutput::_ModuleMessage(int32_t number, const std::string& file, const std::string& pou) {
    Post(dlk_msg::MODULE_READERS, number, Text(dlk_msg::MODULE_READERS, number), file, pou);
}

// The text comes from textModule, but the line is posted under the linker's module with the same
// number. False tells the caller that nothing was posted, which is also the result without a
// reporter.
bool Dlk_CMessageOutput::_MessageWithTextOf(int32_t textModule, int32_t number) {
    const std::string message = Text(textModule, number);
    if (message.empty()) return false;
    Post(dlk_msg::MODULE_LINKER, number, message);
    return true;
}
