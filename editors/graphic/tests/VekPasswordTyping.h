#pragma once
// The password dialog of the editor answered by the test.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "editors/graphic/Vek_CPrompts.h"

namespace vektest {

// The password dialog of the editor, driven by keys once it is up: each
// entry of `typed` is typed and confirmed with Enter; an empty list
// cancels it with Escape.
class PasswordTyping {
public:
    explicit PasswordTyping(std::vector<std::string> typed) : typed_(std::move(typed)) {
        QTimer::singleShot(0, [this] { Step(); });
    }
    int dialogsSeen = 0;
    std::vector<bool> wrongShown;

private:
    void Step() {
        auto* dialog = qobject_cast<Vek_CPasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, [this] { Step(); });
            return;
        }
        if (dialog != last_) ++dialogsSeen, last_ = dialog;
        if (next_ >= typed_.size()) {
            QTest::keyClick(dialog->GetEdit(), Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(dialog->GetEdit(), QString::fromStdString(typed_[next_++]));
        QTest::keyClick(dialog->GetEdit(), Qt::Key_Return);
        // The typed text never stays in the field.
        wrongShown.push_back(dialog->GetEdit()->text().isEmpty() && dialog->isVisible());
        if (dialog->isVisible()) QTimer::singleShot(0, [this] { Step(); });
    }
    std::vector<std::string> typed_;
    size_t next_ = 0;
    Vek_CPasswordDialog* last_ = nullptr;
};

}  // namespace vektest
