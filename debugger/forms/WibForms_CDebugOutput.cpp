/*
 * Passes the debugger's notices on unchanged to the next output and turns its messages into boxes
 * on screen. The forwarding goes through Next(), which falls back to a headless output when none
 * is chained. A box opens at once on the application's thread or is queued to it from another one,
 * and either way the caller goes on without an answer.
 */
#include "debugger/forms/WibForms_CDebugOutput.h"

#include <QApplication>
#include <QMessageBox>

#include "debugger/forms/WibForms_Common.h"

using namespace wib_forms;

void WibForms_CDebugOutput::OnErrorLine(intptr_t window, const std::string& line) {
    Next().OnErrorLine(window, line);
}

void WibForms_CDebugOutput::OnConfigurationError(intptr_t window,
                                                 const std::string& configuration) {
    Next().OnConfigurationError(window, configuration);
}

void WibForms_CDebugOutput::OnCommunicationBroken(intptr_t window, const std::string& line) {
    Next().OnCommunicationBroken(window, line);
}

void WibForms_CDebugOutput::OnLockListChanged(intptr_t window, int32_t userId) {
    Next().OnLockListChanged(window, userId);
}

void WibForms_CDebugOutput::ShowMessage(intptr_t window, const std::string& text) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application) return Next().ShowMessage(window, text);
    // Converted now and captured by value, since the queued call may run after the caller's text
    // is gone.
    const QString shown = Q(text);
    auto open = [shown] {
        auto* box =
            new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), shown,
                            QMessageBox::Ok, QApplication::activeWindow());
        box->setObjectName(QStringLiteral("WibMessage"));
        // No pointer to the box is kept, so it has to delete itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Modal for the application, but the debugger goes on at once.
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    };
    // From another thread the box opens when the application's thread
    // comes to it.
    if (CanShow())
        open();
    else
        QMetaObject::invokeMethod(application, open, Qt::QueuedConnection);
}
