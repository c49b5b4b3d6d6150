#pragma once
// The flow-chart editor's output bar: build and check output lines, the
// lines of the open POU's error file, and a double click that leads from an
// error line to its item.
#include <string>

#include "controls/Bosk/Bosk.h"

class Orkfc_CBuildBar : public CBuildBar {
    Q_OBJECT
public:
    static constexpr int kListId = 868;

    explicit Orkfc_CBuildBar(QWidget* parent = nullptr);

    // One output line of `kind`:
    //  0 and 3: the text after its first three characters and then after its
    //           first "::" (whole when it has none); the list scrolls to it;
    //  1:       the same after the first two characters, without scrolling;
    //  2:       "<x>:<y>:<z>:A,B:C:D" becomes "Err C:(A,B):D";
    //  others:  nothing.
    // No line stays selected.
    void AddLine(int kind, const std::string& text);
    void Clear();
    // Fills the list from the error file of the POU's resource (the
    // source's folder, then that folder's name with ".err"): kind-1 and
    // kind-2 lines that name the POU (the source path without its
    // extension, case ignored) and every kind-3 line. False when the file
    // cannot be read (the list stays as it was) or no line was added (the
    // list is cleared then).
    bool LoadErrorFile(const std::string& pouPath);
    void SetSource(const std::string& path, int kind) {
        m_strSource = path;
        m_nKind = kind;
    }
    const std::string& GetSource() const { return m_strSource; }
    int GetKind() const { return m_nKind; }
    // One line of the build library (message 0x480) without its line end;
    // the bar shows itself.
    void OnBuildOutput(int kind, const std::string& text);
    QStringList GetLines() const;

signals:
    // A line was double clicked: the main frame goes to its item.
    void lineActivated(const std::string& line, const std::string& pouPath);

private:
    std::string m_strSource;
    int m_nKind = 0;
};
