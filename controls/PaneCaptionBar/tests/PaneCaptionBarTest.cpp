// The pane caption bar: ids, images and tooltips of both button sets, the
// layout when the bar is resized, drop-down parts, and clicks that report a
// command without changing a button's state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <vector>

#include "controls/PaneCaptionBar/CPaneCaptionBar.h"

namespace pane_caption_bar_test {

QApplication& App() {
    static int argc = 1;
    static char name[] = "pane-caption-bar-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

constexpr int LeftFirst = 400;
constexpr int RightFirst = 410;
constexpr int LeftBitmap = 7;
constexpr int RightBitmap = 8;
constexpr QRgb Grey = 0xFFC0C0C0;
constexpr QRgb Red = 0xFFFF0000;

// A strip of `count` 24 x 24 images: image k is filled with colour k,
// framed by the background colour that the set draws transparent.
QImage Strip(int count, QRgb background) {
    QImage strip(24 * count, 24, QImage::Format_ARGB32);
    strip.fill(background);
    QPainter p(&strip);
    for (int k = 0; k < count; ++k)
        p.fillRect(24 * k + 4, 4, 16, 16, QColor::fromHsv(40 * k, 255, 200));
    return strip;
}

QToolButton* Button(const CPaneCaptionBar& bar, int id) {
    const auto found = bar.ButtonsOf(id);
    return found.size() == 1 ? static_cast<QToolButton*>(found[0]) : nullptr;
}

// Left: 400..402, tooltips 500..502; right: 410..411, tooltips 600..601 (601 empty).
struct Fixture {
    QApplication& app = App();
    QWidget owner;
    CPaneCaptionBar* bar;
    std::vector<int> commands;

    explicit Fixture(QSize size, int leftImages = 3) {
        bar = new CPaneCaptionBar(&owner);
        bar->SetTextSource(
            [](int n) { return n == 601 ? QString() : QStringLiteral("tip %1").arg(n); });
        bar->SetImageSource([leftImages](int bitmap) {
            return bitmap == LeftBitmap ? Strip(leftImages, Red) : Strip(2, Grey);
        });
        bar->SetTransparentColour(CPaneCaptionBar::Side::Left, QColor(Red));
        EXPECT_EQ(bar->AddLeftButtons(LeftFirst, 3, LeftBitmap, 500), 3);
        EXPECT_EQ(bar->AddRightButtons(RightFirst, 2, RightBitmap, 600), 2);
        bar->resize(size);
        bar->Attach();
        bar->OnCommand = [this](int id) { commands.push_back(id); };
        owner.resize(size.width(), size.height() + 20);
        owner.show();
        QApplication::processEvents();
    }
    void Resize(int width, int height) {
        bar->resize(width, height);
        QApplication::processEvents();
    }
};

// Id first + k shows image k of its set, with its set's colour transparent,
// and tooltip base + k; an empty string leaves the button without one, and
// a bitmap with fewer images leaves the last buttons without an icon.
TEST(PaneCaptionBar, IdsShowTheirImageAndTooltip) {
    Fixture f(QSize(200, 21), 2);
    for (int id : {400, 401, 410, 411}) {
        QToolButton* b = Button(*f.bar, id);
        ASSERT_NE(b, nullptr) << id;
        const QImage icon =
            b->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        const int k = id - (id >= RightFirst ? RightFirst : LeftFirst);
        EXPECT_EQ(icon.pixel(12, 12), QColor::fromHsv(40 * k, 255, 200).rgb()) << id;
        EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 0) << id;
    }
    EXPECT_TRUE(Button(*f.bar, 402)->icon().isNull());
    EXPECT_EQ(Button(*f.bar, 400)->toolTip(), "tip 500");
    EXPECT_EQ(Button(*f.bar, 402)->toolTip(), "tip 502");
    EXPECT_EQ(Button(*f.bar, 410)->toolTip(), "tip 600");
    EXPECT_TRUE(Button(*f.bar, 411)->toolTip().isEmpty());
    // Ids of the right-hand set grow from left to right.
    EXPECT_LT(Button(*f.bar, 410)->x(), Button(*f.bar, 411)->x());
}

// Buttons are at most 21 pixels high and centred; from 3 pixels inside each
// edge, 4 apart. Narrowing hides the right-hand buttons that would leave
// the bar, and the left-hand ones that run into the right-hand set.
TEST(PaneCaptionBar, LayoutFollowsTheBarsSize) {
    struct Case {
        int width, height;
        int top, buttonHeight;
        std::vector<int> shown;  // ids in view
    };
    const std::vector<Case> cases = {
        {200, 15, 0, 15, {400, 401, 402, 410, 411}},
        {200, 30, 4, 21, {400, 401, 402, 410, 411}},
        // Right set takes [150 - 3 - 46, ...) = from 101: all left ones fit (end 75).
        {150, 21, 0, 21, {400, 401, 402, 410, 411}},
        // Right set from 52: the third left button (50..71) runs into it.
        {101, 21, 0, 21, {400, 401, 410, 411}},
        // Right set from 27: only the first left button (3..24) fits.
        {76, 21, 0, 21, {400, 410, 411}},
        // 411 at 22..43, 410 would start at -3: hidden, and so are all left ones.
        {46, 21, 0, 21, {411}},
    };
    Fixture f(QSize(200, 21));
    for (const Case& c : cases) {
        f.Resize(c.width, c.height);
        for (int id : {400, 401, 402, 410, 411}) {
            QToolButton* b = Button(*f.bar, id);
            const bool expected = std::find(c.shown.begin(), c.shown.end(), id) != c.shown.end();
            EXPECT_EQ(b->isVisible(), expected) << c.width << "x" << c.height << " id " << id;
            if (!expected) continue;
            EXPECT_EQ(b->y(), c.top) << c.width << "x" << c.height << " id " << id;
            EXPECT_EQ(b->height(), c.buttonHeight) << c.width << "x" << c.height << " id " << id;
            EXPECT_EQ(b->width(), CPaneCaptionBar::ButtonWidth);
        }
        EXPECT_EQ(Button(*f.bar, 411)->geometry().right(), c.width - 3 - 1) << c.width;
    }
    EXPECT_EQ(Button(*f.bar, 401)->x(), 3 + 21 + 4);
}

// A drop-down part widens its button to 37 pixels at once (left edge kept);
// the next resize moves its neighbours; removing it gives 21 again. Its
// menu asks the owner for its entries.
TEST(PaneCaptionBar, DropDownPartWidensTheButton) {
    Fixture f(QSize(200, 21));
    QToolButton* b410 = Button(*f.bar, 410);
    const int left = b410->x();
    f.bar->SetButtonDropDown(410, 2);
    EXPECT_EQ(b410->width(), CPaneCaptionBar::DropDownButtonWidth);
    EXPECT_EQ(b410->x(), left);
    f.Resize(201, 21);
    f.Resize(200, 21);
    EXPECT_EQ(b410->geometry().right(), Button(*f.bar, 411)->x() - 4 - 1);
    EXPECT_EQ(b410->x(), 200 - 3 - 21 - 4 - 37);
    f.Resize(80, 21);  // right set from 80-3-62 = 15: no left button fits
    EXPECT_FALSE(Button(*f.bar, 400)->isVisible());

    int askedId = 0, askedIndex = -1;
    f.bar->OnDropDown = [&](int id, int index, QMenu* menu) {
        askedId = id;
        askedIndex = index;
        menu->addAction("entry");
    };
    QMenu* menu = b410->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    EXPECT_EQ(askedId, 410);
    EXPECT_EQ(askedIndex, 2);

    f.bar->SetButtonDropDown(410, -1);
    EXPECT_EQ(b410->width(), CPaneCaptionBar::ButtonWidth);
    EXPECT_EQ(b410->menu(), nullptr);
}

// A click by mouse or by Space reports its id once the click is over and
// leaves the state alone; SetButtonCheck sets the state; a disabled button
// reports nothing.
TEST(PaneCaptionBar, ClicksReportCommandsAndStatesAreTheOwners) {
    Fixture f(QSize(200, 24));
    QToolButton* b401 = Button(*f.bar, 401);
    QTest::mouseClick(b401, Qt::LeftButton);
    EXPECT_TRUE(f.commands.empty());  // posted, not yet delivered
    QApplication::processEvents();
    EXPECT_EQ(f.commands, std::vector<int>{401});
    EXPECT_FALSE(b401->isChecked());

    f.bar->SetButtonCheck(401, true);
    EXPECT_TRUE(b401->isChecked());
    QTest::mouseClick(b401, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(b401->isChecked());

    QToolButton* b410 = Button(*f.bar, 410);
    b410->setFocus();
    QTest::keyClick(b410, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(f.commands, (std::vector<int>{401, 401, 410}));

    f.bar->EnableButton(410, false);
    QTest::mouseClick(b410, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f.commands.size(), 3u);
    f.bar->EnableButton(410, true);
    EXPECT_TRUE(b410->isEnabled());

    // The owner may close the bar while a command is on its way.
    QTest::mouseClick(Button(*f.bar, 400), Qt::LeftButton);
    delete f.bar;
    QApplication::processEvents();
    EXPECT_EQ(f.commands.size(), 3u);

    const auto folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    Fixture shot(QSize(260, 24));
    shot.bar->SetButtonCheck(401, true);
    shot.bar->SetButtonDropDown(410, 0);
    shot.Resize(261, 24);
    EXPECT_TRUE(
        shot.owner.grab().save(QString::fromStdString((folder / "pane-caption-bar.png").string())));
}

// States set before the bar is attached hold once it is.
TEST(PaneCaptionBar, StatesSetBeforeAttachingHold) {
    App();
    QWidget owner;
    auto* bar = new CPaneCaptionBar(&owner);
    bar->AddLeftButtons(LeftFirst, 2, 0, 0);
    bar->AddRightButtons(0, 2, 0, 0);  // a set without a first id is not used
    bar->SetButtonCheck(401, true);
    bar->EnableButton(400, false);
    bar->resize(120, 21);
    bar->Attach();
    owner.show();
    QApplication::processEvents();
    EXPECT_TRUE(Button(*bar, 401)->isChecked());
    EXPECT_FALSE(Button(*bar, 400)->isEnabled());
    EXPECT_TRUE(Button(*bar, 401)->isVisible());
    EXPECT_TRUE(bar->ButtonsOf(0).empty());
    EXPECT_TRUE(Button(*bar, 400)->toolTip().isEmpty());
}

}  // namespace pane_caption_bar_test
