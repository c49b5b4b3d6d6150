/*
 * Builds the boolean expression of a rung as text while its elements are read. The last branch of
 * the last level takes each new term. OpenBranch moves the expression so far into a new level,
 * StartBranch begins a branch from that start, and CloseBranch folds the branches back into one
 * term. A newly opened level has no branch, so StartBranch must follow, after SetStart when a
 * temporary was needed.
 */
#include "toolchain/ladder/LCPr_RungStack.h"

namespace {

bool HasWord(const std::string& text, const char* word) {
    // The blanks keep operators apart from names: "A AND B" contains the word AND, "BAND" does
    // not.
    return text.find(std::string(" ") + word + " ") != std::string::npos;
}

}  // namespace

void LCPr0Exp_CRungStack::Reset() {
    m_levels.clear();
    m_levels.push_back(std::make_unique<LCPr0Exp_CLevel>());
    m_levels.back()->branches.emplace_back();
}

std::string& LCPr0Exp_CRungStack::Current() {
    if (m_levels.empty()) Reset();
    LCPr0Exp_CLevel& level = *m_levels.back();
    if (level.branches.empty()) level.branches.emplace_back();
    return level.branches.back();
}

void LCPr0Exp_CRungStack::AndTerm(const std::string& term) {
    std::string& current = Current();
    // Terms are joined without brackets, so a caller has to bracket an OR before passing it in.
    current = current.empty() ? term : current + " AND " + term;
}

void LCPr0Exp_CRungStack::TakeCurrent(std::string& out, bool clear) {
    std::string& current = Current();
    out = current;
    if (clear) current.clear();
}

void LCPr0Exp_CRungStack::SetCurrent(const std::string& text) { Current() = text; }

void LCPr0Exp_CRungStack::SetStart(const std::string& text) {
    if (m_levels.empty()) Reset();
    m_levels.back()->start = text;
}

void LCPr0Exp_CRungStack::StartBranch() {
    if (m_levels.empty()) Reset();
    m_levels.back()->branches.push_back(m_levels.back()->start);
}

int LCPr0Exp_CRungStack::OpenBranch(std::string& out) {
    LCPr0Exp_CLevel* outer = m_levels.empty() ? nullptr : m_levels.back().get();
    auto level = std::make_unique<LCPr0Exp_CLevel>();
    int result = 0;
    if (outer) {
        if (outer->branches.empty()) outer->branches.emplace_back();
        out = outer->branches.back();
        // A blank marks an expression: "A AND B" gives 1 and leaves the start for the caller to
        // set, while a plain "A" becomes the start itself.
        if (out.find(' ') != std::string::npos) {
            result = 1;
        } else {
            level->start = out;
        }
        // The start carries this expression into the branches; left here as well, it would be
        // ANDed a second time on closing.
        outer->branches.back().clear();
    }
    m_levels.push_back(std::move(level));
    return result;
}

void LCPr0Exp_CRungStack::CloseBranch() {
    if (m_levels.empty()) return;
    std::string text;
    const std::vector<std::string>& branches = m_levels.back()->branches;
    for (size_t i = 0; i < branches.size(); ++i) {
        const std::string& branch = branches[i];
        if (branch.empty()) {
            // An empty branch conducts: the whole OR is TRUE.
            text.clear();
            break;
        }
        text += HasWord(branch, "AND") ? "(" + branch + ")" : branch;
        if (i + 1 < branches.size() && !branches[i + 1].empty()) text += " OR ";
    }
    // Popped first, so that AndTerm writes to the surrounding level. Branches "A" and "B AND C"
    // arrive there as "(A OR (B AND C))".
    m_levels.pop_back();
    if (text.empty()) return;
    AndTerm(HasWord(text, "AND") || HasWord(text, "OR") ? "(" + text + ")" : text);
}
