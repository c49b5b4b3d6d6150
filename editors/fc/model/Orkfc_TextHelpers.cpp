/*
 * Cuts one text line into fields with plain string searches. The item-reference reader chains the
 * others: it matches a kind word, takes what lies before the comma and converts that to a number.
 * The cutting functions treat a missing separator as a normal case, not an error.
 */
#include "editors/fc/model/Orkfc_TextHelpers.h"

#include <algorithm>
#include <climits>

int32_t Orkfc_ToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // The cap is one above INT32_MAX so that a negated value can still reach INT32_MIN
        // exactly. Capping inside the loop keeps any number of digits from overflowing v.
        if (v > int64_t(INT32_MAX) + 1) v = int64_t(INT32_MAX) + 1;  // saturate
    }
    if (negative) v = -v;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t Orkfc_SplitItemRef(const std::string& text, std::string& kind) {
    static const char* const kinds[] = {"BEGIN", "END", "S", "P", "D", "C", "J", "U", "T"};
    for (const char* k : kinds) {
        std::string word(k);
        // Only the start of the text is compared, so "BEGIN" without digits gives 0, not -1.
        if (text.compare(0, word.size(), word) == 0) {
            kind = word;
            return Orkfc_ToInt(Orkfc_TextBefore(text.substr(word.size()), ','));
        }
    }
    return -1;
}

int32_t Orkfc_SplitItemRef(const std::string& text) {
    std::string kind;
    return Orkfc_SplitItemRef(text, kind);
}

std::string Orkfc_TextBefore(const std::string& text, char separator) {
    size_t p = text.find(separator);
    return p == std::string::npos ? text : text.substr(0, p);
}

std::string Orkfc_TextAfter(const std::string& text, char separator) {
    size_t p = text.find(separator);
    return p == std::string::npos ? text : text.substr(p + 1);
}

int Orkfc_SplitAtSeparator(std::string& text, std::string& rest, char separator) {
    return Orkfc_SplitAtText(text, rest, std::string(1, separator));
}

int Orkfc_SplitAtText(std::string& text, std::string& rest, const std::string& separator) {
    // find would report an empty separator at position 0, so it is treated as absent.
    size_t p = separator.empty() ? std::string::npos : text.find(separator);
    if (p == std::string::npos) {
        rest.clear();
        return 0;
    }
    // Copy the tail first, since the erase below discards it.
    rest = text.substr(p + separator.size());
    text.erase(p);
    return 1;
}

void Orkfc_RemoveBlanksAndQuotes(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\''; }), text.end());
}
