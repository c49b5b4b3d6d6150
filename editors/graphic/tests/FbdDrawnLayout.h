#pragma once
// What an FBD view draws, element by element, with the fonts of the
// running program: the area each element paints and the rectangles of the
// texts it writes. A diagram drawn as laid out paints its elements apart,
// writes their names whole and keeps the texts of one element (a block's
// name and its pin names) from running into each other.
#include <gtest/gtest.h>

#include <QRect>
#include <QRegion>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CElt.h"
#include "editors/graphic/fbd/EDFB_CPainter.h"
#include "platform/text/Text.h"

namespace fbd_layout {

struct DrawnText {
    std::string text;
    QRect rect;  // device pixels
};

// Collects the painted area as the view's repaint painter does, and where
// each text lands.
class TextRecorder : public EDFB_CAreaPainter {
public:
    TextRecorder() : EDFB_CAreaPainter({-1000000, -1000000, 1000000, 1000000}) {}

    void Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color,
              int align) override {
        EDFB_CAreaPainter::Text(at, text, font, color, align);
        const QSize size = TextExtent(text, font);
        const int x = align == EDFB_ALIGN_CENTER  ? at.x() - size.width() / 2
                      : align == EDFB_ALIGN_RIGHT ? at.x() - size.width()
                                                  : at.x();
        Keep(text, QRect(QPoint(x, at.y()), size));
    }
    void TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font,
                    EDFB_Color color, int align, bool wordBreak) override {
        EDFB_CAreaPainter::TextInRect(rect, text, font, color, align, wordBreak);
        const QSize size = TextExtent(text, font);
        const int x = align == EDFB_ALIGN_CENTER  ? rect.left + (rect.Width() - size.width()) / 2
                      : align == EDFB_ALIGN_RIGHT ? rect.right - size.width()
                                                  : rect.left;
        Keep(text, QRect(QPoint(x, rect.top), size));
    }

    std::vector<DrawnText> texts;

private:
    // A text drawn twice in one place (a block draws its first pins again
    // with the others) is one text.
    void Keep(const std::string& text, QRect rect) {
        for (const DrawnText& t : texts)
            if (t.text == text && t.rect == rect) return;
        texts.push_back({text, rect});
    }
};

struct DrawnElement {
    const EDFB_CElt* element;
    QRegion area;
    std::vector<DrawnText> texts;
};

// Every element of the diagram but the links, drawn alone (first pass, as
// the view's paint draws it) at the context's zoom.
inline std::vector<DrawnElement> DrawEach(EDFBCtx& ctx) {
    std::vector<DrawnElement> drawn;
    if (ctx.GetElementList() == nullptr) return drawn;
    EDFB_CPainter* before = ctx.GetDC();
    for (EDFB_CElt* e : *ctx.GetElementList()) {
        if (e->GetKind() == EDFB_KIND_LINK) continue;
        TextRecorder recorder;
        ctx.PrepareDC(&recorder);
        e->Draw(ctx, 0);
        drawn.push_back({e, recorder.Area(), recorder.texts});
    }
    ctx.SetDC(before);
    return drawn;
}

inline bool Drew(const DrawnElement& d, const std::string& text) {
    for (const DrawnText& t : d.texts)
        if (t.text == text) return true;
    return false;
}

// The elements apart, each named whole and with its pins' names whole, and
// no two texts of one element over each other.
inline void ExpectDrawnAsLaidOut(EDFBCtx& ctx) {
    const std::vector<DrawnElement> drawn = DrawEach(ctx);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const DrawnElement& d = drawn[i];
        const std::string name = d.element->GetName();
        if (!name.empty()) {
            EXPECT_TRUE(Drew(d, name)) << name << " is cut at " << ctx.GetZoom() << " %";
        }
        // A function's result pin is named by the block itself.
        const EDFB_CEltList inputs = d.element->InputPins();
        std::vector<const EDFB_CElt*> pins(inputs.begin(), inputs.end());
        for (const EDFB_CElt* pin : d.element->OutputPins())
            if (!plat::text::EqualsNoCase(pin->GetName(), name)) pins.push_back(pin);
        for (const EDFB_CElt* pin : pins) {
            if (!pin->GetName().empty()) {
                EXPECT_TRUE(Drew(d, pin->GetName())) << name << "." << pin->GetName() << " is cut";
            }
        }
        for (size_t a = 0; a < d.texts.size(); ++a)
            for (size_t b = a + 1; b < d.texts.size(); ++b)
                EXPECT_FALSE(d.texts[a].rect.intersects(d.texts[b].rect))
                    << name << ": \"" << d.texts[a].text << "\" runs into \"" << d.texts[b].text
                    << "\" at " << ctx.GetZoom() << " %";
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_TRUE((d.area & drawn[j].area).isEmpty())
                << name << " overlaps " << drawn[j].element->GetName() << " at " << ctx.GetZoom()
                << " %";
    }
}

}  // namespace fbd_layout
