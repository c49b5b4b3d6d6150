#pragma once
// The power flow of the rung being read: contacts in series are ANDed into
// the current branch, parallel branches ("BST" ... "NXB" ... "BND") ORed.
// An empty expression stands for TRUE, the left rail.
#include <memory>
#include <string>
#include <vector>

struct LCPr0Exp_CLevel {
    std::string start;                  // where the level's branches begin
    std::vector<std::string> branches;  // the last one is the current branch
};

class LCPr0Exp_CRungStack {
public:
    // One level with start "" and one empty branch.
    void Reset();
    void Clear() { m_levels.clear(); }
    void AndTerm(const std::string& term);
    void TakeCurrent(std::string& out, bool clear);
    void SetCurrent(const std::string& text);
    void ClearCurrent() { SetCurrent(""); }
    void SetStart(const std::string& text);
    void StartBranch();
    // Opens a level for "BST"; 1 when the branch before it (in `out`) is an
    // expression that needs a temporary to become the new level's start.
    int OpenBranch(std::string& out);
    // Closes the innermost level for "BND": its branches ORed and ANDed into
    // the level around it.
    void CloseBranch();
    size_t Depth() const { return m_levels.size(); }

private:
    std::string& Current();
    std::vector<std::unique_ptr<LCPr0Exp_CLevel>> m_levels;
};
