#include "importexport/library/Jal_XmlEntryPoints.h"

#include "importexport/package/Jal_CModuleHeader.h"
#include "importexport/text/Jal_Texts.h"
#include "platform/trace/QzCTrace.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kXmlNotAvailable = 4101;

// Hands one line to the progress window, when there is one that takes it.
void SendLine(Jal_ProgressWindow window, const std::string& text) {
    auto* object = reinterpret_cast<QObject*>(window);
    if (!object) return;
    const QString line = QString::fromStdString("jal:" + text + ";");
    QMetaObject::invokeMethod(object, "outputLine", Qt::DirectConnection, Q_ARG(QString, line));
}

// Every XML job: it cannot run here; the caller's window and the trace say
// why.
int32_t XmlNotAvailable(const char* entry, Jal_ProgressWindow window) {
    const std::string text = Jal_Text(kXmlNotAvailable);
    try {
        QzCTrace_CTrace().Trace(std::string("JAL : ") + entry + ": " + text);
        SendLine(window, text);
    } catch (...) {
    }
    return 0;
}

void CopyName(char* buffer, const char* name) {
    if (buffer) std::strcpy(buffer, name);
}

}  // namespace

extern "C" {

int32_t Jal_ExportProject(const char*, const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t,
                          Jal_ProgressWindow window, const char*, const char*) {
    return XmlNotAvailable("Jal_ExportProject", window);
}

int32_t Jal_ExportConfig(const char*, const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t,
                         Jal_ProgressWindow window, const char*) {
    return XmlNotAvailable("Jal_ExportConfig", window);
}

int32_t Jal_ExportResource(const char*, const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t,
                           int32_t, Jal_ProgressWindow window, const char*) {
    return XmlNotAvailable("Jal_ExportResource", window);
}

int32_t Jal_ExportPOU(const char*, const char*, const char*, const char*, int32_t, int32_t, int32_t, int32_t,
                      const char*, const char*, int32_t, Jal_ProgressWindow window, const char*) {
    return XmlNotAvailable("Jal_ExportPOU", window);
}

int32_t Jal_ExportXMLSubData(int32_t, int32_t, int32_t, const char*, const char*, Jal_ProgressWindow window,
                             const char*) {
    return XmlNotAvailable("Jal_ExportXMLSubData", window);
}

int32_t Jal_GetIsPXFImportFile(const char* package) {
    if (!package) return 0;
    try {
        std::FILE* file = std::fopen(package, "rb");
        if (!file) return 0;
        Jal_CModuleHeaderRecord record;
        const int32_t read = Jal_CModuleHeader().Read(file, record);
        std::fclose(file);
        return read == 0 && record.m_nContentFlag == 1 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int32_t Jal_GetXMLImportInfoFile(const char*, const char*, const char*, void*) {
    return XmlNotAvailable("Jal_GetXMLImportInfoFile", 0);
}

int32_t Jal_ImportXMLProject(const char*, const char*, const char*, void*, int32_t, int32_t,
                             Jal_ProgressWindow window, const char*) {
    return XmlNotAvailable("Jal_ImportXMLProject", window);
}

int32_t Jal_ImportXMLConfig(const char*, const char*, const char*, void*, const char*, long* configurationOut,
                            int32_t, int32_t, Jal_ProgressWindow window, const char*, void*, void*, void*) {
    if (configurationOut) *configurationOut = 0;
    return XmlNotAvailable("Jal_ImportXMLConfig", window);
}

int32_t Jal_ImportXMLResource(const char*, const char*, const char*, void*, const char*, const char*,
                              long* resourceOut, int32_t, int32_t, Jal_ProgressWindow window, const char*, void*,
                              void*, void*) {
    if (resourceOut) *resourceOut = 0;
    return XmlNotAvailable("Jal_ImportXMLResource", window);
}

int32_t Jal_ImportXMLPOU(const char*, const char*, const char*, void*, const char*, const char*, const char*,
                         long* pouOut, int32_t, int32_t, Jal_ProgressWindow window, const char*, void*, void*,
                         void*) {
    if (pouOut) *pouOut = 0;
    return XmlNotAvailable("Jal_ImportXMLPOU", window);
}

int32_t Jal_ImportXMLSubData(int32_t, const char*, const char*, Jal_ProgressWindow window, const char*) {
    return XmlNotAvailable("Jal_ImportXMLSubData", window);
}

int32_t Jal_ImportXMLResourceSubData(int32_t, const char*, const char*, const char*, const char*, void*,
                                     Jal_ProgressWindow window, const char*) {
    return XmlNotAvailable("Jal_ImportXMLResourceSubData", window);
}

void Jal_GetExportLogFileName(char* buffer) { CopyName(buffer, "Jal_EXPORT_TRACE.TXT"); }

void Jal_GetImportLogFileName(char* buffer) { CopyName(buffer, "Jal_IMPORT_TRACE.TXT"); }
}
