/*
 * Checks what the progress bar paints by giving it a painter that records each call as a stroke.
 * Paint sets up a bar, paints it once and returns the strokes, which the tests compare as whole
 * vectors, so order, number, rectangles and colours all have to match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/plain/Wib_CTextProgressCtrl.h"

namespace text_progress_test {

// Records what the control paints, in order.
struct Stroke {
    enum Kind { Fill, Text } kind;
    Wib_SRect rect;  // the filled rectangle, or the clip of the text
    uint32_t colour;
    bool operator==(const Stroke&) const = default;
};

class Recorder : public Wib_IProgressPainter {
public:
    void FillRect(const Wib_SRect& rect, uint32_t colour) override {
        strokes.push_back({Stroke::Fill, rect, colour});
    }
    void DrawCentredText(const std::string& text, const Wib_SRect& area, const Wib_SRect& clip,
                         uint32_t colour) override {
        EXPECT_EQ(text, "RES1.sfc");
        EXPECT_EQ(area, kClient);  // centred over the whole bar
        strokes.push_back({Stroke::Text, clip, colour});
    }

    // The left and top edges are not zero, so a split computed without the offset of the client
    // area would show up.
    static constexpr Wib_SRect kClient{10, 5, 210, 25};
    std::vector<Stroke> strokes;
};

constexpr uint32_t kFace = 0xC0C0C0;

std::vector<Stroke> Paint(int32_t lower, int32_t upper, int32_t position) {
    Wib_CTextProgressCtrl bar(kFace);
    bar.SetText("RES1.sfc");
    bar.SetRange(lower, upper);
    bar.SetPos(position);
    Recorder recorder;
    bar.Paint(recorder, Recorder::kClient);
    return recorder.strokes;
}

TEST(TextProgressCtrl, EmptyBarIsBackgroundWithBlackText) {
    // Exactly two strokes: a filled part of no width must not be painted or given a text of its
    // own.
    const std::vector<Stroke> empty = {
        {Stroke::Fill, Recorder::kClient, kFace},
        {Stroke::Text, Recorder::kClient, WIB_COLOUR_BLACK},
    };
    EXPECT_EQ(Paint(0, 100, 0), empty);
    EXPECT_EQ(Paint(20, 20, 20), empty);  // equal bounds draw the bar empty
}

TEST(TextProgressCtrl, FullBarIsBlueWithWhiteText) {
    const std::vector<Stroke> full = {
        {Stroke::Fill, Recorder::kClient, WIB_COLOUR_BLUE},
        {Stroke::Text, Recorder::kClient, WIB_COLOUR_WHITE},
    };
    EXPECT_EQ(Paint(0, 100, 100), full);
    EXPECT_EQ(Paint(0, 100, 250), full);  // the position stays inside the range
}

TEST(TextProgressCtrl, TextSplitsAtTheFilledPart) {
    // The client area is 200 pixels wide from x = 10, so half of it ends at 10 + 100 = 110. The
    // text is drawn twice with different clips to change colour there.
    const Wib_SRect filled{10, 5, 110, 25}, rest{110, 5, 210, 25};
    const std::vector<Stroke> half = {
        {Stroke::Fill, filled, WIB_COLOUR_BLUE},
        {Stroke::Fill, rest, kFace},
        {Stroke::Text, filled, WIB_COLOUR_WHITE},
        {Stroke::Text, rest, WIB_COLOUR_BLACK},
    };
    EXPECT_EQ(Paint(0, 100, 50), half);
    // The lower bound counts: (50 + 50) of 200 steps is again one half.
    EXPECT_EQ(Paint(-50, 150, 50), half);
    // A third of 200 pixels is cut to 66.
    EXPECT_EQ(Paint(0, 3, 1)[0].rect, (Wib_SRect{10, 5, 76, 25}));
}

}  // namespace text_progress_test
