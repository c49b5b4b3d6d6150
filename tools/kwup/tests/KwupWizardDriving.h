#pragma once
// Driving the wizard offscreen as a person would: the application, the
// wizard once it shows, its buttons clicked, and screenshots in the build's
// artifacts folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QWizard>
#include <QtTest/QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "tools/kwup/Kwup_CSheet.h"

namespace kwup_driving {

namespace fs = std::filesystem;

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "kwup-wizard-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

inline void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

inline void Screenshot(QWidget& widget, const std::string& name) {
    Settle();
    const fs::path folder = fs::path(KWUP_OUT_DIR) / "artifacts";
    fs::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

// Runs `drive` on the wizard once it shows. A fatal failure inside it
// closes the wizard, so that the test fails instead of waiting for ever.
inline void WhenWizardShown(std::function<void(QWizard&)> drive) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, drive] {
        if (auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWizard> shown(wizard);
            drive(*wizard);
            if (::testing::Test::HasFatalFailure() && shown && shown->isVisible())
                static_cast<QDialog*>(shown.data())->done(QDialog::Rejected);
        }
    });
    timer->start(20);
}

inline void Click(QWizard& wizard, QWizard::WizardButton which) {
    QAbstractButton* button = wizard.button(which);
    ASSERT_TRUE(button->isEnabled()) << which;
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
}

// The import page after an import that did not fail: Finish stays
// disabled and the Cancel button, become "Close", ends the wizard.
inline void CloseAfterTheImport(QWizard& wizard) {
    QAbstractButton* close = wizard.button(QWizard::CancelButton);
    const bool offered = QTest::qWaitFor([close] { return close->isEnabled(); }, 5000);
    EXPECT_TRUE(offered) << "no Close button after the import";
    if (!offered) return wizard.reject();
    EXPECT_EQ(wizard.button(QWizard::CancelButton)->text().toStdString(), "Close");
    EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
    Click(wizard, QWizard::CancelButton);
}

// The source page's upload from a target and the configuration page, to
// the target's files.
inline void ToTheTargetFiles(QWizard& wizard) {
    auto* target = wizard.findChild<QRadioButton*>("KwupFromTarget");
    ASSERT_TRUE(target->isEnabled());
    // On its button: a wide radio button takes no clicks right of its text.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(8, target->height() / 2));
    Click(wizard, QWizard::NextButton);
    ASSERT_EQ(wizard.currentId(), Kwup_CSheet::SelectConfig);
    Click(wizard, QWizard::NextButton);
    ASSERT_EQ(wizard.currentId(), Kwup_CSheet::TargetFiles);
}

}  // namespace kwup_driving
