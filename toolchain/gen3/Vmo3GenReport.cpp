#include "toolchain/gen3/Vmo3GenReport.h"

#include "shared/messages/ERR_Error.h"
#include "toolchain/controller/Tov_BuildObserver.h"

Vmo3GenCReporter::Vmo3GenCReporter(ERR_CError* error, Tov_IBuildObserver* window)
    : m_pError(error), m_hOutputWnd(window) {
    if (m_pError) m_pError->kind = VMO3_LINE_KIND;
}

std::string Vmo3GenCReporter::_MessageText(int32_t number) {
    std::string text;
    if (m_pError) m_pError->GetModule18Text(number, text);
    return text;
}

void Vmo3GenCReporter::_Emit(int32_t number, const std::string& text) {
    std::string line;
    if (m_pError) {
        m_pError->kind = VMO3_LINE_KIND;
        m_pError->WriteMessageOpt(line, 1, VMO3_MESSAGE_MODULE, std::string(), text, 0);
    } else {
        line = text + "\n";
    }
    if (!m_hOutputWnd) return;
    Tov_OutputLine out;
    out.kind = VMO3_LINE_KIND;
    out.module = VMO3_MESSAGE_MODULE;
    out.number = number;
    out.text = line;
    m_hOutputWnd->OnOutputLine(out);
}

void Vmo3GenCReporter::_ReportError(int32_t number, const std::string& subject,
                                    const std::vector<std::string>& args) {
    ++m_nErrors;
    std::string text = _MessageText(number);
    if (!args.empty()) text = ERR_FormatText(text, args);
    _Emit(number, subject + ": " + text);
}

void Vmo3GenCReporter::_ReportErrorDetail(int32_t number, const std::string& subject,
                                          const std::string& detail) {
    ++m_nErrors;
    _Emit(number, subject + ": " + detail + "; " + _MessageText(number));
}

void Vmo3GenCReporter::_ReportText(int32_t number, const std::vector<std::string>& args) {
    ++m_nErrors;
    _Emit(number, ERR_FormatText(_MessageText(number), args));
}

void Vmo3GenCReporter::_ReportInfo(int32_t number, const std::string& prefix,
                                   const std::vector<std::string>& args) {
    if (!m_hOutputWnd) return;
    Tov_OutputLine out;
    out.kind = VMO3_LINE_KIND;
    out.module = VMO3_MESSAGE_MODULE;
    out.number = number;
    out.text = prefix + ERR_FormatText(_MessageText(number), args) + "\n";
    m_hOutputWnd->OnOutputLine(out);
}
