/*
 * Gives widget tests one shared application, created on first use; App() must run before a test
 * constructs any QWidget.
 */
#pragma once
// A QApplication for the widget tests, and screenshots to out/artifacts/.
#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <string>

namespace viewstest {

inline QApplication& App() {
    // QApplication keeps references to argc and argv for its whole life, so these are static
    // rather than locals.
    static int argc = 1;
    static char name[] = "views-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

inline bool SaveScreenshot(QWidget& window, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    return window.grab().save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

}  // namespace viewstest
