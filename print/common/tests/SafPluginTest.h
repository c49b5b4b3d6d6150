// What the tests of the print plug-ins share: the plug-in loaded by name from
// its build folder, its folios counted and drawn on an image at the screen's
// resolution (one device unit per pixel of the editor), and the look for ink
// in rows of an image.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <algorithm>
#include <memory>
#include <string>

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

    plat::testsupport::TestEnv env;
    std::unique_ptr<Pog_CPrintPlugin> plugin;
    s_pog job;

private:
    QSize canvas_{640, 840};
};

}  // namespace saf_test
