#pragma once
// Reader of the lines of a graphic info block of an SFC source text (between
// "#info=" and "#end_info"): each line is cut into words at blanks and
// classified by its first word.
#include <string>

#include "shared/checks/StringSplitter.h"

class Lyrsf_CStrScan {
public:
    enum : int {
        LINE_NONE = 0,    // no complete line left
        LINE_FROM = 1,    // "FROM="
        LINE_TO = 2,      // "TO="
        LINE_COORD = 3,   // "COORD="
        LINE_CMT = 4,     // "CMT="
        LINE_OTHER = 10,  // any other first word (left in the list)
    };

    Lyrsf_CStrScan() = default;
    virtual ~Lyrsf_CStrScan() = default;

    void SetText(const std::string& text) { m_text = text; }
    const std::string& GetText() const { return m_text; }

    // Consumes the next non-empty line (ended by a line feed; a carriage
    // return stays part of it), appends its words to `words` and classifies
    // the first of them, which is taken off the list when it is a known
    // keyword. A last line without a line feed is never read: 0.
    int ScanLine(CStringList& words);

private:
    std::string m_text;
};
