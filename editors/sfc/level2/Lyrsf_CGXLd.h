#pragma once
// The LD cell of a level-2 grid: the LD control over the block's code.
// F2 to F4 add a contact on the left, on the right, in parallel; F5 a coil;
// F6 to F8 a block on the left, on the right, in parallel; F9 a jump (a
// transition's condition takes neither coils nor jumps; Shift+F9 does
// nothing). Shift+Insert and Ctrl+V paste, Ctrl+C copies, Ctrl+X cuts. The
// code it gives back is the
// block text of an SFC action in LD: "#info= RVL", the rungs, then the
// "#info= ID_MAX" block, as the chart text reads it.
#include <string>

#include "controls/Nak/Nak_CEDLdCtrl.h"

class Lyrsf_CGXLd : public CEDLdCtrl {
    Q_OBJECT
public:
    explicit Lyrsf_CGXLd(QWidget* parent = nullptr);
    // Loads a block's code; an empty code is an empty program.
    void LoadCode(const std::string& code);
    std::string GetCode() const;
    // 1: no coils nor jumps (a transition's condition).
    void SetLimit(int limit) { GetProg().SetLimit(limit); }
    // The clipboard: the selected rungs as a "BOF" text; a cut deletes
    // them afterwards; a paste puts the clipboard's rungs before the
    // selection. Each answers 1.
    int Copy();
    int Cut();
    int Paste();
    int32_t GetGridType() const { return m_gridType; }
    // True once after the program changed (not the selection) since it was
    // loaded or last asked.
    bool TakeChange();
    // The whole-number zoom factor the code view sets (zoom / 100).
    int m_nZoomFactor = 1;
    // While debugging the type key changes nothing.
    void SetDebugging(bool debugging) { m_bDebugging = debugging; }
    // The type key on a contact or coil: the next kind of its family
    // (contacts 11 to 14, coils 5 to 10, the last going back to the first).
    void NextKind();
    static int32_t NextKindOf(int32_t kind);
    // The cell a compiler's message names: its column, and the number of
    // its rung plus its row in that rung.
    NakPoint CellOfCompilerPosition(int x, int y) const;
    // The variable (and its alias, cut to 127 characters) of the contact,
    // coil or pin under the selection, as a variable selector gives it;
    // non-zero when the element took it.
    int32_t SetSelectedVariable(const std::string& name, const std::string& alias = {});

protected:
    // The cell's own Ctrl keys (clipboard, undo, redo, a new rung) are not
    // the frame's shortcuts while it has the focus.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bDebugging = false;
    std::string m_strSeen;
};
