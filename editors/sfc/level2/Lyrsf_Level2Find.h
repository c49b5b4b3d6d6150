#pragma once
// Find and replace in the level-2 code of a chart: the action blocks of its
// steps and the conditions of its transitions, one section per block, in
// reading order (rows from the top, within a row from the left).
#include <string>
#include <vector>

class Lyrsf_CDoc;
class Lyrsf_CElt;
class Lyrsf_CVwCode;

class Lyrsf_CLevel2Find {
public:
    // True when `text` holds `pattern`: without match case both are
    // compared upper-cased; with whole word the characters around an
    // occurrence must not be ASCII letters or digits.
    static bool MatchText(const std::string& text, const std::string& pattern, bool matchCase, bool wholeWord);
    // `text` with every match of `pattern` replaced (the same rules).
    static std::string ReplaceEvery(const std::string& text, const std::string& pattern,
                                    const std::string& replacement, bool matchCase, bool wholeWord);
    // The steps and transitions of the chart in reading order.
    static std::vector<Lyrsf_CElt*> ReadingOrder(Lyrsf_CDoc& doc);

    // The next section that holds the pattern, from the element after the
    // one `view` shows (or after `from` when the view shows none), shown
    // in the view with its block current and the match selected in a text
    // block. Without wrap the search ends at the last element. False when
    // nothing was found.
    static bool FindNext(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, Lyrsf_CElt* from, const std::string& pattern,
                         bool matchCase, bool wholeWord, bool wrap);
    // Replace All over the whole chart; the number of sections changed. An
    // empty pattern only beeps (0).
    static int FindReplace(Lyrsf_CDoc& doc, const std::string& pattern, const std::string& replacement,
                           bool matchCase, bool wholeWord);
};
