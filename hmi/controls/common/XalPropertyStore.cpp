// Properties of the display objects.
#include "hmi/controls/common/XalPropertyStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xal {

namespace {

const QColor kDarkGrey(64, 64, 64);
const QColor kLightGrey(192, 192, 192);
const QColor kShadowGrey(64, 64, 54);

}  // namespace

// The copy includes the terminating zero. The result is null when the allocation fails.
char* NewText(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

const XalPropertyRecord* PropertyStore::At(long position) const {
    if (position < 1 || position > static_cast<long>(m_records.size())) return nullptr;
    return &m_records[static_cast<size_t>(position - 1)];
}

const XalPropertyRecord* PropertyStore::Find(long id) const {
    for (const XalPropertyRecord& p : m_records)
        if (p.id == id) return &p;
    return nullptr;
}

XalPropertyRecord* PropertyStore::FindMutable(long id) {
    return const_cast<XalPropertyRecord*>(static_cast<const PropertyStore*>(this)->Find(id));
}

// Unknown ids are ignored. A null text counts as empty, which selects index 0 of an enumerated
// property and returns the others to their default. The index is not checked here; the readers
// handle one out of range.
void PropertyStore::Set(long id, const char* text) {
    XalPropertyRecord* p = FindMutable(id);
    if (!p) return;
    if (p->Enumerated()) p->enumIndex = std::atoi(text ? text : "");
    else p->value = text ? text : "";
}

// An enumerated index out of range reads as empty and does not fall back to the default text.
std::string PropertyStore::Text(long id) const {
    const XalPropertyRecord* p = Find(id);
    if (!p) return {};
    if (p->Enumerated())
        return p->enumIndex >= 0 && p->enumIndex < static_cast<int>(p->enumValues.size())
                   ? p->enumValues[static_cast<size_t>(p->enumIndex)]
                   : std::string();
    return p->value.empty() ? p->defaultText : p->value;
}

int PropertyStore::Number(long id, int fallback) const {
    const std::string text = Text(id);
    if (text.empty()) return fallback;
    // A text that is not empty proves that the record exists, so p needs no null check.
    const XalPropertyRecord* p = Find(id);
    return p->Enumerated() ? p->enumIndex : std::atoi(text.c_str());
}

std::string PropertyStore::HostValue(const XalPropertyRecord& p) {
    if (p.Enumerated()) return std::to_string(p.enumIndex);
    return p.value.empty() ? p.defaultText : p.value;
}

bool PropertyStore::IsDefault(const XalPropertyRecord& p) {
    if (p.Enumerated()) {
        // An index that selects no value is reported as the default.
        if (p.enumIndex < 0 || p.enumIndex >= static_cast<int>(p.enumValues.size())) return true;
        return p.enumValues[static_cast<size_t>(p.enumIndex)] == p.defaultText;
    }
    return p.value.empty() || p.value == p.defaultText;
}

int PropertyStore::LineWidth() const {
    const std::string text = Text(kWidth);
    return text.empty() ? 1 : std::atoi(text.c_str());
}

int PropertyStore::Width() const { return std::max(LineWidth(), 1); }

// A property with neither a value nor a default text stays that way, so normalising never gives it
// a text.
void PropertyStore::SetTextIfSet(long id, const std::string& text) {
    XalPropertyRecord* p = FindMutable(id);
    if (p && !Text(id).empty()) p->value = text;
}

void PropertyStore::ClampLineWidth(const Rect& r) {
    // The edges count as inclusive. For 0 to 20 by 0 to 9 the halves are 10 and 5, so a width of 8
    // is rewritten as 5.
    const int half = std::min((r.right - r.left + 1) / 2, (r.bottom - r.top + 1) / 2);
    const int w = LineWidth();
    if (w < 1) SetTextIfSet(kWidth, "1");
    else if (half < w) SetTextIfSet(kWidth, std::to_string(half));
}

ColourReading PropertyStore::Colour(long id, QColor fallback) const {
    ColourReading reading;
    reading.colour = fallback;
    std::string rest = Text(id);
    if (rest.empty()) return reading;
    reading.unset = false;
    int parts[3] = {0, 0, 0};
    int taken = 0;
    // Each comma ends one component and the rest stays in `rest`, so exactly two commas make a
    // valid colour. "10,20" or "1,2,3,4" gives the fallback, yet still counts as set.
    for (size_t comma; taken < 3 && (comma = rest.find(',')) != std::string::npos; ++taken) {
        parts[taken] = std::atoi(rest.substr(0, comma).c_str());
        rest = rest.substr(comma + 1);
    }
    if (taken != 2) return reading;
    parts[2] = std::atoi(rest.c_str());
    // One negative component means no colour: the caller gets the fallback, marked unset, with
    // result 0.
    if (parts[0] < 0 || parts[1] < 0 || parts[2] < 0) {
        reading.unset = true;
        reading.result = 0;
        return reading;
    }
    // Components wrap at 256, so 300 becomes 44.
    reading.colour = QColor(parts[0] % 256, parts[1] % 256, parts[2] % 256);
    return reading;
}

void PropertyStore::SetColour(long id, QColor c) {
    char text[40];
    std::snprintf(text, sizeof text, "%d,%d,%d", c.red(), c.green(), c.blue());
    SetTextIfSet(id, text);
}

void PropertyStore::NormaliseLineColours() {
    // An empty text is also unset, but SetColour leaves it alone and readers keep getting the
    // fallback. What is really rewritten is a text with a negative component.
    for (const auto& [id, fallback] : {std::pair{kLineColour, kDarkGrey}, std::pair{kLineColour2, kLightGrey}})
        if (Colour(id, fallback).unset) SetColour(id, fallback);
}

void PropertyStore::NormalisePolygonColours() {
    // The shadow is written back every time, which turns a negative text into the fallback and
    // wraps large components.
    SetColour(kShadowColour, Colour(kShadowColour, kShadowGrey).colour);
    // A fill without colour is allowed as long as the border has one, so only the border is
    // rewritten, and only when both are unset.
    if (Colour(kFillColour, kDarkGrey).unset && Colour(kBorderColour, kDarkGrey).unset)
        SetColour(kBorderColour, kShadowGrey);
    if (Colour(kFillColour2, kLightGrey).unset && Colour(kBorderColour2, kLightGrey).unset)
        SetColour(kBorderColour2, kLightGrey);
}

}  // namespace xal
