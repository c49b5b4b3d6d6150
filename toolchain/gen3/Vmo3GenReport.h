#pragma once
// The error lines of the generation-3 writers. Every writer counts the errors
// it reported itself; a report takes message n of module 18 from the
// reporter's message file, joins the subject and the text with ": ", writes
// the short error-list line (kind 3) and hands that line to the build's
// output window as a line of kind 3.
#include <cstdint>
#include <string>
#include <vector>

class ERR_CError;
class Tov_IBuildObserver;

// Line kind and message module of every generation-3 line.
inline constexpr int32_t VMO3_LINE_KIND = 3;
inline constexpr int32_t VMO3_MESSAGE_MODULE = 18;
// Name of the generation-3 message file inside a language folder.
inline constexpr const char* VMO3_MESSAGE_FILE_NAME = "PyxVmo3.err";

class Vmo3GenCReporter {
public:
    // Sets the reporter's kind number to 3 (when there is a reporter).
    Vmo3GenCReporter(ERR_CError* error, Tov_IBuildObserver* window);
    virtual ~Vmo3GenCReporter() = default;
    Vmo3GenCReporter(const Vmo3GenCReporter&) = delete;
    Vmo3GenCReporter& operator=(const Vmo3GenCReporter&) = delete;

    int32_t GetErrorCount() const { return m_nErrors; }

protected:
    // Counts an error and reports "subject: text" where the text of message
    // `number` is used as a format with `args`.
    void _ReportError(int32_t number, const std::string& subject,
                      const std::vector<std::string>& args = {});
    // Counts an error and reports "subject: detail; text".
    void _ReportErrorDetail(int32_t number, const std::string& subject, const std::string& detail);
    // Counts an error and reports the text of message `number` formatted
    // with `args`, without a subject.
    void _ReportText(int32_t number, const std::vector<std::string>& args);
    // Posts `prefix` followed by the text of message `number` formatted with
    // `args`, as an output line only: not counted, no error-list line.
    void _ReportInfo(int32_t number, const std::string& prefix, const std::vector<std::string>& args);
    // The text of message `number` of module 18.
    std::string _MessageText(int32_t number);

    ERR_CError* m_pError;
    Tov_IBuildObserver* m_hOutputWnd;
    int32_t m_nErrors = 0;

private:
    void _Emit(int32_t number, const std::string& text);
};
