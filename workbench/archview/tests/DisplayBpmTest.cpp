// The bitmap display window: where it places its picture in the target,
// white shown as the window colour, pictures read from files, placement
// only while visible, and the window over a dialog's placeholder control.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "workbench/archview/Zam_CDisplayBpm.h"
#include "workbench/shell/Zam_CPopupButton.h"
#include "workbench/tests/ZamTestSupport.h"

namespace display_bpm_test {

// Pictures of the program by id: id 1 is 16 x 12, id 2 is 300 x 200, id 3
// a 20 x 10 red picture with a white left half; the others are missing.
class DisplayBpmTest : public ::testing::Test {
protected:
    void SetUp() override {
        Zam_CPopupButton::SetBitmapLoader([](int id) {
            QPixmap pixmap;
            if (id == 1) pixmap = QPixmap(16, 12);
            if (id == 2) pixmap = QPixmap(300, 200);
            if (id == 3) pixmap = QPixmap(20, 10);
            if (!pixmap.isNull()) pixmap.fill(Qt::red);
            if (id == 3) {
                QPainter painter(&pixmap);
                painter.fillRect(0, 0, 10, 10, Qt::white);
            }
            return pixmap;
        });
        parent_.resize(200, 200);
        parent_.show();
    }
    void TearDown() override { Zam_CPopupButton::SetBitmapLoader(nullptr); }

    // A picture file of w x h in the test's folder.
    std::string PictureFile(const std::string& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::string path = install_.Root() + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }

