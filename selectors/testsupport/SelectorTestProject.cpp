#include "selectors/testsupport/SelectorTestProject.h"

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <filesystem>

namespace seltest {

QApplication& App() {
    static int argc = 1;
    static char name[] = "selector-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    return *static_cast<QApplication*>(QApplication::instance());
}

void OnModal(std::function<void(QDialog*)> act, QWidget* besides) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, besides] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == besides || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        // A dialog the steps left open (a failed step) is closed, so that
        // the test ends instead of waiting.
        if (dialog->isVisible()) dialog->reject();
    });
    timer->start();
}

bool SaveScreenshot(QWidget& window, const std::string& name) {
    const QImage image = window.grab().toImage();
    if (image.isNull()) return false;
    const std::filesystem::path folder = std::filesystem::path(VELMORA_OUT_DIR) / "artifacts";
    std::filesystem::create_directories(folder);
    return image.save(QString::fromStdString((folder / (name + ".png")).string()), "PNG");
}

}  // namespace seltest
