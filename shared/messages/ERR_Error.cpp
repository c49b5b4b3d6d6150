/*
 * Looks up numbered messages in a text file and formats report lines, which go to the caller's
 * string and, when one is open, to an output file. A look-up scans the message file from its
 * start, takes the first line with the wanted module and number and fills in its time markers from
 * process-wide clock marks. The writers build a complete line and pass it to Emit, the one place
 * that writes to the output file. They insert message texts as given: time markers are replaced
 * only during a look-up. ERR_StartClocks must run before the first look-up of a text with a
 * marker.
 */
#include "shared/messages/ERR_Error.h"

#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <fstream>

#include "platform/paths/Paths.h"

// Clock marks shared by every reporter of the process (no lock: the build
// runs one reporter at a time). Inline variables: each library linking this
// code has its own copy of it, and all the copies use these ones.
namespace err_detail {
// Moved by ERR_StartClocks and by each looked-up text that holds $$TSS$$, so that marker shows the
// time since the previous one.
inline int64_t g_splitMark = 0;
// Moved only by ERR_StartClocks, so $$TSC$$ shows the total time since then.
inline int64_t g_startMark = 0;
inline ERR_ClockSource g_clockSource = nullptr;
}  // namespace err_detail

namespace {
using err_detail::g_clockSource;
using err_detail::g_splitMark;
using err_detail::g_startMark;

// Milliseconds from the installed source or else the steady clock, which does not jump when the
// system time is set. Its origin is arbitrary, so only differences between two readings mean
// anything.
int64_t Now() {
    if (g_clockSource) return g_clockSource();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Formats in two passes: the first only measures, the second writes. An empty result or a
// formatting error gives an empty string.
std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves ap for the
    // second pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string s;
    if (n > 0) {
        // vsnprintf also writes a terminating zero that n does not count. The extra character
        // makes room for it and is cut off again below.
        s.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(s.data(), s.size(), fmt, ap);
        s.resize(static_cast<size_t>(n));
    }
    va_end(ap);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A message line: "MM:NNN :" followed by the text; more than 8 characters.
bool IsMessageLine(const std::string& line) {
    // The size test comes first because it makes the fixed indexes valid. In "02:015 :Text" the
    // module is at 0 and 1, the number at 3 to 5 and the text from 8 on; a line with nothing after
    // the second colon is not a message.
    return line.size() > 8 && line[2] == ':' && line[7] == ':' && line[6] == ' ' &&
           IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[3]) && IsDigit(line[4]) &&
           IsDigit(line[5]);
}

// Replaces the first occurrence only. The 7 is the length of both markers in use, so a marker of
// another length needs this changed.
void ReplaceMarker(std::string& text, const char* marker, int64_t elapsed) {
    size_t pos = text.find(marker);
    if (pos == std::string::npos) return;
    text = text.substr(0, pos) + ERR_FormatElapsed(elapsed) + text.substr(pos + 7);
}

}  // namespace

// Both marks get the same reading, so split and total times agree until the first split.
int64_t ERR_StartClocks() {
    int64_t now = Now();
    g_splitMark = now;
    g_startMark = now;
    return now;
}

// A null source brings back the steady clock. The marks are left as they are, so call
// ERR_StartClocks after a change: readings of two different clocks cannot be subtracted.
void ERR_SetClockSource(ERR_ClockSource source) { g_clockSource = source; }

// Splits off hours, minutes and seconds in turn: 3725004 leaves 125004 after 1 hour and 5004 after
// 2 minutes, giving "01:02:05.004". Negative times count as zero, and hours above 99 simply take
// more digits.
std::string ERR_FormatElapsed(int64_t elapsedMs) {
    if (elapsedMs < 0) elapsedMs = 0;
    const int64_t hours = elapsedMs / 3600000;
    int64_t rest = elapsedMs % 3600000;
    const int64_t minutes = rest / 60000;
    rest %= 60000;
    const int64_t seconds = rest / 1000;
    const int64_t millis = rest % 1000;
    // Milliseconds always take three digits, so 1 s 5 ms reads "01.005".
    return Format("%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%03" PRId64, hours, minutes, seconds,
                  millis);
}

// Fills %s, %d, %i, %u and the l forms of the last three with ready-made strings in order; the
// letter is not checked against the argument. "%s: %d%%" with "a" and "5" gives "a: 5%". Inserted
// text is not searched for further placeholders.
std::string ERR_FormatText(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A percent sign at the very end has nothing to introduce and is copied as it is.
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        char d = format[i + 1];
        if (d == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t len = 0;
        if (d == 's' || d == 'd' || d == 'i' || d == 'u')
            len = 1;
        else if (d == 'l' && i + 2 < format.size() &&
                 (format[i + 2] == 'd' || format[i + 2] == 'i' || format[i + 2] == 'u'))
            len = 2;
        // An unknown form such as "%5d" stays in the text unchanged and uses up no argument.
        if (len == 0) {
            out += c;
            continue;
        }
        // A placeholder without an argument disappears, while surplus arguments are ignored.
        if (next < args.size()) out += args[next];
        ++next;
        i += len;
    }
    return out;
}

