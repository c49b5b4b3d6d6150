#include "toolchain/compiler/Gctr_DefinedWords.h"

#include "platform/text/Text.h"

#include <unordered_map>

namespace {

using WordIndex = std::unordered_map<std::string, const std::string*>;

std::string Upper(std::string_view text) { return plat::text::ToUpperAscii(std::string(text)); }

// The position after the literal that opens at `open`: after its closing
// quote, or the end of the text.
size_t LiteralEnd(const std::string& text, size_t open) {
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '$')
            ++i;  // the escaped character, a quote included
        else if (text[i] == '\'') return i + 1;
    }
    return text.size();
}

// The replacement of every word, by the word the value object holds.
WordIndex IndexWords(const DDI_DefinedWordMap& words) {
    WordIndex index;
    for (const auto& [key, word] : words)
        if (!word.m_strName.empty()) index.emplace(Upper(word.m_strName), &word.m_strText);
    return index;
}

}  // namespace

int cls_gctr0dfw::IsSeparator(unsigned char c) {
    if (c >= 0x80) return 1;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 0;
    switch (c) {
    case '"': case '\'': case '#': case '%': case '.': case '_': return 0;
    default: return 1;
    }
}

size_t cls_gctr0dfw::FindStringEnd(const std::string& rest) {
    // The same scan as from an opening quote placed before the text.
    if (rest.empty()) return 0;
    const size_t end = LiteralEnd("'" + rest, 0);
    return end - 2;
}

void cls_gctr0dfw::Substitute(std::string& text, const DDI_DefinedWordMap& words) const {
    if (words.empty() || text.empty()) return;
    const WordIndex index = IndexWords(words);
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '(' && i + 1 < n && text[i + 1] == '*') {
            // A comment up to the first "*)"; one left open runs to the end.
            const size_t close = text.find("*)", i + 2);
            const size_t end = close == std::string::npos ? n : close + 2;
            out.append(text, i, end - i);
            i = end;
        } else if (c == '\'') {
            const size_t end = LiteralEnd(text, i);
            out.append(text, i, end - i);
            i = end;
        } else if (IsSeparator(static_cast<unsigned char>(c))) {
            out.push_back(c);
            ++i;
        } else {
            // A word: the run of non-separators up to a separator or a quote
            // (which opens a literal).
            size_t end = i + 1;
            while (end < n && text[end] != '\'' && !IsSeparator(static_cast<unsigned char>(text[end]))) ++end;
            const std::string_view word(text.data() + i, end - i);
            const auto found = index.find(Upper(word));
            if (found != index.end())
                out += *found->second;
            else
                out.append(word);
            i = end;
        }
    }
    text = std::move(out);
}
