#pragma once
// The defined-words substitution cls_gctr0dfw: before a POU text (ST, IL or
// FBD) is compiled, every defined word of the project that stands in it as a
// whole word, outside string literals and comments, is replaced by its text.
//
// Takes: the text and the project's map of defined words (the word in upper
// case and its replacement, DDI_DefinedWordMap). Leaves: the text with each
// word replaced in one pass from left to right. Matching ignores case; the
// replacement goes in exactly as stored and is never scanned again, so a
// word whose replacement is itself a defined word is replaced once, whatever
// the order of the map. A word is a run of letters, digits and the characters
// _ . # % " ' ; so MAXLEN2, X_MAXLEN, A.MAXLEN and #MAXLEN are other words.
// Comments do not nest: the first "*)" ends a comment.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include <string>

class cls_gctr0dfw {
public:
    cls_gctr0dfw() = default;
    virtual ~cls_gctr0dfw() = default;

    void Substitute(std::string& text, const DDI_DefinedWordMap& words) const;

    // 1 for a character that separates words, else 0.
    static int IsSeparator(unsigned char c);
    // The position of the quote that closes the literal whose text begins
    // `rest` (after the opening quote); "$" escapes the character after it.
    // A literal without closing quote runs to the end: length - 1.
    static size_t FindStringEnd(const std::string& rest);
};
