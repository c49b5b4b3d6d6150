// The CI text reader: one line of a POU's CI file into one instruction.
//
// Takes: the context's current output file (the CI file, opened for
// reading), its symbol, label and CI operator tables. Leaves: the filled
// instruction, or a compile error naming the file and the line for a line
// that is no instruction. Needs before: the CI file written by the front end
// in the forms of Gclb_CiForms.cpp.
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Tov_Messages.h"
#include "toolchain/core/Tov_ThreadLocal.h"

#include <array>
#include <cerrno>
#include <cstdlib>

namespace {

bool ReadNumber(const std::string& word, int32_t& value) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

enum class Match { Yes, SymbolMissing, No };

// The words of each form, split once, and whether the form starts with a
// symbol.
struct FormPattern {
    std::vector<std::string> words;
    bool startsWithSymbol = false;
};

// The patterns of the forms, in the order of the forms.
const std::vector<FormPattern>& FormPatterns() {
    static const std::vector<FormPattern> patterns = [] {
        std::vector<FormPattern> made;
        for (const GCLB_CiForm& form : GCLB_CiForms()) {
            FormPattern pattern{GCLB_FormWords(form)};
            pattern.startsWithSymbol = !pattern.words.empty() && pattern.words.front() == "{a1}";
            made.push_back(std::move(pattern));
        }
        return made;
    }();
    return patterns;
}

// The places of the forms of `count` words in the order of the forms: a
// line is matched only against the forms of its own length.
const std::vector<size_t>& FormsOfLength(size_t count) {
    static const std::vector<std::vector<size_t>> byLength = [] {
        std::vector<std::vector<size_t>> made;
        const std::vector<FormPattern>& patterns = FormPatterns();
        for (size_t f = 0; f < patterns.size(); ++f) {
            const size_t length = patterns[f].words.size();
            if (made.size() <= length) made.resize(length + 1);
            made[length].push_back(f);
        }
        return made;
    }();
    static const std::vector<size_t> none;
    return count < byLength.size() ? byLength[count] : none;
}

// The symbol the first word of a line names, looked up once per line.
struct FirstWord {
    bool isSymbol = false;
    int32_t number = -1;
};

// Matches the words against one form (`pattern` its words); fills the
// instruction only on a match.
Match MatchForm(cls_gclb0ctx& ctx, const GCLB_CiForm& form, const std::vector<std::string>& pattern,
                const std::vector<std::string>& words, const FirstWord& first, cls_gclb0cin& ins) {
    if (pattern.size() != words.size()) return Match::No;
    cls_gclb0tsy* symbols = ctx.GetSymbolTable();
    cls_gclb0tsy* operators = ctx.GetCiOperatorTable();
    int32_t args[3] = {-1, -1, -1};
    int32_t oper = -1;
    int32_t code = form.code;
    // The label words, met before the line is known to match (a form has
    // two at most).
    std::array<std::pair<int, const std::string*>, 3> labels;
    size_t labelCount = 0;
    bool symbolMissing = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& p = pattern[i];
        const std::string& w = words[i];
        if (p.front() != '{') {
            if (p != w) return Match::No;
            continue;
        }
        const int slot = p.size() > 3 ? p[2] - '1' : 0;
        switch (p[1]) {
        case 'a': {
            int32_t n = -1;
            if (i == 0) {
                n = first.number;
                if (!first.isSymbol) symbolMissing = true;
            } else if (!symbols || !symbols->Find(w, n, true)) {
                symbolMissing = true;
            }
            args[slot] = n;
            break;
        }
        case 'l':
            if (labelCount == labels.size()) return Match::No;
            labels[labelCount++] = {slot, &w};
            break;
        case 'n':
            if (!ReadNumber(w, args[slot])) return Match::No;
            break;
        case 'o':
            oper = operators ? operators->OperatorNumber(w) : -1;
            if (oper < 0) return Match::No;
            break;
        case 'g':
            code = cls_gclb0cin::GetSfcActionCode(w);
            if (code == 0 || code == CI_STATUS) return Match::No;
            break;
        }
    }
    if (symbolMissing) return Match::SymbolMissing;
    cls_gclb0tsy* labelTable = ctx.GetLabelTable();
    for (size_t k = 0; k < labelCount; ++k) {
        const auto& [slot, word] = labels[k];
        const int32_t n = labelTable ? labelTable->AddLabel(word) : -1;
        if (n < 0) return Match::No;
        args[slot] = n;
        if (code == CI_L1) args[1] = labelTable->GetAt(n)->GetMark();
    }
    if (code == CI_LINEMARK) args[0] = 0;
    ins._m_ucCodeCi = static_cast<uint8_t>(code);
    ins._m_lArg1 = args[0];
    ins._m_lArg2 = args[1];
    ins._m_lArg3 = args[2];
    ins._m_lOper = oper;
    return Match::Yes;
}

}  // namespace

int ReadCiLine(cls_gclb0ctx& ctx, cls_gclb0cin& instruction, int32_t& lineNumber) {
    // The line and its words keep their buffers from one line to the next
    // (fetched from the thread's storage once a line).
    struct Room {
        std::string line;
        std::vector<std::string> words;
    };
    TOV_INITIAL_EXEC thread_local Room room;
    std::string& line = room.line;
    std::vector<std::string>& words = room.words;
    words.clear();
    while (words.empty()) {
        if (!ctx.Out().ReadLine(line)) return 1;
        ++lineNumber;
        GCLB_SplitWordsInto(line, words);
    }
    cls_gclb0tsy* symbols = ctx.GetSymbolTable();
    FirstWord first;
    first.isSymbol = symbols && symbols->Find(words[0], first.number, true);
    bool symbolMissing = false;
    const std::vector<GCLB_CiForm>& forms = GCLB_CiForms();
    const std::vector<FormPattern>& patterns = FormPatterns();
    for (const size_t f : FormsOfLength(words.size())) {
        const FormPattern& pattern = patterns[f];
        if (first.isSymbol && !pattern.startsWithSymbol) continue;
        const Match m = MatchForm(ctx, forms[f], pattern.words, words, first, instruction);
        if (m == Match::Yes) return 0;
        symbolMissing = symbolMissing || m == Match::SymbolMissing;
    }
    const int32_t number = symbolMissing ? tov_msg::CI_SYMBOL_MISSING : tov_msg::CI_LINE_MALFORMED;
    ctx.ReportError(tov_msg::MODULE_COMPILER, number, ctx.Out().GetPath() + "(" + std::to_string(lineNumber) + ")", TOV_NO_LINE);
    return 2;
}
