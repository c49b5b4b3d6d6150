// Messages of the compiler database interface: formatting, writing through
// the message service, posting to the output sink, counting.
#include "toolchain/dbinterface/DDI_Messages.h"

#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "shared/messages/ERR_Error.h"

namespace ddi_msg {

std::vector<int32_t> DatabaseMessageNumbers() {
    return {BAD_DIRECTION,         BAD_SCOPE,
            BAD_ATTRIBUTE,         DUPLICATE_NAME,
            LOAD_FAILED,           BAD_LOCALIZATION,
            PROJECT_TYPES_UNRESOLVED, LIBRARY_POU_HIDDEN,
            LIBRARY_BLOCK_HIDDEN,  LIBRARY_TYPES_UNRESOLVED,
            TYPE_REDEFINED,        LIBRARY_TYPE_CLASH,
            PROJECT_TYPE_CLASH,    LIBRARY_IO_VARIABLE,
            TYPE_NOT_FOUND,        PARAMETER_TYPE_NOT_FOUND,
            CHECKING_LIBRARY,      LIBRARY_WORD_CLASH,
            PROJECT_WORD_CLASH,    LIBRARY_TYPE_REPEATED,
            PROJECT_TYPE_REPEATED, BLOCK_AND_FUNCTION_CLASH,
            INIT_VALUE_STALE,      LIBRARY_BLOCKS_MISSING,
            SAME_LIBRARY_REPEATED, TARGET_MISSING,
            BLOCKS_UNRESOLVED,     RECURSIVE_INSTANCE,
            STRICT_NOT_INTERNAL,   NOT_VISIBLE,
            STRICT_RETAIN,         WORD_HIDES_NAME,
            LIBRARY_WORD_HIDES_NAME, WORD_HIDES_LIBRARY_PARAMETER,
            FATHER_NOT_IN_GROUP,   TOO_MANY_DIMENSIONS,
            DATABASE_WRITE_FAILED};
}

std::vector<int32_t> ParameterMessageNumbers() { return {PARAMETER_REPEATED}; }

}  // namespace ddi_msg

namespace {

// The numbers of the error-list line of a database-interface message.
constexpr int32_t kLineFirst = 99;

}  // namespace

bool DDI_CDbInterface::IsLibraryWarning(int32_t number) {
    switch (number) {
    case ddi_msg::LIBRARY_POU_HIDDEN:
    case ddi_msg::LIBRARY_BLOCK_HIDDEN:
    case 24:
    case ddi_msg::LIBRARY_TYPE_REPEATED:
    case ddi_msg::PROJECT_TYPE_REPEATED:
    case ddi_msg::SAME_LIBRARY_REPEATED: return true;
    default: return false;
    }
}

void DDI_CDbInterface::SetReportContext(const std::string& name, int32_t libraryIndex) {
    if (name.empty()) {
        m_strReportContext.clear();
        return;
    }
    if (libraryIndex == 0) {
        m_strReportContext = name;
        return;
    }
    std::string folder;
    GetLibraryFolderName(libraryIndex, folder);
    m_strReportContext = name + " ( -> " + folder + " )";
}

std::string DDI_CDbInterface::GetReportPrefix() const {
    return m_strReportContext.empty() ? std::string() : m_strReportContext + ": ";
}

std::string DDI_CDbInterface::FormatMessage(int32_t module, int32_t number,
                                            const std::vector<std::string>& args) const {
    std::string text;
    m_pErrors->GetModuleText(module, number, text);
    return GetReportPrefix() + ERR_FormatText(text, args);
}

void DDI_CDbInterface::Post(int32_t kind, int32_t module, int32_t number, const std::string& text) {
    if (!m_pSink) return;
    Tov_OutputLine line;
    line.kind = kind;
    line.module = module;
    line.number = number;
    line.text = text;
    line.pou = m_strReportContext;
    m_pSink->Post(line);
}

void DDI_CDbInterface::WriteAndPost(const std::string& message, int32_t lineModule, int32_t lineNumber,
                                    int32_t module, int32_t number) {
    if (m_bLibraryReport) {
        Post(TOV_LINE_DATABASE, module, number, message);
        return;
    }
    std::string line;
    m_pErrors->kind = TOV_LINE_DATABASE;
    m_pErrors->WriteMessage(line, lineModule, lineNumber, "", message);
    Post(TOV_LINE_DATABASE, module, number, line);
}

void DDI_CDbInterface::ReportErrorArgs(int32_t number, const std::vector<std::string>& args) {
    if (!m_pErrors) return;
    OutputError(FormatMessage(ddi_msg::MODULE_DATABASE, number, args), number);
}

void DDI_CDbInterface::OutputError(const std::string& message, int32_t number) {
    if (m_pErrors) WriteAndPost(message, kLineFirst, ddi_msg::MODULE_DATABASE, ddi_msg::MODULE_DATABASE, number);
    ++m_lErrorCount;
}

void DDI_CDbInterface::ReportWarning(int32_t number, const std::vector<std::string>& args) {
    if (!m_pErrors) {
        ++m_lWarningCount;
        return;
    }
    if (!m_bLibraryReport && m_bNoGenLibWarn && IsLibraryWarning(number)) return;
    WriteAndPost(FormatMessage(ddi_msg::MODULE_DATABASE, number, args), kLineFirst, ddi_msg::MODULE_DATABASE,
                 ddi_msg::MODULE_DATABASE, number);
    ++m_lWarningCount;
}

void DDI_CDbInterface::ReportParameterMessage(int32_t number, int32_t value, const std::string& text) {
    if (!m_pErrors) return;
    // The texts of module 14 name the parameter first, then its number.
    const std::string message =
        FormatMessage(ddi_msg::MODULE_PARAMETERS, number, {text, std::to_string(value)});
    WriteAndPost(message, ddi_msg::MODULE_PARAMETERS, number, ddi_msg::MODULE_PARAMETERS, number);
}

DDI_CDbInterface::QuietThread::~QuietThread() {
    for (const auto& entry : m_collected.Entries()) m_ddi.Post(TOV_LINE_TEXT, 0, 0, entry.text);
}
