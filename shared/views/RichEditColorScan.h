#pragma once
// The colouring rules of IL and ST text, without a window: one line (or any
// range) is cut into runs, each in one of the five character formats.
#include <QString>
#include <QStringView>
#include <vector>

namespace richedit {

enum class ColorKind { Default, Keyword, Comment, Number, String };

struct ColorRun {
    int start = 0;
    int length = 0;
    ColorKind kind = ColorKind::Default;
};

struct ColorScan {
    std::vector<ColorRun> runs;  // cover the text from left to right, no gaps
    bool endsInComment = false;  // a comment is still open at the end
};

// The keyword lists: a comma at both ends and between the words, upper case.
extern const char* const kKeywordsIL;
extern const char* const kKeywordsST;

// Cuts `text` into runs. `startsInComment`: the text continues a comment
// opened before it. `keywords` is a list as above.
ColorScan ScanColors(QStringView text, bool startsInComment, const QString& keywords);

// The kind of each character of `text` (one entry per character), for tests
// and for callers that want a character's colour.
std::vector<ColorKind> KindsOf(const ColorScan& scan, int length);

}  // namespace richedit
