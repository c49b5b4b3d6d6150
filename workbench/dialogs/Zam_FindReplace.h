#pragma once
// Find and replace across POUs: which POU source texts hold the searched
// text, and the walk over the POUs of a scope that hands each request to
// the POU's editor program.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whether `text` holds `find`: case-blind unless `matchCase`; with
// `wholeWord` the characters beside an occurrence are no letter, digit or
// '_'.
bool Zam_TextContains(const std::string& text, const std::string& find, bool matchCase, bool wholeWord);
// The same for a whole source file; a file that cannot be read holds nothing.
bool Zam_FileContains(const std::string& path, const std::string& find, bool matchCase, bool wholeWord);

// One POU that a walk may visit.
struct Zam_FindCandidate {
    int32_t ref = 0;
    int32_t language = 0;
    std::string path;  // its source file
};

// The request codes the editors take.
enum : int32_t { ZAM_FIND_NEXT = 1742, ZAM_FIND_REPLACE = 1743, ZAM_FIND_REPLACE_ALL = 1744 };
// Added to a request's code for the sender: the editor looks from the top
// of the POU, not from its selection (a find that went past the last POU).
inline constexpr int32_t ZAM_FIND_FROM_START = 0x10000;

class Zam_FindWalk {
public:
    // Sends one request to a POU's editor (opened first with `open`); 0 when
    // the text was not found there.
    using Sender = std::function<int32_t(const Zam_FindCandidate& pou, int32_t code, bool open)>;

    // A new list of candidates. `contextRef` is the POU the request came
    // from (0 for none): it becomes current and the walk goes on after it.
    void SetCandidates(std::vector<Zam_FindCandidate> candidates, int32_t contextRef);
    // Forgets the POU being searched and the one that comes next: the next
    // list starts from the POU of the request.
    void Forget() {
        m_current = -1;
        m_next = -1;
    }
    bool Empty() const { return m_candidates.empty(); }
    std::size_t Size() const { return m_candidates.size(); }
    // Runs one action; the POU whose request succeeded, or the one tried
    // first when none did; -1 for no candidate. `openOnCurrent` is the open
    // flag of a request to the POU that is current at the start.
    // A replace-all found nowhere opens the first POU tried with `openEditor`.
    int Action(int32_t code, const Sender& send, bool openOnCurrent,
               const std::function<void(const Zam_FindCandidate&)>& openEditor = {});
    int Current() const { return m_current; }
    // Whether the last find went past the last match of the candidates and
    // found again from the first one's top.
    bool Wrapped() const { return m_wrapped; }
    int Next() const { return m_next; }
    // The candidate being searched; null for none.
    const Zam_FindCandidate* CurrentCandidate() const {
        return m_current >= 0 && m_current < static_cast<int>(m_candidates.size())
                   ? &m_candidates[static_cast<size_t>(m_current)]
                   : nullptr;
    }
    // The candidate that comes next; null for none.
    const Zam_FindCandidate* NextCandidate() const {
        return m_next >= 0 && m_next < static_cast<int>(m_candidates.size()) ? &m_candidates[static_cast<size_t>(m_next)]
                                                                              : nullptr;
    }

private:
    std::vector<Zam_FindCandidate> m_candidates;
    int m_current = -1;  // index, -1 none
    int m_next = -1;
    bool m_wrapped = false;
};
