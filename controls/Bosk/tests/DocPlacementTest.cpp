// The placement of the editor programs' document windows: a window that
// has no placement stored takes its default size, and never when it is
// maximised; a stored placement comes back as it was left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "controls/Bosk/Bosk.h"
#include "controls/Bosk/BoskEditor.h"

namespace doc_placement_test {

QApplication& App() {
    static int argc = 1;
    static char name[] = "bosk-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

class DocPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        frame_ = std::make_unique<CSpawnMDIFrameWnd>();
        frame_->resize(800, 600);
        frame_->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        frame_.reset();
        std::filesystem::remove(ini_);
    }
    // A document window added to the frame's area, not shown yet.
    QMdiSubWindow* AddWindow() {
        QMdiSubWindow* window = frame_->GetMdiArea()->addSubWindow(new QLabel(QStringLiteral("document")));
        window->resize(200, 150);
        return window;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QTest::qWait(20);
    }

    std::unique_ptr<CSpawnMDIFrameWnd> frame_;
    const std::string ini_ = (std::filesystem::temp_directory_path() /
                              ("bosk-placement-" + std::to_string(getpid()) + ".ini"))
                                 .string();
};

// Without a stored placement the default size waits for the first show: a
// window maximised at that show stays maximised.
TEST_F(DocPlacement, AWindowMaximisedAtItsFirstShowStaysMaximised) {
    QMdiSubWindow* window = AddWindow();
    frame_->LoadDocPlacement(ini_, "DocPos");
    window->showMaximized();
    Settle();
    EXPECT_TRUE(window->isMaximized());
}

// A window already shown maximised keeps that when no placement is stored.
TEST_F(DocPlacement, AShownMaximisedWindowKeepsItsStateWithoutAStoredPlacement) {
    QMdiSubWindow* window = AddWindow();
    window->showMaximized();
    Settle();
    frame_->LoadDocPlacement(ini_, "DocPos");
    Settle();
    EXPECT_TRUE(window->isMaximized());
}

// A stored placement: a maximised window is stored so and comes back
// maximised; a normal one comes back in its size at the area's top-left
// corner, also from a place the screen's fitting would move down.
TEST_F(DocPlacement, AStoredPlacementComesBackAsItWasLeft) {
    // The window's placement is stored, the window closed and the next one
    // opened with the stored placement.
    const auto reopen = [this](QMdiSubWindow* window) {
        Settle();
        frame_->SaveDocPlacement(ini_, "DocPos");
        delete window;
        QMdiSubWindow* next = AddWindow();
        frame_->LoadDocPlacement(ini_, "DocPos");
        next->show();
        Settle();
        return next;
    };
    QMdiSubWindow* window = AddWindow();
    window->show();
    for (const QRect& left : {QRect(20, 30, 250, 180), QRect(0, 0, 240, 170)}) {
        window->setGeometry(left);
        window = reopen(window);
        EXPECT_FALSE(window->isMaximized());
        EXPECT_EQ(window->geometry(), QRect(QPoint(0, 0), left.size()));
    }
    window->showMaximized();
    window = reopen(window);
    EXPECT_TRUE(window->isMaximized());
}

// Leaving test mode closes the document windows and opens them again one
// after the other: the window that was active and maximised comes back so,
// though the area maximises the window activated last; another window
// comes back at its own place.
TEST_F(DocPlacement, AReopenedMaximisedWindowIsActiveAndMaximisedAgain) {
    QMdiSubWindow* first = AddWindow();
    QMdiSubWindow* second = AddWindow();
    second->show();
    second->setGeometry(40, 50, 260, 170);
    first->show();
    frame_->GetMdiArea()->setActiveSubWindow(first);
    first->showMaximized();
    Settle();
    const Bosk_SWindowPlacement firstWas = Bosk_PlacementOf(*first);
    const Bosk_SWindowPlacement secondWas = Bosk_PlacementOf(*second);
    ASSERT_EQ(firstWas.showCommand, 2);
    ASSERT_EQ(secondWas.showCommand, 1);
    delete first;
    delete second;
    first = AddWindow();
    first->show();
    Bosk_ReopenWithPlacement(*first, firstWas);
    second = AddWindow();
    second->show();
    frame_->GetMdiArea()->setActiveSubWindow(second);
    Bosk_ReopenWithPlacement(*second, secondWas);
    Settle();
    EXPECT_EQ(frame_->GetMdiArea()->activeSubWindow(), first);
    EXPECT_TRUE(first->isMaximized());
    EXPECT_FALSE(second->isMaximized());
    first->showNormal();
    Settle();
    EXPECT_EQ(second->geometry(), QRect(40, 50, 260, 170));
}

}  // namespace doc_placement_test