ERR_CError::ERR_CError() = default;

ERR_CError::~ERR_CError() = default;

void ERR_CError::FileCloser::operator()(std::FILE* f) const {
    if (f) std::fclose(f);
}

void ERR_CError::SetErrorFilePath(const std::string& path) { m_errorFilePath = path; }

// The two numbers change places in this call. Both have the same type, so the compiler would not
// notice a mix-up.
int ERR_CError::GetModuleText(int32_t module, int32_t number, std::string& out) {
    return ReadMessageText(number, module, out);
}

// Returns 0 only when the file cannot be opened. A message that is not found still returns 1, and
// out then holds a substitute text, so the result alone does not tell whether the message exists.
int ERR_CError::ReadMessageText(int32_t number, int32_t module, std::string& out) {
    std::ifstream in(m_errorFilePath, std::ios::binary);
    if (!in.is_open() && !m_errorFilePath.empty()) {
        // Installation files may differ in letter case from the names we build.
        if (auto found = plat::paths::FindNoCase(m_errorFilePath))
            in.open(*found, std::ios::binary);
    }
    // On Linux a directory can be opened as a stream but gives no lines. Closing it here reports a
    // file that cannot be opened instead of a missing message.
    if (in.is_open() && plat::paths::IsDirectory(m_errorFilePath)) in.close();
    if (!in.is_open()) {
        out = "Could not open the error file: PyxTov.err <" + m_errorFilePath + ">";
        return 0;
    }
    bool found = false;
    std::string line;
    while (std::getline(in, line)) {
        // Text-mode reading: a carriage return before the line feed is no part
        // of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!IsMessageLine(line)) continue;
        // The pair is compared as two numbers, so a module of 100 or more or a
        // number of 1000 or more can never match.
        const int32_t lineModule = (line[0] - '0') * 10 + (line[1] - '0');
        const int32_t lineNumber = (line[3] - '0') * 100 + (line[4] - '0') * 10 + (line[5] - '0');
        if (lineModule == module && lineNumber == number) {
            // The text starts after the 8 characters of the prefix that IsMessageLine has checked.
            out = line.substr(8);
            // Has a lasting effect: looking up a text with $$TSS$$ also starts a new split time.
            ReplaceTimeStamps(out);
            found = true;
            break;
        }
    }
    // Our own messages are UTF-8, so the degree sign after the "N" is its
    // two UTF-8 bytes, not the code page's single byte 0xB0.
    if (!found)
        out = Format("Could not find the error N\xC2\xB0<%" PRId32 "> in the file: PyxTov.err", number);
    return 1;
}

// Folder and name are joined without a separator, so the folder must end in one. A nonzero
// createNew empties an existing file; zero appends to it.
int ERR_CError::OpenFile(const std::string& folder, const std::string& name, int createNew) {
    const std::string path = folder + name;
    // The old file is closed before the new one is opened, so the same path can be opened again.
    // After a failure no file is open and lines go to the caller's string only.
    m_file.reset();
    std::FILE* f = std::fopen(path.c_str(), createNew ? "w+" : "a");
    if (!f) return 0;
    m_file.reset(f);
    return 1;
}

// Null pointers count as empty strings, because building a std::string from null is undefined.
int ERR_CError::OpenFile(const char* folder, const char* name) {
    return OpenFile(std::string(folder ? folder : ""), std::string(name ? name : ""), 1);
}

int ERR_CError::OpenFile(const char* folder, const std::string& name) {
    return OpenFile(std::string(folder ? folder : ""), name, 1);
}

void ERR_CError::CloseFile() { m_file.reset(); }

// Sets out even when no file is open. The line arrives here complete, so a caller may pass the
// same string as out and as one of the line's parts.
void ERR_CError::Emit(std::string& out, std::string line) {
    out = std::move(line);
    if (m_file) {
        std::fputs(out.c_str(), m_file.get());
        // Flushed after each line, so finished lines are not left in the program's buffer if it
        // stops abruptly.
        std::fflush(m_file.get());
    }
}

// Number 12 of module 3 is written as "0012-0003", number first. Without a filePart the shorter
// line also leaves out secondName and the first pair of positions; only pos2a and pos2b remain.
void ERR_CError::WriteMessageAt(std::string& out, const std::string& filePart, int32_t pos1a,
                                int32_t pos1b, const std::string& secondName, int32_t pos2a,
                                int32_t pos2b, int32_t number, int32_t module,
                                const std::string& item, const std::string& message) {
    if (!filePart.empty())
        Emit(out, Format("%" PRId32 ":%s:%s:%" PRId32 ",%" PRId32 ":%s:%" PRId32 ",%" PRId32
                         ":%04" PRId32 "-%04" PRId32 ":%s:%s\n",
                         kind, sourceName.c_str(), filePart.c_str(), pos1a, pos1b, secondName.c_str(),
                         pos2a, pos2b, number, module, item.c_str(), message.c_str()));
    else
        Emit(out, Format("%" PRId32 ":%s:%" PRId32 ",%" PRId32 ":%04" PRId32 "-%04" PRId32 ":%s:%s\n",
                         kind, sourceName.c_str(), pos2a, pos2b, number, module, item.c_str(),
                         message.c_str()));
}

