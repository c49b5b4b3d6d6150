#pragma once
// The lines of the check a program runs before each debug session
// (Tov_DoesProjectNeedRecompilation). The check names the project's error
// list in one line (message 21 of the build library) at every run; a user
// reads it once: each error list is told once for the life of the
// program that checks, the check's other lines always.
#include <mutex>
#include <set>
#include <string>

#include "toolchain/controller/Tov_BuildObserver.h"

class Tov_CCheckLines {
public:
    // Whether `line` of a check is shown: false for an error-list line
    // already shown once.
    bool Show(const Tov_OutputLine& line);

private:
    std::mutex m_mutex;
    std::set<std::string> m_shownErrorLists;
};

// The observer of one check: it hands the lines `lines` lets through, and
// every end and state notice, to `target` (which may be nullptr).
class Tov_CCheckObserver : public Tov_IBuildObserver {
public:
    Tov_CCheckObserver(Tov_IBuildObserver* target, Tov_CCheckLines& lines) : m_pTarget(target), m_lines(lines) {}

    void OnOutputLine(const Tov_OutputLine& line) override;
    void OnBuildEnd(uint32_t message, uint32_t counts) override;
    void OnStateChange(const CCompilationInformation& info) override;

private:
    Tov_IBuildObserver* m_pTarget;
    Tov_CCheckLines& m_lines;
};
