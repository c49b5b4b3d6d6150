#pragma once
// Error reporting of the IEC 61499 step. Its messages are module 17 of the
// build's message file (and message 2 of module 9 for a network that cannot
// be read). Each report writes one line through an ERR_CError (the build's
// error list, or a resource's error file) and one line to the build's output
// sink. Without an error service a report is only traced.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/trace/QzCTrace.h"

class ERR_CError;
class Tov_IOutputSink;

namespace dst_msg {

inline constexpr int32_t MODULE = 17;
inline constexpr int32_t MODULE_POU = 9;  // message 2 of module 9: a source that cannot be parsed

inline constexpr int32_t NOT_FBD = 1;
inline constexpr int32_t PROGRAM_FILE = 2;
inline constexpr int32_t TYPE_WITHOUT_POU = 3;
inline constexpr int32_t NOT_DECLARED = 4;
inline constexpr int32_t STEP_END = 5;
inline constexpr int32_t UNKNOWN_TYPE = 6;
inline constexpr int32_t TYPES_DIFFER = 7;
inline constexpr int32_t INPUTS = 8;
inline constexpr int32_t NO_LINK = 9;
inline constexpr int32_t LINK_NOT_DISTRIBUTED = 10;
inline constexpr int32_t INPUT_TWICE = 11;
inline constexpr int32_t BAD_CONSTANT = 13;
inline constexpr int32_t TWO_PRODUCERS = 14;
inline constexpr int32_t NAME_TWICE = 15;
inline constexpr int32_t NO_POU_ROW = 900;
inline constexpr int32_t STATE_NOT_DELETED = 901;
inline constexpr int32_t NO_DATABASE_PASS = 902;
inline constexpr int32_t SYNTAX = 70;  // reported as message 2 of module 9
inline constexpr int32_t SYNTAX_POU_NUMBER = 2;

// Every (module, number) the step posts.
std::vector<std::pair<int32_t, int32_t>> MessageNumbers();

}  // namespace dst_msg

class DST_CError {
public:
    DST_CError() = default;
    virtual ~DST_CError() = default;
    DST_CError(const DST_CError&) = delete;
    DST_CError& operator=(const DST_CError&) = delete;

    void SetErrorService(ERR_CError* errors) { m_pErrors = errors; }
    ERR_CError* GetErrorService() const { return m_pErrors; }
    void SetOutputWindow(Tov_IOutputSink* window) { m_pWindow = window; }
    Tov_IOutputSink* GetOutputWindow() const { return m_pWindow; }

    // The file or network a report is about, set by the caller.
    std::string m_strText;
    std::string m_strText2;

    // Messages without position and without source (1, 5, 6 to 14, 900,
    // 901): class 0 for 1 and 5, else 3. The arguments are data, never a
    // format.
    void TraceAndShowError(int32_t number, const std::vector<std::string>& args);
    // 70: a network that cannot be read (the reporter's text is its path).
    void TraceAndShowSyntaxError();
    // 2: a program file that cannot be opened.
    void TraceAndShowProgramError(const std::string& resourceName);
    // 3: a variable whose instance's type has no POU.
    void TraceAndShowTypeError(const std::string& typeName, const std::string& resourceName);
    // 4 and 15: a report at an instance's position (x / 16, y / 12).
    void TraceAndShowErrorAt(int32_t number, const std::string& source, int32_t x, int32_t y,
                             const std::vector<std::string>& args);

    void Trace(const std::string& text) { m_trace.Trace(text); }

    // The error file "<folder>\<fullName>\<resourceName>.err", created anew.
    int OpenFile(const std::string& folder, const std::string& fullName, const std::string& resourceName);
    void CloseFile();

private:
    bool Ready();
    std::string Text(int32_t module, int32_t number, const std::vector<std::string>& args);
    void Show(const std::string& text, int32_t word, int32_t number);

    ERR_CError* m_pErrors = nullptr;
    QzCTrace_CTrace m_trace;
    Tov_IOutputSink* m_pWindow = nullptr;
};
