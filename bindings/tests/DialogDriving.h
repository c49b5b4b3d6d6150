#pragma once
// Driving the binding dialogs as a user would: clicks in the active window
// and names typed into combo boxes; the fixture of the window tests, the
// sample project with a consumer variable CountCopy (DINT) of Res2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "bindings/tests/FumTestProject.h"
#include "selectors/testsupport/SelectorTestProject.h"

namespace fumdrive {

// Focus moves only inside the active window.
inline void Activate(QWidget* window) {
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// Clicks a control as a user would, in its active window.
inline void Click(QWidget* widget, QPoint at = QPoint()) {
    Activate(widget->window());
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

// Types `text` into a combo box as a user would and leaves it with Tab.
inline void TypeAndLeave(QComboBox* box, const char* text) {
    Click(box->lineEdit());
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
}

class WindowTest : public fumtest::FumTest {
protected:
    void SetUp() override {
        seltest::App();
        FumTest::SetUp();
        copy_ = AddVariable(fumtest::kRes2, fumtest::kGlobal, "CountCopy", fumtest::kDINT);
        install_.Messages().Clear();
    }
    int32_t copy_ = 0;
};

}  // namespace fumdrive
