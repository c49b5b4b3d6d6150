// The start box and the bitmap files it shows: header checks before the
// picture is decoded, the picture stretched over the area above the
// version line, the built-in picture when the bin folder has no
// "Splash.bmp", and the version and build date of the about module.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/modules/Module.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_CApp.h"
#include "workbench/shell/Zam_CBitmap.h"
#include "workbench/shell/Zam_CDlgSplash.h"
#include "workbench/tests/AppOnSample.h"
#include "workbench/tests/ZamTestSupport.h"

#ifndef VELMORA_OUT_DIR
#error "VELMORA_OUT_DIR must name the build folder"
#endif

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

// A 24-bit bitmap file of `width` by `height` pixels, left half red, right half blue.
Bytes BitmapFile(int width, int height) {
    // With RGB888 Qt writes the file with 24 bits per pixel and no colour table, so the pixel rows
    // follow the headers directly.
    QImage image(width, height, QImage::Format_RGB888);
    // The halves split at `width / 2` in whole numbers: for a width of 6, columns 0 to 2 are red
    // and 3 to 5 are blue.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, x < width / 2 ? Qt::red : Qt::blue);
    const fs::path file = fs::temp_directory_path() / "zam-splash-source.bmp";
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function has to return its bytes.
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. The stream-buffer iterators copy every byte, whitespace included.
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return data;
}

