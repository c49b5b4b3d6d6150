#include "shared/checks/StringSplitter.h"

void CStringSplitter::Split(const std::string& text, const std::string& separator) {
    if (text.empty()) return;
    if (separator.empty()) {
        m_list.push_back(text);
        return;
    }
    const char sep = separator.back();
    size_t start = 0;
    for (;;) {
        const size_t pos = text.find(sep, start);
        if (pos == std::string::npos) {
            m_list.push_back(text.substr(start));
            return;
        }
        m_list.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}
