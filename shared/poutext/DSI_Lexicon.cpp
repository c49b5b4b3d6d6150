/*
 * Fills the word tables for scanning POU text, all in the constructor, so a finished lexicon can
 * be passed as const to DSI_ReadPouText.
 */
#include "shared/poutext/DSI_Lexicon.h"

DSI_CLexicon::DSI_CLexicon() {
    // The seven delimiters stand here and again in PutDelimiters, so changing one means editing
    // both calls.
    PutKeywords({"PROGRAM",
                 "END_PROGRAM",
                 "FUNCTION",
                 "END_FUNCTION",
                 "FUNCTION_BLOCK",
                 "END_FUNCTION_BLOCK",
                 "INITIAL_STEP",
                 "STEP",
                 "END_STEP",
                 "TRANSITION",
                 "END_TRANSITION",
                 "FROM",
                 "TO",
                 "ACTION",
                 "END_ACTION",
                 "#info=",
                 "#end_info",
                 ";",
                 ":",
                 ",",
                 "(",
                 ")",
                 "[",
                 "]",
                 "N",
                 "R",
                 "S",
                 "P",
                 "P0",
                 "P1",
                 "L",
                 "D",
                 "SD",
                 "DS",
                 "SL"});
    // A carriage return is listed only as part of \r\n; a lone one is not a blank here.
    PutBlanks({" ", "\r\n", "\n", "\t"});
    PutDelimiters({";", ":", ",", "(", ")", "[", "]"});
}

DSI_CLexicon::~DSI_CLexicon() = default;
