#pragma once
// The ST lexer's process-wide state, shared by the lexer and the literal
// conversion (one ST text is read at a time).
#include <cstdint>
#include <string>

class cls_gclb0ctx;
class cls_gclb0smb;

struct GCST_LexerState {
    cls_gclb0ctx* ctx = nullptr;
    std::string input;
    size_t pos = 0;
    // Where the last character given out was read, and where the character
    // held back was read.
    size_t lastPos = 0;
    size_t pushPos = 0;
    int pushback = 0;
    bool inString = false;
    bool newline = false;
    int32_t token = -2;
    std::string text;
    // The last token text that was not a lone "-", and the token text just
    // before the current one.
    std::string prevText;
    std::string beforeText;
    char firstChar = 0;
    cls_gclb0smb* current = nullptr;
    cls_gclb0smb* remembered = nullptr;
    bool noUnknownCheck = false;
    bool inFbInit = false;
    // The current word was already reported.
    bool reported = false;
};

const GCST_LexerState& gcst0lex_State();
