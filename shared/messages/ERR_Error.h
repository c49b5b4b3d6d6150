#pragma once
// Numbered messages and the lines of a build's error list.
//
// ERR_CError looks up message texts in a per-language message file (the
// build's file is "PyxTov.err"), formats error-list lines in their fixed
// colon-separated layouts (appending them to an open error-list file) and
// replaces the time-stamp markers "$$TSS$$" and "$$TSC$$" in message texts.
//
// Message file: one message per line, "MM:NNN :text" (two-digit module, three
// digit number, a blank, a colon, then the text up to the end of the line).
// Every other line is ignored; the first matching line wins.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Name of the build's message file inside a language folder.
inline constexpr const char* ERR_MESSAGE_FILE_NAME = "PyxTov.err";

// Sets both clock marks (split and start) to the current clock and returns
// that value (milliseconds of a monotonic clock).
int64_t ERR_StartClocks();

// Clock used by the time stamps, in milliseconds. Tests may install their own
// source; nullptr returns to the monotonic system clock.
using ERR_ClockSource = int64_t (*)();
void ERR_SetClockSource(ERR_ClockSource source);

// Formats an elapsed time as "hh:mm:ss.mmm" (each field at least two digits,
// milliseconds always three).
std::string ERR_FormatElapsed(int64_t elapsedMs);

// Substitutes arguments into a message text that is used as a format (for
// example "Bound %ld out of range"). Only %s, %d, %i, %u, %ld, %li, %lu and
// %% are understood; each takes the next argument as text, any other '%'
// sequence is copied as it stands and missing arguments give empty texts.
// Safe for texts read from a file: nothing is ever interpreted by printf.
std::string ERR_FormatText(const std::string& format, const std::vector<std::string>& args);

class ERR_CError {
public:
    ERR_CError();
    virtual ~ERR_CError();
    ERR_CError(const ERR_CError&) = delete;
    ERR_CError& operator=(const ERR_CError&) = delete;

    void SetErrorFilePath(const std::string& path);
    const std::string& GetErrorFilePath() const { return m_errorFilePath; }

    // Message look-up. TRUE (1) when the message file could be read (even if
    // the message is not in it), FALSE (0) when it could not be opened; `out`
    // receives the text or the failure text.
    int GetModuleText(int32_t module, int32_t number, std::string& out);
    int ReadMessageText(int32_t number, int32_t module, std::string& out);

    int GetModule00Text(int32_t number, std::string& out) { return ReadMessageText(number, 0, out); }
    int GetModule01Text(int32_t number, std::string& out) { return ReadMessageText(number, 1, out); }
    int GetModule02Text(int32_t number, std::string& out) { return ReadMessageText(number, 2, out); }
    int GetModule03Text(int32_t number, std::string& out) { return ReadMessageText(number, 3, out); }
    int GetModule04Text(int32_t number, std::string& out) { return ReadMessageText(number, 4, out); }
    int GetModule05Text(int32_t number, std::string& out) { return ReadMessageText(number, 5, out); }
    int GetModule06Text(int32_t number, std::string& out) { return ReadMessageText(number, 6, out); }
    int GetModule07Text(int32_t number, std::string& out) { return ReadMessageText(number, 7, out); }
    int GetModule09Text(int32_t number, std::string& out) { return ReadMessageText(number, 9, out); }
    int GetModule10Text(int32_t number, std::string& out) { return ReadMessageText(number, 10, out); }
    int GetModule11Text(int32_t number, std::string& out) { return ReadMessageText(number, 11, out); }
    int GetModule12Text(int32_t number, std::string& out) { return ReadMessageText(number, 12, out); }
    int GetModule13Text(int32_t number, std::string& out) { return ReadMessageText(number, 13, out); }
    int GetModule14Text(int32_t number, std::string& out) { return ReadMessageText(number, 14, out); }
    int GetModule15Text(int32_t number, std::string& out) { return ReadMessageText(number, 15, out); }
    int GetModule16Text(int32_t number, std::string& out) { return ReadMessageText(number, 16, out); }
    int GetModule17Text(int32_t number, std::string& out) { return ReadMessageText(number, 17, out); }
    int GetModule18Text(int32_t number, std::string& out) { return ReadMessageText(number, 18, out); }
    int GetModule19Text(int32_t number, std::string& out) { return ReadMessageText(number, 19, out); }

    // Error-list file. The path is `folder` and `name` joined as they are (no
    // separator inserted). With `createNew` the file is emptied; otherwise it
    // is created when missing and lines are appended. FALSE and no file on
    // failure. The short forms create anew.
    int OpenFile(const std::string& folder, const std::string& name, int createNew);
    int OpenFile(const char* folder, const char* name);
    int OpenFile(const char* folder, const std::string& name);
    void CloseFile();
    bool IsFileOpen() const { return m_file != nullptr; }

    // Error-list lines. Each writer formats one line (ending with "\n") into
    // `out` and appends it to the open error-list file, if any. Kind and
    // source come from the public members below.
    void WriteMessageAt(std::string& out, const std::string& filePart, int32_t pos1a, int32_t pos1b,
                        const std::string& secondName, int32_t pos2a, int32_t pos2b, int32_t number,
                        int32_t module, const std::string& item, const std::string& message);
    void WriteTextAt(std::string& out, const std::string& filePart, int32_t pos1a, int32_t pos1b,
                     const std::string& secondName, int32_t pos2a, int32_t pos2b,
                     const std::string& item, const std::string& message);
    void WriteMessageParen(std::string& out, const std::string& filePart, int32_t pos1a, int32_t pos1b,
                           const std::string& secondName, int32_t position, int32_t number,
                           int32_t module, const std::string& item, const std::string& message);
    // File-only form.
    void WriteMessageParen(const std::string& filePart, int32_t pos1a, int32_t pos1b,
                           const std::string& secondName, int32_t position, int32_t number,
                           int32_t module, const std::string& item, const std::string& message);
    void WriteMessage(std::string& out, int32_t number, int32_t module, const std::string& item,
                      const std::string& message);
    void WriteMessageOpt(std::string& out, int32_t number, int32_t module, const std::string& item,
                         const std::string& message, int withSource);
    void WriteText(std::string& out, const std::string& text);
    // A range line: the constant 4 in place of the kind, the first and the
    // last number and the text ("4:first-last:text"); no source name.
    void WriteRange(std::string& out, int32_t first, int32_t last, const std::string& text);

    // Replaces the first "$$TSS$$" by the time since the split mark (and moves
    // the split mark to now) and the first "$$TSC$$" by the time since the
    // start mark.
    static void ReplaceTimeStamps(std::string& text);

    // First field of every error-list line; set by the owner before writing.
    int32_t kind = 0;
    // Second field of most error-list lines; set by the owner before writing.
    std::string sourceName;

private:
    struct FileCloser {
        void operator()(std::FILE* f) const;
    };
    void Emit(std::string& out, std::string line);

    std::unique_ptr<std::FILE, FileCloser> m_file;
    std::string m_errorFilePath;
};
