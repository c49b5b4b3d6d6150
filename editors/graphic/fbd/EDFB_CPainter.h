#pragma once
// The surface the FBD diagram draws on, in device pixels: a QPainter on
// screen and printer, a recording painter in the tests. Every call names its
// own colours; nothing is kept between calls but the clip box.
#include <QRegion>
#include <QSize>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "editors/graphic/fbd/EDFB_Geometry.h"

class QFont;
class QPainter;

struct EDFB_SFont {
    std::string face = "arial";
    int32_t tenths = 72;  // size in tenths of a point
    int bold = 0;
    bool operator==(const EDFB_SFont&) const = default;
};

// Text alignments of the text calls.
enum EDFB_TextAlign : int { EDFB_ALIGN_LEFT = 0, EDFB_ALIGN_CENTER = 1, EDFB_ALIGN_RIGHT = 2 };

class EDFB_CPainter {
public:
    virtual ~EDFB_CPainter() = default;

    virtual void Line(QPoint from, QPoint to, EDFB_Color color) = 0;
    virtual void Polyline(const std::vector<QPoint>& points, EDFB_Color color) = 0;
    // Fills the polygon without an outline.
    virtual void FillPolygon(const std::vector<QPoint>& points, EDFB_Color fill) = 0;
    // Outline in pen, inside in fill.
    virtual void Polygon(const std::vector<QPoint>& points, EDFB_Color pen, EDFB_Color fill) = 0;
    virtual void FillRect(const EDFB_SRect& rect, EDFB_Color fill) = 0;
    virtual void Rectangle(const EDFB_SRect& rect, EDFB_Color pen, EDFB_Color fill) = 0;
    virtual void FillEllipse(const EDFB_SRect& box, EDFB_Color fill) = 0;
    virtual void Ellipse(const EDFB_SRect& box, EDFB_Color pen, EDFB_Color fill) = 0;
    // A text with its top at y, starting at x (left) or centred on x.
    virtual void Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color,
                      int align) = 0;
    // A text inside the rectangle, aligned, broken at blanks when wordBreak.
    virtual void TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font,
                            EDFB_Color color, int align, bool wordBreak) = 0;
    virtual QSize TextExtent(const std::string& text, const EDFB_SFont& font) = 0;
    // The area being painted, in device pixels.
    virtual EDFB_SRect ClipBox() const = 0;
    // The 0.1 mm mapping mode of printing, y pointing up.
    virtual bool IsMetric() const { return false; }
};

// Draws on a QPainter (screen, pixmap or printer). With a `fontDpi`, a
// device of another resolution (a printer drawing the screen's pixels
// scaled) sizes texts in pixels of that many dots to the inch, so that
// they stay as large against the drawing as there.
class EDFB_CQPainter : public EDFB_CPainter {
public:
    EDFB_CQPainter(QPainter& painter, EDFB_SRect clip, int fontDpi = 0);

    void Line(QPoint from, QPoint to, EDFB_Color color) override;
    void Polyline(const std::vector<QPoint>& points, EDFB_Color color) override;
    void FillPolygon(const std::vector<QPoint>& points, EDFB_Color fill) override;
    void Polygon(const std::vector<QPoint>& points, EDFB_Color pen, EDFB_Color fill) override;
    void FillRect(const EDFB_SRect& rect, EDFB_Color fill) override;
    void Rectangle(const EDFB_SRect& rect, EDFB_Color pen, EDFB_Color fill) override;
    void FillEllipse(const EDFB_SRect& box, EDFB_Color fill) override;
    void Ellipse(const EDFB_SRect& box, EDFB_Color pen, EDFB_Color fill) override;
    void Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color, int align) override;
    void TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font, EDFB_Color color,
                    int align, bool wordBreak) override;
    QSize TextExtent(const std::string& text, const EDFB_SFont& font) override;
    EDFB_SRect ClipBox() const override { return m_clip; }

private:
    QFont DrawnFont(const EDFB_SFont& font) const;

    QPainter& m_painter;
    EDFB_SRect m_clip;
    int m_nFontDpi;
};

