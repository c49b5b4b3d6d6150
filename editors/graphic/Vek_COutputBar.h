#pragma once
// The editor's two list bars: the output bar with the build and check
// messages of the POU being edited (double click: the caret goes to the
// message's position), and the call-stack bar filled from the workbench's
// call-stack answers.
#include <QPoint>
#include <optional>
#include <string>

#include "controls/Bosk/Bosk.h"

class CHScrollListBox;

// The position a message line keeps (x, and y the line for text POUs).
struct BuildMessagePosition {
    int x = 0;
    int y = 0;
};

class Vek_CBuildBar : public CBuildBar {
    Q_OBJECT
public:
    static constexpr int kListId = 879;

    explicit Vek_CBuildBar(QWidget* parent = nullptr);

    void Clear();
    void SetCurrentPOU(const std::string& path, int language);
    const std::string& GetCurrentPOU() const { return m_strCurrentPOU; }
    int GetCurrentLanguage() const { return m_nCurrentLanguage; }
    // Shows the messages of another POU: 0 when it is the one shown (case
    // ignored), else the result of LoadMessageFile.
    int ShowMessagesOf(const std::string& path, int language);
    // Adds the lines of the POU's resource message file that concern it: 1
    // when a line was added, 0 when none was or the file cannot be read.
    int LoadMessageFile(const std::string& path);
    void AddBuildLine(int kind, const std::string& text);
    // The resource's message file: the POU's folder, then that folder's
    // name with ".err".
    static std::string GetMessageFilePath(const std::string& path);
    // One output line of the build library (message 0x480); no text is an
    // empty text. The bar shows itself.
    void OnBuildOutput(int kind, const std::optional<std::string>& text);
    // A plain line (the debugger's error lines, the FBD editor's messages,
    // an LD force refused): a hidden bar is shown so that it is seen.
    void DisplayMessage(const std::string& text) override;
    // A data block another program sent (copy data): a line of the
    // generation-3 make tool, handed to the running build, which sends it
    // on to its output. `length` bytes of `data`, cut at a zero. Answers 1.
    static int OnCopyData(uint32_t dataKind, const char* data, int64_t length);
    // The position kept by line `row`, if any.
    std::optional<BuildMessagePosition> PositionOf(int row) const;

signals:
    // A message line with a position was double clicked: the main frame
    // sends the active view there (message 1039).
    void positionRequested(BuildMessagePosition position);

private:
    void OnDoubleClick(int row);
    void AppendLine(const std::string& text, const std::optional<BuildMessagePosition>& position);
    std::string ErrorLine(const std::string& text, BuildMessagePosition& position) const;

    std::string m_strCurrentPOU;
    int m_nCurrentLanguage = 0;
};

class Vek_CCallstackBar : public CSizingControlBar {
    Q_OBJECT
public:
    static constexpr int kListId = 879;

    explicit Vek_CCallstackBar(QWidget* parent = nullptr);

    // The workbench's answer to the call-stack request; a reply shorter than
    // its header is dropped.
    void ShowCallStack(const void* reply, size_t length);
    void AddLine(const std::string& text);
    void Clear();
    CHScrollListBox* GetList() { return m_pList; }

private:
    CHScrollListBox* m_pList = nullptr;
    std::vector<uint8_t> m_reply;
};

Q_DECLARE_METATYPE(BuildMessagePosition)
