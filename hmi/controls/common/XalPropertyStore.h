#pragma once
// The property texts of a display object by id, with the colour and width
// readings both controls share, and the host's text blocks.
#include <map>
#include <optional>
#include <string>

#include <QColor>

namespace xal {

enum PropertyId : long {
    kLineColour = 48, kFillColour = 50, kBorderColour = 52, kShadowColour = 56, kShadowPlace = 100,
    kWidth = 101, kLineStyle = 104, kHeadKind = 105, kHeadPlace = 106,
};

// "r,g,b": `fallback` when empty, none when a component is negative.
std::optional<QColor> ColourOf(const std::string& text, std::optional<QColor> fallback);

// A copy in a block from malloc, for the host to free.
char* NewText(const std::string& text);

class PropertyStore {
public:
    void Set(long id, const char* text) { m_texts[id] = text ? text : ""; }
    bool Has(long id) const { return m_texts.count(id) != 0; }
    std::string Text(long id) const;
    int Number(long id, int fallback) const;
    // The line width: 1 when missing or empty, and at least 1.
    int Width() const;
    const std::map<long, std::string>& All() const { return m_texts; }

private:
    std::map<long, std::string> m_texts;
};

}  // namespace xal
