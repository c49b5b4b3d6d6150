#pragma once
// Reading one opened POU source into a semantic pass: the steps every user
// of the reader shares once the file is open.
//
// 1. Scan the file with the reader's lexicon (blanks dropped, no comments).
//    A control byte in the text refuses it with a message at its position.
// 2. When asked, check the text against the grammar (DSI_CProject). A refused
//    text gives one message: the first syntax error a rule reported, or,
//    when the grammar failed without one, the token where it stopped.
// 3. Run the semantic pass over the same tokens, reading code lines from the
//    file; errors of a flow chart go to the sink and the pass's error count.
// The file stays open; the caller closes it.
#include <cstdint>

#include "shared/poutext/DSI_CreateList.h"
#include "shared/poutext/DSI_Lexicon.h"

enum : int32_t {
    DSI_READ_DONE = 0,
    DSI_READ_NOT_OPENED = 1,
    DSI_READ_REFUSED = 2,
};

// Token counts: the build and the browser allow 10000 tokens, the editors 1000.
inline constexpr uint16_t DSI_MAX_TOKENS_BUILD = 10000;
inline constexpr uint16_t DSI_MAX_TOKENS_EDITOR = 1000;

int32_t DSI_ReadPouText(QzC_CCryptFile& file, const DSI_CLexicon& lexicon, DSI_CCreateList& pass,
                        DSI_IMessageSink* sink, uint16_t maxTokens, bool checkGrammar);
