#include "debugger/forms/WibForms_Common.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace wib_forms {

bool CanShow() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}

void Name(QWidget& widget, int id) { widget.setObjectName(QString::number(id)); }

void MessageBox(QWidget* parent, const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), Q(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace wib_forms
