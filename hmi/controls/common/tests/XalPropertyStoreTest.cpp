/*
 * Checks how the property store answers for values, defaults, enumerations, colours and line
 * widths. Each store is loaded from a short description text written to a temporary file, so the
 * tests go through the real reader. They then set values or run a normalising step and read the
 * result back as text, number or colour.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "hmi/controls/common/XalPropertyStore.h"

using namespace xal;

namespace {

// A store loaded from a description section of the given entries.
PropertyStore StoreOf(const std::string& entries) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("XalProps-" + std::to_string(::getpid()) + ".INI");
    std::ofstream(file) << "[Shape]\n" << entries;
    PropertyStore store;
    // The section is written as [Shape] and asked for as "shape", which relies on names being
    // matched without regard to case. The file can go afterwards because the store keeps the
    // records.
    store.Load(XalReadDescription(file.string(), "shape").properties);
    std::filesystem::remove(file);
    return store;
}

}  // namespace

TEST(XalPropertyStore, HostValuesDefaultsAndEnumerations) {
    PropertyStore store = StoreOf(
        "P101=Width;INT;2\nP104=Style;ENU;Dash;Solid:Dash:Dot\nP105=Head;ENU;b;a::b\n"
        "P50=Fill;COL;1,2,3\nP50=Fill again;COL;4,5,6\n");
    // Both entries with id 50 count. At takes positions from 1, so 1 to 5 are valid and 6 gives
    // null.
    ASSERT_EQ(store.Count(), 5u);
    const XalPropertyRecord& width = *store.At(1);
    EXPECT_EQ(PropertyStore::HostValue(width), "2");
    EXPECT_TRUE(PropertyStore::IsDefault(width));
    const XalPropertyRecord& style = *store.At(2);
    EXPECT_EQ(style.enumText, "Solid\nDash\nDot");
    // The host sees an enumeration as its index, here 1 for Dash, while Text gives the entry's
    // name.
    EXPECT_EQ(PropertyStore::HostValue(style), "1");
    EXPECT_EQ(store.Text(kLineStyle), "Dash");
    EXPECT_EQ(store.At(3)->enumValues, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(store.At(3)->enumText, "a\nb");
    EXPECT_EQ(store.At(6), nullptr);

    store.Set(kWidth, "3");
    EXPECT_EQ(PropertyStore::HostValue(*store.At(1)), "3");
    EXPECT_FALSE(PropertyStore::IsDefault(*store.At(1)));
    EXPECT_EQ(store.LineWidth(), 3);
    store.Set(kLineStyle, "2");  // an index
    EXPECT_EQ(store.Text(kLineStyle), "Dot");
    EXPECT_EQ(store.Number(kLineStyle, 0), 2);
    EXPECT_FALSE(PropertyStore::IsDefault(*store.At(2)));
    store.Set(kLineStyle, "7");  // beyond the list: no text, counts as default
    EXPECT_EQ(store.Text(kLineStyle), "");
    EXPECT_EQ(store.Number(kLineStyle, 0), 0);
    EXPECT_TRUE(PropertyStore::IsDefault(*store.At(2)));

    // Of two entries of one id, only the first is reached.
    store.Set(kFillColour, "9,9,9");
    EXPECT_EQ(store.At(4)->value, "9,9,9");
    // The value is empty although the default is 4,5,6: it holds what was set, apart from the
    // default.
    EXPECT_EQ(store.At(5)->value, "");
    // An id the description does not hold cannot be set.
    store.Set(kShadowColour, "1,1,1");
    EXPECT_FALSE(store.Has(kShadowColour));
    EXPECT_EQ(store.Text(kShadowColour), "");
}

// Three outcomes are told apart. A full triple gives its colour, each number kept to eight bits,
// so 300 becomes 44. A wrong count of numbers gives the fallback but does not count as unset. All
// -1 or an empty text gives the fallback as unset, and only the -1 form has result 0.
TEST(XalPropertyStore, ColourTextsAndTheirReadings) {
    const QColor grey(64, 64, 64);
    const struct {
        const char* text;
        QColor colour;
        bool unset;
        int result;
    } cases[] = {
        {"255,0,0", QColor(255, 0, 0), false, 1},  {"-1,-1,-1", grey, true, 0},
        {"1,2", grey, false, 1},                   {"1,2,3,4", grey, false, 1},
        {"300,2,3", QColor(44, 2, 3), false, 1},   {"", grey, true, 1},
    };
    for (const auto& c : cases) {
        PropertyStore store = StoreOf(std::string("P50=Fill;COL;") + c.text + "\n");
        const ColourReading r = store.Colour(kFillColour, grey);
        EXPECT_EQ(r.colour, c.colour) << c.text;
        EXPECT_EQ(r.unset, c.unset) << c.text;
        EXPECT_EQ(r.result, c.result) << c.text;
    }
    // An id the store does not hold reads as unset too.
    EXPECT_TRUE(PropertyStore().Colour(kFillColour, grey).unset);
}

TEST(XalPropertyStore, ColoursAreNormalisedBeforeADrawing) {
    // Fill and border both without colour: the border gets one; the shadow
    // is always written as a colour.
    PropertyStore both = StoreOf("P50=Fill;COL;-1,-1,-1\nP52=Border;COL;-1,-1,-1\nP56=Shadow;COL;-1,0,0\n"
                                 "P51=Fill 2;COL;-1,-1,-1\nP53=Border 2;COL;-1,-1,-1\n");
    both.NormalisePolygonColours();
    // With neither fill nor border nothing of the polygon would show, so the border is given a
    // colour and the fill stays without one.
    EXPECT_EQ(both.Text(kBorderColour), "64,64,54");
    EXPECT_EQ(both.Text(kFillColour), "-1,-1,-1");
    EXPECT_EQ(both.Text(kShadowColour), "64,64,54");
    EXPECT_EQ(both.Text(kBorderColour2), "192,192,192");
    // A fill without colour alone keeps the polygon unfilled.
    PropertyStore fillOnly = StoreOf("P50=Fill;COL;-1,-1,-1\nP52=Border;COL;10,20,30\n");
    fillOnly.NormalisePolygonColours();
    EXPECT_EQ(fillOnly.Text(kFillColour), "-1,-1,-1");
    EXPECT_EQ(fillOnly.Text(kBorderColour), "10,20,30");

    PropertyStore line = StoreOf("P48=Line;COL;-5,0,0\nP49=Line 2;COL;\n");
    line.NormaliseLineColours();
    // One negative component is enough to have the text replaced.
    EXPECT_EQ(line.Text(kLineColour), "64,64,64");
    EXPECT_EQ(line.Text(kLineColour2), "") << "an empty text is not rewritten";
}

// The limited width is written back to the store, where Text finds it. For a 9 x 5 reference the
// smaller side is 5 and the limit 3, so 10 becomes 3 and 2 stays. Zero and negative widths are
// raised to 1.
TEST(XalPropertyStore, TheWidthIsLimitedToHalfTheSmallerSide) {
    const struct {
        const char* width;
        Rect reference;
        const char* after;
    } cases[] = {
        {"0", {0, 0, 40, 40}, "1"}, {"10", {0, 0, 9, 5}, "3"}, {"2", {0, 0, 9, 5}, "2"}, {"-4", {0, 0, 40, 40}, "1"},
    };
    for (const auto& c : cases) {
        PropertyStore store = StoreOf("P101=Width;INT;1\n");
        store.Set(kWidth, c.width);
        store.ClampLineWidth(c.reference);
        EXPECT_EQ(store.Text(kWidth), c.after) << c.width;
    }
    PropertyStore none;
    // Without a width entry the line width is 1.
    EXPECT_EQ(none.LineWidth(), 1);
    PropertyStore zero = StoreOf("P101=Width;INT;0\n");
    // LineWidth passes a stored 0 on as it is, while Width gives at least 1 for it.
    EXPECT_EQ(zero.LineWidth(), 0);
    EXPECT_EQ(zero.Width(), 1);
}
