// Output lines and numbered messages of a build: every line a build tells
// its owner goes through _SendLine (or, for lines that are not formatted,
// _PostLine), in the order the steps produce them.
#include <algorithm>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/controller/Tov_Exports.h"
#include "database/recordsets/architecture/Ruk_CTConfiguration.h"

namespace {

// The module whose number every line of the build's own messages carries.
constexpr int32_t kLineModule = 3;
// Also the line number of every line _ReportList sends, whatever message number it is given.
constexpr int32_t kSummaryNumber = 2;
constexpr int32_t kPouCountsNumber = 25;
// Texts of a list message go three to a line.
constexpr size_t kListGroup = 3;

}  // namespace

// The caller owns the new reporter. Its error file path is set before it is handed out.
std::unique_ptr<ERR_CError> Tov_CBuild::_NewErrorReporter() {
    auto reporter = std::make_unique<ERR_CError>();
    reporter->SetErrorFilePath(Tov_MessageFilePath());
    return reporter;
}

void Tov_CBuild::_PostLine(int32_t kind, int32_t module, int32_t number, const std::string& line) {
    // Without an owner the line is dropped, though _SendLine has by then passed it to the
    // reporter.
    if (!m_hOwnerWnd) return;
    Tov_OutputLine out;
    out.kind = kind;
    out.module = module;
    out.number = number;
    out.text = line;
    m_hOwnerWnd->OnOutputLine(out);
}

// Without a reporter nothing is sent, not even in library report mode, which otherwise bypasses
// it.
void Tov_CBuild::_SendLine(const std::string& source, int32_t kind, int32_t number,
                           const std::string& text) {
    Tov_CBuildLock lock;
    if (!m_pError) return;
    if (m_bLibReport) {
        // The library report shows the bare texts and writes no error file.
        _PostLine(kind, kLineModule, number, text);
        return;
    }
    // WriteMessage takes no kind, so the kind is left on the reporter before the call. The
    // formatted line comes back in line.
    m_pError->kind = kind;
    std::string line;
    m_pError->WriteMessage(line, number, kLineModule, source, text);
    _PostLine(kind, kLineModule, number, line);
}

// The module only selects the message text, since _SendLine stamps every line with module 3. A
// negative lineNumber stands for the message number itself. Module 13, number 8 thus takes its
// text from module 13 but goes out as module 3, number 8.
void Tov_CBuild::_ReportModuleMessage(int32_t module, int32_t number,
                                      const std::vector<std::string>& args, int32_t kind,
                                      int32_t lineNumber) {
    Tov_CBuildLock lock;
    if (!m_pError) return;
    std::string format;
    m_pError->GetModuleText(module, number, format);
    _SendLine(std::string(), kind, lineNumber < 0 ? number : lineNumber,
              ERR_FormatText(format, args));
}

void Tov_CBuild::_ReportMessage(int32_t number, const std::string& text) {
    _ReportModuleMessage(kLineModule, number, {text});
}

void Tov_CBuild::_ReportMessage2(int32_t number, const std::string& text1,
                                 const std::string& text2) {
    _ReportModuleMessage(kLineModule, number, {text1, text2});
}

void Tov_CBuild::_ReportMessage25(int32_t value1, int32_t value2, const std::string& text) {
    _ReportModuleMessage(kLineModule, kPouCountsNumber,
                         {std::to_string(value1), std::to_string(value2), text});
}

void Tov_CBuild::_ReportMessageValue(int32_t number, int32_t value) {
    _ReportModuleMessage(kLineModule, number, {std::to_string(value)});
}

// Looks up the configuration that m_nConfigRef names at the time of the call. A missing list or an
// unknown reference counts as 0.
int32_t Tov_CBuild::_IsConfigVmo3() const {
    if (!m_pConfigList) return 0;
    for (auto* config : m_pConfigList->OfType<Ruk_CTConfiguration>()) {
        if (config->m_RefConfiguration == m_nConfigRef) return config->m_IsVelmora3 ? 1 : 0;
    }
    return 0;
}

// Sends nothing for a configuration that _IsConfigVmo3 recognises. A given text is put in front
// with a colon, so "RES1" yields "RES1:" followed by the message.
void Tov_CBuild::_ReportSummary(int32_t errors, int32_t warnings, const std::string& text) {
    Tov_CBuildLock lock;
    if (!m_pError || _IsConfigVmo3()) return;
    std::string format;
    m_pError->GetModule03Text(kSummaryNumber, format);
    std::string message =
        ERR_FormatText(format, {std::to_string(errors), std::to_string(warnings)});
    if (!text.empty()) message = text + ":" + message;
    _SendLine(std::string(), TOV_KIND_SUMMARY, kSummaryNumber, message);
}

// Up to three texts make one line and are passed as they are, without padding; an empty list still
// sends one line. Longer lists are cut into groups of exactly three arguments.
void Tov_CBuild::_ReportList(int32_t number, const std::vector<std::string>& texts) {
    Tov_CBuildLock lock;
    if (texts.size() <= kListGroup) {
        _ReportModuleMessage(6, number, texts, TOV_KIND_SUMMARY, kSummaryNumber);
        return;
    }
    for (size_t first = 0; first < texts.size(); first += kListGroup) {
        // An incomplete last group takes empty texts.
        std::vector<std::string> group(kListGroup);
        // The end is capped at the list size. Seven texts give groups starting at 0, 3 and 6, and
        // the last copies one text and leaves two empty.
        std::copy(
            texts.begin() + static_cast<std::ptrdiff_t>(first),
            texts.begin() + static_cast<std::ptrdiff_t>(std::min(first + kListGroup, texts.size())),
            group.begin());
        _ReportModuleMessage(6, number, group, TOV_KIND_SUMMARY, kSummaryNumber);
    }
}
