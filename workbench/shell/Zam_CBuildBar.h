#pragma once
// The docked "Output" window: build lines, time-stamped debugger lines and
// the lines kept in the project's message files. A line may carry an item
// text ("1:" POU source, "4:" architecture element, "5:" HMI application)
// that a double click acts on.
#include <QString>
#include <cstdint>
#include <string>

#include "controls/Bosk/Bosk.h"

class Zam_CProject;
class Zam_IMainFrameClient;

// Line kinds of the output protocol that the bar treats itself.
enum Zam_EOutputKind : int {
    ZAM_OUT_TEXT = 0,
    ZAM_OUT_POU_ERROR = 1,
    ZAM_OUT_HIDDEN = 2,
    ZAM_OUT_INFO = 3,
    ZAM_OUT_ELEMENT_ERROR = 4,
    ZAM_OUT_INFO2 = 7,
    ZAM_OUT_POU_ERROR2 = 8,
    ZAM_OUT_HIDDEN2 = 9,
    ZAM_OUT_HMI = 11,
};

class Zam_CBuildBar : public CBuildBar {
    Q_OBJECT
public:
    explicit Zam_CBuildBar(QWidget* parent = nullptr);
    ~Zam_CBuildBar() override;

    // Where the bar finds the open project and the document's operations.
    void SetClient(Zam_IMainFrameClient* client) { m_pClient = client; }

    // A line in the output protocol: `kind`, then the text after its prefix.
    void AddLine(int kind, std::string text);
    // A line of the workbench's own, shown as it stands.
    void AddTextLine(const std::string& text);
    // A line the user waits for (what a print wrote): added, scrolled into
    // view, and the bar shown when it was hidden.
    void AddShownTextLine(const std::string& text);
    void ClearOutput();
    int LoadMessageFiles(Zam_CProject* project);
    int LoadMessageFile(const std::string& path);

    // Message 0x480: a line of `kind` ("No message to display !" for none).
    void OnOutputLine(int kind, const std::string* text);
    // User 31: a line with the local time in front; shows the bar.
    void AddTimedLine(const std::string& text);

    bool IsErrorSeen() const { return m_bErrorSeen; }
    int GetLineCount() const;
    std::string GetLineText(int row) const;
    // The item text of a line, "" when it has none.
    std::string GetItemText(int row) const;
    // The source line a line names, 0 when it names none.
    int GetSourceLine(int row) const;
    int GetSourceColumn(int row) const;
    // Double click on a line (what the list's double click runs).
    void OnDoubleClickLine(int row);

signals:
    // The bar wants to be shown (it was hidden when a line arrived).
    void showRequested();

private:
    void AddListLine(const std::string& text, const std::string& itemText, int sourceLine = 0, int sourceColumn = 0,
                     int chartObject = 0);
    std::string NormaliseItemText(const std::string& itemText) const;
    Zam_CProject* OpenProject() const;

    Zam_IMainFrameClient* m_pClient = nullptr;
    bool m_bErrorSeen = false;
};