    bool application_ = (zamtest::EnsureApplication(), true);
    zamtest::Installation install_;
    QWidget parent_;
};

TEST_F(DisplayBpmTest, PlacementInTheTargetIsClippedToIt) {
    // Target (10, 20)-(110, 70): right edge 109, bottom edge 69.
    const struct {
        int placement;
        uint32_t bitmap;
        QRect target;  // left, top, right, bottom as given
        QRect drawn, window;
    } cases[] = {
        {1, 1, {QPoint(10, 20), QPoint(110, 70)}, {10, 20, 16, 12}, {10, 20, 16, 12}},
        {2, 1, {QPoint(10, 20), QPoint(110, 70)}, {94, 20, 16, 12}, {94, 20, 16, 12}},
        {3, 1, {QPoint(10, 20), QPoint(110, 70)}, {10, 58, 16, 12}, {10, 58, 16, 12}},
        {4, 1, {QPoint(10, 20), QPoint(110, 70)}, {94, 58, 16, 12}, {94, 58, 16, 12}},
        {5, 1, {QPoint(10, 20), QPoint(110, 70)}, {52, 39, 16, 12}, {52, 39, 16, 12}},
        // Any other placement: the target itself.
        {0, 1, {QPoint(10, 20), QPoint(110, 70)}, {10, 20, 100, 50}, {10, 20, 16, 12}},
        // Larger than the target: the place is clipped to the target and the
        // window starts at the clipped place.
        {4, 2, {QPoint(10, 20), QPoint(110, 70)}, {10, 20, 100, 50}, {10, 20, 300, 200}},
        {1, 2, {QPoint(10, 20), QPoint(110, 70)}, {10, 20, 100, 50}, {10, 20, 300, 200}},
        // A target upside down is taken the right way round.
        {3, 1, {QPoint(10, 70), QPoint(110, 20)}, {10, 58, 16, 12}, {10, 58, 16, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "placement " << c.placement << " bitmap " << c.bitmap);
        Zam_CDisplayBpm window;
        ASSERT_TRUE(window.Create(&parent_, c.target.left(), c.target.top(), c.target.right(),
                                  c.target.bottom(), c.bitmap, c.placement));
        EXPECT_EQ(window.GetDrawnRect(), c.drawn);
        EXPECT_EQ(window.geometry(), c.window);
        EXPECT_EQ(window.GetBitmapId(), c.bitmap);
    }
}

TEST_F(DisplayBpmTest, WhiteShowsTheWindowColour) {
    Zam_CDisplayBpm window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Base, Qt::yellow);
    window.setPalette(palette);
    ASSERT_TRUE(window.Create(&parent_, 0, 0, 200, 200, 3, Zam_CDisplayBpm::TopLeft));
    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.size(), QSize(20, 10));
    EXPECT_EQ(QColor(image.pixel(2, 5)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(Qt::red));
}

TEST_F(DisplayBpmTest, APictureFileReplacesTheBitmapOnlyWhenItCanBeRead) {
    Zam_CDisplayBpm window;
    ASSERT_TRUE(window.Create(&parent_, 0, 0, 200, 200, 1, Zam_CDisplayBpm::BottomRight));
    const std::string picture = PictureFile("Plant.png", 40, 30);
    const std::string text = install_.Root() + "/notes.png";
    zamtest::WriteText(text, "not a picture");
    const std::string pipe = install_.Root() + "/pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // Read: '\' and another case find the file too.
    std::string named = install_.Root() + "\\PLANT.png";
    ASSERT_EQ(window.LoadFile(named), 1);
    EXPECT_EQ(window.GetBitmap().size(), QSize(40, 30));
    EXPECT_EQ(window.GetBitmapId(), 0u);
    EXPECT_EQ(window.GetDrawnRect(), QRect(160, 170, 40, 30));

    const qint64 shown = window.GetBitmap().cacheKey();
    for (const std::string& bad :
         {install_.Root() + "/missing.png", text, pipe, install_.Root(), std::string()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(window.LoadFile(bad), 0);
        EXPECT_EQ(window.GetBitmap().cacheKey(), shown);
        EXPECT_EQ(window.GetDrawnRect(), QRect(160, 170, 40, 30));
    }
}

TEST_F(DisplayBpmTest, AHiddenWindowKeepsItsPlaceUntilShown) {
    Zam_CDisplayBpm window;
    ASSERT_TRUE(window.Create(&parent_, 0, 0, 200, 200, 1, Zam_CDisplayBpm::TopLeft));
    const QRect placed(0, 0, 16, 12);
    ASSERT_EQ(window.GetDrawnRect(), placed);
    window.hide();
    window.SetTargetRect(50, 60, 150, 160);
    window.SetBitmap(2);
    EXPECT_EQ(window.GetDrawnRect(), placed);
    EXPECT_EQ(window.geometry(), placed);
    window.show();
    EXPECT_EQ(window.GetDrawnRect(), QRect(50, 60, 100, 100));
    EXPECT_EQ(window.geometry(), QRect(50, 60, 300, 200));
}

TEST_F(DisplayBpmTest, OverADialogsPlaceholderControl) {
    QWidget dialog;
    dialog.resize(300, 200);
    QWidget group(&dialog);
    group.setGeometry(20, 10, 200, 150);
    QLabel placeholder(&group);
    placeholder.setGeometry(30, 40, 60, 50);
    placeholder.setProperty(Zam_CDisplayBpm::kControlIdProperty, 1012);
    dialog.show();

    Zam_CDisplayBpm window;
    EXPECT_FALSE(window.CreateOnControl(&dialog, 1013, 1));
    ASSERT_TRUE(window.CreateOnControl(&dialog, 1012, 1, Zam_CDisplayBpm::Centred));
    EXPECT_EQ(window.parentWidget(), &dialog);
    EXPECT_EQ(window.GetTargetRect(), QRect(50, 50, 60, 50));
    EXPECT_EQ(window.GetDrawnRect(), QRect(72, 69, 16, 12));
    EXPECT_EQ(window.property(Zam_CDisplayBpm::kControlIdProperty).toInt(), 1012);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace display_bpm_test

namespace display_bpm_test {

TEST(DisplayBpmResources, TheLibraryPicturesAreBuiltIntoTheProgram) {
    zamtest::EnsureApplication();
    Zam_CDisplayBpm::InitBitmapResources();
    for (uint32_t id : {1u, 2u, 3u, 4u, 24u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Zam_CPopupButton::LoadBitmap(id).isNull());
    }
    EXPECT_TRUE(Zam_CPopupButton::LoadBitmap(5).isNull());
}

}  // namespace display_bpm_test
