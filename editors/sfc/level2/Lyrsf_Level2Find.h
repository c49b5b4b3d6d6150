#pragma once
// Find and replace in the level-2 code of a chart: the action blocks of its
// steps and the conditions of its transitions, one section per block, in
// reading order (rows from the top, within a row from the left).
#include <string>
#include <vector>

class Lyrsf_CDoc;
class Lyrsf_CElt;
class Lyrsf_CGXLd;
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
    // The first step or transition in reading order whose blocks' code
    // holds the pattern; null for none.
    static Lyrsf_CElt* FirstHolding(Lyrsf_CDoc& doc, const std::string& pattern, bool matchCase, bool wholeWord);

    // Find Next. `active`: the code view is the one the user works in;
    // its element is searched first, from its current section and
    // selection. Otherwise the walk starts with the element after `from`
    // (the chart's current element) in reading order, with the chart's
    // first element when `from` is null. Each further element
    // is shown in the view and searched from its first section; without
    // wrap the walk ends when it comes back to the chart's first element,
    // with wrap after one round. The section found becomes current and its
    // pane takes the focus, the match selected. False when nothing was
    // found (or Replace All came back to where it started).
    static bool FindNext(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, Lyrsf_CElt* from, const std::string& pattern,
                         bool matchCase, bool wholeWord, bool wrap, bool active = true);
    // The sections of the element the view shows, from its current section
    // (in Replace All's first call from section 0). A section other than
    // the current one, or any when the walk starts a section afresh, is
    // first matched as a whole; then the pane's own search runs from its
    // selection. True when a section holds a match.
    static bool FindInCodeSections(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, const std::string& pattern,
                                   bool matchCase, bool wholeWord);
    // Replace on the code view's current block. After a whole-section hit
    // every match of the section's text; otherwise in a text block the
    // selection when it is the pattern, in an LD block the first match in
    // the element the LD cell selected. True when something was replaced.
    static bool ReplaceCurrent(Lyrsf_CDoc& doc, Lyrsf_CVwCode& view, const std::string& pattern,
                               const std::string& replacement, bool matchCase, bool wholeWord);
    // The first match of the pattern in the text of the LD element under
    // the cell's selection (a variable, a rung comment or a label) replaced
    // and written back into the cell; false when nothing matched.
    static bool ReplaceInLdCell(const std::string& pattern, const std::string& replacement, bool matchCase,
                                bool wholeWord, Lyrsf_CGXLd& cell);
    // Replace All over the whole chart: Find Next with wrap and Replace
    // until the walk comes back to its first element. Through `view` (the
    // document's first code view when null); a document without code
    // views has its blocks' texts replaced directly. An empty pattern only
    // beeps (0); otherwise 1.
    static int FindReplace(Lyrsf_CDoc& doc, const std::string& pattern, const std::string& replacement,
                           bool matchCase, bool wholeWord, Lyrsf_CVwCode* view = nullptr, Lyrsf_CElt* from = nullptr,
                           bool active = true);
};
