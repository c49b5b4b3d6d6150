#include "shared/editor/Lyrsf_StrScan.h"

int Lyrsf_CStrScan::ScanLine(CStringList& words) {
    for (;;) {
        const size_t lf = m_text.find('\n');
        if (lf == std::string::npos) return LINE_NONE;
        const std::string line = m_text.substr(0, lf);
        m_text.erase(0, lf + 1);
        if (line.empty()) continue;

        CStringSplitter splitter;
        splitter.Split(line, " ");
        CStringList& pieces = splitter.GetList();
        // The line's first word, wherever the caller's list stood before.
        const auto first = pieces.begin();
        words.splice(words.end(), pieces);

        static const struct {
            const char* keyword;
            int kind;
        } kKeywords[] = {
            {"FROM=", LINE_FROM}, {"TO=", LINE_TO}, {"COORD=", LINE_COORD}, {"CMT=", LINE_CMT}};
        for (const auto& k : kKeywords) {
            if (*first == k.keyword) {
                words.erase(first);
                return k.kind;
            }
        }
        return LINE_OTHER;
    }
}