// The same two layouts as WriteMessageAt, without the number and module field.
void ERR_CError::WriteTextAt(std::string& out, const std::string& filePart, int32_t pos1a,
                             int32_t pos1b, const std::string& secondName, int32_t pos2a,
                             int32_t pos2b, const std::string& item, const std::string& message) {
    if (!filePart.empty())
        Emit(out, Format("%" PRId32 ":%s:%s:%" PRId32 ",%" PRId32 ":%s:%" PRId32 ",%" PRId32 ":%s:%s\n",
                         kind, sourceName.c_str(), filePart.c_str(), pos1a, pos1b, secondName.c_str(),
                         pos2a, pos2b, item.c_str(), message.c_str()));
    else
        Emit(out, Format("%" PRId32 ":%s:%" PRId32 ",%" PRId32 ":%s:%s\n", kind, sourceName.c_str(),
                         pos2a, pos2b, item.c_str(), message.c_str()));
}

void ERR_CError::WriteMessageParen(std::string& out, const std::string& filePart, int32_t pos1a,
                                   int32_t pos1b, const std::string& secondName, int32_t position,
                                   int32_t number, int32_t module, const std::string& item,
                                   const std::string& message) {
    if (!filePart.empty())
        Emit(out, Format("%" PRId32 ":%s:%s(%" PRId32 ",%" PRId32 "):%s:(%" PRId32 "):%04" PRId32
                         "-%04" PRId32 ":%s:%s\n",
                         kind, sourceName.c_str(), filePart.c_str(), pos1a, pos1b, secondName.c_str(),
                         position, number, module, item.c_str(), message.c_str()));
    else
        Emit(out, Format("%" PRId32 ":%s:(%" PRId32 "):%04" PRId32 "-%04" PRId32 ":%s:%s\n", kind,
                         sourceName.c_str(), position, number, module, item.c_str(), message.c_str()));
}

// For callers that need only the file output; the finished line is thrown away.
void ERR_CError::WriteMessageParen(const std::string& filePart, int32_t pos1a, int32_t pos1b,
                                   const std::string& secondName, int32_t position, int32_t number,
                                   int32_t module, const std::string& item,
                                   const std::string& message) {
    std::string ignored;
    WriteMessageParen(ignored, filePart, pos1a, pos1b, secondName, position, number, module, item,
                      message);
}

void ERR_CError::WriteMessage(std::string& out, int32_t number, int32_t module,
                              const std::string& item, const std::string& message) {
    Emit(out, Format("%" PRId32 ":%s:%04" PRId32 "-%04" PRId32 ":%s:%s\n", kind, sourceName.c_str(),
                     number, module, item.c_str(), message.c_str()));
}

void ERR_CError::WriteMessageOpt(std::string& out, int32_t number, int32_t module,
                                 const std::string& item, const std::string& message,
                                 int withSource) {
    if (withSource) {
        WriteMessage(out, number, module, item, message);
        return;
    }
    // The source field stays in place but empty, as in "1::0012-0003:item:text", so the fields
    // after it keep their order.
    Emit(out, Format("%" PRId32 "::%04" PRId32 "-%04" PRId32 ":%s:%s\n", kind, number, module,
                     item.c_str(), message.c_str()));
}

void ERR_CError::WriteText(std::string& out, const std::string& text) {
    Emit(out, Format("%" PRId32 ":%s:%s\n", kind, sourceName.c_str(), text.c_str()));
}

// Unlike the other writers this one ignores kind and the source name: the first field is a fixed
// 4, so 10 and 20 give "4:10-20:text".
void ERR_CError::WriteRange(std::string& out, int32_t first, int32_t last, const std::string& text) {
    Emit(out, Format("%d:%" PRId32 "-%" PRId32 ":%s\n", 4, first, last, text.c_str()));
}

void ERR_CError::ReplaceTimeStamps(std::string& text) {
    // One reading serves both markers, so the two times in a text refer to the same moment.
    const int64_t now = Now();
    // The split mark moves only if the marker is present. With both marks at 1000, a split text at
    // 4000 shows 3 seconds; a text with both markers at 5500 then shows 1.5 seconds split and 4.5
    // in total.
    if (text.find("$$TSS$$") != std::string::npos) {
        ReplaceMarker(text, "$$TSS$$", now - g_splitMark);
        g_splitMark = now;
    }
    ReplaceMarker(text, "$$TSC$$", now - g_startMark);
}
