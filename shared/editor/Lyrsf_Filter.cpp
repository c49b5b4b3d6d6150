#include "shared/editor/Lyrsf_Filter.h"

int Lyrsf_CFilter::GetCharClass(char c) {
    if (c >= 'a' && c <= 'z') return 1;
    if (c >= 'A' && c <= 'Z') return 2;
    if ((c >= '0' && c <= '9') || c == '_') return 3;
    return 0;
}

int Lyrsf_CFilter::IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t Lyrsf_CFilter::SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos < text.size() ? pos : text.size();
}

int Lyrsf_CFilter::IsCommentOpen(std::string_view text, size_t pos) {
    return pos + 1 < text.size() && text[pos] == '(' && text[pos + 1] == '*';
}

int Lyrsf_CFilter::IsCommentClose(std::string_view text, size_t pos) {
    return pos + 1 < text.size() && text[pos] == '*' && text[pos + 1] == ')';
}

std::string Lyrsf_CFilter::GetLeadingName(const std::string& text) {
    if (text.empty()) return text;
    const size_t start = SkipBlanks(text);
    size_t end = start;
    while (end < text.size() && GetCharClass(text[end]) != 0) ++end;
    return text.substr(start, end - start);
}

int Lyrsf_CFilter::SplitNameComment(std::string_view text, std::string& name, std::string& comment) {
    name.clear();
    comment.clear();
    size_t p = SkipBlanks(text);
    if (p >= text.size() || GetCharClass(text[p]) == 0) return 0;
    const size_t nameStart = p;
    while (p < text.size() && GetCharClass(text[p]) != 0) ++p;
    name.assign(text.substr(nameStart, p - nameStart));
    p = SkipBlanks(text, p);
    if (p >= text.size()) return 1;
    if (!IsCommentOpen(text, p)) return 0;
    const size_t commentStart = p;
    size_t q = p + 2;
    while (q < text.size() && !IsCommentClose(text, q)) ++q;
    if (q >= text.size()) {
        comment.assign(text.substr(commentStart));
        return 0;
    }
    comment.assign(text.substr(commentStart, q + 2 - commentStart));
    return SkipBlanks(text, q + 2) >= text.size() ? 1 : 0;
}

int Lyrsf_CFilter::IsDefaultName(const std::string& text, char upper, char lower) {
    if (text.size() <= 1 || (text[0] != upper && text[0] != lower)) return 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '(') return 1;
        if (c < '0' || c > '9') return 0;
    }
    return 1;
}

int Lyrsf_CFilter::IsStepName(const std::string& text) { return IsDefaultName(text, 'S', 's'); }

int Lyrsf_CFilter::IsTransitionName(const std::string& text) { return IsDefaultName(text, 'T', 't'); }

int32_t Lyrsf_CFilter::GetNameNumber(const std::string& text) {
    if (text.size() < 2) return 0;
    int64_t value = 0;
    for (size_t i = 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) return INT32_MAX;  // saturate rather than wrap
    }
    return static_cast<int32_t>(value);
}
