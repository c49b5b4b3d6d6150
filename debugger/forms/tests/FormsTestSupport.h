#pragma once
// What the forms' tests share: the process's QApplication on the offscreen
// platform, the forms installed for a test, and a person who acts on the
// next modal window that opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "debugger/forms/WibForms.h"

namespace wib_forms_test {

class QtEnvironment : public ::testing::Environment {
public:
    void TearDown() override { m_application.reset(); }
    QApplication& Get() {
        if (!m_application) {
            if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            static int argc = 1;
            static char name[] = "WibForms_tests";
            static char* argv[] = {name, nullptr};
            m_application = std::make_unique<QApplication>(argc, argv);
            QApplication::setQuitOnLastWindowClosed(false);
        }
        return *m_application;
    }

private:
    std::unique_ptr<QApplication> m_application;
};

inline QtEnvironment* g_qtEnvironment =
    static_cast<QtEnvironment*>(::testing::AddGlobalTestEnvironment(new QtEnvironment));

// The application made and the forms installed for the lifetime of a test.
class InstalledForms {
public:
    InstalledForms() {
        g_qtEnvironment->Get();
        WibForms_Install();
    }
    ~InstalledForms() { WibForms_Uninstall(); }
};

// Which modal window a person waits for.
using Which = std::function<bool(QWidget&)>;
inline Which Titled(const QString& title) {
    return [title](QWidget& window) { return window.windowTitle() == title; };
}
inline Which AMessageBox() {
    return [](QWidget& window) { return qobject_cast<QMessageBox*>(&window) != nullptr; };
}

// Runs `act` on the modal window `which` picks as soon as it is the one in
// front (within 20 s; each window is taken once).
inline void OnModal(Which which, std::function<void(QWidget&)> act) {
    auto* timer = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(timer, &QTimer::timeout, [timer, waited, which, act] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool opened = modal && modal->isVisible() && which(*modal);
        if (!opened && waited->elapsed() < 20000) return;
        timer->stop();
        timer->deleteLater();
        delete waited;
        if (opened)
            act(*modal);
        else
            ADD_FAILURE() << "the awaited window did not open";
    });
    timer->start(10);
}

// The control numbered `id` of `form`; a failure, and the form closed, when
// it has none.
template <class Control = QWidget>
Control* Find(QWidget& form, int id) {
    auto* control = form.findChild<Control*>(QString::number(id));
    if (!control) {
        ADD_FAILURE() << "no control " << id << " in " << form.windowTitle().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(&form)) dialog->done(QDialog::Rejected);
    }
    return control;
}

inline void Press(QWidget& form, int id) {
    if (auto* button = Find<QAbstractButton>(form, id)) button->click();
}
// The text of a label, an edit or a button.
inline std::string Text(QWidget& form, int id) {
    if (auto* label = form.findChild<QLabel*>(QString::number(id)))
        return label->text().toStdString();
    if (auto* edit = form.findChild<QLineEdit*>(QString::number(id)))
        return edit->text().toStdString();
    if (auto* button = Find<QAbstractButton>(form, id)) return button->text().toStdString();
    return {};
}
inline void Type(QWidget& form, int id, const std::string& text) {
    if (auto* edit = Find<QLineEdit>(form, id)) edit->setText(QString::fromStdString(text));
}

}  // namespace wib_forms_test
