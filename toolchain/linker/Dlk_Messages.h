#pragma once
// Numbered messages of the resource linker (module 1) and the output that
// posts them: one error-list line through the build's error reporter and one
// line to the build's output sink, the error counted where the caller says.
//
// Takes: the build's error reporter (message file, error-list file) and its
// output sink; either may be absent. Leaves: lines and an error count.
#include <cstdint>
#include <string>
#include <vector>

class ERR_CError;
class Tov_IOutputSink;

namespace dlk_msg {

inline constexpr int32_t MODULE_LINKER = 1;
inline constexpr int32_t MODULE_READERS = 4;

inline constexpr int32_t POU_CODE_NOT_RESOLVED = 3;
inline constexpr int32_t IO_CODE_NOT_RESOLVED = 5;
inline constexpr int32_t IO_VARIABLES_NOT_CREATED = 6;
inline constexpr int32_t FB_DATA_NOT_CREATED = 7;
inline constexpr int32_t FUNCTION_DATA_NOT_CREATED = 8;
inline constexpr int32_t MEMORY_BLOCKS_EXHAUSTED = 9;
inline constexpr int32_t TYPE_CHANGED = 11;
inline constexpr int32_t STEPS_CHANGED = 12;
inline constexpr int32_t TRANSITIONS_CHANGED = 13;
inline constexpr int32_t IO_CHANGED = 14;
inline constexpr int32_t VARIABLE_CHANGED = 15;
inline constexpr int32_t END_ADDRESS_CHANGED = 16;
inline constexpr int32_t DELETED_AND_ADDED = 17;
inline constexpr int32_t RESERVE_TOO_SMALL = 18;
inline constexpr int32_t MEMO_VARIABLE_ADDED = 19;
inline constexpr int32_t RETAIN_CHANGED = 20;
inline constexpr int32_t POU_LIST_CHANGED = 21;
inline constexpr int32_t INSTANCE_MISSING = 23;
inline constexpr int32_t TEMPORARY_AREA_TOO_LARGE = 24;
inline constexpr int32_t POU_NUMBER_CHANGED = 27;
inline constexpr int32_t SEQUENTIAL_PLACEMENT = 28;
inline constexpr int32_t OFFSETS_FILE = 30;
inline constexpr int32_t ADDRESSES_OVERLAP = 31;
inline constexpr int32_t NUMBER_TAKEN = 32;
// Faults the linker reports that were silent before.
inline constexpr int32_t REPORT_CREATE = 901;
inline constexpr int32_t DOWNLOAD_INFO_WRITE = 902;
inline constexpr int32_t PROGRAM_DEFINITIONS_WRITE = 903;
inline constexpr int32_t DATA_FILE_UNREADABLE = 60;
inline constexpr int32_t MAP_FILE_WRITE = 61;
inline constexpr int32_t DOWNLOAD_ORDER_WRITE = 62;
inline constexpr int32_t IMAGE_NOT_GENERATED = 63;
inline constexpr int32_t INSTANCE_NEEDS_INITIALISATION = 64;
inline constexpr int32_t MODULES_WRITE = 65;

// Every module-1 number the linker posts.
std::vector<int32_t> LinkerMessageNumbers();

}  // namespace dlk_msg

class Dlk_CMessageOutput {
public:
    Dlk_CMessageOutput() = default;
    Dlk_CMessageOutput(ERR_CError* errors, Tov_IOutputSink* sink) : m_pErrors(errors), m_pSink(sink) {}
    void Set(ERR_CError* errors, Tov_IOutputSink* sink) {
        m_pErrors = errors;
        m_pSink = sink;
    }

    // Message N of module 1, followed by a blank and `text` when given.
    void _Message(int32_t number, const std::string& text = {});
    // Message N of module 1 without extra text. A build never waits for a
    // person: what would be shown in a message box ("show box" set) is
    // posted once more as a plain line of the output.
    void _MessageBox(int32_t number, bool showBox);
    // Message N of module 1 used as a format with one text argument.
    void _MessageFormat(int32_t number, const std::string& text);
    // Message N of module 4 (codes of the file readers); the line names
    // `file`, the file the reader stopped on, in its item field, and the
    // POU whose object file it is, when one is given.
    void _ModuleMessage(int32_t number, const std::string& file = {}, const std::string& pou = {});
    // Message N of module 1 with the text of message N of `textModule`;
    // nothing when that text is missing.
    bool _MessageWithTextOf(int32_t textModule, int32_t number);

    // Messages posted and errors counted since construction.
    int32_t GetErrorCount() const { return m_lErrors; }
    void CountError(int32_t n = 1) { m_lErrors += n; }
    // Where the lines go (the image's generators report there too).
    ERR_CError* GetErrors() const { return m_pErrors; }
    Tov_IOutputSink* GetSink() const { return m_pSink; }

private:
    void Post(int32_t module, int32_t number, const std::string& text, const std::string& item = {},
              const std::string& pou = {});
    std::string Text(int32_t module, int32_t number) const;

    ERR_CError* m_pErrors = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;
    int32_t m_lErrors = 0;
};
