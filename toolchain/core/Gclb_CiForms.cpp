// The text forms of CI instructions, written once: the writers and the CI
// reader both follow this table.
#include "toolchain/core/Gclb_Instruction.h"

const std::vector<GCLB_CiForm>& GCLB_CiForms() {
    static const std::vector<GCLB_CiForm> forms = {
        {CI_BOUNDCHK, "__BOUNDCHK {n1} {n2} {a3}\n"},
        {CI_A1, "{a1}:= {o}{a2}\n"},
        {CI_A2, "{a1}:= {a2}{o}{a3}\n"},
        {CI_A3, "{a1}:= {a2}\n"},
        {CI_STATUS, "{a1}:= _CALL GSTATUS {a2} {a3}\n"},
        {CI_A4, "{a1}:= _CALL {a2}\n"},
        {CI_A4, "{a1}:= _CALL_IEC_SFC_FB\n", false, true},
        {13, "{a1}:= {g} {a2} {a3}\n", true},
        {CI_A5, "{a1}:= {a2}[ {a3}]\n"},
        {CI_A6, "{a1}[ {a2}] := {a3}\n"},
        {CI_C2, "_IF _NOT {a1}_GOTO {l2}\n"},
        {CI_C1, "_IF {a1}_GOTO {l2}\n"},
        {CI_I1, "_GOTO {l1}\n"},
        {CI_I2, "_RET\n"},
        {CI_PUSHCSTK, "_PUSH_CSTK\n"},
        {CI_POPCSTK, "_POP_CSTK\n"},
        {CI_P1, "_PUSH_PAR {a1}\n"},
        {CI_LINEMARK, "_STEP 2 0 {n2}\n"},
        {CI_L1, "{l1}: \n"},
    };
    return forms;
}

std::vector<std::string> GCLB_FormWords(const GCLB_CiForm& form) {
    std::string text;
    for (const char* p = form.text; *p; ++p) {
        text += *p;
        // A placeholder is always a word of its own.
        if (*p == '}') text += ' ';
    }
    return GCLB_SplitWords(text);
}

std::vector<std::string> GCLB_SplitWords(const std::string& line) {
    std::vector<std::string> words;
    GCLB_SplitWordsInto(line, words);
    return words;
}

void GCLB_SplitWordsInto(const std::string& line, std::vector<std::string>& words) {
    // Each word is assigned to a string of the list where there is one, so a
    // list used from line to line keeps its buffers.
    auto separates = [](char c) { return c == ' ' || c == '\n'; };
    size_t count = 0;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && separates(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !separates(line[i])) ++i;
        if (i == start) continue;
        if (count < words.size())
            words[count].assign(line, start, i - start);
        else
            words.emplace_back(line, start, i - start);
        ++count;
    }
    words.resize(count);
}
