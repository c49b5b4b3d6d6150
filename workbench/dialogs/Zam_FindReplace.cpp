/*
 * Searches POU texts and steps a find or replace request through a list of candidates. The text
 * search compares lowercase copies first and then checks case and word borders on the original.
 * The walk keeps a current and a next index between calls, so SetCandidates has to come before
 * Action, and each Action resumes where the last one stopped.
 */
#include "workbench/dialogs/Zam_FindReplace.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool Zam_TextContains(const std::string& text, const std::string& find, bool matchCase, bool wholeWord) {
    if (find.empty() || find.size() > text.size()) return false;
    const std::string lowText = Lower(text);
    // Lowering works byte for byte and keeps the length, so a position found in the lowered text
    // is valid in the original too.
    const std::string lowFind = Lower(find);
    const std::boyer_moore_horspool_searcher searcher(lowFind.begin(), lowFind.end());
    auto from = lowText.begin();
    while (true) {
        const auto hit = std::search(from, lowText.end(), searcher);
        if (hit == lowText.end()) return false;
        const std::size_t at = static_cast<std::size_t>(hit - lowText.begin());
        const std::size_t end = at + find.size();
        const bool sameCase = !matchCase || text.compare(at, find.size(), find) == 0;
        // A text edge counts as a border. Finding "cat" in "concat cat" rejects the hit at 3,
        // which follows an 'n', and accepts the one at 7.
        const bool word = !wholeWord || ((at == 0 || !IsWordChar(text[at - 1])) &&
                                         (end >= text.size() || !IsWordChar(text[end])));
        if (sameCase && word) return true;
        from = lowText.begin() + static_cast<std::ptrdiff_t>(end);
    }
}

bool Zam_FileContains(const std::string& path, const std::string& find, bool matchCase, bool wholeWord) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return Zam_TextContains(text.str(), find, matchCase, wholeWord);
}

void Zam_FindWalk::SetCandidates(std::vector<Zam_FindCandidate> candidates, int32_t contextRef) {
    m_candidates = std::move(candidates);
    m_current = -1;
    m_next = m_candidates.empty() ? -1 : 0;
    for (std::size_t i = 0; contextRef > 0 && i < m_candidates.size(); ++i) {
        if (m_candidates[i].ref != contextRef) continue;
        m_current = static_cast<int>(i);
        // When the request came from the last candidate there is no next one yet; Action then goes
        // on from index 0.
        m_next = i + 1 < m_candidates.size() ? static_cast<int>(i + 1) : -1;
        break;
    }
}

int Zam_FindWalk::Action(int32_t code, const Sender& send, bool openOnCurrent,
                         const std::function<void(const Zam_FindCandidate&)>& openEditor) {
    const int count = static_cast<int>(m_candidates.size());
    m_wrapped = false;
    int first = -1;
    // With three candidates, current 1 and next 2, failing requests go to 1, 2 and 0, so each is
    // tried once.
    for (int step = 0; step < count; ++step) {
        int target = -1;
        bool open = true;
        if (m_current >= 0) {
            target = m_current;
            open = openOnCurrent;
            if (m_next < 0) m_next = 0;
        } else if (m_next >= 0) {
            target = m_current = m_next;
            m_next = m_next + 1 < count ? m_next + 1 : 0;
        } else {
            m_next = 0;
        }
        if (target >= 0) {
            if (first < 0) first = target;
            if (send(m_candidates[target], code, open)) return target;
            m_current = -1;
        }
    }
    // Found nowhere after the selection: a find goes round, from the top of
    // the first candidate on (each one opened), and says so; a replace-all
    // opens the first POU tried.
    if (first >= 0 && code == ZAM_FIND_NEXT) {
        for (int target = 0; target < count; ++target) {
            // The flag lies above the request codes: 1742 | 0x10000 is 67278, and the sender can
            // separate both again.
            if (!send(m_candidates[target], code | ZAM_FIND_FROM_START, true)) continue;
            m_current = target;
            m_next = target + 1 < count ? target + 1 : 0;
            m_wrapped = true;
            return target;
        }
    }
    if (first >= 0) {
        if (code == ZAM_FIND_REPLACE_ALL && openEditor) openEditor(m_candidates[first]);
        // After a failure the first one tried becomes current, so the next request starts there.
        // The index returned does not tell success from failure.
        m_current = first;
    }
    return first;
}
