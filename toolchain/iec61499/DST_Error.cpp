/*
 * Builds the step's messages from the build's message texts and sends each to two places: the
 * error service, which writes the error list or file, and the output window. The reporting methods
 * share one path: check for a service, format the text, set the class on the service, write, then
 * show. Some messages take their subject from m_strText, which the caller must set beforehand.
 */
#include "toolchain/iec61499/DST_Error.h"

#include "toolchain/core/Tov_Output.h"
#include "platform/paths/Paths.h"
#include "shared/messages/ERR_Error.h"

namespace dst_msg {

std::vector<std::pair<int32_t, int32_t>> MessageNumbers() {
    std::vector<std::pair<int32_t, int32_t>> numbers;
    // SYNTAX is left out because 70 is never posted as such; its module 9 message is added below.
    // A new message number has to be entered here by hand.
    for (int32_t number : {NOT_FBD, PROGRAM_FILE, TYPE_WITHOUT_POU, NOT_DECLARED, STEP_END, UNKNOWN_TYPE, TYPES_DIFFER,
                           INPUTS, NO_LINK, LINK_NOT_DISTRIBUTED, INPUT_TWICE, BAD_CONSTANT, TWO_PRODUCERS, NAME_TWICE,
                           NO_POU_ROW, STATE_NOT_DELETED, NO_DATABASE_PASS})
        numbers.emplace_back(MODULE, number);
    numbers.emplace_back(MODULE_POU, SYNTAX_POU_NUMBER);
    return numbers;
}

}  // namespace dst_msg

namespace {

constexpr const char* kIndent = "    ";
// These classes go into the service's kind before a message is written, because the write calls
// take no class argument.
constexpr int32_t kClassInfo = 0;
constexpr int32_t kClassError = 3;
constexpr int32_t kClassDeclaration = 2;
constexpr int32_t kClassDuplicate = 8;
constexpr int32_t kNoModule = 0;

}  // namespace

// Without a service nothing reaches the window either, since the texts themselves come from the
// service.
bool DST_CError::Ready() {
    if (m_pErrors) return true;
    Trace("DST_CError::TraceAndShowError -> no ERR_CError");
    return false;
}

// Uses the service unchecked, so Ready must have returned true first.
std::string DST_CError::Text(int32_t module, int32_t number, const std::vector<std::string>& args) {
    std::string text;
    m_pErrors->GetModuleText(module, number, text);
    return ERR_FormatText(text, args);
}

void DST_CError::Show(const std::string& text, int32_t word, int32_t number) {
    if (!m_pWindow) return;
    Tov_OutputLine line;
    line.kind = word;
    // The internal number 70 leaves here as module 9, message 2; any other number goes out
    // unchanged under module 17.
    line.module = number == dst_msg::SYNTAX ? dst_msg::MODULE_POU : dst_msg::MODULE;
    line.number = number == dst_msg::SYNTAX ? dst_msg::SYNTAX_POU_NUMBER : number;
    line.text = text;
    m_pWindow->Post(line);
}

void DST_CError::TraceAndShowError(int32_t number, const std::vector<std::string>& args) {
    if (!Ready()) return;
    const std::string message = Text(dst_msg::MODULE, number, args);
    const bool info = number == dst_msg::NOT_FBD || number == dst_msg::STEP_END;
    m_pErrors->kind = info ? kClassInfo : kClassError;
    std::string line;
    m_pErrors->WriteMessage(line, number, kNoModule, "", message);
    // A plain line: the output window shows the message whole (an error
    // line would be read as a compiler's "source:position:" line).
    Show(kIndent + message + " ", TOV_LINE_TEXT, number);
}

void DST_CError::TraceAndShowSyntaxError() {
    if (!Ready()) return;
    // The path in m_strText is the message's only argument, so a stale text would name the wrong
    // network.
    const std::string message = Text(dst_msg::MODULE_POU, dst_msg::SYNTAX_POU_NUMBER, {m_strText});
    m_pErrors->kind = kClassInfo;
    std::string line;
    m_pErrors->WriteMessage(line, dst_msg::SYNTAX_POU_NUMBER, kNoModule, "", message);
    Show(kIndent + message + " ", TOV_LINE_TEXT, dst_msg::SYNTAX);
}

void DST_CError::TraceAndShowProgramError(const std::string& resourceName) {
    if (!Ready()) return;
    const std::string message = Text(dst_msg::MODULE, dst_msg::PROGRAM_FILE, {});
    m_pErrors->kind = kClassInfo;
    std::string line;
    m_pErrors->WriteMessage(line, dst_msg::PROGRAM_FILE, kNoModule, resourceName, message);
    // Shows the line the service filled in, not the bare message, so the window gets the service's
    // own layout.
    Show(line, TOV_LINE_TEXT, dst_msg::PROGRAM_FILE);
}

void DST_CError::TraceAndShowTypeError(const std::string& typeName, const std::string& resourceName) {
    if (!Ready()) return;
    const std::string message = Text(dst_msg::MODULE, dst_msg::TYPE_WITHOUT_POU, {resourceName});
    m_pErrors->kind = kClassError;
    std::string line;
    m_pErrors->WriteMessage(line, dst_msg::TYPE_WITHOUT_POU, kNoModule, typeName, message);
    // With the text NET, type T and message M, the window shows the indented line "NET, T:M".
    Show(kIndent + m_strText + ", " + typeName + ":" + message + " ", TOV_LINE_TEXT, dst_msg::TYPE_WITHOUT_POU);
}

void DST_CError::TraceAndShowErrorAt(int32_t number, const std::string& source, int32_t x, int32_t y,
                                     const std::vector<std::string>& args) {
    if (!Ready()) return;
    const std::string message = Text(dst_msg::MODULE, number, args);
    const int32_t cls = number == dst_msg::NAME_TWICE ? kClassDuplicate : kClassDeclaration;
    m_pErrors->kind = cls;
    // The coordinates are cut to 16 unsigned bits before the division: x 40 and y 30 give column 2
    // and row 2, while x -1 counts as 65535 and gives 4095.
    const int32_t column = static_cast<uint16_t>(x) / 16;
    const int32_t row = static_cast<uint16_t>(y) / 12;
    std::string line;
    m_pErrors->WriteMessageAt(line, "", 0, 0, "", column, row, number, dst_msg::MODULE, source, message);
    // Here the window line carries the error class as its kind, unlike the plain text lines of the
    // other reports.
    Show(line, cls, number);
}

int DST_CError::OpenFile(const std::string& folder, const std::string& fullName, const std::string& resourceName) {
    if (!m_pErrors) return 0;
    // The resource's folder as the project spells it, whatever the case.
    const std::string named = plat::paths::Join(folder, plat::paths::ToNative(fullName));
    // If the folder exists in another case, it is reused; otherwise a case-sensitive file system
    // would end up with a second one beside it. If none is found, the name is created as given.
    const std::string dir = plat::paths::FindNoCase(named).value_or(named);
    plat::paths::CreateDirectories(dir);
    return m_pErrors->OpenFile(dir + "/", resourceName + ".err", 1);
}

// The service stays set, so a later OpenFile can use it again.
void DST_CError::CloseFile() {
    if (m_pErrors) m_pErrors->CloseFile();
}
