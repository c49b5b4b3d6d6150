#pragma once
// File helpers of the generation-3 writers: every file they write is text
// with CR LF line ends, written whole after the old file was deleted.
#include <string>
#include <string_view>
#include <vector>

// Creates the folder when it does not exist (one level); otherwise deletes
// every file of the folder whose name matches `pattern` ("*" and "?",
// letter case ignored). A leading separator of the pattern is dropped.
void ClearFolderFiles(const std::string& folder, const std::string& pattern);

// Whether `name` matches the pattern ("*" any run, "?" one character),
// letter case ignored.
bool Vmo3_MatchPattern(std::string_view pattern, std::string_view name);

// The lines of a text file without their line ends (CR dropped), a line
// longer than `maxLine` characters given as several lines; false when the
// file cannot be read.
bool Vmo3_ReadLines(const std::string& path, std::vector<std::string>& lines, size_t maxLine);

// Writes `text` to `path` anew, every LF as CR LF (a CR already in front of
// an LF is kept as it is); false when the file cannot be written whole.
bool Vmo3_WriteText(const std::string& path, std::string_view text);

// `text` with every LF as CR LF.
std::string Vmo3_CrLf(std::string_view text);

// Upper-case copy (ASCII).
std::string Vmo3_Upper(std::string_view text);

// Replaces every occurrence of `name` (letter case ignored) by `replacement`.
std::string Vmo3_ReplaceNoCase(const std::string& line, std::string_view name,
                               std::string_view replacement);

inline bool Vmo3_StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
inline bool Vmo3_EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Rewrites the text of every comment "(*X*)" of the line with `map`; the
// text after an unclosed "(*" is copied.
template <class Map>
std::string Vmo3_MapComments(const std::string& line, Map map) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t open = line.find("(*", from);
        if (open == std::string::npos) break;
        const size_t close = line.find("*)", open + 2);
        if (close == std::string::npos) break;
        out.append(line, from, open + 2 - from);
        out += map(line.substr(open + 2, close - open - 2));
        out += "*)";
        from = close + 2;
    }
    out.append(line, from, std::string::npos);
    return out;
}