// Draws nothing: collects the pixels each call would cover (pens one pixel
// wide, texts measured as on the screen), so that a window can have just
// those repainted.
class EDFB_CAreaPainter : public EDFB_CPainter {
public:
    explicit EDFB_CAreaPainter(EDFB_SRect clip) : m_clip(clip) {}

    void Line(QPoint from, QPoint to, EDFB_Color) override { AddPoints({from, to}); }
    void Polyline(const std::vector<QPoint>& points, EDFB_Color) override { AddPoints(points); }
    void FillPolygon(const std::vector<QPoint>& points, EDFB_Color) override { AddPoints(points); }
    void Polygon(const std::vector<QPoint>& points, EDFB_Color, EDFB_Color) override { AddPoints(points); }
    void FillRect(const EDFB_SRect& rect, EDFB_Color) override { AddRect(rect); }
    void Rectangle(const EDFB_SRect& rect, EDFB_Color, EDFB_Color) override { AddRect(rect); }
    void FillEllipse(const EDFB_SRect& box, EDFB_Color) override { AddRect(box); }
    void Ellipse(const EDFB_SRect& box, EDFB_Color, EDFB_Color) override { AddRect(box); }
    void Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color, int align) override;
    void TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font, EDFB_Color color,
                    int align, bool wordBreak) override;
    QSize TextExtent(const std::string& text, const EDFB_SFont& font) override;
    EDFB_SRect ClipBox() const override { return m_clip; }

    // Everything collected, in device pixels.
    const QRegion& Area() const { return m_area; }

private:
    void AddRect(const EDFB_SRect& rect);
    void AddPoints(const std::vector<QPoint>& points);

    EDFB_SRect m_clip;
    QRegion m_area;
};

// Keeps every call as a record, for tests. Texts measure a fixed 6 pixels a
// character and 12 pixels high, whatever the font.
class EDFB_CRecordPainter : public EDFB_CPainter {
public:
    static constexpr int kCharWidth = 6;
    static constexpr int kCharHeight = 12;

    struct Op {
        std::string what;  // "line", "polyline", "fillpolygon", "polygon", "fillrect", "rect",
                           // "fillellipse", "ellipse", "text", "textrect"
        std::vector<QPoint> points;
        EDFB_SRect rect;
        EDFB_Color pen = 0;
        EDFB_Color fill = 0;
        std::string text;
        EDFB_SFont font;
        int align = 0;
        bool wordBreak = false;
    };

    explicit EDFB_CRecordPainter(EDFB_SRect clip = {-100000, -100000, 100000, 100000}) : m_clip(clip) {}

    void Line(QPoint from, QPoint to, EDFB_Color color) override;
    void Polyline(const std::vector<QPoint>& points, EDFB_Color color) override;
    void FillPolygon(const std::vector<QPoint>& points, EDFB_Color fill) override;
    void Polygon(const std::vector<QPoint>& points, EDFB_Color pen, EDFB_Color fill) override;
    void FillRect(const EDFB_SRect& rect, EDFB_Color fill) override;
    void Rectangle(const EDFB_SRect& rect, EDFB_Color pen, EDFB_Color fill) override;
    void FillEllipse(const EDFB_SRect& box, EDFB_Color fill) override;
    void Ellipse(const EDFB_SRect& box, EDFB_Color pen, EDFB_Color fill) override;
    void Text(QPoint at, const std::string& text, const EDFB_SFont& font, EDFB_Color color, int align) override;
    void TextInRect(const EDFB_SRect& rect, const std::string& text, const EDFB_SFont& font, EDFB_Color color,
                    int align, bool wordBreak) override;
    QSize TextExtent(const std::string& text, const EDFB_SFont& font) override;
    EDFB_SRect ClipBox() const override { return m_clip; }
    bool IsMetric() const override { return m_bMetric; }
    void SetMetric(bool metric) { m_bMetric = metric; }

    const std::vector<Op>& Ops() const { return m_ops; }
    void Clear() { m_ops.clear(); }
    // The records of one kind, in order.
    std::vector<Op> OpsOf(const std::string& what) const;
    // The texts drawn ("text" and "textrect"), in order.
    std::vector<std::string> Texts() const;

private:
    EDFB_SRect m_clip;
    bool m_bMetric = false;
    std::vector<Op> m_ops;
};
