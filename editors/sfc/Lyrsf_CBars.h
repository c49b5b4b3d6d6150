#pragma once
// The option bar (grid button, zoom box, LD cell-size buttons) and the
// output bar (build and check messages of the POU) of the SFC editor.
#include <string>

#include "editors/graphic/Vek_COptionBar.h"
#include "controls/Bosk/Bosk.h"

class Lyrsf_COptionBar : public Vek_COptionBar {
    Q_OBJECT
public:
    explicit Lyrsf_COptionBar(QWidget* parent = nullptr) : Vek_COptionBar(parent) {}
    // The grid button 769, the zoom box 754 and the LD cell-size buttons
    // 879 and 881 (tool bar 111); 0 when it cannot be made.
    int Create(QWidget* frame) {
        return CreateWith(frame, 111, QStringLiteral("Options"), {769, 0}, {879, 881});
    }

    // "Page Width": the zoom at which the chart's rightmost element fits
    // the view's width. "Selection": the zoom at which the selection fits
    // the view. The active view's own zoom when neither gives a value.
    static int PageWidthZoom(int clientWidth, int rightCell, int current);
    static int SelectionZoom(int clientWidth, int clientHeight, int cellsWide, int cellsHigh, int current);

protected:
    // The chart's fit, or, while a level-2 code view is worked in, the fit
    // of its current LD block (the program's width or the cell's selection).
    int FittedZoom(bool pageWidth) const override;
    // "LDSettings" for the LD block of a level-2 code view, "Layout" for
    // the chart; nothing without a view.
    const char* ZoomSection() const override;
};

class Lyrsf_COutputBar : public CBuildBar {
    Q_OBJECT
public:
    static constexpr int kListId = 1000;

    explicit Lyrsf_COutputBar(QWidget* parent = nullptr);

    // Makes a build line ready to show (changed in place); its kind, -1
    // when it is no message.
    static int ParseLine(std::string& line);
    void Clear();
    // One build output line (message 1152): shown when its kind is 0 or more
    // and its text is not empty.
    void OnBuildLine(const std::string& text);
    // The stored check messages of a POU, from its resource's message file.
    void ShowPouMessages(const std::string& path);
    const std::string& GetPouPath() const { return m_strPouPath; }
    // The kind a line was shown with.
    int KindOf(int row) const;
    // A message of the variable reader, shown as it stands (kind 0).
    void ShowReaderMessage(const std::string& text) {
        if (!text.empty()) AddLine(text, 0);
    }

signals:
    // A line of kind 2 was double clicked: its text goes to the POU's
    // document.
    void messageActivated(const std::string& pouPath, const std::string& text);

private:
    void AddLine(const std::string& text, int kind);

    std::string m_strMessageFile;
    std::string m_strPouPath;
};