// Stores the value with its lowest byte first, the order bitmap headers use: 14 becomes 0E 00 00
// 00, and -6 cast to unsigned becomes FA FF FF FF. The index is not checked, so `data` must reach
// at least to `at + 3`.
void Put32(Bytes& data, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) data[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// An existing file of that name is replaced. The stream closes on return, so the bytes are on file
// before the caller loads it.
void Write(const fs::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Returns an empty string when the module does not load, which the caller has to rule out before
// comparing. The buffer starts zeroed, so it reads as empty text if the entry writes nothing.
std::string AboutModuleVersion() {
    auto about = plat::modules::Module::Load("Cebabout");
    if (!about) return {};
    char buffer[52] = {};
    about->Entry<int32_t (*)(char*, int32_t)>("GetVersionNumber")(buffer, sizeof buffer);
    return buffer;
}

// A scratch folder that lives as long as the object. The process id keeps parallel test processes
// apart, but two objects in one process would share the path, and the first one destroyed would
// delete the other's files.
struct Folder {
    Folder() : path(fs::temp_directory_path() / ("zam-splash-" + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

TEST(Bitmap, TheHeaderIsCheckedBeforeThePictureIsRead) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        bool loads;
    };
    // Each change spoils one thing in a valid 6 by 4 file. That file has 54 header bytes and 4
    // rows of 18 bytes padded to 20, 134 in all, so cutting 5 leaves 129 while the size field at
    // offset 2 still says 134. The header-only case sets that field to 14, so the length agrees
    // and only the rest of the header is absent. Width is at offset 18, height at 22.
    const Case cases[] = {
        {"a 24-bit bitmap", [](Bytes&) {}, true},
        {"no BM at the start", [](Bytes& d) { d[0] = 'X'; }, false},
        {"shorter than its header says", [](Bytes& d) { d.resize(d.size() - 5); }, false},
        {"only a file header", [](Bytes& d) { Put32(d, 2, 14); d.resize(14); }, false},
        {"a negative width", [](Bytes& d) { Put32(d, 18, static_cast<uint32_t>(-6)); }, false},
        {"a negative height", [](Bytes& d) { Put32(d, 22, static_cast<uint32_t>(-4)); }, false},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the change edits the bytes in place.
        Bytes data = BitmapFile(6, 4);
        c.change(data);
        const fs::path file = folder.path / "case.bmp";
        Write(file, data);
        // Declared inside the loop so that each case counts its messages from zero.
        plat::usermsg::CollectingMessages messages;
        plat::usermsg::ScopedSink sink(&messages);
        kncf_CBitmap bitmap;
        EXPECT_EQ(bitmap.Load(file.string()), c.loads);
        EXPECT_EQ(bitmap.IsLoaded(), c.loads);
        // A failure is told in an information box; a success says nothing.
        ASSERT_EQ(messages.Entries().size(), c.loads ? 0u : 1u);
        if (!c.loads) {
            EXPECT_EQ(messages.Entries()[0].flags & plat::usermsg::MB_ICONMASK, plat::usermsg::MB_ICONINFORMATION);
            EXPECT_EQ(bitmap.GetBoundingRect(), QRect());
            QImage target(4, 4, QImage::Format_RGB32);
            QPainter painter(&target);
            EXPECT_FALSE(bitmap.Paint(painter, target.rect(), QRect(0, 0, 6, 4)));
        } else {
            EXPECT_EQ(bitmap.GetBoundingRect(), QRect(0, 0, 6, 4));
        }
    }
    // A file that does not exist fails the same way as a bad one: false, and one message.
    kncf_CBitmap missing;
    plat::usermsg::CollectingMessages messages;
    plat::usermsg::ScopedSink sink(&messages);
    EXPECT_FALSE(missing.Load((folder.path / "none.bmp").string()));
    EXPECT_EQ(messages.Entries().size(), 1u);
}

// The colour table of an 8-bit file is the palette; drawn with white as
// transparent, the pure white pixels leave the target as it was, near-white
// ones are drawn; a 24-bit picture has an empty palette and draws the same.
TEST(Bitmap, ThePaletteIsTheColourTableAndTransparentDrawingLeavesWhiteOut) {
    zamtest::EnsureApplication();
    // One step away from white in red alone, so a transparency test with any tolerance would
    // wrongly drop it.
    const QColor nearWhite(254, 255, 255);
    const std::vector<QColor> row = {Qt::white, Qt::red, nearWhite, Qt::blue};
    QImage indexed(4, 1, QImage::Format_Indexed8);
    indexed.setColorTable({QColor(Qt::white).rgb(), QColor(Qt::red).rgb(), nearWhite.rgb(), QColor(Qt::blue).rgb()});
    // On an indexed image setPixel takes a palette index, not a colour, so column x shows entry x
    // of `row`.
    for (int x = 0; x < 4; ++x) indexed.setPixel(x, 0, static_cast<uint>(x));
    Folder folder;
    const fs::path eight = folder.path / "eight.bmp", full = folder.path / "full.bmp";
    ASSERT_TRUE(indexed.save(QString::fromStdString(eight.string()), "BMP"));
    ASSERT_TRUE(indexed.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(full.string()), "BMP"));

    kncf_CBitmap paletted;
    // A null palette means nothing is loaded; a loaded picture without a colour table gives an
    // empty one instead.
    EXPECT_EQ(paletted.GetPalette(), nullptr);
    ASSERT_TRUE(paletted.Load(eight.string()));
    ASSERT_NE(paletted.GetPalette(), nullptr);
    ASSERT_GE(paletted.GetPalette()->size(), 4u);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(QColor((*paletted.GetPalette())[i]), row[i]) << i;
    kncf_CBitmap truecolour;
    ASSERT_TRUE(truecolour.Load(full.string()));
    ASSERT_NE(truecolour.GetPalette(), nullptr);
    EXPECT_TRUE(truecolour.GetPalette()->empty());

    for (kncf_CBitmap* bitmap : {&paletted, &truecolour}) {
        for (const bool transparent : {false, true}) {
            SCOPED_TRACE(transparent);
            // Stretched to twice its size over a green target.
            QImage target(8, 2, QImage::Format_RGB32);
            target.fill(Qt::green);
            {
                // The painter has its own block so that painting has ended before the target is
                // read.
                QPainter painter(&target);
                EXPECT_TRUE(bitmap->Draw(painter, target.rect(), QRect(0, 0, 4, 1), transparent));
            }
            // Target column x comes from source pixel x / 2. With transparency on, columns 0 and 1
            // stay green, while 4 and 5 get the near-white. Exact colours also mean that
            // neighbouring pixels are not blended, and reading row 1 covers the vertical stretch.
            for (int x = 0; x < 8; ++x) {
                const QColor expected = transparent && row[x / 2] == QColor(Qt::white) ? QColor(Qt::green) : row[x / 2];
                EXPECT_EQ(target.pixelColor(x, 1), expected) << x;
            }
        }
    }
    // Release puts the bitmap back in its unloaded state, in which drawing reports false.
    paletted.Release();
    EXPECT_EQ(paletted.GetPalette(), nullptr);
    QImage target(4, 4, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_FALSE(paletted.Draw(painter, target.rect(), QRect(0, 0, 4, 1), true));
}

TEST(Splash, ThePictureFileIsStretchedAboveTheVersionAndDateOfTheAboutModule) {
    zamtest::EnsureApplication();
    Folder folder;
    // The picture has to be in place before the box is constructed, as the box is asked about it
    // before it is shown.
    Write(folder.path / "Splash.bmp", BitmapFile(4, 2));
    Zam_CDlgSplash splash(folder.path.string(), nullptr);
    ASSERT_TRUE(splash.ShowsFilePicture());
    EXPECT_EQ(splash.GetPictureControl(), nullptr);
    // "<version> (<build date>)" of the about module, shown in the text line.
    const std::string version = AboutModuleVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_NE(version.find(" ("), std::string::npos);
    EXPECT_EQ(splash.GetVersionText(), version);
    EXPECT_EQ(splash.GetTextControl()->text().toStdString(), version);

    splash.show();
    QApplication::processEvents();
    const QImage image = splash.grab().toImage();
    // The area is in the box's own coordinates, which match the pixels of the grabbed image at a
    // device pixel ratio of 1.
    const QRect area = splash.PictureRect();
    // The 4 by 2 picture covers the whole area: red to its left edge, blue to its right.
    EXPECT_EQ(image.pixelColor(area.left() + 2, area.top() + 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(area.left() + 2, area.bottom() - 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(area.right() - 2, area.bottom() - 2), QColor(Qt::blue));
    // Three pixels to either side of the middle keeps clear of the seam between red and blue.
    EXPECT_EQ(image.pixelColor(area.center().x() - 3, area.center().y()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(area.center().x() + 3, area.center().y()), QColor(Qt::blue));
    // The text line below it is not painted over.
    EXPECT_NE(image.pixelColor(area.left() + 2, area.bottom() + 20), QColor(Qt::red));
    const fs::path artifacts = fs::path(VELMORA_OUT_DIR) / "artifacts";
    fs::create_directories(artifacts);
    EXPECT_TRUE(image.save(QString::fromStdString((artifacts / "splash.png").string()), "PNG"));
}

TEST(Splash, WithoutAPictureFileTheBuiltInPictureIsCentredAndABadFileLeavesTheAreaEmpty) {
    zamtest::EnsureApplication();
    Folder folder;
    {
        Zam_CDlgSplash splash(folder.path.string(), nullptr);
        EXPECT_FALSE(splash.ShowsFilePicture());
        ASSERT_NE(splash.GetPictureControl(), nullptr);
        EXPECT_EQ(splash.GetPictureControl()->geometry(), splash.PictureRect());
        EXPECT_EQ(splash.GetPictureControl()->alignment(), Qt::AlignCenter);
        EXPECT_FALSE(splash.GetPictureControl()->pixmap().isNull());
    }
    // Spoils the second signature byte, where the header test above spoils the first.
    Bytes bad = BitmapFile(4, 2);
    bad[1] = 'X';
    Write(folder.path / "Splash.bmp", bad);
    plat::usermsg::CollectingMessages messages;
    // The sink must be in place before the box is built, because the message is already expected
    // before `show`.
    plat::usermsg::ScopedSink sink(&messages);
    Zam_CDlgSplash splash(folder.path.string(), nullptr);
    EXPECT_EQ(messages.Entries().size(), 1u);
    // A file that is present but bad does not bring back the built-in picture.
    EXPECT_EQ(splash.GetPictureControl(), nullptr);
    splash.show();
    QApplication::processEvents();
    const QImage image = splash.grab().toImage();
    // Had the bad file been painted, the centre would be one of its two colours, so both are ruled
    // out.
    EXPECT_NE(image.pixelColor(splash.PictureRect().center()), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(splash.PictureRect().center()), QColor(Qt::blue));
}

TEST(Splash, TheWorkbenchShowsItsBoxOnceAndTakesItAwayAfterTwoAndAHalfSeconds) {
    zamtest::EnsureApplication();
    zamtest::Installation install;
    plat::usermsg::CollectingMessages messages;
    auto app = zamtest::StartOnSample(install, messages);
    ASSERT_NE(app, nullptr);
    // Written before ShowSplash, so that the box finds the file in the bin folder.
    Write(fs::path(install.BinFolder()) / "Splash.bmp", BitmapFile(4, 2));
    // The clock starts before the box does, so it never measures less
    // than the box was shown.
    QElapsedTimer shown;
    shown.start();
    app->ShowSplash();
    // QPointer turns null when the box is destroyed, which the wait below relies on; a plain
    // pointer would dangle.
    QPointer<Zam_CDlgSplash> splash = app->GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->ShowsFilePicture());
    EXPECT_EQ(splash->parentWidget(), app->GetMainFrame());
    // A second call while the box is up must keep the same box.
    app->ShowSplash();
    EXPECT_EQ(app->GetSplash(), splash.data());
    ASSERT_TRUE(zamtest::WaitFor([&] { return splash.isNull(); }, 10000));
    // Only a lower limit in milliseconds, so a slow machine cannot fail it; the wait above sets
    // the upper one.
    EXPECT_GE(shown.elapsed(), 2500);
    EXPECT_EQ(app->GetSplash(), nullptr);
}

}  // namespace
