#pragma once
// Small questions about names in SFC chart texts: the leading name of a text,
// a name followed by an IEC comment, default step ("S12") and transition
// ("T3") names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Lyrsf_CFilter {
public:
    // 1 for 'a'..'z', 2 for 'A'..'Z', 3 for '0'..'9' and '_', 0 otherwise.
    static int GetCharClass(char c);
    // 1 for a blank or a tab.
    static int IsBlank(char c);
    // First position at or after `pos` that is not a blank or tab (or the end).
    static size_t SkipBlanks(std::string_view text, size_t pos = 0);
    // 1 when the text at `pos` starts with "(*" (resp. "*)").
    static int IsCommentOpen(std::string_view text, size_t pos = 0);
    static int IsCommentClose(std::string_view text, size_t pos = 0);

    // The run of name characters after leading blanks ("" when none).
    static std::string GetLeadingName(const std::string& text);
    // "name" or "name (* comment *)" with blanks around: 1 when the text has
    // that form. Outputs are cleared first and keep what was collected.
    static int SplitNameComment(std::string_view text, std::string& name, std::string& comment);

    // "S" or "s" followed by digits up to the end, a blank or "(".
    static int IsStepName(const std::string& text);
    // The same with "T" or "t".
    static int IsTransitionName(const std::string& text);
    // The decimal number after the first character (0 when none).
    static int32_t GetNameNumber(const std::string& text);

private:
    static int IsDefaultName(const std::string& text, char upper, char lower);
};
