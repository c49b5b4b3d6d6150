#pragma once
// The state of one ST compile (GCST_CCompileState): the lexer's, shared by
// the lexer and the literal conversion, the statement list's and the C
// generator the statements drive. The compile owns it and binds it to its
// thread while it runs (GCST_CCompileScope); the front end's functions
// reach the bound one, so ST compiles on other threads have their own.
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Tov_Binding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0ctx;
class cls_gclb0smb;
class gcsc0scc_CScc;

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

// C mode: a loop or CASE statement around an EXIT (the statement list).
struct GCST_CLoop {
    int32_t exitLabel = -1;
    int32_t switches = 0;
    bool jumped = false;
};

class GCST_CCompileState {
public:
    GCST_CCompileState();
    ~GCST_CCompileState();
    GCST_CCompileState(const GCST_CCompileState&) = delete;
    GCST_CCompileState& operator=(const GCST_CCompileState&) = delete;

    GCST_LexerState lex;
    // The symbol an unknown word and the end stand for.
    std::unique_ptr<cls_gclb0smb> placeholder;
    // Whether temporaries are handed back after each statement.
    bool releaseTemps = true;
    // C mode: the loops and CASE statements around the current statement.
    std::vector<GCST_CLoop> loops;
    // C mode: the C source generator of the compile.
    std::unique_ptr<gcsc0scc_CScc> generator;
    // The CI writer of a context that has none.
    cls_gclb0cin plainWriter;
};

using GCST_CCompileScope = Tov_CBinding<GCST_CCompileState>;

// The compile bound to the calling thread.
GCST_CCompileState& gcst0lex_Compile();
const GCST_LexerState& gcst0lex_State();
