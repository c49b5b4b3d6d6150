#pragma once
// What the XML export and import jobs share: the progress window their lines go to (their own, "jal:", and
// the XML documents', "xml:") and the trace file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "importexport/text/Jal_JobSettings.h"
#include "xml/Quenxml_CWBTree.h"

// The progress window of an entry point: a QObject (or 0). Each line is
// handed to its invokable outputLine(QString).
using Jal_ProgressWindow = intptr_t;

// Hands one line, as it stands, to the window (nothing without one).
void Jal_SendLine(Jal_ProgressWindow window, const std::string& line);

// The output of the XML documents of a job: their lines go to the progress
// window; their questions are answered No and Cancel (a library opens no
// window).
class Jal_CWindowOutput : public Quenxml_IOutput {
public:
    explicit Jal_CWindowOutput(Jal_ProgressWindow window) : m_Window(window) {}
    void OutputLine(const std::string& line, int kind) override;
    // Asks the application's main window (the top-level window with the
    // slot OnCleanProject()) to clean the open project's build files;
    // without one nothing is asked.
    void CleanProjectFiles() override;

private:
    Jal_ProgressWindow m_Window;
};

// One numbered message of a job: to the trace file (text and CR LF) and, as
// "jal:" text ";", to the window.
void Jal_TraceMessage(int number, std::FILE* trace, Jal_ProgressWindow window);

namespace jal_xmljob {

// The files of an exported resource: its group file, its compressed form
// and the information document (XML document kind kInfoDocument), whose
// file name is in attribute kFileNameAttribute.
inline constexpr const char* kGroupFile = "Jal_RES.GRP";
inline constexpr const char* kCompressedFile = "Jal_RES.ZPP";
inline constexpr const char* kInfoFile = "info.xml";
inline constexpr unsigned kFileNameAttribute = 311;
inline constexpr uint16_t kInfoDocument = 4;

// A C text of an entry point as a string ("" for none).
inline std::string Text(const char* text) { return text ? text : ""; }

}  // namespace jal_xmljob
