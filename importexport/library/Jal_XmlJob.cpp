/*
 * Carries a job's text lines to the caller's window and trace file, calling Qt methods by name so
 * that no window class need be known here.
 */
#include "importexport/library/Jal_XmlJob.h"

#include "importexport/text/Jal_Texts.h"

#include <QApplication>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QWidget>

void Jal_SendLine(Jal_ProgressWindow window, const std::string& line) {
    auto* object = reinterpret_cast<QObject*>(window);
    if (!object) return;
    // A direct connection runs outputLine in this thread before returning, so lines keep their
    // order. The text is read as UTF-8.
    QMetaObject::invokeMethod(object, "outputLine", Qt::DirectConnection,
                              Q_ARG(QString, QString::fromStdString(line)));
}

void Jal_CWindowOutput::OutputLine(const std::string& line, int) { Jal_SendLine(m_Window, line); }

void Jal_CWindowOutput::CleanProjectFiles() {
    // Top-level widgets exist only under a QApplication; the cast also yields null when there is
    // no application at all.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->metaObject()->indexOfMethod("OnCleanProject()") >= 0) {
            QMetaObject::invokeMethod(window, "OnCleanProject", Qt::DirectConnection);
            // Stops at the first match, so one window cleans once.
            return;
        }
}

void Jal_TraceMessage(int number, std::FILE* trace, Jal_ProgressWindow window) {
    const std::string text = Jal_Text(number);
    if (trace) std::fprintf(trace, "%s\r\n", text.c_str());
    Jal_SendLine(window, "jal:" + text + ";");
}
