// What the tests of the print plug-ins share: the plug-in loaded by name from
// its build folder, its folios counted and drawn on an image at the screen's
// resolution (one device unit per pixel of the editor), and the look for ink
// in rows of an image.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSize>
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "controls/Pog/Pog_Plugin.h"
#include "platform/testsupport/TestEnv.h"

namespace saf_test {

// Whether the image has ink in the rows [top, bottom).
inline bool Inked(const QImage& image, int top, int bottom) {
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) return true;
    return false;
}

// A device at 300 dpi that keeps what is drawn on it: lines, texts (with
// their point size and their top) and whether a clip was in force.
class RecordingEngine : public QPaintEngine {
public:
    struct Text {
        QString text;
        QPointF at;
        double points, top, bottom, width;
        QRectF Box() const { return QRectF(at.x(), top, width, bottom - top); }
    };
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawRects(const QRectF*, int) override { Noted(); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { Noted(); }
    void drawPath(const QPainterPath&) override { Noted(); }
    void drawLines(const QLineF* lines, int count) override {
        Noted();
        for (int i = 0; i < count; ++i) this->lines.push_back(lines[i]);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        Noted();
        texts.push_back({item.text(), at, item.font().pointSizeF(), at.y() - item.ascent(), at.y() + item.descent(),
                         item.width()});
    }
    Type type() const override { return User; }
    // The rows of the horizontal lines from x `left` to `right`.
    std::vector<int> Edges(int left, int right) const {
        std::vector<int> rows;
        for (const QLineF& l : lines)
            if (l.y1() == l.y2() && std::min(l.x1(), l.x2()) == left && std::max(l.x1(), l.x2()) == right)
                rows.push_back(static_cast<int>(l.y1()));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    const Text* Find(const QString& text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    std::vector<QLineF> lines;
    std::vector<Text> texts;
    bool clipped = false;

private:
    void Noted() { clipped |= painter()->hasClipping(); }
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return 900;
            case PdmHeight: return 1100;
            case PdmWidthMM: return 76;
            case PdmHeightMM: return 93;
            case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 300;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }
};

class PluginTest : public ::testing::Test {
protected:
    // The plug-in `name` from `folder`, the job's first and next areas, and
    // the size of the images its folios are drawn on.
    void LoadPlugin(const char* name, const char* folder, Pog_SRect first, Pog_SRect next,
                    QSize canvas = QSize(640, 840)) {
        static int argc = 1;
        static char program[] = "Saf_tests";
        static char* argv[] = {program, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        env.Set("VELMORA_MODULE_DIR", folder);
        std::string error;
        plugin = Pog_CPrintPlugin::Load(name, error);
        ASSERT_TRUE(plugin) << error;
        job.firstArea = first;
        job.nextArea = next;
        canvas_ = canvas;
    }
    void TearDown() override {
        if (plugin) plugin->PrnRelease(job);
    }

    // The folio asked, drawn on a white image.
    QImage Folio(uint32_t folio) {
        QImage image(canvas_, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        job.painter = &painter;
        job.folio = folio;
        plugin->PrnDrawFolio(job);
        job.painter = nullptr;
        return image;
    }
    // The folios of the loaded source.
    int Count() {
        QImage image(canvas_, QImage::Format_RGB32);
        QPainter painter(&image);
        job.painter = &painter;
        const int folios = plugin->PrnGetNbFolio(job);
        job.painter = nullptr;
        return folios;
    }
    // The folio drawn on a recording device (laid out for it first).
    void Record(RecordingDevice& device, uint32_t folio) {
        QPainter painter(&device);
        job.painter = &painter;
        job.folio = folio;
        plugin->PrnDrawFolio(job);
        job.painter = nullptr;
    }
    int CountOn(RecordingDevice& device) {
        QPainter painter(&device);
        job.painter = &painter;
        const int folios = plugin->PrnGetNbFolio(job);
        job.painter = nullptr;
        return folios;
    }

    plat::testsupport::TestEnv env;
    std::unique_ptr<Pog_CPrintPlugin> plugin;
    s_pog job;

private:
    QSize canvas_{640, 840};
};

}  // namespace saf_test
