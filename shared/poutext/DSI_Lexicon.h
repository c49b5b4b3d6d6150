#pragma once
// The lexicon of POU source text: words are cut at blanks and at the
// delimiters ; : , ( ) [ ]; "#", "=", "." and the apostrophe are word
// characters, so "#info=" and T#5s are single words. There are no comments.
#include "shared/grammar/QzPa0Lex.h"

class DSI_CLexicon : public QzPa0Lex_CLexicon {
public:
    DSI_CLexicon();
    ~DSI_CLexicon() override;
};
