#pragma once
// The properties of a display object: the records of its description, in
// file order, with the values the host set, and the typed readings the
// drawing uses (colours, line width, style, arrow heads, shadow). A
// property the description does not hold cannot be set: its readings are
// the defaults.
#include <map>
#include <string>
#include <vector>

#include <QColor>

#include "hmi/controls/common/XalDescription.h"
#include "hmi/controls/common/XalShapePoints.h"

namespace xal {

enum PropertyId : long {
    kLineColour = 48, kLineColour2 = 49, kFillColour = 50, kFillColour2 = 51, kBorderColour = 52,
    kBorderColour2 = 53, kShadowColour = 56, kShadowPlace = 100, kWidth = 101, kLineStyle = 104,
    kHeadKind = 105, kHeadPlace = 106,
};

// A copy in a block from malloc, for the host to free.
char* NewText(const std::string& text);

// A colour property as read: the colour (the default unless the text gives
// one), whether the property leaves it unset, and the reading's result (0
// for a negative component: no colour).
struct ColourReading {
    QColor colour;
    bool unset = true;
    int result = 1;
};

class PropertyStore {
public:
    void Load(std::vector<XalPropertyRecord> records) { m_records = std::move(records); }
    size_t Count() const { return m_records.size(); }
    // The record at `position` (from 1, file order); null beyond.
    const XalPropertyRecord* At(long position) const;
    // The first record of the id; null when the description has none.
    const XalPropertyRecord* Find(long id) const;
    bool Has(long id) const { return Find(id) != nullptr; }

    // The host's text: an enumerated property takes it as its index.
    void Set(long id, const char* text);
    // The text the drawing reads: an enumerated property's value at its
    // index, else the value or, when empty, the default.
    std::string Text(long id) const;
    // A number: an enumerated property's index, else the text's decimal
    // value; `fallback` when the property is missing or its text empty.
    int Number(long id, int fallback) const;
    // The text handed to the host: an enumerated property's index.
    static std::string HostValue(const XalPropertyRecord& p);
    static bool IsDefault(const XalPropertyRecord& p);

    // The width of property 101 (1 when missing or empty; 0 and negative
    // values pass), and the same at least 1.
    int LineWidth() const;
    int Width() const;
    // Limits the width to half the smaller side of `reference`.
    void ClampLineWidth(const Rect& reference);

    ColourReading Colour(long id, QColor fallback) const;
    // Rewrites the property as "r,g,b" when it exists with a text.
    void SetColour(long id, QColor colour);
    // Before a drawing: a line always has its colours; a polygon a shadow
    // colour, and never neither fill nor border.
    void NormaliseLineColours();
    void NormalisePolygonColours();

private:
    XalPropertyRecord* FindMutable(long id);
    void SetTextIfSet(long id, const std::string& text);
    std::vector<XalPropertyRecord> m_records;
};

}  // namespace xal
