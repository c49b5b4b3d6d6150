// Property texts of the display objects.
#include "hmi/controls/common/XalPropertyStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xal {

std::optional<QColor> ColourOf(const std::string& text, std::optional<QColor> fallback) {
    if (text.empty()) return fallback;
    int r = -1, g = -1, b = -1;
    if (std::sscanf(text.c_str(), "%d,%d,%d", &r, &g, &b) != 3 || r < 0 || g < 0 || b < 0) return std::nullopt;
    return QColor(std::min(r, 255), std::min(g, 255), std::min(b, 255));
}

char* NewText(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

std::string PropertyStore::Text(long id) const {
    auto it = m_texts.find(id);
    return it == m_texts.end() ? std::string() : it->second;
}

int PropertyStore::Number(long id, int fallback) const {
    const std::string text = Text(id);
    return text.empty() ? fallback : std::atoi(text.c_str());
}

int PropertyStore::Width() const { return std::max(Number(kWidth, 1), 1); }

}  // namespace xal
