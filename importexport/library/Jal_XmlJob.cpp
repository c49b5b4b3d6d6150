#include "importexport/library/Jal_XmlJob.h"

#include "importexport/text/Jal_Texts.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

void Jal_SendLine(Jal_ProgressWindow window, const std::string& line) {
    auto* object = reinterpret_cast<QObject*>(window);
    if (!object) return;
    QMetaObject::invokeMethod(object, "outputLine", Qt::DirectConnection,
                              Q_ARG(QString, QString::fromStdString(line)));
}

void Jal_CWindowOutput::OutputLine(const std::string& line, int) { Jal_SendLine(m_Window, line); }

void Jal_TraceMessage(int number, std::FILE* trace, Jal_ProgressWindow window) {
    const std::string text = Jal_Text(number);
    if (trace) std::fprintf(trace, "%s\r\n", text.c_str());
    Jal_SendLine(window, "jal:" + text + ";");
}
